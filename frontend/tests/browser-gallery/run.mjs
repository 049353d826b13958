// The gallery in the browser against the real core in serve mode, with the real zq-gallery
// (and without it, the page's own picture analyser): `node tests/browser-gallery/run.mjs`.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { buildTestPage, openBrowser, openPage, startCore, until } from '../support/core.mjs';
import { workDir } from '../browser-media/serve.mjs';
import { fresh, people, photos, tagged, videos } from './fixtures.mjs';

const here = new URL('.', import.meta.url).pathname;
const pageDir = workDir('snipora-gallery-page');
const fx = fresh(workDir('snipora-gallery-fixtures'));
const library = join(fx, 'library');
photos(library, 250);
const tags = tagged(library);
const clips = videos(library);
people(library);

let core;
let browser;
let page;
before(async () => {
  buildTestPage(join(here, 'vite.config.ts'), 'GALLERY_PAGE_OUT', pageDir);
  core = await startCore(pageDir, { name: 'gallery' });
  browser = await openBrowser();
  page = await openPage(browser, core.url);
});
after(async () => {
  await browser?.close();
  await core?.stop();
});

const call = (fn, ...args) => page.evaluate(([fn, args]) => window.gallery[fn](...args), [fn, args]);
const stored = () => JSON.parse(readFileSync(join(core.dataFolder, 'store/gallery-index.json'), 'utf8'));
const thumbs = () => (existsSync(join(core.home, 'cache/app.snipora.editor/gthumb')) ? readdirSync(join(core.home, 'cache/app.snipora.editor/gthumb')) : []);
const byName = (index, name) => index.items.find((it) => it.name === name);
const total = 250 + 2 + 2 + 2;

describe('reading with the companion reader', () => {
  it('stores every file with its facts, places, thumbnails and people', async () => {
    assert.equal(await call('readerKind'), 'mac');
    const r = await call('read', library);
    assert.equal(r.n, total);
    assert.deepEqual(r.progress.filter((p) => p.phase === 'look').map((p) => p.done), [120, 240, total]);
    const index = stored();
    assert.equal(index.items.length, total);
    assert.deepEqual(index.source, { kind: 'folder', path: library, label: 'library' });
    assert.deepEqual(
      (({ city, cc, country, region, pv, make, model, taken }) => ({ city, cc, country, region, pv, make, model, taken }))(byName(index, 'paris.jpg')),
      { city: 'Paris', cc: 'FR', country: 'France', region: 'Île-de-France', pv: 2, make: 'Nikon', model: 'D750', taken: Date.UTC(2023, 6, 14, 18, 2, 11) },
    );
    assert.deepEqual([byName(index, 'turned.jpg').w, byName(index, 'turned.jpg').h], [300, 400]);
    assert.deepEqual([byName(index, 'tokyo.mov').city, byName(index, 'tokyo.mov').kind], ['Tokyo', 'video']);
    assert.equal(byName(index, 'loci.3gp').city, 'Paris');
    // newest first, fingerprints made, every thumbnail on disk
    const times = index.items.map((it) => it.taken ?? 0);
    assert.deepEqual(times, [...times].sort((a, b) => b - a));
    assert.ok(index.items.every((it) => it.thumb && it.dh?.length === 16 && it.seen & 8), 'thumbnails and fingerprints');
    assert.ok(thumbs().length >= total);
    const faces = index.items.filter((it) => it.name.startsWith('f-')).flatMap((it) => it.faces ?? []).filter((f) => f.emb);
    assert.ok(faces.length >= 5 && faces.every((f) => f.ek === 'rn' && f.person), `faces ${faces.length}`);
    assert.ok(index.people.length >= 4, `people ${index.people.length}`);
    const thumb = await call('thumb', tags.paris);
    assert.equal(thumb.url, 'blob:');
    assert.ok(thumb.w > 0 && thumb.w <= 384, `thumbnail ${thumb.w}`);
  });

  it('reads nothing the second time and only sorts and saves', async () => {
    const before = stored();
    const r = await call('read', null);
    assert.equal(r.n, total);
    assert.deepEqual(r.progress.map((p) => p.phase), ['list', 'done']);
    const after = stored();
    assert.ok(after.updated >= before.updated);
    assert.deepEqual(after.items, before.items);
  });

  it('keeps the name a person got while a reading ran', async () => {
    photos(library, 130, 250);
    people(library, ['sample6.jpg']);
    call('start', library, -1, { at: 5, name: 'Asha' });
    const { state } = await call('finish');
    assert.equal(state.error, '');
    const index = stored();
    assert.equal(index.items.length, total + 131);
    const asha = index.people.filter((p) => p.name === 'Asha');
    assert.equal(asha.length, 1);
    assert.ok(index.items.some((it) => it.faces?.some((f) => f.person === asha[0].id)), 'her faces are still hers');
  });
});

