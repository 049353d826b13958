// The "look" module: cartoon looks, film effects and soft layers; "kit" copies its public
// members.
import type { Context } from '../cairo';
import { PyDict, pyfunc, setProp } from '../py';
import { deviceVersion, registerDevice, type PyModule } from '../pymodules';
import { blurSurface, makeSprite, spriteObject } from './blur';
import { grade, haze, impact, light_shafts, nearEdge, sparkles, speed_lines } from './effects';
import { EMOTIONS, LIGHT, cel, eyes, face, wavy } from './faces';
import { BOKEH_A, BOKEH_MOST, BOKEH_R, LOOM_MOST, LOOM_SIZE, PALETTES, backdrop, bokehNear, drawBokehNear, drawDrifters, drawLooming, drifters, looming, tissue } from './layers';

const table = <T extends object>(m: Map<string, T>) => {
  const d = new PyDict();
  for (const [k, v] of m) {
    const row = new PyDict();
    for (const key of Object.keys(v)) {
      const x = (v as Record<string, unknown>)[key];
      setProp(row, key, Array.isArray(x) ? [...x] : x);
    }
    setProp(d, k, row);
  }
  return d;
};

registerDevice('look.blur_surface', () => pyfunc('s, radius', blurSurface));

export function installLook(kit: PyModule, look: PyModule): void {
  const members: Record<string, unknown> = {
    LIGHT,
    cel: pyfunc('c, path, base, x, y, r, light, shadow, high, rim, glint, alpha', cel),
    eyes: pyfunc('c, x, y, s, t, look, seed, gap, mood', eyes),
    wavy: pyfunc('c, x0, y0, ang, length, t, width, col, seed, amp, alpha', wavy),
    blur_surface: deviceVersion(look, 'blur_surface'),
    Sprite: pyfunc('w, h, draw, blur', (w: unknown, h: unknown, draw: unknown, blur?: unknown) => spriteObject(makeSprite(kit, w, h, draw, blur))),
    tissue: pyfunc('w, h, body, nucleus, seed, cell, blur, alpha', (w: unknown, h: unknown, body: unknown, nucleus: unknown, seed?: unknown, cell?: unknown, blur?: unknown, alpha?: unknown) =>
      tissue(kit, w, h, body, nucleus, seed, cell, blur, alpha),
    ),
    near_edge: pyfunc('x, y', (x: unknown, y: unknown) => nearEdge(Number(kit.W), Number(kit.H), Number(x), Number(y))),
    looming: pyfunc('seed, col, n, size, blur, hex', (seed?: unknown, col?: unknown, n?: unknown, size?: unknown, blur?: unknown, hex?: unknown) => looming(kit, seed, col, n, size, blur, hex)),
    draw_looming: pyfunc('c, lm, t, drift, cam', (c: Context, lm: unknown, t: unknown, drift?: unknown, cam?: unknown) => drawLooming(kit, c, lm, t, drift, cam)),
    LOOM_MOST,
    LOOM_SIZE,
    grade: pyfunc('c, strength, col', (c: Context, strength?: unknown, col?: unknown) => grade(kit, c, strength, col)),
    EMOTIONS: table(EMOTIONS),
    face: pyfunc('c, x, y, s, t, emotion, amount, look, seed, mouth, skin', face),
    speed_lines: pyfunc('c, x, y, ang, length, t, col, n, spread, alpha, seed', speed_lines),
    impact: pyfunc('c, x, y, t, t0, r, col, n, seed', impact),
    sparkles: pyfunc('c, x, y, t, t0, r, col, n, seed, dur', sparkles),
    bokeh_near: pyfunc('n, seed, cols, size, blur', (n?: unknown, seed?: unknown, cols?: unknown, size?: unknown, blur?: unknown) => bokehNear(kit, n, seed, cols, size, blur)),
    draw_bokeh_near: pyfunc('c, bn, t, cam', (c: Context, bn: unknown, t: unknown, cam?: unknown) => drawBokehNear(kit, c, bn, t, cam)),
    BOKEH_MOST,
    BOKEH_R,
    BOKEH_A,
    light_shafts: pyfunc('c, t, col, n, alpha, seed', (c: Context, t: unknown, col?: unknown, n?: unknown, alpha?: unknown, seed?: unknown) => light_shafts(kit, c, t, col, n, alpha, seed)),
    haze: pyfunc('c, col, alpha', (c: Context, col: unknown, alpha?: unknown) => haze(kit, c, col, alpha)),
    PALETTES: table(PALETTES),
    backdrop: pyfunc('w, h, pal', (w: unknown, h: unknown, pal?: unknown) => backdrop(kit, w, h, pal)),
    drifters: pyfunc('draws, n, seed, blur, size, scale', (draws: unknown, n?: unknown, seed?: unknown, blur?: unknown, size?: unknown, scale?: unknown) => drifters(kit, draws, n, seed, blur, size, scale)),
    draw_drifters: pyfunc('c, d, t, alpha, flow', (c: Context, d: unknown, t: unknown, alpha?: unknown, flow?: unknown) => drawDrifters(kit, c, d, t, alpha, flow)),
  };
  // the camera and motion helpers are the kit's own, the same functions under both names
  for (const k of ['camera_at', 'camera', 'camera_depth', 'squash', 'hop', 'jiggle', 'shake']) members[k] = kit[k];
  for (const k of Object.keys(members)) setProp(look, k, members[k]);
  // made first (before "kit"), look is still empty while kit copies it: copy it now
  lookIntoKit(kit, look);
}

export function lookIntoKit(kit: PyModule, look: PyModule): void {
  for (const k of Object.keys(look)) if (!k.startsWith('_') && !Object.hasOwn(kit, k)) setProp(kit, k, look[k]);
}
