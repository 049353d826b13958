// Cartoon looks: cel-shaded bodies, blinking eyes, faces shaped by an emotion, swaying arms.
import type { Context } from '../cairo';
import { PyError, isNone, toList, truth } from '../py';
import { Random } from '../pyrandom';
import { clamp, linear, mix, setc, tone, type Pt, numOr as num } from './basics';

export const LIGHT = -2.25;
const INK = '#1a1030';

type Path = (c: Context) => unknown;
const build = (path: unknown, c: Context) => {
  if (typeof path !== 'function') throw new TypeError('cel: path must be a function that builds the outline');
  c.new_path();
  (path as Path)(c);
};

export function cel(c: Context, path: unknown, base: unknown, x: unknown, y: unknown, r: unknown, light: unknown, shadow: unknown, high: unknown, rim: unknown, glint: unknown, alpha: unknown): void {
  const B = String(base), X = Number(x), Y = Number(y), R = Number(r);
  const L = num(light, LIGHT), a = num(alpha, 1);
  if (!(R > 0) || !(a > 0)) return;
  const lx = Math.cos(L), ly = Math.sin(L);
  c.save();
  build(path, c);
  setc(c, tone(B, -num(shadow, 0.13)), a);
  c.fill_preserve();
  c.clip();
  // the lit side: a disc of the base colour pushed toward the light, the shade left as a crescent
  c.new_path();
  c.arc(X + lx * 0.2 * R, Y + ly * 0.2 * R, 0.92 * R, 0, 2 * Math.PI);
  setc(c, B, a);
  c.fill();
  c.save();
  c.translate(X + lx * 0.45 * R, Y + ly * 0.45 * R);
  c.rotate(L + Math.PI / 2);
  c.scale(1, 0.5);
  c.new_path();
  c.arc(0, 0, 0.3 * R, 0, 2 * Math.PI);
  c.restore();
  setc(c, tone(B, num(high, 0.12)), a);
  c.fill();
  if (isNone(glint) || glint) {
    c.new_path();
    c.arc(X + lx * 0.58 * R, Y + ly * 0.58 * R, Math.max(1, 0.075 * R), 0, 2 * Math.PI);
    setc(c, '#ffffff', 0.9 * a);
    c.fill();
  }
  if (isNone(rim) || rim) {
    // a rim of light on the side away from the light, kept inside the outline by the clip
    build(path, c);
    c.set_source(linear(X - lx * R, Y - ly * R, X, Y, [[0, tone(B, 0.3), 0.85 * a], [0.45, tone(B, 0.3), 0]]));
    c.set_line_width(Math.max(2, 0.16 * R));
    c.stroke();
  }
  c.restore();
  c.save();
  build(path, c);
  setc(c, tone(B, -0.38), 0.8 * a);
  c.set_line_width(Math.max(1.2, 0.035 * R));
  c.stroke();
  c.restore();
}

// How open the eyes are at t: shut briefly once a seeded period (2.6 to 4.4 s).
export function blinkOpen(t: number, seed: unknown): number {
  const rnd = new Random(isNone(seed) ? 0 : seed);
  const period = rnd.uniform(2.6, 4.4), off = rnd.uniform(0, period);
  const ph = (((t + off) % period) + period) % period;
  return ph < 0.18 ? Math.max(0.08, Math.abs(ph / 0.09 - 1)) : 1;
}

export interface Shape {
  brow: number; // inner ends up (worried) when positive, down (angry) when negative
  lift: number; // both brows raised
  open: number; // eye opening, 1 is at rest
  smile: number; // mouth curve, -1 frown .. 1 smile
  gape: number; // how far the mouth opens
  pupil: number; // pupil size
  side: number; // one corner of the mouth higher
}

const CALM: Shape = { brow: 0, lift: 0, open: 0.9, smile: 0.25, gape: 0, pupil: 1, side: 0 };