describe('the reading job', () => {
  it('stops after the batch it is in and keeps what was read', async () => {
    await call('forget');
    call('start', library, 121);
    const { state, reports } = await call('finish');
    assert.equal(state.indexed.stopped, true);
    assert.equal(state.indexed.n, 240);
    assert.equal(stored().items.length, 240);
    assert.ok(reports.some((p) => p.phase === 'people'), 'people were rebuilt');
    assert.deepEqual(reports.filter((p) => p.phase === 'done').map((p) => [p.done, p.note]), [[240, 'stopped']]);
    assert.equal(await page.evaluate(() => localStorage.getItem('zq-gallery-reading')), null);
  });

  it('resumes after a reload and reads the rest', async () => {
    await call('forget');
    call('start', library, -1);
    // a restart in the second batch
    await until(() => page.evaluate(() => (window.gallery.progress()?.done ?? 0) > 120), 'the second batch');
    assert.notEqual(await page.evaluate(() => localStorage.getItem('zq-gallery-reading')), null);
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]', { state: 'attached' });
    await call('resume');
    const { state } = await call('finish');
    assert.equal(state.error, '');
    assert.equal(state.indexed.n, total + 131);
    assert.equal(stored().items.length, total + 131);
  });

  it('forgets the index while a reading runs, and the reading brings nothing back', async () => {
    await call('forget');
    call('start', library, -1, null, 3);
    const { state } = await call('finish');
    assert.equal(state.error, '');
    const index = stored();
    assert.deepEqual([index.items.length, index.people.length, index.source], [0, 0, null]);
    assert.deepEqual(thumbs(), []);
  });
});

describe('reading without the companion reader', () => {
  let pcCore;
  let pcPage;
  const folder = join(fx, 'pc');
  before(async () => {
    fresh(folder);
    for (const f of [tags.paris, tags.turned, clips.tokyo, clips.loci]) copyFileSync(f, join(folder, f.split('/').pop()));
    photos(folder, 3);
    const empty = fresh(join(fx, 'no-companions'));
    mkdirSync(empty, { recursive: true });
    pcCore = await startCore(pageDir, { name: 'gallery-pc', env: { SNIPORA_COMPANION_DIR: empty } });
    pcPage = await openPage(browser, pcCore.url);
  });
  after(() => pcCore?.stop());

  it('reads facts and thumbnails in the page', async () => {
    const pc = (fn, ...args) => pcPage.evaluate(([fn, args]) => window.gallery[fn](...args), [fn, args]);
    assert.equal(await pc('readerKind'), 'pc');
    // the pack stays wanted: a build without its pins reads facts only and downloads nothing
    const r = await pc('read', folder);
    assert.equal(r.n, 7);
    const index = JSON.parse(readFileSync(join(pcCore.dataFolder, 'store/gallery-index.json'), 'utf8'));
    const paris = byName(index, 'paris.jpg');
    assert.deepEqual([paris.city, paris.make, paris.model, paris.taken, paris.w, paris.h], ['Paris', 'Nikon', 'D750', Date.UTC(2023, 6, 14, 18, 2, 11), 400, 300]);
    assert.deepEqual([byName(index, 'turned.jpg').w, byName(index, 'turned.jpg').h], [300, 400]);
    const tokyo = byName(index, 'tokyo.mov');
    assert.deepEqual([tokyo.city, tokyo.kind, tokyo.w, Math.round(tokyo.dur)], ['Tokyo', 'video', 320, 3]);
    assert.equal(byName(index, 'loci.3gp').city, 'Paris');
    assert.ok(index.items.every((it) => it.thumb?.endsWith('.jpg') && it.seen === (1 | 8)), JSON.stringify(index.items.map((it) => [it.name, it.thumb, it.seen])));
    const thumb = await pcPage.evaluate((p) => window.gallery.thumb(p), join(folder, 'tokyo.mov'));
    assert.deepEqual([thumb.url, thumb.w, thumb.h], ['blob:', 320, 240]);
    const again = await pc('read', folder);
    assert.deepEqual(again.progress.map((p) => p.phase), ['list', 'done']);
  });
});
