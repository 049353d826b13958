import { describe, expect, it } from 'vitest';
import { cardAlpha, clockFace, endCardPill, wipeAt } from '../../src/promo/draw';

describe('what a beat shows', () => {
  it('fades a card out over 0.12 s, or cuts it at the end with xout 0.001', () => {
    expect(cardAlpha(2.94, 3, {})).toBeCloseTo(0.5, 3);
    expect(cardAlpha(2.94, 3, { xout: 0.001 })).toBe(1);
    expect(cardAlpha(3, 3, { xout: 0.001 })).toBe(0);
    expect(cardAlpha(0, 3, { xin: 0.3 })).toBe(0);
  });

  it('shows the arrow button only once the name is typed, after 1.24 s', () => {
    for (let u = 0; u < 1.24; u += 0.01) expect(endCardPill(u).button, `u ${u}`).toBe(0);
    expect(endCardPill(1.23).letters).toBe(7);
    expect(endCardPill(1.6).button).toBeCloseTo(0.36, 2);
  });

  it('counts a clock up to its end, and greys a struck one', () => {
    const roll = { from: 0, to: 45, roll: [0.5, 1.5] as [number, number] };
    expect(clockFace(roll, 0.5)).toMatchObject({ text: '0:00', arc: 0 });
    expect(clockFace(roll, 3)).toMatchObject({ text: '0:45', arc: 0.75, arcColour: '#22c55e', numberColour: '#22c55e' });
    const struck = { from: 120, to: 120, strike: 1 };
    expect(clockFace(struck, 0.5)).toMatchObject({ text: '2:00', arc: 1, strike: 0 });
    expect(clockFace(struck, 1.125)).toMatchObject({ numberColour: '#8a8a8a', strike: 0.5 });
    expect(clockFace({ from: 3725, to: 3725, strike: 0 }, 1).text).toBe('1:02:05');
  });

  it('moves the before-and-after divider over, back and to the middle', () => {
    expect([0, 0.5, 1.5, 2.5].map((u) => +wipeAt(u, 5).toFixed(2))).toEqual([0.94, 0.94, 0.53, 0.06]);
    expect(wipeAt(4, 5)).toBe(0.5);
  });
});
