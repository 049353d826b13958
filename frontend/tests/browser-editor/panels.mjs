// The editor's whole-video panels on a stored spoken project, against the real core in serve
// mode with the model and the stock site faked on 127.0.0.1: `node tests/browser-editor/panels.mjs`.
// Screenshots of each panel in dark, light and big text go to <build>/screenshots/.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { until } from '../support/core.mjs';
import { buildApp, ffmpeg, openBrowser, startCore, workDir } from '../browser-app/serve.mjs';
import { bareProject, doc, noSplash, openApp, putProject, themes } from '../browser-app/pages.mjs';
import { startFakes, STOCK_RGB } from '../browser-make/fakes.mjs';
import { saveVideo } from './save.mjs';

let core;
let browser;
let fakes;
let video;
let picture;
let logo;

before(async () => {
  const fx = workDir('snipora-editor-panels-fixtures');
  // 12 s of an upright test picture with a tone under it
  video = ffmpeg(join(fx, 'Coffee talk.mp4'), ['-f', 'lavfi', '-i', 'testsrc2=s=180x320:d=12:r=30', '-f', 'lavfi', '-i', 'sine=f=300:d=12:r=48000', '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest']);
  picture = ffmpeg(join(fx, 'Reference look.png'), ['-f', 'lavfi', '-i', 'testsrc2=s=1600x900:d=1', '-frames:v', '1']);
  // a flat magenta square: easy to tell from the test picture and from the card colour
  logo = ffmpeg(join(fx, 'My logo.png'), ['-f', 'lavfi', '-i', 'color=c=0xff00ff:s=96x96:d=1', '-frames:v', '1']);
  const out = workDir('snipora-editor-panels-page');
  buildApp(out);
  fakes = await startFakes();
  fakes.serveStock(fx);
  core = await startCore(out, fakes.env);
  browser = await openBrowser();
});

after(async () => {
  await browser?.close();
  await core?.stop();
  await fakes?.close();
});

// The words of the take: a filler at 1 s, "the the" at 3 s, long pauses at 5 s and 8 s.
const SAID = 'So@0.2-0.6 um@1.0-1.4 we@1.6-1.9 start@2.0-2.5 the@3.0-3.2 the@3.3-3.5 plan@3.6-4.1 now.@4.2-4.6 Then@5.5-5.9 we@6.0-6.3 go@6.4-6.8 home.@6.9-7.3 Done@8.9-9.3 here.@9.4-11.8';
const words = SAID.split(' ').map((t) => {
  const [, w, s, e] = /^(.*)@([\d.]+)-([\d.]+)$/.exec(t);
  return { w, s: Number(s), e: Number(e) };
});
const sentences = [
  { id: 0, a: 0, b: 7, s: 0.2, e: 4.6, text: 'So um we start the the plan now.' },
  { id: 1, a: 8, b: 11, s: 5.5, e: 7.3, text: 'Then we go home.' },
  { id: 2, a: 12, b: 13, s: 8.9, e: 11.8, text: 'Done here.' },
];

function project(id, sourceSeconds = 12) {
  return bareProject(id, 'Coffee talk', video, {
    info: { width: 180, height: 320, duration: sourceSeconds, hasAudio: true, fps: 30 },
    opts: { format: 'reel', style: 'talking', caption: 'bold', font: 'heavy', look: 'natural', capPos: 0.7, musicVol: 0.35, layout: 'fill', broll: true, graphics: false, ownShare: 0.7 },
    transcript: { words, sentences, language: 'en' },
    ai: { drop: [], title: 'Great coffee at home', description: 'How to brew it. Follow for more.', hashtags: ['#coffee', '#brew'], chapters: [] },
    tl: {
      duration: 12,
      tracks: [
        { id: 'main', kind: 'video', name: 'Your video', clips: [{ id: 'm1', kind: 'main', src: 'main', in: 0, at: 0, dur: 12, auto: true }] },
        { id: 'broll', kind: 'video', name: 'B-roll', clips: [] },
        { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [{ id: 't1', kind: 'text', tkind: 'hook', text: 'Great coffee', at: 0.15, dur: 2.6, auto: true }] },
        { id: 'music', kind: 'audio', name: 'Music', clips: [] },
      ],
    },
  });
}

