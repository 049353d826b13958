// Benchmark: decode the sound of a generated 10-minute 1080p30 H.264 + AAC (48 kHz stereo,
// 128 kb/s) video into a sound cache through the core in serve mode, in headless chromium.
// Prints the engine and the machine, seconds of media per second of work, and where the time
// went (one run with the stage clock on): demux (waiting for packets, which includes the file
// reads through the core), decode, the copies out of the decoder, resampling, the envelope and
// channel packing, and the waits for the cache writes through the bridge.
//   node bench/sound-decode.mjs     BENCH_RUNS=3 BENCH_MINUTES=10 (the video is made once, in the temp folder)
import { buildPage, openBrowser, openPage, startCore, workDir } from '../tests/browser-media/serve.mjs';
import { soundVideo } from './fixtures.mjs';
import { engineOf, machine, stages } from './report.mjs';

const minutes = Number(process.env.BENCH_MINUTES ?? 10);
const video = soundVideo(minutes);

const out = workDir('snipora-media-bench-page');
buildPage(out);
const core = await startCore(out);
const browser = await openBrowser();
try {
  const page = await openPage(browser, core.url);
  const runs = [];
  for (let i = 0; i < Number(process.env.BENCH_RUNS ?? 3); i++) {
    const r = await page.evaluate(([path, profile]) => window.media.decode(path, profile), [video, i === 0]);
    runs.push(r);
    if (i === 0) console.log(`sound decode of ${minutes} min (${r.ref.channels} ch kept, ${r.ref.frames} frames); ${engineOf(r.engine)}; core in serve mode; ${machine()}`);
    const speed = r.duration / r.secs;
    console.log(`  run ${i + 1}: ${r.secs.toFixed(2)} s = ${speed.toFixed(1)}x real time; file reads ${r.read.calls} calls, ${(r.read.bytes / 1e6).toFixed(1)} MB; JS heap ${(r.heap / 1e6).toFixed(0)} MB${r.times ? ' (stage clock on)' : ''}`);
    if (r.times) console.log(`  stages: ${stages(Object.fromEntries(Object.entries(r.times).map(([k, v]) => [k, v / 1000])), 's')}; the reads took ${(r.read.ms / 1000).toFixed(2)} s of it`);
  }
  const speeds = runs.slice(runs.length > 1 ? 1 : 0).map((r) => r.duration / r.secs).sort((a, b) => a - b);
  console.log(`sound decode: median ${speeds[Math.floor(speeds.length / 2)].toFixed(1)}x real time over the runs without the stage clock (target 20x)`);
} finally {
  await browser.close();
  await core.stop();
}
