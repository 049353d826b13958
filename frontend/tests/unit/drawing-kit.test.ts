// The drawing kit's basics as programs call them: through the kit module, Python-style.
import { describe, expect, it } from 'vitest';
import { getitem, kw } from '../../src/worker/py';
import { deviceVersion, importModule, resetModules } from '../../src/worker/pymodules';
import '../../src/worker/drawkit';

type F = (...a: unknown[]) => unknown;
const kit = () => {
  resetModules();
  return importModule('kit') as unknown as Record<string, F>;
};

describe('colour helpers', () => {
  it('reads, mixes and tones colours, and refuses what is not #rrggbb', () => {
    const k = kit();
    expect(k.rgb('ff8000')).toEqual([1, 128 / 255, 0]);
    expect(k.mix('#000000', '#ffffff', 0.5)).toBe('#808080');
    // t is clamped both ways
    expect([k.mix('#102030', '#ffffff', -1), k.mix('#102030', '#000000', 2)]).toEqual(['#102030', '#000000']);
    // lightness moves and clamps; a grey has no saturation to scale
    expect([k.tone('#808080', 1), k.tone('#808080', -0.2, 5)]).toEqual(['#ffffff', '#4d4d4d']);
    expect(k.tone('#ff0000', 0, -1)).toBe('#808080');
    for (const bad of ['#fff', 'red', null]) expect(() => k.rgb(bad)).toThrow(/ValueError/);
  });
});

describe('easing and beziers', () => {
  it('opens a window after a and closes it before b', () => {
    const k = kit();
    const at = [0.5, 1, 1.2, 1.4, 2, 2.6, 2.8, 3, 3.5].map((t) => k.window(t, 1, 3) as number);
    expect(at.map((v) => Math.round(v * 1000) / 1000)).toEqual([0, 0, 0.5, 1, 1, 1, 0.5, 0, 0]);
    expect(k.window(1.1, 1, 3, kw({ fade: 0.2 }))).toBeCloseTo(0.5);
  });

  it('clamps the easing curves to their ends', () => {
    const k = kit();
    expect([k.smooth(-1), k.smooth(0.5), k.smooth(2)]).toEqual([0, 0.5, 1]);
    expect([k.ease_out(0.5), k.ease_in(0.5)]).toEqual([0.875, 0.125]);
  });

  it('splits a bezier so its part ends on the curve with the same direction', () => {
    const k = kit();
    const P = [[0, 0], [100, 200], [300, -50], [400, 100]];
    for (const u of [0.25, 0.6, 1]) {
      const part = k.part_of(P, u) as number[][];
      const end = k.bez(P, u) as number[];
      expect(part[3][0]).toBeCloseTo(end[0], 9);
      expect(part[3][1]).toBeCloseTo(end[1], 9);
      const d = k.bez_d(P, u) as number[];
      const dp = k.bez_d(part, 1) as number[];
      expect(dp[0] / u).toBeCloseTo(d[0], 6);
      expect(dp[1] / u).toBeCloseTo(d[1], 6);
    }
    // u is clamped at 0.001, never a degenerate curve of one point
    const tiny = k.part_of(P, 0) as number[][];
    expect(tiny[3][0]).toBeGreaterThan(0);
  });
});

describe('camera keys', () => {
  it('holds a single key, and zooms evenly between two', () => {
    const k = kit();
    for (const t of [-1, 0, 3, 99]) expect(k.camera_at([[1, 540, 960, 1.5]], t)).toEqual([540, 960, 1.5]);
    const two = [[0, 0, 0, 1], [4, 100, 0, 2]];
    const mid = k.camera_at(two, 2) as number[];
    expect(mid[2]).toBeCloseTo(Math.SQRT2, 6);
    expect(mid[0]).toBeCloseTo(50, 6);
    expect(k.camera_at(two, 10)).toEqual([100, 0, 2]);
  });

  it('never overshoots: a flat stretch stays flat and a turn holds still at its key', () => {
    const k = kit();
    const keys = [[0, 0, 0, 1], [2, 100, 0, 1], [3, 100, 0, 1], [5, 0, 0, 1]];
    for (let t = 0; t <= 5; t += 0.05) {
      const [x] = k.camera_at(keys, t) as number[];
      expect(x).toBeGreaterThanOrEqual(-1e-9);
      expect(x).toBeLessThanOrEqual(100 + 1e-9);
      if (t >= 2 && t <= 3) expect(x).toBeCloseTo(100, 9);
    }
    // monotone data between keys stays monotone
    const rising = [[0, 0, 0, 1], [1, 10, 0, 1], [2, 100, 0, 1], [3, 101, 0, 1]];
    let last = -Infinity;
    for (let t = 0; t <= 3; t += 0.02) {
      const [x] = k.camera_at(rising, t) as number[];
      expect(x).toBeGreaterThanOrEqual(last - 1e-9);
      last = x;
    }
  });

  it('hops, jiggles and shakes only after their start', () => {
    const k = kit();
    expect([k.hop(0.9, 1), k.hop(1.5, 1)]).toEqual([0, 0]);
    expect(k.hop(1 + 0.225, 1)).toBeCloseTo(-40, 9);
    expect(k.jiggle(0.5, 1)).toEqual([1, 1]);
    const [a, b] = k.jiggle(1.05, 1) as number[];
    expect(a + b).toBeCloseTo(2, 12);
    expect(a).not.toBe(1);
    expect(k.shake(0.5, [1, 2])).toEqual([0, 0]);
    expect(Math.hypot(...(k.shake(1.02, [1]) as [number, number]))).toBeGreaterThan(1);
  });
});

