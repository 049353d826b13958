// The people rebuild on plain data, as the worker runs it: faces of items in, people and
// each printed face's person out.
import { applyReferences, groupFaces } from './people';
import type { GalleryItem, GalleryPerson } from './types';

export interface PeopleJob {
  // per item: its id, taken, and its faces (only what grouping reads)
  items: { id: string; taken?: number; faces: { x: number; y: number; w: number; h: number; q?: number; emb?: string; ek?: string; person?: string }[] }[];
  people: GalleryPerson[];
}

export interface PeopleAnswer {
  people: GalleryPerson[];
  // per item of the job, per face: the person id, or null
  persons: (string | null)[][];
}

export function runPeopleJob(job: PeopleJob): PeopleAnswer {
  const items = job.items as unknown as GalleryItem[];
  let people = groupFaces(items, job.people);
  people = applyReferences(items, people);
  return { people, persons: job.items.map((it) => it.faces.map((f) => f.person ?? null)) };
}
