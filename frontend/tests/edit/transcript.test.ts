import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import type { CutResult } from '../../src/bridge/commands';
import { buildTimeline } from '../../src/edit/build';
import { cutDropsSentence, keepsWithoutSentences, readCutResult, splitSentences } from '../../src/edit/transcript';
import { presetOptions } from '../../src/edit/options';
import { expectSpans, transcript, words } from './helpers';

const answer = (over: Partial<Record<'words' | 'keeps' | 'scriptKeeps' | 'removed', unknown>> = {}): CutResult =>
  ({
    transcript: { words: over.words ?? [{ w: ' Hi. ', s: 0, e: 0.3 }], language: 'en' },
    cut: { keeps: over.keeps ?? [{ start: 0, end: 1 }], llm_model: 'claude' },
    script: { keeps: over.scriptKeeps as never, removed: over.removed as never },
  }) as CutResult;

describe('readCutResult', () => {
  it.each([
    ['the script keeps win', { scriptKeeps: [{ a: 2, b: 3 }] }, [[2, 3]]],
    ['an empty script list uses the cut keeps', { scriptKeeps: [] }, [[0, 1]]],
    ['keeps are sorted', { keeps: [{ start: 5, end: 6 }, { start: 1, end: 2 }] }, [[1, 2], [5, 6]]],
    ['0.05 s goes, 0.06 s stays', { keeps: [{ start: 1, end: 1.05 }, { start: 2, end: 2.06 }] }, [[2, 2.06]]],
  ])('%s', (_, over, keeps) => expect(readCutResult(answer(over)).cut?.keeps).toEqual(keeps));

  it('drops unread, empty and untimed words and trims the rest', () => {
    const t = readCutResult(
      answer({ words: [{ w: ' Hello ', s: 0, e: 0.4 }, { w: '[not-read]', s: 0.5, e: 2 }, { w: '  ', s: 2, e: 2.1 }, { w: 'x', s: 'bad', e: 3 }, { w: 'there.', s: '1.5', e: 1.9 }] }),
    );
    expect(t.words).toEqual([{ w: 'Hello', s: 0, e: 0.4 }, { w: 'there.', s: 1.5, e: 1.9 }]);
    expect(t.sentences.map((s) => s.text)).toEqual(['Hello there.']);
    expect(t.language).toBe('en');
  });

  it('reads removed items and who cut, and has no cut without keeps', () => {
    const t = readCutResult({ ...answer({ removed: [{ a: 1, b: 2, kind: 'repeat' }] }), cut: { keeps: [{ start: 0, end: 4 }], llm_model: '' } } as CutResult);
    expect(t.cut).toEqual({ keeps: [[0, 4]], removed: [{ a: 1, b: 2, kind: 'repeat', why: '', detail: '' }], by: 'text' });
    expect(readCutResult(answer({ keeps: [] })).cut).toBeUndefined();
  });
});

describe('sentences', () => {
  it.each([
    ['at end punctuation', 'One two. Three four! Five six? Seven', ['One two.', 'Three four!', 'Five six?', 'Seven']],
    ['at the danda', 'नमस्ते दोस्तों। आज', ['नमस्ते दोस्तों।', 'आज']],
    ['before a gap over 1.2 s', 'a@0-0.2 b@0.3-0.5 c@1.71-1.9 d@2-2.2', ['a b', 'c d']],
    ['not at a gap of exactly 1.2 s', 'a@0-0.5 b@1.7-2', ['a b']],
  ])('split %s', (_, wordsText, want) => expect(splitSentences(words(wordsText)).map((s) => s.text)).toEqual(want));

  it('closes a sentence at 41 words and numbers them', () => {
    const s = splitSentences(words(Array.from({ length: 90 }, (_, i) => `w${i}`).join(' ')));
    expect(s.map((x) => x.b - x.a)).toEqual([41, 41, 8]);
    expect(s[1]).toMatchObject({ id: 1, a: 41, b: 82 });
  });
});

