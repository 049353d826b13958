// Montage speed: 24 camera-sized photos (4000x3000 and 3000x4000) read into the gallery, then
// rendered as a 1080x1920 reel through the montage job in headless chromium against the real
// core in serve mode. Prints the video's length, the wall time and the speed as a multiple of
// real time, the processor seconds of the browser and core, with the configuration. Compare with bench/export.mjs on the same machine.
//   node bench/montage.mjs        (BENCH_SHOTS=24)
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { buildTestPage, openBrowser, openPage, startCore } from '../tests/support/core.mjs';
import { workDir } from '../tests/browser-media/serve.mjs';
import { fresh } from '../tests/browser-gallery/fixtures.mjs';

const here = new URL('.', import.meta.url).pathname;

// Processor seconds of this process's descendants (the browser's processes and the core), so a
// figure on a loaded machine still says what the montage cost.
function childCpuSeconds() {
  const procs = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      procs.set(Number(pid), { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) + Number(f[13]) + Number(f[14]) });
    } catch { /* gone meanwhile */ }
  }
  const mine = (pid) => { for (let p = pid, n = 0; p > 1 && n < 64; n++) { if (p === process.pid) return true; p = procs.get(p)?.ppid ?? 0; } return false; };
  let ticks = 0;
  for (const [pid, p] of procs) if (pid !== process.pid && mine(pid)) ticks += p.ticks;
  return ticks / 100;
}
const count = Number(process.env.BENCH_SHOTS ?? 24);
const library = join(fresh(workDir('snipora-montage-bench-photos')), 'library');
spawnSync('mkdir', ['-p', library]);
for (let i = 0; i < count; i++) {
  const size = i % 3 === 2 ? '3000x4000' : '4000x3000';
  const r = spawnSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `testsrc2=s=${size}:d=1`, '-frames:v', '1', '-q:v', '3',
    join(library, `b${String(i).padStart(3, '0')}.jpg`)]);
  if (r.status !== 0) throw new Error('ffmpeg failed');
}
const pageDir = workDir('snipora-montage-bench-page');
buildTestPage(join(here, '../tests/browser-gallery/vite.config.ts'), 'GALLERY_PAGE_OUT', pageDir);
const core = await startCore(pageDir, { name: 'montage-bench' });
const browser = await openBrowser();
try {
  const page = await openPage(browser, core.url);
  await page.evaluate((dir) => window.gallery.read(dir), library);
  const names = Array.from({ length: count }, (_, i) => `b${String(i).padStart(3, '0')}.jpg`);
  const cpu0 = childCpuSeconds();
  const r = await page.evaluate((n) => window.gallery.montage(n), names);
  const cpuSeconds = childCpuSeconds() - cpu0;
  if (r.error) throw new Error(r.error);
  const probe = spawnSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', r.ready.src.path], { encoding: 'utf8' });
  const seconds = Number(probe.stdout.trim());
  console.log(JSON.stringify({
    engine: `headless chromium ${browser.version()}`, shots: r.shots, videoSeconds: +seconds.toFixed(1), wallSeconds: +(r.ms / 1000).toFixed(1),
    speed: +(seconds / (r.ms / 1000)).toFixed(2), cpuSeconds: +cpuSeconds.toFixed(1), size: '1080x1920', cores: cpus().length, load: loadavg().map((x) => +x.toFixed(1)),
  }));
} finally {
  await browser.close();
  await core.stop();
}
