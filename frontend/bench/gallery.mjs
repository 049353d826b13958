// Benchmark: the gallery index at 100,000 items in headless chromium against the real core in
// serve mode: loading the stored index (with the towns table), placing 100k coordinates,
// storing it, rebuilding people from 20,000 face prints in the worker (and the longest page
// task meanwhile), the page's peak JS heap, and a first reading of small photos against
// zq-gallery alone on the same files.
//   node bench/gallery.mjs        (BENCH_ITEMS=100000, BENCH_FACES=20000, BENCH_FILES=600, BENCH_SEED=7)
import { spawn } from 'node:child_process';
import { mkdirSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { buildTestPage, buildDir, openBrowser, openPage, startCore } from '../tests/support/core.mjs';
import { workDir } from '../tests/browser-media/serve.mjs';
import { fresh, photos } from '../tests/browser-gallery/fixtures.mjs';

const ITEMS = Number(process.env.BENCH_ITEMS ?? 100_000);
const FACES = Number(process.env.BENCH_FACES ?? 20_000);
const FILES = Number(process.env.BENCH_FILES ?? 600);
let seed = Number(process.env.BENCH_SEED ?? 7);
const rand = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32);
const pick = (list) => list[Math.floor(rand() * list.length)];
const gauss = () => Math.sqrt(-2 * Math.log(rand() + 1e-12)) * Math.cos(2 * Math.PI * rand());

function printOf(centre) {
  const v = centre.map((c) => c + 0.12 * gauss());
  const m = Math.max(...v.map(Math.abs));
  return Buffer.from(Int8Array.from(v, (x) => Math.round((x / m) * 127)).buffer).toString('base64');
}

// A library as a phone and a camera leave it: dates over ten years, a third with places,
// labels, a fingerprint; FACES faces of FACES / 25 people spread over the photos.
function seededIndex() {
  const places = [[48.86, 2.35], [40.71, -74.01], [9.93, 76.27], [35.68, 139.69], [51.51, -0.13], [-33.87, 151.21], [19.08, 72.88]];
  const cameras = [['Apple', 'iPhone 13'], ['samsung', 'SM-G991B'], ['Canon', 'EOS R6'], ['Google', 'Pixel 7']];
  const words = ['beach', 'sea', 'dog', 'cake', 'tree', 'sky', 'city', 'food', 'flower', 'car', 'party', 'mountain'];
  const people = Array.from({ length: Math.max(1, Math.round(FACES / 25)) }, () => Array.from({ length: 128 }, gauss));
  const items = [];
  let faces = 0;
  for (let i = 0; i < ITEMS; i++) {
    const video = rand() < 0.08;
    const name = `${video ? 'VID' : 'IMG'}_${String(i).padStart(6, '0')}.${video ? 'MOV' : 'JPG'}`;
    const taken = Date.UTC(2015, 0, 1) + Math.floor(rand() * 10 * 365 * 86_400_000);
    const [make, model] = pick(cameras);
    const item = {
      id: `/home/me/Pictures/${2015 + Math.floor(i / 10_000)}/${name}`, path: '', name, kind: video ? 'video' : 'photo',
      size: 800_000 + Math.floor(rand() * 4e6), mtime: taken + 3_600_000, taken, w: 4032, h: 3024, make, model,
      thumb: `/home/me/.cache/app.snipora.editor/gthumb/${Math.floor(rand() * 2 ** 32).toString(16).padStart(8, '0')}${i.toString(16).padStart(8, '0')}.jpg`,
      labels: [[pick(words), 0.81], [pick(words), 0.42]], seen: 15,
      dh: Math.floor(rand() * 2 ** 32).toString(16).padStart(8, '0') + Math.floor(rand() * 2 ** 32).toString(16).padStart(8, '0'),
      sharp: Math.round(rand() * 100) / 100,
    };
    item.path = item.id;
    if (video) item.dur = 5 + Math.round(rand() * 600) / 10;
    if (rand() < 0.35) {
      const [lat, lon] = pick(places);
      item.lat = Math.round((lat + (rand() - 0.5) * 0.4) * 1e4) / 1e4;
      item.lon = Math.round((lon + (rand() - 0.5) * 0.4) * 1e4) / 1e4;
    }
    const want = Math.round(((FACES - faces) / (ITEMS - i)) * 4);
    const n = faces < FACES && rand() < 0.25 ? Math.min(4, Math.max(1, want), FACES - faces) : 0;
    item.faces = Array.from({ length: n }, (_, k) => ({ x: 0.1 + 0.2 * k, y: 0.2, w: 0.12, h: 0.16, q: 0.7, emb: printOf(pick(people)), ek: 'rn' }));
    faces += n;
    items.push(item);
  }
  return { v: 1, source: { kind: 'folder', path: '/home/me/Pictures', label: 'Pictures' }, items, people: [], updated: 0 };
}

