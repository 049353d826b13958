// The graphics panel in the editor against the real core in serve mode, the model faked on
// 127.0.0.1: `node tests/browser-graphics-panel/run.mjs`. Screenshots go to
// $GRAPHICS_PANEL_SHOTS (default: /tmp/graphics-panel-shots, kept after a run of the suites).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { until } from '../support/core.mjs';
import { buildApp, ffmpeg, openBrowser, startCore, workDir } from '../browser-app/serve.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { command, doc } from '../browser-app/pages.mjs';
import { saveVideo } from '../browser-editor/save.mjs';

const shots = process.env.GRAPHICS_PANEL_SHOTS ?? '/tmp/graphics-panel-shots';
mkdirSync(shots, { recursive: true });

let core;
let browser;
let fakes;
let video;

before(async () => {
  // Ten seconds, long enough for every starter but the board's minimum to fit at the playhead.
  video = ffmpeg(join(workDir('snipora-graphics-panel-fixtures'), 'Coffee talk.mp4'), [
    '-f', 'lavfi', '-i', 'testsrc2=s=180x320:d=10:r=30', '-f', 'lavfi', '-i', 'sine=f=300:d=10:r=48000',
    '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest',
  ]);
  const out = workDir('snipora-graphics-panel-page');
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

const words = (text, at) => text.split(' ').map((w, i) => ({ w, s: at + i * 0.4, e: at + i * 0.4 + 0.3 }));

// The closing sentence names the whole secret: the fake model plans a graphic over it.
function project(id, own = []) {
  const now = Date.now();
  const first = words('Good coffee starts with fresh beans.', 1);
  const second = words('Grinding them is the whole secret.', 5);
  return {
    v: 1, id, name: 'Graphics check', created: now, updated: now,
    src: { name: 'Coffee talk.mp4', path: video, url: '' },
    info: { width: 180, height: 320, duration: 10, hasAudio: true, fps: 30 },
    opts: { format: 'reel', style: 'talking' },
    sound: { raw: null, clean: null, env: null },
    transcript: {
      words: [...first, ...second],
      sentences: [
        { id: 0, a: 0, b: first.length - 1, s: first[0].s, e: first.at(-1).e, text: 'Good coffee starts with fresh beans.' },
        { id: 1, a: first.length, b: first.length + second.length - 1, s: second[0].s, e: second.at(-1).e, text: 'Grinding them is the whole secret.' },
      ],
      language: 'en',
    },
    ai: null,
    tl: { duration: 10, tracks: [{ id: 'main', kind: 'video', name: 'Your video', clips: [{ id: 'm1', kind: 'main', src: 'main', in: 0, at: 0, dur: 10 }] }, ...(own.length ? [{ id: 'gfx', kind: 'text', name: 'Animations & graphics', clips: own }] : []), { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [] }] },
    media: [], layers: [], notes: [], faces: null,
  };
}

async function openEditor(id, settings, own = []) {
  const context = await browser.newContext({ viewport: { width: 1180, height: 820 } });
  await context.addInitScript((s) => {
    localStorage.setItem('zq.consent', 'no');
    if (s && !sessionStorage.getItem('zq.test.set')) {
      localStorage.setItem('zq.settings.v2', JSON.stringify(s));
      sessionStorage.setItem('zq.test.set', '1');
    }
  }, settings);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(core.url);
  await page.waitForSelector('[data-screen]');
  const p = project(id, own);
  await command(page, 'store_put', { name: 'project-' + id, json: JSON.stringify(p) });
  const card = { id, name: p.name, updated: p.updated, created: p.created, duration: 10, format: 'reel', style: 'talking', file: p.src.name, url: '' };
  await command(page, 'store_put', { name: 'projects-index', json: JSON.stringify([card]) });
  await page.reload();
  await page.waitForSelector('.splash', { state: 'detached', timeout: 120_000 });
  await page.click(`[data-project="${id}"] .card-open`);
  await page.waitForSelector('[data-screen="editor"]');
  await page.click('.editor-side [role="tab"]:has-text("Graphics")');
  await page.waitForSelector('.gfx-panel');
  return { page, context, errors };
}

// Seeks with the transport's slider once the preview has drawn its first picture.
async function seekTo(page, t) {
  await until(() => page.$eval('.stage-canvas', (c) => c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data[3] > 0), 'the first picture');
  await page.$eval('.transport .scrub', (el, v) => {
    el.value = String(v);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }, t);
  await until(async () => (await page.textContent('.transport .time'))?.startsWith(`0:0${Math.floor(t)}`), 'the playhead moved');
}

// The preview once it stopped changing, as pixels.
async function previewPixels(page) {
  let last = '';
  await until(async () => {
    await page.waitForTimeout(300);
    const now = await page.$eval('.stage-canvas', (c) => c.toDataURL('image/png'));
    const same = now === last && now.length > 1000;
    last = now;
    return same;
  }, 'the preview settled on one picture');
  return page.$eval('.stage-canvas', (c) => Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data));
}

const changedShare = (a, b) => {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 60) n++;
  return n / (a.length / 4);
};

