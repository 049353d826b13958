// The one current gallery index of the session. Readings merge into it and edits change it;
// every save stores the latest state (a write in flight is followed by one more when the
// index changed meanwhile), and a forgotten index drops the saves of the run that was reading.
import { galleryClear } from '../bridge/gallery';
import { storeGet, storePut } from '../bridge/store';
import { loadTowns, placeOf, townsLoaded } from './places';
import { dropThumbs } from './thumbs';
import type { GalleryIndex } from './types';
import { emptyIndex, wallNow } from './types';

export const INDEX_DOCUMENT = 'gallery-index';

let current: GalleryIndex | null = null;
let loading: Promise<GalleryIndex> | null = null;
let generation = 0;
const subscribers = new Set<(index: GalleryIndex) => void>();
const forgetHooks = new Set<() => void>();

let dirty = false;
let writer: Promise<void> | null = null;

function readable(doc: unknown): GalleryIndex {
  const d = doc as Partial<GalleryIndex> | null;
  if (!d || typeof d !== 'object' || !Array.isArray(d.items)) return emptyIndex();
  const source = d.source && typeof d.source === 'object' && typeof d.source.path === 'string' ? d.source : null;
  // A reading stores its folder before its first batch: a restart then still knows what to resume.
  if (d.items.length === 0) return { ...emptyIndex(), source };
  return {
    v: 1,
    source,
    items: d.items,
    people: Array.isArray(d.people) ? d.people : [],
    updated: typeof d.updated === 'number' ? d.updated : 0,
  };
}

export function loadIndex(): Promise<GalleryIndex> {
  if (current) return Promise.resolve(current);
  loading ??= (async () => {
    // the towns table arrives while the document is read
    const towns = loadTowns();
    let doc: unknown = null;
    try {
      doc = await storeGet(INDEX_DOCUMENT);
    } catch {
      doc = null;
    }
    const index = readable(doc);
    await towns;
    replaceItems(index);
    // a forget while this was loading wins
    current ??= index;
    return current;
  })().finally(() => {
    loading = null;
  });
  return loading;
}

// The index in memory, or null before the first load.
export function currentIndex(): GalleryIndex | null {
  return current;
}

// Which forgetting the caller's work belongs to; a save from an older one is dropped.
export function indexGeneration(): number {
  return generation;
}

function notify(index: GalleryIndex): void {
  for (const fn of [...subscribers]) {
    try {
      fn(index);
    } catch (e) {
      console.error(e);
    }
  }
}

function flush(): Promise<void> {
  dirty = true;
  writer ??= (async () => {
    try {
      while (dirty) {
        dirty = false;
        const index = current ?? emptyIndex();
        const began = performance.now();
        await storePut(INDEX_DOCUMENT, index);
        performance.measure?.('gallery-save', { start: began });
      }
    } finally {
      writer = null;
    }
  })();
  return writer;
}

// Keeps `index` as the current one, stores it and tells the subscribers. `gen` (from
// `indexGeneration`) marks a save of work that an index forgotten since must not bring back.
export async function saveIndex(index: GalleryIndex, gen?: number): Promise<void> {
  if (gen !== undefined && gen !== generation) return;
  current = index;
  index.updated = wallNow();
  notify(index);
  await flush();
}

// Tells the subscribers about a change that is stored later.
export function touchIndex(index: GalleryIndex, gen?: number): void {
  if (gen !== undefined && gen !== generation) return;
  current = index;
  notify(index);
}

export async function forgetIndex(): Promise<void> {
  generation++;
  for (const fn of [...forgetHooks]) fn();
  const empty = emptyIndex();
  current = empty;
  await flush();
  await galleryClear().catch(() => {});
  dropThumbs();
  notify(empty);
}

export function subscribeIndex(fn: (index: GalleryIndex) => void): () => void {
  subscribers.add(fn);
  return () => {
    subscribers.delete(fn);
  };
}

// Runs when the index is forgotten (the reading job stops itself).
export function onForget(fn: () => void): () => void {
  forgetHooks.add(fn);
  return () => {
    forgetHooks.delete(fn);
  };
}

// Places every item with coordinates again once the towns are there; answers whether any changed.
export function replaceItems(index: GalleryIndex): boolean {
  if (!townsLoaded()) return false;
  let changed = false;
  for (const item of index.items) {
    if (typeof item.lat !== 'number' || typeof item.lon !== 'number' || item.pv === 2) continue;
    const place = placeOf(item.lat, item.lon);
    if (place?.city) item.city = place.city;
    else delete item.city;
    if (place) {
      item.cc = place.cc;
      item.country = place.country;
    } else {
      delete item.cc;
      delete item.country;
    }
    if (place?.region) item.region = place.region;
    else delete item.region;
    item.pv = 2;
    changed = true;
  }
  return changed;
}

// Tests start from nothing.
export function resetIndexForTest(): void {
  current = null;
  loading = null;
  dirty = false;
  writer = null;
  generation++;
  subscribers.clear();
  forgetHooks.clear();
}
