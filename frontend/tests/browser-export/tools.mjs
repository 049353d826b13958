// Building the export page and reading a saved MP4 with ffprobe.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestPage } from '../support/core.mjs';
import { spokenSound, writeWav } from '../support/spoken.mjs';

const here = dirname(fileURLToPath(import.meta.url));

export function buildExportPage(outDir) {
  buildTestPage(join(here, 'vite.config.ts'), 'EXPORT_PAGE_OUT', outDir, 'the export page did not build');
}

export function probe(path) {
  const r = spawnSync('ffprobe', ['-v', 'error', '-count_frames', '-show_streams', '-show_format', '-of', 'json', path], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`ffprobe failed on ${path}: ${r.stderr}`);
  const info = JSON.parse(r.stdout);
  const video = info.streams.find((s) => s.codec_type === 'video');
  const audio = info.streams.find((s) => s.codec_type === 'audio');
  if (video) video.nb_frames = video.nb_read_frames ?? video.nb_frames;
  return { video, audio, duration: Number(info.format.duration) };
}

// A page in a given browser context, so that a reopened page keeps the local storage.
export async function openInContext(context, url) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') console.error('page:', m.text());
  });
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 120_000 });
  return page;
}

// A talking video made with espeak-ng and sox: an opening line, a long pause, a take said twice,
// an "um", another long pause and a closing line. Answers the file, the heard words (spread
// evenly over each spoken line) and the keeps a cut would answer: the second take, no "um",
// no long pauses.
export function makeTalk(dir, existsSync, ffmpeg) {
  const out = join(dir, 'talking.mp4');
  const lines = [
    { text: 'Welcome to the show.', pause: 2.2, keep: true },
    { text: 'Today we talk about three rules.', pause: 0.7, keep: false },
    { text: 'Today we talk about three rules.', pause: 0.3, keep: true },
    { text: 'um', pause: 2.5, keep: false },
    { text: 'That is all for now.', pause: 0.6, keep: true },
  ];
  const parts = [];
  let at = 0.3;
  const words = [];
  const keeps = [];
  lines.forEach((l, i) => {
    const wav = join(dir, `line-${i}.wav`);
    run('espeak-ng', ['-v', 'en', '-s', '150', '-w', join(dir, `raw-${i}.wav`), l.text]);
    // Leading and trailing silence trimmed so the line's sound is its words.
    run('sox', [join(dir, `raw-${i}.wav`), '-r', '48000', '-c', '1', wav, 'silence', '1', '0.02', '0.5%', 'reverse', 'silence', '1', '0.02', '0.5%', 'reverse']);
    const len = Number(run('soxi', ['-D', wav]).trim());
    const ws = l.text.split(' ');
    ws.forEach((w, k) => words.push({ w, s: +(at + (k * len) / ws.length).toFixed(3), e: +(at + ((k + 1) * len) / ws.length - 0.02).toFixed(3) }));
    if (l.keep) keeps.push({ start: +(at - 0.1).toFixed(3), end: +(at + len + 0.15).toFixed(3) });
    parts.push(wav);
    parts.push(silence(dir, i, l.pause));
    at += len + l.pause;
  });
  const lead = silence(dir, 'lead', 0.3);
  const voice = join(dir, 'voice.wav');
  run('sox', [lead, ...parts, voice]);
  const total = Number(run('soxi', ['-D', voice]).trim());
  ffmpeg(out, ['-f', 'lavfi', '-i', `testsrc2=s=1280x720:d=${total}:r=30`, '-i', voice, '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-ac', '2', '-shortest']);
  return { path: out, words, keeps, total };
}

function silence(dir, name, secs) {
  const p = join(dir, `quiet-${name}.wav`);
  run('sox', ['-n', '-r', '48000', '-c', '1', p, 'trim', '0', String(secs)]);
  return p;
}

function run(cmd, args) {
  const r = spawnSync(cmd, args, { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${cmd} failed: ${r.stderr}`);
  return r.stdout;
}

// Longest stretch of silence (below -40 dB) in a file's sound, in seconds.
export function longestSilence(path) {
  const r = spawnSync('ffmpeg', ['-v', 'info', '-i', path, '-af', 'silencedetect=noise=-40dB:d=0.3', '-f', 'null', '-'], { encoding: 'utf8' });
  let longest = 0;
  for (const m of r.stderr.matchAll(/silence_duration: ([\d.]+)/g)) longest = Math.max(longest, Number(m[1]));
  return longest;
}

// `channels` 2 writes the sound as stereo.
export function spokenVideo(dir, channels = 1) {
  const { samples, lines, seconds } = spokenSound(dir);
  const wav = join(dir, 'talk.wav');
  writeWav(wav, samples);
  const path = join(dir, channels === 2 ? 'talk-stereo.mp4' : 'talk.mp4');
  run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=1280x720:r=25', '-i', wav, '-t', seconds.toFixed(3), '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-b:a', '96k', '-ac', String(channels), path]);
  return { path, samples, lines, seconds };
}

// How alike the saved video's picture at `at` is to the recording's at `srcAt` (scaled to the
// saved size): PSNR in dB over the three colours. A frame of garbled or missing pixels scores
// under 10; a faithful re-encode well over 20.
export function framePsnr(saved, at, recording, srcAt) {
  const dir = mkdtempSync(join(tmpdir(), 'snipora-psnr-'));
  try {
    const grab = (file, t, png) => run('ffmpeg', ['-v', 'error', '-ss', String(t), '-i', file, '-frames:v', '1', '-y', join(dir, png)]);
    grab(saved, at, 'saved.png');
    grab(recording, srcAt, 'recording.png');
    const { width, height } = probe(saved).video;
    const r = spawnSync('ffmpeg', ['-i', join(dir, 'saved.png'), '-i', join(dir, 'recording.png'), '-lavfi', `[1:v]scale=${width}:${height}[r];[0:v][r]psnr`, '-f', 'null', '-'], { encoding: 'utf8' });
    const m = /average:([\d.]+|inf)/.exec(r.stderr);
    if (!m) throw new Error(`no PSNR for ${saved}: ${r.stderr.slice(-500)}`);
    return m[1] === 'inf' ? Infinity : Number(m[1]);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
