// Graphics checks in the real desktop window under Xvfb, where the canvas has no filter and GL is
// software: a blurred backdrop still has soft edges, and one frame draws both WebGL users (a
// keyed clip's colour pass and a device shot). `node tests/browser-graphics/desktop.mjs`
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { runDesktop } from '../support/core.mjs';
import { buildGraphicsPage } from './serve.mjs';

const out = mkdtempSync(join(tmpdir(), 'snipora-graphics-desktop-'));
const page = buildGraphicsPage(mkdtempSync(join(tmpdir(), 'snipora-graphics-desktop-page-')));

// In the page: the satin backdrop at 640 x 360; down the middle column, how many rows climb
// gradually between the black satin and the peak of its thin light stroke.
const driver = `(async () => {
  const report = {};
  try {
    const end = Date.now() + 120000;
    while (!(window.gfx && document.body.dataset.ready === '1') && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    const probe = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
    probe.filter = 'blur(2px)';
    probe.fillStyle = '#ffffff';
    probe.fillRect(4, 4, 1, 1);
    report.filter = probe.getImageData(2, 4, 1, 1).data[3] > 0;
    const W = 640, H = 360;
    const r = window.gfx.render({ W, H, t: 0, what: 'backdrop', backdrop: 'satin', pixels: true });
    const bytes = atob(r.pixels);
    const column = [];
    for (let y = 0; y < H; y++) column.push(bytes.charCodeAt((y * W + W / 2) * 4));
    const peak = Math.max(...column.slice(20, H - 20));
    const at = column.indexOf(peak);
    const base = Math.min(...column.slice(Math.max(0, at - 80), at));
    let soft = 0, step = 0;
    for (let y = Math.max(1, at - 80); y <= at; y++) {
      const v = column[y];
      if (v > base + 0.1 * (peak - base) && v < base + 0.9 * (peak - base)) soft++;
      step = Math.max(step, Math.abs(v - column[y - 1]));
    }
    Object.assign(report, { peak, base, soft, step });
    report.keyedFrame = window.stage.keyedFrame(640, 360);
    // On screen too: the window is photographed after the report, which waits long for a page
    // that never painted.
    const img = new Image();
    img.src = window.gfx.snapshot({ W, H, t: 0, what: 'backdrop', backdrop: 'satin' });
    await img.decode();
    document.body.appendChild(img);
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  } catch (e) {
    report.error = String((e && e.stack) || e);
  }
  await fetch('ipc://localhost/plugin/smoke/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(report) });
})();`;
try {
  const r = await runDesktop({ assets: page, driver, out, env: { SNIPORA_SMOKE_SECONDS: '300' }, seconds: 400 });
  assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
  const { report } = r;
  assert.ok(report, 'the window handed in no report');
  assert.equal(report.error, undefined, report.error);
  assert.equal(report.filter, false, 'the desktop canvas was expected to have no filter');
  assert.ok(report.peak - report.base > 20, `no stroke: ${JSON.stringify(report)}`);
  // A sharp stroke would jump from the satin to its peak in a row or two.
  assert.ok(report.soft >= 8 && report.step < 0.3 * (report.peak - report.base), `hard edge: ${JSON.stringify(report)}`);
  // The keyed overlay leaves its 128 x 108 red square over the phone's screen, and no green.
  const k = report.keyedFrame;
  assert.ok(k.keyed && k.shot, `a WebGL user did not draw: ${JSON.stringify(k)}`);
  assert.ok(Math.abs(k.red - 128 * 108) < 0.1 * 128 * 108 && k.green < 50 && k.screenBlue > 2000, `keyed frame: ${JSON.stringify(k)}`);
  console.log(`desktop graphics ok: ${JSON.stringify(report)}`);
} finally {
  rmSync(out, { recursive: true, force: true });
  rmSync(page, { recursive: true, force: true });
}
