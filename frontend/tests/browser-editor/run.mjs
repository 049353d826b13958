// The editor against the real core in serve mode: `node tests/browser-editor/run.mjs`.
// Real mouse drags and keys on the lanes; screenshots go to <build>/screenshots/.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { until } from '../support/core.mjs';
import { buildApp, ffmpeg, openBrowser, startCore, workDir } from '../browser-app/serve.mjs';
import { bareProject, doc, noSplash, openApp, putProject, shoot, testVideo, themes } from '../browser-app/pages.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { saveVideo } from './save.mjs';

let core;
let browser;
let video;
// the language model the ask bar talks to
let fakes;

before(async () => {
  video = testVideo('Morning run.mp4', 180, 320);
  const out = workDir('snipora-editor-page');
  buildApp(out);
  fakes = await startFakes();
  core = await startCore(out, fakes.env);
  browser = await openBrowser();
});

after(async () => {
  await browser?.close();
  await core?.stop();
  await fakes?.close();
});

// Two seconds of footage cut into two main clips, the same footage as a B-roll layer, and a title.
// The layer starts between two frames of its source, so each export frame shows one source
// frame without doubt.
function project(id, over = {}) {
  const key = 'add:' + video;
  return bareProject(id, 'Editor check', video, {
    ...over,
    // Stored as a list of items, each with its key.
    media: [{ key, name: 'Morning run.mp4', path: video, url: '/media/' + encodeURIComponent(video), type: 'video' }],
    tl: {
      duration: 2,
      tracks: [
        { id: 'main', kind: 'video', name: 'Your video', clips: [{ id: 'm1', kind: 'main', src: 'main', in: 0, at: 0, dur: 1 }, { id: 'm2', kind: 'main', src: 'main', in: 1, at: 1, dur: 1 }] },
        { id: 'broll', kind: 'video', name: 'B-roll', clips: [{ id: 'b1', kind: 'video', src: key, in: 1, at: 0.25, dur: 0.6 }] },
        { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [{ id: 't1', kind: 'text', text: 'Hello', at: 1.2, dur: 0.6 }] },
        { id: 'music', kind: 'audio', name: 'Music', clips: [] },
      ],
    },
  });
}

async function openEditor(id, viewport, settings = null, stored = project(id)) {
  const app = await openApp(browser, core.url, { settings });
  if (viewport) await app.page.setViewportSize(viewport);
  await putProject(app.page, stored);
  await app.page.reload();
  await noSplash(app.page);
  await app.page.click(`[data-project="${id}"] .card-open`);
  await app.page.waitForSelector(`[data-screen="editor"] .lanes [data-clip="${stored.tl.tracks[0].clips[0].id}"]`);
  return app;
}

// Fingers on the page through Chromium's touch emulation: touch points in CSS pixels.
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  return {
    async tap(x, y) {
      await send('touchStart', [[x, y]]);
      await send('touchEnd', []);
    },
    // Two fingers about a centre, `from` px apart, spread to `to` px apart along the x axis.
    async pinch(cx, cy, from, to, steps = 10) {
      const at = (d) => [[cx - d / 2, cy], [cx + d / 2, cy]];
      await send('touchStart', at(from));
      for (let k = 1; k <= steps; k++) {
        await send('touchMove', at(from + ((to - from) * k) / steps));
        await page.waitForTimeout(16);
      }
      await send('touchEnd', []);
    },
  };
}


// Seeks with the transport's slider, as a user's drag of it does, once the preview has drawn
// (a seek before the recording is loaded has nothing to move).
async function seekTo(page, t) {
  await until(
    () =>
      page.$eval('.stage-canvas', (c) => {
        const g = c.getContext('2d');
        return g.getImageData(c.width >> 1, c.height >> 1, 1, 1).data[3] > 0;
      }),
    'the preview drew its first picture',
  );
  await page.$eval('.transport .scrub', (el, v) => {
    el.value = String(v);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }, t);
}

