// Benchmark of the editor's timeline with a long project: a 60-minute recording cut into 600
// main clips with 200 B-roll clips and 200 titles (1,000 clips), its 60-minute sound as the
// main lane's waveform, in the app's own page (core in serve mode) in headless chromium.
//   node bench/editor-drag.mjs          (BENCH_MOVES=60 pointer moves per drag; BENCH_TAB=Graphics
//                                        opens that side panel before the drags)
// Measured: the editor's opening (to the first clip drawn, and its longest frame till its
// cross-fade ends); the waveform summary of the 60-minute sound (time from opening, longest frame
// after the opening); a B-roll drag and an end trim (frame interval p95 and max, main-thread time per
// pointer update: the handler and the render it queues); the commit on release (release to the
// next frame); the page's heap after 150 separate undo steps over the heap before them.
// Targets (a desktop editor at 60 Hz): frame p95 <= 16.7 ms, none > 33 ms, <= 8 ms per update,
// commit <= 100 ms, 150 steps <= 64 MB, summary <= 20 s with no frame > 50 ms.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { buildApp, ffmpeg, workDir } from '../tests/browser-app/serve.mjs';
import { command, noSplash, openApp, putProject, bareProject } from '../tests/browser-app/pages.mjs';
import { openBrowser, startCore, until } from '../tests/support/core.mjs';
import { engineOf, machine } from './report.mjs';

const MINUTES = 60;
const moves = Number(process.env.BENCH_MOVES ?? 60);
// A panel's tab to open before the drags: panels must keep the lanes' drag targets.
const panel = process.env.BENCH_TAB || null;
const fixtures = workDir('snipora-editor-bench');
// Small picture, long sound: the timeline and the waveform are what is measured.
const video = ffmpeg(join(fixtures, `long-${MINUTES}min.mp4`), [
  '-f', 'lavfi', '-i', `testsrc2=s=160x284:d=${MINUTES * 60}:r=10`,
  '-f', 'lavfi', '-i', `aevalsrc='0.6*sin(2*PI*220*t)*(0.5+0.5*sin(2*PI*0.37*t))*(0.6+0.4*sin(2*PI*0.05*t))':s=48000:d=${MINUTES * 60}`,
  '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-b:a', '48k', '-shortest',
]);

function longProject(id, ref) {
  const D = MINUTES * 60;
  const main = Array.from({ length: 600 }, (_, k) => ({ id: 'm' + k, kind: 'main', src: 'main', in: k * 6, at: k * 6, dur: 6, auto: true }));
  const broll = Array.from({ length: 200 }, (_, k) => ({ id: 'b' + k, kind: 'video', src: 'main', in: k * 18, at: k * 18 + 1, dur: 3, auto: true }));
  const text = Array.from({ length: 200 }, (_, k) => ({ id: 't' + k, kind: 'text', text: 'Title ' + k, at: k * 18 + 8, dur: 2, auto: true }));
  return bareProject(id, 'Long edit', video, {
    info: { width: 160, height: 284, duration: D, hasAudio: true, fps: 10 },
    sound: { raw: ref, clean: null, env: null },
    // No face tracking in the background while frames are timed.
    faces: { step: 1, boxes: [], by: 'native' },
    tl: {
      duration: D,
      tracks: [
        { id: 'main', kind: 'video', name: 'Your video', clips: main },
        { id: 'broll', kind: 'video', name: 'B-roll', clips: broll },
        { id: 'text', kind: 'text', name: 'Titles & graphics', clips: text },
        { id: 'music', kind: 'audio', name: 'Music', clips: [] },
      ],
    },
  });
}

// In the page: frame times, and each pointer event's main-thread time (capture on the window
// to the window's bubbling listener, which runs after the lanes' handler and the render it
// queued as a microtask).
function installMeters() {
  const m = (window.__meter = { frames: [], updates: [], commit: [], on: false });
  const tick = (t) => {
    if (m.on) m.frames.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  let t0 = 0;
  addEventListener('pointermove', () => (t0 = performance.now()), true);
  addEventListener('pointermove', () => m.on && m.updates.push(performance.now() - t0));
  addEventListener('pointerup', () => (t0 = performance.now()), true);
  addEventListener('pointerup', () => {
    if (!m.on) return;
    const start = t0;
    requestAnimationFrame(() => m.commit.push(performance.now() - start));
  });
}

const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(p * s.length))] : NaN;
};
const gaps = (ts) => ts.slice(1).map((t, i) => t - ts[i]);

