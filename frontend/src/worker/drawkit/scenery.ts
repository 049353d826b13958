// Scenery and film helpers of the kit: ground lines, rings, arrows, grids of counted things,
// the fade at a moment's ends, and the presenter hook.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp } from '../py';
import type { PyModule } from '../pymodules';
import { clamp, linear, setc, smooth, numOr as num } from './basics';


export const hill_y = (x: unknown, base: unknown, a1: unknown, a2: unknown, p: unknown) =>
  Number(base) + Number(a1) * Math.sin(Number(x) / 260 + Number(p)) + Number(a2) * Math.sin(Number(x) / 97 + 2.3 * Number(p));

export function hills(kit: PyModule, c: Context, base: unknown, a1: unknown, a2: unknown, phase: unknown, top: unknown, bottom: unknown, bottomY: unknown, width: unknown): void {
  const W = isNone(width) ? Number(kit.W) : Number(width);
  const by = Number(bottomY);
  c.new_path();
  c.move_to(0, by);
  let top_ = Infinity;
  for (let x = 0; x <= W + 8; x += 8) {
    const y = hill_y(x, base, a1, a2, phase);
    top_ = Math.min(top_, y);
    c.line_to(x, y);
  }
  c.line_to(W, by);
  c.close_path();
  c.set_source(linear(0, top_, 0, by, [[0, String(top)], [1, String(bottom)]]));
  c.fill();
}

export function ring(c: Context, x: unknown, y: unknown, r: unknown, a: unknown, lw: unknown, sq: unknown, col: unknown): void {
  const R = Number(r), A = Number(a);
  if (!(R >= 1) || !(A >= 0.01)) return;
  c.save();
  c.translate(Number(x), Number(y));
  c.scale(1, num(sq, 0.28));
  c.new_path();
  c.arc(0, 0, R, 0, 2 * Math.PI);
  c.restore();
  setc(c, isNone(col) ? '#dff1ef' : String(col), A);
  c.set_line_width(num(lw, 1.6));
  c.stroke();
}

export function arrow(c: Context, x0: unknown, y0: unknown, x1: unknown, y1: unknown, col: unknown, alpha: unknown, width: unknown, head: unknown, upto: unknown): void {
  const u = clamp(num(upto, 1));
  if (u <= 0) return;
  const ax = Number(x0), ay = Number(y0);
  const bx = ax + (Number(x1) - ax) * u, by = ay + (Number(y1) - ay) * u;
  const ang = Math.atan2(by - ay, bx - ax), h = num(head, 20);
  setc(c, String(col), num(alpha, 1));
  c.new_path();
  c.move_to(ax, ay);
  c.line_to(bx - Math.cos(ang) * h * 0.6, by - Math.sin(ang) * h * 0.6);
  c.set_line_width(num(width, 5));
  c.set_line_cap('round');
  c.stroke();
  c.new_path();
  c.move_to(bx, by);
  c.line_to(bx - Math.cos(ang - 0.45) * h, by - Math.sin(ang - 0.45) * h);
  c.line_to(bx - Math.cos(ang + 0.45) * h, by - Math.sin(ang + 0.45) * h);
  c.close_path();
  c.fill();
}

// Where n counted things sit in a grid of `cols` columns over width w.
export function gridLayout(n: number, x0: number, y0: number, w: number, cols: number): [number, number][] {
  const k = Math.max(1, Math.round(cols));
  const step = k > 1 ? w / (k - 1) : 0;
  const out: [number, number][] = [];
  for (let i = 0; i < n; i++) out.push([x0 + (i % k) * step, y0 + Math.floor(i / k) * (step || w)]);
  return out;
}

export function count_grid(c: Context, n: unknown, x0: unknown, y0: unknown, w: unknown, cols: unknown, r: unknown, col: unknown, upto: unknown, dim: unknown): void {
  const N = Math.max(0, Math.round(Number(n)));
  const full = Math.round(N * clamp(num(upto, 1)));
  gridLayout(N, Number(x0), Number(y0), Number(w), Number(cols)).forEach(([x, y], i) => {
    c.new_path();
    c.arc(x, y, Number(r), 0, 2 * Math.PI);
    setc(c, String(col), i < full ? 1 : num(dim, 0.18));
    c.fill();
  });
}

// Covers the frame: fading out over the first `fin` seconds and in over the last `fout`.
export function fade_ends(kit: PyModule, c: Context, t: unknown, T: unknown, col: unknown, fin: unknown, fout: unknown): void {
  const tt = Number(t), TT = Number(T), a = num(fin, 0.6), b = num(fout, 0.6);
  const cover = Math.max(a > 0 ? 1 - smooth(tt / a) : 0, b > 0 ? smooth((tt - (TT - b)) / b) : 0);
  if (cover <= 0) return;
  c.save();
  c.identity_matrix();
  setc(c, isNone(col) ? '#04141a' : String(col), cover);
  c.rectangle(0, 0, Number(kit.W), Number(kit.H));
  c.fill();
  c.restore();
}

export function installScenery(kit: PyModule): void {
  const members: Record<string, unknown> = {
    hill_y: pyfunc('x, base, a1, a2, p', hill_y),
    hills: pyfunc('c, base, a1, a2, phase, top_col, bottom_col, bottom_y, width', (c: Context, ...a: unknown[]) => hills(kit, c, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7])),
    ring: pyfunc('c, x, y, r, a, lw, sq, col', ring),
    arrow: pyfunc('c, x0, y0, x1, y1, col, alpha, width, head, upto', arrow),
    count_grid: pyfunc('c, n, x0, y0, w, cols, r, col, upto, dim', count_grid),
    fade_ends: pyfunc('c, t, T, col, fin, fout', (c: Context, t: unknown, T: unknown, col?: unknown, fin?: unknown, fout?: unknown) => fade_ends(kit, c, t, T, col, fin, fout)),
    // No presenter figure is attached in the drawing worker.
    host_here: pyfunc('c, t, x, y, s, facing, point', () => false),
  };
  for (const k of Object.keys(members)) setProp(kit, k, members[k]);
}
