// Benchmark of the preview player: a frame-numbered 1080p30 H.264 recording (key frames every
// 0.5 s) cut every 2 s, with captions, played in headless chromium (core in serve mode) and in
// the desktop window under Xvfb, with each picture reader, at 960x540 and 1920x1080.
//   node bench/player.mjs              (BENCH_SECONDS=12 of playing per run, BENCH_SEEKS=15)
//   BENCH_ENGINES=chromium|desktop     one engine only
// Per run: composed frames per second and the 95th percentile of the frame interval (a run
// that reads nothing back), the player's own work per frame beyond composeFrame, how far the
// picture was from the audio clock (a second run that reads each frame's number back from the
// canvas), and how long a paused seek takes to show the right picture (beside what the same
// seeks cost the engine alone).
// Targets at 960x540: >= 30 fps, p95 interval <= 50 ms, work <= 3 ms, sync median <= 1 frame,
// seek median <= 100 ms and p90 <= 200 ms.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { openBrowser, openPage, startCore } from '../tests/support/core.mjs';
import { numberedVideo } from '../tests/support/numbered.mjs';
import { runInDesktop } from '../tests/support/desktop.mjs';
import { workDir } from '../tests/browser-media/serve.mjs';
import { buildPlayerPage, inStep } from '../tests/browser-player/fixtures.mjs';
import { engineOf, machine } from './report.mjs';

const seconds = Number(process.env.BENCH_SECONDS ?? 12);
const seekCount = Number(process.env.BENCH_SEEKS ?? 15);
const engines = (process.env.BENCH_ENGINES ?? 'chromium,desktop').split(',');
const fx = workDir('snipora-player-bench');
const source = numberedVideo(join(fx, 'numbered-1080p30-gop0.5.mp4'), { w: 1920, h: 1080, fps: 30, seconds: 60, gop: 0.5 });
// 2 s kept of every 3 s: 20 cuts, 40 s of timeline.
const cuts = Array.from({ length: 20 }, (_, k) => [3 * k, 3 * k + 2]);
// Seek times spread over the timeline, the same every run, each in the middle of a frame.
const seeks = Array.from({ length: seekCount }, (_, k) => (Math.round((((k * 7.31) % 38) + 0.37) * 30) + 0.5) / 30);
const runs = [
  { pictures: 'elements', long: 960 },
  { pictures: 'frames', long: 960 },
  { pictures: 'elements', long: 1920 },
  { pictures: 'frames', long: 1920 },
];

// Runs every configuration in the page; `window.play` is the player's test page.
async function measure(src, cuts, runs, seconds, seeks) {
  const p = window.play;
  // What the same seeks cost the engine alone (an element's seek, a fresh decode's first
  // frame), so that the player's share of a seek shows.
  const alone = await p.seekCost(src, seeks);
  const project = await p.build({ path: src, cuts, captions: true });
  const out = [];
  for (const r of runs) {
    const o = await p.open(project, { pictures: r.pictures, long: r.long });
    await p.codeAt(0.5);
    const speed = await p.playFor(seconds, 1, 0);
    const sync = await p.playFor(seconds, 1, 1);
    const seek = await p.seekTimes(seeks);
    out.push({ ...r, kind: o.kind, W: o.W, H: o.H, speed: speed.samples.map((s) => [s.at, s.compose, s.work]), wall: speed.wall || sync.wall, sync: sync.samples.map((s) => ({ code: s.code, exp: s.exp })), seek });
  }
  return { runs: out, alone, config: p.config() };
}

const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(p * s.length))] : NaN;
};

function report(engine, r) {
  const at = r.speed.map((s) => s[0]);
  const gaps = at.slice(1).map((t, i) => t - at[i]);
  const fps = (at.length - 1) / ((at[at.length - 1] - at[0]) / 1000);
  const work = r.speed.map((s) => s[2]);
  const compose = r.speed.map((s) => s[1]);
  const sync = inStep(r.sync);
  const ok = r.seek.filter((s) => s.code === s.exp);
  const ms = r.seek.map((s) => (s.code === s.exp ? s.ms : Infinity));
  const row = {
    engine,
    pictures: r.kind,
    size: `${r.W}x${r.H}`,
    fps: fps.toFixed(1),
    'p95 gap ms': pct(gaps, 0.95).toFixed(1),
    'compose ms': pct(compose, 0.5).toFixed(1),
    'work ms p50/p95': `${pct(work, 0.5).toFixed(2)}/${pct(work, 0.95).toFixed(2)}`,
    'sync frames p50/p90': `${sync.median}/${sync.p90}`,
    readable: `${Math.round(sync.readable * 100)}%`,
    'seek ms p50/p90': `${pct(ms, 0.5).toFixed(0)}/${pct(ms, 0.9).toFixed(0)}`,
    'seeks right': `${ok.length}/${r.seek.length}`,
    clock: r.wall ? 'wall' : 'audio',
  };
  return row;
}

const page = workDir('snipora-player-bench-page');
buildPlayerPage(page);
const rows = [];
const configs = {};
const uptime = () => execFileSync('uptime', { encoding: 'utf8' }).trim();
console.log(`before: ${machine()}; uptime: ${uptime()}`);
if (engines.includes('chromium')) {
  const core = await startCore(page, { name: 'player-bench' });
  const browser = await openBrowser(['--autoplay-policy=no-user-gesture-required', ...(process.env.BENCH_ARGS ?? '').split(' ').filter(Boolean)]);
  try {
    const tab = await openPage(browser, core.url);
    const args = [source, cuts, runs, seconds, seeks].map((a) => JSON.stringify(a)).join(', ');
    const r = await tab.evaluate(`(${measure.toString()})(${args})`);
    configs['chromium (headless)'] = r;
    for (const run of r.runs) rows.push(report('chromium (headless)', run));
  } finally {
    await browser.close();
    await core.stop();
  }
}
if (engines.includes('desktop')) {
  const { result } = await runInDesktop(page, measure, [source, cuts, runs, seconds, seeks], { name: 'snipora-player-bench-desktop', seconds: 1800 });
  configs['desktop window (Xvfb)'] = result;
  for (const run of result.runs) rows.push(report('desktop window (Xvfb)', run));
}
// The preview draws on a page canvas element (2D, opaque); the desktop window's policy for
// hardware acceleration is the shell's own unless SNIPORA_HARDWARE_ACCELERATION is set.
const accel = process.env.SNIPORA_HARDWARE_ACCELERATION ?? 'the shell\'s (never)';
// A seek that never came is counted as endless (it crosses the desktop report as null).
const endless = (xs) => xs.map((x) => (typeof x === 'number' && Number.isFinite(x) ? x : Infinity));
for (const [k, { config: c, alone: a }] of Object.entries(configs)) {
  const alone = { element: endless(a.element), fresh: endless(a.fresh) };
  const policy = k.startsWith('desktop') ? `; hardware acceleration ${accel}` : '';
  console.log(`${k}: engine ${engineOf(c.engine)}; canvas HTMLCanvasElement 2D (opaque)${policy}; WebGL of the colour pass ${c.webgl} (ran ${c.colourPassRuns} times); ${c.cores} cores seen by the page`);
  console.log(`  the same seeks in the engine alone, ms p50/p90: element ${pct(alone.element, 0.5).toFixed(0)}/${pct(alone.element, 0.9).toFixed(0)}, fresh decode ${pct(alone.fresh, 0.5).toFixed(0)}/${pct(alone.fresh, 0.9).toFixed(0)}`);
}
console.log(`after: ${machine()}; uptime: ${uptime()}`);
console.table(rows);
