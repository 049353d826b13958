import { describe, expect, it } from 'vitest';
import type { Transcript, TranscriptSentence } from '../../src/edit/model';
import { queryWords, stem, wordSearch } from '../../src/editor-panels/wordsearch';

// Sentences of `len` seconds one after another.
function talk(texts: string[], len = 8): Transcript {
  const sentences: TranscriptSentence[] = texts.map((text, id) => ({ id, a: id, b: id, s: id * len, e: id * len + len - 0.5, text }));
  return { words: [], sentences, language: 'en' };
}

describe('stemmer', () => {
  it.each([
    ['batteries', 'battery'],
    ['Battery,', 'battery'],
    ['running', 'run'],
    ['stopped', 'stop'],
    ['boxes', 'boxe'],
    ['wishes', 'wish'],
    ['passes', 'pass'],
    ['calling', 'call'],
    ['cats', 'cats'],
    ['prices', 'pric'],
    ['dies', 'dies'],
    ['Café', 'café'],
  ])('%s → %s', (word, want) => {
    expect(stem(word)).toBe(want);
  });

  it('leaves out stop words, one-letter words and repeats', () => {
    expect(queryWords('Where I talk about the batteries and battery price x')).toEqual(['battery', 'price']);
    expect(queryWords('the part where you said it')).toEqual([]);
  });
});

describe('word search', () => {
  it('finds a sentence that says battery for batteries, and says why', () => {
    const t = talk(['Hello there.', 'The battery lasts two days.', 'Thanks.']);
    const [m] = wordSearch('batteries', t, { count: 3, min: 15, max: 60 });
    expect(m.title).toBe('The battery lasts two days.');
    expect(m.score).toBe(100);
    expect(m.why).toBe('Says battery');
    expect(m.hashtags).toEqual([]);
  });

  it('grows each moment to the minimum, never past the maximum, and never over another', () => {
    const texts = Array.from({ length: 30 }, (_, i) => (i % 6 === 2 ? `The price of coffee number ${i}.` : i % 6 === 3 ? `Coffee again ${i}.` : `Filler line ${i}.`));
    const t = talk(texts);
    const found = wordSearch('coffee price', t, { count: 3, min: 15, max: 60 });
    expect(found).toHaveLength(3);
    for (const m of found) {
      expect(m.end - m.start).toBeLessThanOrEqual(60);
      expect(m.end - m.start).toBeGreaterThanOrEqual(15);
    }
    const spans = found.map((m) => [m.from, m.to]).sort((a, b) => a[0] - b[0]);
    for (let k = 1; k < spans.length; k++) expect(spans[k][0]).toBeGreaterThan(spans[k - 1][1]);
    // the best sentences (both words) come first, earlier first on a tie
    expect(found[0].title).toBe('The price of coffee number 2.');
    expect(found[0].score).toBe(100);
  });

  it('grows into scoring neighbours up to the maximum even past the minimum', () => {
    const t = talk(['Nothing.', 'Coffee one.', 'Coffee two.', 'Coffee three.', 'Nothing again.', 'Coffee far away.'], 10);
    const [m] = wordSearch('coffee', t, { count: 1, min: 15, max: 60 });
    // it takes the neighbours that say coffee, then stops at a sentence that says nothing
    expect([m.from, m.to]).toEqual([1, 3]);
  });

  it('answers nothing without query words or sentences', () => {
    expect(wordSearch('the bit where', talk(['Coffee.']), { count: 3, min: 15, max: 60 })).toEqual([]);
    expect(wordSearch('coffee', null, { count: 3, min: 15, max: 60 })).toEqual([]);
  });
});
