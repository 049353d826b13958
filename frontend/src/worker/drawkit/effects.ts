// Film effects over a frame: colour grade and wash, streaks, hits, sparkles, shafts of light.
import type { Context } from '../cairo';
import { isNone } from '../py';
import { Random } from '../pyrandom';
import type { PyModule } from '../pymodules';
import { ease_out, linear, mix, radial, setc, smooth, numOr as num } from './basics';
import { glow } from './devices';

const frame = (kit: PyModule) => [Number(kit.W), Number(kit.H)];

// 0 over the middle of the frame, rising smoothly from 55 % to 90 % of the half-size to 1.
export function nearEdge(W: number, H: number, x: number, y: number): number {
  const e = Math.max(Math.abs(x - W / 2) / (W / 2), Math.abs(y - H / 2) / (H / 2));
  return smooth((e - 0.55) / 0.35);
}

// Whole-frame washes ignore the program's camera: they sit on the frame itself.
function overFrame(kit: PyModule, c: Context, paint: (W: number, H: number) => void): void {
  const [W, H] = frame(kit);
  c.save();
  c.identity_matrix();
  c.new_path();
  c.rectangle(0, 0, W, H);
  paint(W, H);
  c.fill();
  c.restore();
}

export function grade(kit: PyModule, c: Context, strength: unknown, col: unknown): void {
  const k = isNone(col) ? '#05030f' : String(col), s = num(strength, 0.55);
  overFrame(kit, c, (W, H) => c.set_source(radial(W / 2, H / 2, 0.3 * Math.min(W, H), W / 2, H / 2, 0.78 * Math.max(W, H), [[0, k, 0], [1, k, s]])));
}

export function haze(kit: PyModule, c: Context, col: unknown, alpha: unknown): void {
  overFrame(kit, c, () => setc(c, String(col), num(alpha, 0.25)));
}

const frac = (v: number) => v - Math.floor(v);

// Streaks behind a thing moving toward `ang`: each runs back from it and fades as it goes.
export function speed_lines(c: Context, x: unknown, y: unknown, ang: unknown, length: unknown, t: unknown, col: unknown, n: unknown, spread: unknown, alpha: unknown, seed: unknown): void {
  const X = Number(x), Y = Number(y), A = Number(ang) + Math.PI, L = Number(length), tt = Number(t) || 0;
  const k = isNone(col) ? '#ffffff' : String(col), sp = num(spread, 60), al = num(alpha, 0.7);
  if (!(L > 0) || !(al > 0)) return;
  const rnd = new Random(isNone(seed) ? 0 : seed);
  const ca = Math.cos(A), sa = Math.sin(A);
  c.save();
  c.set_line_cap('round');
  for (let i = 0; i < Math.max(0, Math.round(num(n, 7))); i++) {
    const across = rnd.uniform(-sp / 2, sp / 2), f = rnd.uniform(0.5, 1), ph = rnd.random(), w = rnd.uniform(1.6, 4);
    const s = frac(tt * 2.2 + ph);
    const d0 = L * (0.12 + 0.35 * s), d1 = d0 + L * f * (1 - 0.45 * s);
    const bx = X - sa * across, by = Y + ca * across;
    const x0 = bx + ca * d0, y0 = by + sa * d0, x1 = bx + ca * d1, y1 = by + sa * d1;
    c.new_path();
    c.move_to(x0, y0);
    c.line_to(x1, y1);
    c.set_source(linear(x0, y0, x1, y1, [[0, k, al * (1 - s)], [1, k, 0]]));
    c.set_line_width(w);
    c.stroke();
  }
  c.restore();
}

