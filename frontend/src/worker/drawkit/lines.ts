// Line devices: waves, graph axes, level guides, panels that open, arrows along curves,
// marching dashes and markers.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp, toList } from '../py';
import type { PyModule } from '../pymodules';
import { bez, bez_d, clamp, part_of, roundedRect, setc, smooth, numOr as num, colOr as colOf } from './basics';


export function wave_path(c: Context, x0: unknown, x1: unknown, yc: unknown, amp: unknown, wl: unknown, phase: unknown, upto: unknown, env: unknown, n: unknown): void {
  const a = Number(x0), b = Number(x1), steps = Math.max(160, Math.round(num(n, 0)));
  const u = clamp(num(upto, 1)), L = Number(wl) || 1, ph = num(phase, 0);
  const envelope = typeof env === 'function' ? (env as (s: number) => unknown) : null;
  c.new_path();
  const last = Math.round(steps * u);
  for (let i = 0; i <= last; i++) {
    const s = i / steps;
    const x = a + (b - a) * s;
    const y = Number(yc) + Number(amp) * (envelope ? Number(envelope(s)) : 1) * Math.sin((2 * Math.PI * (x - a)) / L + ph);
    if (i) c.line_to(x, y);
    else c.move_to(x, y);
  }
}

function stroke(c: Context, col: string, a: number, w: number) {
  setc(c, col, a);
  c.set_line_width(w);
  c.set_line_cap('round');
  c.stroke();
}

export function axes(c: Context, x: unknown, y: unknown, w: unknown, h: unknown, upto: unknown, col: unknown, width: unknown, mid: unknown, alpha: unknown, hex?: unknown): void {
  const X = Number(x), Y = Number(y), W = Number(w), H = Number(h), u = smooth(num(upto, 1));
  const k = colOf(col, hex, '#f3f9fb'), lw = num(width, 4), a = num(alpha, 1);
  if (u <= 0) return;
  // (x, y) is the origin at the lower left; the vertical axis rises, the horizontal runs right
  c.new_path();
  c.move_to(X, Y);
  c.line_to(X, Y - H * u);
  c.move_to(X, Y);
  c.line_to(X + W * u, Y);
  stroke(c, k, a, lw);
  if (isNone(mid) || mid) {
    c.new_path();
    c.move_to(X, Y - H / 2);
    c.line_to(X + W * u, Y - H / 2);
    c.set_dash([10, 10]);
    stroke(c, k, 0.3 * a, 0.5 * lw);
    c.set_dash([]);
  }
}

export function guide(c: Context, x0: unknown, y0: unknown, x1: unknown, y1: unknown, upto: unknown, col: unknown, alpha: unknown, width: unknown, dash: unknown, hex?: unknown): void {
  const u = smooth(num(upto, 1));
  if (u <= 0) return;
  const ax = Number(x0), ay = Number(y0);
  c.new_path();
  c.move_to(ax, ay);
  c.line_to(ax + (Number(x1) - ax) * u, ay + (Number(y1) - ay) * u);
  const d = num(dash, 14);
  c.set_dash([d, 0.8 * d]);
  stroke(c, colOf(col, hex, '#f3f9fb'), num(alpha, 0.75), num(width, 2.6));
  c.set_dash([]);
}

export function card(c: Context, x: unknown, y: unknown, w: unknown, h: unknown, open: unknown, col: unknown, fill: unknown, alpha: unknown, r: unknown, width: unknown, hex?: unknown): void {
  const o = smooth(num(open, 1));
  if (o <= 0) return;
  const W = Number(w), H = Number(h) * o, X = Number(x), Y = Number(y) + (Number(h) - H) / 2;
  const q = Math.min(isNone(r) ? 0.12 * Math.min(W, Number(h)) : Number(r), W / 2, H / 2);
  roundedRect(c, X, Y, W, H, q);
  const a = num(alpha, 1);
  setc(c, isNone(fill) ? '#0b1a34' : String(fill), 0.92 * a * o);
  c.fill_preserve();
  setc(c, colOf(col, hex, '#9db6dc'), a * o);
  c.set_line_width(num(width, 3.2));
  c.stroke();
}

