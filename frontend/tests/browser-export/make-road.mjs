// The main road as a user walks it in serve mode, in Debian's chromium: the product's own page
// under its own policy; a phone's 10-bit HEVC video picked on the create screen (converted, as
// Chromium cannot decode it) with a script pasted; the make against fake services on
// 127.0.0.1 (speech, model, stock site); a save from the projects list watched in the exports
// panel; then the saved MP4, its licence note and the project files checked with real tools.
// `node tests/browser-export/make-road.mjs`
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { buildApp, workDir } from '../browser-app/serve.mjs';
import { frontend, openBrowser, PAGE_TIMEOUT, startCore, until } from '../support/core.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { checkRoad, heardLines, ROAD_SCRIPT, ROAD_SETTINGS, spokenVideo } from './tools.mjs';

let fakes;
let core;
let browser;
let talk;
const fixtures = workDir('snipora-road-fixtures');

before(async () => {
  spawnSync('bash', [resolve(frontend, '../scripts/gen/music.sh')], { stdio: ['ignore', 'ignore', 'inherit'] });
  talk = spokenVideo(fixtures, 1, { hevc: true });
  fakes = await startFakes();
  fakes.addRecording('talk', talk.samples, heardLines(talk.lines));
  fakes.serveStock(fixtures);
  const out = workDir('snipora-road-app');
  buildApp(out);
  core = await startCore(out, { name: 'road', env: fakes.env });
  browser = await openBrowser();
});

after(async () => {
  await browser?.close();
  await core?.stop();
  await fakes?.close();
});

// A command of the core with the page's own token.
const command = (page, name, args) =>
  page.evaluate(
    async ([name, args]) => {
      const res = await fetch('/ipc/' + name, { method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Snipora-Token': sessionStorage.getItem('zq.serveToken') }, body: JSON.stringify(args) });
      if (!res.ok) throw new Error(await res.text());
      return res.json();
    },
    [name, args],
  );

describe('the main road', () => {
  it('makes the video from the create screen, saves it from the projects list and the MP4 shows the stock clip', async () => {
    const context = await browser.newContext({ viewport: { width: 1180, height: 820 } });
    await context.addInitScript((settings) => {
      if (sessionStorage.getItem('road.set')) return;
      localStorage.setItem('zq.settings.v2', JSON.stringify(settings));
      localStorage.setItem('zq.consent', 'no');
      sessionStorage.setItem('road.set', '1');
    }, ROAD_SETTINGS);
    // The native file dialog answers with the video; "Show file" is noted, not opened.
    await context.route('**/ipc/plugin/dialog/open', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(talk.path) }));
    const revealed = [];
    await context.route('**/ipc/reveal', (route) => {
      revealed.push(JSON.parse(route.request().postData()).path);
      return route.fulfill({ status: 200, contentType: 'application/json', body: 'null' });
    });
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => m.type() === 'error' && /Content Security Policy|Refused/.test(m.text()) && problems.push(m.text()));
    await page.goto(core.url);
    await page.waitForSelector('[data-screen="tabs"]');
    assert.match(await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content'), /'wasm-unsafe-eval'/);

    await page.click('text=More options');
    await page.click('text=Add from Gallery');
    await page.waitForSelector(`[data-picked="${talk.path}"]`);
    await page.click('.format[data-format="youtube"]');
    await page.fill('#script-box', ROAD_SCRIPT);
    await page.click('text=Make my video');
    await page.waitForSelector('[data-screen="making"]');
    await page.waitForSelector('[data-screen="editor"]', { timeout: 5 * PAGE_TIMEOUT });
    await page.click('.back');
    await page.waitForSelector('.card');

    const [card] = JSON.parse(await command(page, 'store_get', { name: 'projects-index' }));
    const project = JSON.parse(await command(page, 'store_get', { name: 'project-' + card.id }));
    // The converted copy is H.264 that this browser plays.
    assert.match(project.src.videoPath ?? '', /-PresetHEVCHighestQuality\.mov$/);
    const played = await page.evaluate(async (path) => {
      const v = document.createElement('video');
      v.muted = true;
      v.src = '/media/' + encodeURIComponent(path);
      await v.play();
      await new Promise((ok) => v.requestVideoFrameCallback(() => ok()));
      v.pause();
      return `${v.videoWidth}x${v.videoHeight}`;
    }, project.src.videoPath);
    assert.equal(played, '1280x720');

    // The save from the projects list, watched in the banner and the exports sheet.
    await page.click('.section-head >> text=Select');
    await page.click(`[data-project="${card.id}"] .card-open`);
    await page.click('.batchbar >> text=1080p');
    await page.evaluate(() => {
      window.__lines = [];
      new MutationObserver(() => {
        const t = document.querySelector('.sjtext')?.textContent;
        if (t && window.__lines.at(-1) !== t) window.__lines.push(t);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    await page.click('.batchbar >> text=Save video');
    await page.waitForSelector('.sjbar.ok, .sjbar.bad', { timeout: 5 * PAGE_TIMEOUT });
    const lines = await page.evaluate(() => window.__lines);
    assert.ok(lines.some((l) => /^Exporting 1 video · \d+%/.test(l)), lines.join(' | '));
    assert.equal(lines.at(-1), 'Export finished', lines.join(' | '));
    assert.equal(await page.textContent('.section-head button.chip .long'), '1 exported');
    await page.click('[aria-label="Show the exports"]');
    assert.equal(await page.textContent('.sheet.exports .job.done .jobline'), 'Ready · 1920×1080 · 25 fps');
    await page.click('.sheet.exports >> text=Show file');
    await until(() => revealed.length, 'the saved file shown');
    const path = revealed[0];
    assert.ok(path.startsWith(join(core.home, 'Videos')) && existsSync(path), path);

    const failures = checkRoad({ project, path, lines: talk.lines, dir: workDir('snipora-road-check') });
    assert.deepEqual(failures, []);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
