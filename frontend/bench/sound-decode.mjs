// Benchmark: decode the sound of a generated 10-minute 1080p H.264/AAC video into a sound cache
// through the core in serve mode, in headless Chromium. Reports seconds of media per second of work.
//   node bench/sound-decode.mjs          (the video is made once, into the system's temp folder)
import { join } from 'node:path';
import { buildPage, ffmpeg, openBrowser, openPage, startCore, workDir } from '../tests/browser-media/serve.mjs';

const minutes = Number(process.env.BENCH_MINUTES ?? 10);
const secs = minutes * 60;
const video = ffmpeg(join(workDir('snipora-media-bench'), `talk-${minutes}min-1080p.mp4`), [
  '-f', 'lavfi', '-i', `testsrc2=s=1920x1080:r=30:d=${secs}`,
  '-f', 'lavfi', '-i', `sine=f=220:r=48000:d=${secs}`,
  '-f', 'lavfi', '-i', `anoisesrc=r=48000:a=0.05:d=${secs}`,
  '-filter_complex', '[1][2]amerge=inputs=2[a]', '-map', '0:v', '-map', '[a]',
  '-c:v', 'libx264', '-preset', 'ultrafast', '-b:v', '6M', '-pix_fmt', 'yuv420p', '-g', '60',
  '-c:a', 'aac', '-b:a', '128k', '-movflags', '+faststart',
]);

const out = workDir('snipora-media-bench-page');
buildPage(out);
const core = await startCore(out);
const browser = await openBrowser();
try {
  const page = await openPage(browser, core.url);
  const runs = [];
  for (let i = 0; i < Number(process.env.BENCH_RUNS ?? 3); i++) {
    const r = await page.evaluate((path) => window.media.decode(path), video);
    runs.push(r);
    console.log(`run ${i + 1}: ${r.duration.toFixed(1)} s of media in ${r.secs.toFixed(2)} s = ${(r.duration / r.secs).toFixed(1)}x real time (${r.ref.channels} ch, ${r.ref.frames} frames, JS heap ${(r.heap / 1e6).toFixed(0)} MB)`);
  }
  const best = Math.max(...runs.map((r) => r.duration / r.secs));
  const median = runs.map((r) => r.duration / r.secs).sort((a, b) => a - b)[Math.floor(runs.length / 2)];
  console.log(`sound decode: median ${median.toFixed(1)}x, best ${best.toFixed(1)}x real time`);
} finally {
  await browser.close();
  await core.stop();
}
