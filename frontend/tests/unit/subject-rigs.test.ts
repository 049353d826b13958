// The geometry rules under the library's moving subjects: the four-legged rig keeps a foot on
// the ground through every gait, the DNA loop keeps its length while it closes, and the
// subjects' own extras refuse bad values before drawing.
import { describe, expect, it } from 'vitest';
import { extension, gaitAt, legAt, placeLegs, type Rig } from '../../src/worker/library/quadruped';
import { legSwing } from '../../src/worker/library/quadruped_side';
import { ENH, PROM, axis } from '../../src/worker/library/dna_enhancer_switch';
import { suggestSubjects } from '../../src/animate/words';
import { browTilt, eyeFeel, subjectEye } from '../../src/worker/library/eyes';

const RIG: Rig = {
  fore: [0.12, 0.13, 0.06],
  hind: [0.14, 0.14, 0.09],
  foreW: [0.04, 0.02, 0.016],
  hindW: [0.058, 0.026, 0.017],
  foreAt: [-0.25, 0.02, 0.3],
  hindAt: [0.5, -0.55, 0.02],
  stride: 1,
};

describe('the four-legged rig', () => {
  it.each([
    ['walk', 0.6, 0],
    ['trot', 0.8, 0],
    ['gallop', 1, 0],
    ['walk', 0.3, 0.8],
  ])('stands its lowest foot on the ground and sinks none below it (%s, amp %d, crouch %d)', (kind, amp, crouch) => {
    for (let i = 0; i < 40; i++) {
      const L = placeLegs(RIG, gaitAt(kind, i / 40, amp, crouch), [0.14, -0.1], [-0.18, -0.12], 0.28);
      const feet = [...L.fore, ...L.hind].map((J) => J[J.length - 1][1]);
      expect(Math.max(...feet)).toBeCloseTo(0.28, 9);
    }
  });

  it('moves each foot without a jump from stance to swing and back, on the ground only in stance', () => {
    const duty = 0.4, amp = 0.8, eps = 1e-6;
    expect(legAt(0, duty, amp).reach).toBeCloseTo(amp, 6);
    expect(legAt(duty - eps, duty, amp).reach).toBeCloseTo(legAt(duty + eps, duty, amp).reach, 4);
    expect(legAt(1 - eps, duty, amp).reach).toBeCloseTo(legAt(eps, duty, amp).reach, 4);
    expect(legAt(0.2, duty, amp).lift).toBe(0);
    expect(legAt(0.7, duty, amp).lift).toBeGreaterThan(0.9);
    // a phase before zero is the same moment of the cycle
    expect(legAt(-0.3, duty, amp)).toEqual(legAt(0.7, duty, amp));
  });

  it('walks on the same footfalls in both side views: left hind, left fore, right hind, right fore', () => {
    // the share of the cycle at which a foot comes down: its lift falls back to zero
    const down = (lift: (u: number) => number) => {
      const N = 400;
      for (let i = 1; i <= N; i++) if (lift(i / N) === 0 && lift((i - 1) / N) > 0) return i / N;
      return NaN;
    };
    const legs = ['hl', 'fl', 'hr', 'fr'] as const;
    const side = { fl: 'nearFore', fr: 'farFore', hl: 'nearHind', hr: 'farHind' } as const;
    const rig = legs.map((k) => down((u) => gaitAt('walk', u, 0.6)[k].lift));
    const dogs = legs.map((k) => down((u) => legSwing({ phase: 2 * Math.PI * u, stride: 0.4 }, side[k]).lift));
    for (const [i, want] of [0, 0.25, 0.5, 0.75].entries()) {
      expect(rig[i] % 1).toBeCloseTo(want, 2);
      expect(dogs[i] % 1).toBeCloseTo(want, 2);
    }
  });

  it('stretches the spine when the forelegs reach forward and the hind legs back, and gathers it the other way', () => {
    const still = gaitAt('stand', 0, 0);
    expect(extension(still)).toBe(0);
    const out = { ...still, fl: { reach: 1, lift: 0 }, fr: { reach: 1, lift: 0 }, hl: { reach: -1, lift: 0 }, hr: { reach: -1, lift: 0 } };
    expect(extension(out)).toBe(1);
    expect(extension({ ...out, fl: out.hl, fr: out.hr, hl: out.fl, hr: out.fr })).toBe(-1);
  });
});