function timed(cmd, args, input) {
  return new Promise((ok, bad) => {
    const t0 = Date.now();
    const child = spawn(cmd, args, { stdio: ['pipe', 'ignore', 'ignore'] });
    child.on('error', bad);
    child.on('exit', () => ok((Date.now() - t0) / 1000));
    child.stdin.end(input);
  });
}

const page = workDir('snipora-gallery-bench-page');
buildTestPage(new URL('../tests/browser-gallery/vite.config.ts', import.meta.url).pathname, 'GALLERY_PAGE_OUT', page);
const fmt = (x, d = 2) => Number(x).toFixed(d);
const browser = await openBrowser(['--enable-precise-memory-info']);
let core;
try {
  // the stored index, written before the core starts
  core = await startCore(page, { name: 'gallery-bench' });
  const store = join(core.dataFolder, 'store');
  mkdirSync(store, { recursive: true });
  const text = JSON.stringify(seededIndex());
  writeFileSync(join(store, 'gallery-index.json'), text);
  const tab = await openPage(browser, core.url);
  const cdp = await tab.context().newCDPSession(tab);
  await cdp.send('Performance.enable');
  let peak = 0;
  const sampler = setInterval(async () => {
    try {
      const { metrics } = await cdp.send('Performance.getMetrics');
      peak = Math.max(peak, metrics.find((m) => m.name === 'JSHeapUsedSize')?.value ?? 0);
    } catch {
      // the page is between steps
    }
  }, 50);
  const idx = await tab.evaluate(() => window.gallery.benchIndex());
  const storedMB = statSync(join(store, 'gallery-index.json')).size / 1e6;
  const ppl = await tab.evaluate(() => window.gallery.benchPeople());
  clearInterval(sampler);

  // a first reading of small photos, and zq-gallery alone on the same files with the same jobs
  const folder = fresh(workDir('snipora-gallery-bench-files'));
  photos(folder, FILES);
  const thumbs = fresh(workDir('snipora-gallery-bench-thumbs'));
  const files = readdirSync(folder);
  const jobs = (list) => list.map((f) => JSON.stringify({ id: join(folder, f), path: join(folder, f), thumb: join(thumbs, f), want: 7 })).join('\n') + '\n';
  const alone = await timed(join(buildDir, 'src/zq-gallery'), [], jobs(files));
  // the reading starts one child a batch of 120, as the core runs it, each loading its models
  let batched = 0;
  for (let i = 0; i < files.length; i += 120) batched += await timed(join(buildDir, 'src/zq-gallery'), [], jobs(files.slice(i, i + 120)));
  const t0 = Date.now();
  const read = await tab.evaluate((f) => window.gallery.read(f), folder);
  const reading = (Date.now() - t0) / 1000;
  const saves = await tab.evaluate(() => window.gallery.saves());
  // the first two saves are the bench's own (the placed seed, then the timed one)
  const readSaves = saves.slice(2).reduce((a, b) => a + b, 0) / 1000;

  console.log(`configuration: chromium headless (Debian), serve mode, ${cpus().length} cores (${cpus()[0].model}), load average ${loadavg().map((l) => fmt(l, 1)).join(' ')}`);
  console.log(`index: ${idx.n} items, ${fmt(storedMB, 1)} MB stored (${fmt(text.length / 1e6, 1)} MB seeded), ${ppl.faces} faces`);
  console.log(`first load and save of the unplaced seed ${fmt(idx.firstLoad / 1000)} s; stored index ${fmt(storedMB, 1)} MB`);
  console.log(`load ${fmt(idx.load / 1000)} s (target 3), save ${fmt(idx.save / 1000)} s (target 2), ${idx.placed} placements ${fmt(idx.place / 1000)} s (target 3)`);
  console.log(`people rebuild: ${ppl.faces} faces into ${ppl.people} people in ${fmt(ppl.secs)} s (target 10), longest page task ${fmt(ppl.longest, 0)} ms (target 100)`);
  console.log(`peak JS heap of the page ${fmt(peak / 1e6, 0)} MB (target 500)`);
  console.log(`first reading of ${read.n} photos: ${fmt(reading)} s; zq-gallery alone ${fmt(alone)} s (${fmt((reading / alone - 1) * 100, 1)} % more, target 10), in children of 120 ${fmt(batched)} s (${fmt((reading / batched - 1) * 100, 1)} %); storing ${fmt(readSaves)} s = ${fmt((readSaves / reading) * 100, 1)} % of the reading (target 10)`);
} finally {
  await browser.close();
  await core?.stop();
  rmSync(page, { recursive: true, force: true });
}
