// The WebGL stage's pure parts: matrices, meshes, scene colours, media themes, camera rules and
// the object-scene cleaner.
import { describe, expect, it, vi } from 'vitest';
import { hexHsl } from '../../src/graphics/colour';
import { tapZoom, runFraming, WIDE, heroPose } from '../../src/graphics/stage/camera';
import { buildDeviceMesh } from '../../src/graphics/stage/devices';
import { chain, lookAt, perspective, projectPoint, rotateX, rotateY, rotateZ, transformDirection, transformPoint, translate } from '../../src/graphics/stage/matrix';
import { flatFan, newMesh, roundedOutline, STRIDE } from '../../src/graphics/stage/mesh';
import { cleanScene, colourOf, finishOf } from '../../src/graphics/stage/objects';
import { entrance } from '../../src/graphics/stage/objectscene';
import { auroraColours, sceneLook } from '../../src/graphics/stage/scenes';
import { planShot } from '../../src/graphics/stage/shotplan';
import { themeFromColour, themeFromMedia, vividColour } from '../../src/graphics/stage/theme';

const near = (a: number[], b: number[], eps = 1e-6) => a.every((v, i) => Math.abs(v - b[i]) < eps);

describe('matrices', () => {
  it('project known points of a camera at z = 5 looking at the origin', () => {
    // 90 degrees vertical field of view, square picture: at 1 unit in front of the eye the frame
    // spans -1..1.
    const vp = chain(perspective(Math.PI / 2, 1, 0.1, 100), lookAt([0, 0, 5], [0, 0, 0]));
    const cases: [[number, number, number], [number, number]][] = [
      [[0, 0, 0], [50, 50]],
      [[1, 0, 4], [100, 50]],
      [[0, 1, 4], [50, 0]],
      [[-2.5, -2.5, 0], [25, 75]],
    ];
    for (const [p, px] of cases) {
      const q = projectPoint(vp, p, 100, 100);
      expect(near([q.x, q.y], px, 1e-4), `${p} -> ${q.x},${q.y}`).toBe(true);
    }
    expect(projectPoint(vp, [0, 0, 6], 100, 100).w).toBeLessThan(0);
  });

  it('turn and move points and directions', () => {
    expect(near(transformDirection(rotateY(Math.PI / 2), [1, 0, 0]), [0, 0, -1])).toBe(true);
    expect(near(transformDirection(rotateX(Math.PI / 2), [0, 1, 0]), [0, 0, 1])).toBe(true);
    expect(near(transformDirection(rotateZ(Math.PI / 2), [1, 0, 0]), [0, 1, 0])).toBe(true);
    expect(near(transformPoint(translate(1, 2, 3), [1, 1, 1]), [2, 3, 4, 1])).toBe(true);
    expect(near(transformDirection(translate(1, 2, 3), [1, 1, 1]), [1, 1, 1])).toBe(true);
    // The last matrix applies first.
    expect(near(transformPoint(chain(translate(1, 0, 0), rotateZ(Math.PI / 2)), [1, 0, 0]), [1, 1, 0, 1])).toBe(true);
  });
});

