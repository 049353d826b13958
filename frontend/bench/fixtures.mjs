// The benchmarks' generated videos (made once with ffmpeg into the temp folder, then reused)
// and the timelines cut from them.
import { join } from 'node:path';
import { ffmpeg, workDir } from '../tests/browser-media/serve.mjs';
import { framePsnr, probe } from '../tests/browser-export/tools.mjs';

// A 1080p30 H.264 (x264 "veryfast", 8 Mbit/s, key frames every 250) recording with a 220 Hz
// tone in AAC stereo, 10 s longer than the last of the cuts made from it.
// BENCH_SOURCE=sound takes the sound benchmark's recording (made faster) as one whole cut.
export function exportSource(minutes) {
  if (process.env.BENCH_SOURCE === 'sound') return soundVideo(minutes);
  const secs = Math.max(...exportCuts(minutes).map(([, b]) => b)) + 10;
  return ffmpeg(join(workDir('snipora-export-fixtures'), `bench-1080p30-${secs}s.mp4`), [
    '-f', 'lavfi', '-i', `testsrc2=s=1920x1080:d=${secs}:r=30`,
    '-f', 'lavfi', '-i', `sine=f=220:d=${secs}:r=48000`,
    '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p', '-b:v', '8M', '-c:a', 'aac', '-ac', '2', '-shortest',
  ]);
}

// Cuts of 10 s with gaps between them, `minutes` long in all: for one minute the six cuts of
// a short talk ([0, 10], [11, 21], [22, 32], [34, 44], [46, 56], [58, 68]), for longer ones a
// cut every 11 s.
export function exportCuts(minutes) {
  if (process.env.BENCH_SOURCE === 'sound') return [[0, minutes * 60]];
  if (minutes === 1) return [[0, 10], [11, 21], [22, 32], [34, 44], [46, 56], [58, 68]];
  return Array.from({ length: Math.round(minutes * 6) }, (_, i) => [i * 11, i * 11 + 10]);
}

// A 1080p30 recording (x264 "ultrafast", 6 Mbit/s, key frames every 60) with a tone on the
// left and noise on the right, in AAC stereo at 128 kbit/s.
export function soundVideo(minutes) {
  const secs = minutes * 60;
  return ffmpeg(join(workDir('snipora-media-bench'), `talk-${minutes}min-1080p.mp4`), [
    '-f', 'lavfi', '-i', `testsrc2=s=1920x1080:r=30:d=${secs}`,
    '-f', 'lavfi', '-i', `sine=f=220:r=48000:d=${secs}`,
    '-f', 'lavfi', '-i', `anoisesrc=r=48000:a=0.05:d=${secs}`,
    '-filter_complex', '[1][2]amerge=inputs=2[a]', '-map', '0:v', '-map', '[a]',
    '-c:v', 'libx264', '-preset', 'ultrafast', '-b:v', '6M', '-pix_fmt', 'yuv420p', '-g', '60',
    '-c:a', 'aac', '-b:a', '128k', '-movflags', '+faststart',
  ]);
}

// What the saved file holds, and whether its pictures are the recording's: the PSNR of the
// middle of the first and the last cut against the recording.
export function describeSaved(path, { path: recording, cuts }) {
  const p = probe(path);
  let at = 0;
  const checks = [];
  cuts.forEach(([a, b], i) => {
    if (i === 0 || i === cuts.length - 1) checks.push(framePsnr(path, at + (b - a) / 2, recording, a + (b - a) / 2));
    at += b - a;
  });
  return `${p.video.width}x${p.video.height} ${p.video.codec_name}+${p.audio?.codec_name}, ${p.video.nb_frames} frames, ${p.duration.toFixed(2)} s; pictures against the recording ${checks.map((d) => d.toFixed(1)).join(' and ')} dB PSNR`;
}
