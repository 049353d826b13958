// One reading run: list the folder, decide what is new, have it read (by the companion
// through the core, or by the picture analyser in the page), merge the items into the
// current index, fingerprint them and group the faces into people.
import { galleryClear, galleryProbe, galleryReady, galleryScan } from '../bridge/gallery';
import { fingerprintItem } from './fingerprint';
import { lastComponent, normalizeItem } from './normalize';
import { rebuildPeople } from './peopleclient';
import { currentIndex, indexGeneration, loadIndex, saveIndex, touchIndex } from './store';
import type { DateRange, GalleryIndex, GalleryItem, ListingEntry } from './types';
import { SEEN_FACES, SEEN_FACTS, SEEN_LABELS, SEEN_PACK, zoneOffset } from './types';

export type ReaderKind = 'mac' | 'pc';

export interface ReadProgress {
  phase: 'list' | 'get' | 'read' | 'look' | 'people' | 'done';
  done: number;
  total: number;
  note?: string;
}

export interface StopFlag {
  stopped: boolean;
}

export const BATCH = 120;
// While reading, the index is stored at most this often (and always at the end).
export const SAVE_EVERY_MS = 15_000;
const PACK_PREFERENCE = 'zq.finder.pack';

export async function readerKind(): Promise<ReaderKind> {
  return (await galleryReady()) ? 'mac' : 'pc';
}

export function packWanted(): boolean {
  try {
    return localStorage.getItem(PACK_PREFERENCE) !== 'no';
  } catch {
    return true;
  }
}

export function setPackWanted(on: boolean): void {
  try {
    localStorage.setItem(PACK_PREFERENCE, on ? 'yes' : 'no');
  } catch {
    // private mode: the choice lasts for this page only
  }
}

// Entries of the listing to keep (read before and unchanged) and the ids that are gone.
export function diffListing(index: GalleryIndex, entries: ListingEntry[]): { keep: Set<string>; gone: Set<string> } {
  const have = new Map(index.items.map((it) => [it.id, it]));
  const keep = new Set<string>();
  const listed = new Set<string>();
  for (const e of entries) {
    listed.add(e.id);
    const it = have.get(e.id);
    if (it && it.size === e.size && Math.abs(it.mtime - e.mtime) < 2000) keep.add(e.id);
  }
  const gone = new Set<string>();
  for (const it of index.items) if (!listed.has(it.id)) gone.add(it.id);
  return { keep, gone };
}

export function inRange(entry: ListingEntry & { taken?: number }, range?: DateRange | null, now = Date.now()): boolean {
  if (!range || (range.from === undefined && range.to === undefined)) return true;
  const t = typeof entry.taken === 'number' ? entry.taken : entry.mtime + zoneOffset(now);
  if (range.from !== undefined && t < range.from) return false;
  if (range.to !== undefined && t > range.to) return false;
  return true;
}

function listingEntry(row: [string, number, number]): ListingEntry {
  const [path, size, mtime] = row;
  return { id: path, path, name: lastComponent(path), size, mtime };
}

// A reading whose index was forgotten meanwhile ends quietly.
class Forgotten extends Error {}

// The picture analyser, loaded on first use.
type Analyser = typeof import('../webreader');
let analyser: Promise<Analyser> | null = null;
export function loadAnalyser(): Promise<Analyser> {
  analyser ??= import('../webreader').catch((e) => {
    analyser = null;
    throw e;
  });
  return analyser;
}

