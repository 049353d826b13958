// Benchmark: draws every graphics family (each infographic kind and explainer drawing in the glow
// and flat looks, the concept board, fast type in its modes on backdrops and over footage,
// callouts, chat, app pieces and spoken words) frame by frame in headless chromium, and prints
// frames per second over each family's whole run, once its entrances are over, the worst mean of
// ten consecutive frames, and each background's first paint.
//   node bench/graphics.mjs        (BENCH_FRAMES=120, BENCH_SIZES=1920x1080,960x540)
// BENCH_ARGS adds chromium flags.
import { rmSync } from 'node:fs';
import { buildGraphicsPage, openBrowser, openPage, servePage } from '../tests/browser-graphics/serve.mjs';

const frames = Number(process.env.BENCH_FRAMES ?? 120);
const sizes = (process.env.BENCH_SIZES ?? '1920x1080,960x540').split(',').map((s) => s.split('x').map(Number));
const dir = buildGraphicsPage();
const server = await servePage(dir);
const browser = await openBrowser((process.env.BENCH_ARGS ?? '').split(' ').filter(Boolean));
const f1 = (v) => (v === null ? '-' : v.toFixed(1));
try {
  const page = await openPage(browser, server.url);
  for (const [W, H] of sizes) {
    const r = await page.evaluate(([w, h, n]) => window.gfx.bench(w, h, n), [W, H, frames]);
    console.log(`\n${W}x${H}, ${frames} frames per graphic`);
    console.log('family'.padEnd(16), 'frames'.padStart(7), 'fps'.padStart(7), 'settled fps'.padStart(12), 'worst 10 (ms)'.padStart(14), ' in');
    let ms = 0;
    let count = 0;
    for (const f of r.families) {
      console.log(f.family.padEnd(16), String(f.frames).padStart(7), f1(f.fps).padStart(7), f1(f.settledFps).padStart(12), f1(f.worst10).padStart(14), ` ${f.worstAt}`);
      ms += (1000 * f.frames) / f.fps;
      count += f.frames;
    }
    console.log(`every family: ${((1000 * count) / ms).toFixed(1)} fps averaged over ${count} frames`);
    console.log('first paint (ms):', Object.entries(r.firstPaint).map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', '));
  }
} finally {
  await browser.close();
  server.close();
  rmSync(dir, { recursive: true, force: true });
}
