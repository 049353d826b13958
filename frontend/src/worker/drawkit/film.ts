// Shapes and film helpers of the kit: smooth closed paths, breathing outlines, bursts, rim
// lights, frame-sized layers (vignette, mist) and drifting motes.
import { Context, Surface } from '../cairo';
import { PyDict, isNone, pyfunc, setProp, toList } from '../py';
import { Random } from '../pyrandom';
import { deviceVersion, registerDevice, type PyModule } from '../pymodules';
import { ease_out, radial, linear, setc, type Pt, numOr as num } from './basics';
import { glow } from './devices';


export const VIVID: [string, string][] = [
  ['turquoise', '#1fd1c1'], ['lagoon', '#0fa3b1'], ['sapphire', '#1c5fd6'], ['deep', '#0b2a6f'], ['violet', '#7b3fe4'],
  ['magenta', '#ff3fa4'], ['coral', '#ff6b5a'], ['tangerine', '#ff9f1c'], ['gold', '#ffd23f'], ['lime', '#a6e22e'],
  ['jungle', '#1db954'], ['sky', '#6ec6ff'], ['cream', '#fff3d6'],
];

// A closed path through the points: each span a bezier whose handles follow the neighbours.
export function curve_through(c: Context, pts: unknown): void {
  const P = toList(pts).map((p) => toList(p).map(Number) as Pt);
  c.new_path();
  const n = P.length;
  if (n < 3) return;
  c.move_to(...P[0]);
  for (let i = 0; i < n; i++) {
    const p0 = P[(i - 1 + n) % n], p1 = P[i], p2 = P[(i + 1) % n], p3 = P[(i + 2) % n];
    c.curve_to(p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6, p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6, p2[0], p2[1]);
  }
  c.close_path();
}

// The points of an organic outline: three seeded waves round the circle, moving with t.
export function blobPoints(x: number, y: number, r: number, t: number, seed: unknown, wob: number, sx: number, sy: number, rot: number, speed: number): Pt[] {
  const rnd = new Random(seed);
  const waves = [2, 3, 5].map((k) => ({ k, amp: rnd.uniform(0.5, 1), ph: rnd.uniform(0, 2 * Math.PI), sp: rnd.uniform(0.6, 1.4) }));
  const out: Pt[] = [];
  const N = 14;
  for (let i = 0; i < N; i++) {
    const a = (2 * Math.PI * i) / N;
    let d = 1;
    for (const w of waves) d += (wob * w.amp * Math.sin(w.k * a + w.ph + w.sp * speed * t)) / 1.6;
    const px = Math.cos(a) * r * d * sx, py = Math.sin(a) * r * d * sy;
    out.push([x + px * Math.cos(rot) - py * Math.sin(rot), y + px * Math.sin(rot) + py * Math.cos(rot)]);
  }
  return out;
}

export function burst(c: Context, x: unknown, y: unknown, q: unknown, col: unknown, seed: unknown, n: unknown): void {
  const Q = Number(q);
  if (!(Q > 0 && Q < 1)) return;
  const X = Number(x), Y = Number(y), k = isNone(col) ? '#fff0cc' : String(col);
  const e = ease_out(Q);
  c.save();
  c.new_path();
  c.arc(X, Y, 150 * e, 0, 2 * Math.PI);
  setc(c, k, 0.8 * (1 - Q));
  c.set_line_width(10 * (1 - Q) + 1);
  c.stroke();
  glow(c, X, Y, 110 * (0.4 + 0.6 * e), k, 0.6 * (1 - Q) * (1 - Q));
  const rnd = new Random(isNone(seed) ? 5 : seed);
  for (let i = 0; i < Math.max(0, Math.round(num(n, 16))); i++) {
    const a = rnd.uniform(0, 2 * Math.PI), sp = rnd.uniform(120, 260), size = rnd.uniform(3, 7);
    c.new_path();
    c.arc(X + Math.cos(a) * sp * e, Y + Math.sin(a) * sp * e + 220 * Q * Q, size * (1 - 0.7 * Q), 0, 2 * Math.PI);
    setc(c, k, 1 - Q);
    c.fill();
  }
  c.restore();
}

export function rim(c: Context, pathFn: unknown, col: unknown, width: unknown, alpha: unknown): void {
  if (typeof pathFn !== 'function') return;
  const k = isNone(col) ? '#fff3d6' : String(col), w = num(width, 4), a = num(alpha, 0.6);
  c.save();
  c.new_path();
  (pathFn as (c: Context) => unknown)(c);
  setc(c, k, 0.22 * a);
  c.set_line_width(3 * w);
  c.stroke_preserve();
  setc(c, k, a);
  c.set_line_width(w);
  c.stroke();
  c.restore();
}

