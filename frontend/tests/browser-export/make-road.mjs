// The main road as a user walks it in serve mode, in Debian's chromium: the product's own page
// under its own policy; a phone's 10-bit HEVC video picked on the create screen (converted, as
// Chromium cannot decode it); the make against fake services on 127.0.0.1 (speech, model, stock
// site); a save from the projects list watched in the exports panel; then the saved MP4, its
// licence note and the project files checked with real tools.
// `node tests/browser-export/make-road.mjs`
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { buildApp, workDir } from '../browser-app/serve.mjs';
import { musicLibrary, openBrowser, PAGE_TIMEOUT, startCore, until } from '../support/core.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { bestMatch, meanVolume, samples } from './listen.mjs';
import { checkRoad, command, framePsnr, heardLines, openServed, ROAD_SCRIPT, ROAD_SETTINGS, saveFromProjects, spokenVideo } from './tools.mjs';

let fakes;
let core;
let browser;
let talk;
const fixtures = workDir('snipora-road-fixtures');

before(async () => {
  musicLibrary();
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

// The app with these settings; the file dialog answers with the video.
const openApp = (settings) => openServed(browser, core.url, settings, () => talk.path);

// The video picked on the create screen in the YouTube shape, a style and a script chosen, the
// make run to the editor and left; answers the stored project.
async function makeFromCreate(page, { style = 'talking', script = '' }) {
  await page.click('text=More options');
  await page.click('text=Add from Gallery');
  await page.waitForSelector(`[data-picked="${talk.path}"]`);
  await page.click('.format[data-format="youtube"]');
  await page.click(`.style-card[data-style="${style}"]`);
  if (script) {
    await page.click('text=Add your script');
    await page.fill('[role="dialog"][aria-label="Your script"] textarea', script);
    await page.click('text=Use this script');
  }
  await page.click('text=Make my video');
  await page.waitForSelector('[data-screen="making"]');
  // The plan sheet asks once: the user takes the plan as it is.
  const plan = '[role="dialog"][aria-label="Your edit plan"]';
  await page.waitForSelector(`${plan}, [data-screen="editor"]`, { timeout: 5 * PAGE_TIMEOUT });
  if (await page.locator(plan).count()) await page.click(`${plan} >> text=Start editing now`);
  await page.waitForSelector('[data-screen="editor"]', { timeout: 5 * PAGE_TIMEOUT });
  await page.click('.back');
  await page.waitForSelector('.card');
  const [card] = JSON.parse(await command(page, 'store_get', { name: 'projects-index' }));
  return JSON.parse(await command(page, 'store_get', { name: 'project-' + card.id }));
}

// The project saved again after the page is reloaded; answers the new video's path once its
// licence note (written after the video) is beside it.
async function saveAgain(page, id) {
  const folder = join(core.home, 'Videos', 'Snipora');
  const had = new Set(readdirSync(folder));
  await page.reload();
  await page.waitForSelector('.card');
  await page.click('.section-head >> text=Select');
  await page.click(`[data-project="${id}"] .card-open`);
  await page.click('.batchbar >> text=1080p');
  await page.click('.batchbar >> text=Save video');
  const file = await until(() => readdirSync(folder).find((n) => !had.has(n) && n.endsWith('.mp4') && existsSync(join(folder, n.replace(/\.mp4$/, ' - licences.txt')))), 'the second save', 5 * PAGE_TIMEOUT);
  return join(folder, file);
}

describe('the main road', () => {
  it('makes the video from the create screen with a script, saves it from the projects list, and the MP4 shows the stock clip', async () => {
    const { context, page, revealed, problems } = await openApp(ROAD_SETTINGS);
    assert.match(await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content'), /'wasm-unsafe-eval'/);
    fakes.state.graphics = true;
    const project = await makeFromCreate(page, { script: ROAD_SCRIPT }).finally(() => (fakes.state.graphics = false));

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

    const saved = await saveFromProjects(page, revealed, project.id);
    assert.ok(saved.lines.some((l) => /^Exporting 1 video · \d+%/.test(l)), saved.lines.join(' | '));
    assert.equal(saved.lines.at(-1), 'Export finished', saved.lines.join(' | '));
    assert.equal(saved.chip, '1 exported');
    assert.equal(saved.jobLine, 'Ready · 1920×1080 · 25 fps');
    assert.ok(saved.path.startsWith(join(core.home, 'Videos')) && existsSync(saved.path), saved.path);

    assert.deepEqual(checkRoad({ project, path: saved.path, lines: talk.lines, dir: workDir('snipora-road-check') }), []);

    // The model's graphic is on the graphics lane, and in the saved video's pixels at its time and
    // only there: the same project saved with that lane hidden differs from it just under the graphic.
    const placed = (project.tl.tracks.find((t) => t.id === 'gfx')?.clips ?? []).filter((c) => c.auto);
    assert.deepEqual(placed.map((c) => [c.gfx.kind, c.gfx.said]), [['type', 4]], project.notes.join(' / '));
    const [graphic] = placed;
    const bare = structuredClone(project);
    bare.tl.tracks.find((t) => t.id === 'gfx').hidden = true;
    await command(page, 'store_put', { name: 'project-' + project.id, json: JSON.stringify(bare) });
    const without = await saveAgain(page, project.id);
    const inside = framePsnr(saved.path, graphic.at + graphic.dur / 2, without, graphic.at + graphic.dur / 2);
    const before = framePsnr(saved.path, graphic.at - 0.8, without, graphic.at - 0.8);
    assert.ok(inside < 25 && before > 35, `with and without the graphic: ${inside.toFixed(1)} dB under it, ${before.toFixed(1)} dB before it`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('lays the chosen library track under a travel film, ducked while the speaker talks and rising in a pause', async () => {
    // the director sees a travel film too, so its plan keeps the travel style
    fakes.state.kind = 'travel';
    const { context, page, revealed, problems } = await openApp({ keys: { openai: 'sk-test' }, language: 'en' });
    const project = await makeFromCreate(page, { style: 'travel' }).finally(() => (fakes.state.kind = 'educational'));
    const { path } = await saveFromProjects(page, revealed, project.id);
    const library = JSON.parse(readFileSync(join(musicLibrary(), 'catalog.json'), 'utf8')).tracks;
    const music = project.tl.tracks.find((t) => t.id === 'music')?.clips ?? [];
    assert.equal(music.length, 1, `one music clip (notes: ${project.notes.join(' ')})`);
    const [clip] = music;
    const track = library.find((t) => 'lib:' + t.file === clip.src);
    assert.ok(track, `${clip.src} is a library track`);
    assert.deepEqual([clip.at, clip.in ?? 0], [0, 0]);

    // The licence note names the track and its credit.
    const note = readFileSync(path.replace(/\.mp4$/, ' - licences.txt'), 'utf8');
    assert.ok(note.includes(`- ${track.title} (audio)\n  Source: library, by ${track.credit}`), note);

    // Where a source moment lands in the film: travel keeps the pauses, so each lies inside one clip.
    const main = project.tl.tracks[0].clips.filter((c) => !c.teaser);
    const at = (src) => {
      const c = main.find((x) => src >= (x.in ?? 0) && src <= (x.in ?? 0) + x.dur);
      assert.ok(c, `source ${src} s is in the film`);
      return c.at + (src - (c.in ?? 0));
    };
    // The second take is said, then three seconds pass before the next line.
    const [, , said, next] = talk.lines;
    const pause = [at(said.end + 1.2), at(next.start - 0.5)];
    const speech = [at(said.start + 0.4), at(said.end - 0.4)];
    assert.ok(pause[1] - pause[0] > 1, `a pause of ${pause[1] - pause[0]} s to listen to`);

    // The voice is the same on both sides, the music is not: the side signal is the music alone.
    // Measured against the track's own level at the same moments, as the track is chosen at
    // random and its loudness moves.
    const source = join(musicLibrary(), track.file);
    const gain = (span) => meanVolume(path, ...span, 'side') - meanVolume(source, ...span, 'side');
    const underSpeech = gain(speech);
    const inPause = gain(pause);
    assert.ok(inPause - underSpeech >= 6, `music at ${underSpeech.toFixed(1)} dB under speech, ${inPause.toFixed(1)} dB in the pause`);

    // In the pause the sound is the chosen track at the same moment, and not another one.
    const heard = samples(path, ...pause);
    const lag = 800; // 50 ms at 16 kHz
    const sound = (t) => samples(join(musicLibrary(), t.file), ...pause);
    const match = bestMatch(heard, sound(track), lag);
    assert.ok(match > 0.9, `the chosen track matches the pause by ${match.toFixed(2)}`);
    for (const other of library.filter((t) => t.file !== track.file).slice(0, 3)) {
      const m = bestMatch(heard, sound(other), lag);
      assert.ok(m < 0.6, `${other.file} matches the pause by ${m.toFixed(2)}`);
    }
    assert.deepEqual(problems, []);
    await context.close();
  });
});
