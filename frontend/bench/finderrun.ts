// The finder benchmark's work, shared by the Node run (bench/finder.ts) and the page runs
// (bench/finder-page.mjs: headless chromium and the desktop web view): a seeded index of
// `items` pictures, parseQuestion and askGallery over ten questions (p95, after a first warm-up
// round; each the median of `rounds` runs) and findMoments. `cpuMs`, where the engine has one,
// gives processor time beside wall time.
import { findMoments } from '../src/gallery/moments';
import { parseQuestion } from '../src/gallery/question';
import { askGallery } from '../src/gallery/search';
import type { GalleryIndex, GalleryItem } from '../src/gallery/types';

export interface FinderBenchOptions {
  items?: number;
  seed?: number;
  rounds?: number;
  cpuMs?: () => number;
  each?: boolean;
}

export function seededIndex(ITEMS: number, seed: number): GalleryIndex {
  const rand = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32);
  const pick = <T>(list: T[]) => list[Math.floor(rand() * list.length)];
  const places: [string, string, string, number, number][] = [
    ['Paris', 'FR', 'Île-de-France', 48.86, 2.35], ['New York', 'US', 'New York', 40.71, -74.01], ['Kochi', 'IN', 'Kerala', 9.93, 76.27],
    ['Tokyo', 'JP', 'Tokyo', 35.68, 139.69], ['London', 'GB', 'England', 51.51, -0.13], ['Panaji', 'IN', 'Goa', 15.5, 73.83],
  ];
  const cameras = [['Apple', 'iPhone 13'], ['samsung', 'SM-G991B'], ['Canon', 'EOS R6'], ['Google', 'Pixel 7']];
  const words = ['beach', 'sea', 'dog', 'cake', 'tree', 'sky', 'city', 'food', 'flower', 'car', 'party', 'mountain', 'snowboard'];
  const people = Array.from({ length: 40 }, (_, k) => ({ id: `p${k}`, name: k < 6 ? ['Anna', 'Ben', 'my wife', 'my son', 'Cleo', 'Dev'][k] : '', faces: 20, baby: k === 7 }));
  const items: GalleryItem[] = [];
  for (let i = 0; i < ITEMS; i++) {
    const video = rand() < 0.08;
    const taken = Date.UTC(2015, 0, 1) + Math.floor(rand() * 11 * 365 * 86_400_000);
    const [make, model] = pick(cameras);
    const item: GalleryItem = {
      id: `i${i}`, path: `/home/me/Pictures/${i}.jpg`, name: `${video ? 'VID' : 'IMG'}_${i}.${video ? 'MOV' : 'JPG'}`, kind: video ? 'video' : 'photo',
      size: 1e6, mtime: taken, taken, w: 4032, h: 3024, make, model, seen: 15, sharp: rand(),
      labels: [[pick(words), 0.81], [pick(words), 0.42]], thumb: `/t/${i}.jpg`,
      faces: rand() < 0.25 ? [{ x: 0.1, y: 0.2, w: 0.12, h: 0.16, person: pick(people).id }] : [],
    };
    if (rand() < 0.35) {
      const [city, cc, region, lat, lon] = pick(places);
      Object.assign(item, { city, cc, region, lat: lat + (rand() - 0.5) * 0.2, lon: lon + (rand() - 0.5) * 0.2 });
    }
    items.push(item);
  }
  return { v: 1, source: null, items, people, updated: 1 };
}

const QUESTIONS = [
  'my wife at the beach last summer', 'anna and ben in paris', 'christmas 2024 on my iphone, videos only', 'my baby in june',
  'dogs in goa', 'snowboard trip 2023', 'cake birthday video of cleo', 'last 3 months', 'food in tokyo from march to may 2022',
  'beach sunset with my son between 2019 and 2021',
];
const p95 = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.ceil(xs.length * 0.95) - 1];
// each figure is the median of several runs, so one collection of the seed's garbage or a
// neighbour's burst does not decide it
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const NOW = Date.UTC(2026, 2, 10, 12);
const round = (x: number, d = 1) => +x.toFixed(d);

export function finderBench({ items = 100_000, seed = 7, rounds = 5, cpuMs, each = false }: FinderBenchOptions = {}) {
  const index = seededIndex(items, seed);
  // wall time, and processor time where there is one, which a loaded machine stretches far less
  const timed = (fn: () => unknown): [number, number] => {
    const runs = Array.from({ length: rounds }, () => {
      const [t, c] = [performance.now(), cpuMs?.() ?? 0];
      fn();
      return [performance.now() - t, (cpuMs?.() ?? 0) - c];
    });
    return [median(runs.map((r) => r[0])), median(runs.map((r) => r[1]))];
  };
  for (const q of QUESTIONS) askGallery(index, q, NOW);
  const [parse, ask]: [number, number][][] = [[], []];
  for (const q of QUESTIONS) {
    parse.push(timed(() => parseQuestion(q, NOW, ['Anna', 'Ben', 'Cleo', 'Dev'], { cities: ['Paris', 'Tokyo', 'Kochi', 'London', 'Panaji', 'New York'], regions: ['Kerala', 'Goa'] })));
    ask.push(timed(() => askGallery(index, q, NOW)));
  }
  let moments = findMoments(index.items, NOW);
  const momentsMs = timed(() => (moments = findMoments(index.items, NOW)));
  const wall = (xs: [number, number][]) => xs.map((x) => x[0]);
  const cpu = (xs: [number, number][]) => xs.map((x) => x[1]);
  return {
    items, rounds, moments: moments.length,
    parseQuestionP95Ms: round(p95(wall(parse)), 2), askGalleryP95Ms: round(p95(wall(ask))), findMomentsMs: round(momentsMs[0]),
    ...(cpuMs ? { cpu: { parseQuestionP95Ms: round(p95(cpu(parse)), 2), askGalleryP95Ms: round(p95(cpu(ask))), findMomentsMs: round(momentsMs[1]) } } : {}),
    ...(each ? { each: QUESTIONS.map((q, i) => `${ask[i][0].toFixed(0)} ${q}`) } : {}),
  };
}
