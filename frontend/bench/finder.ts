// Benchmark: answering gallery questions on a seeded 100,000-item index in Node (the same
// engine as the web view's page thread): parseQuestion, askGallery (p95 over ten questions,
// after a first warm-up round; each the median of several runs) and findMoments.
//   npx vite-node bench/finder.ts        (BENCH_ITEMS=100000, BENCH_SEED=7)
import { cpus, loadavg } from 'node:os';
import { findMoments } from '../src/gallery/moments';
import { parseQuestion } from '../src/gallery/question';
import { askGallery } from '../src/gallery/search';
import type { GalleryIndex, GalleryItem } from '../src/gallery/types';

const ITEMS = Number(process.env.BENCH_ITEMS ?? 100_000);
let seed = Number(process.env.BENCH_SEED ?? 7);
const rand = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32);
const pick = <T>(list: T[]) => list[Math.floor(rand() * list.length)];

function seeded(): GalleryIndex {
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
const now = Date.UTC(2026, 2, 10, 12);

// each figure is the median of ROUNDS runs, so one collection of the seed's garbage or a
// neighbour's burst does not decide it
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// wall time, and the process's processor time, which a loaded machine stretches far less
const cpuMs = () => { const u = process.cpuUsage(); return (u.user + u.system) / 1000; };
const timedBoth = (fn: () => unknown) => {
  const runs = Array.from({ length: ROUNDS }, () => {
    const [t, c] = [performance.now(), cpuMs()];
    fn();
    return [performance.now() - t, cpuMs() - c];
  });
  return [median(runs.map((r) => r[0])), median(runs.map((r) => r[1]))];
};
const cpu: Record<string, number[]> = { parse: [], ask: [], moments: [] };
const timed = (fn: () => unknown, key: string) => {
  const [wall, c] = timedBoth(fn);
  cpu[key].push(c);
  return wall;
};

const index = seeded();
for (const q of QUESTIONS) askGallery(index, q, now);
const parse: number[] = [];
const ask: number[] = [];
for (const q of QUESTIONS) {
  parse.push(timed(() => parseQuestion(q, now, ['Anna', 'Ben', 'Cleo', 'Dev'], { cities: ['Paris', 'Tokyo', 'Kochi', 'London', 'Panaji', 'New York'], regions: ['Kerala', 'Goa'] }), 'parse'));
  ask.push(timed(() => askGallery(index, q, now), 'ask'));
}
let moments = findMoments(index.items, now);
const momentsMs = timed(() => (moments = findMoments(index.items, now)), 'moments');
if (process.env.BENCH_EACH) console.log(QUESTIONS.map((q, i) => `${ask[i].toFixed(0)} ${q}`).join('\n'));
console.log(JSON.stringify({
  items: ITEMS, parseQuestionP95Ms: +p95(parse).toFixed(2), askGalleryP95Ms: +p95(ask).toFixed(1), findMomentsMs: +momentsMs.toFixed(1),
  cpu: { parseQuestionP95Ms: +p95(cpu.parse).toFixed(2), askGalleryP95Ms: +p95(cpu.ask).toFixed(1), findMomentsMs: +cpu.moments[0].toFixed(1) },
  rounds: ROUNDS, moments: moments.length, node: process.version, cores: cpus().length, load: loadavg().map((x) => +x.toFixed(1)),
}));
