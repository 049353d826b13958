// Benchmark: the footage watcher on generated 1-min and 10-min 1080p30 H.264 videos (the sound
// benchmark's recordings: testsrc2, moving in every frame, a key frame every 2 s), in headless
// Chromium through the core in serve mode. For each: a plain decode of the sample times, the
// measuring pass over the same times (target at most 1.25 x the plain decode), the 24 pictures
// (target at most 6 s at any length) and the JS heap growth over both passes (target 50 MB).
//   node bench/footage-watch.mjs      (videos are made once, into the system's temp folder;
//   BENCH_RUNS sets the runs per video, default 3; BENCH_MINUTES the lengths, default 1,10)
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { workDir } from '../tests/browser-media/serve.mjs';
import { buildTestPage, openBrowser, startCore } from '../tests/support/core.mjs';
import { soundVideo } from './fixtures.mjs';
import { engineOf, machine } from './report.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const runs = Number(process.env.BENCH_RUNS ?? 3);
const lengths = (process.env.BENCH_MINUTES ?? '1,10').split(',').map(Number);

const out = workDir('snipora-watch-bench-page');
buildTestPage(join(here, '../tests/browser-make/vite.config.ts'), 'MAKE_PAGE_OUT', out);
const core = await startCore(out, { name: 'watch-bench' });
const browser = await openBrowser(['--js-flags=--expose-gc']);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
let failed = false;
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(30 * 60_000);
  await page.goto(core.url);
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached' });
  console.log(`footage watch; ${engineOf(await page.evaluate(() => navigator.userAgent))}; core in serve mode; ${machine()}`);
  for (const minutes of lengths) {
    const secs = minutes * 60;
    const path = soundVideo(minutes);
    const rs = [];
    for (let i = 0; i < runs; i++) {
      const r = await page.evaluate((p) => window.make.watchBench(p), path);
      rs.push(r);
      console.log(
        `${secs} s, run ${i + 1}: ${r.samples} times; plain decode ${(r.plain / 1000).toFixed(2)} s, measure ${(r.measured / 1000).toFixed(2)} s ` +
          `(${(r.measured / r.plain).toFixed(2)}x), ${r.pictures} pictures ${(r.grabbed / 1000).toFixed(2)} s, heap growth ${(r.heapGrowth / 1e6).toFixed(1)} MB${r.gc ? '' : ' (no gc)'}`,
      );
    }
    const ratio = median(rs.map((r) => r.measured / r.plain));
    const pictures = median(rs.map((r) => r.grabbed / 1000));
    const heap = Math.max(...rs.map((r) => r.heapGrowth / 1e6));
    const ok = ratio <= 1.25 && pictures <= 6 && heap <= 50;
    failed ||= !ok;
    console.log(`footage watch ${secs} s: measure ${ratio.toFixed(2)}x the plain decode (<= 1.25), pictures ${pictures.toFixed(2)} s (<= 6), heap growth at most ${heap.toFixed(1)} MB (<= 50): ${ok ? 'ok' : 'MISSED'}`);
  }
} finally {
  await browser.close();
  await core.stop();
}
process.exitCode = failed ? 1 : 0;