describe('country map', () => {
  type M = { box: number[]; names: string[]; xy: F; has: F };
  const maps = () => {
    const k = kit();
    return { name: k.country_name, map: (...a: unknown[]) => k.Map(...a) as M, k };
  };
  const message = (f: () => unknown) => {
    try {
      f();
    } catch (e) {
      return (e as Error).message;
    }
    return 'nothing thrown';
  };

  it('finds countries by padded, aliased or cased names and suggests near ones', () => {
    const { name } = maps();
    expect([name(' USA '), name('bharat'), name('INDIA'), name('dr congo'), name('Czech Republic')]).toEqual([
      'United States of America',
      'India',
      'India',
      'Democratic Republic of the Congo',
      'Czechia',
    ]);
    expect(message(() => name('indai'))).toBe("ValueError: Map: no country named 'indai' - did you mean India, China, Indonesia, Uganda?");
    expect(message(() => name('qqqqxz'))).toBe("ValueError: Map: no country named 'qqqqxz'");
    // names are looked up in the table, never on an object's own members
    expect(message(() => name('constructor'))).toMatch(/^ValueError: Map: no country named 'constructor'/);
  });

  it('frames a continent by its land, not its far islets, and the world by a fixed box', () => {
    const { map } = maps();
    const africa = map('Africa', 540, 960, 1000).box;
    expect(africa[0]).toBeGreaterThan(-18.5); // Cabo Verde left out
    expect(africa[1]).toBeGreaterThan(-35.5); // South Africa's southern islands left out
    expect(africa[2]).toBeLessThan(52);
    expect(africa[3]).toBeLessThan(38);
    expect(africa[0]).toBeLessThan(-16);
    expect(africa[1]).toBeLessThan(-34);
    // the largest ring comes first: Japan and Indonesia are in Asia's frame
    const asia = map('asia', 540, 960, 1000).box;
    expect(asia[2]).toBeGreaterThan(145);
    expect(asia[1]).toBeLessThan(-8);
    expect(map('world', 960, 540, 1800).box).toEqual([-170, -56, 180, 78]);
    expect(message(() => map([], 0, 0, 100))).toBe('ValueError: Map: nothing to show');
  });

  it('projects places and tests points against a country', () => {
    const { map } = maps();
    const m = map('India', 540, 960, 900);
    expect(m.has(77.2, 28.6)).toBe(true);
    expect(m.has(68, 15)).toBe(false); // the Arabian Sea
    expect(m.has(2.35, 48.85, 'France')).toBe(true);
    expect(m.xy(' Delhi ')).toEqual(m.xy(77.21, 28.61));
    const [x, y] = m.xy(77.21, 28.61) as number[];
    const [xs, ys] = m.xy('chennai') as number[];
    expect(xs).toBeGreaterThan(x); // east
    expect(ys).toBeGreaterThan(y); // south is down
    // the frame fits the size: India is taller than wide, so its height is s x (1 - 2 pad)
    const [, top] = m.xy(77, m.box[3]) as number[];
    const [, bottom] = m.xy(77, m.box[1]) as number[];
    expect(bottom - top).toBeCloseTo(900 * 0.92, 6);
    expect(message(() => m.xy('atlantis'))).toBe("KeyError: 'atlantis'");
  });
});

describe('lit stage variants', () => {
  it('are fixed by the moment and seed, and change with the moment', async () => {
    const { stageVariant, stageSeed } = await import('../../src/worker/drawkit/stage');
    expect(stageSeed('m1', 3)).toBe(stageSeed('m1', 3));
    expect(stageSeed('m1', 3)).toBeLessThan(2 ** 48);
    expect(stageVariant('lab', 'moment-a', 3, 'rings')).toEqual(stageVariant('lab', 'moment-a', 3, 'rings'));
    const many = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'].map((id) => stageVariant('lab', id, 3, 'rings'));
    expect(new Set(many.map((v) => v.hue)).size).toBe(8);
    expect(new Set(many.map((v) => v.pattern)).size).toBeGreaterThan(2);
    expect(new Set(many.map((v) => v.corner.join())).size).toBeGreaterThan(2);
    for (const v of many) {
      expect(v.hue).toBeGreaterThanOrEqual(-24);
      expect(v.hue).toBeLessThan(12);
      expect(v.pal.top).not.toBe('#0e6a68');
    }
    // the seed moves the variant too
    expect(stageVariant('deep', 'a', 1, '').pal.top).not.toBe(stageVariant('deep', 'a', 2, '').pal.top);
  });

  it('paints night from its ink, keeps muted stages as they are and falls back to ocean', async () => {
    const { stageVariant, STAGES } = await import('../../src/worker/drawkit/stage');
    const night = stageVariant('night', 'x', 3, '');
    expect(night.hue).toBe(0);
    expect(night.pal.top).toBe(night.ink);
    expect(['#2a1a42', '#10303a', '#1d2250', '#2f1a2c', '#16301f']).toContain(night.ink);
    expect(['hex', 'dots', 'plain', 'contour']).toContain(night.pattern);
    expect(stageVariant('sand', 'x', 3, 'grid').pal).toEqual(Object.assign(Object.create(null), STAGES.get('sand')));
    for (const odd of ['constructor', '__proto__', 'nowhere']) expect(stageVariant(odd, 'x', 3, '').pal.top).toBe('#21414f');
  });
});

