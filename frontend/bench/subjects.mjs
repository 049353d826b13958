// Benchmark of the subject library in headless chromium, served by the real core: every pose
// of every indexed subject (or of the subjects named) drawn at 1080 x 1920, the subject at its
// middle and size 800, frames one after another; median and worst per pose.
//   node bench/subjects.mjs [NAME ...]      (BENCH_FRAMES=20)
// A subject is one part of a frame, so a pose should stay well inside the frame budget of
// 60 ms at 1080 x 1920: poses whose median passes 40 ms are marked.
import { cpus, loadavg } from 'node:os';
import { openBrowser, openPage, startCore } from '../tests/support/core.mjs';
import { buildDrawingPage } from '../tests/browser-drawing/serve.mjs';

const frames = Number(process.env.BENCH_FRAMES ?? 20);
const names = process.argv.slice(2);
const program = (name, pose) =>
  `const T = 4;\nconst draw = library('${name}');\nfunction render(t, out) {\n const c = cairo.Context(out);\n c.set_source_rgb(0.09, 0.1, 0.13); c.paint();\n draw(c, 540, 960, 800, t, kw({pose: '${pose}', amount: 0.7, seed: 1}));\n}`;

const dir = buildDrawingPage();
const core = await startCore(dir, { name: 'subjects-bench' });
const browser = await openBrowser();
try {
  const page = await openPage(browser, core.url);
  console.log(`engine: ${await page.evaluate(() => navigator.userAgent)}`);
  console.log(`machine: ${cpus().length} cores (${cpus()[0]?.model}), load average ${loadavg().map((v) => v.toFixed(1)).join(' ')}`);
  console.log(`canvas: OffscreenCanvas 2D in a dedicated worker; ${frames} frames per pose after 3 to warm up`);
  const index = await page.evaluate(() => window.drawing.subjects());
  const missing = names.filter((n) => !index.some((r) => r.name === n));
  if (missing.length) throw new Error(`not in the subject index: ${missing.join(', ')}`);
  let slow = 0;
  for (const rec of index.filter((r) => !names.length || names.includes(r.name))) {
    const row = [];
    for (const pose of rec.poses) {
      await page.evaluate(([c]) => window.drawing.bench(c, 1080, 1920, 3), [program(rec.name, pose)]);
      const r = await page.evaluate(([c, n]) => window.drawing.bench(c, 1080, 1920, n), [program(rec.name, pose), frames]);
      if (r.error) throw new Error(`${rec.name} ${pose}: ${r.error}`);
      const ts = [...r.times].sort((a, b) => a - b);
      const median = ts[Math.floor(ts.length / 2)];
      if (median > 40) slow++;
      row.push(`${pose} ${median.toFixed(1)}/${ts[ts.length - 1].toFixed(1)}${median > 40 ? ' (slow)' : ''}`);
    }
    console.log(`${rec.name.padEnd(34)} ${row.join('  ')}`);
  }
  console.log(slow ? `${slow} poses over 40 ms median` : 'every pose under 40 ms median');
} finally {
  await browser.close();
  await core.stop();
}
