// The virus figure: envelope spikes, the cone-shaped capsid (which a drug can lock, which can
// glow and crack open), the drug marker, the whole virion, and the syringe that brings the drug.
import type { Context } from '../cairo';
import { isNone } from '../py';
import { Random } from '../pyrandom';
import { clamp, linear, mix, radial, setc, smooth, tone, numOr as num, type Pt } from './basics';
import { glow } from './devices';
import { feelOf } from './bioface';
import { drawFace, emotionShape, lookOf } from './faces';

export const HIV_ENV = '#d9487a', HIV_SPIKE = '#ff9f5a', HIV_CAPSID = '#ffc65c', HIV_RNA = '#fff0a8', LENA = '#2ff0c8';

// The capsid's outline: a cone L long round (x, y) along ang, narrow end first, its ends
// rounded; the wide end is 2.7 times the narrow one.
export function capsidOutline(x: number, y: number, L: number, ang: number): Pt[] {
  const rn = 0.11 * L, rw = 0.3 * L;
  const a0 = -L / 2 + rn, a1 = L / 2 - rw;
  // the sides touch both end circles, tipped by phi from the axis
  const d = a1 - a0, phi = Math.asin(clamp((rw - rn) / d, -1, 1));
  const local: Pt[] = [];
  const N = 14;
  for (let i = 0; i <= N; i++) {
    const a = -Math.PI / 2 - phi + (i / N) * (Math.PI + 2 * phi);
    local.push([a1 + rw * Math.cos(a), rw * Math.sin(a)]);
  }
  for (let i = 0; i <= N; i++) {
    const a = Math.PI / 2 + phi + (i / N) * (Math.PI - 2 * phi);
    local.push([a0 + rn * Math.cos(a), rn * Math.sin(a)]);
  }
  const ca = Math.cos(ang), sa = Math.sin(ang);
  return local.map(([u, v]) => [x + u * ca - v * sa, y + u * sa + v * ca]);
}

export function capsidPath(c: Context, x: unknown, y: unknown, L: unknown, ang: unknown): void {
  const P = capsidOutline(Number(x), Number(y), Number(L), num(ang, 0));
  c.new_path();
  P.forEach((p, i) => (i ? c.line_to(...p) : c.move_to(...p)));
  c.close_path();
}

function capsidBody(c: Context, x: number, y: number, L: number, ang: number, t: number, locked: number): void {
  capsidPath(c, x, y, L, ang);
  const nx = -Math.sin(ang), ny = Math.cos(ang);
  c.set_source(linear(x - nx * 0.3 * L, y - ny * 0.3 * L, x + nx * 0.3 * L, y + ny * 0.3 * L, [[0, tone(HIV_CAPSID, 0.14)], [0.5, HIV_CAPSID], [1, tone(HIV_CAPSID, -0.22)]]));
  c.fill_preserve();
  c.save();
  c.clip();
  // the lattice of capsid proteins, in the capsid's own frame
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  const h = 0.075 * L, rows = Math.ceil(L / h) + 2;
  c.new_path();
  for (let i = -rows; i <= rows; i++) {
    for (let j = -rows; j <= rows; j++) {
      const cx = i * 1.5 * h, cy = j * Math.sqrt(3) * h + (i % 2 ? (Math.sqrt(3) / 2) * h : 0);
      if (Math.abs(cx) > 0.6 * L || Math.abs(cy) > 0.35 * L) continue;
      for (let k = 0; k <= 6; k++) {
        const a = (Math.PI / 3) * k;
        (k ? c.line_to : c.move_to).call(c, cx + 0.92 * h * Math.cos(a), cy + 0.92 * h * Math.sin(a));
      }
    }
  }
  setc(c, tone(HIV_CAPSID, -0.28), 0.55);
  c.set_line_width(Math.max(0.7, 0.01 * L));
  c.stroke();
  // the genome coiled in the wide end
  for (const k of [-1, 1]) {
    c.new_path();
    for (let i = 0; i <= 24; i++) {
      const u = -0.05 * L + (i / 24) * 0.4 * L;
      const v = k * 0.06 * L + 0.05 * L * Math.sin(u / (0.05 * L) + t * 1.5 + k);
      (i ? c.line_to : c.move_to).call(c, u, v);
    }
    setc(c, HIV_RNA, 0.75);
    c.set_line_width(Math.max(1, 0.022 * L));
    c.set_line_cap('round');
    c.stroke();
  }
  // the drug's hold: bright clamps along the lattice's seams
  if (locked > 0) {
    for (let i = 0; i < 9; i++) {
      const u = -0.36 * L + i * 0.09 * L, half = 0.11 * L + (0.19 * L * (u + 0.36 * L)) / (0.72 * L);
      for (const side of [-1, 1]) {
        const pulse = 0.7 + 0.3 * Math.sin(3 * t + i);
        c.new_path();
        c.arc(u, side * 0.72 * half, 0.028 * L, 0, 2 * Math.PI);
        setc(c, LENA, locked * pulse);
        c.fill();
      }
    }
  }
  c.restore();
  c.restore();
  capsidPath(c, x, y, L, ang);
  setc(c, tone(HIV_CAPSID, -0.38), 1);
  c.set_line_width(Math.max(1, 0.02 * L));
  c.stroke();
  if (locked > 0) {
    capsidPath(c, x, y, L, ang);
    setc(c, LENA, 0.7 * locked);
    c.set_line_width(Math.max(1.5, 0.035 * L));
    c.stroke();
  }
}

