// Montage speed: 24 camera-sized photos (4000x3000 and 3000x4000) read into the gallery, then
// rendered as a 1080x1920 reel through the montage job in headless chromium against the real
// core in serve mode. Prints the video's length, the wall time and the speed as a multiple of
// real time, with the configuration. Compare with bench/export.mjs on the same machine.
//   node bench/montage.mjs        (BENCH_SHOTS=24)
import { spawnSync } from 'node:child_process';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { buildTestPage, openBrowser, openPage, startCore } from '../tests/support/core.mjs';
import { workDir } from '../tests/browser-media/serve.mjs';
import { fresh } from '../tests/browser-gallery/fixtures.mjs';

const here = new URL('.', import.meta.url).pathname;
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
  const r = await page.evaluate((n) => window.gallery.montage(n), names);
  if (r.error) throw new Error(r.error);
  const probe = spawnSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', r.ready.src.path], { encoding: 'utf8' });
  const seconds = Number(probe.stdout.trim());
  console.log(JSON.stringify({
    engine: `headless chromium ${browser.version()}`, shots: r.shots, videoSeconds: +seconds.toFixed(1), wallSeconds: +(r.ms / 1000).toFixed(1),
    speed: +(seconds / (r.ms / 1000)).toFixed(2), size: '1080x1920', cores: cpus().length, load: loadavg().map((x) => +x.toFixed(1)),
  }));
} finally {
  await browser.close();
  await core.stop();
}
