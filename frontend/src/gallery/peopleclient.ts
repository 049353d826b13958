// Rebuilds the people of the current index in a worker, then merges the answer into the
// index as it is by then: edits made meanwhile (names, references, new people) stand.
import type { PeopleAnswer, PeopleJob } from './peoplework';
import { runPeopleJob } from './peoplework';
import { currentIndex, indexGeneration } from './store';
import type { GalleryIndex, GalleryItem, GalleryPerson } from './types';

// The job, and the items its entries came from (the answer is written back to them without
// a search through the whole index).
function jobOf(index: GalleryIndex): [PeopleJob, GalleryItem[]] {
  const from = index.items.filter((it) => it.faces?.length);
  const job = {
    items: from
      .map((it) => ({
        id: it.id,
        taken: it.taken,
        faces: it.faces!.map((f) => ({ x: f.x, y: f.y, w: f.w, h: f.h, q: f.q, emb: f.emb, ek: f.ek, person: f.person })),
      })),
    people: structuredClone(index.people),
  };
  return [job, from];
}

function inWorker(job: PeopleJob): Promise<PeopleAnswer> {
  if (typeof Worker === 'undefined') return Promise.resolve(runPeopleJob(job));
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./people.worker.ts', import.meta.url), { type: 'module' });
    worker.onmessage = (e: MessageEvent<{ ok: boolean; answer?: PeopleAnswer; error?: string }>) => {
      worker.terminate();
      if (e.data.ok) resolve(e.data.answer!);
      else reject(new Error(e.data.error));
    };
    worker.onerror = (e) => {
      worker.terminate();
      // a page whose worker cannot start still gets its people
      e.preventDefault();
      try {
        resolve(runPeopleJob(job));
      } catch (err) {
        reject(err);
      }
    };
    worker.postMessage(job);
  });
}

export async function rebuildPeople(index: GalleryIndex, gen = indexGeneration()): Promise<void> {
  const [job, from] = jobOf(index);
  const answer = await inWorker(job);
  const now = currentIndex();
  if (gen !== indexGeneration() || now !== index) return;
  job.items.forEach((_, i) => {
    const faces = from[i].faces;
    if (!faces) return;
    answer.persons[i].forEach((p, k) => {
      if (!faces[k]) return;
      if (p) faces[k].person = p;
      else delete faces[k].person;
    });
  });
  // What the user changed while the worker ran wins over the worker's copy.
  const latest = new Map(index.people.map((p) => [p.id, p]));
  const people: GalleryPerson[] = answer.people.map((p) => {
    const edit = latest.get(p.id);
    if (!edit) return p;
    const merged: GalleryPerson = { ...p, name: edit.name };
    if (edit.ref !== undefined) merged.ref = edit.ref;
    if (edit.baby !== undefined) merged.baby = edit.baby;
    if (edit.refs) merged.refs = edit.refs;
    return merged;
  });
  const have = new Set(people.map((p) => p.id));
  for (const p of index.people) if (!have.has(p.id) && (p.name || p.refs?.length)) people.push(p);
  index.people = people;
}
