// Rules inside library recipes that a picture check would not catch: hemoglobin's oxygen
// loading, the steroid hormones' structures and the sound meter's level.
import { describe, expect, it } from 'vitest';
import { filled } from '../../src/worker/library/hemoglobin_tetramer';
import { KINDS, drawSteroid, steroid } from '../../src/worker/library/sex_steroid_hormone';
import { drawMeter, levelOf } from '../../src/worker/library/sound_level_meter';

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

describe('the sex steroid hormones', () => {
  // carbons, oxygens, hydroxyl hydrogens and double bonds of each hormone's formula
  const table = [
    { kind: 'testosterone', C: 19, O: 2, H: 1, doubles: 2 }, // C4=C5, C3=O
    { kind: 'estradiol', C: 18, O: 2, H: 2, doubles: 3 }, // aromatic ring A, two hydroxyls
    { kind: 'progesterone', C: 21, O: 2, H: 0, doubles: 3 }, // C4=C5, C3=O, C20=O
  ] as const;

  it.each(table)('builds $kind with its own atoms, bonds and no over-bonded atom', ({ kind, C, O, H, doubles }) => {
    const m = steroid(kind);
    const count = (el: string) => m.atoms.filter((a) => a.el === el).length;
    expect([count('C'), count('O'), count('H')]).toEqual([C, O, H]);
    expect(m.bonds.filter((b) => b.order === 2).length).toBe(doubles);
    // carbon takes at most four bonds, oxygen two, hydrogen one
    const valence = new Array(m.atoms.length).fill(0);
    for (const b of m.bonds) {
      valence[b.a] += b.order;
      valence[b.b] += b.order;
    }
    const most = { C: 4, O: 2, H: 1 };
    m.atoms.forEach((a, i) => expect(valence[i]).toBeLessThanOrEqual(most[a.el]));
    // nothing left floating
    expect(valence.every((v) => v > 0)).toBe(true);
    // no two atoms sit on top of each other
    for (let i = 0; i < m.atoms.length; i++)
      for (let j = i + 1; j < m.atoms.length; j++) expect(Math.hypot(m.atoms[i].p[0] - m.atoms[j].p[0], m.atoms[i].p[1] - m.atoms[j].p[1])).toBeGreaterThan(0.4);
  });

  it('refuses a hormone it does not know before drawing', () => {
    expect(KINDS).toEqual(['testosterone', 'estradiol', 'progesterone']);
    expect(() => drawSteroid(null as never, [0, 0, 100, 0, null, null, null, 'cortisol'])).toThrow(/no kind 'cortisol' \(testosterone, estradiol, progesterone\)/);
  });
});

describe('the sound level meter', () => {
  it('reads its level clamped to 0..1, 0.5 when not given, and refuses what is not a number', () => {
    expect([levelOf('m', null), levelOf('m', undefined), levelOf('m', 0.8), levelOf('m', -3), levelOf('m', 7)]).toEqual([0.5, 0.5, 0.8, 0, 1]);
    for (const bad of ['loud', '0.5', Number.NaN, [1]]) expect(() => levelOf('sound_level_meter', bad)).toThrow(/ValueError.*level must be a number from 0 to 1/);
    // the refusal comes before anything is drawn, under the record's own name
    expect(() => drawMeter('loudness_meter', null as never, [0, 0, 100, 0, null, null, null, 'loud'])).toThrow(/loudness_meter: level must be a number from 0 to 1, not "loud"/);
  });
});