export function curve_arrow(c: Context, P: unknown, col: unknown, upto: unknown, width: unknown, head: unknown, alpha: unknown): void {
  const u = clamp(num(upto, 1));
  if (u <= 0) return;
  const part = part_of(P, u);
  const k = isNone(col) ? '#ecb65a' : String(col), a = num(alpha, 1), h = num(head, 26);
  const [ex, ey] = part[3];
  const [dx, dy] = bez_d(part, 1);
  const ang = Math.atan2(dy, dx);
  c.new_path();
  c.move_to(...part[0]);
  c.curve_to(...part[1], ...part[2], ex - Math.cos(ang) * h * 0.5, ey - Math.sin(ang) * h * 0.5);
  stroke(c, k, a, num(width, 7));
  c.new_path();
  c.move_to(ex, ey);
  c.line_to(ex - Math.cos(ang - 0.42) * h, ey - Math.sin(ang - 0.42) * h);
  c.line_to(ex - Math.cos(ang + 0.42) * h, ey - Math.sin(ang + 0.42) * h);
  c.close_path();
  setc(c, k, a);
  c.fill();
}

export function dashed_path(c: Context, P: unknown, t: unknown, col: unknown, alpha: unknown, width: unknown, dash: unknown, flow: unknown, upto: unknown, hex: unknown): void {
  const u = clamp(num(upto, 1));
  if (u <= 0) return;
  c.new_path();
  for (let i = 0; i <= 40; i++) {
    const [x, y] = bez(P, (i / 40) * u);
    if (i) c.line_to(x, y);
    else c.move_to(x, y);
  }
  const d = isNone(dash) ? [13, 11] : toList(dash).map(Number);
  c.set_dash(d, -num(flow, 40) * Number(t));
  stroke(c, colOf(col, hex, '#f3f9fb'), num(alpha, 1), num(width, 2.4));
  c.set_dash([]);
}

export function marker(c: Context, x: unknown, y: unknown, t: unknown, col: unknown, alpha: unknown, r: unknown): void {
  const X = Number(x), Y = Number(y), R = num(r, 24) * (1 + 0.08 * Math.sin(4 * Number(t))), a = num(alpha, 1);
  const k = isNone(col) ? '#ffd99a' : String(col);
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  stroke(c, k, a, 3);
  for (let i = 0; i < 4; i++) {
    const ang = (i * Math.PI) / 2;
    c.new_path();
    c.move_to(X + Math.cos(ang) * R * 1.25, Y + Math.sin(ang) * R * 1.25);
    c.line_to(X + Math.cos(ang) * R * 1.6, Y + Math.sin(ang) * R * 1.6);
    stroke(c, k, a, 3);
  }
}

export function installLines(kit: PyModule, explain: PyModule): void {
  const onExplain: Record<string, unknown> = {
    wave_path: pyfunc('c, x0, x1, yc, amp, wl, phase, upto, env, n', wave_path),
    axes: pyfunc('c, x, y, w, h, upto, col, width, mid, alpha, hex', axes),
    guide: pyfunc('c, x0, y0, x1, y1, upto, col, alpha, width, dash, hex', guide),
    card: pyfunc('c, x, y, w, h, open, col, fill, alpha, r, width, hex', card),
    curve_arrow: pyfunc('c, P, col, upto, width, head, alpha', curve_arrow),
  };
  const onKit: Record<string, unknown> = {
    dashed_path: pyfunc('c, P, t, col, alpha, width, dash, flow, upto, hex', dashed_path),
    marker: pyfunc('c, x, y, t, col, alpha, r', marker),
  };
  for (const k of Object.keys(onExplain)) setProp(explain, k, onExplain[k]);
  for (const k of Object.keys(onKit)) setProp(kit, k, onKit[k]);
}
