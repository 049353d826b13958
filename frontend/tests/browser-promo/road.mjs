// Promos as a user makes them in serve mode, in Debian's chromium, against the real core and fake
// services on 127.0.0.1: a brief, a spoken voice-over, a screen recording and a clip of footage
// picked on the create screen make a stored promo; a voice file without sound stops with the
// advice to share it as M4A or MP3; a typed request alone and a voice-over alone make promos that
// save to MP4s, read with ffprobe and looked at frame by frame. `node tests/browser-promo/road.mjs`
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { buildApp, ffmpeg, workDir } from '../browser-app/serve.mjs';
import { musicLibrary, openBrowser, PAGE_TIMEOUT, startCore } from '../support/core.mjs';
import { startFakes, STOCK_RGB } from '../browser-make/fakes.mjs';
import { meanVolume } from '../browser-export/listen.mjs';
import { command, frameColour, heardLines, openServed, probe, ROAD_SCRIPT, ROAD_SETTINGS, saveFromProjects, watchText } from '../browser-export/tools.mjs';
import { spokenSound, writeWav } from '../support/spoken.mjs';

const dir = workDir('snipora-promo-road');
const files = {};
let lines;
let fakes;
let core;
let browser;

before(async () => {
  musicLibrary();
  const spoken = spokenSound(dir);
  lines = spoken.lines;
  writeWav(join(dir, 'voice.wav'), spoken.samples);
  files.voice = ffmpeg(join(dir, 'my voiceover.m4a'), ['-i', join(dir, 'voice.wav'), '-c:a', 'aac', '-b:a', '96k']);
  // A phone's screen recording and a clip of the person's own footage, neither with sound.
  const picture = (src, secs) => ['-f', 'lavfi', '-i', `${src}:r=30:d=${secs}`, '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p'];
  files.recording = ffmpeg(join(dir, 'app-demo.mp4'), picture('testsrc2=s=720x1280', 20));
  files.footage = ffmpeg(join(dir, 'beans.mp4'), picture('color=c=0x20c040:s=1280x720', 6));
  // "A voice recording" that holds pictures only.
  files.mute = ffmpeg(join(dir, 'memo.mp4'), picture('testsrc2=s=320x240', 3));
  fakes = await startFakes();
  fakes.addRecording('voice', spoken.samples, heardLines(lines));
  fakes.serveStock(dir);
  const out = workDir('snipora-promo-road-app');
  buildApp(out);
  core = await startCore(out, { name: 'promo-road', env: fakes.env });
  browser = await openBrowser();
});

after(async () => {
  await browser?.close();
  await core?.stop();
  await fakes?.close();
});

const ORDER = ['main', 'beats', 'beats-top', 'cards', 'voice', 'sfx', 'music'];
const STEPS = ['Listening to every word', 'Finding the best parts', 'Adding captions, graphics and music', 'Finding B-roll'];
const NO_SOUND = "This voice recording's sound can't be opened on this device. Share or save it as M4A or MP3 from your recorder app and add it again.";

// The create screen with what the file dialog answers for voice-overs, videos and footage.
async function openCreate(settings, picks) {
  const app = await openServed(browser, core.url, settings, (kind) => picks[kind]);
  await app.page.click('text=More options');
  await app.page.waitForSelector('[data-screen="create"]');
  return app;
}

// Starts the make with `request` typed in the ask bar; answers the step lines shown on the way.
async function make(page, request) {
  await page.fill('.askbar .chat-box', request);
  await watchText(page, '[data-screen="making"] .status', '__steps');
  await page.click('text=Make my video');
  await page.waitForSelector('[data-screen="editor"], .making-error', { timeout: 5 * PAGE_TIMEOUT });
  return page.evaluate(() => window.__steps);
}

