// The preview player in the real desktop window under Xvfb: a made project plays in step on
// the audio clock (frame numbers read from the canvas), also with an earlier run's stored
// addresses, and a spoken request records the microphone (granted to the app's page) and comes
// back as text from the speech service. `node tests/browser-player/desktop.mjs`
import assert from 'node:assert/strict';
import { runInDesktop } from '../support/desktop.mjs';
import { workDir } from '../browser-media/serve.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { buildPlayerPage, fakeSpeech, inStep, inStepOk, spokenNumbered } from './fixtures.mjs';

const fx = workDir('snipora-player-fixtures');
const spoken = spokenNumbered(fx);
const out = workDir('snipora-player-desktop-page');
buildPlayerPage(out);
const fakes = await startFakes();
fakes.addRecording('talk', spoken.samples, spoken.lines);
const speech = await fakeSpeech();

let result;
try {
  ({ result } = await runInDesktop(
    out,
    async (path) => {
      const p = window.play;
      const made = await p.make(path, { keys: { openai: 'sk-test' }, stockKeys: { pexels: 'px-test' }, language: 'en' });
      const runs = {};
      for (const [what, project] of [['made', made], ['stale', p.stale(made)]]) {
        const o = await p.open(project);
        const run = await p.playFor(6, 0, 2);
        runs[what] = { kind: o.kind, wall: run.wall, samples: run.samples };
      }
      const seeks = await p.seekTimes([1.2, 4.4, 0.6].map((t) => (Math.round(t * 30) + 0.5) / 30));
      const short = await p.speak(300, { licence: 'acct-token' });
      const said = await p.speak(1500, { licence: 'acct-token', language: 'en' });
      return { runs, seeks, short, said, clips: made.tl.tracks[0].clips.length };
    },
    [spoken.path],
    { name: 'snipora-player-desktop', env: { SNIPORA_OPENAI_BASE: fakes.base, SNIPORA_PEXELS_BASE: fakes.base, SNIPORA_API_BASE: speech.base } },
  ));
} finally {
  await fakes.close();
  await speech.close();
}

assert.ok(result.clips >= 2, 'the make cut the recording');
for (const [what, run] of Object.entries(result.runs)) {
  assert.equal(run.kind, 'frames', `${what}: the window plays decoded frames`);
  assert.equal(run.wall, false, `${what}: played on the audio clock`);
  const s = inStep(run.samples);
  assert.ok(s.readable > 0.6, `${what}: ${Math.round(s.readable * 100)} % of the frames readable`);
  assert.ok(inStepOk(s), `${what}: ${JSON.stringify(s)}`);
  console.log(`desktop ${what}: ${run.samples.length} frames in 6 s, ${JSON.stringify(s)}`);
}
for (const s of result.seeks) assert.equal(s.code, s.exp, `seek to ${s.t}`);
assert.deepEqual([result.short.ok, result.short.text], [true, ''], result.short.error);
assert.equal(result.said.ok, true, result.said.error);
assert.equal(result.said.text, 'turn the music down');
assert.equal(speech.state.uploads.length, 1, 'only the long request was sent');
assert.deepEqual({ ...speech.state.uploads[0].wav, bytes: speech.state.uploads[0].wav.bytes > 32000 }, { rate: 16000, channels: 1, bits: 16, bytes: true });
console.log('desktop player ok');
