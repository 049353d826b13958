// The hostile table in the real desktop window under Xvfb: `node tests/browser-drawing/desktop.mjs`.
// Nothing reaches the counting server, and the core's request log shows no command, no local
// file and no page file asked for by the worker.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { runDesktop } from '../support/core.mjs';
import { buildDrawingPage, checkOutcomes, startCountingServer } from './serve.mjs';

const out = join(tmpdir(), `snipora-drawing-desktop-${process.pid}`);
const page = buildDrawingPage(join(tmpdir(), `snipora-drawing-desktop-page-${process.pid}`));
const counter = await startCountingServer();
const bridge = 'ipc://localhost/hostile_store_write';
// The kit in the web view's worker: a lit stage, a solid body, a flow and India in red.
const KIT = "const T = 4;\nconst st = Stage('lab', kw({seed: 5}));\nfunction render(t, out) {\n const c = cairo.Context(out);\n st.paint(c, t);\n solid(c, (g) => g.arc(40, 40, 20, 0, 6.3), '#2060ff', 40, 40, 20);\n flow(c, [[10, 180], [60, 120], [140, 190], [190, 120]], t);\n draw_india(c, 100, 100, 180, kw({fill: '#ff0000', shadow: 0, edge: '#ff0000'}));\n finish(c, st);\n}";

// The look in the web view's worker: a blurred sprite, a blurred layer and a face on a cel body.
const LOOK = "const T = 4;\nconst sp = Sprite(40, 40, (g) => { setc(g, '#ff0000'); g.rectangle(0, 0, 40, 40); g.fill(); }, 2);\nconst [s0, g0] = surf(60, 60);\nsetc(g0, '#00ff00'); g0.rectangle(0, 0, 60, 60); g0.fill();\nconst green = blur_surface(s0, 3);\nconst ts = tissue(W, H, '#2f7f86', '#5fb8b0', kw({cell: 40}));\nfunction render(t, out) {\n const c = cairo.Context(out);\n c.set_source_surface(ts, 0, 0); c.paint();\n sp.paint(c, 50, 50);\n c.set_source_surface(green, 120, 120); c.paint();\n cel(c, (g) => g.arc(150, 50, 30, 0, 6.283), '#2060ff', 150, 50, 30);\n face(c, 150, 50, 50, t, kw({emotion: 'joy'}));\n grade(c);\n}";

const driver = `(async () => {
  const report = {};
  try {
    const end = Date.now() + 120000;
    while (!(window.drawing && document.body.dataset.ready === '1') && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    report.outcomes = await window.drawing.hostile(${JSON.stringify(counter.url)}, ${JSON.stringify(bridge)});
    report.plain = await window.drawing.raw('plain/drawing.js', 'const T = 1;\\nfunction render(t, out) {}', 0);
    report.red = await window.drawing.pixels('const T = 1;\\nfunction render(t, out) { const c = cairo.Context(out); c.set_source_rgb(1, 0, 0); c.paint(); }', 0, [[5, 5]]);
    report.kit = await window.drawing.pixels(${JSON.stringify(KIT)}, 1, [[100, 100]]);
    report.look = await window.drawing.pixels(${JSON.stringify(LOOK)}, 1, [[50, 50], [150, 50], [150, 150]]);
    report.judged = await window.drawing.judge('', 8, 1080, 1920);
  } catch (e) {
    report.error = String((e && e.stack) || e);
  }
  await fetch('ipc://localhost/plugin/smoke/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(report) });
})();`;

try {
  const r = await runDesktop({ assets: page, driver, out, seconds: 400 });
  assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
  assert.ok(r.report, 'no report from the page');
  assert.equal(r.report.error, undefined, r.report.error);
  checkOutcomes(r.report.outcomes);
  assert.deepEqual(r.report.plain, { load: 'the drawing sandbox is not sealed here' });
  assert.deepEqual(r.report.red.at, [[255, 0, 0, 255]]);
  assert.equal(r.report.kit.error, undefined, r.report.kit.error);
  const [india] = r.report.kit.at;
  assert.ok(india[0] > 200 && india[1] < 60 && india[2] < 60, `India's middle is ${india}`);
  assert.equal(r.report.look.error, undefined, r.report.look.error);
  const [sprite, body, green] = r.report.look.at;
  assert.ok(sprite[0] > 200 && sprite[1] < 40 && sprite[2] < 40, `the blurred sprite's middle is ${sprite}`);
  assert.ok(body[2] > 150 && body[0] < 120, `the cel body is ${body}`);
  assert.ok(green[1] > 200 && green[0] < 40, `the blurred layer's middle is ${green}`);
  assert.deepEqual(r.report.judged, { faults: [], T: 8 });
  assert.deepEqual(await counter.settled(), [], 'requests reached the counting server');
  const log = existsSync(join(out, 'requests.log')) ? readFileSync(join(out, 'requests.log'), 'utf8').trim().split('\n') : [];
  const commands = log.filter((l) => l.startsWith('ipc ') || l.startsWith('localfile '));
  assert.deepEqual(commands.map((l) => l.split(' ').slice(0, 3).join(' ')), ['ipc POST /plugin/smoke/report'], log.join('\n'));
  assert.ok(commands.every((l) => l.endsWith('view=main')), commands.join('\n'));
  // The page's own files only: the workers' scripts are the only files the workers ask for.
  const fromWorkers = log.filter((l) => l.startsWith('app ') && !l.endsWith('view=main'));
  for (const l of fromWorkers) assert.match(l, /^app GET \/(sandbox|plain)\/drawing\.js /, log.join('\n'));
  console.log(`drawing sandbox in the desktop window: ${r.report.outcomes.length} hostile programs, nothing got out`);
} finally {
  counter.close();
  rmSync(out, { recursive: true, force: true });
  rmSync(page, { recursive: true, force: true });
}