describe('meshes', () => {
  it('lay a vertex out as 13 floats: position, normal, colour, uv, kind and shine', () => {
    const m = newMesh();
    flatFan(m, roundedOutline(2, 1, 0.2), 0.5, [0.1, 0.2, 0.3], 1, 0.7, [-1, -0.5, 1, 0.5]);
    expect(STRIDE).toBe(13);
    expect(m.data.length % 13).toBe(0);
    // The fan's first vertex is the outline's centroid: the middle of the texture.
    expect(m.data.slice(0, 13).map((v) => (Math.abs(v) < 1e-9 ? 0 : +v.toFixed(6)))).toEqual([0, 0, 0.5, 0, 0, 1, 0.1, 0.2, 0.3, 0.5, 0.5, 1, 0.7]);
    expect(m.min[2]).toBe(0.5);
    expect(m.max[0]).toBeCloseTo(1);
  });

  const size = (m: ReturnType<typeof buildDeviceMesh>) => [m.max[0] - m.min[0], m.max[1] - m.min[1]];
  const screenAspect = (m: ReturnType<typeof buildDeviceMesh>) => Math.hypot(...m.tr!.map((v, i) => v - m.tl![i])) / Math.hypot(...m.bl!.map((v, i) => v - m.tl![i]));

  it('make a 9 : 19.5 phone taller than wide, a 16 : 9 phone wide, both screens at the recording aspect', () => {
    const tall = buildDeviceMesh('phone', 9 / 19.5);
    const [tw, th] = size(tall);
    expect(th).toBeGreaterThan(tw);
    expect(screenAspect(tall)).toBeCloseTo(9 / 19.5, 6);
    const wide = buildDeviceMesh('phone', 16 / 9);
    const [ww, wh] = size(wide);
    expect(ww).toBeGreaterThan(wh);
    expect(screenAspect(wide)).toBeCloseTo(16 / 9, 6);
    // The laptop's lid is tilted, so its screen keeps the aspect in 3D.
    expect(screenAspect(buildDeviceMesh('laptop', 1.6))).toBeCloseTo(1.6, 6);
  });

  it('builds the desktop monitor for an unknown device name', () => {
    const monitor = buildDeviceMesh('desktop', 16 / 9);
    expect(buildDeviceMesh('fridge', 16 / 9)).toEqual(monitor);
    // A monitor stands on a foot: deeper than its display and taller than the screen.
    const [, h] = size(monitor);
    expect(h).toBeGreaterThan(1 / (16 / 9) + 0.2);
    expect(monitor.max[2] - monitor.min[2]).toBeGreaterThan(0.2);
  });
});

describe('scene colours and media themes', () => {
  const hue = (c: string) => hexHsl(c)[0] * 360;
  const hueGap = (a: number, b: number) => Math.min(Math.abs(a - b), 360 - Math.abs(a - b));

  it('the aurora follows the theme hue, and a grey theme still glows saturated', () => {
    for (const [glow, h] of [['#ff0000', 0], ['#0000ff', 240], ['#00c060', 150]] as const) {
      const [a, b, c] = auroraColours(glow);
      expect(hueGap(hue(a), h)).toBeLessThan(2);
      expect(hueGap(hue(b), h + 48)).toBeLessThan(2);
      expect(hueGap(hue(c), (h + 322) % 360)).toBeLessThan(2);
    }
    for (const c of auroraColours('#808080')) expect(hexHsl(c)[1]).toBeGreaterThanOrEqual(0.45 * 0.8 - 1e-3);
    expect(hexHsl(auroraColours('#808080')[0])[1]).toBeGreaterThanOrEqual(0.45 - 0.01);
  });

  it('gives light stages dark ink and dark stages light ink, accents in the theme hue', () => {
    for (const stage of ['studio', 'color', 'window']) expect(sceneLook(stage, { glow: '#ff0000' }).light).toBe(true);
    for (const stage of ['grid', 'beam', 'aurora', 'night', 'anything']) {
      const look = sceneLook(stage, { glow: '#0000ff' });
      expect(look.light).toBe(false);
      expect(look.ink).toBe('#f5f5f7');
      expect(hueGap(hue(look.accent), 240)).toBeLessThan(2);
    }
  });

  it('finds no theme in grey media and red in a small red patch', () => {
    const picture = (patch: boolean) => {
      const d = new Uint8ClampedArray(24 * 24 * 4);
      for (let i = 0; i < 24 * 24; i++) d.set([128, 128, 128, 255], 4 * i);
      if (patch) for (const i of [24 * 10 + 10, 24 * 10 + 11]) d.set([220, 30, 20, 255], 4 * i);
      return d;
    };
    expect(vividColour(picture(false))).toBeNull();
    const red = vividColour(picture(true));
    expect(red).toEqual([220, 30, 20]);
    expect(themeFromColour(red!)).toEqual({ bg: '#250c0d', glow: '#dc1e14' });
    // Too dark or too pale to count.
    expect(vividColour(new Uint8ClampedArray([60, 10, 10, 255, 250, 230, 230, 255]))).toBeNull();
  });

  it('gives up on a picture that never loads after 8 s, with no theme', async () => {
    vi.useFakeTimers();
    const canvas = { width: 0, height: 0, getContext: () => ({ drawImage() {}, getImageData: () => ({ data: new Uint8ClampedArray(24 * 24 * 4) }) }) };
    vi.stubGlobal('document', { createElement: () => canvas });
    // A server that accepts the request and never answers.
    vi.stubGlobal('Image', class { onload: unknown = null; onerror: unknown = null; crossOrigin = ''; src = ''; });
    try {
      let answer: unknown = 'pending';
      void themeFromMedia('http://127.0.0.1:9/never.png').then((v) => (answer = v));
      await vi.advanceTimersByTimeAsync(7900);
      expect(answer).toBe('pending');
      await vi.advanceTimersByTimeAsync(200);
      expect(answer).toBeNull();
    } finally {
      vi.unstubAllGlobals();
      vi.useRealTimers();
    }
  });
});

