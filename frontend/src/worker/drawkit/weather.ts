// Weather and light of the kit: rain in tiers, ripples where it lands, drifting bokeh glows,
// slanted light rays and the moving lines of light under water.
import { Context, Surface } from '../cairo';
import { PyDict, PyError, isNone, pyfunc, setProp, toList } from '../py';
import { Random } from '../pyrandom';
import { deviceVersion, registerDevice, type PyModule } from '../pymodules';
import { linear, setc, numOr as num } from './basics';
import { glow } from './devices';
import { ring } from './scenery';

const frame = (kit: PyModule) => [Number(kit.W), Number(kit.H)];
const wrap = (v: number, span: number) => ((v % span) + span) % span;
const dataOf = <T>(o: unknown, key: string, what: string): T => {
  const v = o && typeof o === 'object' ? (o as Record<string, unknown>)[key] : undefined;
  if (!Array.isArray(v)) throw new PyError('TypeError', `${what} takes what ${what.replace('draw_', 'make_')}(...) made`);
  return v as T;
};

export const RAIN_TIERS = [[260, 12, 22, 760, 0.17, 1], [200, 24, 38, 1150, 0.25, 1.3], [60, 55, 90, 1750, 0.33, 2.1]];

export interface Tier {
  alpha: number;
  width: number;
  drops: [number, number, number, number][]; // x, y, length, speed
}

export function rainTiers(W: number, H: number, seed: unknown, tiers: unknown): Tier[] {
  const rnd = new Random(isNone(seed) ? 7 : seed);
  const rows = isNone(tiers) ? RAIN_TIERS : toList(tiers).map((t) => toList(t).map(Number));
  return rows.map(([n, lo, hi, v, alpha, width]) => {
    const drops: Tier['drops'] = [];
    for (let i = 0; i < Math.max(0, Math.round(n)); i++) drops.push([rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(lo, hi), v * rnd.uniform(0.9, 1.1)]);
    return { alpha, width, drops };
  });
}

// Where a drop is at t: falling and wrapping into H + 120 (from 60 above), drifting sideways by
// the slant and wrapping into W + 100 (from 20 left of the frame).
export function dropAt(W: number, H: number, d: [number, number, number, number], t: number, slant: number): [number, number] {
  const [x0, y0, , v] = d;
  return [wrap(x0 - slant * v * t, W + 100) - 20, wrap(y0 + v * t, H + 120) - 60];
}

export function makeRain(kit: PyModule, seed: unknown, tiers: unknown): PyDict {
  const [W, H] = frame(kit);
  const d = new PyDict();
  setProp(d, 'tiers', rainTiers(W, H, seed, tiers).map((t) => [t.alpha, t.width, t.drops]));
  return d;
}

export function drawRain(kit: PyModule, c: Context, rain: unknown, t: unknown, col: unknown, slant: unknown): void {
  const [W, H] = frame(kit);
  const tiers = dataOf<[number, number, Tier['drops']][]>(rain, 'tiers', 'draw_rain');
  const tt = Number(t) || 0, k = isNone(col) ? '#e8f4f2' : String(col), sl = num(slant, 0.12);
  c.save();
  c.set_line_cap('round');
  for (const [alpha, width, drops] of tiers) {
    c.new_path();
    for (const d of drops) {
      const [x, y] = dropAt(W, H, d, tt, sl);
      const len = d[2];
      c.move_to(x, y);
      c.line_to(x - sl * len, y + len);
    }
    setc(c, k, alpha);
    c.set_line_width(width);
    c.stroke();
  }
  c.restore();
}

export type Ripple = [number, number, number, number]; // time, x, y, size

// per_s x T ripples; the square root puts more of them lower down, where they are bigger too.
export function ripplesOf(W: number, T: number, y0: number, y1: number, perS: number, seed: unknown): Ripple[] {
  const rnd = new Random(isNone(seed) ? 11 : seed);
  const out: Ripple[] = [];
  for (let i = 0; i < Math.max(0, Math.round(perS * T)); i++) {
    const at = rnd.uniform(0, T), x = rnd.uniform(0, W), depth = Math.sqrt(rnd.random());
    out.push([at, x, y0 + (y1 - y0) * depth, (0.4 + 0.6 * depth) * rnd.uniform(16, 30)]);
  }
  return out;
}

