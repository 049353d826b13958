// Whole flows of the application against the real core in serve mode:
// `node tests/browser-app/run.mjs`. Screenshots go to <build>/screenshots/.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { until } from '../support/core.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { spokenSound, writeWav } from '../support/spoken.mjs';
import { buildApp, ffmpeg, openBrowser, startCore, workDir } from './serve.mjs';
import { bareProject as bareOf, command, doc, makeFrom, noSplash, openApp, putProject, shoot, testVideo, themes } from './pages.mjs';

let core;
let browser;
let fakes;
const files = {};

// The make's spoken lines on a test picture of the given size.
function spokenVideo(name, size, spoken) {
  const dir = workDir('snipora-app-fixtures');
  const wav = join(dir, 'spoken.wav');
  writeWav(wav, spoken.samples);
  return ffmpeg(join(dir, name), ['-f', 'lavfi', '-i', `testsrc2=s=${size}:r=25`, '-i', wav, '-t', spoken.seconds.toFixed(3), '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac']);
}

before(async () => {
  files.run = testVideo('Morning run.mp4', 180, 320);
  files.talk = testVideo('Studio talk.mp4', 320, 180);
  const spoken = spokenSound(workDir('snipora-app-fixtures'));
  files.upright = spokenVideo('Coffee upright.mp4', '320x568', spoken);
  files.wide = spokenVideo('Coffee wide.mp4', '568x320', spoken);
  files.silent = ffmpeg(join(workDir('snipora-app-fixtures'), 'Harbour.mp4'), ['-f', 'lavfi', '-i', 'testsrc2=s=320x180:d=4:r=30', '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p']);
  fakes = await startFakes();
  fakes.addRecording('coffee', spoken.samples, spoken.lines);
  const out = workDir('snipora-app-page');
  buildApp(out);
  core = await startCore(out, { SNIPORA_OPENAI_BASE: fakes.base, SNIPORA_ANTHROPIC_BASE: fakes.base });
  browser = await openBrowser();
  // The plan sheet has checks of its own below; the other makes go straight through.
  const { page, context } = await openApp(browser, core.url);
  await command(page, 'store_put', { name: 'plan-auto', json: 'true' });
  await context.close();
});

after(async () => {
  await browser?.close();
  await core?.stop();
  await fakes?.close();
});

const open = (options) => openApp(browser, core.url, options);
const bareProject = (id, name, over) => bareOf(id, name, files.run, over);
const cardNames = (page) => page.locator('.card-name').allTextContents();

