// The tempo of a piece of music and the beat grid laid over it: onsets of 10 ms frames, the
// autocorrelation lag with a bias towards 120 beats per minute, then a finer period and phase.

export interface Tempo {
  bpm: number;
  // seconds between beats
  period: number;
  // beat times in seconds from the start of the sound
  beats: number[];
}

const MIN_LAG = 33;
const MAX_LAG = 86;

const round3 = (x: number) => Math.round(x * 1000) / 1000;

// Positive energy rises of 10 ms frames, less their mean, clamped at 0.
export function onsetStrength(samples: Float32Array | number[], rate: number): Float64Array {
  const len = Math.round(rate * 0.01);
  if (!(len >= 1)) return new Float64Array(0);
  const frames = Math.floor(samples.length / len);
  const energy = new Float64Array(frames);
  for (let k = 0; k < frames; k++) {
    let sum = 0;
    for (let i = k * len; i < (k + 1) * len; i++) sum += samples[i] * samples[i];
    energy[k] = Math.log(1 + (1000 * sum) / len);
  }
  const onset = new Float64Array(frames);
  let mean = 0;
  for (let k = 1; k < frames; k++) {
    onset[k] = Math.max(0, energy[k] - energy[k - 1]);
    mean += onset[k];
  }
  mean = frames ? mean / frames : 0;
  for (let k = 0; k < frames; k++) onset[k] = Math.max(0, onset[k] - mean);
  return onset;
}

// The lag in frames (33 to 86) whose weighted autocorrelation is highest, the smaller on a tie;
// null when no lag scores above 0.
export function bestLag(onset: Float64Array): number | null {
  const n = onset.length;
  let best: number | null = null;
  let bestScore = 0;
  for (let lag = MIN_LAG; lag <= MAX_LAG && lag < n; lag++) {
    let sum = 0;
    for (let k = lag; k < n; k++) sum += onset[k] * onset[k - lag];
    const bias = Math.exp(-0.5 * (Math.log2(lag / 50) / 1.2) ** 2);
    const score = (sum / (n - lag)) * bias;
    if (score > bestScore) {
      bestScore = score;
      best = lag;
    }
  }
  return best;
}

// The tempo of mono samples at `rate`; null when the sound is too short to hold two of the
// longest beats or has no onsets.
export function findTempo(samples: Float32Array | number[], rate: number): Tempo | null {
  const onset = onsetStrength(samples, rate);
  const n = onset.length;
  if (n < 2 * MAX_LAG) return null;
  const lag = bestLag(onset);
  if (lag === null) return null;
  const at = (i: number) => (i >= 0 && i < n ? onset[i] : 0);
  const u = (x: number) => {
    const r = Math.round(x);
    return at(r) + 0.5 * (at(r - 1) + at(r + 1));
  };
  let period = lag;
  let phase = 0;
  let bestSum = -Infinity;
  for (let step = 0; step <= 40; step++) {
    const p = lag - 1 + step * 0.05;
    for (let ph = 0; ph < p; ph++) {
      let sum = 0;
      for (let x = ph; x < n; x += p) sum += u(x);
      if (sum > bestSum) {
        bestSum = sum;
        period = p;
        phase = ph;
      }
    }
  }
  const seconds = samples.length / rate;
  const beats: number[] = [];
  for (let k = 0; ; k++) {
    const t = phase * 0.01 + k * period * 0.01;
    if (t > seconds) break;
    beats.push(round3(t));
  }
  return { bpm: Math.round(6000 / period), period: period / 100, beats };
}

// Beat times from `start` every 60 / bpm seconds, one past `end`; empty for a tempo that is not
// finite and positive.
export function beatGrid(bpm: number, end: number, start = 0): number[] {
  if (!(Number.isFinite(bpm) && bpm > 0) || !Number.isFinite(end) || !Number.isFinite(start)) return [];
  const count = Math.ceil(((end - start) * bpm) / 60);
  const out: number[] = [];
  for (let k = 0; k <= count; k++) out.push(round3(start + (k * 60) / bpm));
  return out;
}

// The beat closest to `t` when it lies nearer than `within`, else `t` itself.
export function nearestBeat(beats: number[], t: number, within: number): number {
  let best = t;
  let bestDist = within;
  for (const b of beats) {
    const d = Math.abs(b - t);
    if (d < bestDist) {
      bestDist = d;
      best = b;
    }
  }
  return best;
}