export function capsid(c: Context, x: unknown, y: unknown, L: unknown, ang: unknown, t: unknown, locked: unknown, glowA: unknown, crack: unknown): void {
  const X = Number(x), Y = Number(y), Lk = Number(L), A = num(ang, 0), T = num(t, 0);
  if (!(Lk > 0)) return;
  const lk = clamp(num(locked, 0)), gl = num(glowA, 0), cr = clamp(num(crack, 0));
  if (gl > 0) glow(c, X, Y, 0.85 * Lk, lk > 0 ? LENA : HIV_CAPSID, 0.45 * gl);
  if (cr <= 0) {
    capsidBody(c, X, Y, Lk, A, T, lk);
    return;
  }
  // cracked: a zigzag across the middle, the halves drifting apart, the genome spilling out
  const ux = Math.cos(A), uy = Math.sin(A), nx = -uy, ny = ux;
  const gap = smooth(cr) * 0.12 * Lk;
  const zig: Pt[] = Array.from({ length: 7 }, (_, i) => {
    const v = (i / 6 - 0.5) * 0.8 * Lk, u = 0.04 * Lk + (i % 2 ? 0.035 : -0.035) * Lk;
    return [u, v];
  });
  for (const side of [-1, 1]) {
    c.save();
    c.translate(ux * side * gap, uy * side * gap);
    c.new_path();
    const far = side * Lk;
    c.move_to(X + ux * far + nx * Lk, Y + uy * far + ny * Lk);
    for (const [u, v] of zig.slice().reverse()) c.line_to(X + ux * u + nx * v, Y + uy * u + ny * v);
    c.line_to(X + ux * far - nx * Lk, Y + uy * far - ny * Lk);
    c.close_path();
    c.clip();
    capsidBody(c, X, Y, Lk, A, T, lk);
    c.restore();
  }
  const r = new Random(17);
  for (let i = 0; i < 7; i++) {
    const v = r.uniform(-0.2, 0.2) * Lk, out = smooth(cr) * r.uniform(0.1, 0.5) * Lk;
    c.new_path();
    c.arc(X + ux * 0.04 * Lk + nx * (v + out * Math.sign(v || 1)), Y + uy * 0.04 * Lk + ny * (v + out * Math.sign(v || 1)), 0.025 * Lk, 0, 2 * Math.PI);
    setc(c, HIV_RNA, 0.85 * cr);
    c.fill();
  }
}

// The drug marker: a small bright ring molecule that breathes.
export function lena(c: Context, x: unknown, y: unknown, s: unknown, t: unknown, glowA: unknown): void {
  const X = Number(x), Y = Number(y), S = Number(s), T = num(t, 0), gl = num(glowA, 1);
  if (!(S > 0)) return;
  const k = S * (1 + 0.06 * Math.sin(3 * T));
  if (gl > 0) glow(c, X, Y, 1.6 * k, LENA, 0.5 * gl);
  c.save();
  c.translate(X, Y);
  c.rotate(0.3 * Math.sin(0.8 * T));
  c.new_path();
  for (let i = 0; i <= 6; i++) (i ? c.line_to : c.move_to).call(c, 0.36 * k * Math.cos((Math.PI / 3) * i), 0.36 * k * Math.sin((Math.PI / 3) * i));
  c.close_path();
  setc(c, mix(LENA, '#04141a', 0.55), 0.9);
  c.fill_preserve();
  setc(c, LENA, 1);
  c.set_line_width(0.1 * k);
  c.set_line_join('round');
  c.stroke();
  for (const a of [0, (2 * Math.PI) / 3, (4 * Math.PI) / 3]) {
    c.new_path();
    c.move_to(0.36 * k * Math.cos(a), 0.36 * k * Math.sin(a));
    c.line_to(0.62 * k * Math.cos(a), 0.62 * k * Math.sin(a));
    setc(c, LENA, 1);
    c.set_line_width(0.08 * k);
    c.stroke();
    c.new_path();
    c.arc(0.68 * k * Math.cos(a), 0.68 * k * Math.sin(a), 0.11 * k, 0, 2 * Math.PI);
    setc(c, mix(LENA, '#ffffff', 0.5), 1);
    c.fill();
  }
  c.restore();
}