const settings = { keys: { openai: 'sk-test' }, stockKeys: { pexels: 'px-test' }, language: 'en' };

async function openEditor(id, tab, sourceSeconds = 12, using = settings) {
  const app = await openApp(browser, core.url, { settings: using });
  await putProject(app.page, project(id, sourceSeconds));
  await app.page.reload();
  await noSplash(app.page);
  await app.page.click(`[data-project="${id}"] .card-open`);
  await app.page.waitForSelector('[data-screen="editor"] .lanes [data-clip="m1"]');
  if (tab) await app.page.click(`[role="tab"]:has-text("${tab}")`);
  return app;
}

const stored = (page, id) => doc(page, 'project-' + id);

// Moves a slider as a drag does (input events, no release), waits three frames and answers
// whether the edit took a change meanwhile ("Saving…" or a busy line shown).
async function moveWithoutRelease(page, selector, values) {
  return page.$eval(
    selector,
    async (el, vs) => {
      let changed = false;
      const seen = () => (changed ||= document.querySelector('.save-state')?.getAttribute('data-saved') === '0' || /Placing pictures/.test(document.body.innerText));
      const watch = new MutationObserver(seen);
      watch.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      for (const v of vs) {
        el.value = String(v);
        el.dispatchEvent(new Event('input', { bubbles: true }));
      }
      for (let k = 0; k < 3; k++) await new Promise((r) => requestAnimationFrame(r));
      seen();
      watch.disconnect();
      return changed;
    },
    values,
  );
}

// A stored promo of three drawn beats (open 2 s, words 3 s, end card 3 s), as the promo builds it.
function promoProject(id) {
  const r = spawnSync('npx', ['vite-node', 'tests/browser-editor/promo-fixture.ts', id], { cwd: new URL('../..', import.meta.url).pathname, encoding: 'utf8', maxBuffer: 16 << 20 });
  if (r.status !== 0) throw new Error('the promo fixture failed: ' + r.stderr);
  return JSON.parse(r.stdout);
}

// The preview's middle pixel once the preview drew.
async function middlePixel(page) {
  return page.$eval('.stage-canvas', (c) => {
    const g = c.getContext('2d');
    return [...g.getImageData(c.width >> 1, c.height >> 1, 1, 1).data.slice(0, 3)];
  });
}

async function seekTo(page, t) {
  await until(async () => (await page.$eval('.stage-canvas', (c) => c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data[3])) > 0, 'the preview drew its first picture');
  await page.$eval(
    '.transport .scrub',
    (el, v) => {
      el.value = String(v);
      el.dispatchEvent(new Event('input', { bubbles: true }));
    },
    t,
  );
}