describe('sentences dropped by the cut', () => {
  // four words of 0.3 s at 0, 0.4, 0.8, 1.2 (midpoints 0.15, 0.55, 0.95, 1.35), then a second sentence
  const t = transcript(words('a b c d. e f g h.'), [[0, 0.6]]);
  it.each([
    [[[0, 0.6]], 0, false], // exactly two of four inside
    [[[0, 0.55]], 0, false], // ends count as inside
    [[[0, 0.5]], 0, true],
    [[[0, 0.6]], 1, true],
    [[[0, 0.6]], 7, true], // missing sentence
  ] as const)('keeps %j, sentence %d dropped: %s', (keeps, id, want) => {
    const test = cutDropsSentence({ ...t, cut: { keeps: keeps.map(([a, b]) => [a, b]), removed: [], by: 'text' } })!;
    expect(test(id)).toBe(want);
  });

  it('has no test without keep spans', () => expect(cutDropsSentence(transcript(words('a b')))).toBeNull());

  it('cuts dropped sentences out of the keeps with their margins', () => {
    const tt = transcript(words('one two. three four. five six.', 0, 0.5, 0.3), [[0, 3]]);
    // sentence 1 runs 1.0-1.8; neighbours end at 0.8 and start at 2.0
    expectSpans(keepsWithoutSentences(tt, (id) => id === 1), [
      [0, 0.92],
      [1.88, 3],
    ]);
    expectSpans(keepsWithoutSentences(tt, (id) => id === 0), [[0.88, 3]]); // the piece before is too short
  });
});

describe('a recorded cut answer', () => {
  const recorded = JSON.parse(readFileSync(new URL('./fixtures/cut-answer.json', import.meta.url), 'utf8')) as CutResult;
  it('becomes a transcript and a timeline whose main clips are the keeps', () => {
    const t = readCutResult(recorded);
    expect(t.words.some((w) => w.w === '[not-read]')).toBe(false);
    expect(t.sentences.length).toBe(3);
    const keeps = recorded.cut.keeps.map((k) => [k.start, k.end]);
    expect(t.cut?.keeps).toEqual(keeps);
    const options = { ...presetOptions('vlog', 'reel'), zoom: false };
    const tl = buildTimeline({ transcript: t, decisions: null, options, duration: (recorded.transcript as { duration: number }).duration, envelope: null });
    const main = tl.tracks[0].clips;
    expect(main.map((c) => [c.in, c.in! + c.dur])).toEqual(keeps);
    expect(tl.duration).toBeCloseTo(keeps.reduce((s, [a, b]) => s + b - a, 0), 9);
    let at = 0;
    for (const c of main) {
      expect(c.at).toBeCloseTo(at, 9);
      at += c.dur;
    }
  });
});

describe('an answer recorded from the end-to-end cut of the core', () => {
  // Written by the cut_e2e test with SNIPORA_RECORD_CUT; its script has keeps, which win.
  const recorded = JSON.parse(readFileSync(new URL('./fixtures/cut-answer-recorded.json', import.meta.url), 'utf8')) as CutResult;
  it('becomes a timeline whose main clips are the script keeps', () => {
    const t = readCutResult(recorded);
    const keeps = (recorded.script as { keeps: { a: number; b: number }[] }).keeps.map((k) => [k.a, k.b]);
    expect(keeps.length).toBeGreaterThan(0);
    expect(t.cut?.keeps).toEqual(keeps);
    expect(t.words.length).toBe((recorded.transcript as { words: unknown[] }).words.length);
    const options = { ...presetOptions('vlog', 'reel'), zoom: false };
    const duration = (recorded.transcript as { duration: number }).duration;
    const tl = buildTimeline({ transcript: t, decisions: null, options, duration, envelope: null });
    const main = tl.tracks[0].clips;
    expect(main.map((c) => [c.in, c.in! + c.dur])).toEqual(keeps);
    expect(tl.duration).toBeCloseTo(keeps.reduce((s, [a, b]) => s + b - a, 0), 9);
  });
});
