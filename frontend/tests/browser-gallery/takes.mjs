// The takes screen in the app against the real core in serve mode and a speech service of
// ours: two clips of the same spoken lines, filmed in two places, are listened to, their best
// takes kept, and joined into the new video of the create screen.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { until } from '../support/core.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { spokenSound, writeWav } from '../support/spoken.mjs';
import { buildApp, ffmpeg, openBrowser, startCore, workDir } from '../browser-app/serve.mjs';
import { noSplash, openApp, shoot } from '../browser-app/pages.mjs';

const dir = workDir('snipora-takes-fixtures');
const spoken = spokenSound(dir);
const wav = join(dir, 'spoken.wav');
writeWav(wav, spoken.samples);
const clip = (place, size) => {
  mkdirSync(join(dir, place), { recursive: true });
  return ffmpeg(join(dir, place, 'take.mp4'), ['-f', 'lavfi', '-i', `testsrc2=s=${size}:r=25`, '-i', wav, '-t', spoken.seconds.toFixed(3),
    '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac']);
};
const clips = [clip('Kitchen', '320x568'), clip('Garden', '320x568')];

let core;
let browser;
let fakes;
let app;
before(async () => {
  fakes = await startFakes();
  fakes.addRecording('coffee', spoken.samples, spoken.lines);
  const out = workDir('snipora-takes-page');
  buildApp(out);
  core = await startCore(out, { SNIPORA_OPENAI_BASE: fakes.base });
  browser = await openBrowser();
  app = await openApp(browser, core.url, { settings: { keys: { openai: 'sk-test' }, language: 'en' } });
  await noSplash(app.page);
});
after(async () => {
  await browser?.close();
  await core?.stop();
  await fakes?.close();
});

const duration = (path) => Number(spawnSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', path], { encoding: 'utf8' }).stdout.trim());

describe('several takes', () => {
  it('keeps the best take of each line and joins them into a video of the rows\' length', async () => {
    const { page, answer } = app;
    await page.click('text=More options');
    await page.click('text=Several takes or places');
    await page.waitForSelector('[data-screen="takes"]');
    answer.path = clips;
    await page.click('text=Pick my clips');
    await until(async () => (await page.$$('.tk-clip')).length === 2, 'two clips');
    assert.match(await page.textContent('.tk-clips'), /Kitchen.*Garden/s);
    await page.click('text=Find the best takes');
    await page.waitForSelector('.tk-row', { timeout: 300_000 });
    // the second line is said twice in each clip: four lines, each with several takes
    const rows = page.locator('.tk-row');
    assert.equal(await rows.count(), 4);
    assert.match(await page.textContent('.tk-result'), /4 were said more than once: I kept the best take of each\./);
    assert.equal(await page.locator('text=Cut between places').count(), 1);
    await shoot(page, 'takes-rows');

    // leaving every line out leaves nothing to make
    for (let i = 0; i < 4; i++) await rows.nth(i).locator('text=Leave out').click();
    assert.equal(await page.locator('.tk-make').isDisabled(), true);
    for (let i = 0; i < 4; i++) await rows.nth(i).locator('text=Put back').click();
    assert.equal(await page.locator('.tk-make').isDisabled(), false);

    const [, m, s] = (await page.textContent('.tk-result')).match(/Your video will be (\d+):(\d\d) long\./);
    const total = Number(m) * 60 + Number(s);
    await page.click('.tk-make');
    await page.waitForSelector('[data-screen="create"] [data-picked]', { timeout: 300_000 });
    const made = await page.getAttribute('[data-picked]', 'data-picked');
    assert.ok(Math.abs(duration(made) - total) <= 0.6, `${duration(made)} s against ${total} s`);
    assert.deepEqual(app.errors, []);
  });
});
