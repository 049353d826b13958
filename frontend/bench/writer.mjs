// Benchmark of the animation writer's own time in headless chromium, served by the real core:
// what the writer adds to the model's time for one drawing (building the brief, reading a
// fenced answer, the judge loading the program and measuring four 270-px frames), upright and
// wide, with a model injected on the page that answers at once; then the moment reference's
// load and its 1080 x 1920 frames.
//   node bench/writer.mjs        (BENCH_RUNS=8 drawings per frame kind, BENCH_FRAMES=120)
// Targets: the writer adds <= 1 s to a drawing; the reference loads in <= 400 ms and draws a
// 1080 x 1920 frame in <= 60 ms p95. BENCH_ARGS adds chromium flags.
import { rmSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { openBrowser, openPage, startCore } from '../tests/support/core.mjs';
import { buildDrawingPage } from '../tests/browser-drawing/serve.mjs';

const runs = Number(process.env.BENCH_RUNS ?? 8);
const frames = Number(process.env.BENCH_FRAMES ?? 120);
const q = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(p * xs.length))];
const ms = (v) => `${v.toFixed(1)} ms`;
const load = () => loadavg().map((v) => v.toFixed(1)).join(' ');

const dir = buildDrawingPage();
const core = await startCore(dir, { name: 'writer-bench' });
const browser = await openBrowser((process.env.BENCH_ARGS ?? '').split(' ').filter(Boolean));
try {
  const page = await openPage(browser, core.url);
  console.log(`engine: ${await page.evaluate(() => navigator.userAgent)}`);
  console.log(`machine: ${cpus().length} cores (${cpus()[0]?.model}), load average ${load()}`);
  console.log('canvas: OffscreenCanvas 2D in the dedicated drawing worker, frames sent as ImageBitmaps, measured on the page');
  for (const [W, H, form] of [[1080, 1920, 'upright'], [1920, 1080, 'wide']]) {
    // one drawing to warm up the worker and the page
    await page.evaluate(([w, h]) => window.drawing.writeTimes(w, h, 1), [W, H]);
    const r = await page.evaluate(([w, h, n]) => window.drawing.writeTimes(w, h, n), [W, H, runs]);
    const bad = r.find((x) => x.faults.length);
    if (bad) throw new Error(`the reference did not pass the judge: ${bad.faults[0]}`);
    const total = r.map((x) => x.total), judge = r.map((x) => x.judge), rest = r.map((x) => x.total - x.judge);
    console.log(
      `writer ${form} ${W}x${H} (judge at ${Math.round((W * 270) / Math.min(W, H))}x${Math.round((H * 270) / Math.min(W, H))}): added median ${ms(q(total, 0.5))}, worst ${ms(Math.max(...total))} (target 1000 ms); ` +
        `judge median ${ms(q(judge, 0.5))}; brief and answer median ${ms(q(rest, 0.5))}; ${runs} drawings`,
    );
  }
  const reference = await page.evaluate(() => window.drawing.reference);
  await page.evaluate(([c]) => window.drawing.bench(c, 1080, 1920, 10), [reference]);
  const f = await page.evaluate(([c, n]) => window.drawing.bench(c, 1080, 1920, n), [reference, frames]);
  if (f.error) throw new Error(f.error);
  console.log(`reference 1080x1920: frame median ${ms(q(f.times, 0.5))}, p95 ${ms(q(f.times, 0.95))} (target 60 ms), worst ${ms(Math.max(...f.times))}; ${frames} frames after 10 to warm up`);
  const loads = [];
  for (let i = 0; i < runs; i++) loads.push((await page.evaluate(([c]) => window.drawing.bench(c, 1080, 1920, 0), [reference + `\n// load ${i}`])).loadMs);
  console.log(`reference load at 1080x1920 (check, compile, top level, first answer): median ${ms(q(loads, 0.5))}, worst ${ms(Math.max(...loads))} of ${runs} (target 400 ms)`);
  // where a load's time goes: the same at 540 x 960, and a program that only makes its stage
  const sized = async (code, w, h) => {
    const xs = [];
    for (let i = 0; i < runs; i++) xs.push((await page.evaluate(([c, ww, hh]) => window.drawing.bench(c, ww, hh, 0), [code + `\n// load ${i}`, w, h])).loadMs);
    return `median ${ms(q(xs, 0.5))}, worst ${ms(Math.max(...xs))}`;
  };
  const stageOnly = "const T = 8;\nconst st = Stage('lab', kw({seed: 3}));\nfunction render(t, out) {\n  const c = cairo.Context(out);\n  st.paint(c, t, camera_at([[0, W / 2, H / 2, 1]], t));\n  finish(c, st);\n}\n";
  console.log(`reference load at 540x960: ${await sized(reference, 540, 960)}; a program with only the lab stage at 1080x1920: ${await sized(stageOnly, 1080, 1920)}`);
  console.log(`load average at the end ${load()}`);
} finally {
  await browser.close();
  await core.stop();
  rmSync(dir, { recursive: true, force: true });
}
