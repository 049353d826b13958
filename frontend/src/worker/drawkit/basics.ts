// The kit's basics: colours, easing, beziers, gradients and the camera. Plain functions on
// numbers and "#rrggbb" texts; `installBasics` binds them Python-style into the "kit" module.
import { Context, Gradient, Surface } from '../cairo';
import { PyError, isNone, pyfunc, setProp, toList } from '../py';
import { deviceVersion, hlsToRgb, registerDevice, rgbToHls, type PyModule } from '../pymodules';

export type Pt = [number, number];
const num = (x: unknown) => Number(x);

// An argument a program may leave out (None or missing) with its default, and a colour that
// may come as `col` or as `hex`.
export const numOr = (x: unknown, d: number) => (isNone(x) ? d : Number(x));
export const colOr = (col: unknown, hex: unknown, d: string) => String(isNone(col) ? (isNone(hex) ? d : hex) : col);

// ---- colour

const HEX = /^#?([0-9a-fA-F]{6})$/;

export function rgb(h: unknown): [number, number, number] {
  const m = typeof h === 'string' ? HEX.exec(h.trim()) : null;
  if (!m) throw new PyError('ValueError', `not a colour: '${String(h)}' (use "#rrggbb")`);
  const v = parseInt(m[1], 16);
  return [((v >> 16) & 255) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255];
}

const byte = (x: number) => Math.max(0, Math.min(255, Math.round(x * 255)));
export const hexOf = (r: number, g: number, b: number) => '#' + [r, g, b].map((x) => byte(x).toString(16).padStart(2, '0')).join('');

export function clamp(x: unknown, lo: unknown = 0, hi: unknown = 1): number {
  return Math.min(Math.max(num(x), num(lo)), num(hi));
}

export const lerp = (a: unknown, b: unknown, t: unknown) => num(a) + (num(b) - num(a)) * num(t);

export function mix(h1: unknown, h2: unknown, t: unknown): string {
  const a = rgb(h1);
  const b = rgb(h2);
  const k = clamp(t);
  return hexOf(a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k, a[2] + (b[2] - a[2]) * k);
}

export function tone(col: unknown, light: unknown = 0, sat: unknown = 0): string {
  const [h, l, s] = rgbToHls(...rgb(col));
  return hexOf(...hlsToRgb(h, clamp(l + num(light)), clamp(s * (1 + num(sat)))));
}

// Hue shifted by `deg` degrees, lightness by `light`.
export function shiftHls(col: string, deg: number, light = 0): string {
  const [h, l, s] = rgbToHls(...rgb(col));
  return hexOf(...hlsToRgb((((h + deg / 360) % 1) + 1) % 1, clamp(l + light), s));
}

export function setc(c: Context, h: unknown, a: unknown = 1): void {
  const [r, g, b] = rgb(h);
  c.set_source_rgba(r, g, b, num(a));
}

// ---- easing

export const smooth = (t: unknown) => {
  const x = clamp(t);
  return 3 * x * x - 2 * x * x * x;
};
export const ease_out = (t: unknown) => 1 - (1 - clamp(t)) ** 3;
export const ease_in = (t: unknown) => clamp(t) ** 3;

export function window(t: unknown, a: unknown, b: unknown, fade: unknown = 0.4): number {
  const f = num(fade) || 1e-9;
  return clamp(Math.min((num(t) - num(a)) / f, (num(b) - num(t)) / f, 1));
}

// ---- beziers

const pts = (P: unknown): Pt[] => toList(P).map((p) => toList(p).map(num) as Pt);

export function bez(P: unknown, u: unknown): Pt {
  const [p0, p1, p2, p3] = pts(P);
  const t = num(u);
  const m = 1 - t;
  const a = m * m * m, b = 3 * m * m * t, c = 3 * m * t * t, d = t * t * t;
  return [a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]];
}

export function bez_d(P: unknown, u: unknown): Pt {
  const [p0, p1, p2, p3] = pts(P);
  const t = num(u);
  const m = 1 - t;
  const a = 3 * m * m, b = 6 * m * t, c = 3 * t * t;
  return [a * (p1[0] - p0[0]) + b * (p2[0] - p1[0]) + c * (p3[0] - p2[0]), a * (p1[1] - p0[1]) + b * (p2[1] - p1[1]) + c * (p3[1] - p2[1])];
}

export function quad(p0: unknown, p1: unknown, p2: unknown, t: unknown): Pt {
  const [a, b, c] = pts([p0, p1, p2]);
  const u = num(t);
  const m = 1 - u;
  return [m * m * a[0] + 2 * m * u * b[0] + u * u * c[0], m * m * a[1] + 2 * m * u * b[1] + u * u * c[1]];
}

