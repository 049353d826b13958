// The person edits of the finder's teaching flow; each saves the whole index.
import { addRefs, findPerson, mergePeople, newPerson } from './people';
import { loadIndex, saveIndex } from './store';
import type { GalleryFace, GalleryPerson } from './types';

async function personFor(name: string, id?: string): Promise<{ person: GalleryPerson; index: Awaited<ReturnType<typeof loadIndex>> }> {
  const index = await loadIndex();
  let person = findPerson(index.people, name, id);
  if (!person) {
    person = newPerson(name);
    index.people.push(person);
  }
  return { person, index };
}

export async function rememberPerson(name: string, id: string | undefined, faces: { emb?: string; ek?: string }[]): Promise<GalleryPerson> {
  const { person, index } = await personFor(name, id);
  addRefs(person, faces);
  await saveIndex(index);
  return person;
}

export async function confirmPerson(
  name: string,
  id: string | undefined,
  taught: { emb?: string; ek?: string }[],
  hits: { item: string; face: number }[],
): Promise<GalleryPerson> {
  const { person, index } = await personFor(name, id);
  const byId = new Map(index.items.map((it) => [it.id, it]));
  for (const h of hits) {
    const face: GalleryFace | undefined = byId.get(h.item)?.faces?.[h.face];
    if (face) face.person = person.id;
  }
  let n = 0;
  for (const it of index.items) for (const f of it.faces ?? []) if (f.person === person.id) n++;
  person.faces = n;
  addRefs(person, taught);
  if (!person.cover && hits[0]) person.cover = { item: hits[0].item, face: hits[0].face };
  await saveIndex(index);
  return person;
}

// Renames a person (the finder's people sheet).
export async function renamePerson(id: string, name: string): Promise<void> {
  const index = await loadIndex();
  const person = index.people.find((p) => p.id === id);
  if (!person) return;
  person.name = name.trim();
  await saveIndex(index);
}

// The person sheet's Save: the trimmed name and the baby flag.
export async function savePerson(id: string, name: string, baby: boolean): Promise<void> {
  const index = await loadIndex();
  const person = index.people.find((p) => p.id === id);
  if (!person) return;
  person.name = name.trim();
  person.baby = baby;
  await saveIndex(index);
}

// "Same baby?": the other person's faces and references move into this one.
export async function mergeInto(keep: string, drop: string): Promise<void> {
  const index = await loadIndex();
  index.people = mergePeople(index.items, index.people, keep, drop);
  await saveIndex(index);
}
