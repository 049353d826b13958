// Benchmark: placing 20 planned graphics (charts, counters, lists, steps, quotes, comparisons,
// timelines, maps and name titles) on a two-minute 1080x1920 video, readability check included,
// in headless chromium. Prints the median and worst of the runs after one warm-up run, per look.
//   node bench/placement.mjs        (BENCH_RUNS=9, BENCH_LOOKS=norvel,chalk, BENCH_ARGS: chromium flags)
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { buildGraphicsPage, openBrowser, openPage, servePage } from '../tests/browser-graphics/serve.mjs';
import { engineOf, machine } from './report.mjs';

const runs = Number(process.env.BENCH_RUNS ?? 9);
const looks = (process.env.BENCH_LOOKS ?? 'norvel,chalk').split(',');
const dir = buildGraphicsPage();
const server = await servePage(dir);
const browser = await openBrowser((process.env.BENCH_ARGS ?? '').split(' ').filter(Boolean));
try {
  const page = await openPage(browser, server.url);
  const { ua, canvas } = await page.evaluate(() => ({ ua: navigator.userAgent, canvas: window.placement.canvas }));
  console.log(`placement of 20 planned graphics at 1080x1920 with readability; ${engineOf(ua)}, ${canvas}; ${machine()}`);
  console.log(`uptime: ${execFileSync('uptime', { encoding: 'utf8' }).trim()}`);
  console.log('look'.padEnd(10), 'placed'.padStart(7), 'median ms'.padStart(10), 'worst ms'.padStart(9), 'runs'.padStart(5));
  for (const look of looks) {
    await page.evaluate((look) => window.placement.bench(20, 1, { look }), look);
    const r = await page.evaluate(([look, n]) => window.placement.bench(20, n, { look }), [look, runs]);
    const ms = [...r.ms].sort((a, b) => a - b);
    console.log(look.padEnd(10), String(r.placed).padStart(7), ms[Math.floor(ms.length / 2)].toFixed(0).padStart(10), ms.at(-1).toFixed(0).padStart(9), String(ms.length).padStart(5));
    if (r.notes.length) console.log('  notes:', r.notes.join(' | '));
  }
} finally {
  await browser.close();
  server.close();
  rmSync(dir, { recursive: true, force: true });
}
