// Benchmark: compose 300 frames of a 10 s 1080p timeline (main video with a punch-in zoom and
// push, a 2 s cross-dissolve, bold captions with per-word timing, a hook title and the "punchy"
// colour look), then the same with a colour-keyed clip over it, in headless chromium. Prints the
// engine, the WebGL renderer and whether the colour pass ran, the canvas kind, frames per second
// and where a frame's time goes (a second pass with the stage clock on).
//   node bench/compose.mjs     BENCH_RUNS=3 BENCH_FRAMES=300 BENCH_SIZE=1920x1080
//                              BENCH_CANVAS=element,element-cpu,offscreen,offscreen-cpu (default element)
//                              BENCH_PICTURES=decoded,frames (default decoded)
// BENCH_ARGS adds chromium flags. The desktop window's figures: bench/desktop.mjs compose.
import { rmSync } from 'node:fs';
import { buildPage, openBrowser, openPage, servePage } from '../tests/browser-render/serve.mjs';
import { composeCases, printCompose } from './report.mjs';

const dir = buildPage();
const server = await servePage(dir);
const browser = await openBrowser((process.env.BENCH_ARGS ?? '').split(' ').filter(Boolean));
try {
  const page = await openPage(browser, server.url);
  for (const setup of composeCases()) {
    const runs = [];
    for (let i = 0; i < Number(process.env.BENCH_RUNS ?? 3); i++) runs.push(await page.evaluate((s) => window.render.bench(s), { ...setup, breakdown: i === 0 }));
    printCompose(setup, runs);
  }
} finally {
  await browser.close();
  server.close();
  rmSync(dir, { recursive: true, force: true });
}
