// The ask bar, the chat bar's dictation, the caption presets and the spelling panel mounted alone
// in Debian's chromium (with its fake microphone), against the real core in serve mode with the
// model and the speech service faked on 127.0.0.1: `node tests/browser-panels/run.mjs`.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { buildTestPage, openBrowser, openPage, startCore, until } from '../support/core.mjs';
import { workDir } from '../browser-media/serve.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { fakeSpeech } from '../browser-player/fixtures.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const fx = workDir('snipora-panels-fixtures');
let fakes;
let speech;
let core;
let browser;
let page;

before(async () => {
  fakes = await startFakes();
  speech = await fakeSpeech();
  const out = workDir('snipora-panels-page');
  buildTestPage(join(here, 'vite.config.ts'), 'PANELS_PAGE_OUT', out, 'the panels page did not build');
  // the signed-in account's speech service answers dictation
  core = await startCore(out, { name: 'panels', env: { ...fakes.env, SNIPORA_API_BASE: speech.base } });
  browser = await openBrowser(['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream', '--autoplay-policy=no-user-gesture-required']);
  page = await openPage(browser, core.url);
});

after(async () => {
  await browser?.close();
  await core?.stop();
  await fakes?.close();
  await speech?.close();
});

const mount = (which, settings = {}) => page.evaluate(([w, s]) => window.panels.mount(w, s), [which, settings]);
const project = () => page.evaluate(() => window.panels.project());
const openai = { keys: { openai: 'sk-test' } };
const chatAsks = () => fakes.state.asked.filter((a) => a.system.startsWith('You are the hands')).length;

describe('the ask bar', () => {
  it('changes the project and replies; an empty ask or one while busy is ignored', async () => {
    await mount('ask', openai);
    const box = page.locator('.chat-box');
    assert.equal(await page.locator('.chat-send').isDisabled(), true, 'an empty ask cannot be sent');
    await box.fill('   ');
    await box.press('Enter');
    assert.equal(chatAsks(), 0);
    await box.fill('Make the captions bigger please');
    await box.press('Enter');
    await box.press('Enter');
    const reply = page.locator('.ask-reply');
    await reply.waitFor({ timeout: 120_000 });
    assert.equal(await reply.textContent(), 'Captions are bigger now. Not right? Tap undo at the top.');
    assert.equal((await project()).opts.capSize, 1.3);
    assert.equal(chatAsks(), 1, 'one request while the first ran');
    assert.equal(await box.inputValue(), '');
    await reply.click();
    await box.fill('Do something');
    await box.press('Enter');
    await until(async () => (await page.locator('.ask-reply').textContent().catch(() => '')) === 'Which part should change?', 'the second reply');
    assert.equal(await box.inputValue(), 'Do something', 'a request that changed nothing stays in the box');
  });
});

describe('the chat bar', () => {
  it("fills the box from Chromium's fake microphone through the speech service", async () => {
    await mount('chat', { licence: 'acct-token', language: 'en' });
    const box = page.locator('.chat-box');
    await box.fill('Please');
    await page.getByRole('button', { name: 'Talk' }).click();
    await until(async () => (await box.getAttribute('placeholder')) === 'Listening… say it now', 'the bar listening');
    // the fake device's tone moves the ring; a request under 0.4 s would not be sent
    await until(async () => /0px 0px 0px ([3-9]|1[0-2])/.test((await page.locator('.chat-mic').getAttribute('style')) ?? ''), 'the level ring');
    await new Promise((r) => setTimeout(r, 1500));
    await page.getByRole('button', { name: 'Stop and use what I said' }).click();
    await until(async () => (await box.inputValue()) === 'Please turn the music down', 'the heard words in the box');
    assert.equal(await box.getAttribute('placeholder'), 'Say it');
    assert.equal(speech.state.uploads.length, 1);
    assert.equal(speech.state.uploads[0].wav?.rate, 16000);
    assert.deepEqual(await page.evaluate(() => window.panels.sent()), [], 'dictation without autoSendVoice waits for send');
  });
});