// The rings of a ripple of this age: one growing by the square root of its age, an inner one
// after 18 % of its life. Radius and alpha each.
export function rippleRings(age: number, life: number, size: number): [number, number][] {
  if (!(age >= 0 && age < life)) return [];
  const u = age / life;
  const out: [number, number][] = [[size * Math.sqrt(u) * 2, 0.55 * (1 - u)]];
  if (u > 0.18) out.push([size * Math.sqrt((u - 0.18) / 0.82) * 1.3, 0.4 * (1 - u)]);
  return out;
}

export function makeRipples(kit: PyModule, T: unknown, y0: unknown, y1: unknown, perS: unknown, seed: unknown): Ripple[] {
  return ripplesOf(frame(kit)[0], Number(T), Number(y0), Number(y1), num(perS, 30), seed);
}

export function drawRipples(c: Context, ripples: unknown, t: unknown, life: unknown): void {
  const tt = Number(t) || 0, L = num(life, 1.2);
  for (const rp of toList(ripples)) {
    const [at, x, y, size] = toList(rp).map(Number);
    for (const [r, a] of rippleRings(tt - at, L, size)) ring(c, x, y, r, a, 1.6, 0.28, '#dff1ef');
  }
}

export const BOKEH_COLS = ['#ffd23f', '#1fd1c1', '#ff9f1c', '#a6e22e'];

export function makeBokeh(kit: PyModule, n: unknown, seed: unknown, cols: unknown, size: unknown): PyDict {
  const [W, H] = frame(kit);
  const colours = isNone(cols) ? BOKEH_COLS : toList(cols).map(String);
  const [lo, hi] = isNone(size) ? [6, 26] : typeof size === 'number' ? [0.35 * size, size] : toList(size).map(Number);
  const rnd = new Random(isNone(seed) ? 21 : seed);
  const glows: unknown[][] = [];
  for (let i = 0; i < Math.max(0, Math.round(num(n, 40))); i++) {
    glows.push([rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(lo, hi), colours[i % colours.length], rnd.uniform(-6, 6), rnd.uniform(-10, -2), rnd.uniform(0, 2 * Math.PI)]);
  }
  const d = new PyDict();
  setProp(d, 'glows', glows);
  return d;
}

export function drawBokeh(kit: PyModule, c: Context, b: unknown, t: unknown, alpha: unknown): void {
  const [W, H] = frame(kit);
  const tt = Number(t) || 0, A = num(alpha, 0.35);
  for (const [x, y, r, k, vx, vy, ph] of dataOf<[number, number, number, string, number, number, number][]>(b, 'glows', 'draw_bokeh')) {
    const a = A * (0.55 + 0.45 * Math.sin(0.9 * tt + ph));
    glow(c, wrap(x + vx * tt + r, W + 2 * r) - r, wrap(y + vy * tt + r, H + 2 * r) - r, r, k, a);
  }
}

// A frame-sized layer of seeded rays slanting down from above, spread over W + 200.
export function lightRays(kit: PyModule, n: unknown, col: unknown, a: unknown, seed: unknown): Surface {
  const [W, H] = frame(kit);
  const s = new Surface(W, H, Number(kit.SCALE) || 1);
  const c = new Context(s);
  const k = isNone(col) ? '#cfeee8' : String(col), A = num(a, 0.1);
  const rnd = new Random(isNone(seed) ? 4 : seed);
  const slant = rnd.uniform(0.2, 0.45);
  for (let i = 0; i < Math.max(0, Math.round(num(n, 7))); i++) {
    const x = rnd.uniform(-100, W + 100), w = rnd.uniform(30, 150), al = A * rnd.uniform(0.5, 1);
    c.new_path();
    c.move_to(x, 0);
    c.line_to(x + w, 0);
    c.line_to(x + 1.8 * w - slant * H, H);
    c.line_to(x - 0.4 * w - slant * H, H);
    c.close_path();
    c.set_source(linear(0, 0, 0, H, [[0, k, al], [0.65, k, 0.3 * al], [1, k, 0]]));
    c.fill();
  }
  return s;
}

