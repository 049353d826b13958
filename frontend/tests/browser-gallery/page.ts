// Entry points that the gallery checks call through page.evaluate (or the desktop driver).
import {
  currentIndex, forgetIndex, loadIndex, loadThumb, readGallery, reading, readerKind, rebuildPeople, renamePerson,
  replaceItems, resumeReading, saveIndex, startReading, stopReading, readingDone, setPackWanted, type ReadProgress,
} from '../../src/gallery';
import { setTowns } from '../../src/gallery/places';
import { resetIndexForTest } from '../../src/gallery/store';

const reports: ReadProgress[] = [];
let unwatch: (() => void) | null = null;

const api = {
  readerKind,
  // the finder benchmark in this engine (bench/finder-page.mjs)
  finderBench: async (o: import('../../bench/finderrun').FinderBenchOptions) => (await import('../../bench/finderrun')).finderBench(o),
  setPackWanted,
  async read(folder: string) {
    const seen: ReadProgress[] = [];
    const index = await readGallery(folder, null, { stopped: false }, (p) => seen.push(p));
    return { n: index.items.length, people: index.people.length, progress: seen };
  },
  // Starts the background reading; `stopAt` stops it once that many files were read.
  start(folder: string | null, stopAt = -1, rename: { at: number; name: string } | null = null, forgetAt = -1) {
    reports.length = 0;
    unwatch?.();
    let renamed = false;
    let forgot = false;
    let stopped = false;
    unwatch = reading.subscribe((s) => {
      const p = s.index?.prog;
      if (!p) return;
      reports.push(p);
      // the job's own state changes wait until this subscriber has returned
      if (p.phase === 'read' && stopAt >= 0 && !stopped && p.done >= stopAt) {
        stopped = true;
        queueMicrotask(stopReading);
      }
      if (p.phase === 'read' && rename && !renamed && p.done >= rename.at) {
        renamed = true;
        const person = currentIndex()?.people[0];
        if (person) void renamePerson(person.id, rename.name);
      }
      if (p.phase === 'read' && forgetAt >= 0 && !forgot && p.done >= forgetAt) {
        forgot = true;
        void forgetIndex();
      }
    });
    void startReading(folder, null);
    return true;
  },
  async finish() {
    await readingDone();
    return { state: reading.value, reports: reports.slice() };
  },
  resume: () => resumeReading(),
  running: () => reading.value.index !== null,
  progress: () => reading.value.index?.prog ?? null,
  async index() {
    const i = await loadIndex();
    return JSON.parse(JSON.stringify(i));
  },
  forget: () => forgetIndex(),
  async thumb(path: string) {
    const index = await loadIndex();
    const item = index.items.find((it) => it.path === path);
    if (!item) return null;
    const url = await loadThumb(item);
    if (!url) return { url };
    const img = new Image();
    img.src = url;
    await img.decode();
    return { url: url.slice(0, 5), w: img.naturalWidth, h: img.naturalHeight };
  },
  // The benchmark's steps on the index in the store: load, placements, save, people.
  async benchIndex() {
    // The seeded index has no places yet: the first load places it and its save is the index
    // as the app stores it. The load timed is that stored index's, towns table included.
    const t00 = performance.now();
    await saveIndex(await loadIndex());
    const firstLoad = performance.now() - t00;
    resetIndexForTest();
    setTowns(null);
    const t0 = performance.now();
    const index = await loadIndex();
    const load = performance.now() - t0;
    let placed = 0;
    for (const it of index.items) if (typeof it.lat === 'number') (delete it.pv, placed++);
    const t1 = performance.now();
    replaceItems(index);
    const place = performance.now() - t1;
    const t2 = performance.now();
    await saveIndex(index);
    const save = performance.now() - t2;
    return { n: index.items.length, placed, firstLoad, load, place, save };
  },
  async benchPeople() {
    const index = await loadIndex();
    const long: number[] = [];
    const observer = new PerformanceObserver((list) => list.getEntries().forEach((e) => long.push(e.duration)));
    observer.observe({ type: 'longtask' });
    const faces = index.items.reduce((n, it) => n + (it.faces?.length ?? 0), 0);
    const t0 = performance.now();
    await rebuildPeople(index);
    const secs = (performance.now() - t0) / 1000;
    await new Promise((r) => setTimeout(r, 200));
    observer.disconnect();
    return { faces, people: index.people.length, secs, longest: Math.max(0, ...long) };
  },
  saves: () => performance.getEntriesByName('gallery-save').map((e) => e.duration),
  async analyser() {
    return import('../../src/webreader');
  },
  // A montage of the named items through the job; `stopAt` stops it at that fraction.
  async montage(names: string[], stopAt = -1) {
    const { planMontage } = await import('../../src/gallery/montage');
    const job = await import('../../src/gallery/montagerender');
    const index = await loadIndex();
    const items = names.map((n) => index.items.find((i) => i.name === n)!);
    const { shots, meta } = planMontage({ asked: 'a test', q: { words: [] }, items }, 'reel', false, '');
    let seen = 0;
    const stop = job.subscribeMontage(() => {
      seen = Math.max(seen, job.montageJob.montage?.pct ?? 0);
      if (stopAt >= 0 && seen >= stopAt) job.stopMontage();
    });
    const t0 = performance.now();
    await job.startMontage(shots, 'reel', meta.name, meta);
    const ms = performance.now() - t0;
    stop();
    const seconds = shots.reduce((a, s) => a + s.dur, 0);
    return { ready: job.takeReadyMontage(), error: job.montageJob.error, seen, ms, shots: shots.length, seconds };
  },
};

declare global {
  interface Window {
    gallery: typeof api;
  }
}
window.gallery = api;
document.body.dataset.ready = '1';
