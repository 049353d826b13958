// The editor against the real core in serve mode: `node tests/browser-editor/run.mjs`.
// Real mouse drags and keys on the lanes; screenshots go to <build>/screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { until } from '../support/core.mjs';
import { buildApp, openBrowser, startCore, workDir } from '../browser-app/serve.mjs';
import { bareProject, noSplash, openApp, putProject, shoot, testVideo, themes } from '../browser-app/pages.mjs';

let core;
let browser;
let video;

before(async () => {
  video = testVideo('Morning run.mp4', 180, 320);
  const out = workDir('snipora-editor-page');
  buildApp(out);
  core = await startCore(out);
  browser = await openBrowser();
});

after(async () => {
  await browser?.close();
  await core?.stop();
});

// Two seconds of footage cut into two main clips, a B-roll picture and a title.
function project(id) {
  return bareProject(id, 'Editor check', video, {
    tl: {
      duration: 2,
      tracks: [
        { id: 'main', kind: 'video', name: 'Your video', clips: [{ id: 'm1', kind: 'main', src: 'main', in: 0, at: 0, dur: 1 }, { id: 'm2', kind: 'main', src: 'main', in: 1, at: 1, dur: 1 }] },
        { id: 'broll', kind: 'video', name: 'B-roll', clips: [{ id: 'b1', kind: 'video', src: 'main', in: 0, at: 0.2, dur: 0.6 }] },
        { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [{ id: 't1', kind: 'text', text: 'Hello', at: 1.2, dur: 0.6 }] },
        { id: 'music', kind: 'audio', name: 'Music', clips: [] },
      ],
    },
  });
}

async function openEditor(id, viewport) {
  const app = await openApp(browser, core.url);
  if (viewport) await app.page.setViewportSize(viewport);
  await putProject(app.page, project(id));
  await app.page.reload();
  await noSplash(app.page);
  await app.page.click(`[data-project="${id}"] .card-open`);
  await app.page.waitForSelector('[data-screen="editor"] .lanes [data-clip="b1"]');
  return app;
}


describe('editor', () => {
  it('drags a clip with the mouse, undoes it with the keyboard, and keeps Space in the name field', async () => {
    const { page, context, errors } = await openEditor('ed1');
    // Zoom in so the clips are wide enough to grab.
    for (let i = 0; i < 4; i++) await page.click('[aria-label="Zoom in"]');
    const b = page.locator('.lanes [data-clip="b1"]');
    const box = await b.boundingBox();
    const x0 = box.x + box.width / 2;
    const y0 = box.y + box.height / 2;
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    for (let k = 1; k <= 8; k++) await page.mouse.move(x0 + k * 12, y0);
    await page.mouse.up();
    const moved = await b.boundingBox();
    assert.ok(moved.x > box.x + 40, `the clip moved right (${box.x} → ${moved.x})`);
    await page.waitForSelector('.save-state[data-saved="1"]', { timeout: 120_000 });
    await page.keyboard.press('Control+z');
    await until(async () => Math.abs((await b.boundingBox()).x - box.x) < 1, 'undo put the clip back');
    await page.keyboard.press('Control+Shift+z');
    await until(async () => Math.abs((await b.boundingBox()).x - moved.x) < 1, 'redo moved it again');

    // Space in the name types a space and does not start playback.
    await page.locator('.title-field').press('End');
    await page.locator('.title-field').press('Space');
    assert.equal(await page.inputValue('.title-field'), 'Editor check ');
    assert.equal(await page.getAttribute('.transport .play', 'aria-label'), 'Play');

    // Delete with the lanes focused removes the selected clip; undo brings it back.
    await page.click('.lanes [data-clip="t1"]');
    await page.keyboard.press('Delete');
    await page.locator('.lanes [data-clip="t1"]').waitFor({ state: 'detached' });
    await page.keyboard.press('Control+z');
    await page.locator('.lanes [data-clip="t1"]').waitFor();

    // A double click opens the inspector on its Place tab.
    await b.dblclick();
    await page.waitForSelector('.inspector[data-clip="b1"]');
    await themes(page, 'editor-wide-inspector');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('fits a narrow window with the tool row and its sheets', async () => {
    const { page, context, errors } = await openEditor('ed2', { width: 420, height: 860 });
    await page.waitForSelector('.tool-row');
    await themes(page, 'editor-narrow');
    await page.click('.tool-row .tool:has-text("Style")');
    await page.getByRole('dialog', { name: 'Style' }).waitFor();
    await shoot(page, 'editor-narrow-sheet');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