export const EMOTIONS = new Map<string, Shape>([
  ['calm', CALM],
  ['happy', { brow: 0.1, lift: 0.1, open: 0.85, smile: 0.8, gape: 0.15, pupil: 1, side: 0 }],
  ['joy', { brow: 0.15, lift: 0.3, open: 0.5, smile: 1, gape: 0.65, pupil: 1, side: 0 }],
  ['scared', { brow: 0.5, lift: 0.4, open: 1.2, smile: -0.45, gape: 0.35, pupil: 0.6, side: 0 }],
  ['angry', { brow: -0.6, lift: -0.15, open: 0.75, smile: -0.6, gape: 0.12, pupil: 0.9, side: 0 }],
  ['surprised', { brow: 0, lift: 0.6, open: 1.25, smile: 0, gape: 0.7, pupil: 0.75, side: 0 }],
  ['sad', { brow: 0.55, lift: 0.05, open: 0.7, smile: -0.75, gape: 0, pupil: 1, side: 0 }],
  ['sly', { brow: -0.25, lift: 0, open: 0.55, smile: 0.55, gape: 0, pupil: 0.9, side: 1 }],
  ['determined', { brow: -0.4, lift: -0.05, open: 0.85, smile: -0.1, gape: 0, pupil: 1, side: 0 }],
]);

// The face of an emotion at an amount: calm at 0, the emotion at 1 (beyond 1 stays at 1).
export function emotionShape(emotion: unknown, amount: unknown): Shape {
  const name = isNone(emotion) ? 'calm' : String(emotion);
  const e = EMOTIONS.get(name);
  if (!e) throw new PyError('ValueError', `no emotion '${name}': use one of ${[...EMOTIONS.keys()].join(', ')}`);
  const k = clamp(num(amount, 1));
  const out = { ...CALM };
  for (const key of Object.keys(CALM) as (keyof Shape)[]) out[key] = (1 - k) * CALM[key] + k * e[key];
  return out;
}

export const lookOf = (look: unknown): Pt => {
  if (isNone(look)) return [0, 0];
  const [lx, ly] = toList(look).map(Number);
  return [clamp(lx || 0, -1, 1), clamp(ly || 0, -1, 1)];
};

interface Pair {
  e: number; // an eye's height
  dx: number; // from the middle to each eye
  open: number;
  look: Pt;
  pupil: number;
  brows: { tilt: number; lift: number; ink?: string } | null;
}

function eyePair(c: Context, x: number, y: number, p: Pair): void {
  const { e, dx, open, look, pupil } = p;
  if (!(e > 0)) return;
  for (const k of [-1, 1]) {
    const cx = x + k * dx;
    c.save();
    c.new_path();
    c.save();
    c.translate(cx, y);
    c.scale(0.76, Math.max(0.04, open));
    c.arc(0, 0, 0.5 * e, 0, 2 * Math.PI);
    c.restore();
    setc(c, '#ffffff');
    c.fill_preserve();
    c.save();
    c.clip_preserve();
    c.new_path();
    const px = cx + look[0] * 0.17 * e, py = y + look[1] * 0.14 * e;
    c.arc(px, py, 0.22 * e * pupil, 0, 2 * Math.PI);
    setc(c, INK);
    c.fill();
    c.new_path();
    c.arc(px - 0.07 * e, py - 0.08 * e, 0.065 * e, 0, 2 * Math.PI);
    setc(c, '#ffffff', 0.95);
    c.fill();
    c.restore();
    setc(c, INK);
    c.set_line_width(0.06 * e);
    c.stroke();
    c.restore();
    if (p.brows) {
      // k = -1 is the left eye, whose inner end is its right one
      const by = y - 0.68 * e - p.brows.lift * 0.3 * e;
      // a worried brow lifts its inner end, an angry one pulls it down
      const inner = -p.brows.tilt * 0.24 * e;
      c.new_path();
      c.move_to(cx + k * 0.38 * e, by - 0.25 * inner);
      c.line_to(cx - k * 0.3 * e, by + inner);
      setc(c, p.brows.ink ?? INK);
      c.set_line_width(0.12 * e);
      c.set_line_cap('round');
      c.stroke();
    }
  }
}

