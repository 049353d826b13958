// Devices that move: travellers along a path, a force drawn as running dashes, a ring that
// finds a detail, and the turning double helix.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp, toList } from '../py';
import type { PyModule } from '../pymodules';
import { bez, bez_d, clamp, ease_out, mix, setc, smooth, type Pt, numOr as num, colOr as colOf } from './basics';
import { glow } from './devices';


// A point and heading at u along a cubic bezier (four pairs) or a polyline (any other count),
// the polyline measured by its length.
export function pathWalker(P: unknown): (u: number) => [number, number, number] {
  const pts = toList(P).map((p) => toList(p).map(Number) as Pt);
  if (pts.length === 4) {
    return (u) => {
      const [x, y] = bez(pts, u);
      const [dx, dy] = bez_d(pts, u);
      return [x, y, Math.atan2(dy, dx)];
    };
  }
  const acc = [0];
  for (let i = 1; i < pts.length; i++) acc.push(acc[i - 1] + Math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]));
  const total = acc[acc.length - 1];
  return (u) => {
    if (pts.length < 2 || total <= 0) return pts.length ? [pts[0][0], pts[0][1], 0] : [0, 0, 0];
    const at = clamp(u) * total;
    let i = 1;
    while (i < pts.length - 1 && acc[i] < at) i++;
    const seg = acc[i] - acc[i - 1] || 1;
    const s = (at - acc[i - 1]) / seg;
    const [a, b] = [pts[i - 1], pts[i]];
    return [a[0] + (b[0] - a[0]) * s, a[1] + (b[1] - a[1]) * s, Math.atan2(b[1] - a[1], b[0] - a[0])];
  };
}

// Where each traveller is: evenly spaced, moving at `speed` path lengths a second, only up to
// `upto`, fading in after the start and out before the end.
export function travellers(t: number, n: number, speed: number, upto: number): { i: number; u: number; fade: number }[] {
  const out: { i: number; u: number; fade: number }[] = [];
  for (let i = 0; i < n; i++) {
    const u = (((t * speed + i / n) % 1) + 1) % 1;
    if (u > upto) continue;
    const fade = clamp(Math.min(u / 0.08, (upto - u) / 0.08, 1));
    if (fade > 0) out.push({ i, u, fade });
  }
  return out;
}

export function flow(c: Context, P: unknown, t: unknown, n: unknown, col: unknown, r: unknown, speed: unknown, upto: unknown, alpha: unknown, tail: unknown, draw: unknown, hex?: unknown): void {
  const walk = pathWalker(P);
  const k = colOf(col, hex, '#ecb65a'), R = num(r, 9), a = num(alpha, 1), tl = num(tail, 0.07);
  const core = mix(k, '#ffffff', 0.45);
  for (const { i, u, fade } of travellers(Number(t) || 0, Math.max(0, Math.round(num(n, 7))), num(speed, 0.35), clamp(num(upto, 1)))) {
    for (let j = 5; j >= 1; j--) {
      const uu = u - (j * tl) / 5;
      if (uu < 0) continue;
      const [tx, ty] = walk(uu);
      c.new_path();
      c.arc(tx, ty, R * (1 - j * 0.14), 0, 2 * Math.PI);
      setc(c, k, 0.5 * (1 - j / 6) * fade * a);
      c.fill();
    }
    const [x, y, ang] = walk(u);
    if (typeof draw === 'function') {
      c.save();
      (draw as (...a: unknown[]) => unknown)(c, x, y, ang, i);
      c.restore();
      continue;
    }
    glow(c, x, y, 2.6 * R, k, 0.45 * fade * a);
    c.new_path();
    c.arc(x, y, R, 0, 2 * Math.PI);
    setc(c, core, fade * a);
    c.fill();
  }
}

export function pull(c: Context, x0: unknown, y0: unknown, x1: unknown, y1: unknown, t: unknown, col: unknown, n: unknown, bow: unknown, alpha: unknown, push: unknown, width: unknown, k: unknown, hex?: unknown): void {
  const ax = Number(x0), ay = Number(y0), bx = Number(x1), by = Number(y1);
  const L = Math.hypot(bx - ax, by - ay);
  if (!(L > 0)) return;
  const K = colOf(col, hex, '#ecb65a'), N = Math.max(1, Math.round(num(n, 5))), a = num(alpha, 1), w = num(width, 4.5);
  const nx = -(by - ay) / L, ny = (bx - ax) / L;
  const mx = (ax + bx) / 2, my = (ay + by) / 2;
  // dashes run along each half toward the middle (or away from it when pushing)
  const run = (push ? 1 : -1) * 60 * num(k, 1) * (Number(t) || 0);
  c.save();
  c.set_line_cap('round');
  c.set_line_width(w);
  for (let i = 0; i < N; i++) {
    const s = N === 1 ? 0 : (i - (N - 1) / 2) / ((N - 1) / 2);
    const b = num(bow, 0.32) * L * 0.5 * s;
    const qx = mx + nx * b, qy = my + ny * b;
    const mid: Pt = [0.25 * ax + 0.5 * qx + 0.25 * bx, 0.25 * ay + 0.5 * qy + 0.25 * by];
    for (const [px, py, cx, cy] of [[ax, ay, (ax + qx) / 2, (ay + qy) / 2], [bx, by, (bx + qx) / 2, (by + qy) / 2]]) {
      c.new_path();
      c.move_to(px, py);
      c.curve_to(px + ((cx - px) * 2) / 3, py + ((cy - py) * 2) / 3, mid[0] + ((cx - mid[0]) * 2) / 3, mid[1] + ((cy - mid[1]) * 2) / 3, mid[0], mid[1]);
      c.set_dash([18, 14], run);
      setc(c, K, (0.55 + 0.35 * (1 - Math.abs(s))) * a);
      c.stroke();
    }
  }
  c.set_dash([]);
  c.restore();
  glow(c, mx, my, 0.16 * L, K, 0.5 * a);
}