describe('projects', () => {
  it('are stored by a make, listed newest first, reopened and autosaved', async () => {
    const { page, context, answer, errors } = await open();
    await noSplash(page);
    await themes(page, 'home-empty');
    await makeFrom(page, answer, files.run);
    assert.equal(await page.evaluate(() => localStorage.getItem('zq.making')), null);
    await page.click('.back');
    await page.waitForSelector('[data-screen="tabs"]');
    await makeFrom(page, answer, files.talk);
    await page.click('.back');
    await page.waitForSelector('.card');
    assert.deepEqual(await cardNames(page), ['Studio talk', 'Morning run']);

    const index = await doc(page, 'projects-index');
    assert.deepEqual(index.map((c) => c.name), ['Studio talk', 'Morning run']);
    const runId = index[1].id;
    const stored = await doc(page, 'project-' + runId);
    assert.equal(stored.v, 1);
    assert.equal(stored.src.path, files.run);

    // Reopen the older one and change its name: the autosave stores it and it moves up.
    await page.click(`[data-project="${runId}"] .card-open`);
    await page.waitForSelector('[data-screen="editor"]');
    await page.waitForFunction((id) => localStorage.getItem('zq.openProject') === id, runId);
    await page.locator('.title-field').press('End');
    await page.locator('.title-field').pressSequentially(' edited');
    await page.waitForSelector('.save-state[data-saved="0"]');
    await page.waitForSelector('.save-state[data-saved="1"]', { timeout: 120_000 });
    assert.equal((await doc(page, 'project-' + runId)).name, 'Morning run edited');
    assert.equal((await doc(page, 'projects-index'))[0].id, runId);

    // The project open in the editor opens again at the next start.
    await page.reload();
    await page.waitForSelector('[data-screen="editor"]');
    assert.equal(await page.inputValue('.title-field'), 'Morning run edited');
    await page.click('.back');
    await page.waitForSelector('.card');
    assert.deepEqual(await cardNames(page), ['Morning run edited', 'Studio talk']);
    assert.equal(await page.evaluate(() => localStorage.getItem('zq.openProject')), null);

    // Rename from the card's menu, copy, delete.
    await page.click(`[data-project="${runId}"] [aria-label="More"]`);
    await page.click('text=Make a copy');
    await page.waitForFunction(() => document.querySelectorAll('.card').length === 3);
    assert.deepEqual((await cardNames(page))[0], 'Morning run edited (copy)');
    const copyId = (await doc(page, 'projects-index'))[0].id;
    await page.click(`[data-project="${copyId}"] [aria-label="More"]`);
    await page.click('text=Delete');
    assert.match(await page.textContent('.confirm p'), /^Delete “Morning run edited \(copy\)”\? Your original video is not touched\.$/);
    await page.click('.confirm .btn.danger');
    await page.waitForFunction(() => document.querySelectorAll('.card').length === 2);
    assert.equal(await doc(page, 'project-' + copyId), null);

    await noSplash(page);
    await themes(page, 'projects');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('screens', () => {
  it('create and making screens, and a make that goes on behind the tabs', async () => {
    const { page, context, answer, errors } = await open();
    await noSplash(page);
    await page.click('text=More options');
    await page.waitForSelector('[data-screen="create"]');
    await themes(page, 'create-empty');
    answer.path = files.talk;
    await page.click('text=Add from Gallery');
    await page.waitForSelector('.picked');
    assert.equal(await page.inputValue('.name'), 'Studio talk');
    assert.equal(await page.getAttribute('.askbar .chat-box', 'placeholder'), 'Describe it (optional)');
    assert.equal(await page.textContent('.askbar .chat-note'), 'Without AI: silences cut and music added');
    await themes(page, 'create');

    answer.held.on = true;
    await page.click('text=Make my video');
    await page.waitForSelector('[data-screen="making"]');
    assert.equal(await page.textContent('.making h1'), 'Editing your video');
    await page.waitForFunction(() => document.querySelector('.status')?.textContent === 'Cleaning up your voice', null, { timeout: 300_000 });
    assert.match(await page.textContent('.steps'), /^Step 9 of 12\d+%$/);
    await themes(page, 'making');

    // Back keeps the make going behind the tabs; a second make waits its turn.
    await page.click('text=Keep using the app');
    await page.waitForSelector('[data-screen="tabs"]');
    assert.match(await page.textContent('.jobbar'), /^Making your video…\d+%$/);
    assert.match(await page.textContent('[data-tab="projects"] .tab-badge'), /^\d+%$/);
    await page.click('text=More options');
    answer.path = files.run;
    await page.click('text=Add from Gallery');
    await page.waitForSelector('.picked');
    await page.click('text=Make my video');
    assert.equal(await page.textContent('.message'), 'One video is being made. It will be ready soon.');
    await page.click('.back');
    answer.held.on = false;
    answer.held.release();
    await page.waitForSelector('.jobbar.ready', { timeout: 300_000 });
    assert.equal(await page.textContent('[data-tab="projects"] .tab-badge'), '1');
    await page.click('.jobbar');
    await page.waitForSelector('[data-screen="editor"]');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('stop drops the running make and clears "zq.making"', async () => {
    const { page, context, answer } = await open();
    await noSplash(page);
    answer.path = files.run;
    await page.click('text=Choose a video');
    await page.waitForSelector('[data-screen="making"]');
    assert.ok(await page.evaluate(() => localStorage.getItem('zq.making')));
    await page.click('text=Stop');
    await page.waitForSelector('[data-screen="create"]');
    await page.waitForFunction(() => localStorage.getItem('zq.making') === null, null, { timeout: 300_000 });
    await page.waitForTimeout(300);
    assert.equal(await page.locator('[data-screen="making"]').count(), 0);
    await context.close();
  });

  it('a make cut short by a closed app is told at the next start', async () => {
    const { page, context } = await open();
    await page.evaluate(() => localStorage.setItem('zq.making', JSON.stringify({ name: 'Beach day', at: 1 })));
    await page.reload();
    await page.waitForSelector('.message');
    assert.equal(
      await page.textContent('.message'),
      'Your video “Beach day” was still being made when the app was closed. Your footage is safe: tap New video and start it again.',
    );
    assert.equal(await page.evaluate(() => localStorage.getItem('zq.making')), null);
    await context.close();
  });
});

describe('the plan sheet', () => {
  const withAi = { settings: { keys: { openai: 'sk-test' }, language: 'en' } };
  const sheet = (page) => page.getByRole('dialog', { name: 'Your edit plan' });
  const startMake = async (page, answer, path) => {
    answer.path = path;
    await page.click('text=Choose a video');
    await page.waitForSelector('[data-screen="making"]');
    await sheet(page).waitFor({ timeout: 300_000 });
  };
  const lastProject = async (page) => doc(page, 'project-' + (await doc(page, 'projects-index'))[0].id);

  it('upright: the kind, the style and the plan; "Let the AI choose from now on" is kept and the next make skips it', async () => {
    const { page, context, answer, errors } = await open(withAi);
    await noSplash(page);
    await command(page, 'store_put', { name: 'plan-auto', json: 'false' });
    await startMake(page, answer, files.upright);
    const s = sheet(page);
    assert.equal(await s.locator('h3').textContent(), 'What kind of video is this?');
    assert.equal(await s.locator('.plan-why').textContent(), 'You explain how to brew coffee. Tap another if I got it wrong.');
    assert.equal(await s.locator('.plan-kind').count(), 7);
    assert.equal(await s.locator('.plan-kind.on').textContent(), 'EducationalMy guess');
    await themes(page, 'plan-sheet-upright-kind');
    await s.getByRole('button', { name: 'Next' }).click();
    assert.equal(await s.locator('h3').textContent(), 'Pick a style for the graphics');
    assert.equal(await s.locator('.plan-look').count(), 11);
    assert.equal(await s.locator('.plan-look.on').textContent(), 'ChalkboardSuits this video');
    assert.deepEqual(await s.locator('.look-preview').first().evaluate((c) => [c.style.width, c.style.height]), ['144px', '256px']);
    // the previews are painted: more than one colour on the canvas
    assert.ok(await s.locator('.look-preview').nth(3).evaluate((c) => new Set(Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.filter((_, i) => i % 4 === 0))).size > 4));
    await s.getByRole('radio', { name: 'Blueprint' }).click();
    await s.getByText('Keep this style for my next videos').click();
    await shoot(page, 'plan-sheet-upright-style-dark');
    await s.getByRole('button', { name: 'Next' }).click();
    assert.equal(await s.locator('.plan-summary').textContent(), 'Educational, with graphics in Blueprint.');
    assert.deepEqual(await s.locator('.plan-beat strong').allTextContents(), ['The opening.', 'Hook', 'Build', 'Payoff']);
    assert.match(await s.locator('.plan-beat').nth(2).textContent(), /Infographics and cards, B-roll: The three steps of a good brew/);
    assert.equal(await s.locator('.plan-skip li').textContent(), 'Sound effects. Your voice carries it without them.');
    await themes(page, 'plan-sheet-upright-plan');
    await s.getByRole('button', { name: /^Let the AI choose from now on/ }).click();
    await page.waitForSelector('[data-screen="editor"]', { timeout: 300_000 });
    assert.equal(await doc(page, 'plan-auto'), true);
    assert.deepEqual(await doc(page, 'gfx-default-style'), { look: 'blueprint' });
    const made = await lastProject(page);
    assert.ok(made.notes.includes('Edited as educational.'), made.notes.join('\n'));
    assert.equal(made.opts.style, 'educational');
    assert.ok(made.sight.moments.length >= 2, 'the footage was described');

    // the next make does not ask
    await page.click('.back');
    await page.waitForSelector('[data-screen="tabs"]');
    answer.path = files.run;
    await page.click('text=Choose a video');
    await page.waitForSelector('[data-screen="editor"]', { timeout: 300_000 });
    assert.equal(await sheet(page).count(), 0);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('wide: larger, flatter previews; Escape and back close it with no answer and the make goes on', async () => {
    const { page, context, answer, errors } = await open(withAi);
    await noSplash(page);
    await command(page, 'store_put', { name: 'plan-auto', json: 'false' });
    await command(page, 'store_remove', { name: 'gfx-default-style' });
    await page.click('text=More options');
    await page.click('[data-format="youtube"]');
    answer.path = files.wide;
    await page.click('text=Add from Gallery');
    await page.waitForSelector('.picked');
    await page.click('text=Make my video');
    await sheet(page).waitFor({ timeout: 300_000 });
    const s = sheet(page);
    await s.getByRole('button', { name: 'Next' }).click();
    assert.deepEqual(await s.locator('.look-preview').first().evaluate((c) => [c.style.width, c.style.height]), ['224px', '126px']);
    await themes(page, 'plan-sheet-wide-style');
    await s.getByRole('button', { name: 'Next' }).click();
    await shoot(page, 'plan-sheet-wide-plan-dark');
    await page.keyboard.press('Escape');
    await page.waitForSelector('[data-screen="editor"]', { timeout: 300_000 });
    const made = await lastProject(page);
    assert.ok(made.notes.includes('Edited as educational (you explain how to brew coffee).'), made.notes.join('\n'));
    // Nobody chose a style: the plan's look, in colours the look signature picks for it.
    assert.equal(made.opts.gfxStyle.look, 'chalk');
    assert.ok(['chalk', 'pastel', 'lime', 'ice', 'gold'].includes(made.opts.gfxStyle.colors), made.opts.gfxStyle.colors);
    assert.equal(await doc(page, 'plan-auto'), false);

    await page.click('.back');
    await page.waitForSelector('[data-screen="tabs"]');
    answer.path = files.silent;
    await page.click('text=Choose a video');
    await sheet(page).waitFor({ timeout: 300_000 });
    // this one has no sound: the plan has no beats, so the kind's own lines stand for them
    await sheet(page).getByRole('button', { name: 'Next' }).click();
    await sheet(page).getByRole('button', { name: 'Next' }).click();
    assert.equal(await sheet(page).locator('.plan-beat').count(), 0);
    assert.deepEqual((await sheet(page).locator('.plan-lines li').allTextContents()).slice(0, 2), ['A drawn animation for each idea that is hard to picture', 'Infographics for numbers, steps and comparisons']);
    assert.ok((await sheet(page).locator('.plan-warn').allTextContents()).includes('No talking was found, so the edit follows the footage and the music.'));
    await page.goBack();
    await page.waitForSelector('[data-screen="editor"]', { timeout: 300_000 });
    assert.ok((await lastProject(page)).notes.some((n) => n.startsWith('Edited as ')));
    await command(page, 'store_put', { name: 'plan-auto', json: 'true' });
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('back', () => {
  it('follows the rule: dialog, then the screen, then the tab', async () => {
    const { page, context } = await open();
    await noSplash(page);
    // styles tab -> projects tab
    await page.click('[data-tab="styles"]');
    await page.waitForSelector('.styles-tab');
    await shoot(page, 'styles-dark');
    await page.goBack();
    await page.waitForFunction(() => document.querySelector('[data-tab="projects"].on'));
    // create -> tabs, the picked video cleared
    await page.click('text=More options');
    await page.waitForSelector('[data-screen="create"]');
    await page.goBack();
    await page.waitForSelector('[data-screen="tabs"]');
    // a project whose video is gone: the sheet closes first, the screen stays
    const gone = bareProject('pgone', 'Lost clip', { src: { name: 'lost.mp4', path: '/nowhere/lost.mp4', url: '' } });
    await putProject(page, gone);
    await page.reload();
    await page.click('[data-project="pgone"] .card-open');
    await page.waitForSelector('text=Find your video');
    assert.equal(await page.textContent('.sheet .sub'), 'We can\'t open the original video for “Lost clip”. Pick it again — your edits are kept.');
    await page.goBack();
    await page.waitForSelector('text=Find your video', { state: 'detached' });
    assert.equal(await page.locator('[data-screen="tabs"]').count(), 1);
    // editor -> tabs
    await putProject(page, bareProject('pok', 'Kept clip'));
    await page.reload();
    await page.click('[data-project="pok"] .card-open');
    await page.waitForSelector('[data-screen="editor"]');
    await page.goBack();
    await page.waitForSelector('[data-screen="tabs"]');
    // and from home the history holds nothing of ours
    await page.waitForFunction(() => (history.state?.zq ?? null) === null);
    await context.close();
  });
});

describe('errors', () => {
  it('uncaught errors and rejections land in the problems document', async () => {
    const { page, context } = await open();
    await page.evaluate(() => {
      setTimeout(() => {
        throw new Error('kaboom in a timer');
      }, 0);
      Promise.reject(new Error('nobody caught this'));
    });
    await page.waitForFunction(async () => true);
    const find = (list, where, text) => list.find((p) => p.where === where && p.msg.includes(text));
    const problems = await until(async () => {
      const list = (await doc(page, 'problems')) ?? [];
      return find(list, 'window', 'kaboom') && find(list, 'promise', 'nobody') && list;
    }, 'both problems in the log');
    assert.match(find(problems, 'window', 'kaboom')?.msg ?? '', /kaboom in a timer/);
    assert.match(find(problems, 'promise', 'nobody')?.msg ?? '', /^nobody caught this\n/);
    // nothing else of the earlier flows was logged (a skipped view transition is no problem)
    assert.deepEqual(problems.filter((p) => !['kaboom', 'nobody'].some((t) => p.msg.includes(t))).map((p) => p.msg), []);
    await context.close();
  });

  it('a screen that fails shows the calm panel and logs the problem', async () => {
    const { page, context, errors } = await open();
    await noSplash(page);
    await putProject(page, bareProject('pbad', 'Broken', { tl: null }));
    await page.reload();
    await page.click('[data-project="pbad"] .card-open');
    await page.waitForSelector('[data-failed="editor"]');
    await noSplash(page);
    assert.equal(await page.textContent('.panel-box h1'), "That didn't work");
    assert.equal(await page.textContent('.panel-box .sub'), 'Your work is saved. Nothing was lost.');
    await shoot(page, 'error-panel-dark');
    await until(async () => ((await doc(page, 'problems')) ?? []).some((p) => p.where === 'editor'), "the editor's problem in the log");
    await page.click('text=Back to projects');
    await page.waitForSelector('[data-screen="tabs"]');
    // the broken project does not reopen at the next start
    assert.equal(await page.evaluate(() => localStorage.getItem('zq.openProject')), null);
    assert.ok(errors.length <= 1);
    await context.close();
  });

  it('a crash log of the last run is recorded as "native crash" and removed', async () => {
    const { page, context } = await open();
    mkdirSync(core.dataFolder, { recursive: true });
    const log = join(core.dataFolder, 'crash.log');
    writeFileSync(log, '1766100000 panicked at cut/plan: index out of bounds\n');
    await page.reload();
    const entry = await until(async () => ((await doc(page, 'problems')) ?? []).find((p) => p.where === 'native crash'), 'the crash in the log');
    assert.equal(entry?.msg, '1766100000 panicked at cut/plan: index out of bounds');
    assert.equal(existsSync(log), false);
    await context.close();
  });
});

describe('motion and consent', () => {
  it('screen changes use view transitions, and none under reduced motion', async () => {
    const normal = await open();
    await noSplash(normal.page);
    await normal.page.click('[data-tab="styles"]');
    await normal.page.click('[data-tab="projects"]');
    const withMotion = await normal.page.evaluate(() => window.__transitions);
    assert.ok(withMotion >= 2, `transitions ${withMotion}`);
    await normal.context.close();

    const calm = await open({ reducedMotion: 'reduce' });
    assert.equal(await calm.page.getAttribute('.splash img', 'src'), '/brand/Logo-Dark.svg');
    await calm.page.click('[data-tab="styles"]');
    await calm.page.waitForSelector('.styles-tab');
    await calm.page.click('[data-tab="projects"]');
    await calm.page.waitForSelector('.home');
    await calm.page.click('text=More options');
    await calm.page.waitForSelector('[data-screen="create"]');
    assert.equal(await calm.page.evaluate(() => window.__transitions), 0);
    const anim = await calm.page.evaluate(() => getComputedStyle(document.querySelector('.screen')).animationName);
    assert.equal(anim, 'none');
    await calm.context.close();
  });

  it('asks about usage counts once, on the tabs', async () => {
    const { page, context } = await open({ consent: null });
    await page.waitForSelector('text=Help improve Snipora?', { timeout: 120_000 });
    await noSplash(page);
    await shoot(page, 'consent-dark');
    await page.click('text=No thanks');
    await page.waitForSelector('text=Help improve Snipora?', { state: 'detached' });
    assert.equal(await page.evaluate(() => localStorage.getItem('zq.consent')), 'no');
    await context.close();
  });

  it('the theme and big text follow the settings', async () => {
    const { page, context } = await open({ settings: { theme: 'light', themeChosen: true, bigText: true } });
    assert.deepEqual((await page.evaluate(() => document.documentElement.className)).split(' ').sort(), ['big', 'light']);
    const tokens = await page.evaluate(() => {
      const s = getComputedStyle(document.documentElement);
      return [s.getPropertyValue('--brand').trim(), s.getPropertyValue('--fs').trim(), getComputedStyle(document.body).fontSize];
    });
    assert.deepEqual(tokens, ['#b4ee3a', '19px', '19px']);
    assert.equal(await page.locator('.wordmark .vc-on-light').isVisible(), true);
    assert.equal(await page.locator('.wordmark .vc-on-dark').isVisible(), false);
    await context.close();
  });
});