// Each theme, the window tall enough to show the whole panel.
async function themes(page, name) {
  const size = page.viewportSize();
  await page.setViewportSize({ width: size.width, height: 2600 });
  await page.$eval('.editor-side .panel-body', (el) => el.scrollTo(0, 0)).catch(() => {});
  for (const [cls, suffix] of [['dark', 'dark'], ['light', 'light'], ['dark big', 'big']]) {
    await page.evaluate((c) => (document.documentElement.className = c), cls);
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(400);
    await page.screenshot({ path: join(shots, `${name}-${suffix}.png`), fullPage: true });
  }
  await page.evaluate(() => (document.documentElement.className = 'dark'));
  await page.setViewportSize(size);
}

const gfxLane = (p) => p.tl.tracks.find((t) => t.id === 'gfx')?.clips ?? [];

// PSNR in dB of frame `n` of a saved video against a PNG, the video scaled to the PNG's size.
function psnrAgainst(file, n, png, w, h) {
  const r = spawnSync('ffmpeg', ['-v', 'info', '-i', file, '-i', png, '-lavfi', `[0:v]select=eq(n\\,${n}),setpts=PTS-STARTPTS,scale=${w}:${h},format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr`, '-frames:v', '1', '-f', 'null', '-'], { encoding: 'utf8' });
  const m = /average:([\d.]+|inf)/.exec(r.stderr);
  if (!m) throw new Error(`no PSNR for frame ${n}: ${r.stderr.slice(-400)}`);
  return m[1] === 'inf' ? Infinity : Number(m[1]);
}

const previewPng = (page) => page.$eval('.stage-canvas', (c) => c.toDataURL('image/png')).then((u) => Buffer.from(u.split(',')[1], 'base64'));
const status = (page) => page.textContent('.gfx-panel .gp-status');

