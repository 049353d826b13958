import { describe, expect, it } from 'vitest';
import { pickLookSignature, similarity, type LookSignature } from '../../src/gfx/looksig';

const sig = (colors: string, punch: number, whoosh: number, music = ''): LookSignature => ({ colors, punch, whoosh, music, at: 0 });

describe('the look signature', () => {
  it('scores likeness by colours, punch, whoosh order and music', () => {
    expect(similarity(sig('gold', 8, 3, 'a'), sig('gold', 16, 6, 'a'))).toBeCloseTo(1, 9);
    expect(similarity(sig('gold', 1, 1), sig('aqua', 2, 2))).toBe(0);
    // No music on either side is not a match.
    expect(similarity(sig('gold', 1, 1), sig('gold', 2, 2))).toBeCloseTo(0.45, 9);
  });

  it('moves away from the recent looks and hands the style the chosen colours', () => {
    const first = pickLookSignature({ look: 'norvel' }, 11, [], ['m1', 'm2']);
    expect(first.gfxStyle.colors).toBe(first.sig.colors);
    const again = pickLookSignature({ look: 'norvel' }, 11, [first.sig], ['m1', 'm2']);
    expect(similarity(again.sig, first.sig)).toBeLessThan(0.7);
    // The same inputs pick the same look.
    expect(pickLookSignature({ look: 'norvel' }, 11, [], ['m1', 'm2']).sig).toMatchObject({ ...first.sig, at: expect.any(Number) });
  });

  it('keeps the style\'s own colours when asked to', () => {
    const out = pickLookSignature({ look: 'norvel', colors: 'gold' }, 3, [sig('gold', 3, 1)], [], true);
    expect(out.sig.colors).toBe('gold');
    expect(out.gfxStyle).toEqual({ look: 'norvel', colors: 'gold' });
  });
});
