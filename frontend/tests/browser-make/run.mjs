// The whole make in Debian's chromium against the real core in serve mode, with the model,
// speech and stock services faked on 127.0.0.1: `node tests/browser-make/run.mjs`.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { buildTestPage, frontend, musicLibrary, openBrowser, startCore } from '../support/core.mjs';
import { spokenSound, writeWav } from '../support/spoken.mjs';
import { startFakes } from './fakes.mjs';

const here = dirname(fileURLToPath(import.meta.url));

function tool(cmd, args) {
  const r = spawnSync(cmd, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  if (r.status !== 0) throw new Error(`${cmd} failed`);
}

// ---- fixtures: the spoken lines on a test pattern

const h264 = ['-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p'];

// Blocks of plain colour, `seconds` each, with no sound track.
function colourBlocks(out, colours, seconds) {
  const inputs = colours.flatMap((c) => ['-f', 'lavfi', '-i', `color=c=${c}:s=320x180:r=30:d=${seconds}`]);
  const join = colours.map((_, i) => `[${i}:v]`).join('') + `concat=n=${colours.length}:v=1:a=0`;
  tool('ffmpeg', ['-v', 'error', '-y', ...inputs, '-filter_complex', join, ...h264, '-g', '30', out]);
  return out;
}

// ---- the page, the core and the browser

function buildPage(out) {
  buildTestPage(join(here, 'vite.config.ts'), 'MAKE_PAGE_OUT', out);
}

const work = join(tmpdir(), 'snipora-make-fixtures');
mkdirSync(work, { recursive: true });
let fakes;
let core;
let browser;
let page;
let spoken;
const files = {};

before(async () => {
  musicLibrary();
  spoken = spokenSound(work);
  const wav = join(work, 'talk.wav');
  writeWav(wav, spoken.samples);
  files.talk = join(work, 'talk.mp4');
  tool('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=320x568:r=25', '-i', wav, '-t', spoken.seconds.toFixed(3), ...h264, '-c:a', 'aac', '-b:a', '96k', files.talk]);
  files.blocks = colourBlocks(join(work, 'blocks.mp4'), ['white', 'red', 'green', 'blue'], 2);
  files.cards = colourBlocks(join(work, 'cards.mp4'), ['white', 'red', 'green', 'black', 'blue', 'yellow', 'magenta', 'cyan'], 6);
  files.quiet = join(work, 'quiet.mp4');
  tool('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=320x568:r=25:d=6', '-f', 'lavfi', '-i', 'anullsrc=r=48000:cl=mono', '-t', '6', ...h264, '-c:a', 'aac', files.quiet]);
  fakes = await startFakes();
  fakes.addRecording('talk', spoken.samples, spoken.lines);
  fakes.serveStock(work);
  const out = join(tmpdir(), 'snipora-make-page');
  buildPage(out);
  core = await startCore(out, { name: 'make', env: fakes.env });
  browser = await openBrowser();
  page = await browser.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('response', (res) => {
    if (res.status() >= 400) console.error('page asked', res.url().replace(/\?.*/, ''), res.status());
  });
  page.on('console', (m) => {
    if (m.type() === 'error') console.error('page:', m.text());
  });
  await page.goto(core.url);
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 120_000 });
});

after(async () => {
  await browser?.close();
  await core?.stop();
  await fakes?.close();
});

const call = (fn, ...args) => page.evaluate(([fn, args]) => window.make[fn](...args), [fn, args]);

const covered = (main, t) => main.some((c) => t >= c.in && t <= c.in + c.dur);
const wordsOf = (words, from, to) => words.filter((w) => (w.s + w.e) / 2 > from - 0.3 && (w.s + w.e) / 2 < to + 0.3);

