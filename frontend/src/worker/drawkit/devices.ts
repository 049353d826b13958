// Devices that make an explanation visible: light lines, glows, rings, gauges, dots, leaders.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp } from '../py';
import type { PyModule } from '../pymodules';
import { clamp, ease_out, mix, radial, roundedRect, setc, smooth, numOr as num, colOr as colOf } from './basics';


export function glow(c: Context, x: unknown, y: unknown, r: unknown, col: unknown, a: unknown): void {
  const R = Number(r);
  if (!(R > 0)) return;
  c.save();
  c.new_path();
  c.arc(Number(x), Number(y), R, 0, 2 * Math.PI);
  c.set_source(radial(Number(x), Number(y), 0, Number(x), Number(y), R, [[0, String(col), Number(a)], [1, String(col), 0]]));
  c.fill();
  c.restore();
}

export const halo = (c: Context, x: unknown, y: unknown, r: unknown, col: unknown, a: unknown) => {
  glow(c, x, y, 1.6 * Number(r), col, 0.5 * num(a, 0.35));
  glow(c, x, y, Number(r), col, num(a, 0.35));
};

// Strokes the current path as a luminous line: soft passes, the line, then a whiter core.
export function glowline(c: Context, col: unknown, width: unknown, alpha: unknown, hex?: unknown): void {
  const k = colOf(col, hex, '#ffb84a'), w = num(width, 8), a = num(alpha, 1);
  c.save();
  c.set_line_cap('round');
  c.set_line_join('round');
  for (const [m, al] of [[5.2, 0.06], [3.6, 0.1], [2.4, 0.17], [1.55, 0.27]]) {
    setc(c, k, al * a);
    c.set_line_width(w * m);
    c.stroke_preserve();
  }
  setc(c, k, a);
  c.set_line_width(w);
  c.stroke_preserve();
  setc(c, mix(k, '#ffffff', 0.62), 0.9 * a);
  c.set_line_width(Math.max(1.5, 0.36 * w));
  c.stroke();
  c.restore();
}

export function outline(c: Context, col: unknown, width: unknown, alpha: unknown, glowA: unknown): void {
  const k = String(col), w = num(width, 4), a = num(alpha, 1), g = num(glowA, 0.35);
  c.save();
  c.set_line_join('round');
  setc(c, k, 0.22 * g * a);
  c.set_line_width(4.2 * w);
  c.stroke_preserve();
  setc(c, k, 0.4 * g * a);
  c.set_line_width(2.3 * w);
  c.stroke_preserve();
  setc(c, k, a);
  c.set_line_width(w);
  c.stroke();
  c.restore();
}

// Where n dots sit: rows of `cols` (one row when 0), each row centred on x, the block on y.
export function dotsLayout(x: number, y: number, n: number, r: number, gap: number, cols: number): [number, number][] {
  const per = cols > 0 ? cols : Math.max(1, n);
  const rows = Math.ceil(n / per);
  const step = 2 * r + gap;
  const out: [number, number][] = [];
  for (let i = 0; i < n; i++) {
    const row = Math.floor(i / per), inRow = Math.min(per, n - row * per), k = i - row * per;
    out.push([x + (k - (inRow - 1) / 2) * step, y + (row - (rows - 1) / 2) * step]);
  }
  return out;
}

export function dots(c: Context, x: unknown, y: unknown, n: unknown, shown: unknown, r: unknown, gap: unknown, col: unknown, cols: unknown, dim: unknown, hex?: unknown): void {
  const R = num(r, 16), k = colOf(col, hex, '#ecb65a'), d = num(dim, 0.2), lit = Number(shown);
  dotsLayout(Number(x), Number(y), Math.max(0, Math.round(Number(n))), R, num(gap, 14), Math.round(num(cols, 0))).forEach(([px, py], i) => {
    // each lit dot pops: it overshoots a little as its share of `shown` arrives
    const p = clamp(lit - i);
    const s = p > 0 ? 1 + 0.25 * Math.sin(Math.PI * p) * (1 - p) : 1;
    c.new_path();
    c.arc(px, py, R * s, 0, 2 * Math.PI);
    setc(c, k, p > 0 ? Math.max(d, p) : d);
    c.fill();
  });
}

export function spark(c: Context, x: unknown, y: unknown, r: unknown, col: unknown, a: unknown, t: unknown, hex?: unknown): void {
  const k = colOf(col, hex, '#ecb65a'), R = Number(r), al = num(a, 1);
  const breath = 0.85 + 0.15 * Math.sin(5 * num(t, 0));
  glow(c, x, y, 3 * R * breath, k, 0.35 * al);
  glow(c, x, y, 1.4 * R, mix(k, '#ffffff', 0.5), 0.8 * al);
  c.new_path();
  c.arc(Number(x), Number(y), 0.45 * R, 0, 2 * Math.PI);
  setc(c, '#ffffff', 0.9 * al);
  c.fill();
}