export function callout(c: Context, x: unknown, y: unknown, r: unknown, t: unknown, t0: unknown, col: unknown, dur: unknown, to: unknown, width: unknown, hex?: unknown): void {
  const D = num(dur, 0.45) || 1e-6, s = (Number(t) - Number(t0)) / D;
  if (!(s > 0)) return;
  const X = Number(x), Y = Number(y), R = Number(r), k = colOf(col, hex, '#ffffff'), w = num(width, 4);
  const ring = ease_out(Math.min(1, s));
  c.save();
  c.set_line_cap('round');
  c.new_path();
  c.arc(X, Y, R, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * ring);
  setc(c, k, 0.25);
  c.set_line_width(2.6 * w);
  c.stroke_preserve();
  setc(c, k, 1);
  c.set_line_width(w);
  c.stroke();
  if (!isNone(to) && s > 1) {
    const [tx, ty] = toList(to).map(Number);
    const d = Math.hypot(tx - X, ty - Y) || 1;
    const sx = X + ((tx - X) / d) * R, sy = Y + ((ty - Y) / d) * R;
    const u = ease_out(Math.min(1, s - 1));
    c.new_path();
    c.move_to(sx, sy);
    c.line_to(sx + (tx - sx) * u, sy + (ty - sy) * u);
    c.stroke();
    if (u >= 1) {
      c.new_path();
      c.arc(tx, ty, 1.6 * w * smooth((s - 2) * 4 + 1), 0, 2 * Math.PI);
      c.fill();
    }
  }
  c.restore();
}

const HELIX_STEPS = 56;

export function helix(c: Context, x: unknown, y: unknown, h: unknown, w: unknown, t: unknown, turns: unknown, upto: unknown, strands: unknown, rungs: unknown, spin: unknown, th: unknown): void {
  const X = Number(x), Y = Number(y), Hh = Number(h), Ww = Number(w);
  const tw = num(turns, 2.25), u = clamp(num(upto, 1)), sp = num(spin, 0.8);
  const sc = isNone(strands) ? ['#43d6c5', '#43d6c5'] : toList(strands).map(String);
  const rc = isNone(rungs) ? ['#ffd84d', '#3a2150', '#ffd84d', '#5a2e3a'] : toList(rungs).map(String);
  const T = isNone(th) ? Math.max(3, 0.08 * Ww) : Number(th);
  const last = Math.round((HELIX_STEPS - 1) * u);
  if (last < 1) return;
  const at = (i: number, side: number) => {
    const v = i / (HELIX_STEPS - 1);
    const ang = 2 * Math.PI * tw * v + sp * (Number(t) || 0) + side * Math.PI;
    return { x: X + (Ww / 2) * Math.sin(ang), y: Y - Hh / 2 + Hh * v, depth: Math.cos(ang) };
  };
  const strand = (front: boolean) => {
    for (const side of [0, 1]) {
      for (let i = 0; i < last; i++) {
        const p = at(i, side), q = at(i + 1, side);
        if ((p.depth + q.depth > 0) !== front) continue;
        c.new_path();
        c.move_to(p.x, p.y);
        c.line_to(q.x, q.y);
        setc(c, front ? sc[side % sc.length] : mix(sc[side % sc.length], '#000000', 0.35), front ? 1 : 0.75);
        c.set_line_width(T * (0.85 + 0.15 * (p.depth + 1) / 2));
        c.stroke();
      }
    }
  };
  c.save();
  c.set_line_cap('round');
  strand(false);
  for (let i = 1; i <= last; i += 2) {
    const p = at(i, 0), q = at(i, 1);
    const mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
    const pairAt = ((i - 1) / 2) % 2 === 0 ? 0 : 2;
    c.set_line_width(0.5 * T);
    for (const [from, col] of [[p, rc[pairAt % rc.length]], [q, rc[(pairAt + 1) % rc.length]]] as const) {
      c.new_path();
      c.move_to(from.x, from.y);
      c.line_to(mx, my);
      setc(c, col, 0.9);
      c.stroke();
    }
  }
  strand(true);
  c.restore();
}

export function installMotion(explain: PyModule): void {
  const members: Record<string, unknown> = {
    flow: pyfunc('c, P, t, n, col, r, speed, upto, alpha, tail, draw, hex', flow),
    pull: pyfunc('c, x0, y0, x1, y1, t, col, n, bow, alpha, push, width, k, hex', pull),
    callout: pyfunc('c, x, y, r, t, t0, col, dur, to, width, hex', callout),
    helix: pyfunc('c, x, y, h, w, t, turns, upto, strands, rungs, spin, th', helix),
  };
  for (const k of Object.keys(members)) setProp(explain, k, members[k]);
}