const at = (a: Pt, b: Pt, t: number): Pt => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];

// The first u of a cubic bezier, as a cubic bezier of its own.
export function part_of(P: unknown, u: unknown): Pt[] {
  const [p0, p1, p2, p3] = pts(P);
  const t = clamp(u, 0.001, 1);
  const a = at(p0, p1, t), b = at(p1, p2, t), c = at(p2, p3, t);
  const ab = at(a, b, t), bc = at(b, c, t);
  return [p0, a, ab, at(ab, bc, t)];
}

// The outline of a body along P tapering from w0 to w1; returns its samples.
export function tube(c: Context, P: unknown, w0: unknown, w1: unknown, n: unknown = 40, wobble: unknown = null): [number, number, Pt, number][] {
  const steps = Math.max(1, Math.round(num(n)));
  const wob = typeof wobble === 'function' ? (wobble as (u: number) => unknown) : null;
  const out: [number, number, Pt, number][] = [];
  for (let i = 0; i <= steps; i++) {
    const u = i / steps;
    const [x, y] = bez(P, u);
    const [dx, dy] = bez_d(P, u);
    const len = Math.hypot(dx, dy) || 1;
    const w = (num(w0) + (num(w1) - num(w0)) * u) * (wob ? num(wob(u)) : 1);
    out.push([x, y, [-dy / len, dx / len], w]);
  }
  c.new_path();
  out.forEach(([x, y, nrm, w], i) => (i ? c.line_to(x + nrm[0] * w, y + nrm[1] * w) : c.move_to(x + nrm[0] * w, y + nrm[1] * w)));
  for (let i = out.length - 1; i >= 0; i--) {
    const [x, y, nrm, w] = out[i];
    c.line_to(x - nrm[0] * w, y - nrm[1] * w);
  }
  c.close_path();
  return out;
}

// A rectangle with corners rounded by q, as a new path.
export function roundedRect(c: Context, x: number, y: number, w: number, h: number, q: number): void {
  c.new_path();
  c.arc(x + w - q, y + q, q, -Math.PI / 2, 0);
  c.arc(x + w - q, y + h - q, q, 0, Math.PI / 2);
  c.arc(x + q, y + h - q, q, Math.PI / 2, Math.PI);
  c.arc(x + q, y + q, q, Math.PI, 1.5 * Math.PI);
  c.close_path();
}

// ---- gradients

function stopsOf(g: Gradient, stops: unknown): Gradient {
  for (const s of toList(stops)) {
    const [o, h, a] = toList(s);
    const [r, gg, b] = rgb(h);
    g.add_color_stop_rgba(num(o), r, gg, b, a === undefined ? 1 : num(a));
  }
  return g;
}

export const radial = (x0: unknown, y0: unknown, r0: unknown, x1: unknown, y1: unknown, r1: unknown, stops: unknown) =>
  stopsOf(new Gradient('radial', [x0, y0, r0, x1, y1, r1].map(num)), stops);
export const linear = (x0: unknown, y0: unknown, x1: unknown, y1: unknown, stops: unknown) => stopsOf(new Gradient('linear', [x0, y0, x1, y1].map(num)), stops);

// ---- camera

export type Cam = [number, number, number];

