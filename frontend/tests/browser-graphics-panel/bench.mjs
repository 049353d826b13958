// Opening the style view's look tiles: the first and the last of 40 tiles drawn, and the longest
// task meanwhile; then applying a look to a video of 20 graphics (3 drawings), the panel's share
// apart from the drawings' own time. In Debian's chromium against the core in serve mode:
// `node tests/browser-graphics-panel/bench.mjs [runs]`. Each run is a fresh page (nothing cached).
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestPage, openBrowser, openPage, startCore } from '../support/core.mjs';
import { workDir } from '../browser-media/serve.mjs';
import { engineOf, machine } from '../../bench/report.mjs';

const uptime = () => execFileSync('uptime', { encoding: 'utf8' }).trim();
console.log(`before: ${machine()}; uptime: ${uptime()}`);

const here = fileURLToPath(new URL('.', import.meta.url));
const runs = Number(process.argv[2] ?? 5);
const out = workDir('snipora-tiles-page');
buildTestPage(join(here, 'bench/vite.config.ts'), 'TILES_PAGE_OUT', out, 'the tiles page did not build');
const core = await startCore(out, { name: 'tiles' });
const browser = await openBrowser();
try {
  const rows = [];
  for (let i = 0; i < runs; i++) {
    const page = await openPage(browser, core.url);
    if (!i) console.log(`engine ${engineOf(await page.evaluate(() => navigator.userAgent))} (headless), 2D canvases, upright tiles 84 x 150 drawn at twice the size`);
    rows.push(await page.evaluate(() => window.tiles.bench(40, true)));
    await page.close();
  }
  // Which draws are slow: each tile on its own, on a fresh page.
  const page = await openPage(browser, core.url);
  const { warm, each } = await page.evaluate(() => window.tiles.draws(40, true));
  await page.close();
  const slow = [...each].sort((a, b) => b[1] - a[1]).slice(0, 3);
  console.log(`single draws: slowest ${slow.map(([k, ms]) => `${k} ${ms} ms`).join(', ')} (the first draw of the page is first in order: ${each[0][0]} ${each[0][1]} ms)`);
  console.log(`warm-up before the first tile: ${warm.steps} tasks, longest ${warm.longest} ms, ${warm.total} ms in all`);
  // Applying a look to a video of 20 graphics (3 drawings), each run on a fresh page.
  const applied = [];
  for (let i = 0; i < runs; i++) {
    const page = await openPage(browser, core.url);
    applied.push(await page.evaluate(() => window.tiles.applyStyle('flat')));
    await page.close();
  }
  const med = (k) => [...rows.map((r) => r[k])].sort((a, b) => a - b)[rows.length >> 1];
  for (const r of rows) console.log(`tiles ${r.tiles}: first ${r.first.toFixed(0)} ms, all ${r.all.toFixed(0)} ms, ${r.longTasks === 0 ? 'no task over 50 ms' : `longest task ${r.longest?.toFixed(0) ?? '-'} ms (${r.longTasks ?? '-'} over 50 ms)`}`);
  console.log(`median of ${runs}: first ${med('first').toFixed(0)} ms, all ${med('all').toFixed(0)} ms, longest task ${med('longest') ? `${med('longest').toFixed(0)} ms` : 'under 50 ms'} (only tasks over 50 ms are seen)`);
  const last = applied[applied.length - 1];
  console.log(`applying a look to ${last.graphics} graphics (${last.drawn} drawings), 1080 x 1920, drawings redrawn at 540 x 960; last status "${last.statuses[last.statuses.length - 1]}"`);
  for (const a of applied) console.log(`  all ${a.all.toFixed(0)} ms = the panel's share ${a.panel.toFixed(0)} ms (plan ${a.plan.toFixed(1)} ms) + the drawings' own time ${a.drawings.toFixed(0)} ms`);
  const amed = (k) => [...applied.map((r) => r[k])].sort((a, b) => a - b)[applied.length >> 1];
  console.log(`median of ${runs}: all ${amed('all').toFixed(0)} ms, the panel's share ${amed('panel').toFixed(0)} ms, the drawings' own time ${amed('drawings').toFixed(0)} ms`);
} finally {
  await browser.close();
  await core.stop();
}
console.log(`after: ${machine()}; uptime: ${uptime()}`);
