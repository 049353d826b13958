// Benchmark: draws every graphics family (each infographic kind and explainer drawing in the glow
// and flat looks, the concept board, fast type in its modes on backdrops and over footage,
// callouts, chat, app pieces and spoken words) frame by frame in headless chromium, and prints
// frames per second over each family's whole run, once its entrances are over, the worst mean of
// ten consecutive frames, and each background's first paint. Then the WebGL stage: a phone shot
// (night stage, orbit) and a ten-object scene at 1080p export settings (one and ten motion-blur
// samples) and at 960x540 preview settings (pixel ratio 1, one sample), in headless chromium
// (SwiftShader) and in the desktop window under Xvfb (WebKitGTK, Mesa llvmpipe).
//   node bench/graphics.mjs        (BENCH_FRAMES=120, BENCH_SIZES=1920x1080,960x540,
//                                   BENCH_STAGE_FRAMES=30, BENCH_PARTS=families,stage,desktop)
// BENCH_ARGS adds chromium flags. The desktop part needs the built core (SNIPORA_BIN or ../build).
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { buildGraphicsPage, openBrowser, openPage, servePage } from '../tests/browser-graphics/serve.mjs';
import { driverScript, runDesktop } from '../tests/support/core.mjs';

const frames = Number(process.env.BENCH_FRAMES ?? 120);
const stageFrames = Number(process.env.BENCH_STAGE_FRAMES ?? 30);
const sizes = (process.env.BENCH_SIZES ?? '1920x1080,960x540').split(',').map((s) => s.split('x').map(Number));
const parts = (process.env.BENCH_PARTS ?? 'families,stage,desktop').split(',');
const dir = buildGraphicsPage();
const f1 = (v) => (v === null ? '-' : v.toFixed(1));

// A busy screen recording: bars and blocks in many colours.
const recording = (w, h) => ({
  w,
  h,
  fill: '#f4f5f7',
  marks: Array.from({ length: 24 }, (_, i) => [0.06 + (i % 3) * 0.31, 0.04 + Math.floor(i / 3) * 0.12, 0.26, 0.08, `hsl(${(i * 47) % 360},65%,55%)`]),
});
const phone = (W, H) => ({ W, H, dur: 6, spec: { device: 'phone', stage: 'night', seed: 1, words: 'Edit in one tap' }, picture: recording(1080, 2340) });
const SHAPES = ['box', 'sphere', 'cylinder', 'cone', 'torus', 'coin', 'card', 'phone', 'laptop', 'box'];
const tenObjects = (W, H) => ({
  W,
  H,
  dur: 6,
  seed: 1,
  scene: {
    stage: 'studio',
    accent: '#4a7bf7',
    title: 'Ten things at once',
    camera: 'orbit',
    objects: SHAPES.map((shape, i) => ({ shape, at: [-1.2 + (i % 5) * 0.6, i < 5 ? 0.35 : -0.35, 0], size: [0.4], enter: 'pop', delay: 0.1 * i, spin: i % 2 ? 0.5 : 0, words: shape === 'card' ? '$4.99' : null, label: i < 3 ? shape : null })),
  },
});
// WebKitGTK masks its renderer's name: the GL driver libraries the window's web process has
// loaded say which it is. The process is found by the run folder in its environment.
function glLibraries(runDir) {
  const found = new Set();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (!readFileSync(`/proc/${pid}/environ`, 'latin1').includes(`SNIPORA_SMOKE_DIR=${runDir}\0`)) continue;
      for (const m of readFileSync(`/proc/${pid}/maps`, 'latin1').matchAll(/\/([^/\s]*(?:_dri|gallium|lvp|swiftshader|nvidia|radeon|iris)[^/\s]*\.so[.\d]*)$/gm)) if (!m[1].startsWith('libdrm')) found.add(m[1]);
    } catch {
      // gone, or not ours to read
    }
  }
  return [...found];
}

// [name, job, frames, preview]
const stageRuns = [
  ['phone shot 1920x1080, 1 sample', { ...phone(1920, 1080), samples: 1 }, stageFrames, false],
  ['phone shot 1920x1080, 10 samples', { ...phone(1920, 1080), samples: 10 }, Math.max(3, Math.round(stageFrames / 3)), false],
  ['phone shot 960x540 preview', phone(960, 540), stageFrames * 2, true],
  ['ten objects 1920x1080', tenObjects(1920, 1080), stageFrames, false],
  ['ten objects 960x540 preview', tenObjects(960, 540), stageFrames * 2, true],
];

function printStage(where, results, driver) {
  console.log(`\nWebGL stage in ${where} (${cpus().length} cores, load ${loadavg().map((v) => v.toFixed(1)).join(' ')})`);
  console.log(`renderer: ${results[0]?.renderer}${driver ? ` (GL libraries in the web process: ${driver})` : ''}; engine: ${results[0]?.engine}`);
  console.log('run'.padEnd(34), 'fps'.padStart(7), 'samples'.padStart(8), 'ratio'.padStart(6));
  results.forEach((r, i) => console.log(stageRuns[i][0].padEnd(34), f1(r.fps).padStart(7), String(r.samples).padStart(8), r.ratio.toFixed(2).padStart(6)));
}

try {
  if (parts.includes('families') || parts.includes('stage')) {
    const server = await servePage(dir);
    const browser = await openBrowser((process.env.BENCH_ARGS ?? '').split(' ').filter(Boolean));
    try {
      const page = await openPage(browser, server.url);
      if (parts.includes('families'))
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
      if (parts.includes('stage')) {
        const results = [];
        for (const [, job, n, preview] of stageRuns) results.push(await page.evaluate(([j, k, p]) => window.stage.bench(j, k, p), [job, n, preview]));
        printStage('headless chromium', results);
      }
    } finally {
      await browser.close();
      server.close();
    }
  }
  if (parts.includes('desktop')) {
    const out = mkdtempSync(join(tmpdir(), 'snipora-stage-bench-'));
    const runs = JSON.stringify(stageRuns.map(([, job, n, preview]) => [job, n, preview]));
    const driver = driverScript("window.stage && document.body.dataset.ready === '1'", `return { results: ${runs}.map(([j, n, p]) => window.stage.bench(j, n, p)) };`);
    try {
      const run = join(out, 'run');
      const libs = new Set();
      const look = setInterval(() => glLibraries(run).forEach((l) => libs.add(l)), 3000);
      const r = await runDesktop({ assets: dir, driver, out: run, seconds: 1200 }).finally(() => clearInterval(look));
      if (!r.report || r.report.error) throw new Error(`the desktop run failed (${r.status}): ${r.report?.error ?? r.stderr.slice(-1500)}`);
      printStage('the desktop window under Xvfb', r.report.results, [...libs].join(', ') || 'not seen');
    } finally {
      rmSync(out, { recursive: true, force: true });
    }
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
}
