// A subject of the library: a module "library.<module>" that holds every public member of the
// kit, its CAST of colours and its drawing functions, listed by name for `library()`.
import { SUBJECTS } from '../kit';
import { PyError, isNone, setProp } from '../py';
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

export type SubjectArgs = { X: number; Y: number; S: number; t: number; a: number; P: string; seed: number };

// The common arguments of a drawing function, read once; an unknown pose fails before drawing.
export function subjectArgs(name: string, poses: readonly string[], x: unknown, y: unknown, s: unknown, t: unknown, pose: unknown, amount: unknown, seed: unknown): SubjectArgs {
  const P = isNone(pose) ? poses[0] : String(pose);
  if (!poses.includes(P)) throw new PyError('ValueError', `${name}: no pose '${P}' (${poses.join(', ')})`);
  const a = isNone(amount) ? 1 : Math.min(1, Math.max(0, Number(amount) || 0));
  return { X: Number(x), Y: Number(y), S: Number(s), t: Number(t) || 0, a, P, seed: isNone(seed) ? 1 : Number(seed) };
}

// A drawing function as programs call it: the common arguments, then the named extras.
export const DRAW_ARGS = 'c, x, y, s, t, pose, amount, seed';