describe('stage grain', () => {
  // The noise as first written (one call per draw, byte stores, Math.round): the fast filler must
  // give the same pixels, or every stage's look would shift.
  function plainGrain(len: number, seed: number, a: number): Uint8ClampedArray {
    const d = new Uint8ClampedArray(len);
    let x = Math.imul(seed >>> 0, 2654435761) >>> 0 || 1;
    const next = () => {
      x ^= x << 13;
      x >>>= 0;
      x ^= x >>> 17;
      x ^= x << 5;
      x >>>= 0;
      return x / 4294967296;
    };
    for (let i = 0; i < len; i += 4) {
      const v = next() < 0.5 ? 0 : 255;
      const r = next();
      d[i] = d[i + 1] = d[i + 2] = v;
      d[i + 3] = Math.round(r * r * 255 * a);
    }
    return d;
  }

  it.each([
    [7, 0.035],
    [14, 0.035],
    [0, 0.035], // a zero state would stick at zero
    [2 ** 32 + 5, 0.5],
    [123456789, 1],
  ])('gives the plain generator\u2019s pixels for seed %s, alpha %s', async (seed, a) => {
    const { grainPixels } = await import('../../src/worker/drawkit/stage');
    const len = 4 * 97 * 61;
    const d = new Uint8ClampedArray(len);
    grainPixels(d, seed, a);
    expect(Buffer.from(d).equals(Buffer.from(plainGrain(len, seed, a)))).toBe(true);
    const alphas = new Set<number>();
    let white = 0;
    for (let i = 0; i < len; i += 4) {
      alphas.add(d[i + 3]);
      if (d[i]) white++;
    }
    expect(Math.max(...alphas)).toBeLessThanOrEqual(Math.round(255 * a));
    expect(alphas.size).toBeGreaterThan(Math.min(5, Math.round(255 * a)));
    expect(white / (len / 4)).toBeGreaterThan(0.4);
    expect(white / (len / 4)).toBeLessThan(0.6);
  });

  it('fills only the view it is given', async () => {
    const { grainPixels } = await import('../../src/worker/drawkit/stage');
    const whole = new Uint8ClampedArray(4 * 10).fill(9);
    grainPixels(whole.subarray(8, 32), 7, 0.035);
    expect([...whole.subarray(0, 8), ...whole.subarray(32)]).toEqual(new Array(16).fill(9));
    expect(Buffer.from(whole.subarray(8, 32)).equals(Buffer.from(plainGrain(24, 7, 0.035)))).toBe(true);
  });
});

describe('dots', () => {
  it('lays n dots out in centred rows of cols, or one row', async () => {
    const { dotsLayout } = await import('../../src/worker/drawkit/devices');
    const seven = dotsLayout(500, 300, 7, 16, 14, 3);
    const rows = new Map<number, number[]>();
    for (const [x, y] of seven) rows.set(y, [...(rows.get(y) ?? []), x]);
    expect([...rows.values()].map((r) => r.length)).toEqual([3, 3, 1]);
    for (const xs of rows.values()) expect(xs.reduce((a, b) => a + b, 0) / xs.length).toBeCloseTo(500, 9);
    expect([...rows.keys()]).toEqual([254, 300, 346]);
    expect(new Set(dotsLayout(0, 0, 5, 10, 4, 0).map(([, y]) => y)).size).toBe(1);
  });
});

describe('stage seeds', () => {
  it('hash the moment and seed as UTF-8 text', async () => {
    const { stageSeed } = await import('../../src/worker/drawkit/stage');
    const { createHash } = await import('node:crypto');
    for (const text of ['m1|3', 'clip-ü-€|7', 'x😀|0']) {
      const want = parseInt(createHash('sha256').update(text, 'utf8').digest('hex').slice(0, 12), 16);
      const [id, seed] = [text.slice(0, text.lastIndexOf('|')), text.slice(text.lastIndexOf('|') + 1)];
      expect(stageSeed(id, Number(seed))).toBe(want);
    }
  });
});

describe('travellers, clouds and outlines', () => {
  it('walks a polyline by its length and keeps travellers up to where the path is drawn', async () => {
    const { pathWalker, travellers } = await import('../../src/worker/drawkit/motion');
    const walk = pathWalker([[0, 0], [100, 0], [100, 300]]);
    // a quarter of the 400-long path is on the first leg, three quarters are on the second
    const [x1, y1] = walk(0.25), [x2, y2] = walk(0.5);
    expect([x1, y1, x2]).toEqual([100, 0, 100]);
    expect(y2).toBeCloseTo(100, 9);
    expect(walk(0.5)[2]).toBeCloseTo(Math.PI / 2);
    const drawn = travellers(0, 10, 0.35, 0.5);
    expect(drawn.map((d) => d.i)).toEqual([1, 2, 3, 4]);
    // each fades in after the start and out before `upto`
    expect(drawn.map((d) => Math.round(d.fade * 100))).toEqual([100, 100, 100, 100]);
    expect(travellers(0.02 / 0.35, 10, 0.35, 1)[0].fade).toBeCloseTo(0.25);
  });

  it('crowds a cloud toward its shift, and draws the same cloud from the same seed', async () => {
    const { cloudParticles, cloudPoints } = await import('../../src/worker/drawkit/bodies');
    const ps = cloudParticles(200, 5);
    expect(cloudParticles(200, 5)).toEqual(ps);
    expect(cloudParticles(200, 6)).not.toEqual(ps);
    const meanX = (pts: number[][]) => pts.reduce((s, p) => s + p[0], 0) / pts.length;
    expect(Math.abs(meanX(cloudPoints(ps, 0, 0, 100, 1, [0, 0], 1)))).toBeLessThan(8);
    expect(meanX(cloudPoints(ps, 0, 0, 100, 1, [1, 0], 1))).toBeGreaterThan(35);
    // squeezed flat, nothing leaves the band
    expect(Math.max(...cloudPoints(ps, 0, 0, 100, 2, [0, 0], 0.2).map((p) => Math.abs(p[1])))).toBeLessThanOrEqual(22);
  });

  it('gives the ground its pits in every 4000 units, and only pits when it is not rough', async () => {
    const { groundShape } = await import('../../src/worker/drawkit/bodies');
    const flat = groundShape(4, 0, 3);
    const ys = Array.from({ length: 4000 }, (_, x) => flat(x));
    expect(Math.min(...ys)).toBeGreaterThanOrEqual(0);
    const deep = ys.filter((y, x) => y > 0.3 && y >= (ys[x - 1] ?? 0) && y >= (ys[x + 1] ?? 0));
    expect(deep).toHaveLength(3);
    for (const x of [10, 1234, 3999]) expect(flat(x + 4000)).toBeCloseTo(flat(x), 9);
    const rough = groundShape(4, 0.6, 0);
    expect(Math.max(...Array.from({ length: 4000 }, (_, x) => Math.abs(rough(x))))).toBeLessThanOrEqual(0.6 + 1e-9);
    expect(groundShape(5, 0.6, 0)(100)).not.toBe(rough(100));
  });

  it('breathes a blob round its circle, each seed its own way', async () => {
    const { blobPoints } = await import('../../src/worker/drawkit/film');
    const radii = (pts: number[][]) => pts.map(([x, y]) => Math.hypot(x - 50, y - 50));
    for (const r of radii(blobPoints(50, 50, 40, 3, 1, 0, 1, 1, 0, 1))) expect(r).toBeCloseTo(40, 9);
    const a = radii(blobPoints(50, 50, 40, 0, 1, 0.1, 1, 1, 0, 1));
    expect(Math.max(...a.map((r) => Math.abs(r - 40)))).toBeLessThanOrEqual(40 * 0.1 * 3 / 1.6 + 1e-9);
    expect(radii(blobPoints(50, 50, 40, 0, 2, 0.1, 1, 1, 0, 1))).not.toEqual(a);
    expect(radii(blobPoints(50, 50, 40, 1, 1, 0.1, 1, 1, 0, 1))).not.toEqual(a);
  });
});

