import { describe, expect, it } from 'vitest';
import { describeQuery, parseQuestion } from '../../src/gallery/question';

const at = (y: number, m: number, d: number, h = 12) => Date.UTC(y, m - 1, d, h);
const day = (y: number, m: number, d: number) => Date.UTC(y, m - 1, d);
const end = (y: number, m: number, d: number) => Date.UTC(y, m - 1, d) + 86_400_000 - 1;

describe('parseQuestion', () => {
  const cases: { text: string; now: number; names?: string[]; want: Record<string, unknown> }[] = [
    // june is after march, so last year's june
    { text: 'my baby in june', now: at(2026, 3, 10), want: { who: ['baby'], from: day(2025, 6, 1), to: end(2025, 6, 30), words: [] } },
    { text: 'christmas 2024', now: at(2026, 3, 10), want: { occasion: 'christmas', from: day(2024, 12, 20), to: end(2024, 12, 26) } },
    // 14 cannot be a month, so the numbers swap
    { text: '3/14/2025', now: at(2026, 3, 10), want: { from: day(2025, 3, 14), to: end(2025, 3, 14) } },
    { text: 'beach in nice', now: at(2026, 3, 10), want: { labels: ['beach'], cities: ['Nice'], words: [] } },
    { text: 'a nice beach', now: at(2026, 3, 10), want: { labels: ['beach'], cities: undefined, words: [] } },
    { text: 'videos only on my iphone 15 pro max', now: at(2026, 3, 10), want: { kind: 'video', cameras: ['iphone'], words: [] } },
    // 31 May minus three months is 31 February, which rolls into 3 March; the day after is 4 March
    { text: 'last 3 months', now: at(2026, 5, 31), want: { from: day(2026, 3, 4), to: end(2026, 5, 31), words: [] } },
    // names are taken literally, never as patterns
    { text: 'photos with a+b (jr) at the lake', now: at(2026, 3, 10), names: ['A+B (jr)', '.*'], want: { who: ['a+b (jr)'], labels: ['lake'] } },
    // words under five letters are never corrected
    { text: 'my daugther and my wief', now: at(2026, 3, 10), want: { who: ['daughter'], words: ['wief'] } },
    { text: 'beach in goa last summer', now: at(2026, 7, 15), want: { labels: ['beach'], regions: ['Goa'], from: day(2025, 6, 1), to: end(2025, 8, 31) } },
    { text: 'show me the snowboard pictures', now: at(2026, 3, 10), want: { who: undefined, words: ['snowboard'] } },
  ];
  it.each(cases)('$text', ({ text, now, names, want }) => {
    const q = parseQuestion(text, now, names ?? []);
    for (const [k, v] of Object.entries(want)) expect((q as unknown as Record<string, unknown>)[k], k).toEqual(v);
  });

  it('corrects spelling only near the start of a long question', () => {
    const filler = Array.from({ length: 70 }, () => 'xyzzy').join(' ');
    expect(parseQuestion(`${filler} beachs mountian`, at(2026, 3, 10)).words).toContain('mountian');
    expect(parseQuestion('beach mountian', at(2026, 3, 10)).labels).toEqual(['beach', 'mountain']);
  });
});

describe('describeQuery', () => {
  it('joins what was understood', () => {
    const q = parseQuestion('my wife at the beach in goa 2024 on my iphone videos only', at(2026, 3, 10));
    const line = describeQuery(q, (r) => (r === 'wife' ? 'My wife' : r));
    expect(line.split(' · ')[0]).toBe('My wife');
    expect(line).toContain('beach');
    expect(line).toContain('in Goa');
    expect(line).toContain('on iPhone');
    expect(line.endsWith('videos only')).toBe(true);
    expect(line).toMatch(/from .*2024 to .*2024/);
  });
});
