// The tempo of music and its beat grid, on click tracks made here.
import { describe, expect, test } from 'vitest';
import { beatGrid, bestLag, findTempo, nearestBeat, onsetStrength } from '../../src/mix/tempo';

// Decaying clicks every 60 / bpm seconds from `first`, at `rate`.
function clicks(bpm: number, seconds: number, rate = 16_000, first = 0): Float32Array {
  const out = new Float32Array(Math.round(seconds * rate));
  let seed = 7;
  const noise = () => ((seed = (seed * 48271) % 2147483647) / 2147483647) * 2 - 1;
  for (let t = first; t < seconds; t += 60 / bpm) {
    const at = Math.round(t * rate);
    for (let i = 0; i < rate * 0.03 && at + i < out.length; i++) out[at + i] = 0.8 * noise() * Math.exp(-i / (rate * 0.006));
  }
  return out;
}

describe('findTempo', () => {
  test('music at 120 beats per minute: lag 50 frames, bpm 120, beats 0.5 s apart from the first click', () => {
    const music = clicks(120, 60, 16_000, 0.23);
    expect(bestLag(onsetStrength(music, 16_000))).toBe(50);
    const tempo = findTempo(music, 16_000)!;
    expect(tempo.bpm).toBe(120);
    expect(tempo.period).toBeCloseTo(0.5, 2);
    expect(tempo.beats[0]).toBeCloseTo(0.23, 1);
    const gaps = tempo.beats.slice(1).map((b, i) => b - tempo.beats[i]);
    for (const g of gaps) expect(g).toBeCloseTo(0.5, 2);
    expect(tempo.beats.at(-1)!).toBeLessThanOrEqual(60);
  });

  test('other tempi and rates land on their own period', () => {
    for (const [bpm, rate] of [[90, 16_000], [140, 44_100]]) {
      const tempo = findTempo(clicks(bpm, 30, rate), rate)!;
      expect(Math.abs(tempo.bpm - bpm)).toBeLessThanOrEqual(1);
    }
  });

  test('no tempo under two of the longest beats (2 x 86 frames) or without onsets', () => {
    expect(findTempo(clicks(120, 1.7), 16_000)).toBeNull();
    expect(findTempo(new Float32Array(16_000 * 10), 16_000)).toBeNull();
    expect(findTempo(new Float32Array(16_000 * 10).fill(0.3), 16_000)).toBeNull();
    expect(findTempo(new Float32Array(0), 16_000)).toBeNull();
  });
});

describe('beatGrid and nearestBeat', () => {
  test('beats from the start every 60 / bpm seconds, one past the end', () => {
    expect(beatGrid(120, 2, 0.25)).toEqual([0.25, 0.75, 1.25, 1.75, 2.25]);
    expect(beatGrid(100, 1.2)).toEqual([0, 0.6, 1.2]);
    expect(beatGrid(120, 0.2, 1)).toEqual([]);
  });

  test.each([NaN, 0, -120, Infinity])('a tempo of %s gives no grid', (bpm) => {
    expect(beatGrid(bpm, 10)).toEqual([]);
  });

  test('the nearest beat within the distance, else the time itself', () => {
    const beats = [1, 1.5, 2, 2.5];
    expect(nearestBeat(beats, 1.9, 0.3)).toBe(2);
    expect(nearestBeat(beats, 1.74, 0.3)).toBe(1.5);
    expect(nearestBeat(beats, 3.4, 0.3)).toBe(3.4);
    expect(nearestBeat([], 3, 1)).toBe(3);
  });
});
