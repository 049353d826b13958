// Rules inside library recipes that a picture check would not catch.
import { describe, expect, it } from 'vitest';
import { filled } from '../../src/worker/library/hemoglobin_tetramer';

describe('hemoglobin loading oxygen', () => {
  it('fills the hemes one after another, slowly at first, and all four at the end', () => {
    const total = (k: number) => filled(k).reduce((s, v) => s + v, 0);
    expect(filled(0)).toEqual([0, 0, 0, 0]);
    expect(filled(1)).toEqual([1, 1, 1, 1]);
    // a later heme never starts before an earlier one is full
    for (const k of [0.2, 0.45, 0.6, 0.8, 0.95]) {
      const f = filled(k);
      for (let i = 1; i < 4; i++) if (f[i] > 0) expect(f[i - 1]).toBe(1);
    }
    // cooperative: the first half of the way binds less than the second
    expect(total(0.5)).toBeLessThan(2);
    // each quarter of the way binds more than the one before
    const steps = [0, 0.25, 0.5, 0.75, 1].map(total);
    const gains = steps.slice(1).map((v, i) => v - steps[i]);
    for (let i = 1; i < gains.length; i++) expect(gains[i]).toBeGreaterThan(gains[i - 1]);
  });
});