// A spike on the envelope: a thin stalk from (x, y) along a, s long, ending in three lobes
// that open apart as k goes to 1 and show the binding site.
export function gp120(c: Context, x: unknown, y: unknown, a: unknown, s: unknown, t: unknown, k: unknown): void {
  const X = Number(x), Y = Number(y), S = Number(s), T = num(t, 0), K = clamp(num(k, 0));
  if (!(S > 0)) return;
  const A = Number(a) + 0.06 * Math.sin(1.3 * T + 0.01 * (X + Y));
  const ux = Math.cos(A), uy = Math.sin(A), nx = -uy, ny = ux;
  c.new_path();
  c.move_to(X, Y);
  c.line_to(X + ux * 0.58 * S, Y + uy * 0.58 * S);
  setc(c, tone(HIV_SPIKE, -0.3), 1);
  c.set_line_width(Math.max(1, 0.1 * S));
  c.set_line_cap('round');
  c.stroke();
  const hx = X + ux * 0.75 * S, hy = Y + uy * 0.75 * S, spread = 0.13 * S + 0.1 * S * smooth(K);
  if (K > 0) glow(c, hx, hy, 0.3 * S, '#ffd84d', 0.8 * K);
  for (const [du, dv] of [[0.08, 0], [-0.06, 1], [-0.06, -1]]) {
    const px = hx + ux * du * S + nx * dv * spread, py = hy + uy * du * S + ny * dv * spread;
    c.new_path();
    c.arc(px, py, 0.19 * S, 0, 2 * Math.PI);
    c.set_source(radial(px - 0.06 * S, py - 0.06 * S, 0, px, py, 0.19 * S, [[0, tone(HIV_SPIKE, 0.14)], [1, tone(HIV_SPIKE, -0.12)]]));
    c.fill_preserve();
    setc(c, tone(HIV_SPIKE, -0.35), 1);
    c.set_line_width(Math.max(0.7, 0.03 * S));
    c.stroke();
  }
}

export function hiv(
  c: Context, x: unknown, y: unknown, r: unknown, t: unknown, seed: unknown, inside: unknown, spikes: unknown, glowA: unknown,
  capsidAng: unknown, locked: unknown, face: unknown, emotion: unknown, amount: unknown, look: unknown,
): void {
  const X = Number(x), Y = Number(y), R = Number(r), T = num(t, 0), sd = isNone(seed) ? 1 : seed;
  if (!(R > 0)) return;
  const see = clamp(num(inside, 0.35)), n = Math.max(0, Math.round(num(spikes, 12))), gl = num(glowA, 0.4), F = num(face, 0);
  const feel = feelOf('hiv', isNone(emotion) ? 'sly' : emotion, 0, amount);
  const rnd = new Random(sd), off = rnd.uniform(0, 6.28);
  if (gl > 0) glow(c, X, Y, 1.65 * R, HIV_ENV, 0.5 * gl);
  for (let i = 0; i < n; i++) {
    const a = off + (2 * Math.PI * i) / n + rnd.uniform(-0.15, 0.15) + 0.04 * Math.sin(0.7 * T);
    gp120(c, X + Math.cos(a) * 0.92 * R, Y + Math.sin(a) * 0.92 * R, a, 0.36 * R, T, 0);
  }
  // the capsid first, then the envelope over it, as see-through as `inside` makes it
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  setc(c, tone(HIV_ENV, -0.38), 1);
  c.fill();
  capsid(c, X, Y, 1.15 * R, num(capsidAng, -0.5), T, locked, 0, 0);
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  c.set_source(radial(X - 0.35 * R, Y - 0.4 * R, 0, X, Y, R, [[0, tone(HIV_ENV, 0.16), 1 - see], [0.7, HIV_ENV, 1 - see], [1, tone(HIV_ENV, -0.1), Math.min(1, 1.2 - see)]]));
  c.fill();
  // the envelope's double membrane, with a shine toward the light
  c.new_path();
  c.arc(X, Y, 0.97 * R, 0, 2 * Math.PI);
  setc(c, tone(HIV_ENV, 0.12), 1);
  c.set_line_width(0.07 * R);
  c.stroke();
  c.new_path();
  c.arc(X, Y, 0.88 * R, 0, 2 * Math.PI);
  setc(c, tone(HIV_ENV, -0.15), 0.9);
  c.set_line_width(0.025 * R);
  c.stroke();
  c.new_path();
  c.arc(X, Y, 0.97 * R, Math.PI * 1.1, Math.PI * 1.45);
  setc(c, '#ffffff', 0.45);
  c.set_line_width(0.03 * R);
  c.set_line_cap('round');
  c.stroke();
  if (F > 0) drawFace(c, X, Y, 1.2 * R * F, T, emotionShape(feel.emotion, feel.amount), lookOf(look), sd, true, null, { brows: '#2a0f1c' });
}

