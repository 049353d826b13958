// Benchmark: the desktop window's start under Xvfb, on a fresh profile and then a second start
// on the same profile. The screen is recorded (ffmpeg's x11grab, 20 frames a second) from before
// the launch; "first paint" is the first frame in which the window shows more than an empty
// window. The page itself clicks "More options" as soon as the tabs are on screen and notes when
// the create screen is on screen ("create"), both counted from the launch.
//   node bench/desktop-start.mjs        (BENCH_RUNS=3, SNIPORA_BIN=build/src/snipora)
// Targets on an idle machine: first paint <= 1.5 s, create <= 3 s. The machine's load is printed.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const bin = process.env.SNIPORA_BIN ?? join(repo, 'build/src/snipora');
if (!existsSync(bin)) throw new Error(`no snipora at ${bin}`);
const runs = Number(process.env.BENCH_RUNS ?? 3);
const W = 160;
const H = 112;
const FPS = 20;

const driver = `(async () => {
  const ipc = (cmd, args) => fetch('ipc://localhost/' + cmd, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args ?? {}) });
  const frame = () => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
  const until = async (test) => { while (!test()) await new Promise((ok) => setTimeout(ok, 10)); return test(); };
  const more = await until(() => [...document.querySelectorAll('[data-screen="tabs"] button')].find((b) => b.textContent.trim() === 'More options'));
  await frame();
  const tabs = Date.now();
  more.click();
  await until(() => document.querySelector('[data-screen="create"]'));
  await frame();
  await ipc('plugin/smoke/report', { tabs, create: Date.now() });
})();`;

function freeDisplay() {
  for (let n = 90; n < 200; n++) if (!existsSync(`/tmp/.X${n}-lock`) && !existsSync(`/tmp/.X11-unix/X${n}`)) return n;
  throw new Error('no free X display');
}

const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

// One start on `home`; answers seconds from the launch to first paint, tabs and create.
async function start(home, display) {
  for (const d of ['data', 'cache', 'config', 'runtime']) mkdirSync(join(home, d), { recursive: true, mode: 0o700 });
  writeFileSync(join(home, 'driver.js'), driver);
  rmSync(join(home, 'report.json'), { force: true });
  const x = spawn('Xvfb', [`:${display}`, '-screen', '0', '1280x900x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  while (!existsSync(`/tmp/.X11-unix/X${display}`)) await pause(20);
  const raw = join(home, 'screen.raw');
  const grab = spawn('ffmpeg', ['-v', 'error', '-f', 'x11grab', '-framerate', String(FPS), '-video_size', '1280x900', '-i', `:${display}`, '-vf', `scale=${W}:${H}`, '-f', 'rawvideo', '-pix_fmt', 'gray', '-y', raw], { stdio: 'ignore' });
  await pause(1000);
  const launched = Date.now();
  const grabStart = launched - 1000;
  const app = spawn('timeout', ['300', bin], {
    env: {
      ...process.env,
      DISPLAY: `:${display}`,
      HOME: home,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_RUNTIME_DIR: join(home, 'runtime'),
      SNIPORA_SMOKE_DIR: home,
      SNIPORA_SMOKE_SCRIPT: join(home, 'driver.js'),
      NO_AT_BRIDGE: '1',
    },
    stdio: 'ignore',
  });
  await new Promise((ok) => app.on('exit', ok));
  grab.kill('SIGINT');
  await new Promise((ok) => grab.on('exit', ok));
  x.kill();
  await new Promise((ok) => x.on('exit', ok));
  const report = JSON.parse(readFileSync(join(home, 'report.json'), 'utf8'));
  // The first frame, at or after the launch, whose window is neither the bare screen nor GTK's
  // empty grey window.
  const bytes = readFileSync(raw);
  const n = W * H;
  let first = null;
  for (let i = 0; (i + 1) * n <= bytes.length; i++) {
    const t = grabStart + (i * 1000) / FPS;
    if (t < launched) continue;
    const f = bytes.subarray(i * n, (i + 1) * n);
    const levels = new Set();
    let sum = 0;
    for (let k = 0; k < n; k += 3) levels.add(f[k]);
    for (let k = 0; k < n; k++) sum += f[k];
    if (levels.size > 6 && sum / n < 150) {
      first = t;
      break;
    }
  }
  const s = (t) => (t === null ? NaN : (t - launched) / 1000);
  return { paint: s(first), tabs: s(report.tabs), create: s(report.create) };
}

const line = (name, r) => `${name.padEnd(14)} first paint ${r.paint.toFixed(2)} s · tabs on screen ${r.tabs.toFixed(2)} s · create screen after the click ${r.create.toFixed(2)} s (click answered in ${(r.click ?? r.create - r.tabs).toFixed(2)} s)`;
console.log(`${cpus().length} cores, load average ${loadavg().map((v) => v.toFixed(1)).join(' ')} at the start`);
const results = { fresh: [], second: [] };
for (let i = 0; i < runs; i++) {
  const home = mkdtempSync(join(tmpdir(), 'snipora-start-'));
  try {
    const display = freeDisplay();
    const fresh = await start(home, display);
    results.fresh.push(fresh);
    console.log(line(`run ${i + 1} fresh`, fresh));
    const second = await start(home, display);
    results.second.push(second);
    console.log(line(`run ${i + 1} second`, second));
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const [name, list] of Object.entries(results)) {
  const pick = (k) => median(list.map((r) => r[k]));
  console.log(line(`median ${name}`, { paint: pick('paint'), tabs: pick('tabs'), create: pick('create'), click: median(list.map((r) => r.create - r.tabs)) }));
}
console.log(`load average ${loadavg().map((v) => v.toFixed(1)).join(' ')} at the end`);