describe('the subject eye', () => {
  // a context that only counts the straight lines drawn: the brow line is the eye's only one
  const lines = (draw: (c: never) => void) => {
    let n = 0;
    const c = new Proxy({}, { get: (_, k) => (k === 'line_to' ? () => n++ : () => undefined) });
    draw(c as never);
    return n;
  };
  const style = { iris: '#806040' };

  it('draws its brow line for a feeling unless the face brings brows of its own', () => {
    for (const [emotion, brow, want] of [['angry', undefined, 1], ['angry', false, 0], ['sad', true, 1], ['calm', undefined, 0]] as const) {
      const n = lines((c) => subjectEye(c, 0, 0, 10, 0.05, 1, eyeFeel('eye', emotion, null), { ...style, brow }));
      expect([emotion, brow, n]).toEqual([emotion, brow, want]);
    }
  });

  it("tilts a face's own brows the way the eye's brow line would go", () => {
    expect(browTilt(eyeFeel('eye', 'angry', null)).tilt).toBeGreaterThan(0);
    expect(browTilt(eyeFeel('eye', 'sad', null)).tilt).toBeLessThan(0);
    expect(browTilt(eyeFeel('eye', 'surprised', null, 0.5))).toEqual({ tilt: -0.125, lift: 0.45 });
    expect(browTilt(eyeFeel('eye', 'calm', null))).toEqual({ tilt: 0, lift: 0 });
  });
});

describe('the DNA loop of the enhancer switch', () => {
  const length = (A: { x: number; y: number }[]) => A.slice(1).reduce((s, p, i) => s + Math.hypot(p.x - A[i].x, p.y - A[i].y), 0);
  const n = 400, at = (u: number) => Math.round(u * n);

  it('keeps the DNA its length however far the loop has closed', () => {
    for (const k of [0, 0.3, 0.7, 1]) expect(length(axis(0, 0, 1, k, n))).toBeCloseTo(1, 2);
  });

  it('lies straight when open, and when closed brings the enhancer to the promoter under a loop that rises above the line', () => {
    const open = axis(0, 0, 1, 0, n);
    expect(Math.max(...open.map((p) => Math.abs(p.y)))).toBeLessThan(1e-3);
    const shut = axis(0, 0, 1, 1, n);
    const e = shut[at(ENH[1])], p = shut[at(PROM[0])];
    expect(Math.hypot(e.x - p.x, e.y - p.y)).toBeLessThan(0.15 * (PROM[0] - ENH[1]));
    expect(Math.min(...shut.map((q) => q.y))).toBeLessThan(-0.1);
    // the DNA beyond the loop stays on the line
    expect(shut[at(0.9)].y).toBeCloseTo(0, 6);
  });
});

describe('the library subjects of the big cats and the brains', () => {
  it('suggests the running cheetah cub before the adult for "the cheetah runs"', async () => {
    const { SUBJECT_INDEX } = await import('../../src/animate/subjects');
    expect(suggestSubjects('the cheetah runs', SUBJECT_INDEX).map((r) => r.name)).toEqual(['cheetah_cub', 'african_cheetah']);
  });

  it.each([
    ['dog_brain', { side: 'middle' }, "dog_brain: no side 'middle' (left, right)"],
    ['african_cheetah', { emotion: 'bored' }, "african_cheetah: no emotion 'bored'"],
    ['chital_deer', { pose: 'sleep' }, "chital_deer: no pose 'sleep' (graze, alert, walk, run, close)"],
  ])('%s refuses a bad extra before drawing anything', async (name, extra, message) => {
    await import('../../src/worker/drawkit');
    await import('../../src/worker/library');
    const { library } = await import('../../src/worker/kit');
    const { Kw } = await import('../../src/worker/py');
    const draw = library(name) as (...a: unknown[]) => unknown;
    expect(() => draw(null, 0, 0, 100, 0, new Kw(extra))).toThrow(message);
  });
});