// Monotone cubic Hermite through the keys on x, y and the logarithm of zoom.
export function camera_at(keys: unknown, t: unknown): Cam {
  const K = toList(keys).map((k) => toList(k).map(num));
  if (!K.length) return [0, 0, 1];
  const tt = num(t);
  const first = K[0], last = K[K.length - 1];
  if (tt <= first[0]) return [first[1], first[2], first[3]];
  if (tt >= last[0]) return [last[1], last[2], last[3]];
  let i = 0;
  while (i < K.length - 2 && tt > K[i + 1][0]) i++;
  const ch = (j: number, k: number[]) => (j === 3 ? Math.log(Math.max(k[3], 1e-6)) : k[j]);
  const h = (j: number) => K[j + 1][0] - K[j][0];
  const sec = (j: number, ci: number) => (h(j) > 0 ? (ch(ci, K[j + 1]) - ch(ci, K[j])) / h(j) : 0);
  const slope = (j: number, ci: number) => {
    if (j === 0 || j === K.length - 1) return 0;
    const d0 = sec(j - 1, ci), d1 = sec(j, ci);
    if (d0 * d1 <= 0) return 0;
    const h0 = h(j - 1), h1 = h(j);
    const w1 = 2 * h1 + h0, w2 = h1 + 2 * h0;
    return (w1 + w2) / (w1 / d0 + w2 / d1);
  };
  const hi = h(i);
  const s = hi > 0 ? (tt - K[i][0]) / hi : 0;
  const s2 = s * s, s3 = s2 * s;
  const out = [1, 2, 3].map((ci) => {
    const p0 = ch(ci, K[i]), p1 = ch(ci, K[i + 1]);
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * hi * slope(i, ci) + (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * hi * slope(i + 1, ci);
  });
  return [out[0], out[1], Math.exp(out[2])];
}

// The camera move scaled by depth: 1 is the subject's plane, 0 stays still.
export function camera_depth(kit: PyModule, c: Context, cam: unknown, depth: unknown = 1): void {
  const [x, y, zoom] = toList(cam).map(num);
  const W = num(kit.W), H = num(kit.H), d = num(depth);
  c.translate(W / 2, H / 2);
  c.scale(1 + (zoom - 1) * d);
  c.translate(-(W / 2 + (x - W / 2) * d), -(H / 2 + (y - H / 2) * d));
}

// A decaying shake after each hit time.
export function shake(t: unknown, hits: unknown, amount: unknown = 14): Pt {
  let dx = 0, dy = 0;
  for (const hit of toList(hits)) {
    const s = num(t) - num(hit);
    if (s < 0 || s > 0.6) continue;
    const e = num(amount) * Math.exp(-7 * s);
    dx += e * Math.sin(61 * s + num(hit));
    dy += e * Math.cos(47 * s + 2 * num(hit));
  }
  return [dx, dy];
}

export function hop(t: unknown, t0: unknown, height: unknown = 40, dur: unknown = 0.45): number {
  const u = (num(t) - num(t0)) / (num(dur) || 1e-9);
  return u > 0 && u < 1 ? -4 * num(height) * u * (1 - u) : 0;
}

export function jiggle(t: unknown, t0: unknown, amount: unknown = 0.12, dur: unknown = 0.7): Pt {
  const s = num(t) - num(t0);
  if (s < 0 || s > num(dur)) return [1, 1];
  const j = num(amount) * Math.exp(-7 * s) * Math.sin(32 * s);
  return [1 + j, 1 - j];
}

// Stretches the drawing about (x, y) along the velocity, squeezing it across.
export function squash(c: Context, x: unknown, y: unknown, vx: unknown, vy: unknown, k: unknown = 1): void {
  const sp = Math.hypot(num(vx), num(vy));
  if (sp < 1e-6) return;
  const a = Math.atan2(num(vy), num(vx));
  const st = 1 + Math.min(0.45, (sp / 2400) * num(k));
  c.translate(num(x), num(y));
  c.rotate(a);
  c.scale(st, 1 / st);
  c.rotate(-a);
  c.translate(-num(x), -num(y));
}

// A layer of w x h units at the frame's device scale, and its context.
export function surf(kit: PyModule, w: unknown, h: unknown): [Surface, Context] {
  const s = new Surface(num(w), num(h), num(kit.SCALE) || 1);
  return [s, new Context(s)];
}

registerDevice('kit.surf', (kit) => pyfunc('w, h', (w: unknown, h: unknown) => surf(kit, w, h)));

// Binds the basics into the kit module.
export function installBasics(kit: PyModule): void {
  const members: Record<string, unknown> = {
    rgb: pyfunc('h', rgb),
    setc: pyfunc('c, h, a', setc),
    mix: pyfunc('h1, h2, t', mix),
    tone: pyfunc('col, light, sat', tone),
    lerp: pyfunc('a, b, t', lerp),
    clamp: pyfunc('x, lo, hi', clamp),
    smooth: pyfunc('t', smooth),
    ease_out: pyfunc('t', ease_out),
    ease_in: pyfunc('t', ease_in),
    window: pyfunc('t, a, b, fade', window),
    bez: pyfunc('P, u', bez),
    bez_d: pyfunc('P, u', bez_d),
    quad: pyfunc('p0, p1, p2, t', quad),
    part_of: pyfunc('P, u', part_of),
    tube: pyfunc('c, P, w0, w1, n, wobble', tube),
    radial: pyfunc('x0, y0, r0, x1, y1, r1, stops', radial),
    linear: pyfunc('x0, y0, x1, y1, stops', linear),
    camera_at: pyfunc('keys, t', camera_at),
    camera: pyfunc('c, cam', (c: Context, cam: unknown) => camera_depth(kit, c, cam, 1)),
    camera_depth: pyfunc('c, cam, depth', (c: Context, cam: unknown, depth?: unknown) => camera_depth(kit, c, cam, depth)),
    shake: pyfunc('t, hits, amount', shake),
    hop: pyfunc('t, t0, height, dur', hop),
    jiggle: pyfunc('t, t0, amount, dur', jiggle),
    squash: pyfunc('c, x, y, vx, vy, k', squash),
    surf: deviceVersion(kit, 'surf'),
  };
  for (const k of Object.keys(members)) setProp(kit, k, members[k]);
}