export function pulse(c: Context, x: unknown, y: unknown, t: unknown, t0: unknown, r: unknown, col: unknown, n: unknown, dur: unknown, width: unknown, hex?: unknown): void {
  const k = colOf(col, hex, '#ecb65a'), R = num(r, 120), D = num(dur, 0.9), w = num(width, 5);
  const s = Number(t) - Number(t0);
  if (s < 0) return;
  for (let i = 0; i < Math.round(num(n, 2)); i++) {
    const u = (s - i * 0.28 * D) / D;
    if (u <= 0 || u >= 1) continue;
    c.new_path();
    c.arc(Number(x), Number(y), R * ease_out(u), 0, 2 * Math.PI);
    setc(c, k, 1 - u);
    c.set_line_width(w * (1 - 0.6 * u));
    c.stroke();
  }
  if (s < 0.3 * D) glow(c, x, y, 0.5 * R, mix(k, '#ffffff', 0.4), 0.8 * (1 - s / (0.3 * D)));
}

export function meter(c: Context, x: unknown, y: unknown, w: unknown, h: unknown, level: unknown, col: unknown, back: unknown, alpha: unknown, hex?: unknown): void {
  const X = Number(x), Y = Number(y), W = Number(w), H = Number(h), a = num(alpha, 1), k = colOf(col, hex, '#ecb65a');
  const rr = Math.min(W, H) / 2;
  const rounded = (x0: number, y0: number, ww: number, hh: number) => roundedRect(c, x0, y0, ww, hh, Math.min(rr, ww / 2, hh / 2));
  rounded(X, Y, W, H);
  setc(c, isNone(back) ? mix(k, '#000000', 0.7) : String(back), 0.55 * a);
  c.fill();
  const L = clamp(level);
  if (L <= 0) return;
  if (W >= H) rounded(X, Y, W * L, H);
  else rounded(X, Y + H * (1 - L), W, H * L);
  setc(c, k, a);
  c.fill();
}

export function contact(c: Context, x: unknown, y: unknown, w: unknown, a: unknown, col: unknown, shade: string): void {
  const W = Number(w);
  if (!(W > 0)) return;
  c.save();
  c.translate(Number(x), Number(y));
  c.scale(1, 0.22);
  glow(c, 0, 0, W / 2, isNone(col) ? shade : String(col), num(a, 0.32));
  c.restore();
}

export function leader(c: Context, x0: unknown, y0: unknown, x1: unknown, y1: unknown, upto: unknown, col: unknown, width: unknown, dot: unknown, alpha: unknown, hex?: unknown): void {
  const k = colOf(col, hex, '#f3f9fb'), u = smooth(num(upto, 1)), a = num(alpha, 1);
  const ax = Number(x0), ay = Number(y0);
  if (u <= 0) return;
  c.new_path();
  c.arc(ax, ay, num(dot, 7.5) * Math.min(1, u * 3), 0, 2 * Math.PI);
  setc(c, k, a);
  c.fill();
  c.new_path();
  c.move_to(ax, ay);
  c.line_to(ax + (Number(x1) - ax) * u, ay + (Number(y1) - ay) * u);
  c.set_line_width(num(width, 3.6));
  c.set_line_cap('round');
  c.stroke();
}

export function installDevices(explain: PyModule): void {
  const shade = () => String(explain._shade ?? '#11242d');
  const members: Record<string, unknown> = {
    glow: pyfunc('c, x, y, r, col, a', glow),
    halo: pyfunc('c, x, y, r, col, a', halo),
    glowline: pyfunc('c, col, width, alpha, hex', glowline),
    outline: pyfunc('c, col, width, alpha, glow_a', outline),
    dots: pyfunc('c, x, y, n, shown, r, gap, col, cols, dim, hex', dots),
    spark: pyfunc('c, x, y, r, col, a, t, hex', spark),
    pulse: pyfunc('c, x, y, t, t0, r, col, n, dur, width, hex', pulse),
    meter: pyfunc('c, x, y, w, h, level, col, back, alpha, hex', meter),
    contact: pyfunc('c, x, y, w, a, col', (c: Context, x: unknown, y: unknown, w: unknown, a?: unknown, col?: unknown) => contact(c, x, y, w, a, col, shade())),
    leader: pyfunc('c, x0, y0, x1, y1, upto, col, width, dot, alpha, hex', leader),
  };
  for (const k of Object.keys(members)) setProp(explain, k, members[k]);
}