export async function readGallery(
  folder: string | null | undefined,
  range: DateRange | null | undefined,
  stop: StopFlag,
  progress: (p: ReadProgress) => void = () => {},
): Promise<GalleryIndex> {
  const gen = indexGeneration();
  const live = (): GalleryIndex => {
    const index = currentIndex();
    if (gen !== indexGeneration() || !index) throw new Forgotten();
    return index;
  };
  try {
    await loadIndex();
    const kind = await readerKind();
    progress({ phase: 'list', done: 0, total: 0 });
    const dir = folder || live().source?.path;
    if (!dir) throw new Error('Choose a folder first.');
    const entries = (await galleryScan(dir)).map(listingEntry);

    let index = live();
    if (index.source?.path !== dir) {
      index.items = [];
      index.people = [];
    }
    index.source = { kind: 'folder', path: dir, label: lastComponent(dir.replace(/[/\\]+$/, '')) };
    const { keep, gone } = diffListing(index, entries);
    const toRead = entries.filter((e) => !keep.has(e.id) && inRange(e, range));
    const leaving = new Set([...gone, ...toRead.map((e) => e.id)]);
    let printsChanged = index.items.some((it) => leaving.has(it.id) && it.faces?.some((f) => f.emb));
    index.items = index.items.filter((it) => !leaving.has(it.id));
    let lastSave = Date.now();
    await saveIndex(index, gen);

    let want = 7;
    let readFiles: Analyser['readFiles'] | null = null;
    if (kind === 'pc') {
      const a = await loadAnalyser();
      readFiles = a.readFiles;
      // Files read before without the pack count too: they get their labels and faces now.
      const listed = new Map(entries.map((e) => [e.id, e]));
      const unlooked = (it: GalleryItem) => listed.has(it.id) && !(it.seen & (SEEN_FACES | SEEN_PACK));
      if (packWanted() && a.packPinned() && (toRead.length > 0 || live().items.some(unlooked)) && !(await a.packReady())) {
        await a.getPack((done, total) => progress({ phase: 'get', done: Math.round(done / 1e6), total: Math.round(total / 1e6) }), stop);
      }
      if (!(await a.packReady())) want = 1;
      else {
        index = live();
        const again = index.items.filter(unlooked);
        if (again.length) {
          const ids = new Set(again.map((it) => it.id));
          index.items = index.items.filter((it) => !ids.has(it.id));
          for (const it of again) toRead.push(listed.get(it.id)!);
        }
      }
    }

    const total = toRead.length;
    // The companion reads the next batch while the page fingerprints and stores this one.
    const probe = (start: number) => {
      const batch = toRead.slice(start, start + BATCH);
      const p = galleryProbe(batch.map((e) => e.path), want, (n) => progress({ phase: 'read', done: start + n, total }));
      p.catch(() => {});
      return p;
    };
    let next = kind === 'mac' && total > 0 ? probe(0) : null;
    let saveGap = SAVE_EVERY_MS;
    for (let start = 0; start < total; start += BATCH) {
      // A stop ends the run after the batch in progress: a probe already running completes.
      if (stop.stopped && !next) break;
      const batch = toRead.slice(start, start + BATCH);
      progress({ phase: 'read', done: start, total });
      const replies = new Map<ListingEntry, Record<string, unknown>>();
      if (kind === 'mac') {
        const list = await next!;
        next = start + BATCH < total && !stop.stopped ? probe(start + BATCH) : null;
        const byPath = new Map(batch.map((e) => [e.path, e]));
        for (const r of list as Record<string, unknown>[]) {
          const e = r && typeof r.id === 'string' ? byPath.get(r.id) : undefined;
          if (e && !replies.has(e)) replies.set(e, r);
        }
      } else {
        const count = (n: number) => progress({ phase: 'read', done: start + n, total });
        const list = await readFiles!(batch.map((e) => ({ path: e.path, mtime: e.mtime })), want, count, stop);
        list.forEach((r, i) => {
          if (batch[i] && r && (r as { id?: unknown }).id === batch[i].path) replies.set(batch[i], r as unknown as Record<string, unknown>);
        });
      }
      // A stopped analyser read only part of the batch; the rest waits for the next reading.
      const read = kind === 'pc' && stop.stopped ? batch.filter((e) => replies.has(e)) : batch;
      const items: GalleryItem[] = read.map((e) => {
        const reply = replies.get(e) ?? {};
        const item = normalizeItem(e, reply);
        item.seen = SEEN_FACTS | (item.labels ? SEEN_LABELS : 0) | (item.faces ? SEEN_FACES : 0);
        if (kind === 'pc' && want & 6 && replies.has(e)) item.seen |= SEEN_PACK;
        return item;
      });
      progress({ phase: 'look', done: Math.min(total, start + batch.length), total });
      for (const item of items) await fingerprintItem(item);
      if (items.some((it) => it.faces?.some((f) => f.emb))) printsChanged = true;
      index = live();
      index.items.push(...items);
      // A large index takes a while to store: it is stored less often, so storing stays a
      // small part of the reading.
      if (Date.now() - lastSave >= saveGap) {
        const began = Date.now();
        await saveIndex(index, gen);
        lastSave = Date.now();
        saveGap = Math.max(SAVE_EVERY_MS, 20 * (lastSave - began));
      } else touchIndex(index, gen);
    }

    index = live();
    if (printsChanged && index.items.some((it) => it.faces?.some((f) => f.emb))) {
      progress({ phase: 'people', done: 0, total: 0 });
      await rebuildPeople(index, gen);
    }
    index = live();
    index.items.sort((a, b) => (b.taken ?? 0) - (a.taken ?? 0));
    await saveIndex(index, gen);
    const n = index.items.length;
    progress({ phase: 'done', done: n, total: n, ...(stop.stopped ? { note: 'stopped' } : {}) });
    return index;
  } catch (e) {
    if (e instanceof Forgotten) {
      // a probe that was running when the index was forgotten wrote thumbnails meanwhile
      await galleryClear().catch(() => {});
      const index = currentIndex()!;
      progress({ phase: 'done', done: index.items.length, total: index.items.length, note: 'stopped' });
      return index;
    }
    throw e;
  }
}

// One file's facts with its faces (labels off), for teaching a person.
export async function probeFile(path: string): Promise<GalleryItem | null> {
  const entry: ListingEntry = { id: path, path, name: lastComponent(path), size: 0, mtime: 0 };
  let reply: Record<string, unknown> | undefined;
  if ((await readerKind()) === 'mac') {
    reply = (await galleryProbe([path], 5))[0] as Record<string, unknown> | undefined;
  } else {
    const a = await loadAnalyser();
    reply = (await a.readFile(path, (await a.packReady()) ? 5 : 1, 0)) as unknown as Record<string, unknown>;
  }
  if (!reply || typeof reply !== 'object') return null;
  if (typeof reply.error === 'string' && reply.kind === undefined) throw new Error(reply.error);
  const item = normalizeItem(entry, reply);
  item.seen = SEEN_FACTS | (item.faces ? SEEN_FACES : 0);
  return item;
}