async function drag(page, from, dx) {
  await page.evaluate(() => Object.assign(window.__meter, { frames: [], updates: [], commit: [], on: true }));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let k = 1; k <= moves; k++) {
    await page.mouse.move(from.x + (dx * k) / moves, from.y);
    await page.waitForTimeout(16);
  }
  await page.mouse.up();
  await page.waitForTimeout(300);
  const r = await page.evaluate(() => {
    const m = window.__meter;
    m.on = false;
    return { frames: m.frames, updates: m.updates, commit: m.commit };
  });
  const g = gaps(r.frames);
  // A frame at 60 Hz is 16.67 ms give or take the timer's jitter; one over 20 ms missed a frame.
  return { 'frame p95 ms': pct(g, 0.95).toFixed(2), 'frame max ms': Math.max(...g).toFixed(1), 'missed frames': g.filter((x) => x > 20).length, 'update p95 ms': pct(r.updates, 0.95).toFixed(2), 'update max ms': Math.max(...r.updates).toFixed(2), 'commit ms': (r.commit[0] ?? NaN).toFixed(1), updates: r.updates.length };
}

const uptime = () => execFileSync('uptime', { encoding: 'utf8' }).trim();
console.log(`before: ${machine()}; uptime: ${uptime()}`);
const out = workDir('snipora-editor-bench-page');
buildApp(out);
const core = await startCore(out, { name: 'editor-bench' });
const browser = await openBrowser(['--enable-precise-memory-info', '--js-flags=--expose-gc']);
try {
  const { page, context } = await openApp(browser, core.url);
  await page.setViewportSize({ width: 1600, height: 1000 });
  const ref = await command(page, 'sound_decode', { path: video, prefix: 'bench' });
  await putProject(page, longProject('long', ref));
  await page.reload();
  await noSplash(page);
  await page.evaluate(installMeters);
  const opened = await page.evaluate(() => performance.now());
  await page.evaluate(() => (window.__meter.on = true));
  await page.click('[data-project="long"] .card-open');
  await page.waitForSelector('[data-screen="editor"] .lanes [data-clip="m0"]');
  const shown = await page.evaluate(() => performance.now());
  // The opening (the screen's mount and its cross-fade) is its own figure; the summary's frames
  // are those after it.
  await page.waitForFunction(() => !document.documentElement.matches(':active-view-transition'));
  const openFrames = await page.evaluate(() => window.__meter.frames.splice(0));
  const done = await until(() => page.evaluate((id) => performance.getEntriesByName('zq-summary-done').find((e) => e.detail === id)?.startTime, ref.id), 'the summary', 300_000);
  const summaryFrames = await page.evaluate(() => {
    window.__meter.on = false;
    return window.__meter.frames;
  });
  const summary = { 'summary s': ((done - opened) / 1000).toFixed(2), 'open ms': (shown - opened).toFixed(0), 'longest opening frame ms': Math.max(...gaps(openFrames)).toFixed(1), 'longest frame meanwhile ms': Math.max(...gaps(summaryFrames)).toFixed(1) };

  if (panel) await page.click(`.editor-side [role="tab"]:has-text("${panel}")`);
  // Zoomed in, at the start, where the clips are wide enough to grab; the lanes draw only the
  // clips near the view, so the trim is of the clip just dragged.
  for (let i = 0; i < 4; i++) await page.click('[aria-label="Zoom in"]');
  const b = await page.locator('.lanes [data-clip="b0"]').boundingBox();
  const move = await drag(page, { x: b.x + b.width / 2, y: b.y + b.height / 2 }, 300);
  await page.click('.lanes [data-clip="b0"]');
  const h = await page.locator('.lanes [data-clip="b0"] .trim.end').boundingBox();
  const trim = await drag(page, { x: h.x + h.width / 2, y: h.y + h.height / 2 }, 120);

  // 150 separate steps (more than 0.5 s apart), each a real change through the lanes.
  await page.evaluate(() => gc?.());
  const heap0 = await page.evaluate(() => performance.memory.usedJSHeapSize);
  for (let k = 0; k < 150; k++) {
    await page.click('.lane-row[data-track="broll"] .name-tools .mini');
    await page.waitForTimeout(520);
  }
  await page.evaluate(() => gc?.());
  const heap1 = await page.evaluate(() => performance.memory.usedJSHeapSize);
  const undo = { 'heap growth MB for 150 steps': ((heap1 - heap0) / 2 ** 20).toFixed(1) };
  const ua = await page.evaluate(() => navigator.userAgent);
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  console.log(`engine ${engineOf(ua)} (headless); lanes are DOM, the waveform 2D canvases; ${cores} cores seen by the page; viewport 1600x1000; panel open: ${panel ?? 'none'}`);
  console.table({ summary });
  console.table({ 'B-roll drag': move, 'end trim': trim });
  console.table({ undo });
  await context.close();
} finally {
  await browser.close();
  await core.stop();
}
console.log(`after: ${machine()}; uptime: ${uptime()}`);
