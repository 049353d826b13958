// Benchmark of the drawing sandbox in headless chromium, served by the real core (the worker
// under its own policy): the reference moment's frames one after another at 540 x 960 and
// 1080 x 1920 (median, p95, worst), a program load at both sizes, and the program check on
// 80 KB.
//   node bench/drawing.mjs        (BENCH_FRAMES=120, BENCH_RUNS=5; BENCH_KIT=1 times the
//                                  writer's moment reference, drawn with the kit, instead;
//                                  BENCH_CODE=FILE times that program, e.g. drawing/look.js)
// Targets: frame p95 <= 33 ms at 540 x 960 and <= 60 ms at 1080 x 1920, a load <= 400 ms,
// the check <= 150 ms on 80 KB. BENCH_ARGS adds chromium flags.
import { readFileSync, rmSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { openBrowser, openPage, startCore } from '../tests/support/core.mjs';
import { buildDrawingPage } from '../tests/browser-drawing/serve.mjs';

const frames = Number(process.env.BENCH_FRAMES ?? 120);
const runs = Number(process.env.BENCH_RUNS ?? 5);
let moment = readFileSync(new URL('./drawing/moment.js', import.meta.url), 'utf8');
const q = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(p * xs.length))];
const ms = (v) => `${v.toFixed(1)} ms`;

// 80,000 characters of program: the moment's code repeated inside functions of their own.
function eightyKb() {
  let code = moment;
  for (let i = 0; code.length < 80_000; i++) code += `\nfunction part${i}() {\n${moment}\n}\n`;
  return code.slice(0, code.lastIndexOf('\nfunction part')).padEnd(80_000, ' ');
}

const dir = buildDrawingPage();
const core = await startCore(dir, { name: 'drawing-bench' });
const browser = await openBrowser((process.env.BENCH_ARGS ?? '').split(' ').filter(Boolean));
try {
  const page = await openPage(browser, core.url);
  if (process.env.BENCH_KIT) moment = await page.evaluate(() => window.drawing.reference);
  if (process.env.BENCH_CODE) moment = readFileSync(process.env.BENCH_CODE, 'utf8');
  const engine = await page.evaluate(() => navigator.userAgent);
  console.log(`engine: ${engine}`);
  console.log(`machine: ${cpus().length} cores (${cpus()[0]?.model}), load average ${loadavg().map((v) => v.toFixed(1)).join(' ')}`);
  console.log(`canvas: OffscreenCanvas 2D in a dedicated worker, frames sent as ImageBitmaps; ${frames} frames after 10 to warm up`);
  for (const [w, h, target] of [[540, 960, 33], [1080, 1920, 60]]) {
    await page.evaluate(([c, ww, hh]) => window.drawing.bench(c, ww, hh, 10), [moment, w, h]);
    const r = await page.evaluate(([c, ww, hh, n]) => window.drawing.bench(c, ww, hh, n), [moment, w, h, frames]);
    if (r.error) throw new Error(r.error);
    const p95 = q(r.times, 0.95);
    console.log(`${w}x${h}: frame median ${ms(q(r.times, 0.5))}, p95 ${ms(p95)} (target ${target} ms), worst ${ms(Math.max(...r.times))}`);
  }
  // a load's cost grows with the frame's pixels (a stage paints a layer larger than the frame)
  for (const [w, h] of [[540, 960], [1080, 1920]]) {
    const loads = [];
    for (let i = 0; i < runs; i++) loads.push((await page.evaluate(([c, ww, hh]) => window.drawing.bench(c, ww, hh, 0), [moment + `\n// run ${i}`, w, h])).loadMs);
    console.log(`load at ${w}x${h} (check, compile, top level, first answer): median ${ms(q(loads, 0.5))}, worst ${ms(Math.max(...loads))} of ${runs} (target 400 ms)`);
  }
  // the check's time is measured on the run time's own reference
  if (!process.env.BENCH_KIT && !process.env.BENCH_CODE) {
    const big = eightyKb();
    const names = ['W', 'H', 'cairo', 'random', 'list', 'range', 'Math'];
    const c = await page.evaluate(([code, n, k]) => window.drawing.checkTimes(code, n, k), [big, names, runs + 1]);
    if (c.faults.length) throw new Error(`the 80 KB program did not pass: ${c.faults[0]}`);
    const checks = c.times.slice(1);
    console.log(`check on ${big.length} characters: median ${ms(q(checks, 0.5))}, worst ${ms(Math.max(...checks))} after one to warm up (target 150 ms)`);
  }
} finally {
  await browser.close();
  await core.stop();
  rmSync(dir, { recursive: true, force: true });
}
