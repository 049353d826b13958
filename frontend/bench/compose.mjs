// Benchmark: compose 300 frames of a 1080p timeline (main video with a punch-in zoom and push, a
// 2 s cross-dissolve between two clips, bold captions with per-word timing, a hook title and the
// "punchy" colour look) in headless chromium, and report frames per second.
//   node bench/compose.mjs        (BENCH_RUNS=3, BENCH_FRAMES=300, BENCH_SIZE=1920x1080)
// BENCH_ARGS adds chromium flags, e.g. "--enable-unsafe-swiftshader --use-angle=swiftshader" to
// raster canvases on the emulated GPU instead of the CPU.
import { rmSync } from 'node:fs';
import { buildPage, openBrowser, openPage, servePage } from '../tests/browser-render/serve.mjs';

const frames = Number(process.env.BENCH_FRAMES ?? 300);
const [W, H] = (process.env.BENCH_SIZE ?? '1920x1080').split('x').map(Number);
const dir = buildPage();
const server = await servePage(dir);
const browser = await openBrowser((process.env.BENCH_ARGS ?? '').split(' ').filter(Boolean));
try {
  const page = await openPage(browser, server.url);
  const runs = [];
  for (let i = 0; i < Number(process.env.BENCH_RUNS ?? 3); i++) {
    const r = await page.evaluate(([n, w, h, t]) => window.render.bench(n, w, h, t), [frames, W, H, JSON.parse(process.env.BENCH_OPTS ?? '{}')]);
    runs.push(r.fps);
    console.log(`run ${i + 1}: ${frames} frames at ${W}x${H} in ${r.secs.toFixed(2)} s = ${r.fps.toFixed(1)} fps (WebGL colour pass ${r.keyed ? 'available' : 'unavailable'})`);
  }
  console.log(`best ${Math.max(...runs).toFixed(1)} fps (target 60)`);
} finally {
  await browser.close();
  server.close();
  rmSync(dir, { recursive: true, force: true });
}
