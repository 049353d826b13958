// Which caption word a tap on the preview lands on.
import { describe, expect, it } from 'vitest';
import { captionWordAt } from '../../src/chat/hit';
import type { CaptionLine } from '../../src/edit/captions';

const line = (text: string, s: number, e: number, first = 0): CaptionLine => ({
  words: text.split(' ').map((w, k) => ({ w, s: s + k * 0.3, e: s + k * 0.3 + 0.3, i: first + k })),
  s,
  e,
});
const lines = [line('one two three', 0, 1), line('alpha beta gamma delta epsilon', 2, 4, 3)];
const upright = { caption: 'bold', upright: true, capPos: 0.7 };

describe('the caption word under a tap', () => {
  it.each<[string, number, number, number, string | null]>([
    ['the middle word of a short line', 0.5, 0.5, 0.7, 'two'],
    ['left of the line gives its first word', 0.5, 0.05, 0.7, 'one'],
    ['right of the line gives its last word', 0.5, 0.99, 0.7, 'three'],
    ['just after a line ended', 1.2, 0.5, 0.7, 'two'],
    ['too long after it', 1.3, 0.5, 0.7, null],
    ['above the block by more than half its height and the margin', 0.5, 0.5, 0.7 - 0.017 - 0.026, null],
    ['just inside the margin', 0.5, 0.5, 0.7 - 0.017 - 0.024, 'two'],
    ['the top row of a split line', 3, 0.5, 0.69, 'beta'],
    ['the bottom row of a split line', 3, 0.4, 0.71, 'delta'],
    ['the bottom row right of the middle', 3, 0.6, 0.71, 'epsilon'],
  ])('%s', (_, t, x, y, want) => {
    expect(captionWordAt(lines, t, x, y, upright)?.w ?? null).toBe(want);
  });

  it('finds nothing with captions off, and names the transcript and the word', () => {
    expect(captionWordAt(lines, 0.5, 0.5, 0.7, { ...upright, caption: 'none' })).toBeNull();
    const voiced: CaptionLine[] = [{ words: [{ w: 'hey', s: 1, e: 2, i: 7, v: 'voice:a' }], s: 1, e: 2 }];
    expect(captionWordAt(voiced, 1.5, 0.5, 0.86, { caption: 'clean', upright: false, capPos: 0.86 })).toEqual({ v: 'voice:a', i: 7, w: 'hey', at: 1 });
  });
});