describe('the caption presets', () => {
  it("show each preset's sample and apply it for the project's format; emoji and size", async () => {
    await mount('captions');
    const preset = (label) => page.locator('.cap-preset').filter({ has: page.locator('strong', { hasText: new RegExp(`^${label}$`) }) });
    const sample = (label) =>
      preset(label).locator('.cap-sample span').evaluateAll((spans) =>
        spans.map((e) => {
          const s = getComputedStyle(e);
          return { color: s.color, bg: s.backgroundColor, shadow: s.textShadow, upper: s.textTransform === 'uppercase' };
        }),
      );
    const white = 'rgb(255, 255, 255)';
    const clear = 'rgba(0, 0, 0, 0)';
    // highlight: the second word on a pill of the accent, dark text on a bright accent
    const punch = await sample('Punch');
    assert.deepEqual([punch[1].bg, punch[1].color, punch[0].bg, punch[0].upper], ['rgb(198, 244, 50)', 'rgb(17, 17, 17)', clear, true]);
    // bold: the second word in the accent; an outline of 1.4 is a 3-pixel shadow
    const loud = await sample('Loud');
    assert.deepEqual(loud.map((w) => w.color), [white, 'rgb(255, 225, 77)', white]);
    assert.equal(loud[0].shadow, 'rgb(0, 0, 0) 0px 0px 3px, rgb(0, 0, 0) 0px 0px 3px, rgba(0, 0, 0, 0.6) 0px 2px 3px');
    // karaoke: the first two words lit; boxed without an outline: white, no shadow
    assert.deepEqual((await sample('Karaoke')).map((w) => w.color), ['rgb(61, 224, 255)', 'rgb(61, 224, 255)', white]);
    assert.deepEqual((await sample('News box')).map((w) => [w.color, w.shadow]), [[white, 'none'], [white, 'none'], [white, 'none']]);

    await preset('Punch').click();
    const opts = (await project()).opts;
    assert.deepEqual([opts.capPreset, opts.caption, opts.accent, opts.capSize, opts.capPos], ['punch', 'highlight', '#C6F432', 1.06, 0.68]);
    assert.equal(await preset('Punch').getAttribute('aria-pressed'), 'true');
    await page.getByLabel('Add a matching emoji now and then').check();
    await page.getByLabel('Caption size').fill('1.25');
    const after = (await project()).opts;
    assert.deepEqual([after.capEmoji, after.capSize, after.capPreset], [true, 1.25, 'punch']);
  });
});

describe('the spelling panel', () => {
  it('imports an .srt as plain lines and refuses a 3 MB file', async () => {
    await mount('spell', openai);
    await page.getByRole('button', { name: 'Add your script' }).click();
    const srt = join(fx, 'script.srt');
    writeFileSync(srt, '1\n00:00:00,000 --> 00:00:02,000\n<i>Hi I am John Smith.</i>\n\n2\n00:00:03,000 --> 00:00:05,000\nWe sell coffee today.\n');
    const big = join(fx, 'big.txt');
    writeFileSync(big, 'word '.repeat(600_000));
    const chooser = async (file) => {
      const [c] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Choose a text file' }).click()]);
      await c.setFiles(file);
    };
    await chooser(big);
    await page.getByRole('alert').waitFor();
    assert.equal(await page.getByRole('alert').textContent(), 'That file could not be read as text. Open it, copy the words and paste them here.');
    await chooser(srt);
    const area = page.locator('.script-card textarea');
    await until(async () => (await area.inputValue()) !== '', 'the file in the box');
    assert.equal(await area.inputValue(), 'Hi I am John Smith.\n\nWe sell coffee today.');
    await page.getByRole('button', { name: 'Use this script' }).click();
    assert.equal((await project()).script, 'Hi I am John Smith.\n\nWe sell coffee today.');
  });

  it('applied groups report their counts; Enter commits and Escape cancels a hand fix', async () => {
    await page.evaluate(() => window.panels.set({ ...window.panels.project() }));
    await page.getByText('2 to check').waitFor({ timeout: 60_000 });
    await page.locator('.spelling-row', { hasText: 'Smith' }).getByRole('button', { name: 'Apply' }).click();
    await page.getByText('1 caption word and 1 on-screen text corrected. Undo is at the top.').waitFor();
    assert.equal((await project()).tl.tracks[2].clips[0].text, 'Meet SMITH');
    const word = page.locator('.caption-line .fix-word', { hasText: 'coffee' });
    await word.click();
    await page.locator('input.fix-input').fill('tea');
    await page.locator('input.fix-input').press('Escape');
    assert.ok(!(await project()).transcript.words.some((w) => w.w === 'tea'), 'Escape leaves the word');
    await page.locator('.caption-line .fix-word', { hasText: 'coffee' }).click();
    await page.locator('input.fix-input').fill('tea');
    await page.locator('input.fix-input').press('Enter');
    await until(async () => (await project()).transcript.words.some((w) => w.w === 'tea'), 'the fixed word');
  });
});