describe('device shot plans', () => {
  const plan = (spec: object, t = 1, dur = 6) => planShot(spec, t, t, dur, 1920, 1080, 9 / 19.5);

  it('take the move and side from the seed, and from a run’s first seed in a run', () => {
    expect([plan({ seed: 6 }).move, plan({ seed: 6 }).dir]).toEqual(['rise', 1]);
    expect([plan({ seed: 3 }).move, plan({ seed: 3 }).dir]).toEqual(['detail', -1]);
    const run = { seed: [3, 6, 8], at: [0, 2, 4], words: [false, false, false] };
    expect([plan({ seed: 6, run, runT: 2 }).move, plan({ seed: 6, run, runT: 2 }).dir]).toEqual(['detail', -1]);
    expect(plan({ seed: 6, run, runT: 2 }, 1).clock).toBe(3);
    // The stage by seed, the phone and the default theme when none is given.
    expect(plan({ seed: 9 }).stage).toBe('aurora');
    expect(plan({ seed: -8, stage: 'beam' }).stage).toBe('beam');
    expect(plan({ seed: 9 }).device).toBe('phone');
    expect(plan({ seed: 9, theme: { glow: 'red' } }).theme).toEqual({ bg: '#101117', glow: '#c0fc48' });
  });

  it('zooms to a tap at 4 s held 1.2 s from 3.3 s, holds to 5.2 s and is out by 6 s', () => {
    const taps = [{ x: 0.8, y: 0.2, t: 4, hold: 1.2 }];
    const w = (t: number) => tapZoom(taps, t, t, 10).w;
    expect(w(3.3)).toBe(0);
    expect(w(3.4)).toBeGreaterThan(0);
    for (const t of [4, 4.6, 5.2]) expect(w(t)).toBe(1);
    expect(w(5.9)).toBeGreaterThan(0);
    expect(w(6)).toBe(0);
    expect(tapZoom(taps, 4.5, 4.5, 10)).toMatchObject({ x: 0.8, y: 0.2 });
    // Without taps a long shot pushes in through the middle, a short one not at all.
    expect(tapZoom([], 5, 5, 6).w).toBeCloseTo(0.45);
    expect(tapZoom([], 2, 2, 2.4).w).toBe(0);
  });

  it('a hero view never zooms and does not fade in; a single shot fades in over 0.25 s', () => {
    const taps = [{ x: 0.5, y: 0.5, t: 2 }];
    for (const t of [0, 0.1, 2, 4]) {
      const hero = plan({ view: 'hero', taps }, t);
      expect(hero.pose(0).zoom).toBe(0);
      expect(hero.fade).toBe(1);
    }
    expect(plan({ taps }, 2).pose(0).zoom).toBe(1);
    expect(plan({}, 0.125).fade).toBeCloseTo(0.5);
    // A later shot of a run comes in at full strength.
    expect(plan({ run: { seed: [1, 2], at: [0, 2], words: [] }, runT: 2 }, 0).fade).toBe(1);
  });

  it('frames runs with wide framings where words are, never the same twice in a row', () => {
    const run = { seed: [5, 5, 5, 5, 5, 5], at: [0, 1, 2, 3, 4, 5], words: [true, false, true, true, false, true] };
    const f = run.seed.map((_, k) => runFraming(run, k));
    f.forEach((n, k) => {
      if (run.words[k]) expect(WIDE).toContain(n);
      if (k > 0) expect(n).not.toBe(f[k - 1]);
    });
    // The hero view: a wide framing, flipped for |seed| mod 3 = 2.
    expect(Math.sign(heroPose(2, 0, 4, 1).yaw)).toBe(-1);
    expect(Math.sign(heroPose(3, 0, 4, 1).yaw)).toBe(1);
  });
});

