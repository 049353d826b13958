// Browser checks of the media engine against the real core: `node tests/browser-media/run.mjs`.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { join } from 'node:path';
import { buildPage, ffmpeg, openBrowser, openPage, startCore, workDir } from './serve.mjs';

const fx = workDir('snipora-media-fixtures');
const page_out = workDir('snipora-media-page');
const tiny = ['-f', 'lavfi', '-i', 'color=black:s=160x120:d=3:r=30'];
const h264 = ['-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p'];
const clip = (name, w, h, fps) =>
  ffmpeg(join(fx, name), ['-f', 'lavfi', '-i', `testsrc2=s=${w}x${h}:d=1:r=${fps}`, ...h264, '-b:v', '400k']);
const gap = (name, secs) =>
  ffmpeg(join(fx, name), [
    ...tiny,
    '-f', 'lavfi', '-i', 'sine=f=440:d=2:r=48000',
    '-filter_complex', `[1]asetpts='PTS+if(gte(T,1),${secs}/TB,0)'[a]`,
    '-map', '0:v', '-map', '[a]', ...h264, '-c:a', 'aac', '-ac', '2',
  ]);

let core;
let browser;
let page;
const files = {};

before(async () => {
  files.same = ffmpeg(join(fx, 'same-lr.mp4'), [...tiny, '-f', 'lavfi', '-i', 'sine=f=440:d=3:r=44100', ...h264, '-c:a', 'aac', '-ac', '2']);
  files.diff = ffmpeg(join(fx, 'diff-lr.mp4'), [
    ...tiny,
    '-f', 'lavfi', '-i', 'sine=f=440:d=3:r=44100',
    '-f', 'lavfi', '-i', 'sine=f=660:d=3:r=44100',
    '-filter_complex', '[1][2]amerge=inputs=2[a]', '-map', '0:v', '-map', '[a]', ...h264, '-c:a', 'aac',
  ]);
  files.gap1 = gap('gap-1s.mp4', 1);
  files.gap40 = gap('gap-40ms.mp4', 0.04);
  files.sound = ffmpeg(join(fx, 'sound-only.m4a'), ['-f', 'lavfi', '-i', 'sine=f=440:d=1', '-c:a', 'aac']);
  files.faces = ffmpeg(join(fx, 'faces.mp4'), ['-f', 'lavfi', '-i', 'color=black:s=320x180:d=1:r=30', '-f', 'lavfi', '-i', 'color=white:s=320x180:d=2:r=30', '-filter_complex', '[0][1]concat=n=2:v=1', ...h264]);
  files.k4 = clip('4k30.mp4', 3840, 2160, 30);
  files.p60 = clip('1080p60.mp4', 1920, 1080, 60);
  files.p30 = clip('1080p30.mp4', 1920, 1080, 30);
  buildPage(page_out);
  core = await startCore(page_out);
  browser = await openBrowser();
  page = await openPage(browser, core.url);
});

after(async () => {
  await browser?.close();
  await core?.stop();
});

const call = (fn, ...args) => page.evaluate(([fn, args]) => window.media[fn](...args), [fn, args]);

describe('sound decoding through the core', () => {
  it('stores identical left and right as mono, resampled to 48 kHz', async () => {
    const r = await call('decode', files.same);
    assert.equal(r.ref.channels, 1);
    assert.ok(Math.abs(r.ref.frames - 144_000) < 3000, `frames ${r.ref.frames}`);
    assert.equal(r.envLength, Math.ceil(r.duration / 0.02) + 1);
    assert.equal(r.last, 1);
  });

  it('keeps different left and right as stereo', async () => {
    const r = await call('decode', files.diff);
    assert.equal(r.ref.channels, 2);
  });

  it('fills a 1 s gap with 48,000 silent frames', async () => {
    const r = await call('decode', files.gap1);
    const z = await call('zeroRuns', r.ref);
    assert.ok(Math.abs(z.longest - 48_000) <= 2, `longest run of silence ${z.longest}`);
    assert.ok(z.maxAbs > 0.05, `loudest ${z.maxAbs}`);
  });

  it('does not fill a 40 ms gap', async () => {
    const r = await call('decode', files.gap40);
    const z = await call('zeroRuns', r.ref);
    assert.ok(z.longest < 100, `longest run of silence ${z.longest}`);
  });
});

describe('probing', () => {
  it('answers "This file has no picture." for a file without video', async () => {
    assert.deepEqual(await call('probe', files.sound), { ok: false, error: 'This file has no picture.' });
  });

  it('reads size, frame rate, codec and sound', async () => {
    const r = await call('probe', files.same);
    assert.equal(r.ok, true);
    assert.equal(r.codec, 'avc');
    assert.deepEqual({ ...r.info, duration: Math.round(r.info.duration) }, { width: 160, height: 120, duration: 3, hasAudio: true, fps: 30 });
  });
});

describe('preview proxies', () => {
  it('decides on a mid machine: 4K30 yes, 1080p60 yes, 1080p30 no', async () => {
    const k4 = await call('plan', files.k4, 'mid');
    const p60 = await call('plan', files.p60, 'mid');
    const p30 = await call('plan', files.p30, 'mid');
    assert.deepEqual([k4.info.fps, p60.info.fps, p30.info.fps], [30, 60, 30]);
    assert.equal(`${k4.plan?.width}x${k4.plan?.height}`, '1280x720');
    assert.equal(`${p60.plan?.width}x${p60.plan?.height}`, '1280x720');
    assert.equal(p30.plan, null);
  });

  it('writes the proxy into a work file and marks it done', async () => {
    const r = await call('proxy', files.p60);
    assert.equal(r.made, true);
    assert.equal(r.done, true);
    assert.match(r.path, /preview\/1080p60\.mp4-1\.0-1280x720\.mp4$/);
  });
});

describe('face tracks', () => {
  it('samples every 0.5 s at most 480 px wide and keeps the largest face', async () => {
    const r = await call('faces', files.faces);
    assert.equal(r.track.step, 0.5);
    assert.equal(r.track.by, 'native');
    assert.deepEqual(r.sizes, ['320x180']);
    assert.deepEqual(r.track.boxes.map((b) => (b ? b.x : null)), [null, null, 0.6, 0.6, 0.6, 0.6]);
    assert.equal(r.none, null);
  });
});
