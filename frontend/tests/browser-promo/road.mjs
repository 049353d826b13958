// Promos as a user makes them in serve mode, in Debian's chromium, against the real core and fake
// services on 127.0.0.1: a brief, a spoken voice-over, a screen recording and a clip of footage
// picked on the create screen make a stored promo; a voice file without sound stops with the
// advice to share it as M4A or MP3; a typed request alone and a voice-over alone make promos that
// play in the editor (a drawn card on the stage, the voice and the sound effects heard) and save
// to MP4s, read with ffprobe, looked at frame by frame and listened to.
// `node tests/browser-promo/road.mjs`
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { buildApp, ffmpeg, workDir } from '../browser-app/serve.mjs';
import { musicLibrary, openBrowser, PAGE_TIMEOUT, startCore, until } from '../support/core.mjs';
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
  // The recording's screen is still but for two taps: a button lights up at 6 s, another at 12.5 s.
  const taps = "drawbox=x=520:y=1050:w=120:h=120:color=white:t=fill:enable='gte(t,6)',drawbox=x=80:y=200:w=120:h=120:color=yellow:t=fill:enable='gte(t,12.5)'";
  files.recording = ffmpeg(join(dir, 'tap-demo.mp4'), [...picture('color=c=0x283044:s=720x1280', 20), '-vf', taps]);
  files.footage = ffmpeg(join(dir, 'beans.mp4'), picture('color=c=0x20c040:s=1280x720', 6));
  // "A voice recording" that holds pictures only.
  files.mute = ffmpeg(join(dir, 'memo.mp4'), picture('testsrc2=s=320x240', 3));
  fakes = await startFakes();
  fakes.addRecording('voice', spoken.samples, heardLines(lines));
  fakes.serveStock(dir);
  const out = workDir('snipora-promo-road-app');
  buildApp(out);
  core = await startCore(out, { name: 'promo-road', env: fakes.env });
  // The preview's sound starts without a gesture of its own, as the player checks run it.
  browser = await openBrowser(['--autoplay-policy=no-user-gesture-required']);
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

// The project the editor has open, as stored (the store keeps media as a list and layers as pairs).
async function openDoc(page) {
  const id = await page.evaluate(() => localStorage.getItem('zq.openProject'));
  const doc = JSON.parse(await command(page, 'store_get', { name: 'project-' + id }));
  return { ...doc, media: Object.fromEntries(doc.media.map((m) => [m.key, m])), layers: Object.fromEntries(doc.layers) };
}

// The music lane muted in the editor, so that what the preview and the saved video hold besides
// it can be heard on its own; answers once the change is stored.
async function muteMusic(page) {
  await page.click('[data-name="music"] button:has-text("Mute")');
  await page.waitForSelector('[data-name="music"] button:has-text("Unmute")');
  await page.waitForSelector('.save-state[data-saved="1"]', { timeout: PAGE_TIMEOUT });
  await until(async () => track(await openDoc(page), 'music').muted === true, 'the muted music lane stored');
}

const ACCENT = [0xc0, 0xfc, 0x48];