// A syringe s long centred on (x, y), its needle toward ang, filled to `fill` with `liquid`.
export function syringe(c: Context, x: unknown, y: unknown, s: unknown, ang: unknown, fill: unknown, liquid: unknown, t: unknown): void {
  const S = Number(s);
  if (!(S > 0)) return;
  const f = clamp(num(fill, 1)), liq = isNone(liquid) ? LENA : String(liquid), T = num(t, 0);
  c.save();
  c.translate(Number(x), Number(y));
  c.rotate(num(ang, 0));
  c.scale(S, S);
  const r = 0.075, b0 = -0.3, b1 = 0.28;
  const plug = b1 - 0.02 - f * (b1 - b0 - 0.06);
  // plunger rod and thumb rest behind the stopper
  c.new_path();
  c.rectangle(-0.46, -0.014, plug + 0.46, 0.028);
  setc(c, '#d8dee6', 1);
  c.fill();
  c.new_path();
  c.rectangle(-0.48, -0.07, 0.03, 0.14);
  setc(c, '#bfc7d1', 1);
  c.fill();
  // the liquid in front of the stopper
  if (f > 0) {
    c.new_path();
    c.rectangle(plug + 0.02, -r + 0.008, b1 - plug - 0.02, 2 * r - 0.016);
    c.set_source(linear(0, -r, 0, r, [[0, tone(liq, 0.15), 0.95], [1, tone(liq, -0.15), 0.95]]));
    c.fill();
    glow(c, (plug + b1) / 2, 0, 0.16, liq, 0.25);
  }
  c.new_path();
  c.rectangle(plug, -r + 0.006, 0.025, 2 * r - 0.012);
  setc(c, '#2a2f38', 1);
  c.fill();
  // the glass barrel, its marks, the finger grip, hub and needle
  c.new_path();
  c.rectangle(b0, -r, b1 - b0, 2 * r);
  setc(c, '#e8f4f8', 0.22);
  c.fill_preserve();
  setc(c, '#ffffff', 0.85);
  c.set_line_width(0.012);
  c.stroke();
  for (let i = 1; i < 10; i++) {
    const u = b0 + (i / 10) * (b1 - b0);
    c.new_path();
    c.move_to(u, -r);
    c.line_to(u, -r + (i % 5 ? 0.025 : 0.045));
    setc(c, '#ffffff', 0.7);
    c.set_line_width(0.006);
    c.stroke();
  }
  c.new_path();
  c.rectangle(b0 - 0.015, -0.13, 0.02, 0.26);
  setc(c, '#bfc7d1', 1);
  c.fill();
  c.new_path();
  c.move_to(b1, -0.04);
  c.line_to(b1 + 0.05, -0.018);
  c.line_to(b1 + 0.05, 0.018);
  c.line_to(b1, 0.04);
  c.close_path();
  setc(c, '#9fb2c2', 1);
  c.fill();
  c.new_path();
  c.move_to(b1 + 0.05, 0);
  c.line_to(0.5, 0);
  setc(c, '#c9d1db', 1);
  c.set_line_width(0.01);
  c.stroke();
  // a drop gathering at the tip now and then
  const drop = Math.max(0, Math.sin(1.6 * T)) * f;
  if (drop > 0.05) {
    c.new_path();
    c.arc(0.505, 0, 0.012 * drop + 0.004, 0, 2 * Math.PI);
    setc(c, liq, 0.9);
    c.fill();
  }
  c.restore();
}