describe('object scenes', () => {
  const obj = (shape: string, extra: object = {}) => ({ shape, color: null, finish: null, size: null, at: null, tilt: null, spin: null, float: false, enter: 'pop', delay: null, label: null, words: null, ...extra });

  it('cleans an answer: 10 of 12 objects, no pyramid, sizes and places clamped', () => {
    const many = cleanScene({ stage: 'studio', camera: 'push', objects: Array.from({ length: 12 }, () => obj('box')) })!;
    expect(many.objects).toHaveLength(10);
    expect(many.camera).toBe('push');
    const s = cleanScene({
      stage: 'moon',
      accent: 'blue',
      title: '  ' + 'T'.repeat(70) + ' ',
      camera: 'spin',
      objects: [obj('pyramid'), obj('sphere', { size: [5], at: [9, -9, 0.5], tilt: [400], spin: 7, delay: 9, enter: 'zoom', finish: 'chrome', color: '#AA0000', label: ' ' + 'L'.repeat(40) }), 'nonsense'],
    })!;
    expect(s.objects).toHaveLength(1);
    expect(s).toMatchObject({ camera: 'orbit', title: 'T'.repeat(60) });
    expect(s.stage).toBeUndefined();
    expect(s.accent).toBeUndefined();
    expect(s.objects[0]).toMatchObject({ shape: 'sphere', size: [1.6, 1.6, 1.6], at: [1.6, -1.6, 0.5], tilt: [180, 0, 0], spin: 3, delay: 4, enter: 'pop', color: '#AA0000', label: 'L'.repeat(32) });
    expect(s.objects[0].finish).toBeUndefined();
    expect(cleanScene({ objects: [obj('pyramid')] })).toBeNull();
    expect(cleanScene({ objects: 'box' })).toBeNull();
    expect(cleanScene(null)).toBeNull();
  });

  it('gives each shape its default size, a card its own proportions', () => {
    const s = cleanScene({ objects: [obj('card', { size: [1] }), obj('coin'), obj('laptop'), obj('box', { size: [0.3, 0.7] })] })!;
    expect(s.objects.map((o) => o.size)).toEqual([[1, 0.5, 0.04], [0.6, 0.6, 0.6], [0.9, 0.9, 0.9], [0.3, 0.7, 0.3]]);
  });

  it('makes an uncoloured coin gold metal and other shapes glossy', () => {
    const coin = { shape: 'coin' as const };
    expect(colourOf(coin, '#c0fc48')).toBe('#d4a64a');
    expect(finishOf(coin)).toEqual([0, 1]);
    expect(finishOf({ shape: 'box' })).toEqual([0, 0.85]);
    expect(finishOf({ shape: 'box', finish: 'glass' })).toEqual([3, 0.9]);
    expect(colourOf({ shape: 'box' }, '#123456')).toBe('#123456');
    expect(colourOf({ shape: 'phone' }, '#123456')).toBe('#8d8a86');
  });

  it('brings objects in after their delay; "none" is there from the start', () => {
    const cases: [string, number, Partial<ReturnType<typeof entrance>>][] = [
      ['pop', 0.4, { visible: false }],
      ['pop', 0.5, { visible: true, scale: 0 }],
      ['pop', 1.2, { scale: 1 }],
      ['drop', 0.5, { offset: [0, 1.6, 0] }],
      ['drop', 2, { offset: [0, 0, 0] }],
      ['rise', 0.5, { offset: [0, -1.4, 0], alpha: 0 }],
      ['slide', 0.5, { offset: [-2.4, 0, 0], turn: -0.6 }],
      ['none', 0, { visible: true, scale: 1 }],
    ];
    for (const [enter, t, want] of cases) expect(entrance({ enter: enter as never, delay: 0.5 }, 0, t), `${enter} at ${t}`).toMatchObject(want);
  });
});