export function eyes(c: Context, x: unknown, y: unknown, s: unknown, t: unknown, look: unknown, seed: unknown, gap: unknown, mood: unknown): void {
  const S = Number(s), m = num(mood, 0);
  eyePair(c, Number(x), Number(y), {
    e: S,
    dx: 0.48 * S * num(gap, 1),
    open: blinkOpen(Number(t) || 0, seed),
    look: lookOf(look),
    pupil: 1,
    brows: m < 0 ? { tilt: Math.max(-1, m), lift: 0 } : null,
  });
}

// Where the face's two eyes sit, for things worn over them.
const EYE_DX = 0.19, EYE_UP = 0.1;
export const faceEyes = (x: number, y: number, s: number): [Pt, Pt] => [[x - EYE_DX * s, y - EYE_UP * s], [x + EYE_DX * s, y - EYE_UP * s]];

// What a figure's own face adds to look's: brows in its hair colour, a mouth that talks.
export type FaceExtras = { brows?: string; talk?: number };

export function face(c: Context, x: unknown, y: unknown, s: unknown, t: unknown, emotion: unknown, amount: unknown, look: unknown, seed: unknown, mouth: unknown, skin: unknown): void {
  const S = Number(s);
  if (!(S > 0)) return;
  drawFace(c, Number(x), Number(y), S, Number(t) || 0, emotionShape(emotion, amount), lookOf(look), seed, isNone(mouth) || truth(mouth), isNone(skin) ? null : String(skin));
}

export function drawFace(c: Context, X: number, Y: number, S: number, T: number, f: Shape, look: Pt, seed: unknown, mouth: boolean, skin: string | null, extra: FaceExtras = {}): void {
  if (!(S > 0)) return;
  eyePair(c, X, Y - EYE_UP * S, {
    e: 0.3 * S,
    dx: EYE_DX * S,
    open: Math.max(0.08, f.open * blinkOpen(T, seed)),
    look,
    pupil: f.pupil,
    brows: { tilt: f.brow, lift: f.lift, ink: extra.brows },
  });
  if (!mouth) return;
  const line = mix(skin ?? '#5a3fb0', INK, 0.75);
  // talking opens the mouth in an uneven rhythm of syllables
  const talk = extra.talk ? extra.talk * (0.5 + 0.5 * Math.sin(15 * T) * Math.sin(4.3 * T + 1)) : 0;
  const gape = Math.min(1, f.gape + 0.55 * Math.max(0, talk));
  const mx = X, my = Y + 0.2 * S, w = 0.3 * S * (0.85 + 0.3 * Math.abs(f.smile));
  const lift = f.smile * 0.08 * S;
  const lY = my - lift - f.side * 0.045 * S, rY = my - lift + f.side * 0.045 * S;
  c.save();
  c.new_path();
  if (gape > 0.25 && f.smile < 0.3) {
    // an open mouth that does not smile is an O, drooping a little when it frowns
    c.save();
    c.translate(mx, my + 0.02 * S);
    c.scale(1, (0.35 + 0.9 * gape) * (1 + 0.25 * Math.min(0, f.smile)));
    c.arc(0, 0, 0.1 * S * (0.8 + 0.4 * gape), 0, 2 * Math.PI);
    c.restore();
    setc(c, '#2a0f1e');
    c.fill_preserve();
    setc(c, line);
    c.set_line_width(0.035 * S);
    c.stroke();
    c.restore();
    return;
  }
  c.move_to(mx - w / 2, lY);
  c.curve_to(mx - w / 4, my + lift, mx + w / 4, my + lift, mx + w / 2, rY);
  if (gape > 0.05) {
    const low = my + lift + gape * 0.2 * S;
    c.curve_to(mx + w / 4, low, mx - w / 4, low, mx - w / 2, lY);
    c.close_path();
    setc(c, '#2a0f1e');
    c.fill_preserve();
  }
  setc(c, line);
  c.set_line_width(0.045 * S);
  c.set_line_cap('round');
  c.set_line_join('round');
  c.stroke();
  c.restore();
}