// Plays the open project in the editor from `from` until the playhead reaches `to`: answers the
// share of the stage's pixels in the promo accent at `to`, and the sound blocks the preview
// scheduled on the way ({pos, len, rms} in timeline seconds).
async function playInEditor(page, from, to) {
  await until(
    () => page.$eval('.stage-canvas', (c) => c.width > 0 && c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data[3] > 0),
    'the preview drew its first picture',
  );
  await page.evaluate(() => {
    window.__blocks = [];
    if (window.__listening) return;
    window.__listening = true;
    const copy = AudioBuffer.prototype.copyToChannel;
    AudioBuffer.prototype.copyToChannel = function (data, channel, ...rest) {
      let sum = 0;
      for (let i = 0; i < data.length; i++) sum += data[i] * data[i];
      const rms = Math.sqrt(sum / Math.max(1, data.length));
      if (channel === 0) window.__blocks.push({ frames: data.length, rms });
      else if (window.__blocks.length) window.__blocks.at(-1).rms = Math.max(window.__blocks.at(-1).rms, rms);
      return copy.call(this, data, channel, ...rest);
    };
  });
  await page.$eval('.transport .scrub', (el, v) => {
    el.value = String(v);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }, from);
  await page.waitForTimeout(300);
  await page.click('.transport .play');
  const seen = await page.evaluate(
    ([to, accent]) =>
      new Promise((done) => {
        const started = performance.now();
        const look = () => {
          const at = Number(document.querySelector('.transport .scrub').value);
          if (at >= to) {
            const c = document.querySelector('.stage-canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let n = 0;
            for (let i = 0; i < d.length; i += 4) if (Math.abs(d[i] - accent[0]) < 40 && Math.abs(d[i + 1] - accent[1]) < 40 && Math.abs(d[i + 2] - accent[2]) < 60) n++;
            done({ at, accent: n / (d.length / 4) });
          } else if (performance.now() - started > 90_000) done({ at, accent: -1 });
          else requestAnimationFrame(look);
        };
        look();
      }),
    [to, ACCENT],
  );
  await page.click('.transport .play');
  assert.ok(seen.at >= to, `the editor played from ${from} s to ${to} s (stopped at ${seen.at})`);
  const blocks = await page.evaluate(() => window.__blocks);
  let pos = from;
  const heard = blocks.map((b) => {
    const block = { pos, len: b.frames / 48000, rms: b.rms };
    pos += block.len;
    return block;
  });
  assert.ok(heard.length, 'the preview scheduled its sound (it played on the sound clock)');
  return { accent: seen.accent, heard };
}

// The loudest preview block overlapping [a, b).
const loudestIn = (heard, a, b) => Math.max(0, ...heard.filter((h) => h.pos < b && h.pos + h.len > a).map((h) => h.rms));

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

// The longest stretch between effect clips (0.1 s clear of each), within the promo.
function quietSpan(fx, duration) {
  let best = [0, 0];
  let from = 0.2;
  const take = (to) => {
    if (to - from > best[1] - best[0]) best = [from, to];
  };
  for (const c of [...fx].sort((a, b) => a.at - b.at)) {
    take(c.at - 0.1);
    from = Math.max(from, c.at + c.dur + 0.1);
  }
  take(duration - 0.2);
  assert.ok(best[1] - best[0] > 1.2, `a stretch without effects: ${fx.map((c) => `${c.src}@${c.at}`).join(' ')}`);
  return best;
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
    const rec = 'rec:tap-demo.mp4';
    for (const b of project.promo.beats.filter((b) => b.kind === 'device')) assert.deepEqual(b.media, [rec]);
    assert.deepEqual(project.promo.beats[2].media, ['pool:' + files.footage]);
    // The planner was shown the recording's taps and its screen at them; the planned device
    // beats without taps of their own take the recording's.
    const asked = fakes.state.asked.find((a) => a.system.startsWith('You plan short promos'));
    const moments = /Its moments: (.*)\.$/m.exec(asked?.user ?? '')?.[1] ?? '';
    assert.match(moments, /^(5\.9|6\.0|6\.1)s \(0\.8\d, 0\.8\d\), (12\.4|12\.5|12\.6)s \(0\.[12]\d, 0\.[12]\d\)$/, `the recording's moments: ${moments}`);
    assert.match(asked.user, /The pictures show the recording's screen, in order: picture 1 = /);
    assert.ok(fakes.state.pictures.some((sides) => sides.length >= 5 && sides.every((side) => side === 360)), `pictures of the screen, 360 px high: ${JSON.stringify(fakes.state.pictures)}`);
    for (const b of project.promo.beats.filter((b) => b.kind === 'device')) {
      const near = (b.taps ?? []).map((t, k) => Math.abs(t.t - [6, 12.5][k]) <= 0.3);
      assert.ok(b.taps?.length === 2 && near.every(Boolean), `the taps of a device beat: ${JSON.stringify(b.taps)}`);
    }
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

  it('makes a promo from a typed request without AI that plays in the editor with its sound effects, and saves it to an MP4', async () => {
    const { context, page, revealed, problems } = await openCreate({ language: 'en' }, {});
    await make(page, 'Make a short promo for my little coffee shop with fresh beans every morning');
    const made = await openDoc(page);
    checkTracks(made);
    assert.equal(made.src.name, 'Brief');

    // In the editor, with the music muted the effects are all there is to hear: the riser before
    // the end card, and nothing where no effect plays.
    await muteMusic(page);
    const fx = track(made, 'sfx')?.clips ?? [];
    const riser = fx.find((c) => c.src === 'sfx:riser');
    assert.ok(riser, `a riser before the end card: ${fx.map((c) => c.src).join(' ')}`);
    const end = track(made, 'cards').clips.find((c) => c.beat.kind === 'endcard');
    const quiet = quietSpan(fx, made.tl.duration);
    const played = await playInEditor(page, Math.min(quiet[0], riser.at - 0.2), end.at + 1.2);
    assert.ok(played.accent > 0.003, `the end card drawn on the stage (${(played.accent * 100).toFixed(2)} % accent pixels)`);
    // Its louder part, short of the boom that follows it.
    const rise = loudestIn(played.heard, riser.at + 0.5, riser.at + riser.dur - 0.25);
    assert.ok(rise > 0.005, `the riser heard in the preview (block rms ${rise})`);
    const hush = loudestIn(played.heard, quiet[0] + 0.45, quiet[1] - 0.45);
    assert.ok(hush < 1e-4, `nothing heard in the preview between effects (${quiet}: block rms ${hush})`);

    const project = await storedPromo(page);
    const saved = await saveFromProjects(page, revealed, project.id, '720p');
    assert.equal(saved.lines.at(-1), 'Export finished', saved.lines.join(' | '));
    checkSaved(project, saved.path);
    // The saved sound holds each effect where it plays, and silence between them.
    for (const c of fx.filter((c) => /whoosh|riser|boom|hit/.test(c.src))) {
      // A riser swells: its second half.
      const level = meanVolume(saved.path, c.at + (c.src === 'sfx:riser' ? c.dur / 2 : 0.05), c.at + c.dur - 0.05);
      assert.ok(level > -45, `${c.src} at ${c.at} s heard in the saved video (${level.toFixed(1)} dB)`);
    }
    const gap = meanVolume(saved.path, quiet[0] + 0.1, quiet[1] - 0.1);
    assert.ok(gap < -60, `silence between the effects (${quiet}: ${gap} dB)`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('makes a promo from a voice-over alone, with a stock shot, that plays in the editor and saves with the voice heard', async () => {
    const { context, page, revealed, problems } = await openCreate(ROAD_SETTINGS, { audio: files.voice });
    await page.click('text=Add a voiceover');
    await page.waitForSelector('text=Voiceover added');
    await make(page, '');
    const made = await openDoc(page);
    checkTracks(made);

    // The editor plays the first voice line (the music muted, so that the voice is heard alone)
    // and on to the end card, drawn on the stage.
    await muteMusic(page);
    const [vo] = track(made, 'voice').clips;
    const onTimeline = (t) => vo.at + t - (vo.in ?? 0);
    const end = track(made, 'cards').clips.find((c) => c.beat.kind === 'endcard');
    const played = await playInEditor(page, Math.max(0, onTimeline(lines[0].start) - 0.3), end.at + 1.2);
    const voice = loudestIn(played.heard, onTimeline(lines[0].start) + 0.2, onTimeline(lines[0].end) - 0.2);
    assert.ok(voice > 0.01, `the voice heard in the preview (block rms ${voice})`);
    assert.ok(played.accent > 0.003, `the end card drawn on the stage (${(played.accent * 100).toFixed(2)} % accent pixels)`);

    const project = await storedPromo(page);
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
