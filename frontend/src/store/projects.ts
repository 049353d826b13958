// The user's projects as documents of the core's store, with an index of cards.
import { cacheRemove, storeGet, storePut, storeRemove } from '../bridge';
import { newId, type ProjectRecord } from '../edit/model';
import { cardOf, fromDocument, toDocument, type ProjectCard, type ProjectDocument } from './document';

export type { ProjectCard, ProjectDocument };

const INDEX = 'projects-index';
const docName = (id: string) => 'project-' + id;

async function readIndex(): Promise<ProjectCard[]> {
  const list = await storeGet<ProjectCard[]>(INDEX);
  return Array.isArray(list) ? list.filter((c) => c && typeof c.id === 'string') : [];
}

// Every save waits for the one before it, so the index is never written by two at once.
let chain: Promise<unknown> = Promise.resolve();

function chained<T>(work: () => Promise<T>): Promise<T> {
  const next = chain.then(work, work);
  chain = next.catch(() => {});
  return next;
}

export async function listProjects(): Promise<ProjectCard[]> {
  return (await readIndex()).sort((a, b) => (b.updated ?? 0) - (a.updated ?? 0));
}

export function saveProject(project: ProjectRecord): Promise<void> {
  return chained(async () => {
    await storePut(docName(project.id), toDocument(project));
    const others = (await readIndex()).filter((c) => c.id !== project.id);
    await storePut(INDEX, [cardOf(project), ...others]);
  });
}

export async function loadProject(id: string): Promise<ProjectRecord | null> {
  const doc = await storeGet<ProjectDocument>(docName(id));
  if (!doc || typeof doc !== 'object' || Array.isArray(doc)) return null;
  return fromDocument(doc);
}

export async function renameProject(id: string, name: string): Promise<void> {
  const p = await loadProject(id);
  if (!p) return;
  const clean = name.trim();
  await saveProject({ ...p, name: clean || p.name, updated: Date.now() });
}

export async function copyProject(id: string): Promise<string | null> {
  const p = await loadProject(id);
  if (!p) return null;
  const now = Date.now();
  const copy: ProjectRecord = { ...p, id: newId('p'), name: p.name + ' (copy)', created: now, updated: now };
  await saveProject(copy);
  return copy.id;
}

export function deleteProject(id: string): Promise<void> {
  return chained(async () => {
    const p = await loadProject(id);
    await storeRemove(docName(id));
    const rest = (await readIndex()).filter((c) => c.id !== id);
    await storePut(INDEX, rest);
    if (!p) return;
    const used = new Set<string>();
    for (const card of rest) {
      const other = await loadProject(card.id);
      for (const ref of [other?.sound?.raw, other?.sound?.clean]) if (ref?.id) used.add(ref.id);
    }
    for (const ref of [p.sound?.raw, p.sound?.clean]) {
      if (ref?.id && !used.has(ref.id)) {
        used.add(ref.id);
        await cacheRemove(ref.id).catch(() => {});
      }
    }
  });
}
