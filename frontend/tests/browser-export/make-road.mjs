// The main road end to end in serve mode: the make pipeline makes the talking video against
// fake services on 127.0.0.1, the save queue saves it, and the MP4 in the videos folder, the
// licence note beside it and the project folder are checked with real tools.
// `node tests/browser-export/make-road.mjs`
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { workDir } from '../browser-media/serve.mjs';
import { musicLibrary, openBrowser, startCore } from '../support/core.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { buildExportPage, longestSilence, openInContext, probe, spokenVideo } from './tools.mjs';
import { bestMatch, meanVolume, samples } from './listen.mjs';

let fakes;
let core;
let browser;
let page;
let talk;

before(async () => {
  musicLibrary();
  talk = spokenVideo(workDir('snipora-road-fixtures'));
  fakes = await startFakes();
  fakes.addRecording('talk', talk.samples, talk.lines);
  const out = workDir('snipora-road-page');
  buildExportPage(out);
  core = await startCore(out, { name: 'road', env: { SNIPORA_OPENAI_BASE: fakes.base, SNIPORA_PEXELS_BASE: fakes.base, SNIPORA_ANTHROPIC_BASE: fakes.base, SNIPORA_API_BASE: fakes.base } });
  browser = await openBrowser();
  page = await openInContext(await browser.newContext(), core.url);
});

after(async () => {
  await browser?.close();
  await core?.stop();
  await fakes?.close();
});

describe('the main road', () => {
  it('makes the talking video, saves it through the queue and writes its notes and project folder', async () => {
    const r = await page.evaluate(([path, s]) => window.exp.makeAndSave(path, s), [talk.path, { keys: { openai: 'sk-test' }, stockKeys: { pexels: 'px-test' }, language: 'en' }]);
    assert.equal(r.ok, true, r.error);
    assert.equal(r.job.status, 'done', r.job.error);
    const path = r.job.result.path;
    assert.ok(path.startsWith(join(core.home, 'Videos')), path);

    // The cut: the first take, the "um" and the long pause are not on the main track.
    const [, take1, , um, last] = talk.lines;
    const main = r.main.filter((c) => !c.teaser);
    const covered = (t) => main.some((c) => t >= c.in && t <= c.in + c.dur);
    for (const w of r.words.filter((w) => (w.s + w.e) / 2 > take1.start && (w.s + w.e) / 2 < take1.end)) assert.ok(!covered((w.s + w.e) / 2), `first take "${w.w}" kept`);
    const filler = r.words.find((w) => w.w.toLowerCase().replace(/[^a-z]/g, '') === 'um');
    assert.ok(filler && !covered((filler.s + filler.e) / 2), 'the "um" is cut');
    assert.ok(!covered((um.end + last.start) / 2), 'the long pause is cut');

    // The saved video is that cut.
    const p = probe(path);
    assert.equal(p.video.codec_name, 'h264');
    assert.equal(p.audio?.codec_name, 'aac');
    assert.equal(`${p.video.width}x${p.video.height}`, '1920x1080');
    assert.equal(p.video.avg_frame_rate, '25/1');
    assert.ok(Math.abs(p.duration - r.duration) < 0.1, `mp4 ${p.duration}, cut ${r.duration}`);
    assert.ok(p.duration < talk.seconds - (take1.end - take1.start) - 2.5, `mp4 ${p.duration} of ${talk.seconds}`);
    assert.ok(longestSilence(path) < 1.2, `a pause of ${longestSilence(path)} s is left`);

    const note = path.replace(/\.mp4$/, ' - licences.txt');
    assert.ok(existsSync(note), 'the licence note is beside the video');
    assert.match(readFileSync(note, 'utf8'), /Source: library/);

    const names = readdirSync(r.folder).sort();
    assert.deepEqual(names.filter((n) => n !== 'How to open.txt').map((n) => n.replace(/^.*\./, '')).sort(), ['edl', 'fcpxml', 'srt', 'xml']);
    assert.ok(names.includes('How to open.txt'));
    const fcp = readdirSync(r.folder).find((n) => n.endsWith('.fcpxml'));
    assert.equal(spawnSync('xmllint', ['--noout', join(r.folder, fcp)]).status, 0);
    const srt = readdirSync(r.folder).find((n) => n.endsWith('.srt'));
    assert.equal(spawnSync('ffmpeg', ['-v', 'error', '-y', '-i', join(r.folder, srt), '-f', 'srt', join(tmpdir(), 'road-again.srt')]).status, 0);
  });

  it('lays the chosen library track under a travel film, ducked while the speaker talks and rising in a pause', async () => {
    // the director sees a travel film too, so its plan keeps the travel style
    fakes.state.kind = 'travel';
    const r = await page.evaluate(([path, s]) => window.exp.makeAndSave(path, s, 'travel'), [talk.path, { keys: { openai: 'sk-test' }, language: 'en' }]).finally(() => (fakes.state.kind = 'educational'));
    assert.equal(r.ok, true, r.error);
    assert.equal(r.job.status, 'done', r.job.error);
    const path = r.job.result.path;
    const library = JSON.parse(readFileSync(join(musicLibrary(), 'catalog.json'), 'utf8')).tracks;
    assert.equal(r.music.length, 1, `one music clip (notes: ${r.notes.join(' ')})`);
    const [clip] = r.music;
    const track = library.find((t) => 'lib:' + t.file === clip.src);
    assert.ok(track, `${clip.src} is a library track`);
    assert.deepEqual([clip.at, clip.in], [0, 0]);

    // The licence note names the track and its credit.
    const note = readFileSync(path.replace(/\.mp4$/, ' - licences.txt'), 'utf8');
    assert.ok(note.includes(`- ${track.title} (audio)\n  Source: library, by ${track.credit}`), note);

    // Where a source moment lands in the film: travel keeps the pauses, so each lies inside one clip.
    const main = r.main.filter((c) => !c.teaser);
    const at = (src) => {
      const c = main.find((x) => src >= x.in && src <= x.in + x.dur);
      assert.ok(c, `source ${src} s is in the film`);
      return c.at + (src - c.in);
    };
    // The second take is said, then three seconds pass before the next line.
    const [, , said, next] = talk.lines;
    const pause = [at(said.end + 1.2), at(next.start - 0.5)];
    const speech = [at(said.start + 0.4), at(said.end - 0.4)];
    assert.ok(pause[1] - pause[0] > 1, `a pause of ${pause[1] - pause[0]} s to listen to`);

    // The voice is the same on both sides, the music is not: the side signal is the music alone.
    const underSpeech = meanVolume(path, ...speech, 'side');
    const inPause = meanVolume(path, ...pause, 'side');
    assert.ok(inPause - underSpeech >= 6, `music ${underSpeech.toFixed(1)} dB under speech, ${inPause.toFixed(1)} dB in the pause`);

    // In the pause the sound is the chosen track at the same moment, and not another one.
    const heard = samples(path, ...pause);
    const lag = 800; // 50 ms at 16 kHz
    const music = (t) => samples(join(musicLibrary(), t.file), ...pause);
    const match = bestMatch(heard, music(track), lag);
    assert.ok(match > 0.9, `the chosen track matches the pause by ${match.toFixed(2)}`);
    for (const other of library.filter((t) => t.file !== track.file).slice(0, 3)) {
      const m = bestMatch(heard, music(other), lag);
      assert.ok(m < 0.6, `${other.file} matches the pause by ${m.toFixed(2)}`);
    }
  });
});