// Catmull-Rom samples through the points (n per span).
function through(P: Pt[], n: number): Pt[] {
  const out: Pt[] = [];
  for (let i = 0; i < P.length - 1; i++) {
    const p0 = P[Math.max(0, i - 1)], p1 = P[i], p2 = P[i + 1], p3 = P[Math.min(P.length - 1, i + 2)];
    for (let j = 0; j < n; j++) {
      const u = j / n, u2 = u * u, u3 = u2 * u;
      const f = (a: number, b: number, cc: number, d: number) => 0.5 * (2 * b + (cc - a) * u + (2 * a - 5 * b + 4 * cc - d) * u2 + (3 * b - a - 3 * cc + d) * u3);
      out.push([f(p0[0], p1[0], p2[0], p3[0]), f(p0[1], p1[1], p2[1], p3[1])]);
    }
  }
  out.push(P[P.length - 1]);
  return out;
}

// The arm's five points: a wave runs out along it, so the tip lags behind the root.
export function wavyPoints(x0: number, y0: number, ang: number, length: number, t: number, seed: unknown, amp: number): Pt[] {
  const rnd = new Random(isNone(seed) ? 0 : seed);
  const ph = rnd.uniform(0, 2 * Math.PI), sp = rnd.uniform(1.6, 2.6);
  const ca = Math.cos(ang), sa = Math.sin(ang);
  return [0, 1, 2, 3, 4].map((i) => {
    const u = i / 4;
    const along = u * length, sway = amp * length * u * Math.sin(sp * t + ph - 1.6 * u);
    return [x0 + ca * along - sa * sway, y0 + sa * along + ca * sway] as Pt;
  });
}

export function wavy(c: Context, x0: unknown, y0: unknown, ang: unknown, length: unknown, t: unknown, width: unknown, col: unknown, seed: unknown, amp: unknown, alpha: unknown): void {
  const Lg = Number(length), Wd = Number(width), a = num(alpha, 1), k = String(col);
  if (!(Lg > 0) || !(Wd > 0) || !(a > 0)) return;
  const S = through(wavyPoints(Number(x0), Number(y0), Number(ang), Lg, Number(t) || 0, seed, num(amp, 0.25)), 8);
  const left: Pt[] = [], right: Pt[] = [];
  S.forEach((p, i) => {
    const q = S[Math.min(S.length - 1, i + 1)], o = S[Math.max(0, i - 1)];
    const dx = q[0] - o[0], dy = q[1] - o[1], d = Math.hypot(dx, dy) || 1;
    const hw = (Wd / 2) * (1 - 0.72 * (i / (S.length - 1)));
    left.push([p[0] - (dy / d) * hw, p[1] + (dx / d) * hw]);
    right.push([p[0] + (dy / d) * hw, p[1] - (dx / d) * hw]);
  });
  const tip = S[S.length - 1], tipR = (Wd / 2) * 0.28;
  c.save();
  // drawn whole, then faded, so the round ends do not show through the arm
  if (a < 1) c.push_group();
  c.new_path();
  c.move_to(...left[0]);
  for (const p of left) c.line_to(...p);
  for (const p of right.reverse()) c.line_to(...p);
  c.close_path();
  setc(c, k);
  c.fill();
  // round ends, filled on their own so their winding cannot cut holes in the arm
  for (const [p, rr] of [[tip, tipR], [S[0], Wd / 2]] as [Pt, number][]) {
    c.new_path();
    c.arc(p[0], p[1], rr, 0, 2 * Math.PI);
    c.fill();
  }
  c.new_path();
  c.move_to(...S[0]);
  for (const p of S) c.line_to(...p);
  setc(c, tone(k, 0.2), 0.6);
  c.set_line_width(0.3 * Wd);
  c.set_line_cap('round');
  c.set_line_join('round');
  c.stroke();
  if (a < 1) {
    c.pop_group_to_source();
    c.paint_with_alpha(a);
  }
  c.restore();
}
