// A subject of the library: a module "library.<module>" that holds every public member of the
// kit, its CAST of colours and its drawing functions, listed by name for `library()`.
import { SUBJECTS } from '../kit';
import { setProp } from '../py';
import { importModule, registerModule, type PyModule } from '../pymodules';

export function registerSubject(module: string, fill: (m: PyModule) => void, records: { name: string; fn: string }[]): void {
  const name = 'library.' + module;
  registerModule(name, (m) => {
    const kit = importModule('kit');
    for (const k of Object.keys(kit)) if (!k.startsWith('_')) setProp(m, k, kit[k]);
    fill(m);
  });
  for (const r of records) SUBJECTS.set(r.name, { module: name, fn: r.fn });
}

// A table of named colours as the programs read it.
export function castOf(entries: Record<string, string>): Record<string, string> {
  const d: Record<string, string> = Object.create(null);
  for (const k of Object.keys(entries)) d[k] = entries[k];
  return d;
}