describe('cells, virus and people', () => {
  it('puts every public member of bio on the kit, and keeps its tables free of inherited names', () => {
    const k = kit() as unknown as Record<string, unknown>;
    const bio = importModule('bio') as unknown as Record<string, unknown>;
    const drawn = ['t_cell', 'gp120', 'capsid_path', 'capsid', 'lena', 'hiv', 'antibody', 'red_cell', 'b_cell', 'macrophage', 'neutrophil', 'platelet', 'syringe', 'person'];
    for (const name of drawn) expect([name, typeof k[name]]).toEqual([name, 'function']);
    for (const name of ['T_BODY', 'T_NUC', 'T_ARMS', 'T_CD4', 'HIV_ENV', 'HIV_SPIKE', 'HIV_CAPSID', 'HIV_RNA', 'LENA']) expect(String(k[name])).toMatch(/^#[0-9a-f]{6}$/);
    expect(k.LENA).toBe('#2ff0c8');
    // the figures wear look's face; bio has no face of its own
    expect(bio._face).toBeUndefined();
    expect((k.BLOOD_EXTRAS as unknown[]).length).toBeGreaterThanOrEqual(6);
    const emo = k.EMO_BODY as Record<string, Record<string, unknown>>;
    expect(Object.keys(emo)).toEqual(['calm', 'happy', 'joy', 'scared', 'angry', 'surprised', 'sad', 'sly', 'determined']);
    for (const e of Object.values(emo)) {
      expect(Object.keys(e).sort()).toEqual(['arms', 'bend', 'bounce', 'breath', 'lean', 'shake', 'slump', 'tilt']);
      expect((e.arms as number[]).length).toBe(2);
    }
    const roles = k.ROLES as Record<string, Record<string, unknown>>;
    expect(Object.keys(roles)).toEqual(['doctor', 'scientist', 'nurse', 'patient', 'worker', 'elder', 'child']);
    for (const r of Object.values(roles)) for (const key of ['shirt', 'trousers']) expect(String(r[key])).toMatch(/^#[0-9a-f]{6}$/);
    for (const t of [emo, roles, emo.calm, roles.doctor]) expect([t.constructor, t.toString, t.__proto__]).toEqual([undefined, undefined, undefined]);
  });

  it('keeps the figure in one piece in every pose and feeling: bones keep their length, feet never sink below the ground', async () => {
    const { skeleton, bodyOf, EMO_BODY } = await import('../../src/worker/drawkit/biopeople');
    const d = (a: number[], b: number[]) => Math.hypot(a[0] - b[0], a[1] - b[1]);
    for (const child of [false, true]) {
      const bones = skeleton('stand', bodyOf('calm', 1), 0, 0, child, 1);
      const upper = d(bones.sh[1], bones.el[1]), fore = d(bones.el[1], bones.hand[1]);
      for (const pose of ['stand', 'sit', 'run', 'walk', 'shrug', 'cheer']) {
        for (const emotion of Object.keys(EMO_BODY) as (keyof typeof EMO_BODY)[]) {
          for (const t of [0, 0.37, 1.9]) {
            const J = skeleton(pose, bodyOf(emotion, 1), t, emotion === 'happy' ? 1 : 0, child, 2);
            const at = `${pose} ${emotion} ${t}`;
            for (const i of [0, 1]) {
              expect([at, d(J.sh[i], J.el[i])]).toEqual([at, expect.closeTo(upper, 9)]);
              expect([at, d(J.el[i], J.hand[i])]).toEqual([at, expect.closeTo(fore, 9)]);
              expect([at, J.foot[i][1] <= 1e-9]).toEqual([at, true]);
            }
            // a hop or a stride's flight lifts the lower foot a little at most
            expect([at, Math.max(J.foot[0][1], J.foot[1][1]) > -0.11]).toEqual([at, true]);
            expect([at, J.head[1] < J.sh[0][1] && J.sh[0][1] < J.hip[0][1]]).toEqual([at, true]);
          }
        }
      }
    }
  });

  it('moves the body as the pose and feeling say', async () => {
    const { skeleton, bodyOf } = await import('../../src/worker/drawkit/biopeople');
    const calm = skeleton('stand', bodyOf('calm', 1), 0, 0, false, 1);
    const cases: [string, ReturnType<typeof skeleton>, (J: ReturnType<typeof skeleton>) => boolean][] = [
      ['cheering hands are over the head', skeleton('cheer', bodyOf('calm', 1), 0.3, 0, false, 1), (J) => J.hand.every((h) => h[1] < J.head[1])],
      ['a sad head hangs lower', skeleton('stand', bodyOf('sad', 1), 0, 0, false, 1), (J) => J.head[1] > calm.head[1] + 0.01],
      ['no amount of a feeling is calm', skeleton('stand', bodyOf('sad', 0), 0, 0, false, 1), (J) => J.head[1] === calm.head[1]],
      ['joy raises both arms', skeleton('stand', bodyOf('joy', 1), 0, 0, false, 1), (J) => J.hand.every((h) => h[1] < J.sh[0][1])],
      ['a wave raises the front hand only', skeleton('stand', bodyOf('calm', 1), 0, 1, false, 1), (J) => J.hand[1][1] < J.sh[1][1] && J.hand[0][1] > J.sh[0][1]],
      ['sitting puts the hips on the seat and the knees forward', skeleton('sit', bodyOf('calm', 1), 0, 0, false, 1), (J) => J.seat === -0.27 && J.hip[0][1] === -0.27 && J.knee.every((k) => k[0] > 0.15)],
      ['a shrug lifts the shoulders', skeleton('shrug', bodyOf('calm', 1), 1.1, 0, false, 1), (J) => J.sh[0][1] < calm.sh[0][1] - 0.02],
      ['a child has the bigger head', skeleton('stand', bodyOf('calm', 1), 0, 0, true, 1), (J) => J.hr > calm.hr],
    ];
    for (const [what, J, holds] of cases) expect([what, holds(J)]).toEqual([what, true]);
    // running strides: the feet trade places over time
    const a = skeleton('run', bodyOf('calm', 1), 0.18, 0, false, 1), b = skeleton('run', bodyOf('calm', 1), 0.54, 0, false, 1);
    expect(Math.sign(a.foot[1][0] - a.foot[0][0])).toBe(-Math.sign(b.foot[1][0] - b.foot[0][0]));
  });

  it('reaches a hand to a point within reach, and toward one beyond it, the elbow below', async () => {
    const { reach } = await import('../../src/worker/drawkit/biopeople');
    const [e, h] = reach([0, 0], [0.2, -0.1], 0.15, 0.15);
    expect(h[0]).toBeCloseTo(0.2, 9);
    expect(h[1]).toBeCloseTo(-0.1, 9);
    expect(Math.hypot(e[0], e[1])).toBeCloseTo(0.15, 9);
    expect(e[1]).toBeGreaterThan((0 + -0.1) / 2);
    const [, far] = reach([0, 0], [3, 4], 0.15, 0.15);
    expect(Math.hypot(far[0], far[1])).toBeCloseTo(0.3, 5);
    expect(far[1] / far[0]).toBeCloseTo(4 / 3, 5);
  });

  it('refuses a pose, role or feeling the person does not have, and dresses it by its role unless told otherwise', async () => {
    const { personOpts } = await import('../../src/worker/drawkit/biopeople');
    const args = (named: Record<string, unknown>) => {
      const names = ['x', 'y', 's', 't', 'skin', 'hair', 'top', 'seed', 'mood', 'wave', 'emotion', 'amount', 'pose', 'facing', 'legs', 'look', 'role', 'scarf', 'glasses'];
      return names.map((n) => named[n] ?? (n === 's' ? 100 : undefined));
    };
    expect(() => personOpts(args({ pose: 'fly' }))).toThrow("person: no pose 'fly' (stand, sit, run, shrug, cheer)");
    expect(() => personOpts(args({ role: 'pilot' }))).toThrow("person: no role 'pilot' (doctor, scientist, nurse, patient, worker, elder, child)");
    expect(() => personOpts(args({ emotion: 'bored' }))).toThrow(/person: no emotion 'bored'/);
    // 'walk' is the library's own gait, not one of person's poses
    expect(() => personOpts(args({ pose: 'walk' }))).toThrow(/no pose 'walk'/);
    const doc = personOpts(args({ role: 'doctor' }));
    expect([doc.top, doc.legs]).toEqual(['#6ea8e8', '#34405e']);
    expect(personOpts(args({ role: 'doctor', top: '#ff0000' })).top).toBe('#ff0000');
    expect(personOpts(args({ role: 'elder' })).hair).toBe('#d9d6d0');
    // without an emotion the mood sets the face and the body stays calm
    const moody = personOpts(args({ mood: -0.5 }));
    expect([moody.emotion, moody.amount, moody.bodyEmotion]).toEqual(['angry', 0.5, 'calm']);
    expect(personOpts(args({ emotion: 'sad', facing: -3 }))).toMatchObject({ emotion: 'sad', bodyEmotion: 'sad', facing: -1 });
  });

  it('shapes the capsid as a cone L long with its wide end 2.7 times the narrow one, turned by its angle', async () => {
    const { capsidOutline } = await import('../../src/worker/drawkit/biovirus');
    const flat = capsidOutline(0, 0, 100, 0);
    const xs = flat.map((p) => p[0]), ys = flat.map((p) => p[1]);
    expect(Math.min(...xs)).toBeCloseTo(-50, 6);
    expect(Math.max(...xs)).toBeCloseTo(50, 6);
    const narrow = Math.max(...flat.filter((p) => p[0] < -35).map((p) => Math.abs(p[1])));
    expect(Math.max(...ys)).toBeCloseTo(30, 1);
    expect(narrow).toBeGreaterThan(9);
    expect(narrow).toBeLessThanOrEqual(11 + 1e-9);
    // turned a quarter, the same outline stands on end round its centre
    const up = capsidOutline(10, 20, 100, Math.PI / 2);
    up.forEach(([x, y], i) => {
      expect(x).toBeCloseTo(10 - flat[i][1], 6);
      expect(y).toBeCloseTo(20 + flat[i][0], 6);
    });
  });

  it('reads a feeling from an emotion, or from a mood when no emotion is given', async () => {
    const { feelOf } = await import('../../src/worker/drawkit/bioface');
    const cases: [unknown, unknown, unknown, { emotion: string; amount: number }][] = [
      ['sad', 0.9, 0.5, { emotion: 'sad', amount: 0.5 }],
      [null, 0.5, 1, { emotion: 'happy', amount: 0.5 }],
      [null, -2, 0.5, { emotion: 'angry', amount: 0.5 }],
      [null, 0, null, { emotion: 'calm', amount: 1 }],
      ['joy', 0, 3, { emotion: 'joy', amount: 1 }],
    ];
    for (const [emotion, mood, amount, want] of cases) expect([emotion, mood, amount, feelOf('person', emotion, mood, amount)]).toEqual([emotion, mood, amount, want]);
    expect(() => feelOf('t_cell', 'constructor', 0, 1)).toThrow("t_cell: no emotion 'constructor'");
  });
});

describe('the look module and what kit takes of it', () => {
  it('puts every public member of look into kit, and keeps its tables to their own keys', () => {
    const k = kit() as unknown as Record<string, unknown>;
    const look = importModule('look') as unknown as Record<string, unknown>;
    const names = Object.keys(look).filter((n) => !n.startsWith('_'));
    for (const n of ['cel', 'eyes', 'face', 'wavy', 'blur_surface', 'Sprite', 'tissue', 'near_edge', 'looming', 'draw_looming', 'grade', 'speed_lines', 'impact', 'sparkles', 'bokeh_near', 'draw_bokeh_near', 'light_shafts', 'haze', 'backdrop', 'drifters', 'draw_drifters', 'camera_depth', 'squash']) expect(names).toContain(n);
    for (const n of names) expect(k[n], n).toBe(look[n]);
    for (const n of ['palm', 'light_rays', 'make_rain', 'draw_rain', 'make_bokeh', 'draw_bokeh', 'make_ripples', 'draw_ripples', 'crowd', 'draw_crowd', 'caustics']) expect(typeof k[n], n).toBe('function');
    for (const [m, n] of [[k, 'surf'], [k, 'make_motes'], [k, 'draw_motes'], [k, 'make_rain'], [k, 'draw_rain'], [k, 'make_bokeh'], [k, 'draw_bokeh'], [k, 'crowd'], [k, 'draw_crowd'], [look, 'blur_surface']] as const) {
      expect(typeof deviceVersion(m as never, n), n).toBe('function');
    }
    expect([k.LIGHT, k.LOOM_MOST, k.LOOM_SIZE, k.BOKEH_MOST, k.BOKEH_R, k.BOKEH_A]).toEqual([-2.25, 2, 340, 6, 60, 0.32]);
    expect(Object.keys(k.EMOTIONS as object)).toEqual(['calm', 'happy', 'joy', 'scared', 'angry', 'surprised', 'sad', 'sly', 'determined']);
    const pal = (k.PALETTES as Record<string, Record<string, unknown>>);
    expect(Object.keys(pal)).toEqual(['blood', 'lymph', 'warm', 'lab']);
    for (const p of Object.values(pal)) {
      expect([(p.bg as string[]).length, (p.tissue as string[]).length]).toEqual([3, 2]);
      for (const key of ['glow', 'air', 'accent', 'cool']) expect(p[key]).toMatch(/^#[0-9a-f]{6}$/);
    }
    expect(() => getitem(k.EMOTIONS, 'constructor')).toThrow(/KeyError/);
    // the same when look is made first
    resetModules();
    const first = importModule('look') as unknown as Record<string, unknown>;
    const after = importModule('kit') as unknown as Record<string, unknown>;
    for (const n of names) expect(after[n], n).toBe(first[n]);
    expect(() => getitem(k.PALETTES, 'toString')).toThrow(/KeyError/);
  });
});

describe('faces', () => {
  it('moves a face from calm to its emotion with the amount, and names the emotions it has', async () => {
    const { EMOTIONS, emotionShape } = await import('../../src/worker/drawkit/faces');
    const calm = EMOTIONS.get('calm')!;
    for (const name of EMOTIONS.keys()) {
      expect(emotionShape(name, 0)).toEqual(calm);
      expect(emotionShape(name, 1)).toEqual(EMOTIONS.get(name));
      expect(emotionShape(name, 3)).toEqual(EMOTIONS.get(name));
    }
    const half = emotionShape('angry', 0.5);
    expect(half.brow).toBeCloseTo(EMOTIONS.get('angry')!.brow / 2, 9);
    expect(emotionShape(null, 1)).toEqual(calm);
    // the faces tell apart what they are for: angry brows down, worried ones up, smiles and frowns
    expect(EMOTIONS.get('angry')!.brow).toBeLessThan(0);
    for (const n of ['scared', 'sad']) expect(EMOTIONS.get(n)!.brow).toBeGreaterThan(0);
    for (const n of ['happy', 'joy']) expect(EMOTIONS.get(n)!.smile).toBeGreaterThan(0.5);
    expect(() => emotionShape('grumpy', 1)).toThrow(/no emotion 'grumpy': use one of calm, happy/);
  });

  it('blinks briefly once a period, the same way for the same seed', async () => {
    const { blinkOpen } = await import('../../src/worker/drawkit/faces');
    const ts = Array.from({ length: 1000 }, (_, i) => i / 100);
    const a = ts.map((t) => blinkOpen(t, 3));
    expect(ts.map((t) => blinkOpen(t, 3))).toEqual(a);
    expect(ts.map((t) => blinkOpen(t, 4))).not.toEqual(a);
    const shut = a.filter((v) => v < 0.5).length;
    // two or three blinks of 0.18 s in 10 s, most of it open
    expect(shut).toBeGreaterThan(4);
    expect(shut).toBeLessThan(40);
    expect(Math.min(...a)).toBeGreaterThanOrEqual(0.08);
    expect(a.filter((v) => v === 1).length).toBeGreaterThan(900);
  });

  it('roots a swaying arm where it starts and keeps it to its length', async () => {
    const { wavyPoints } = await import('../../src/worker/drawkit/faces');
    const still = wavyPoints(10, 20, Math.PI / 2, 100, 1, 0, 0);
    expect(still.map(([x, y]) => [Math.round(x * 1e6) / 1e6, Math.round(y)])).toEqual([[10, 20], [10, 45], [10, 70], [10, 95], [10, 120]]);
    for (const t of [0, 0.7, 2.3]) {
      const P = wavyPoints(10, 20, 0, 100, t, 5, 0.25);
      expect(P[0]).toEqual([10, 20]);
      expect(Math.hypot(P[4][0] - 10, P[4][1] - 20)).toBeLessThanOrEqual(100 * Math.hypot(1, 0.25) + 1e-9);
    }
    expect(wavyPoints(0, 0, 0, 100, 0.5, 1, 0.25)[4]).not.toEqual(wavyPoints(0, 0, 0, 100, 1.5, 1, 0.25)[4]);
  });
});

describe('blurring and the frame\u2019s edges', () => {
  const image = (w: number, h: number, px: (x: number, y: number) => number[]) => {
    const d = new Uint8ClampedArray(w * h * 4);
    for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) d.set(px(x, y), 4 * (y * w + x));
    return d;
  };

  it('spreads a point evenly and keeps what it holds, and leaves an even picture as it is', async () => {
    const { boxBlur } = await import('../../src/worker/drawkit/blur');
    const dot = boxBlur(image(21, 21, (x, y) => (x === 10 && y === 10 ? [255, 255, 255, 255] : [0, 0, 0, 0])), 21, 21, 2);
    const alpha = (x: number, y: number) => dot[4 * (y * 21 + x) + 3];
    let total = 0;
    for (let i = 3; i < dot.length; i += 4) total += dot[i];
    expect(Math.abs(total - 255)).toBeLessThan(20);
    expect(alpha(10, 10)).toBeGreaterThan(alpha(12, 10));
    expect([alpha(8, 10), alpha(10, 8), alpha(10, 12)]).toEqual([alpha(12, 10), alpha(12, 10), alpha(12, 10)]);
    // clamped edges: an even picture stays even right up to its border
    const even = boxBlur(image(9, 5, () => [40, 80, 120, 200]), 9, 5, 3);
    expect(new Set(even).size).toBe(4);
    expect([...even.slice(0, 4)]).toEqual([40, 80, 120, 200]);
    const same = image(3, 3, (x) => [x * 50, 0, 0, 255]);
    expect(boxBlur(same, 3, 3, 0)).toEqual(same);
  });

  it('does not darken a soft edge with the colour of transparent pixels', async () => {
    const { boxBlur } = await import('../../src/worker/drawkit/blur');
    const out = boxBlur(image(16, 1, (x) => (x < 8 ? [255, 40, 0, 255] : [0, 0, 0, 0])), 16, 1, 3);
    for (let x = 0; x < 16; x++) {
      const [r, g, b, a] = out.slice(4 * x, 4 * x + 4);
      if (a > 2) expect([r, g, b], `pixel ${x}`).toEqual([255, 40, 0]);
    }
    expect(out[4 * 9 + 3]).toBeGreaterThan(0);
  });

  it('is 0 over the middle of the frame and 1 at its edges', async () => {
    const { nearEdge } = await import('../../src/worker/drawkit/effects');
    const cases: [number, number, number][] = [
      [960, 540, 0], [960 + 0.55 * 960, 540, 0], [960, 540 + 0.5 * 540, 0],
      [960, 540 + 0.725 * 540, 0.5], [960 + 0.9 * 960, 540, 1], [0, 0, 1], [1920, 540, 1], [-50, 540, 1],
    ];
    for (const [x, y, v] of cases) expect(nearEdge(1920, 1080, x, y), `${x}, ${y}`).toBeCloseTo(v, 6);
  });
});

describe('layers at the frame\u2019s edges', () => {
  it('keeps looming shapes and near bokeh to their limits, on the edges', async () => {
    const { loomingItems, bokehNearItems, LOOM_SIZE, BOKEH_R } = await import('../../src/worker/drawkit/layers');
    const { nearEdge } = await import('../../src/worker/drawkit/effects');
    const loom = loomingItems(1920, 1080, 3, 9, 1000);
    expect(loom).toHaveLength(2);
    for (const it of loom) {
      expect(2 * it.r).toBeLessThanOrEqual(LOOM_SIZE);
      expect(nearEdge(1920, 1080, it.x, it.y)).toBe(1);
    }
    expect(loomingItems(1920, 1080, 3, 1, 300)).toHaveLength(1);
    expect(loomingItems(1920, 1080, 4, 2, 300)).not.toEqual(loomingItems(1920, 1080, 3, 2, 300));
    const near = bokehNearItems(1080, 1920, 11, 20, [26, 400], 3);
    expect(near).toHaveLength(6);
    for (const it of near) {
      expect(it.r).toBeLessThanOrEqual(BOKEH_R);
      expect(nearEdge(1080, 1920, it.x, it.y)).toBeGreaterThan(0.8);
    }
    expect(new Set(near.map((it) => it.k))).toEqual(new Set([0, 1, 2]));
  });

  it('reads a palette by name or as a dictionary, and says what a bad one lacks', async () => {
    const { paletteOf } = await import('../../src/worker/drawkit/layers');
    const { dictOf } = await import('../../src/worker/pybuiltins');
    expect(paletteOf('warm').bg).toHaveLength(3);
    expect(paletteOf(dictOf({ bg: ['#000000', '#111111', '#222222'], glow: '#ffffff' })).glow).toBe('#ffffff');
    expect(() => paletteOf('ocean')).toThrow(/no palette 'ocean': use one of blood, lymph, warm, lab/);
    expect(() => paletteOf(dictOf({ bg: ['#000000'], glow: '#ffffff' }))).toThrow(/bg \(three colours\) and glow/);
  });

  it('spreads drifters over the frame with their own sizes, one picture after another', async () => {
    const { drifterItems } = await import('../../src/worker/drawkit/layers');
    const d = drifterItems(1920, 1080, 3, 22, 6, [0.5, 1.1]);
    expect(d.map((x) => x.k).slice(0, 6)).toEqual([0, 1, 2, 0, 1, 2]);
    for (const x of d) {
      expect(x.s).toBeGreaterThanOrEqual(0.5);
      expect(x.s).toBeLessThanOrEqual(1.1);
      expect(x.x >= 0 && x.x <= 1920 && x.y >= 0 && x.y <= 1080).toBe(true);
    }
    expect(drifterItems(1920, 1080, 0, 22, 6, null)).toEqual([]);
  });
});

describe('rain, ripples and crowds', () => {
  it('makes rain in its three tiers, each drop wrapping round the frame as it falls', async () => {
    const { rainTiers, dropAt } = await import('../../src/worker/drawkit/weather');
    const tiers = rainTiers(1920, 1080, 7, null);
    expect(tiers.map((t) => [t.drops.length, t.alpha, t.width])).toEqual([[260, 0.17, 1], [200, 0.25, 1.3], [60, 0.33, 2.1]]);
    for (const d of tiers[1].drops) {
      expect(d[2] >= 24 && d[2] <= 38).toBe(true);
      expect(d[3] >= 0.9 * 1150 && d[3] <= 1.1 * 1150).toBe(true);
    }
    expect(rainTiers(1920, 1080, 7, null)).toEqual(tiers);
    const d: [number, number, number, number] = [100, 1000, 20, 1000];
    expect(dropAt(1920, 1080, d, 0, 0.12)).toEqual([80, 940]);
    // after 0.2 s it is 200 lower: at 1200 it wraps to the top (-60); it moved 24 to the left
    const [x, y] = dropAt(1920, 1080, d, 0.2, 0.12);
    expect(y).toBeCloseTo(-60, 6);
    expect(x).toBeCloseTo(100 - 24 - 20, 6);
    for (const t of [0.5, 3, 17]) {
      const [px, py] = dropAt(1920, 1080, d, t, 0.12);
      expect(px >= -20 && px < 1920 + 80 && py >= -60 && py < 1080 + 60).toBe(true);
    }
  });

  it('puts more and bigger ripples lower down, each with its inner ring late in its life', async () => {
    const { ripplesOf, rippleRings } = await import('../../src/worker/drawkit/weather');
    const rs = ripplesOf(1920, 4, 700, 1080, 30, 11);
    expect(rs).toHaveLength(120);
    const low = rs.filter((r) => r[2] > 890), high = rs.filter((r) => r[2] <= 890);
    expect(low.length).toBeGreaterThan(high.length);
    const mean = (a: number[][]) => a.reduce((s, r) => s + r[3], 0) / a.length;
    expect(mean(low)).toBeGreaterThan(mean(high));
    for (const r of rs) expect(r[0] >= 0 && r[0] <= 4 && r[2] >= 700 && r[2] <= 1080).toBe(true);
    expect(rippleRings(-0.1, 1.2, 20)).toEqual([]);
    expect(rippleRings(1.2, 1.2, 20)).toEqual([]);
    expect(rippleRings(0.1, 1.2, 20)).toHaveLength(1);
    expect(rippleRings(0.3, 1.2, 20)).toHaveLength(2);
    const [r1] = rippleRings(0.3, 1.2, 20)[0], [r4] = rippleRings(1.2 * 0.99, 1.2, 20)[0];
    expect(r4 / r1).toBeCloseTo(Math.sqrt(0.99 / 0.25), 6);
  });

  it('lays a crowd on a jittered grid inside its box, row by row', async () => {
    const { crowdPoints } = await import('../../src/worker/drawkit/figures');
    const cases: [number, number, number, number][] = [[40, 400, 100, 13], [7, 100, 100, 3], [1, 50, 200, 1], [12, 100, 400, 2]];
    for (const [n, w, h, cols] of cases) {
      const pts = crowdPoints(n, 10, 20, 10 + w, 20 + h, 5);
      expect(pts).toHaveLength(n);
      const rows = Math.ceil(n / cols), cw = w / cols, ch = h / rows;
      pts.forEach(([x, y], i) => {
        const cx = 10 + ((i % cols) + 0.5) * cw, cy = 20 + (Math.floor(i / cols) + 0.5) * ch;
        expect(Math.abs(x - cx), `${n} people, number ${i}`).toBeLessThanOrEqual(0.35 * cw + 1e-9);
        expect(Math.abs(y - cy)).toBeLessThanOrEqual(0.35 * ch + 1e-9);
      });
    }
    expect(crowdPoints(0, 0, 0, 10, 10, 5)).toEqual([]);
    expect(crowdPoints(9, 0, 0, 90, 90, 6)).not.toEqual(crowdPoints(9, 0, 0, 90, 90, 5));
  });
});
