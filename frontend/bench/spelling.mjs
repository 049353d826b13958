// Benchmark: the spelling panel on a 10- and a 60-minute talk with its script, in headless
// chromium against the real core in serve mode and in the desktop window (WebKitGTK) under
// Xvfb: time until the groups show, the longest page task meanwhile (the groups are worked
// out in a worker), a hand fix shown again, and the same groups worked out on the page's own
// thread for comparison.
//   node bench/spelling.mjs        (BENCH_MINUTES=10,60; BENCH_DESKTOP=0 skips the window)
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { buildTestPage, openBrowser, openPage, startCore } from '../tests/support/core.mjs';
import { runInDesktop } from '../tests/support/desktop.mjs';
import { workDir } from '../tests/browser-media/serve.mjs';
import { engineOf, machine } from './report.mjs';

const MINUTES = (process.env.BENCH_MINUTES ?? '10,60').split(',').map(Number);
const here = new URL('../tests/browser-panels/', import.meta.url).pathname;
const page = workDir('snipora-spelling-bench-page');
buildTestPage(join(here, 'vite.config.ts'), 'PANELS_PAGE_OUT', page, 'the panels page did not build');

const fmt = (x, d = 0) => Number(x).toFixed(d);
const target = (m) => (m <= 10 ? 1000 : 6000);
function line(engine, m, r) {
  return (
    `${engine}, ${m} min (${r.words} heard words, ${r.scriptWords} script words): ${r.groups} groups ready in ${fmt(r.ready)} ms (target ${target(m)}), ` +
    (r.longest === null ? 'no long-task entries in this engine, ' : `longest page task ${fmt(r.longest)} ms over ${r.longTasks} long tasks (target 50), `) +
    `longest gap between timer ticks ${fmt(r.stall)} ms, first render ${fmt(r.mounted)} ms, ` +
    `hand fix shown in ${fmt(r.fixed)} ms (target 100); on the page's thread the groups take ${fmt(r.here.ms)} ms`
  );
}

console.log(`configuration: ${machine()}`);
const browser = await openBrowser();
const core = await startCore(page, { name: 'spelling-bench' });
try {
  for (const m of MINUTES) {
    const tab = await openPage(browser, core.url);
    const r = await tab.evaluate((x) => window.panels.bench(x), m);
    console.log(line(`${engineOf(await tab.evaluate(() => navigator.userAgent))} headless (SwiftShader), serve mode`, m, r));
    await tab.close();
  }
} finally {
  await browser.close();
  await core.stop();
}
if (process.env.BENCH_DESKTOP !== '0') {
  for (const m of MINUTES) {
    const { result } = await runInDesktop(page, (x) => window.panels.bench(x), [m], { global: 'panels', name: 'snipora-spelling-bench-desktop', seconds: 600 });
    console.log(line('WebKitGTK desktop window under Xvfb', m, result));
  }
}
rmSync(page, { recursive: true, force: true });
