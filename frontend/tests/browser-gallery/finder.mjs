// The gallery finder in the app against the real core in serve mode: the scope card, a
// reading of a chosen folder, found answers, the who card, and a montage made while the
// finder was left, opened from the toast on the create screen.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { until } from '../support/core.mjs';
import { buildApp, openBrowser, startCore, workDir } from '../browser-app/serve.mjs';
import { command, noSplash, openApp, shoot } from '../browser-app/pages.mjs';
import { fresh, photos } from './fixtures.mjs';

const library = join(fresh(workDir('snipora-finder-fixtures')), 'library');
photos(library, 5);

let core;
let browser;
let app;
before(async () => {
  const out = workDir('snipora-finder-page');
  buildApp(out);
  core = await startCore(out);
  browser = await openBrowser();
  app = await openApp(browser, core.url);
  await noSplash(app.page);
});
after(async () => {
  await browser?.close();
  await core?.stop();
});

const texts = (page, sel) => page.$$eval(sel, (els) => els.map((e) => e.textContent.trim()));
const ask = async (page, text) => {
  await page.fill('.gf-screen .askbar textarea', text);
  await page.click('.gf-screen .askbar button:has-text("Find")');
};

describe('gallery finder', () => {
  it('asks how much to read once, reads the folder, asks who someone is, and makes a video while it is left', async () => {
    const { page, answer } = app;
    await page.click('text=More options');
    await page.click('text=Find in my Gallery');
    await page.waitForSelector('[data-screen="find"]');
    await ask(page, 'beach');
    await page.waitForSelector('.gf-access');
    await ask(page, 'dogs');
    await until(async () => (await texts(page, '.gf-said')).includes('First choose how much I should look through, above. Then I will answer that.'), 'the second answer');
    assert.equal((await page.$$('.gf-access')).length, 1);
    await shoot(page, 'finder-scope');

    answer.path = library;
    await page.click('text=Choose my photos folder');
    // the question asked before the reading is answered when it ends
    await page.waitForSelector('.gf-found', { timeout: 300_000 });
    await ask(page, 'everything');
    await until(async () => (await page.$$('.gf-found:not(.old) .gf-cell')).length === 5, 'five cells');
    await shoot(page, 'finder-found');

    // nobody is called wife: the finder asks, and answers without her when told to
    await ask(page, 'my wife');
    await page.waitForSelector('.gf-who');
    assert.match(await page.textContent('.gf-who'), /Before I look, I need to know what your wife looks like\..*How does your wife look\?/s);
    assert.equal(await page.locator('.gf-who >> text=Pick photos').count(), 1);
    const answers = (await page.$$('.gf-found')).length;
    await page.click('text=Look without them');
    await until(async () => (await page.$$('.gf-found')).length === answers + 1, 'the answer without her');
    assert.match(await page.textContent('.gf-who'), /Skipped/);

    // the montage goes on when the finder is left; the toast tells when it is ready
    await ask(page, 'everything');
    await until(async () => (await page.$$('.gf-found:not(.old) .gf-cell')).length === 5, 'five cells again');
    await page.click('.gf-make');
    await page.click('.gf-screen .back');
    await page.waitForSelector('[data-screen="create"]');
    await page.waitForSelector('.gf-toast >> text=Your video is ready', { timeout: 300_000 });
    await page.click('.gf-toast >> text=Open');
    await page.waitForSelector('[data-screen="create"] [data-picked]');
    assert.match(await page.getAttribute('[data-picked]', 'data-picked'), /\.mp4$/);
    assert.deepEqual(app.errors, []);
  });

  it('shows a big answer 60 at a time: 120 more, then the last 20', async () => {
    const { page, context } = await openApp(browser, core.url);
    await noSplash(page);
    const items = Array.from({ length: 200 }, (_, k) => ({
      id: `b${k}`, path: `/nowhere/b${k}.jpg`, name: `b${k}.jpg`, kind: 'photo', size: 1, mtime: 0, seen: 3,
      taken: Date.UTC(2024, 0, 1) + k * 3_600_000, labels: [['beach', 0.9]],
    }));
    await command(page, 'store_put', { name: 'gallery-index', json: JSON.stringify({ v: 1, source: null, items, people: [], updated: 1 }) });
    await page.reload();
    await noSplash(page);
    await page.click('text=More options');
    await page.click('text=Find in my Gallery');
    await ask(page, 'beach');
    const cells = () => page.$$eval('.gf-found:not(.old) .gf-cell', (els) => els.length);
    await until(async () => (await cells()) === 60, 'the first 60');
    assert.equal(await page.textContent('.gf-more'), 'Show 120 more');
    assert.match(await page.textContent('.gf-found'), /That is a lot for one video\. Narrow it down\?/);
    await page.click('.gf-more');
    await until(async () => (await cells()) === 180, '180 shown');
    assert.equal(await page.textContent('.gf-more'), 'Show 20 more');
    await page.click('.gf-more');
    await until(async () => (await cells()) === 200, 'all 200');
    assert.equal(await page.locator('.gf-more').count(), 0);
    await context.close();
  });
  it('says when no photo has all of three people in it', async () => {
    const { page, context } = await openApp(browser, core.url);
    await noSplash(page);
    const names = ['Anna', 'Ben', 'Cleo'];
    const people = names.map((name, k) => ({ id: `p${k}`, name, faces: 2 }));
    // each in two photos of their own, never together
    const items = Array.from({ length: 6 }, (_, k) => ({
      id: `n${k}`, path: `/nowhere/n${k}.jpg`, name: `n${k}.jpg`, kind: 'photo', size: 1, mtime: 0, seen: 3,
      taken: Date.UTC(2024, 0, 1) + k * 3_600_000, faces: [{ x: 0.3, y: 0.3, w: 0.2, h: 0.2, person: `p${k % 3}` }],
    }));
    await command(page, 'store_put', { name: 'gallery-index', json: JSON.stringify({ v: 1, source: null, items, people, updated: 1 }) });
    await page.reload();
    await noSplash(page);
    await page.click('text=More options');
    await page.click('text=Find in my Gallery');
    for (const name of names) await page.click(`.gf-person:has-text("${name}")`);
    await page.click('text=Find Anna and Ben and Cleo together');
    await page.waitForSelector('.gf-found');
    assert.match(await page.textContent('.gf-found'), /I could not find anything for that/);
    assert.match(await page.textContent('.gf-found'), /No photo has all of them in it\. Try fewer people, or each one on their own\./);
    await context.close();
  });
  it('tells of a reading that ended after the finder was left, and its Find opens the finder', async () => {
    const { page, context, answer } = await openApp(browser, core.url);
    await noSplash(page);
    await command(page, 'store_put', { name: 'gallery-index', json: JSON.stringify({ v: 1, source: null, items: [], people: [], updated: 1 }) });
    await page.reload();
    await noSplash(page);
    await page.click('text=More options');
    await page.click('text=Find in my Gallery');
    await ask(page, 'everything');
    await page.waitForSelector('.gf-access');
    answer.path = library;
    await page.click('text=Choose my photos folder');
    await page.click('.gf-screen .back');
    await page.waitForSelector('[data-screen="create"]');
    await page.waitForSelector('.gf-toast >> text=Your Gallery is ready: 5 photos and videos', { timeout: 300_000 });
    await page.click('.gf-toast >> text=Find');
    await page.waitForSelector('[data-screen="find"]');
    await context.close();
  });
});