// The preview's picture once it stopped changing, as a PNG.
async function previewFrame(page) {
  let last = '';
  await until(async () => {
    await page.waitForTimeout(300);
    const now = await page.$eval('.stage-canvas', (c) => c.toDataURL('image/png'));
    const same = now === last;
    last = now;
    return same;
  }, 'the preview settled on one picture');
  return Buffer.from(last.split(',')[1], 'base64');
}

// PSNR in dB of frame `n` of the saved video against a PNG, the video scaled to the PNG's size.
function psnrAgainst(video, n, png, w, h) {
  const r = spawnSync('ffmpeg', ['-v', 'info', '-i', video, '-i', png, '-lavfi', `[0:v]select=eq(n\\,${n}),setpts=PTS-STARTPTS,scale=${w}:${h},format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr`, '-frames:v', '1', '-f', 'null', '-'], { encoding: 'utf8' });
  const m = /average:([\d.]+|inf)/.exec(r.stderr);
  if (!m) throw new Error(`no PSNR for frame ${n}: ${r.stderr.slice(-400)}`);
  return m[1] === 'inf' ? Infinity : Number(m[1]);
}

describe('editor', () => {
  it('asks for a change in the ask bar and shows the caption and spelling panels in their tabs', async () => {
    const { page, context, errors } = await openEditor('ed6', null, { keys: { openai: 'sk-test' } });
    const box = page.locator('.ask-bar .chat-box');
    await box.fill('Make the captions bigger please');
    await box.press('Enter');
    await page.locator('.ask-bar .ask-reply').waitFor({ timeout: 120_000 });
    assert.equal(await page.textContent('.ask-bar .ask-reply'), 'Captions are bigger now. Not right? Tap undo at the top.');
    await until(async () => (await doc(page, 'project-ed6'))?.opts?.capSize === 1.3, 'the bigger captions stored');
    for (const tab of ['Captions', 'Spelling']) {
      await page.click(`[role="tab"]:has-text("${tab}")`);
      assert.equal(await page.locator(`[data-slot="${tab}"]`).count(), 0, `${tab} is a real panel`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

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

  it('keeps the lane names in view however far the lanes scroll, and the view where the user scrolled it for 1.5 s', async () => {
    // Twenty seconds of main clips, zoomed in far enough to scroll many viewports.
    const long = project('ed-scroll');
    long.tl.tracks[0].clips = Array.from({ length: 20 }, (_, k) => ({ id: 'm' + (k + 1), kind: 'main', src: 'main', in: k % 2, at: k, dur: 1 }));
    long.tl.duration = 20;
    const { page, context, errors } = await openEditor('ed-scroll', null, null, long);
    for (let i = 0; i < 4; i++) await page.click('[aria-label="Zoom in"]');
    const lanes = page.locator('.lanes');
    const box = await lanes.boundingBox();
    const scroll = () => lanes.evaluate((el) => el.scrollLeft);
    const far = await lanes.evaluate((el) => el.scrollWidth - el.clientWidth);
    assert.ok(far > 3 * box.width, `the lanes scroll several viewports (${far} px)`);
    await seekTo(page, 0);
    // A wheel over the lanes takes them to the end, where the playhead (at 0) is out of view.
    await page.evaluate(() => addEventListener('wheel', () => (window.__wheelAt = performance.now()), { capture: true }));
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(far + 500, 0);
    await until(async () => (await scroll()) >= far - 1, 'the wheel scrolled to the end');
    for (const track of ['main', 'broll', 'text', 'music']) {
      const name = await page.locator(`.lane-row[data-track="${track}"] .name-cell`).boundingBox();
      assert.ok(Math.abs(name.x - box.x) < 1.5 && name.width > 80, `the ${track} lane's name stays at the left (${name.x} vs ${box.x})`);
    }
    // A seek at once after the scroll leaves the view alone; one later than 1.5 s brings the
    // playhead back into view.
    await seekTo(page, 0.5);
    const since = await page.evaluate(() => performance.now() - window.__wheelAt);
    await page.waitForTimeout(300);
    if (since < 1000) assert.ok((await scroll()) >= far - 1, `the view stayed where it was scrolled (seek ${since.toFixed(0)} ms after the wheel)`);
    await page.waitForFunction(() => performance.now() - window.__wheelAt > 1600);
    await seekTo(page, 0.6);
    await until(async () => (await scroll()) < far / 2, 'the view followed the playhead after the pause');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('finds the click in a screen recording from the inspector and marks it on the graphics lane', async () => {
    // Six seconds of a still screen on which a button lights up at 3 s.
    const screen = ffmpeg(join(workDir('snipora-app-fixtures'), 'Screen click.mp4'), ['-f', 'lavfi', '-i', 'color=c=0x404850:s=320x568:d=6:r=30', '-vf', "drawbox=x=140:y=300:w=40:h=40:color=white:t=fill:enable='gte(t,3)'", '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p']);
    const app = await openApp(browser, core.url);
    const { page, context, errors } = app;
    await putProject(page, bareProject('ed7', 'Click check', screen, {
      info: { width: 320, height: 568, duration: 6, hasAudio: false, fps: 30 },
      tl: { duration: 6, tracks: [{ id: 'main', kind: 'video', name: 'Your video', clips: [{ id: 'm1', kind: 'main', src: 'main', in: 0, at: 0, dur: 6 }] }] },
    }));
    await page.reload();
    await noSplash(page);
    await page.click('[data-project="ed7"] .card-open');
    await page.locator('.lanes [data-clip="m1"]').dblclick();
    await page.waitForSelector('.inspector[data-clip="m1"]');
    assert.equal(await page.textContent('.inspector .ins-section:has(h4:text("Clicks in a screen recording")) .fine'), 'Finds where the screen changes after a click and adds a click mark with a punch-in at each.');
    await page.click('.inspector button:has-text("Find the clicks")');
    await page.waitForSelector('.inspector .fine:text("Marked 1 click. Move or delete any on the graphics lane.")', { timeout: 120_000 });
    const marks = await until(async () => (await doc(page, 'project-ed7'))?.tl.tracks.find((t) => t.id === 'gfx')?.clips, 'the click mark stored');
    assert.equal(marks.length, 1);
    const [mark] = marks;
    assert.equal(mark.gfx.kind, 'callout');
    // the light comes on at 3 s, in the picture's lower middle; the mark starts 0.55 s before it
    assert.ok(Math.abs(mark.at + 0.55 - 3) <= 0.2, `the mark at ${mark.at}`);
    const [point] = mark.gfx.motion.at;
    assert.ok(Math.abs(point.x - 0.5) < 0.05 && Math.abs(point.y - 320 / 568) < 0.05, JSON.stringify(point));
    // shown in a phone, the click becomes the phone's tap
    await page.click('.inspector [role="radio"]:has-text("Phone")');
    await page.click('.inspector button:has-text("Find the clicks")');
    await page.waitForSelector('.inspector .fine:text("The phone now moves in to 1 tap.")', { timeout: 120_000 });
    const taps = await until(async () => (await doc(page, 'project-ed7'))?.tl.tracks[0].clips[0].fx?.present?.taps, 'the tap stored');
    assert.equal(taps.length, 1);
    assert.ok(Math.abs(taps[0].t - 3) <= 0.2 && Math.abs(taps[0].x - 0.5) < 0.05, JSON.stringify(taps));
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

  it('moves a layer by dragging it on the stage, as one undo step, and shows its other settings', async () => {
    const { page, context, errors } = await openEditor('ed3');
    // The title is on the picture at 1.5 s; selected on the lanes, its frame shows on the stage.
    await seekTo(page, 1.5);
    await previewFrame(page);
    await page.click('.lanes [data-clip="t1"]');
    const frame = await page.locator('.stage-editor .sel-frame').boundingBox();
    const x0 = frame.x + frame.width / 2;
    const y0 = frame.y + frame.height / 2;
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    for (let k = 1; k <= 10; k++) await page.mouse.move(x0 + k * 4, y0 + k * 3);
    await page.mouse.up();
    await page.waitForSelector('.inspector[data-clip="t1"]');
    const side = page.locator('.inspector .ins-slider:has-text("Left or right") .fine');
    assert.match(await side.textContent(), /^Right \d+$/);
    await page.keyboard.press('Control+z');
    await until(async () => (await side.textContent()) === 'Middle', 'undo put the title back');
    assert.equal(await page.locator('button[aria-label="Undo"]').isDisabled(), true, 'the drag was one step');

    // A video layer offers the device, side-by-side and green-screen settings.
    await page.locator('.lanes [data-clip="b1"]').dblclick();
    await page.waitForSelector('.inspector[data-clip="b1"]');
    await page.click('.inspector [role="radio"]:has-text("Phone")');
    await page.waitForSelector('.inspector input[aria-label="Glow"]');
    await page.click('.inspector [role="radio"]:has-text("Top half")');
    await page.waitForSelector('.inspector .ins-slider:has-text("Its share")');
    await page.click('.inspector [role="tab"]:has-text("Look")');
    await page.click('.inspector [role="switch"]:has-text("Remove the background colour")');
    await page.waitForSelector('.inspector [role="radio"][aria-checked="true"]:has-text("Green")');
    await page.click('.inspector [role="tab"]:has-text("Motion")');
    assert.ok(await page.locator('.inspector .trv.trv-wipe').count(), 'each transition shows its sample');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('opens the inspector on a touch tap of a selected clip, zooms the lanes and resizes a layer with a pinch', async () => {
    const { page, context, errors } = await openEditor('ed10');
    const touch = await fingers(page);
    for (let i = 0; i < 3; i++) await page.click('[aria-label="Zoom in"]');
    const b = page.locator('.lanes [data-clip="b1"]');
    const box = await b.boundingBox();
    // the first tap selects, a second on the selected clip opens it
    await touch.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForSelector('.lanes [data-clip="b1"].selected, .lanes [data-clip="b1"][aria-selected="true"]');
    assert.equal(await page.locator('.inspector').count(), 0, 'one tap only selects');
    await touch.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForSelector('.inspector[data-clip="b1"]');

    // two fingers spreading on the lanes zoom the timeline in
    const lanes = await page.locator('.lanes').boundingBox();
    await touch.pinch(lanes.x + lanes.width / 2, box.y + box.height / 2, 60, 180);
    await until(async () => (await b.boundingBox()).width > box.width * 1.5, 'the pinch zoomed the lanes in');

    // on the stage they resize the selected layer, as one undo step
    await seekTo(page, 0.5);
    await previewFrame(page);
    const frame = await page.locator('.stage-editor .sel-frame').boundingBox();
    await touch.pinch(frame.x + frame.width / 2, frame.y + frame.height / 2, 40, 80);
    const size = page.locator('.inspector .ins-slider:has-text("Size") .fine').first();
    await until(async () => Number.parseInt(await size.textContent(), 10) >= 150, 'the pinch made the layer bigger');
    await until(async () => (await doc(page, 'project-ed10'))?.tl.tracks[1].clips[0].fx?.scale > 1.5, 'the new size stored');
    await page.keyboard.press('Control+z');
    await until(async () => (await size.textContent()) === '100 %', 'one undo took the pinch back');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('opens the word tapped on the stage in the spelling panel', async () => {
    const words = [['Hello', 0.1, 0.5], ['there', 0.6, 0.9], ['morning', 1.0, 1.4], ['runners', 1.5, 1.9]].map(([w, s, e]) => ({ w, s, e }));
    const stored = project('ed8', {
      transcript: { words, sentences: [{ id: 0, a: 0, b: 4, s: 0.1, e: 1.9, text: 'Hello there morning runners' }], language: 'en' },
      opts: { format: 'reel', style: 'talking', caption: 'bold', capPos: 0.7 },
    });
    const { page, context, errors } = await openEditor('ed8', null, null, stored);
    await seekTo(page, 1.5);
    await previewFrame(page);
    const stage = await page.locator('.stage-editor').boundingBox();
    // the title's layer: a press and lift on it opens its text
    await page.click('.lanes [data-clip="t1"]');
    const frame = await page.locator('.stage-editor .sel-frame').boundingBox();
    await page.mouse.click(frame.x + frame.width / 2, frame.y + frame.height / 2);
    await page.waitForSelector('[data-tab="Spelling"] input.fix-input[data-edit="nt1text"]');
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.edit), 'nt1text');
    await page.keyboard.press('Escape');
    // caption words on no layer, at 1 s when no title shows: "morning runners" is the row at
    // 0.7 of the height, "runners" right of the middle
    await page.click('[role="tab"]:has-text("Style")');
    await seekTo(page, 1);
    await previewFrame(page);
    await page.mouse.click(stage.x + stage.width * 0.62, stage.y + stage.height * 0.7);
    await page.waitForSelector('[data-tab="Spelling"] input.fix-input[data-edit="w:3"]');
    assert.equal(await page.getAttribute('.transport .play', 'aria-label'), 'Play', 'the tap did not start playback');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('saves from the editor what the preview shows, at three moments', async () => {
    const { page, context, errors } = await openEditor('ed4');
    // Face tracks arrive in the background and move titles away from faces: the save and the
    // preview both wait for them.
    await until(async () => (await doc(page, 'project-ed4'))?.faces, 'the face tracks stored');
    await page.click('.editor-top .export');
    await page.getByRole('dialog', { name: 'Save your video' }).waitFor();
    // The desktop application also hands the cut to another editor.
    await page.click('.export-sheet >> text=Finish in another editor');
    await page.getByRole('dialog', { name: 'Finish in another editor' }).waitFor();
    await page.click('.sheet.finish >> text=Close');
    const saved = await saveVideo(page, context);

    const dir = mkdtempSync(join(tmpdir(), 'snipora-editor-frames-'));
    try {
      const { w, h } = await page.$eval('.stage-canvas', (c) => ({ w: c.width, h: c.height }));
      // Frames of the saved video at 30 fps, each composed at n / 30 s: the B-roll coming in,
      // the second main clip, the title over it. The preview is shown the same moment.
      const frames = [10, 33, 47];
      const shots = [];
      for (const n of frames) {
        await seekTo(page, n / 30 + 0.001);
        const png = join(dir, `preview-${n}.png`);
        writeFileSync(png, await previewFrame(page));
        shots.push(png);
      }
      const scores = frames.map((n, i) => psnrAgainst(saved, n, shots[i], w, h));
      console.log(`preview against the saved video, dB: ${frames.map((n, i) => `frame ${n} ${scores[i].toFixed(1)}`).join(', ')}`);
      for (const [i, n] of frames.entries()) {
        // The same picture scores 21 to 25 dB here (colour conversion of the encode); another
        // moment of this footage 14 to 20 dB.
        assert.ok(scores[i] >= 20, `frame ${n}: the saved picture matches the preview by ${scores[i].toFixed(1)} dB`);
        // A neighbouring moment matches less: the check sees time, not only the layout.
        const other = psnrAgainst(saved, frames[(i + 1) % frames.length], shots[i], w, h);
        assert.ok(other < scores[i], `frame ${n}: ${scores[i].toFixed(1)} dB against ${other.toFixed(1)} dB for another moment`);
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    assert.deepEqual(errors, []);
    await context.close();
  });
});
