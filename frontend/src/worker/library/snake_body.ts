// The long body the snakes of the library share: a tube along a polyline from the head
// (first point) to the tail, rounded by edge shading, with each species painting its own
// markings in the body's local frame. Self-crossing coils are drawn in chunks, tail first, so
// the nearer loops lie over the farther ones.
import type { Context } from '../cairo';
import { mix, setc } from '../drawkit/basics';
import { blinkAt } from './eyes';

export type Pt = [number, number];
// One sample of the body: where it is, its direction toward the tail, its side, its half width
// and how far along (0 head .. 1 tail tip).
export type Station = { x: number; y: number; tx: number; ty: number; nx: number; ny: number; w: number; u: number; d: number };

export function stations(pts: Pt[], width: (u: number) => number): Station[] {
  const len: number[] = [0];
  for (let i = 1; i < pts.length; i++) len.push(len[i - 1] + Math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]));
  const L = len[len.length - 1] || 1;
  return pts.map((p, i) => {
    const a = pts[Math.max(0, i - 1)], b = pts[Math.min(pts.length - 1, i + 1)];
    const dx = b[0] - a[0], dy = b[1] - a[1], k = Math.hypot(dx, dy) || 1;
    const u = len[i] / L;
    return { x: p[0], y: p[1], tx: dx / k, ty: dy / k, nx: -dy / k, ny: dx / k, w: width(u), u, d: len[i] };
  });
}

// The body's outline; `caps` rounds the two ends (a chunk that another overlaps stays flat).
function outline(c: Context, S: Station[], caps = true): void {
  c.new_path();
  S.forEach((s, i) => (i ? c.line_to(s.x + s.nx * s.w, s.y + s.ny * s.w) : c.move_to(s.x + s.nx * s.w, s.y + s.ny * s.w)));
  const e = S[S.length - 1], f = S[0];
  if (caps) c.arc_negative(e.x, e.y, e.w, Math.atan2(e.ny, e.nx), Math.atan2(e.ny, e.nx) - Math.PI);
  for (let i = S.length - 1; i >= 0; i--) c.line_to(S[i].x - S[i].nx * S[i].w, S[i].y - S[i].ny * S[i].w);
  if (caps) c.arc_negative(f.x, f.y, f.w, Math.atan2(f.ny, f.nx) + Math.PI, Math.atan2(f.ny, f.nx));
  c.close_path();
}

function side(c: Context, S: Station[], k: number): void {
  c.new_path();
  S.forEach((s, i) => (i ? c.line_to(s.x + s.nx * k * s.w, s.y + s.ny * k * s.w) : c.move_to(s.x + s.nx * k * s.w, s.y + s.ny * k * s.w)));
}

export type BodyLook = { base: string; belly: string; paint: (c: Context, s: Station, i: number) => void; every: number };


// Draws the body in chunks of `chunk` samples from the tail to the head.
export function snakeBody(c: Context, S: Station[], look: BodyLook, chunk = 1e9): void {
  const parts: Station[][] = [];
  for (let end = S.length; end > 1; end -= chunk) parts.push(S.slice(Math.max(0, end - chunk - 1), end));
  const wm = Math.max(...S.map((s) => s.w));
  const caps = parts.length === 1;
  for (const part of parts) {
    c.save();
    c.translate(0.25 * wm, 0.5 * wm);
    outline(c, part, caps);
    setc(c, '#000000', 0.28);
    c.fill();
    c.restore();
    c.save();
    outline(c, part, caps);
    setc(c, look.base, 1);
    c.fill_preserve();
    c.clip();
    // the markings, then the belly's paler edge on the shaded side
    let next = part[0].d - (part[0].d % look.every);
    for (let i = 0; i < part.length; i++) {
      if (part[i].d >= next) {
        look.paint(c, part[i], Math.round(part[i].d / look.every));
        next += look.every;
      }
    }
    c.new_path();
    part.forEach((s, i) => (i ? c.line_to(s.x - s.nx * 0.95 * s.w, s.y - s.ny * 0.95 * s.w) : c.move_to(s.x - s.nx * 0.95 * s.w, s.y - s.ny * 0.95 * s.w)));
    c.set_line_width(0.25 * wm);
    setc(c, look.belly, 0.5);
    c.stroke();
    // roundness: dark toward both edges, a sheen along the lit side
    for (const k of [1, -1]) {
      side(c, part, k);
      c.set_line_width(0.55 * wm);
      setc(c, '#000000', 0.3);
      c.stroke();
    }
    side(c, part, 0.35);
    c.set_line_width(0.22 * wm);
    c.set_line_cap('round');
    setc(c, mix(look.base, '#ffffff', 0.7), 0.22);
    c.stroke();
    c.restore();
    for (const k of [1, -1]) {
      side(c, part, k);
      c.set_line_width(Math.max(0.8, 0.06 * wm));
      setc(c, mix(look.base, '#000000', 0.7), 0.7);
      c.stroke();
    }
  }
}

// A forked tongue from (x, y) along direction ang, flicking out every couple of seconds.
export function tongue(c: Context, x: number, y: number, ang: number, len: number, t: number, seed: number, col = '#2b0f16'): void {
  const ph = (t * 0.55 + seed * 0.37) % 1;
  if (ph > 0.3) return;
  const out = Math.sin((Math.PI * ph) / 0.3) * len;
  const wig = 0.25 * Math.sin(t * 40);
  const fx = x + Math.cos(ang) * out, fy = y + Math.sin(ang) * out;
  c.new_path();
  c.move_to(x, y);
  c.line_to(fx, fy);
  for (const side of [-1, 1]) {
    c.move_to(fx, fy);
    c.line_to(fx + Math.cos(ang + side * (0.45 + wig)) * 0.35 * out, fy + Math.sin(ang + side * (0.45 + wig)) * 0.35 * out);
  }
  c.set_line_width(Math.max(0.8, 0.06 * len));
  c.set_line_cap('round');
  setc(c, col, 1);
  c.stroke();
}

// Points of a spiral coil seen at a slant, from its inner end outward.
export function coilPoints(x: number, y: number, r0: number, r1: number, turns: number, n: number, start: number, squash: number): Pt[] {
  const out: Pt[] = [];
  for (let i = 0; i <= n; i++) {
    const u = i / n, a = start + u * turns * 2 * Math.PI, r = r0 + (r1 - r0) * u;
    out.push([x + r * Math.cos(a), y + squash * r * Math.sin(a)]);
  }
  return out;
}

// The usual taper: a narrow neck behind the head, full through the middle, a thin tail.
export function snakeWidth(w: number, neck = 0.08, tail = 0.35): (u: number) => number {
  return (u: number) => {
    const n = u < neck ? 0.72 + 0.28 * Math.sin((Math.PI / 2) * (u / neck)) : 1;
    const tl = u > 1 - tail ? Math.max(0.08, 1 - ((u - (1 - tail)) / tail) ** 1.4) : 1;
    return w * n * tl;
  };
}

// Snakes have no lids: their eyes never blink, so the eye is drawn at a moment without one.
export function unblinkingT(t: number, seed: number): number {
  for (let k = 0; k < 200; k++) if (blinkAt(t + 0.05 * k, seed) === 0) return t + 0.05 * k;
  return t;
}