describe('the built-in music library', () => {
  it('serves the project\'s own tracks in every mood, with a catalogue and licence page that say so', async () => {
    const c = await call('catalog');
    assert.equal(c.tracks.length, 56);
    assert.equal(new Set(c.tracks.map((t) => t.mood)).size, 10);
    assert.ok(new Set(c.tracks.map((t) => t.bpm)).size >= 20);
    assert.match(c.about, /Snipora's own/);
    assert.match(c.licences, /by their author, the Snipora project/);
    for (const t of c.tracks) assert.match(t.credit, /by Snipora \(CC0, the project's own\)$/);
    // About two minutes of 96 kbit/s sound each.
    for (const n of c.sizes) assert.ok(n > 1_200_000 && n < 1_700_000, `track of ${n} bytes`);
  });
});

describe('watching the footage', () => {
  it('finds the shot changes of a colour-block video within one step of 2, 4 and 6 s', async () => {
    const { signals, duration } = await call('measure', files.blocks);
    assert.ok(Math.abs(duration - 8) < 0.1);
    assert.equal(signals.step, 0.5);
    assert.equal(signals.motion.length, 16);
    assert.equal(signals.cuts.length, 3, `cuts ${signals.cuts}`);
    signals.cuts.forEach((t, i) => assert.ok(Math.abs(t - 2 * (i + 1)) <= signals.step, `cut ${t}`));
    assert.equal(signals.bright[0], 1);
  });

  it('cuts a sound-less video to its best moments, never the black block, however interesting the model finds it', async () => {
    fakes.state.interest = (t) => (t >= 18 && t < 24 ? 1 : 0.3 + ((t * 7) % 5) / 10);
    try {
      const r = await call('make', files.cards, { keys: { openai: 'sk-test' } }, 'travel', 'reel');
      assert.equal(r.ok, true, r.error);
      assert.equal(r.hasAudio, false);
      assert.ok(r.sight.moments.some((m) => m.t >= 18 && m.t < 24 && m.interest === 1), 'the black block was shown to the model');
      const note = r.notes.find((n) => n.startsWith('No talking was found'));
      assert.equal(note, `No talking was found, so the footage was cut to its ${r.main.length} best moments from what the camera shows.`);
      assert.ok(r.main.length >= 2);
      for (const c of r.main) assert.ok(c.in + c.dur <= 18.3 || c.in >= 23.7, `a moment at ${c.in}-${c.in + c.dur} s`);
      assert.ok(r.texts.some((t) => t.tkind === 'hook' && t.text === 'Colours in a row'), 'the hook title from the footage');
      assert.equal(r.name, 'Cards of colour');
    } finally {
      fakes.state.interest = null;
    }
  });
});

describe('the make with AI set up', () => {
  it('cuts the repeated take, the "um" and the long pause, adds captions, music and B-roll, and stores the project', async () => {
    const pictures = fakes.state.pictures.length;
    const sheet = { type: 'talking', gfxStyle: { look: 'news' }, saveStyle: false, always: false };
    const r = await call('make', files.talk, { keys: { openai: 'sk-test' }, stockKeys: { pexels: 'px-test' }, language: 'en' }, 'talking', 'reel', '', sheet);
    assert.equal(r.ok, true, r.error);
    if (process.env.SHOW_NOTES) console.log(r.notes.join('\n'));
    assert.deepEqual(r.steps, ['prepare', 'open', 'listen', 'look', 'plan', 'decide', 'check', 'graphics', 'voice', 'build', 'broll', 'review']);
    assert.ok(fakes.state.uploads > 0);
    const asked = fakes.state.asked.map((a) => a.system);
    for (const start of ['You assist a video editor', 'You are editing a talking-head', 'You are a senior video editor', 'You proofread captions'])
      assert.ok(asked.some((s) => s.startsWith(start)), `asked ${start}: ${asked.join(' / ')}`);

    const [, take1, take2, um, last] = spoken.lines;
    const main = r.main.filter((c) => !c.teaser);
    for (const w of wordsOf(r.words, take1.start, take1.end)) assert.ok(!covered(main, (w.s + w.e) / 2), `first take word "${w.w}" kept`);
    assert.ok(wordsOf(r.words, take2.start, take2.end).every((w) => covered(main, (w.s + w.e) / 2)), 'the last take is kept');
    const filler = r.words.find((w) => w.w.toLowerCase().replace(/[^a-z]/g, '') === 'um');
    assert.ok(filler, 'the transcript has the "um"');
    assert.ok(!covered(main, (filler.s + filler.e) / 2), 'the "um" is cut');
    assert.ok(!covered(main, (um.end + last.start) / 2), 'the long pause is cut');
    assert.ok(r.tlDuration < r.duration - (take1.end - take1.start) - 2.5, `timeline ${r.tlDuration} of ${r.duration}`);

    assert.ok(r.captions.length >= 4, 'captions');
    assert.ok(r.captions.some((l) => /coffee/i.test(l)));
    assert.equal(r.captions.filter((l) => /roaster\./.test(l)).length, 1, 'the repeated line is captioned once');
    assert.equal(r.mood, 'chill');
    assert.equal(r.music.length, 1);
    assert.match(r.music[0], /^lib:.+\.mp3$/);
    assert.deepEqual(r.layers, r.music);
    assert.ok(r.musicFrames[0] > 48000 * 10, `music of ${r.musicFrames[0]} frames`);
    assert.match(r.musicMedia[0].credit, /by Snipora/);
    assert.deepEqual(r.broll.map((b) => [b.q, b.credit]), [['coffee beans', 'Video by Ana on Pexels']]);
    // The clip came from the stock site's file host into the core's cache, once.
    assert.ok(r.brollPaths[0]?.startsWith(join(core.home, 'cache')), r.brollPaths[0]);
    assert.deepEqual(fakes.state.fetched, ['/preview/1.jpg', '/files/1.mp4']);
    assert.match(r.clean?.id ?? '', /^voice-/);
    assert.equal(r.name, 'Great coffee at home');
    assert.ok(r.stored && r.indexed, 'stored in the projects');

    assert.ok(r.notes.some((n) => /^The cut kept the last good take of every line: [1-9]\d* retakes/.test(n)), r.notes.join('\n'));
    // The fake model plans no graphics, so the make says none were made.
    assert.ok(r.notes.some((n) => /^No graphics were made this time/.test(n)), r.notes.join('\n'));
    // the final review ran; it only said the edit works, so nothing is noted
    assert.ok(fakes.state.reviews >= 1, 'the final review was asked');
    assert.ok(!r.notes.some((n) => n.startsWith('Final check')), r.notes.join('\n'));

    // The footage was watched in one request of at most 24 pictures, 384 pixels on the long side.
    const sent = fakes.state.pictures.slice(pictures);
    assert.equal(sent.length, 1);
    assert.ok(sent[0].length >= 2 && sent[0].length <= 24, `${sent[0].length} pictures`);
    assert.ok(sent[0].every((side) => side === 384), `sides ${sent[0]}`);
    assert.equal(r.sight.moments.length, sent[0].length);
    assert.equal(r.sight.subject, 'Cards of colour');
    // the plan was shown, answered, and steers the decisions with the summary of the footage
    assert.equal(r.plans.length, 1);
    assert.deepEqual(r.plans[0].beats.map((b) => b.role), ['hook', 'build', 'payoff']);
    assert.ok(r.notes.includes('Edited as talking head.'), r.notes.join('\n'));
    assert.deepEqual(r.opts.gfxStyle, { look: 'news' });
    const decided = fakes.state.asked.filter((a) => a.system.startsWith('You are a senior video editor')).at(-1).user;
    assert.match(decided, /instructions \(follow them\): THE DIRECTOR'S PLAN for this video \(agreed with the creator - follow it\):\nOpening: Open on the smell of fresh coffee\.\n- sentences 0-0 = HOOK: /);
    assert.match(decided, /\nWhat the video shows overall: Cards of colour\.\nWhat the camera shows \(time: shot - what - action\/interest 0-1\):\n/);
  });
});

describe('drawn animations in the make', () => {
  const settings = { keys: { openai: 'sk-test' }, language: 'en' };
  // Half the video for pictures, all of them animations: the automatic mix of so short a talk
  // leaves no room for a drawing.
  const mix = { ownShare: 0.5, animShare: 1 };
  const writerAsks = () => fakes.state.asked.filter((a) => a.system.startsWith('You draw ONE ANIMATED MOMENT'));

  it('writes the planned drawing with the animation writer, judged in the drawing worker, and places it on the graphics lane', async () => {
    const before = writerAsks().length;
    fakes.state.graphics = 'draw';
    const r = await call('make', files.talk, settings, 'talking', 'reel', '', null, mix).finally(() => (fakes.state.graphics = false));
    assert.equal(r.ok, true, r.error);
    const asks = writerAsks().slice(before);
    // the first program passed the judge: one request
    assert.equal(asks.length, 1, `${asks.length} writer requests`);
    const brief = asks[0].user;
    assert.match(brief, /^FRAME: W = 1080, H = 1920 \(an upright Short\)\. T = \d\.\d\.$/m);
    assert.match(brief, /^WHAT TO DRAW: A burr grinder turning whole beans into an even powder\.$/m);
    assert.match(brief, /^ {2}0\.0: Then um grind them just before you brew\.$/m);
    const T = Number(/ T = ([\d.]+)\./.exec(brief)[1]);
    assert.ok(T >= 5 && T <= 9, `T ${T}`);
    const drawn = r.gfx.filter((c) => c.gfx?.kind === 'draw');
    assert.equal(drawn.length, 1, r.notes.join(' / '));
    assert.equal(drawn[0].auto, true);
    assert.match(drawn[0].gfx.code, /^const T = [\d.]+;\nfunction render\(t, out\)/);
    assert.equal(drawn[0].gfx.drawT, T);
    assert.equal(drawn[0].gfx.plan, 'The grinder turns; the beans fall to powder.');
    assert.ok(!r.notes.some((n) => /^No graphics were made this time/.test(n)), r.notes.join('\n'));
  });

  it('leaves out a drawing whose programs fail twice, and the make ends as usual', async () => {
    const before = writerAsks().length;
    fakes.state.graphics = 'draw';
    fakes.state.drawing = 'broken';
    const r = await call('make', files.talk, settings, 'talking', 'reel', '', null, mix).finally(() => {
      fakes.state.graphics = false;
      fakes.state.drawing = 'fine';
    });
    assert.equal(r.ok, true, r.error);
    const asks = writerAsks().slice(before);
    assert.equal(asks.length, 2);
    // the second try carries the first one's fault and program
    assert.match(asks[1].user, /HAD THESE FAULTS - fix them and send the whole program again:\n- it did not run: /);
    assert.deepEqual(r.gfx.filter((c) => c.gfx?.kind === 'draw'), []);
    assert.ok(r.notes.some((n) => /^No graphics were made this time/.test(n)), r.notes.join('\n'));
  });
});

describe('the make without AI', () => {
  it('cuts the silences only and says so, asking no service', async () => {
    const before = fakes.state.asked.length + fakes.state.uploads;
    const r = await call('make', files.talk, {});
    assert.equal(r.ok, true, r.error);
    assert.equal(fakes.state.asked.length + fakes.state.uploads, before);
    // the footage is measured, but without a pictures provider nothing is described
    assert.ok(r.sight.signals.motion.length >= 2);
    assert.deepEqual([r.sight.moments, r.sight.subject], [[], '']);
    assert.equal(r.plans[0].ai, false);
    assert.ok(!r.steps.includes('listen') && !r.steps.includes('check'));
    assert.ok(r.notes.includes('Turn on AI in Profile for captions and smart cuts. For now, silences were cut.'), r.notes.join('\n'));
    assert.ok(r.notes.includes('Graphics and drawn animations need AI. Add your OpenAI key in Profile, then tap Make graphics in Graphics.'));
    const [, , , um, last] = spoken.lines;
    assert.ok(!covered(r.main, (um.end + last.start) / 2), 'the long pause is cut');
    assert.ok(r.tlDuration < r.duration - 2.5);
    assert.ok(spoken.lines.every((l) => covered(r.main, (l.start + l.end) / 2)), 'every line stays');
    assert.ok(!r.notes.some((n) => /not available yet/.test(n)), 'no AI step is noted as skipped when it could not run');
    assert.equal(r.words.length, 0);
    assert.equal(r.music.length, 1);
    assert.ok(r.stored);
  });

  it('with a pictures provider but no speech provider the footage is watched and every line stays', async () => {
    const r = await call('make', files.talk, { keys: { anthropic: 'sk-ant-test' } });
    assert.equal(r.ok, true, r.error);
    assert.ok(r.sight.moments.length >= 2, 'the footage was described');
    assert.ok(r.notes.includes('Turn on AI in Profile for captions and smart cuts. For now, silences were cut.'), r.notes.join('\n'));
    assert.ok(!r.notes.some((n) => n.startsWith('No talking was found')), 'no montage over a sound that was not listened to');
    assert.ok(spoken.lines.every((l) => covered(r.main, (l.start + l.end) / 2)), 'every line stays');
  });

  it('a video without speech completes with its note', async () => {
    const r = await call('make', files.quiet, { keys: { openai: 'sk-test' }, language: 'en' });
    assert.equal(r.ok, true, r.error);
    assert.ok(r.notes.includes('No speech was found, so the edit keeps the footage and adds music.'), r.notes.join('\n'));
    assert.equal(r.words.length, 0);
    assert.equal(r.music.length, 1);
    assert.ok(r.tlDuration > 5.5);
    assert.ok(r.stored);
  });
});
