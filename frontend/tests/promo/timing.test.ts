import { describe, expect, it } from 'vitest';
import { beatGrid } from '../../src/mix/tempo';
import { DEFAULT_END_CARD, montageCuts, readBeats, timeBeats, type PromoBeat, type VoiceWord } from '../../src/promo';

const beat = (kind: PromoBeat['kind'], fields: Partial<PromoBeat> = {}): PromoBeat => ({ id: kind + Math.random(), kind, dur: 2, ...fields });
// Words said back to back, 0.3 s each, from `start`.
const spoken = (text: string, start = 0): VoiceWord[] => text.split(' ').map((w, k) => ({ w, s: start + k * 0.3, e: start + k * 0.3 + 0.25 }));

describe('reading planned beats', () => {
  it('drops unknown kinds and wordless quotes, clamps and defaults the rest', () => {
    const beats = readBeats([
      { kind: 'nope', dur: 2 },
      { kind: 'quote', words: '' },
      { kind: 'device', dur: 40, device: '', from: 0, taps: [{ t: 1, x: 2, y: -1, hold: 0.1 }, { t: -1, x: 0, y: 0 }, { t: 2, x: 'a', y: 0 }] },
      { kind: 'device', dur: Number.NaN, from: '' },
      { kind: 'device', from: -1, device: 'tablet', taps: [] },
      { kind: 'endcard', dur: 0, music: 'loud', id: 'keep' },
      { kind: 'shot', dur: Infinity, words: 'x'.repeat(80), media: ['a', 3, 'b'] },
    ]);
    expect(beats.map((b) => b.kind)).toEqual(['device', 'device', 'device', 'endcard', 'shot']);
    expect(beats[0]).toMatchObject({ dur: 12, device: 'phone', from: 0, taps: [{ t: 1, x: 1, y: 0, hold: 0.3 }] });
    expect(beats[1].dur).toBe(7.5);
    expect('from' in beats[1]).toBe(false);
    expect(beats[2]).toMatchObject({ device: 'tablet' });
    expect('from' in beats[2] || 'taps' in beats[2]).toBe(false);
    expect(beats[3]).toMatchObject({ id: 'keep', dur: 3.75, words: DEFAULT_END_CARD });
    expect(beats[3].music).toBeUndefined();
    expect(beats[4]).toMatchObject({ dur: 3.5, media: ['a', 'b'] });
    expect(beats[4].words).toHaveLength(60);
    expect(readBeats('no list')).toEqual([]);
  });
});

describe('timing beats', () => {
  it('times voiced beats to their words and silent ones to the grid', () => {
    const words = spoken('hello there friend this is the app', 2);
    const { timed, duration } = timeBeats(
      [beat('open', { dur: 2 }), beat('shot', { say: 'Hello there, friend.' }), beat('shot', { say: 'This is the app.' }), beat('beforeafter', { dur: 4.13 })],
      { words, grid: beatGrid(120, 30) },
    );
    // The voice starts 0.12 s before each beat's first word; the last voiced beat runs 0.25 s past
    // its last word.
    expect(timed[0]).toMatchObject({ at: 0, end: 2 });
    expect(timed[1]).toMatchObject({ at: 2, end: 2.9, voice: [1.88, 2.78] });
    expect(timed[2]).toMatchObject({ at: 2.9, end: 4.42, voice: [2.78, 4.3] });
    // 4.42 + 4.13 = 8.55 lies 0.05 s from the grid's 8.5.
    expect(timed[3].end).toBe(8.5);
    expect(duration).toBe(8.5);
  });

  it('snaps a silent beat to the nearest grid time and keeps its minimum', () => {
    expect(timeBeats([beat('beforeafter', { dur: 4.13 })], { grid: [3.5, 4.0, 4.5] }).timed[0].end).toBe(4);
    // A grid beat far below the length is never taken.
    expect(timeBeats([beat('device', { dur: 3 })], { grid: [2.7] }).timed[0].end).toBe(2.7);
    expect(timeBeats([beat('device', { dur: 3 })], { grid: [2.3] }).timed[0].end).toBe(3);
  });

  it('starts a say that is not found within 40 words at the cursor', () => {
    const filler = Array.from({ length: 50 }, (_, k) => 'w' + k).join(' ');
    const words = spoken(filler + ' needle word');
    const { timed } = timeBeats([beat('shot', { say: 'w0 w1' }), beat('shot', { say: 'needle word' })], { words });
    // The second say's words lie 48 words past the cursor: the beat starts at word 2.
    expect(timed[1].voice?.[0]).toBeCloseTo(0.6 - 0.12, 3);
  });

  it('spreads say words evenly without a transcript, and none without say', () => {
    const beats = [beat('shot', { say: 'one two' }), beat('shot', { say: 'three four' })];
    const { timed } = timeBeats(beats, { voiceDur: 4.3 });
    // r = (4.3 - 0.3) / 4 = 1: word 2 starts at 2.15.
    expect(timed[1].voice?.[0]).toBeCloseTo(2.03, 3);
    const silent = timeBeats([beat('title', { dur: 2 })], { voiceDur: 10 });
    expect(silent.timed[0].voice).toBeUndefined();
    expect(timeBeats([beat('title', { dur: 1, say: 'a b c d e' })], {}).timed[0].end).toBe(2);
  });

  it('cuts a montage faster towards its end', () => {
    const cuts = montageCuts(0, 3, beatGrid(120, 10));
    expect(cuts[0]).toBe(0);
    const gaps = cuts.slice(1).map((c, i) => +(c - cuts[i]).toFixed(3));
    expect(gaps[0]).toBe(0.5);
    expect(gaps.at(-1)).toBeLessThan(0.2);
    expect(cuts.at(-1)!).toBeLessThan(3 - 0.08);
    // Without a grid: every 0.5 s, then 0.25, then 0.125.
    expect(montageCuts(0, 1, [])).toEqual([0, 0.5, 0.75, 0.875]);
  });
});
