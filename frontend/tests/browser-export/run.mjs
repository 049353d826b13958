// Export checks in Debian's chromium against the real core: `node tests/browser-export/run.mjs`.
// Every saved MP4 is checked by ffprobe.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { dirname, join } from 'node:path';
import { until } from '../support/core.mjs';
import { ffmpeg, openBrowser, startCore, workDir } from '../browser-media/serve.mjs';
import { existsSync as exists } from 'node:fs';
import { buildExportPage, framePsnr, longestSilence, makeTalk, openInContext, probe } from './tools.mjs';

const fx = workDir('snipora-export-fixtures');
const out = workDir('snipora-export-page');
let core;
let browser;
let context;
let page;
let talk;

before(async () => {
  // 8 s of 1280x720 at 30 fps with a tone whose pitch changes each second.
  talk = ffmpeg(join(fx, 'talk-720p30.mp4'), [
    '-f', 'lavfi', '-i', 'testsrc2=s=1280x720:d=8:r=30',
    '-f', 'lavfi', '-i', "aevalsrc='0.3*sin(2*PI*(300+100*floor(t))*t)':d=8:s=48000",
    '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-ac', '2', '-shortest',
  ]);
  buildExportPage(out);
  core = await startCore(out);
  browser = await openBrowser();
  context = await browser.newContext();
  page = await openInContext(context, core.url);
});

after(async () => {
  await browser?.close();
  await core?.stop();
});

const call = (fn, ...args) => page.evaluate(([fn, args]) => window.exp[fn](...args), [fn, args]);
const cuts = [[0, 1.5], [2.5, 4], [5, 7.2]];
const cutLength = 1.5 + 1.5 + 2.2;

describe('the export encoder', () => {
  it('saves an H.264 + AAC MP4 of the cut in the videos folder', async () => {
    const r = await call('exportOnce', { path: talk, cuts });
    assert.equal(r.ok, true, r.error);
    assert.ok(r.path.startsWith(join(core.home, 'Videos')), r.path);
    const p = probe(r.path);
    assert.equal(p.video.codec_name, 'h264');
    assert.equal(p.audio?.codec_name, 'aac');
    assert.equal(`${p.video.width}x${p.video.height}`, '1920x1080');
    assert.equal(p.video.avg_frame_rate, '30/1');
    assert.ok(Math.abs(p.duration - cutLength) < 0.1, `duration ${p.duration}`);
    assert.equal(Number(p.video.nb_frames), Math.ceil(cutLength * 30));
    assert.equal(p.audio.sample_rate, '48000');
    assert.equal(p.audio.channels, 2);
    // The pictures are the recording's, cut by cut: output 0.5 s, 2 s and 4 s show 0.5, 3 and 6 s.
    for (const [at, srcAt] of [[0.5, 0.5], [2, 3], [4, 6]]) {
      const db = framePsnr(r.path, at, talk, srcAt);
      assert.ok(db > 20, `the picture at ${at} s is not the recording's at ${srcAt} s (PSNR ${db.toFixed(1)} dB)`);
    }
  });

  it('gives a small square export of 1280 x 1280 and leaves out sound when there is none', async () => {
    const r = await call('exportOnce', { path: talk, cuts: [[0, 2]], sound: false, quality: 'small', format: 'square' });
    assert.equal(r.ok, true, r.error);
    const p = probe(r.path);
    assert.equal(`${p.video.width}x${p.video.height}`, '1280x1280');
    assert.equal(p.audio, undefined);
  });

  it('leaves no file behind when cancelled between frames', async () => {
    const before = readdirSync(join(core.home, 'Videos', 'Snipora')).length;
    const r = await call('exportOnce', { path: talk, cuts, cancelAt: 0.3 });
    assert.deepEqual(r, { ok: false, error: 'CANCELLED' });
    assert.equal(readdirSync(join(core.home, 'Videos', 'Snipora')).length, before);
  });
});

describe('music layers', () => {
  it('decodes a song once per key into a 48 kHz cache and refuses a file without sound', async () => {
    const song = ffmpeg(join(fx, 'song.mp3'), ['-f', 'lavfi', '-i', 'sine=f=330:d=3:r=44100', '-ac', '2', '-c:a', 'libmp3lame']);
    const silent = ffmpeg(join(fx, 'silent.mp4'), ['-f', 'lavfi', '-i', 'testsrc2=s=160x120:d=1:r=10', '-c:v', 'libx264', '-pix_fmt', 'yuv420p']);
    const r = await call('music', 'lib:song.mp3', song);
    assert.equal(r.ok, true, r.error);
    assert.equal(r.same, true);
    assert.ok(Math.abs(r.duration - 3) < 0.1, `duration ${r.duration}`);
    assert.deepEqual(await call('music', 'own:silent', silent), { ok: false, error: 'That sound file could not be opened.' });
  });
});

