// Listening to a saved file with ffmpeg: the level of a stretch, its samples, and how well one
// sound matches another.
import { spawnSync } from 'node:child_process';

// Mean level in dB (ffmpeg's volumedetect) of [from, to) s, of the mid (L+R) or side (L-R) signal.
export function meanVolume(path, from, to, signal = 'mid') {
  const pan = signal === 'side' ? 'pan=mono|c0=0.5*c0-0.5*c1' : 'pan=mono|c0=0.5*c0+0.5*c1';
  const r = spawnSync('ffmpeg', ['-hide_banner', '-nostats', '-i', path, '-af', `atrim=start=${from}:end=${to},${pan},volumedetect`, '-f', 'null', '-'], { encoding: 'utf8' });
  const m = /mean_volume: (-?[\d.]+|-inf) dB/.exec(r.stderr);
  if (r.status !== 0 || !m) throw new Error(`ffmpeg could not measure ${path}: ${r.stderr.slice(-400)}`);
  return m[1] === '-inf' ? -Infinity : Number(m[1]);
}

// Mono samples of [from, to) s at `rate`.
export function samples(path, from, to, rate = 16000) {
  const r = spawnSync('ffmpeg', ['-v', 'error', '-i', path, '-af', `atrim=start=${from}:end=${to}`, '-ac', '1', '-ar', String(rate), '-f', 'f32le', '-'], { maxBuffer: 1 << 28 });
  if (r.status !== 0) throw new Error(`ffmpeg could not read ${path}: ${r.stderr}`);
  return new Float32Array(r.stdout.buffer, r.stdout.byteOffset, Math.floor(r.stdout.length / 4));
}

// The best normalised correlation of `a` against `b` shifted by up to `maxLag` samples either way
// (decoders and encoders each add a little delay); 1 is the same sound at any level.
export function bestMatch(a, b, maxLag) {
  let best = -1;
  const n = Math.min(a.length, b.length) - 2 * maxLag;
  if (n <= 0) throw new Error('too little sound to compare');
  for (let lag = -maxLag; lag <= maxLag; lag++) {
    let ab = 0;
    let aa = 0;
    let bb = 0;
    for (let i = maxLag; i < maxLag + n; i++) {
      const x = a[i];
      const y = b[i + lag];
      ab += x * y;
      aa += x * x;
      bb += y * y;
    }
    if (aa > 0 && bb > 0) best = Math.max(best, ab / Math.sqrt(aa * bb));
  }
  return best;
}