describe('the graphics panel', () => {
  it('adds a starter at the playhead that the preview shows, and applies a style to it and to the video', async () => {
    const { page, context, errors } = await openEditor('gp1');
    // The style view first: a drawn thumbnail for every look.
    await until(async () => (await page.locator('.gp-look canvas[data-drawn="1"]').count()) === 11, 'every look tile drawn');
    assert.equal(await status(page), 'This video is in Light line.');
    await themes(page, 'graphics-style');

    await page.click('.gp-views button:has-text("Graphics")');
    await seekTo(page, 2);
    const before = await previewPixels(page);
    await seekTo(page, 1);
    await page.click('.gp-add[data-kind="quote"]');
    await until(async () => gfxLane((await doc(page, 'project-gp1')) ?? { tl: { tracks: [] } }).length === 1, 'the quote stored');
    const quote = gfxLane(await doc(page, 'project-gp1'))[0];
    // it fades in from its start
    await seekTo(page, 2);
    assert.deepEqual([quote.kind, quote.at, quote.dur, quote.gfx.kind, quote.gfx.text, quote.text], ['gfx', 1, 5, 'quote', 'A line worth remembering.', 'Quote: A line worth remembering.']);
    const shown = await previewPixels(page);
    assert.ok(changedShare(before, shown) > 0.2, `the quote shows in the preview (${(100 * changedShare(before, shown)).toFixed(0)} % of it changed)`);
    // Its data editor: the words and who said them.
    await page.waitForSelector('.gp-data input[aria-label="Words"]');
    await themes(page, 'graphics-list');

    // A board needs 8 s; from 9 s it is moved back to end by the end.
    await seekTo(page, 9);
    await page.click('.gp-add[data-kind="board"]');
    await until(async () => gfxLane(await doc(page, 'project-gp1')).length === 2, 'the board stored');
    const board = gfxLane(await doc(page, 'project-gp1')).find((c) => c.gfx.kind === 'board');
    assert.deepEqual([board.at, board.dur], [0, 10]);
    // Removing its second item drops the link to it.
    await page.click('.gp-data button[aria-label="Remove item 3"]');
    await until(async () => gfxLane(await doc(page, 'project-gp1')).find((c) => c.id === board.id)?.gfx.links.length === 2, 'the link dropped');
    assert.deepEqual(gfxLane(await doc(page, 'project-gp1')).find((c) => c.id === board.id).gfx.links.map((l) => [l.a, l.b]), [[0, 1], [0, 2]]);

    // Back on the quote: a look for this graphic only, then one for the whole video.
    await page.click(`.gp-item:has-text("Quote")`);
    await page.click('.gp-views button:has-text("Style")');
    await page.click('.gp-style [role="radio"]:has-text("This graphic")');
    await page.click('.gp-look[data-look="chalk"]');
    await until(async () => (await status(page)) === 'Applied: this graphic is in Chalkboard.', 'the clip status');
    await until(async () => gfxLane(await doc(page, 'project-gp1')).find((c) => c.id === quote.id)?.gfx.style?.look === 'chalk', 'the own style stored');
    assert.equal(gfxLane(await doc(page, 'project-gp1')).find((c) => c.id === board.id).gfx.style, undefined, 'the board kept the video style');
    const chalk = await previewPixels(page);
    await page.click('.gp-style [role="radio"]:has-text("Whole video")');
    await page.click('.gp-look[data-look="news"]');
    await until(async () => (await status(page)) === 'Applied: all 2 graphics are in Newsroom.', 'the video status');
    await until(async () => (await doc(page, 'project-gp1'))?.opts.gfxStyle?.look === 'news', 'the video style stored');
    assert.deepEqual(gfxLane(await doc(page, 'project-gp1')).map((c) => c.gfx.style), [undefined, undefined], 'own styles cleared');
    const news = await previewPixels(page);
    assert.ok(changedShare(chalk, news) > 0.2, 'the preview shows the new look');

    // Words alone, with no model to read them: the panel says what it needs.
    await page.fill('.gp-style textarea[aria-label="Describe a look"]', 'Soft shapes, warm colours');
    await page.click('.gp-style button:has-text("Match this look")');
    await until(async () => (await page.textContent('.panel-body .note.error').catch(() => '')) === 'Add a picture, or turn on AI in Profile to describe a look in words.', 'the match error');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('makes graphics with the model, and says when no moment needed one', async () => {
    // the user's own graphic, with a label that would be markup if it were read as such
    const own = { id: 'own', kind: 'gfx', at: 0, dur: 3, gfx: { kind: 'quote', text: 'Mine' }, text: '<img src=x onerror="window.__hit=1">Mine' };
    const { page, context, errors } = await openEditor('gp2', { keys: { openai: 'sk-test' } }, [own]);
    await page.click('.gp-views button:has-text("Graphics")');
    assert.equal(await page.textContent('.gp-item:has-text("Mine")'), '0:00 ' + own.text);
    assert.equal(await page.locator('.gp-items img').count(), 0, 'a label is text only');
    fakes.state.graphics = true;
    await page.click('.gp-list button:has-text("Make graphics")');
    await until(async () => (await page.textContent('.toast').catch(() => '')) === '1 graphic added', 'the toast');
    const lane = await until(async () => {
      const l = gfxLane(await doc(page, 'project-gp2'));
      return l.length === 2 && l;
    }, 'the made graphic stored');
    assert.deepEqual(lane.map((c) => [c.id === 'own' || c.auto, c.gfx.kind]), [[true, 'quote'], [true, 'type']]);
    const made = lane.filter((c) => c.auto);
    assert.ok(made[0].at > 4 && made[0].at < 6, `on the sentence that says it (${made[0].at})`);
    await page.waitForSelector('.gp-list button:has-text("Make them again")');
    fakes.state.graphics = false;
    await page.click('.gp-list button:has-text("Make them again")');
    await until(async () => (await page.textContent('.toast').catch(() => '')) === 'No moment needed a graphic', 'the empty plan toast');
    await until(async () => gfxLane(await doc(page, 'project-gp2')).length === 1, 'the made graphic gone');
    assert.deepEqual(gfxLane(await doc(page, 'project-gp2')).map((c) => c.id), ['own'], 'the own graphic is kept');

    // Fast type over the video offers the words behind the subject, with what this build can do.
    await page.click('.gp-add[data-kind="type"]');
    await page.click('.gp-motion [aria-label="Behind it"] [role="radio"]:has-text("Over the video")');
    await page.waitForSelector('.gp-behind');
    const line = await until(async () => (await page.textContent('.gp-behind .fine'))?.trim(), 'the behind line');
    assert.ok(!/Mac app/.test(line), line);
    await themes(page, 'graphics-motion');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('shows a starter of each family in the preview, and one in the saved video', async () => {
    const { page, context, errors } = await openEditor('gp3');
    await page.click('.gp-views button:has-text("Graphics")');
    await seekTo(page, 2);
    const empty = await previewPixels(page);
    for (const kind of ['bars', 'explain', '3d', 'type', 'chat']) {
      await seekTo(page, 1);
      await page.click(`.gp-add[data-kind="${kind}"]`);
      await until(async () => gfxLane(await doc(page, 'project-gp3')).length === 1, `the ${kind} stored`);
      await seekTo(page, 2);
      const shown = await previewPixels(page);
      assert.ok(changedShare(empty, shown) > 0.05, `the ${kind} starter shows (${(100 * changedShare(empty, shown)).toFixed(1)} % changed)`);
      await page.click('.gp-items button[aria-label="Remove this graphic"]');
      await until(async () => gfxLane(await doc(page, 'project-gp3')).length === 0, `the ${kind} removed`);
    }

    await seekTo(page, 1);
    await page.click('.gp-add[data-kind="counter"]');
    await until(async () => gfxLane(await doc(page, 'project-gp3')).length === 1, 'the big number stored');
    await seekTo(page, 2);
    await previewPixels(page);
    const dir = workDir('snipora-graphics-panel-frames');
    const withPng = join(dir, 'counter.png');
    writeFileSync(withPng, await previewPng(page));
    const emptyPng = join(dir, 'empty.png');
    const saved = await saveVideo(page, context);
    await page.click('.gp-items button[aria-label="Remove this graphic"]');
    await seekTo(page, 2);
    await previewPixels(page);
    writeFileSync(emptyPng, await previewPng(page));
    const { w, h } = await page.$eval('.stage-canvas', (c) => ({ w: c.width, h: c.height }));
    const withIt = psnrAgainst(saved, 60, withPng, w, h);
    const without = psnrAgainst(saved, 60, emptyPng, w, h);
    console.log(`saved frame at 2 s against the preview: with the big number ${withIt.toFixed(1)} dB, without it ${without.toFixed(1)} dB`);
    assert.ok(withIt >= 20 && withIt > without + 3, 'the saved video shows the big number the preview showed');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