// The editor's project, stored, once the editor is left for the projects list.
async function storedPromo(page) {
  const id = await page.evaluate(() => localStorage.getItem('zq.openProject'));
  await page.click('.back');
  await page.waitForSelector(`[data-project="${id}"]`);
  const doc = JSON.parse(await command(page, 'store_get', { name: 'project-' + id }));
  // The store keeps media as a list and layers as pairs.
  return { ...doc, media: Object.fromEntries(doc.media.map((m) => [m.key, m])), layers: Object.fromEntries(doc.layers) };
}

const track = (project, id) => project.tl.tracks.find((t) => t.id === id);

function checkTracks(project) {
  const ids = project.tl.tracks.map((t) => t.id);
  assert.deepEqual(ids, ORDER.filter((id) => ids.includes(id)), 'promo tracks in their order');
  for (const id of ['main', 'cards', 'music']) assert.ok(ids.includes(id), `a ${id} track in ${ids}`);
  assert.equal(track(project, 'music').clips.length, 1, `one music clip (notes: ${project.notes.join(' ')})`);
  assert.match(track(project, 'music').clips[0].src, /^lib:/);
}

// The spread of the grey levels of the frame at `t`: a drawn card is far from a flat fill.
function frameSpread(path, t) {
  const r = spawnSync('ffmpeg', ['-v', 'error', '-ss', t.toFixed(3), '-i', path, '-frames:v', '1', '-vf', 'scale=64:64', '-f', 'rawvideo', '-pix_fmt', 'gray', '-'], { maxBuffer: 1 << 20 });
  if (r.status !== 0 || r.stdout.length !== 64 * 64) throw new Error(`no frame at ${t} s of ${path}`);
  const mean = r.stdout.reduce((a, v) => a + v, 0) / r.stdout.length;
  return Math.sqrt(r.stdout.reduce((a, v) => a + (v - mean) ** 2, 0) / r.stdout.length);
}

// The saved MP4 is the promo: its picture in the format's size and length, with sound, and a
// drawn card in the middle of each card clip with words.
function checkSaved(project, path) {
  const { video, audio, duration } = probe(path);
  assert.ok(video && audio, 'a picture and a sound stream');
  assert.equal(video.codec_name, 'h264');
  assert.ok(Math.abs(video.width / video.height - project.info.width / project.info.height) < 0.01, `${video.width}x${video.height}`);
  assert.ok(Math.abs(duration - project.tl.duration) < 0.5, `${duration} s saved for a ${project.tl.duration} s promo`);
  const cards = track(project, 'cards').clips.filter((c) => c.dur > 1 && (c.beat.kind === 'endcard' || c.beat.words?.trim()));
  assert.ok(cards.length, 'cards to look at');
  for (const c of cards) {
    // A typing card shows its words once the dots have given way to the tick.
    const t = c.at + c.dur * (c.beat.kind === 'typing' ? 0.85 : 0.5);
    const spread = frameSpread(path, t);
    assert.ok(spread > 8, `the ${c.beat.kind} card at ${t.toFixed(2)} s is drawn (grey spread ${spread.toFixed(1)})`);
  }
}

