// The benchmarks in the real desktop window (GTK + WebKitGTK) under Xvfb: the same pages and
// calls as in headless chromium, driven by a script the window runs once the page loaded,
// which hands its figures back through the desktop bridge.
//   node bench/desktop.mjs compose|export|sound
// BENCH_ACCEL=always|on-demand|never sets the web view's hardware-acceleration policy (the
// shell's own choice when unset); the other BENCH_* variables are those of the headless runs.
import { workDir } from '../tests/browser-media/serve.mjs';
import { runDesktop } from '../tests/support/core.mjs';
import { buildPage as buildMediaPage } from '../tests/browser-media/serve.mjs';
import { buildPage as buildRenderPage } from '../tests/browser-render/serve.mjs';
import { buildExportPage } from '../tests/browser-export/tools.mjs';
import { describeSaved, exportCuts, exportSource, soundVideo } from './fixtures.mjs';
import { composeCases, machine, peaks, printCompose, printExport, stages, WEBKIT_KINDS } from './report.mjs';

const what = process.argv[2];
const runs = Number(process.env.BENCH_RUNS ?? (what === 'export' ? 2 : 3));

// [page folder, global the page sets, calls: [expression, argument] run one after another]
function plan() {
  if (what === 'compose') {
    const dir = buildRenderPage();
    const calls = [];
    for (const setup of composeCases()) for (let i = 0; i < runs; i++) calls.push(['render.bench', { ...setup, breakdown: i === 0 }]);
    return { dir, ready: 'render', calls };
  }
  if (what === 'export') {
    const dir = workDir('snipora-export-desktop-bench-page');
    buildExportPage(dir);
    const minutes = Number(process.env.BENCH_MINUTES ?? 1);
    const setup = { path: exportSource(minutes), cuts: exportCuts(minutes) };
    return { dir, ready: 'exp', calls: Array.from({ length: runs }, (_, i) => ['exp.exportOnce', { ...setup, profile: i === 0 }]), setup };
  }
  if (what === 'sound') {
    const dir = workDir('snipora-media-desktop-bench-page');
    buildMediaPage(dir);
    const video = soundVideo(Number(process.env.BENCH_MINUTES ?? 10));
    return { dir, ready: 'media', calls: Array.from({ length: runs }, (_, i) => ['media.decode', [video, i === 0]]) };
  }
  throw new Error('usage: node bench/desktop.mjs compose|export|sound');
}

const p = plan();
const out = workDir(`snipora-desktop-bench-${what}`);
const driver = `(async () => {
  const report = { results: [] };
  try {
    const end = Date.now() + 120000;
    while (!window.${p.ready} && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    for (const [call, arg] of ${JSON.stringify(p.calls)}) {
      const fn = call.split('.').reduce((o, k) => o[k], window);
      report.results.push(await (Array.isArray(arg) ? fn(...arg) : fn(arg)));
    }
  } catch (e) {
    report.error = String((e && e.stack) || e);
  }
  await fetch('ipc://localhost/plugin/smoke/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(report) });
})();`;
const env = { SNIPORA_SMOKE_SECONDS: '3600' };
if (process.env.BENCH_ACCEL) env.SNIPORA_HARDWARE_ACCELERATION = process.env.BENCH_ACCEL;
let memory = {};
let timer;
const r = await runDesktop({
  assets: p.dir,
  driver,
  out,
  env,
  seconds: 3700,
  // The web process's peak, read while it lives.
  onStart: (child) => (timer = setInterval(() => (memory = { ...memory, ...peaks(child.pid, WEBKIT_KINDS) }), 500)),
});
clearInterval(timer);
if (r.status !== 0 || !r.report) throw new Error(`the desktop window ended with ${r.status} and no report: ${r.stderr.slice(-2000)}`);
const { report } = r;
if (report.error) throw new Error(report.error);
const label = `desktop window under Xvfb, hardware acceleration ${process.env.BENCH_ACCEL ?? 'as the shell sets it'}`;
const results = report.results;
if (what === 'compose') {
  const cases = composeCases();
  cases.forEach((setup, k) => {
    console.log(`\n(${label})`);
    printCompose(setup, results.slice(k * runs, (k + 1) * runs));
  });
} else if (what === 'export') {
  for (const r of results) {
    if (!r.ok) throw new Error(r.error);
    r.probe = describeSaved(r.path, p.setup);
  }
  printExport(label, p.setup, results, memory);
} else {
  const r0 = results[0];
  console.log(`sound decode of ${(r0.duration / 60).toFixed(0)} min (${r0.ref.channels} ch kept) in the ${label}; ${machine()}`);
  for (const r of results) console.log(`  ${r.secs.toFixed(2)} s = ${(r.duration / r.secs).toFixed(1)}x real time; file reads ${r.read.calls} calls, ${(r.read.bytes / 1e6).toFixed(1)} MB${r.times ? ' (stage clock on)' : ''}`);
  if (r0.times) console.log(`  stages: ${stages(Object.fromEntries(Object.entries(r0.times).map(([k, v]) => [k, v / 1000])), 's')}; the reads took ${(r0.read.ms / 1000).toFixed(2)} s of it`);
  console.log(`  peak memory: ${Object.entries(memory).map(([k, v]) => `${k} process ${v.toFixed(0)} MB`).join(', ')}`);
}
