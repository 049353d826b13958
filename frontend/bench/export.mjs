// Export speed: a 1080p30 timeline of 10 s cuts of a generated recording with sound (60 s from
// six cuts; BENCH_MINUTES=10 for ten minutes), saved as an MP4 through the real core in serve
// mode in headless chromium. Prints the configuration, the speed as a multiple of real time,
// where a frame's time goes (first run, with the stage clock on) and the peak memory of the
// page's and the GPU's processes. The desktop window's figures: bench/desktop.mjs export.
//   node bench/export.mjs     BENCH_RUNS=2 BENCH_MINUTES=1 BENCH_DECODE=worker|page
import { openBrowser, startCore, workDir } from '../tests/browser-media/serve.mjs';
import { buildExportPage, openInContext } from '../tests/browser-export/tools.mjs';
import { describeSaved, exportCuts, exportSource } from './fixtures.mjs';
import { CHROMIUM_KINDS, peaks, printExport } from './report.mjs';

const minutes = Number(process.env.BENCH_MINUTES ?? 1);
// BENCH_DECODE=page keeps the decoding in the page instead of the frames worker.
const decoding = process.env.BENCH_DECODE === 'page' ? 'page' : undefined;
const src = exportSource(minutes);
const cuts = exportCuts(minutes);
const out = workDir('snipora-export-bench-page');
buildExportPage(out);
const core = await startCore(out);
const browser = await openBrowser();
try {
  const page = await openInContext(await browser.newContext(), core.url);
  const runs = [];
  for (let i = 0; i < Number(process.env.BENCH_RUNS ?? 2); i++) {
    const r = await page.evaluate((setup) => window.exp.exportOnce(setup), { path: src, cuts, profile: i === 0, decoding });
    if (!r.ok) throw new Error(r.error);
    r.probe = describeSaved(r.path, { path: src, cuts });
    runs.push(r);
  }
  printExport('headless chromium, core in serve mode', { cuts }, runs, peaks(process.pid, CHROMIUM_KINDS));
} finally {
  await browser.close();
  await core.stop();
}