// Two families of wavy lines crossing inside the rectangle, each line moving on its own.
export function caustics(c: Context, t: unknown, x0: unknown, y0: unknown, x1: unknown, y1: unknown, col: unknown, alpha: unknown, cells: unknown, seed: unknown): void {
  const X0 = Math.min(Number(x0), Number(x1)), X1 = Math.max(Number(x0), Number(x1));
  const Y0 = Math.min(Number(y0), Number(y1)), Y1 = Math.max(Number(y0), Number(y1));
  const w = X1 - X0, h = Y1 - Y0, tt = Number(t) || 0;
  const k = isNone(col) ? '#d9fff6' : String(col), A = num(alpha, 0.18), N = Math.max(1, Math.round(num(cells, 7)));
  if (!(w > 0 && h > 0) || !(A > 0)) return;
  const rnd = new Random(isNone(seed) ? 3 : seed);
  c.save();
  c.new_path();
  c.rectangle(X0, Y0, w, h);
  c.clip();
  c.set_line_cap('round');
  c.set_line_join('round');
  // square cells whatever the rectangle's shape: `cells` of them across its mean side
  const cell = Math.sqrt(w * h) / N;
  for (const across of [false, true]) {
    const span = across ? h : w, len = across ? w : h;
    const lines = Math.max(1, Math.round(span / cell)), gap = span / lines;
    for (let i = -1; i <= lines; i++) {
      const ph = rnd.uniform(0, 2 * Math.PI), sp = rnd.uniform(0.5, 1.1), amp = cell * rnd.uniform(0.2, 0.35), wl = cell * rnd.uniform(1.6, 2.6);
      c.new_path();
      const steps = Math.max(16, Math.ceil((len / cell) * 10));
      for (let j = 0; j <= steps; j++) {
        const s = (len * j) / steps;
        const off = (i + 0.5) * gap + amp * Math.sin((2 * Math.PI * s) / wl + sp * tt + ph) + 0.4 * amp * Math.sin((5.1 * s) / wl - 1.7 * sp * tt);
        const [px, py] = across ? [X0 + s, Y0 + off] : [X0 + off, Y0 + s];
        if (j) c.line_to(px, py);
        else c.move_to(px, py);
      }
      const a = A * (0.65 + 0.35 * Math.sin(1.3 * tt + ph)), lw = Math.max(1, 0.035 * cell);
      setc(c, k, 0.3 * a);
      c.set_line_width(3 * lw);
      c.stroke_preserve();
      setc(c, k, a);
      c.set_line_width(lw);
      c.stroke();
    }
  }
  c.restore();
}

// Rain and bokeh are hand-written device versions the kit asks for by name.
registerDevice('kit.make_rain', (kit) => pyfunc('seed, tiers', (seed?: unknown, tiers?: unknown) => makeRain(kit, seed, tiers)));
registerDevice('kit.draw_rain', (kit) => pyfunc('c, rain, t, col, slant', (c: Context, rain: unknown, t: unknown, col?: unknown, slant?: unknown) => drawRain(kit, c, rain, t, col, slant)));
registerDevice('kit.make_bokeh', (kit) => pyfunc('n, seed, cols, size', (n?: unknown, seed?: unknown, cols?: unknown, size?: unknown) => makeBokeh(kit, n, seed, cols, size)));
registerDevice('kit.draw_bokeh', (kit) => pyfunc('c, b, t, alpha', (c: Context, b: unknown, t: unknown, alpha?: unknown) => drawBokeh(kit, c, b, t, alpha)));

export function installWeather(kit: PyModule): void {
  const members: Record<string, unknown> = {
    make_rain: deviceVersion(kit, 'make_rain'),
    draw_rain: deviceVersion(kit, 'draw_rain'),
    make_ripples: pyfunc('T, y0, y1, per_s, seed', (T: unknown, y0: unknown, y1: unknown, perS?: unknown, seed?: unknown) => makeRipples(kit, T, y0, y1, perS, seed)),
    draw_ripples: pyfunc('c, ripples, t, life', drawRipples),
    make_bokeh: deviceVersion(kit, 'make_bokeh'),
    draw_bokeh: deviceVersion(kit, 'draw_bokeh'),
    light_rays: pyfunc('n, col, a, seed', (n?: unknown, col?: unknown, a?: unknown, seed?: unknown) => lightRays(kit, n, col, a, seed)),
    caustics: pyfunc('c, t, x0, y0, x1, y1, col, alpha, cells, seed', caustics),
  };
  for (const k of Object.keys(members)) setProp(kit, k, members[k]);
}