describe('the save queue', () => {
  it('saves through the queue and writes the licence note beside the video', async () => {
    const job = await call('queueSave', { path: talk, cuts });
    assert.equal(job.status, 'done', job.error);
    const path = job.result.path;
    assert.ok(probe(path).duration > cutLength - 0.1);
    const note = join(dirname(path), path.split('/').pop().replace(/\.mp4$/, '') + ' - licences.txt');
    assert.ok(existsSync(note), `no note at ${note}`);
    assert.match(readFileSync(note, 'utf8'), /^Licences for "Export check"\nMade with Snipora on \d{4}-\d\d-\d\d\./);
  });

  it('resumes a save interrupted by closing the app at the next start', async () => {
    await call('queueSave', { path: talk, cuts }, false);
    assert.match(await call('pending'), /"tries":0/);
    // Closed once the unfinished file exists.
    await until(async () => /"file":/.test(await call('pending')), 'the unfinished file');
    assert.match(await call('pending'), /"file":"[^"]+\.mp4"/);
    // Closing the app: the page goes away mid-save and comes back.
    await page.close();
    page = await openInContext(context, core.url);
    const r = await call('resumeSaves');
    assert.equal(r.n, 1);
    assert.equal(r.jobs[0].status, 'done', r.jobs[0].error);
    assert.equal(r.jobs[0].tries, 1);
    assert.equal(await call('pending'), null);
    assert.ok(Math.abs(probe(r.jobs[0].result.path).duration - cutLength) < 0.1);
    // The interrupted save's unfinished file is gone: every video left in the folder plays.
    const folder = join(core.home, 'Videos', 'Snipora');
    for (const f of readdirSync(folder).filter((n) => n.endsWith('.mp4'))) assert.ok(probe(join(folder, f)).duration > 0, f);
  });

  it('writes the project folder with its interchange files', async () => {
    const folder = await call('projectFolder', { path: talk, cuts });
    const names = readdirSync(folder).sort();
    assert.deepEqual(names, ['Export check.edl', 'Export check.fcpxml', 'Export check.srt', 'Export check.xml', 'How to open.txt']);
    for (const x of ['Export check.fcpxml', 'Export check.xml']) assert.equal(spawnSync('xmllint', ['--noout', join(folder, x)]).status, 0);
    assert.equal(spawnSync('ffmpeg', ['-v', 'error', '-y', '-i', join(folder, 'Export check.srt'), '-f', 'srt', join(fx, 'again.srt')]).status, 0);
  });
});

describe('the exports panel', () => {
  it('shows the banner, the chip and the sheet with the job and its actions', async () => {
    await call('showPanel');
    const bar = page.locator('#panel .sjbar');
    await bar.waitFor();
    assert.equal(await bar.getAttribute('role'), 'status');
    assert.match(await bar.innerText(), /Exporting 1 video · 50%/);
    assert.match(await page.locator('#panel .chip').innerText(), /Exporting 1 · 50%/);
    await page.getByRole('button', { name: 'Show the exports' }).click();
    const sheet = page.getByRole('dialog', { name: 'Your exports' });
    assert.match(await sheet.innerText(), /Videos keep exporting while you edit or start something new\./);
    assert.match(await sheet.innerText(), /Exporting · 50%/);
    await call('finishPanel');
    await page.getByText('Ready · 1080×1920 · 30 fps').waitFor();
    assert.equal(await sheet.getByRole('button', { name: 'Share' }).count(), 1);
    assert.equal(await sheet.getByRole('button', { name: 'Show file' }).count(), 1);
    assert.match(await bar.innerText(), /Export finished/);
    assert.equal(await bar.getAttribute('class'), 'sjbar ok');
    await sheet.getByRole('button', { name: 'Share' }).click();
    const share = page.getByRole('dialog', { name: 'Share or post' });
    await share.getByRole('textbox', { name: 'When to post' }).fill('');
    await share.getByRole('button', { name: 'Remind me' }).click();
    await share.getByText('Pick a day and time first.').waitFor();
  });
});

describe('the main road from a timeline of the edit model', () => {
  it('saves the talking video without the first take, the "um" and the long pauses', async () => {
    const talkVideo = makeTalk(workDir('snipora-export-talk'), exists, ffmpeg);
    const kept = talkVideo.keeps.reduce((s, k) => s + (k.end - k.start), 0);
    const r = await call('road', talkVideo);
    assert.equal(r.job.status, 'done', r.job.error);
    assert.ok(Math.abs(r.duration - kept) < 0.02, `timeline ${r.duration}, keeps ${kept}`);
    const path = r.job.result.path;
    const p = probe(path);
    assert.equal(p.video.codec_name, 'h264');
    assert.equal(p.audio.codec_name, 'aac');
    assert.equal(`${p.video.width}x${p.video.height} ${p.video.avg_frame_rate}`, '1920x1080 30/1');
    assert.ok(Math.abs(p.duration - r.duration) < 0.1, `mp4 ${p.duration}, cut ${r.duration}`);
    assert.ok(talkVideo.total - p.duration > 6, `only ${talkVideo.total - p.duration} s were cut`);
    assert.ok(longestSilence(path) < 0.7, `a pause of ${longestSilence(path)} s is left`);
    assert.ok(existsSync(path.replace(/\.mp4$/, ' - licences.txt')));
    const names = readdirSync(r.folder).sort();
    assert.deepEqual(names, ['How to open.txt', 'Road check.edl', 'Road check.fcpxml', 'Road check.srt', 'Road check.xml']);
  });
});

describe('finish in another editor', () => {
  it('writes the project folder and says where it is', async () => {
    await call('showFinish', { path: talk, cuts });
    const sheet = page.getByRole('dialog', { name: 'Finish in another editor' });
    await sheet.getByRole('button', { name: 'Make the project files' }).click();
    await sheet.getByText(/Saved in the folder "Export check - project( \(\d+\))?" \(shown on your computer\)\./).waitFor();
    assert.equal(await sheet.getByRole('button', { name: 'Show the folder again' }).count(), 1);
    await sheet.getByRole('button', { name: 'Close' }).click();
    assert.equal(await page.getByRole('dialog', { name: 'Finish in another editor' }).count(), 0);
  });
});

