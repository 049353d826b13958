// The editor once in the real desktop window under Xvfb: a stored project opens in the editor
// after a restart of the page, a B-roll clip is dragged along its lane with pointer events and
// undone with the keyboard shortcut. `node tests/browser-editor/desktop.mjs`
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { DRIVER_WAIT_FOR, runDesktop } from '../support/core.mjs';
import { bareProject, shots, testVideo } from '../browser-app/pages.mjs';
import { buildApp, workDir } from '../browser-app/serve.mjs';

const page = workDir('snipora-editor-desktop-page');
buildApp(page);
const video = testVideo('Morning run.mp4', 180, 320);
const project = bareProject('desk1', 'Desktop editor', video, {
  tl: {
    duration: 2,
    tracks: [
      { id: 'main', kind: 'video', name: 'Your video', clips: [{ id: 'm1', kind: 'main', src: 'main', in: 0, at: 0, dur: 2 }] },
      { id: 'broll', kind: 'video', name: 'B-roll', clips: [{ id: 'b1', kind: 'video', src: 'main', in: 0, at: 0.2, dur: 0.6 }] },
    ],
  },
});
const card = { id: project.id, name: project.name, updated: project.updated, created: project.created, duration: 2, format: 'reel', style: 'talking', file: project.src.name, url: '' };

const driver = `(async () => {
  const ipc = (cmd, args) => fetch('ipc://localhost/' + cmd, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args ?? {}) });
  ${DRIVER_WAIT_FOR}
  const report = {};
  try {
    if (window.__SNIPORA_SMOKE_RUN__ === 1) {
      // Stored as a made project is, then the page starts again on it.
      await waitFor(() => document.querySelector('[data-screen]'));
      await ipc('store_put', { name: 'project-desk1', json: ${JSON.stringify(JSON.stringify(project))} });
      await ipc('store_put', { name: 'projects-index', json: ${JSON.stringify(JSON.stringify([card]))} });
      localStorage.setItem('zq.consent', 'no');
      localStorage.setItem('zq.openProject', 'desk1');
      location.reload();
      return;
    }
    const clip = () => document.querySelector('.lanes [data-clip="b1"]');
    report.opened = !!(await waitFor(clip));
    for (let i = 0; i < 4; i++) document.querySelector('[aria-label="Zoom in"]').click();
    await new Promise((r) => setTimeout(r, 300));
    const lanes = document.querySelector('.lanes');
    const r0 = clip().getBoundingClientRect();
    const at = (x, type, buttons) => clip().dispatchEvent(new PointerEvent(type, { bubbles: true, pointerId: 1, pointerType: 'mouse', isPrimary: true, button: 0, buttons, clientX: x, clientY: r0.top + r0.height / 2 }));
    const x0 = r0.left + r0.width / 2;
    at(x0, 'pointerdown', 1);
    for (let k = 1; k <= 8; k++) {
      at(x0 + k * 12, 'pointermove', 1);
      await new Promise((r) => requestAnimationFrame(r));
    }
    at(x0 + 96, 'pointerup', 0);
    report.moved = await waitFor(() => clip().getBoundingClientRect().left - r0.left > 40 && Math.round(clip().getBoundingClientRect().left - r0.left), 10000);
    lanes.focus();
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', code: 'KeyZ', ctrlKey: true, bubbles: true }));
    report.undone = !!(await waitFor(() => Math.abs(clip().getBoundingClientRect().left - r0.left) < 1, 10000));
  } catch (e) {
    report.error = String((e && e.stack) || e);
  }
  await ipc('plugin/smoke/report', report);
})();`;

const out = workDir('snipora-editor-desktop');
const r = await runDesktop({ assets: page, driver, out, env: { SNIPORA_SMOKE_RELOADS: '1' }, seconds: 600 });
assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
assert.equal(r.report.error, undefined, r.report.error);
assert.equal(r.report.opened, true, 'the stored project opened in the editor');
assert.ok(r.report.moved > 40, `the clip moved ${r.report.moved} px`);
assert.equal(r.report.undone, true, 'the shortcut undid the drag');
copyFileSync(join(out, 'create-screen.png'), join(shots, 'editor-desktop.png'));
console.log(`desktop editor ok: dragged ${r.report.moved} px`);
