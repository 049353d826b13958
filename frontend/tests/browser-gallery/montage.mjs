// The photo montage in the browser against the real core in serve mode: an MP4 of the
// expected length with picture and sound, and a stopped one that leaves nothing behind.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { buildTestPage, openBrowser, openPage, startCore } from '../support/core.mjs';
import { workDir } from '../browser-media/serve.mjs';
import { fresh, photos } from './fixtures.mjs';

const here = new URL('.', import.meta.url).pathname;
const pageDir = workDir('snipora-montage-page');
const library = join(fresh(workDir('snipora-montage-fixtures')), 'library');
photos(library, 5);

let core;
let browser;
let page;
before(async () => {
  buildTestPage(join(here, 'vite.config.ts'), 'GALLERY_PAGE_OUT', pageDir);
  core = await startCore(pageDir, { name: 'montage' });
  browser = await openBrowser();
  page = await openPage(browser, core.url);
  await page.evaluate((dir) => window.gallery.read(dir), library);
});
after(async () => {
  await browser?.close();
  await core?.stop();
});

const names = ['p000.jpg', 'p001.jpg', 'p002.jpg', 'p003.jpg', 'p004.jpg'];
const workFolder = () => join(core.home, 'cache/app.snipora.editor/gallery');
const probe = (path) => {
  const r = spawnSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_name,width,height:format=duration', '-of', 'json', path], { encoding: 'utf8' });
  return JSON.parse(r.stdout);
};

describe('photo montage', () => {
  it('makes an 11.2 s reel of five photos with picture and sound', async () => {
    const r = await page.evaluate((n) => window.gallery.montage(n), names);
    assert.equal(r.error, '');
    assert.ok(r.ready?.src.path.endsWith('.mp4'), JSON.stringify(r));
    const facts = probe(r.ready.src.path);
    assert.deepEqual(facts.streams.map((s) => s.codec_name).sort(), ['aac', 'h264']);
    assert.deepEqual(facts.streams.filter((s) => s.width).map((s) => [s.width, s.height]), [[1080, 1920]]);
    assert.ok(Math.abs(Number(facts.format.duration) - 11.2) < 0.1, `duration ${facts.format.duration}`);
  });

  it('leaves no file and no error when stopped at 40 %', async () => {
    const before = existsSync(workFolder()) ? readdirSync(workFolder()) : [];
    const r = await page.evaluate((n) => window.gallery.montage(n, 0.4), names);
    assert.equal(r.ready, null);
    assert.equal(r.error, '');
    assert.ok(r.seen >= 0.4);
    assert.deepEqual(existsSync(workFolder()) ? readdirSync(workFolder()) : [], before);
  });
});
