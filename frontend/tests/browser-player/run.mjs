// The preview player in Debian's chromium against the real core in serve mode; which frame is
// on the canvas is read from the numbered pictures: `node tests/browser-player/run.mjs`.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openBrowser, openPage, startCore } from '../support/core.mjs';
import { numberedVideo } from '../support/numbered.mjs';
import { workDir } from '../browser-media/serve.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { buildPlayerPage, fakeSpeech, inStep, inStepOk, spokenNumbered } from './fixtures.mjs';

const fx = workDir('snipora-player-fixtures');
let fakes;
let speech;
let core;
let browser;
let page;
let spoken;
const files = {};

before(async () => {
  spoken = spokenNumbered(fx);
  files.a = numberedVideo(join(fx, 'a-12s.mp4'), { seconds: 12 });
  files.b = numberedVideo(join(fx, 'b-10s.mp4'), { seconds: 10, w: 640, h: 360 });
  files.c = numberedVideo(join(fx, 'c-1.5s.mp4'), { seconds: 1.5, w: 640, h: 360 });
  // Frame 300 of the recording as a picture.
  files.still = join(fx, 'still-300.png');
  spawnSync('ffmpeg', ['-v', 'error', '-y', '-ss', '10.017', '-i', files.a, '-frames:v', '1', files.still]);
  fakes = await startFakes();
  fakes.addRecording('talk', spoken.samples, spoken.lines);
  speech = await fakeSpeech();
  const out = workDir('snipora-player-page');
  buildPlayerPage(out);
  core = await startCore(out, { name: 'player', env: { SNIPORA_OPENAI_BASE: fakes.base, SNIPORA_PEXELS_BASE: fakes.base, SNIPORA_API_BASE: speech.base } });
  browser = await openBrowser(['--autoplay-policy=no-user-gesture-required', '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream']);
  page = await openPage(browser, core.url);
});

after(async () => {
  await browser?.close();
  await core?.stop();
  await fakes?.close();
  await speech?.close();
});

const call = (fn, ...args) => page.evaluate(([fn, args]) => window.play[fn](...args), [fn, args]);