function frameLayer(kit: PyModule, paint: (g: Context, W: number, H: number) => void): Surface {
  const W = Number(kit.W), H = Number(kit.H);
  const s = new Surface(W, H, Number(kit.SCALE) || 1);
  paint(new Context(s), W, H);
  return s;
}

export const vignette = (kit: PyModule, strength: unknown, col: unknown) =>
  frameLayer(kit, (g, W, H) => {
    const k = isNone(col) ? '#04141a' : String(col);
    g.set_source(radial(W / 2, H / 2, 0.42 * Math.max(W, H), W / 2, H / 2, 0.72 * Math.max(W, H), [[0, k, 0], [1, k, num(strength, 0.5)]]));
    g.paint();
  });

export const mist = (kit: PyModule, y0: unknown, y1: unknown, col: unknown, a: unknown) =>
  frameLayer(kit, (g, W) => {
    const k = isNone(col) ? '#e6f1ea' : String(col), A = num(a, 0.2), Y0 = Number(y0), Y1 = Number(y1);
    g.rectangle(0, Math.min(Y0, Y1), W, Math.abs(Y1 - Y0));
    g.set_source(linear(0, Y0, 0, Y1, [[0, k, 0], [0.5, k, A], [1, k, 0]]));
    g.fill();
  });

export function makeMotes(kit: PyModule, n: unknown, seed: unknown, vy: unknown, size: unknown): PyDict {
  const W = Number(kit.W), H = Number(kit.H), V = num(vy, -12);
  const range = isNone(size) ? [1, 3.2] : typeof size === 'number' ? [0.35 * size, size] : toList(size).map(Number);
  const rnd = new Random(isNone(seed) ? 9 : seed);
  const motes: number[][] = [];
  for (let i = 0; i < Math.max(0, Math.round(num(n, 140))); i++) {
    motes.push([rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(range[0], range[1]), rnd.uniform(0, 2 * Math.PI), rnd.uniform(-8, 8), rnd.uniform(0.5, 1.5) * V, rnd.uniform(0.15, 0.55)]);
  }
  const d = new PyDict();
  setProp(d, 'motes', motes);
  return d;
}

export function drawMotes(kit: PyModule, c: Context, mo: unknown, t: unknown, col: unknown): void {
  const W = Number(kit.W), H = Number(kit.H), tt = Number(t) || 0, k = isNone(col) ? '#e9f5ee' : String(col);
  const list = (mo as { motes?: number[][] } | null)?.motes;
  if (!Array.isArray(list)) return;
  const wrap = (v: number, span: number) => ((v % span) + span) % span;
  for (const [x, y, s, ph, vx, v, a] of list) {
    c.new_path();
    c.arc(wrap(x + vx * tt + 6 * Math.sin(0.7 * tt + ph), W), wrap(y + v * tt, H), s, 0, 2 * Math.PI);
    setc(c, k, a * (0.6 + 0.4 * Math.sin(1.3 * tt + ph)));
    c.fill();
  }
}

// Motes are hand-written device versions the kit asks for by name.
registerDevice('kit.make_motes', (kit) => pyfunc('n, seed, vy, size', (n?: unknown, seed?: unknown, vy?: unknown, size?: unknown) => makeMotes(kit, n, seed, vy, size)));
registerDevice('kit.draw_motes', (kit) => pyfunc('c, mo, t, col', (c: Context, mo: unknown, t: unknown, col?: unknown) => drawMotes(kit, c, mo, t, col)));

export function installFilm(kit: PyModule): void {
  const vivid = new PyDict();
  for (const [k, v] of VIVID) setProp(vivid, k, v);
  const members: Record<string, unknown> = {
    VIVID: vivid,
    curve_through: pyfunc('c, pts', curve_through),
    blob: pyfunc('c, x, y, r, t, seed, wob, sx, sy, rot, speed', (c: Context, x: unknown, y: unknown, r: unknown, t?: unknown, seed?: unknown, wob?: unknown, sx?: unknown, sy?: unknown, rot?: unknown, speed?: unknown) =>
      curve_through(c, blobPoints(Number(x), Number(y), Number(r), num(t, 0), isNone(seed) ? 1 : seed, num(wob, 0.05), num(sx, 1), num(sy, 1), num(rot, 0), num(speed, 1))),
    ),
    burst: pyfunc('c, x, y, q, col, seed, n', burst),
    rim: pyfunc('c, path_fn, col, width, alpha', rim),
    vignette: pyfunc('strength, col', (strength?: unknown, col?: unknown) => vignette(kit, strength, col)),
    mist: pyfunc('y0, y1, col, a', (y0: unknown, y1: unknown, col?: unknown, a?: unknown) => mist(kit, y0, y1, col, a)),
    make_motes: deviceVersion(kit, 'make_motes'),
    draw_motes: deviceVersion(kit, 'draw_motes'),
  };
  for (const k of Object.keys(members)) setProp(kit, k, members[k]);
}
