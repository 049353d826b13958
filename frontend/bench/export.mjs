// Export speed: a 60 s 1080p30 timeline (six cuts of a 70 s recording with sound) saved as an
// MP4 through the real core in serve mode; reported as a multiple of real time.
// Run: `node bench/export.mjs` after building the core.
import { join } from 'node:path';
import { ffmpeg, openBrowser, startCore, workDir } from '../tests/browser-media/serve.mjs';
import { buildExportPage, openInContext, probe } from '../tests/browser-export/tools.mjs';

const fx = workDir('snipora-export-fixtures');
const src = ffmpeg(join(fx, 'bench-1080p30-70s.mp4'), [
  '-f', 'lavfi', '-i', 'testsrc2=s=1920x1080:d=70:r=30',
  '-f', 'lavfi', '-i', 'sine=f=220:d=70:r=48000',
  '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p', '-b:v', '8M', '-c:a', 'aac', '-ac', '2', '-shortest',
]);
const out = workDir('snipora-export-bench-page');
buildExportPage(out);
const core = await startCore(out);
const browser = await openBrowser();
try {
  const page = await openInContext(await browser.newContext(), core.url);
  const cuts = [[0, 10], [11, 21], [22, 32], [34, 44], [46, 56], [58, 68]];
  const runs = [];
  for (let i = 0; i < 2; i++) {
    const r = await page.evaluate((setup) => window.exp.exportOnce(setup), { path: src, cuts });
    if (!r.ok) throw new Error(r.error);
    const p = probe(r.path);
    runs.push({ secs: r.secs, speed: r.duration / r.secs, size: `${p.video.width}x${p.video.height}`, codec: `${p.video.codec_name}+${p.audio?.codec_name}`, duration: p.duration });
  }
  for (const r of runs) console.log(`export of 60 s 1080p30: ${r.secs.toFixed(2)} s, ${r.speed.toFixed(2)}x real time (${r.size}, ${r.codec}, ${r.duration.toFixed(2)} s)`);
} finally {
  await browser.close();
  await core.stop();
}