describe('promos on the create screen', () => {
  it('makes a stored promo from a brief, a voice-over, a screen recording and footage', async () => {
    const { context, page, problems } = await openCreate(ROAD_SETTINGS, { audio: files.voice, video: files.recording, media: [files.footage] });
    await page.click('text=Add from Gallery');
    await page.waitForSelector(`[data-picked="${files.recording}"]`);
    await page.click('text=Add a voiceover');
    await page.waitForSelector('text=Voiceover added');
    await page.click('text=Add your own B-roll');
    await page.waitForSelector('text=Your B-roll: 1 added');
    const brief = ROAD_SCRIPT.replace(/\n/g, ' ');
    const steps = await make(page, brief);
    assert.deepEqual(steps.filter((s) => STEPS.includes(s)), STEPS, steps.join(' | '));
    const project = await storedPromo(page);

    assert.equal(project.promo.brief, brief);
    checkTracks(project);
    for (const id of ['beats', 'voice']) assert.ok(track(project, id), `a ${id} track`);
    assert.deepEqual([...new Set(track(project, 'voice').clips.map((c) => c.src))], ['voice:my voiceover.m4a']);
    assert.ok(project.layers['voice:my voiceover.m4a'], 'the voice-over is a layer');
    // The heard words follow the brief's script where the speech service misheard a name.
    const heard = project.transcript.words.map((w) => w.w).join(' ');
    assert.match(heard, /Roastar/);

    // The planned beats: the device beats carry the recording, the shot the person's footage.
    const kinds = project.promo.beats.map((b) => b.kind);
    assert.deepEqual(kinds, ['open', 'device', 'shot', 'device', 'montage', 'endcard']);
    const rec = 'rec:app-demo.mp4';
    for (const b of project.promo.beats.filter((b) => b.kind === 'device')) assert.deepEqual(b.media, [rec]);
    assert.deepEqual(project.promo.beats[2].media, ['pool:' + files.footage]);
    const devices = track(project, 'beats').clips.filter((c) => c.beat?.kind === 'device');
    assert.ok(devices.length >= 2 && devices.every((c) => c.src === rec), 'device shots play the recording');
    assert.equal(project.media[rec].lic.source, 'own');
    // No stock faces here: the montage says so and stands in with a card.
    assert.ok(project.notes.includes('No faces were found for the montage: add photos of faces, or a stock key in Profile.'), project.notes.join(' | '));
    assert.ok(!project.notes.some((n) => /could not plan/.test(n)), project.notes.join(' | '));
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('stops on a voice-over without sound with the advice to share it as M4A or MP3', async () => {
    const { context, page } = await openCreate(ROAD_SETTINGS, { audio: files.mute });
    await page.click('text=Add a voiceover');
    await page.waitForSelector('text=Voiceover added');
    await make(page, '');
    assert.equal(await page.textContent('.making-error .note.error'), NO_SOUND);
    await context.close();
  });

  it('makes a promo from a typed request without AI and saves it to an MP4', async () => {
    const { context, page, revealed, problems } = await openCreate({ language: 'en' }, {});
    await make(page, 'Make a short promo for my little coffee shop with fresh beans every morning');
    const project = await storedPromo(page);
    checkTracks(project);
    assert.equal(project.src.name, 'Brief');
    const saved = await saveFromProjects(page, revealed, project.id, '720p');
    assert.equal(saved.lines.at(-1), 'Export finished', saved.lines.join(' | '));
    checkSaved(project, saved.path);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('makes a promo from a voice-over alone, with a stock shot, and saves it with the voice heard', async () => {
    const { context, page, revealed, problems } = await openCreate(ROAD_SETTINGS, { audio: files.voice });
    await page.click('text=Add a voiceover');
    await page.waitForSelector('text=Voiceover added');
    await make(page, '');
    const project = await storedPromo(page);
    checkTracks(project);
    const saved = await saveFromProjects(page, revealed, project.id, '720p');
    assert.equal(saved.lines.at(-1), 'Export finished', saved.lines.join(' | '));
    checkSaved(project, saved.path);

    // The voice is heard where its first line plays on the timeline.
    const [clip] = track(project, 'voice').clips;
    const at = (t) => clip.at + t - (clip.in ?? 0);
    const [first] = lines;
    const spoken = meanVolume(saved.path, at(first.start) + 0.2, at(first.end) - 0.2);
    assert.ok(spoken > -35, `the voice's first line at ${spoken.toFixed(1)} dB`);

    // The shot beat without footage of the person's own shows the stock site's clip.
    const shot = project.promo.beats.find((b) => b.kind === 'shot');
    assert.match(shot.media?.[0] ?? '', /^stock:/, `the shot's media (notes: ${project.notes.join(' | ')})`);
    const pic = track(project, 'beats').clips.find((c) => c.src === shot.media[0]);
    const colour = frameColour(saved.path, pic.at + pic.dur / 2);
    assert.ok(colour.every((v, i) => Math.abs(v - STOCK_RGB[i]) < 40), `the stock clip's colour, got ${colour}`);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
