import { describe, expect, it } from 'vitest';
import { presetOptions } from '../../src/edit/options';
import { cutRanges, cuttableSilences } from '../../src/edit/ranges';
import { expectSpans, transcript, words } from './helpers';

// An envelope of `secs` seconds at `loud` dB with quiet stretches.
function envelope(secs: number, quiet: [number, number][], loud = -20, low = -70): Float32Array {
  const env = new Float32Array(Math.ceil(secs / 0.02) + 1).fill(loud);
  for (const [a, b] of quiet) env.fill(low, Math.round(a / 0.02), Math.round(b / 0.02));
  return env;
}

const talking = presetOptions('talking', 'reel'); // tight: padIn 0.06, padOut 0.16, join gap 0.3
const travel = presetOptions('travel', 'reel');

describe('cutting without words', () => {
  it.each([
    ['keeps everything without an envelope', talking, null, [[0, 10]]],
    ['keeps everything for a preset that does not cut by speech', travel, envelope(10, [[3, 5]]), [[0, 10]]],
    ['cuts a 2 s silence with pads', talking, envelope(10, [[3, 5]]), [[0, 3.16], [4.94, 10]]],
    ['keeps a video whose silences cover 61 % whole', talking, envelope(10, [[0.5, 3.5], [4, 7.1]]), [[0, 10]]],
    ['ignores a silence shorter than the join gap and pads', talking, envelope(10, [[3, 3.4]]), [[0, 10]]],
  ] as const)('%s', (_, o, env, want) => expectSpans(cutRanges(null, null, o, 10, env), want.map(([a, b]) => [a, b])));

  it('joins silences across a short stretch that stays quiet', () => {
    const env = envelope(10, [[2, 3], [3.5, 4.5]]);
    env.fill(-45, Math.round(3 / 0.02), Math.round(3.5 / 0.02)); // below speech level - 20
    expectSpans(cuttableSilences(env, 0.5), [[2, 4.5]]);
  });
});

describe('cutting with the core keeps', () => {
  const t = transcript(words('one two. three four. five six.', 1, 0.5, 0.3), [[0.8, 4.5]]);
  it('cuts dropped sentences out of the keeps', () => {
    expectSpans(cutRanges(t, { drop: [1] }, talking, 6, null), [[0.8, 1.92], [2.88, 4.5]]);
  });

  it('keeps only the named clip', () => {
    expectSpans(cutRanges(t, { clip: { from: 2, to: 2 } }, talking, 6, null), [[2.88, 4.5]]);
  });

  it('for a preset that does not cut by speech, starts 1.5 s before the first word and cuts removed items but pauses', () => {
    const tt = { ...t, cut: { keeps: [[0.8, 4.5]] as [number, number][], removed: [{ a: 2.1, b: 2.4, kind: 'filler', why: '', detail: '' }, { a: 4, b: 5, kind: 'pause', why: '', detail: '' }], by: 'text' } };
    expectSpans(cutRanges(tt, null, travel, 6, null), [[0, 2.1], [2.4, 6]]);
  });
});

describe('cutting by the words', () => {
  it('joins close words and splits at a gap over the join gap', () => {
    // tight pace: join gap 0.3; words 0.3 s long every 0.4 s, then a pause
    const t = transcript(words('a b c d e f@4-4.3 g@4.4-4.7 h@4.8-5.1 i@5.2-5.5'));
    expectSpans(cutRanges(t, null, talking, 8, null), [[0, 2.06], [3.94, 5.66]]);
  });

  it('merges a short span into a near neighbour and leaves a far one', () => {
    const near = transcript(words('hi.@0.5-0.8 a@2-2.3 b@2.4-2.7 c@2.8-3.1 d@3.2-3.5'));
    expectSpans(cutRanges(near, null, talking, 8, null), [[0.44, 3.66]]);
    const far = transcript(words('hi.@0.5-0.8 a@3-3.3 b@3.4-3.7 c@3.8-4.1 d@4.2-4.5'));
    expectSpans(cutRanges(far, null, talking, 8, null), [[0.44, 0.96], [2.94, 4.66]]);
  });

  it('drops the sentences the decisions drop', () => {
    const t = transcript(words('one two three. four five six. seven eight nine.'));
    const got = cutRanges(t, { drop: [1] }, talking, 5, null);
    expectSpans(got, [[0, 1.26], [2.34, 3.66]]);
  });

  it('lengthens the span of a music space', () => {
    const t = transcript(words('one two three. four@5-5.3 five@5.4-5.7 six.@5.8-6.1'));
    const got = cutRanges(t, { spaces: [{ after: 0, seconds: 3 }] }, talking, 8, null);
    expectSpans(got, [[0, 4.1], [4.94, 6.26]]); // min(1.1 + 3, next start - 0.05)
    const small = cutRanges(t, { spaces: [{ after: 0, seconds: 0.5 }] }, talking, 8, null);
    expectSpans(small, [[0, 1.26], [4.94, 6.26]]); // adds under 0.8 s: unchanged
  });

  it('drops quiet words at the ends and moves edges to quiet moments', () => {
    const t = transcript(words('mm@0.2-0.5 real@2-2.3 words@2.4-2.7 here@2.8-3.1 now@3.2-3.5 too.@3.6-3.9 hm@5-5.3'));
    const env = envelope(6, [[0, 1.98], [3.92, 6]]);
    const got = cutRanges(t, null, talking, 6, env);
    expect(got.length).toBe(1);
    expect(got[0][0]).toBeCloseTo(1.94, 6); // 1.94 is quiet and nearest the edge
    expect(got[0][1]).toBeGreaterThanOrEqual(3.96);
    expect(got[0][1]).toBeLessThanOrEqual(4.06 + 1e-9);
  });

  it('for a preset that does not cut by speech, cuts only the dropped sentences', () => {
    const t = transcript(words('one two three. four five six. seven eight nine.', 2));
    expectSpans(cutRanges(t, { drop: [1] }, travel, 8, null), [[0.5, 3.15], [4.4, 8]]);
  });
});