// The mean colour of a box of the saved video's frame at t seconds (the middle quarter unless a
// box is given as fractions of the frame).
function frameRgb(path, t, box = { x: 0.375, y: 0.375, w: 0.25, h: 0.25 }) {
  const crop = `crop=iw*${box.w}:ih*${box.h}:iw*${box.x}:ih*${box.y},scale=1:1:flags=area`;
  const r = spawnSync('ffmpeg', ['-v', 'error', '-ss', String(t), '-i', path, '-frames:v', '1', '-vf', crop, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'], { maxBuffer: 1 << 20 });
  if (r.status !== 0 || r.stdout.length < 3) throw new Error('no frame at ' + t + ' s: ' + r.stderr);
  return [...r.stdout.subarray(0, 3)];
}

// The preview's colour at a point given as fractions of the picture.
const canvasRgb = (page, fx, fy) =>
  page.$eval('.stage-canvas', (c, [x, y]) => [...c.getContext('2d').getImageData(Math.floor(c.width * x), Math.floor(c.height * y), 1, 1).data.slice(0, 3)], [fx, fy]);

// Where the brand marks sit on an upright picture: a corner away from the card's words, and the
// middle of a logo of the default size in the top right corner.
const CARD_SPOT = { x: 0.05, y: 0.86, w: 0.2, h: 0.08 };
const LOGO_SPOT = { x: 0.86, y: 0.085, w: 0.07, h: 0.035 };
const CARD_RGB = [0x20, 0x50, 0xe0];
const LOGO_RGB = [255, 0, 255];

const near = (a, b, tol) => a.every((v, i) => Math.abs(v - b[i]) <= tol);

describe('editor side panels', () => {
  it('cleans up speech, keeps an unticked item, and puts everything back to the same length', async () => {
    const { page, context, errors } = await openEditor('sp1', 'Edit');
    await page.click('text=Find fillers and pauses');
    const boxes = page.locator('.cleanup input[type="checkbox"]');
    await until(async () => (await boxes.count()) === 4, 'a filler, a doubled word and two pauses over 0.8 s');
    await boxes.nth(0).uncheck();
    // a higher threshold drops the 0.9 s pause, and the filler stays unticked
    await page.$eval('.cleanup input[type="range"]', (el) => {
      el.value = '1.2';
      el.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await until(async () => (await boxes.count()) === 3, 'only the 1.6 s pause over 1.2 s');
    assert.equal(await boxes.nth(0).isChecked(), false);
    assert.match(await page.textContent('.cleanup button.brand'), /^Remove 2 \(\d\.\d s\)$/);
    await themes(page, 'editor-panel-cleanup');
    await page.click('.cleanup button.brand');
    await page.waitForSelector('.cleanup.done');
    const cut = await until(async () => {
      const p = await stored(page, 'sp1');
      return p.tl.duration < 12 ? p : null;
    }, 'the shorter cut stored');
    assert.ok(cut.tl.duration > 8 && cut.tl.duration < 11.5, `cut to ${cut.tl.duration} s`);
    for (let i = 0; i < 2; i++) await page.locator('.cleanup.done button:has-text("Put back")').first().click();
    await until(async () => Math.abs((await stored(page, 'sp1')).tl.duration - 12) < 1e-6, 'everything put back');
    assert.match(await page.textContent('.cleanup.done .fine'), /^0 removed, 0\.0 s shorter/);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('finds a stock shot for the playhead that shows in the preview', async () => {
    const { page, context, errors } = await openEditor('sp2', 'B-roll');
    await seekTo(page, 11.2);
    await page.fill('[aria-label="Find a shot"]', 'coffee beans');
    await page.press('[aria-label="Find a shot"]', 'Enter');
    await page.waitForSelector('.shot-line', { timeout: 120_000 });
    // near the end the shot starts early enough to play whole
    assert.equal(await page.textContent('.shot-line'), 'Added at 0:10: free from Pexels, by Ana');
    const p = await until(async () => {
      const d = await stored(page, 'sp2');
      return d.tl.tracks.find((t) => t.id === 'broll').clips.length ? d : null;
    }, 'the shot stored');
    const clip = p.tl.tracks.find((t) => t.id === 'broll').clips[0];
    assert.ok(clip.at + clip.dur <= 12 + 1e-9, `the shot ends inside the video (${clip.at} + ${clip.dur})`);
    assert.ok(p.media.some((m) => m.key === clip.src), 'its media joined the pool');
    await seekTo(page, clip.at + clip.dur / 2);
    await until(async () => near(await middlePixel(page), STOCK_RGB, 40), 'the stock colour in the preview');
    assert.equal(clip.at, 10.5);
    assert.match(await page.textContent('.broll-panel [data-block="lane"] .fine'), /^0:10 · 1\.5 s/);
    await themes(page, 'editor-panel-broll');
    const saved = await saveVideo(page, context);
    const rgb = frameRgb(saved, clip.at + clip.dur / 2);
    assert.ok(near(rgb, STOCK_RGB, 40), `the stock shot in the saved video (${rgb})`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('sets when captions show, the font and the colour look, seen in the preview', async () => {
    const { page, context, errors } = await openEditor('sp3', 'Captions');
    assert.ok(await page.locator('.captions-panel .cap-presets').count(), 'the caption presets sit in the panel');
    await page.click('.captions-panel [data-block="when"] [role="radio"]:has-text("Off")');
    assert.equal(await page.textContent('.captions-panel [data-block="when"] .fine'), 'No captions in this video.');
    await page.click('.captions-panel [aria-label="Font"] [role="radio"]:has-text("Tall")');
    await until(async () => {
      const o = (await stored(page, 'sp3')).opts;
      return o.capMode === 'off' && o.font === 'condensed' && !o.capPreset;
    }, 'the caption choices stored');
    await themes(page, 'editor-panel-captions');
    await page.click('[role="tab"]:has-text("Colour")');
    await seekTo(page, 6);
    await page.click('.colour-panel [data-look="mono"]');
    await until(async () => {
      const [r, g, b] = await middlePixel(page);
      return Math.abs(r - g) < 6 && Math.abs(g - b) < 6;
    }, 'a black-and-white picture');
    await until(async () => (await stored(page, 'sp3')).opts.look === 'mono', 'the look stored');
    await themes(page, 'editor-panel-colour');
    // and the saved video is black and white too
    const saved = await saveVideo(page, context);
    const [r, g, b] = frameRgb(saved, 6);
    assert.ok(Math.abs(r - g) < 8 && Math.abs(g - b) < 8, `a grey picture in the saved video (${r}, ${g}, ${b})`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('adds and edits text, and scores the edit with its title and description', async () => {
    const { page, context, errors } = await openEditor('sp4', 'Text');
    await page.click('text=/^Add text here/');
    const field = page.locator('.text-panel .sp-card:not([data-clip="t1"]) input');
    assert.equal(await field.inputValue(), 'Your text');
    await field.fill('Fresh beans');
    await until(async () => (await stored(page, 'sp4')).tl.tracks.find((t) => t.id === 'text').clips.some((c) => c.text === 'Fresh beans' && c.auto === false), 'the edited text stored as the user’s');
    await themes(page, 'editor-panel-text');
    await page.click('[role="tab"]:has-text("Post")');
    const total = Number(await page.getAttribute('.score-card', 'data-total'));
    assert.ok(total > 0 && total <= 100, `score ${total}`);
    assert.equal(await page.inputValue('.post-panel textarea[aria-label="Title"]'), 'Great coffee at home');
    assert.equal(await page.inputValue('.post-panel textarea[aria-label="Description"]'), 'How to brew it. Follow for more.\n\n#coffee #brew');
    await themes(page, 'editor-panel-post');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('sets talking and pictures by hand, which places the pictures again', async () => {
    const { page, context, errors } = await openEditor('sp5', 'Style');
    await page.click('[aria-label="Set talking and pictures yourself"]');
    const slider = page.locator('[aria-label="Talking or pictures"]');
    // a drag shows its value and changes nothing until the slider is let go
    assert.equal(await moveWithoutRelease(page, '[aria-label="Talking or pictures"]', [35, 40, 45]), false, 'nothing placed while the slider moves');
    assert.equal(await page.textContent('.mix-value .lbl'), '55% you · 45% pictures');
    await slider.focus();
    await slider.press('ArrowRight');
    await until(async () => {
      const o = (await stored(page, 'sp5')).opts;
      return o.mixAuto === false && typeof o.animShare === 'number' ? o : null;
    }, 'the chosen mix stored');
    assert.match(await page.textContent('.mix-value .lbl'), /% you · \d+% pictures$/);
    await themes(page, 'editor-panel-style');
    await page.click('[role="tab"]:has-text("Music")');
    const row = page.locator('.music-panel [data-block="library"] .music-row').first();
    await row.waitFor();
    const key = await row.getAttribute('data-track');
    await row.locator('.link').click();
    await until(async () => (await stored(page, 'sp5')).tl.tracks.find((t) => t.id === 'music').clips.some((c) => c.src === key && c.auto), 'the chosen track on the music lane');
    await row.locator('text=In this video').waitFor();
    // a burst of volume moves ends on the newest value
    await page.$eval('[aria-label="Music volume"]', (el) => {
      for (const v of [0.1, 0.2, 0.3, 0.4, 0.5]) {
        el.value = String(v);
        el.dispatchEvent(new Event('input', { bubbles: true }));
      }
    });
    await until(async () => {
      const d = await stored(page, 'sp5');
      return d.opts.musicVol === 0.5 && d.tl.tracks.find((t) => t.id === 'music').clips.every((c) => c.vol === undefined || c.vol === 0.5);
    }, 'the newest volume stored');
    await themes(page, 'editor-panel-music');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('starts a brand kit whose opening card shows on the picture', async () => {
    const { page, context, errors } = await openEditor('sp6', 'Brand');
    await seekTo(page, 0.5);
    await page.click('text=Start a new brand kit');
    const before = await page.$eval('.stage-canvas', (c) => c.toDataURL());
    await page.check('[aria-label="Opening card"]');
    await page.fill('.brand-panel [placeholder="Your name or business"]', 'Ana Bakes');
    await until(async () => (await stored(page, 'sp6'))?.opts?.brand?.intro?.text === 'Ana Bakes', 'the kit stored on the project');
    await until(async () => (await page.$eval('.stage-canvas', (c) => c.toDataURL())) !== before, 'the opening card drawn');
    const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('snipora.brandkit')));
    assert.equal(kept.intro.text, 'Ana Bakes', 'the kit kept on the device');
    await themes(page, 'editor-panel-brand');
    await page.click('text=Turn off the brand kit for this video');
    await until(async () => !(await stored(page, 'sp6')).opts.brand, 'the kit off for this video');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('finds a moment by its words and makes a clip of it', async () => {
    const { page, context, errors } = await openEditor('sp7', 'Edit');
    await page.fill('[aria-label="What are you looking for"]', 'going home');
    await page.click('.moments button:has-text("Find")');
    // the model finds nothing here, so the words are searched
    await page.waitForSelector('.moments .moment', { timeout: 120_000 });
    assert.equal(await page.textContent('.moments .moment strong'), 'Then we go home.');
    await themes(page, 'editor-panel-moments');
    await page.click('.moments button:has-text("Make a clip")');
    await page.waitForSelector('.editor-top .clip-of', { timeout: 120_000 });
    assert.match(await page.textContent('.editor-top .clip-of'), /^Clip of Coffee talk · \d+$/);
    const index = await doc(page, 'projects-index');
    assert.ok(index.some((c) => c.id !== 'sp7' && c.clipOf === 'Coffee talk'), 'the clip stored in the projects');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('opens the clip finder for a long source, with its choices and its answer', async () => {
    const { page, context, errors } = await openEditor('sp8', null, 40 * 60);
    await page.click('.editor-top .clips');
    const sheet = page.getByRole('dialog', { name: 'Clips' });
    await sheet.waitFor();
    assert.equal(await page.getAttribute('.clip-finder [aria-label="How many"] [aria-checked="true"]', 'aria-checked'), 'true');
    assert.equal(await page.textContent('.clip-finder [aria-label="How many"] [aria-checked="true"]'), '20');
    await themes(page, 'editor-clip-finder');
    await page.click('text=Find the best clips');
    await page.waitForSelector('.clip-finder .note.error', { timeout: 120_000 });
    assert.equal(await page.textContent('.clip-finder .note.error'), 'No strong standalone moments were found in this video.');
    await page.click('.clip-finder >> text=Close');
    await sheet.waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('matches a reference picture, sent no longer than 768 px', async () => {
    const { page, context, answer, errors } = await openEditor('sp9', 'Style');
    answer.path = [picture];
    await page.click('text=Add pictures');
    await page.waitForSelector('.style-panel .ref-pic');
    await page.fill('[aria-label="Describe the look"]', 'Warm colours, fast cuts');
    const asked = fakes.state.pictures.length;
    await page.click('text=Match this look');
    await until(() => fakes.state.pictures.length > asked, 'the reference sent to the model');
    assert.deepEqual(fakes.state.pictures.at(-1), [768]);
    await page.waitForSelector('.note.busy', { state: 'detached', timeout: 120_000 });
    await page.locator('.style-panel').getByRole('button', { name: 'Clear', exact: true }).click();
    await page.locator('.style-panel .ref-pic').waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('takes the talking-and-pictures mix set on the create screen into the make', async () => {
    // without AI the make only cuts silences, so it needs no fake of the words
    const { page, context, answer, errors } = await openApp(browser, core.url, { settings: { language: 'en' } });
    await noSplash(page);
    await page.click('text=More options');
    await page.waitForSelector('[data-screen="create"]');
    answer.path = video;
    await page.click('text=Add from Gallery');
    await page.waitForSelector('.picked');
    await page.click('.create-mix [aria-label="Set talking and pictures yourself"]');
    const slider = page.locator('.create-mix [aria-label="Talking or pictures"]');
    const d = Number(await slider.inputValue());
    await slider.focus();
    await slider.press('ArrowRight');
    await until(async () => (await page.textContent('.create-mix .mix-value .lbl')) === `${95 - d}% you · ${d + 5}% pictures`, 'the new mix shown');
    await themes(page, 'create-mix');
    await page.click('text=Make my video');
    // the plan sheet asks what kind of video it is; its first answer is kept
    await page.getByRole('dialog', { name: 'Your edit plan' }).waitFor({ timeout: 5 * 120_000 });
    await page.click('text=Start editing now');
    await page.waitForSelector('[data-screen="editor"]', { timeout: 5 * 120_000 });
    const id = (await doc(page, 'projects-index'))[0].id;
    const o = (await doc(page, 'project-' + id)).opts;
    assert.equal(o.mixAuto, false);
    assert.equal(o.ownShare, (95 - d) / 100);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('takes a brand kit made in the panel into the next make, its preview and its saved video', async () => {
    // without AI the make only cuts silences, so it needs no fake of the words
    const { page, context, answer, errors } = await openEditor('sp10', 'Brand', 12, { language: 'en' });
    await page.click('text=Start a new brand kit');
    answer.path = [logo];
    await page.click('.brand-panel >> text=Choose logo');
    await page.waitForSelector('.brand-panel .logo-box img');
    await page.$eval('[aria-label="Logo opacity"]', (el) => {
      el.value = '1';
      el.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.fill('[aria-label="Main colour, any colour"]', '#2050e0');
    await page.check('[aria-label="Opening card"]');
    await page.fill('.brand-panel [placeholder="Your name or business"]', 'Ana Bakes');
    const kit = await until(async () => {
      const k = await page.evaluate(() => JSON.parse(localStorage.getItem('snipora.brandkit')));
      return k?.intro?.text === 'Ana Bakes' && k.colors[0] === '#2050e0' && k.opacity === 1 && k.logoUrl ? k : null;
    }, 'the kit kept on the device');

    // the next video, made on the create screen without AI
    const made = new Set((await doc(page, 'projects-index')).map((c) => c.id));
    await page.click('[aria-label="Back to projects"]');
    await page.click('text=More options');
    await page.waitForSelector('[data-screen="create"]');
    answer.path = video;
    await page.click('text=Add from Gallery');
    await page.waitForSelector('.picked');
    await page.click('text=Make my video');
    await page.getByRole('dialog', { name: 'Your edit plan' }).waitFor({ timeout: 5 * 120_000 });
    await page.click('text=Start editing now');
    await page.waitForSelector('[data-screen="editor"] .lanes', { timeout: 5 * 120_000 });
    const id = (await doc(page, 'projects-index')).find((c) => !made.has(c.id)).id;
    const brand = (await doc(page, 'project-' + id)).opts.brand;
    assert.deepEqual({ logoUrl: brand.logoUrl, colors: brand.colors, intro: brand.intro, opacity: brand.opacity }, { logoUrl: kit.logoUrl, colors: kit.colors, intro: kit.intro, opacity: 1 });

    await seekTo(page, 0.5);
    await until(async () => near(await canvasRgb(page, CARD_SPOT.x + 0.1, CARD_SPOT.y + 0.04), CARD_RGB, 30), 'the opening card in the brand colour');
    await seekTo(page, 6);
    await until(async () => near(await canvasRgb(page, LOGO_SPOT.x + 0.035, LOGO_SPOT.y + 0.017), LOGO_RGB, 30), 'the logo in its corner');

    const saved = await saveVideo(page, context);
    const card = frameRgb(saved, 0.5, CARD_SPOT);
    assert.ok(near(card, CARD_RGB, 40), `the opening card in the saved video (${card})`);
    const mark = frameRgb(saved, 6, LOGO_SPOT);
    assert.ok(near(mark, LOGO_RGB, 50), `the corner logo in the saved video (${mark})`);
    // the card is gone once it has played, and the logo is not drawn over it while it shows
    assert.ok(!near(frameRgb(saved, 6, CARD_SPOT), CARD_RGB, 40), 'no card at 6 s');
    assert.ok(!near(frameRgb(saved, 0.5, LOGO_SPOT), LOGO_RGB, 50), 'no logo on the card');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('adds a beat to a stored promo, seen in the beat list and in the preview', async () => {
    const app = await openApp(browser, core.url, { settings });
    const { page, context, errors } = app;
    await putProject(page, promoProject('pb1'));
    await page.reload();
    await noSplash(page);
    await page.click('[data-project="pb1"] .card-open');
    await page.waitForSelector('[data-screen="editor"] .beat-list');
    const beats = page.locator('.beat-list li.beat');
    assert.equal(await beats.count(), 3);
    // the end card's picture, where the new beat will start
    await beats.nth(2).locator('button.link').click();
    await until(async () => (await page.$eval('.stage-canvas', (c) => c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data[3])) > 0, 'the preview drew');
    await page.waitForTimeout(500);
    const endCard = await page.$eval('.stage-canvas', (c) => c.toDataURL());
    await beats.nth(1).locator('button.link').click();
    await page.click('.beat-list >> text=Add a beat after this one');
    await page.click('.beat-list .chips >> text=App on a device');
    await until(async () => (await beats.count()) === 4, 'four beats');
    assert.equal(await beats.nth(2).locator('strong').textContent(), 'App on a device · phone');
    assert.equal(await beats.nth(2).locator('button.link .fine').textContent(), '0:05.0 – 0:12.5');
    assert.equal(await beats.nth(3).locator('strong').textContent(), 'End card');
    const p = await until(async () => {
      const d = await stored(page, 'pb1');
      return d.promo.beats.length === 4 ? d : null;
    }, 'the new beat stored');
    assert.deepEqual(p.promo.beats.map((b) => b.kind), ['open', 'title', 'device', 'endcard']);
    assert.equal(p.tl.duration, 15.5);
    // the length slider rebuilds the promo when it is let go, not while it moves
    const length = '.beat-list li.beat.on input[type="range"]';
    assert.equal(await moveWithoutRelease(page, length, [8, 8.5, 9]), false, 'no rebuild while the length moves');
    assert.equal(await beats.nth(2).locator('button.link .fine').textContent(), '0:05.0 – 0:12.5');
    assert.match(await page.textContent('.beat-list li.beat.on .sp-slider span'), /^Length 9\.0 s$/);
    await page.$eval(length, (el) => el.dispatchEvent(new PointerEvent('pointerup', { bubbles: true })));
    await until(async () => (await beats.nth(2).locator('button.link .fine').textContent()) === '0:05.0 – 0:14.0', 'the longer beat in the list');
    // the preview at 5 s now shows the device, no longer the end card
    await beats.nth(2).locator('button.link').click();
    await until(async () => (await page.$eval('.stage-canvas', (c) => c.toDataURL())) !== endCard, 'the device beat drawn where the end card was');
    await themes(page, 'editor-panel-beats');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