describe('the preview player', () => {
  it('plays a made project in step with the sound clock, also when it was stored with an earlier run address', async () => {
    const made = await call('make', spoken.path, { keys: { openai: 'sk-test' }, stockKeys: { pexels: 'px-test' }, language: 'en' });
    assert.ok(made.tl.tracks[0].clips.length >= 2, 'the make cut the recording');
    for (const [what, project] of [['as made', made], ['stale address', await call('stale', made)]]) {
      const o = await call('open', project);
      assert.equal(o.kind, 'elements', what);
      const run = await call('playFor', 6, 0);
      assert.equal(run.wall, false, `${what}: played on the audio clock`);
      const s = inStep(run.samples);
      assert.ok(s.readable > 0.6, `${what}: ${Math.round(s.readable * 100)} % of the frames readable`);
      assert.ok(inStepOk(s), `${what}: ${JSON.stringify(s)}`);
    }
  });

  it('draws a live change of a clip at once without a new mixer, and makes one when it is committed', async () => {
    const project = await call('build', { path: files.a, cuts: [[0, 2], [3, 5]] });
    await call('open', project);
    const r = await call('liveEdits');
    assert.deepEqual(r, { live: 0, committed: 1, drawn: 1.3 });
  });

  it('shows the right picture after paused seeks, with either picture reader', async () => {
    const project = await call('build', { path: files.a, cuts: [[0, 2], [3, 5], [6, 8], [9, 11]], captions: true });
    for (const pictures of ['elements', 'frames']) {
      await call('open', project, { pictures });
      // Each time in the middle of a frame.
      const seeks = await call('seekTimes', [1.1, 5.3, 2.2, 7.9, 0.5].map((t) => (Math.round(t * 30) + 0.5) / 30));
      for (const s of seeks) assert.equal(s.code, s.exp, `${pictures}: seek to ${s.t}`);
      const scrubbed = await call('scrub', Array.from({ length: 40 }, (_, k) => (Math.round((0.3 + k * 0.17) * 30) + 0.5) / 30));
      assert.equal(scrubbed.code, scrubbed.exp, `${pictures}: the last time of a scrub`);
      const run = await call('playFor', 3, 1);
      assert.ok(inStepOk(inStep(run.samples)), `${pictures}: ${JSON.stringify(inStep(run.samples))}`);
    }
  });

  it('plays on, on the wall clock, when the sound cannot be read', async () => {
    const project = await call('build', { path: files.a, cuts: [[0, 2], [3, 6]] });
    project.sound.raw = { id: 'snd-gone-0', channels: 2, frames: 48000 * 12 };
    await call('open', project);
    const run = await call('playFor', 3, 0);
    assert.equal(run.wall, true);
    const s = inStep(run.samples);
    assert.ok(run.samples.at(-1).t > 2, `reached ${run.samples.at(-1).t}`);
    // On the wall clock nothing paces the picture but the machine.
    assert.ok(inStepOk(s), JSON.stringify(s));
  });

  it('starts from the beginning when play is pressed 0.04 s before the end', async () => {
    await call('open', await call('build', { path: files.a, cuts: [[0, 3]] }));
    const r = await call('playNearEnd');
    assert.equal(r.playing, true);
    assert.ok(r.from < 0.05, `started at ${r.from}`);
  });

  it('shows an overlay longer than its clip from its in-point, loops a shorter one and shows pictures', async () => {
    const project = await call('build', {
      path: files.a,
      cuts: [[0, 12]],
      overlays: [
        { key: 'long', path: files.b, dur: 10, at: 2, len: 3, in: 1 },
        { key: 'short', path: files.c, dur: 1.5, at: 6, len: 4, in: 0 },
        { key: 'still', kind: 'image', path: files.still, dur: 0, at: 10.5, len: 1.5, in: 0 },
      ],
    });
    for (const pictures of ['elements', 'frames']) {
      await call('open', project, { pictures });
      const near = (got, want, what) => assert.ok(got !== null && Math.abs(got - want) <= 1, `${pictures}: ${what}: frame ${got}, wanted ${want}`);
      near(await call('codeAt', 2.01), 30, 'the long overlay at its start');
      near(await call('codeAt', 3.5), 75, 'the long overlay 1.5 s in');
      near(await call('codeAt', 7.0), 30, 'the short overlay 1 s in');
      near(await call('codeAt', 8.0), 15, 'the short overlay 2 s in (looped)');
      near(await call('codeAt', 1.0), 30, 'the main recording before the overlays');
      near(await call('codeAt', 11), 300, 'the picture');
      const run = await call('playFor', 3, 6.5);
      const looped = run.samples.filter((s) => s.code !== null && s.t > 7.6 && s.t < 8.9);
      assert.ok(looped.length > 5, `${pictures}: readable frames after the loop`);
      assert.ok(looped.every((s) => s.code < 45), `${pictures}: the short overlay looped: ${looped.map((s) => s.code)}`);
    }
  });

  it('falls back to decoded frames when the video element cannot play the recording', async () => {
    await call('open', await call('build', { path: files.a, cuts: [[0, 4]] }));
    const r = await page.evaluate(async (path) => {
      window.play.mainSources([{ url: '/media/' + encodeURIComponent('/nowhere/missing.mp4'), path }]);
      const c = await window.play.codeAt(1.5);
      return { code: c, kind: window.play.kind() };
    }, files.a);
    assert.equal(r.kind, 'frames');
    assert.equal(r.code, 45);
  });

  it('records a spoken request and has it turned into text by the speech service', async () => {
    const settings = { licence: 'acct-token', language: 'en', vocab: 'Snipora' };
    const short = await call('speak', 300, settings);
    assert.deepEqual([short.ok, short.text], [true, ''], short.error);
    assert.equal(speech.state.uploads.length, 0, 'a 0.3 s request is not sent');
    const r = await call('speak', 1500, settings);
    assert.equal(r.ok, true, r.error);
    assert.equal(r.text, 'turn the music down');
    assert.ok(r.level > 0, 'the level moved');
    assert.equal(speech.state.uploads.length, 1);
    assert.deepEqual(speech.state.uploads[0].wav && { ...speech.state.uploads[0].wav, bytes: speech.state.uploads[0].wav.bytes > 32000 }, { rate: 16000, channels: 1, bits: 16, bytes: true });
    const none = await call('speak', 100, { licence: '', keys: { groq: 'g' } });
    assert.deepEqual([none.ok, none.error], [false, 'NO_AI']);
  });
});
