// The no-talk montage and its cuts on the beat.
import { describe, expect, test } from 'vitest';
import { noTalkMontage, snapToBeats } from '../../src/make/montage';
import type { SightMoment, SightReport } from '../../src/make/sight';

// Footage of `seconds` sampled every 0.5 s: shots between the cuts, each with its brightness and
// a burst of movement at its middle.
function footage(seconds: number, cuts: number[], brightOf: (t: number) => number = () => 0.5, moments: SightMoment[] = []): SightReport {
  const n = seconds * 2;
  const edges = [0, ...cuts, seconds];
  const middles = edges.slice(1).map((e, i) => (e + edges[i]) / 2);
  const motion = Array.from({ length: n }, (_, k) => (middles.some((m) => Math.abs(k * 0.5 - m) < 0.6) ? 0.3 : 0.02));
  const bright = Array.from({ length: n }, (_, k) => brightOf(k * 0.5));
  return { signals: { step: 0.5, motion, bright, cuts }, moments, subject: '', hook: '', mood: '' };
}

const moment = (t: number, interest: number): SightMoment => ({ t, shot: 'wide', what: '', action: 0.5, interest, face: false });

describe('noTalkMontage', () => {
  test('a no-talk video of 20 s with a 32 s target and no moments gives no montage', () => {
    expect(noTalkMontage(footage(20, [5, 10, 15]), 20, 32, false)).toBeNull();
    // longer than 1.15 x the target, it cuts even without moments
    expect(noTalkMontage(footage(40, [5, 10, 15, 20, 25, 30, 35]), 40, 32, false)?.length).toBeGreaterThan(1);
  });

  test('a dark shot never enters, however interesting the model found it; nor a dull one', () => {
    const cuts = [6, 12, 18, 24, 30, 36, 42, 48, 54];
    const dark = (t: number) => (t >= 18 && t < 24 ? 0.02 : 0.5);
    const moments = [moment(20, 1), moment(33, 0.05), moment(9, 0.6), moment(45, 0.7)];
    const spans = noTalkMontage(footage(60, cuts, dark, moments), 60, 32, false)!;
    expect(spans.length).toBeGreaterThanOrEqual(2);
    for (const [a, b] of spans) {
      expect(b <= 18 || a >= 24, `span ${a}-${b} in the dark shot`).toBe(true);
      expect(b <= 30 || a >= 36, `span ${a}-${b} in the dull shot`).toBe(true);
    }
    expect(spans).toEqual([...spans].sort((x, y) => x[0] - y[0]));
  });

  test('windows of 2.4 s, 3 s in pieces over 6 s, 4.5 s with music spaces, taken until the target is reached', () => {
    const r = footage(56, [14, 28, 42], () => 0.5, [moment(5, 0.9), moment(20, 0.8), moment(35, 0.7)]);
    // shots of 14 s become two pieces of 7 s with 3 s windows; two of them reach the 5 s target
    expect(noTalkMontage(r, 56, 5, false)!.map(([a, b]) => Math.round((b - a) * 100) / 100)).toEqual([3, 3]);
    // 10 s shots give pieces of 5 s and windows of 2.4 s: three of them for 5 s
    const short = footage(60, [10, 20, 30, 40, 50], () => 0.5, [moment(5, 0.9), moment(15, 0.8), moment(25, 0.7)]);
    expect(noTalkMontage(short, 60, 5, false)!.map(([a, b]) => Math.round((b - a) * 100) / 100)).toEqual([2.4, 2.4, 2.4]);
    const spaces = noTalkMontage(r, 56, 5, true)!;
    expect(spaces.every(([a, b]) => Math.abs(b - a - 4.5) < 1e-9)).toBe(true);
  });

  test('fewer than two windows give none', () => {
    expect(noTalkMontage(footage(3, []), 3, 32, false)).toBeNull();
    expect(noTalkMontage(footage(30, [10, 20], () => 0.01, [moment(5, 1)]), 30, 32, false)).toBeNull();
    expect(noTalkMontage(footage(30, [10, 20]), NaN, 32, false)).toBeNull();
  });
});

describe('snapToBeats', () => {
  test('a span of 2.4 s starting at output time 10.0 with beats at 11.2, 12.3 and 12.9 ends on 12.3', () => {
    const beats = [11.2, 12.3, 12.9, 40];
    expect(snapToBeats([[0, 10], [50, 52.4]], beats, 300)).toEqual([[0, 10], [50, 52.3]]);
  });

  test('never past the next span or the footage, and unchanged with fewer than 4 beats', () => {
    const beats = [0.5, 1, 1.5, 2, 2.5, 3, 3.5];
    // a beat at 3.5 is within 0.4 s of the natural end, but the next span starts 3.2 s on
    expect(snapToBeats([[0, 3.2], [3.2, 6]], beats, 10)[0]).toEqual([0, 3]);
    expect(snapToBeats([[7, 9.8]], beats, 10)).toEqual([[7, 10]]);
    expect(snapToBeats([[0, 3.2]], [1, 2, 3], 10)).toEqual([[0, 3.2]]);
  });
});
