// The finder benchmark (bench/finderrun.ts) on the gallery test page: in headless chromium
// against the real core in serve mode, or with `desktop` in the real desktop window (GTK +
// WebKitGTK, the finder's own engine) under Xvfb. Wall times only: a page has no processor clock.
//   node bench/finder-page.mjs [desktop]        (BENCH_ITEMS=100000, BENCH_SEED=7, BENCH_ROUNDS=5)
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { buildTestPage, openBrowser, openPage, runDesktop, startCore } from '../tests/support/core.mjs';
import { workDir } from '../tests/browser-media/serve.mjs';

const here = new URL('.', import.meta.url).pathname;
const desktop = process.argv[2] === 'desktop';
const options = { items: Number(process.env.BENCH_ITEMS ?? 100_000), seed: Number(process.env.BENCH_SEED ?? 7), rounds: Number(process.env.BENCH_ROUNDS ?? 5) };
const pageDir = workDir('snipora-finder-bench-page');
buildTestPage(join(here, '../tests/browser-gallery/vite.config.ts'), 'GALLERY_PAGE_OUT', pageDir);
const machine = () => ({ cores: cpus().length, load: loadavg().map((x) => +x.toFixed(1)) });

if (desktop) {
  const driver = `(async () => {
    let report;
    try {
      const end = Date.now() + 120000;
      while (!window.gallery && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
      report = await window.gallery.finderBench(${JSON.stringify(options)});
      report.engine = 'desktop web view ' + navigator.userAgent.replace(/.*AppleWebKit\\/(\\S+).*/, 'AppleWebKit $1');
    } catch (e) {
      report = { error: String(e) + ' ' + (e && e.stack) };
    }
    await fetch('ipc://localhost/plugin/smoke/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(report) });
  })();`;
  const r = await runDesktop({ assets: pageDir, driver, out: workDir('snipora-finder-bench-desktop'), seconds: 900 });
  if (r.status !== 0 || !r.report || r.report.error) throw new Error(`the desktop run failed (${r.status}): ${r.report?.error ?? r.stderr.slice(-2000)}`);
  console.log(JSON.stringify({ ...r.report, ...machine() }));
} else {
  const core = await startCore(pageDir, { name: 'finder-bench' });
  const browser = await openBrowser();
  try {
    const page = await openPage(browser, core.url);
    const r = await page.evaluate((o) => window.gallery.finderBench(o), options);
    console.log(JSON.stringify({ ...r, engine: `headless chromium ${browser.version()}`, ...machine() }));
  } finally {
    await browser.close();
    await core.stop();
  }
}