export function impact(c: Context, x: unknown, y: unknown, t: unknown, t0: unknown, r: unknown, col: unknown, n: unknown, seed: unknown): void {
  const s = Number(t) - Number(t0), R = num(r, 120), k = isNone(col) ? '#ffe066' : String(col);
  if (!(s >= 0 && s < 0.5) || !(R > 0)) return;
  const u = s / 0.5, e = ease_out(u), X = Number(x), Y = Number(y);
  glow(c, X, Y, R * (0.5 + 0.7 * e), mix(k, '#ffffff', 0.5), 0.9 * (1 - u) * (1 - u));
  const rnd = new Random(isNone(seed) ? 0 : seed);
  const N = Math.max(0, Math.round(num(n, 10)));
  c.save();
  c.set_line_cap('round');
  setc(c, k, 1 - u);
  for (let i = 0; i < N; i++) {
    const a = (2 * Math.PI * i) / N + rnd.uniform(-0.25, 0.25), reach = rnd.uniform(0.8, 1.25);
    const d0 = R * (0.25 + 0.55 * e), d1 = R * (0.5 + 0.8 * e) * reach;
    c.new_path();
    c.move_to(X + Math.cos(a) * d0, Y + Math.sin(a) * d0);
    c.line_to(X + Math.cos(a) * d1, Y + Math.sin(a) * d1);
    c.set_line_width(Math.max(1, 0.06 * R * (1 - u)));
    c.stroke();
  }
  c.new_path();
  c.arc(X, Y, 1.1 * R * e, 0, 2 * Math.PI);
  c.set_line_width(Math.max(1, 0.07 * R * (1 - u)));
  c.stroke();
  c.restore();
}

// A four-pointed star of radius s.
function star(c: Context, x: number, y: number, s: number, rot: number): void {
  c.new_path();
  for (let i = 0; i < 8; i++) {
    const a = rot + (i * Math.PI) / 4, d = i % 2 ? 0.28 * s : s;
    if (i) c.line_to(x + Math.cos(a) * d, y + Math.sin(a) * d);
    else c.move_to(x + Math.cos(a) * d, y + Math.sin(a) * d);
  }
  c.close_path();
}

export function sparkles(c: Context, x: unknown, y: unknown, t: unknown, t0: unknown, r: unknown, col: unknown, n: unknown, seed: unknown, dur: unknown): void {
  const s = Number(t) - Number(t0), D = num(dur, 0.9), R = num(r, 80), k = isNone(col) ? '#fff3b0' : String(col);
  if (!(s >= 0 && s < D) || !(R > 0)) return;
  const rnd = new Random(isNone(seed) ? 0 : seed);
  for (let i = 0; i < Math.max(0, Math.round(num(n, 8))); i++) {
    const a = rnd.uniform(0, 2 * Math.PI), d = rnd.uniform(0.3, 1) * R, delay = rnd.uniform(0, 0.35 * D), size = rnd.uniform(0.12, 0.24) * R;
    const u = (s - delay) / (0.65 * D);
    if (u <= 0 || u >= 1) continue;
    const pop = Math.sin(Math.PI * u);
    const px = Number(x) + Math.cos(a) * d * (0.8 + 0.2 * u), py = Number(y) + Math.sin(a) * d * (0.8 + 0.2 * u);
    glow(c, px, py, size * 1.6 * pop, k, 0.35 * pop);
    star(c, px, py, size * pop, 0.6 * u);
    setc(c, k, Math.min(1, 1.3 * pop));
    c.fill();
  }
}

// Slanted shafts from above the frame, each breathing in its own time.
export function light_shafts(kit: PyModule, c: Context, t: unknown, col: unknown, n: unknown, alpha: unknown, seed: unknown): void {
  const [W, H] = frame(kit);
  const k = isNone(col) ? '#b9a8ff' : String(col), A = num(alpha, 0.12), tt = Number(t) || 0;
  const rnd = new Random(isNone(seed) ? 3 : seed);
  const slant = rnd.uniform(0.18, 0.4) * (rnd.random() < 0.5 ? -1 : 1);
  c.save();
  for (let i = 0; i < Math.max(0, Math.round(num(n, 4))); i++) {
    const x = rnd.uniform(-0.1, 1.1) * W, w = rnd.uniform(0.05, 0.14) * W, ph = rnd.uniform(0, 2 * Math.PI), sp = rnd.uniform(0.5, 0.9);
    const a = A * (0.6 + 0.4 * Math.sin(sp * tt + ph));
    if (a <= 0) continue;
    const top = -0.05 * H, bottom = 1.05 * H, dx = slant * (bottom - top);
    c.new_path();
    c.move_to(x, top);
    c.line_to(x + w, top);
    c.line_to(x + w * 1.6 + dx, bottom);
    c.line_to(x - w * 0.6 + dx, bottom);
    c.close_path();
    c.set_source(linear(0, top, 0, bottom, [[0, k, a], [0.7, k, 0.35 * a], [1, k, 0]]));
    c.fill();
  }
  c.restore();
}
