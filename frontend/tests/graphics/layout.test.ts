// Caption and card layout against a recording stand-in for the 2D context (widths: 0.6 x size per character).
import { describe, expect, it } from 'vitest';
import { activeIndex, layoutPhrase } from '../../src/graphics/captions';
import { drawTextCard } from '../../src/graphics/cards';
import { wrapLines } from '../../src/graphics/text';
import type { Ctx2D } from '../../src/render/scene';

function fakeContext() {
  const fills: { text: string; alpha: number; x: number; y: number }[] = [];
  const ctx: Record<string, unknown> = {
    font: '10px sans-serif',
    globalAlpha: 1,
    measureText(text: string) {
      const px = Number(/([\d.]+)px/.exec(String(ctx.font))?.[1] ?? 10);
      return { width: text.length * px * 0.6 };
    },
    fillText(text: string, x: number, y: number) {
      fills.push({ text, alpha: ctx.globalAlpha as number, x, y });
    },
    createLinearGradient: () => ({ addColorStop() {} }),
  };
  for (const k of ['save', 'restore', 'translate', 'rotate', 'scale', 'beginPath', 'moveTo', 'arcTo', 'closePath', 'fill', 'fillRect', 'rect', 'clip', 'strokeText', 'stroke', 'drawImage', 'setTransform'])
    ctx[k] = () => {};
  return { g: ctx as unknown as Ctx2D, fills };
}

const phrase = (words: string[]) => ({ words: words.map((w, i) => ({ w, s: i, e: i + 0.5 })), s: 0, e: words.length });

describe('caption layout', () => {
  it('keeps a phrase that fits on one row at the base size', () => {
    const { g } = fakeContext();
    const L = layoutPhrase(g, phrase(['one', 'two']), { font: 'clean' }, 10, 400, 400);
    expect([L.size, L.split, L.rows.length]).toEqual([10, 2, 1]);
    expect(L.rows[0]).toBeCloseTo(6 * 6 + 2.8, 9);
  });

  it('shrinks a wide phrase first, then splits it where the wider row is narrowest', () => {
    const { g } = fakeContext();
    // At the minimum size (0.052 x 100 = 5.2 px) the row is still wider than 90 px.
    const L = layoutPhrase(g, phrase(['aaaaaaaaaa', 'bb', 'cccccccccc', 'dd', 'eeeeeeeeee']), { font: 'clean' }, 20, 100, 200);
    expect(L.size).toBeCloseTo(5.2, 9);
    expect(L.rows).toHaveLength(2);
    // Splitting after 2 or after 3 words leaves a wider row of 22 characters and two gaps; the tie goes to the first.
    expect(L.split).toBe(2);
  });

  it('never splits a single word, however wide', () => {
    const { g } = fakeContext();
    const L = layoutPhrase(g, phrase(['supercalifragilisticexpialidocious']), { font: 'clean' }, 20, 100, 200);
    expect(L.rows).toHaveLength(1);
  });

  it('upper-cases for an upper-case font unless the case is set', () => {
    const { g } = fakeContext();
    expect(layoutPhrase(g, phrase(['Hi']), { font: 'heavy' }, 10, 400, 400).words).toEqual(['HI']);
    expect(layoutPhrase(g, phrase(['Hi']), { font: 'heavy', capCase: 'lower' }, 10, 400, 400).words).toEqual(['hi']);
    expect(layoutPhrase(g, phrase(['Hi']), { font: 'clean' }, 10, 400, 400).words).toEqual(['Hi']);
  });

  it('keeps the last spoken word active in the gap between words', () => {
    const p = { words: [{ w: 'a', s: 0, e: 0.4 }, { w: 'b', s: 1, e: 1.4 }], s: 0, e: 2 };
    expect([activeIndex(p, 0.2), activeIndex(p, 0.7), activeIndex(p, 1.2), activeIndex(p, 1.8)]).toEqual([0, 0, 1, 1]);
  });
});

describe('text cards', () => {
  const track = { id: 'text', kind: 'text' as const, name: 'Text', clips: [] };

  it('wraps greedily and drops lines past the limit', () => {
    const { g } = fakeContext();
    g.font = '10px x';
    expect(wrapLines(g, 'aaa bbb ccc ddd eee', 45, 2)).toEqual(['aaa bbb', 'ccc ddd']);
  });

  it('shows a long hook title in two lines only', () => {
    const { g, fills } = fakeContext();
    const clip = { id: 'h', kind: 'text' as const, at: 0, dur: 3, tkind: 'hook', text: 'one two three four five six seven eight nine ten eleven twelve', fx: { outT: 'none' } };
    drawTextCard(g, 200, 100, 1, track, clip, { font: 'clean' });
    expect(fills).toHaveLength(2);
    expect(fills.map((f) => f.text).join(' ')).toMatch(/^one two/);
  });

  it('fades a lower third over its last 0.2 s only without an exit transition', () => {
    const at = (fx: Record<string, unknown>, t: number) => {
      const { g, fills } = fakeContext();
      drawTextCard(g, 200, 100, t, track, { id: 'l', kind: 'text', at: 0, dur: 3, tkind: 'lower', text: 'Ann', fx }, { font: 'clean' });
      return fills[0]?.alpha ?? 0;
    };
    expect(at({}, 2.9)).toBeCloseTo(0.5, 9);
    expect(at({}, 2.5)).toBeCloseTo(1, 9);
    expect(at({ outT: 'none' }, 2.9)).toBeCloseTo(1, 9);
  });
});
