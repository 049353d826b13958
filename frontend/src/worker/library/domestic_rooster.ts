// A rooster (cock) of the red village type, from the side: a red single comb with five points,
// red face and wattles, a curved horn-yellow beak, an orange eye; golden-orange hackles over
// the neck and saddle, deep mahogany wing coverts with a glossy green-black wing bar, a black
// breast, a black tail of arching sickle feathers with a green sheen, and yellow scaled legs
// with spurs.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ell } from './paths';

const CAST = castOf({ comb: '#d8231f', wattle: '#c91f1c', lobe: '#f2ece0', beak: '#e2b64a', iris: '#e8782a', hackle: '#e79a2c', hackleTip: '#f6c45a', mahogany: '#8c2a14', breast: '#15120f', bar: '#1d3b2c', sheen: '#2f7a52', tail: '#0f1411', primary: '#4a2e1c', leg: '#e6b83a', shadow: '#120c06' });
const POSES = ['stand', 'crow', 'peck', 'walk', 'close'];

type Pt = [number, number];

// The head at (x, y), radius h, beak along ang; `open` parts the beak.
export function roosterHead(c: Context, x: number, y: number, h: number, ang: number, open: number, t: number, seed: number, feel: EyeFeel, comb: string): void {
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  // the single comb: a fleshy blade along the crown with five rounded points, the blade
  // trailing out behind the head
  c.new_path();
  c.move_to(0.75 * h, -0.45 * h);
  c.curve_to(0.85 * h, -0.7 * h, 0.8 * h, -0.9 * h, 0.7 * h, -1.0 * h);
  const pts = 5;
  for (let k = 0; k < pts; k++) {
    const px = 0.55 * h - (1.45 * h * k) / (pts - 1), tall = (k === 1 || k === 2 ? 1.55 : k === 0 ? 1.35 : 1.4) * h;
    c.curve_to(px + 0.1 * h, -1.1 * h, px + 0.12 * h, -tall, px, -tall);
    c.curve_to(px - 0.12 * h, -tall, px - 0.12 * h, -1.15 * h, px - 0.18 * h, -1.05 * h);
  }
  c.curve_to(-1.15 * h, -1.05 * h, -1.35 * h, -0.85 * h, -1.2 * h, -0.6 * h);
  c.curve_to(-1.0 * h, -0.5 * h, -0.6 * h, -0.55 * h, -0.3 * h, -0.6 * h);
  c.close_path();
  setc(c, comb, 1);
  c.fill_preserve();
  setc(c, tone(comb, -0.35), 0.8);
  c.set_line_width(Math.max(0.6, 0.05 * h));
  c.stroke();
  // the beak, upper and lower mandibles
  const gape = 0.45 * smooth(open);
  c.new_path();
  c.move_to(0.75 * h, -0.35 * h);
  c.curve_to(1.3 * h, -0.35 * h, 1.55 * h, -0.1 * h, 1.6 * h, 0.1 * h);
  c.curve_to(1.3 * h, 0, 1.0 * h, 0.02 * h, 0.75 * h, 0.05 * h);
  c.close_path();
  setc(c, CAST.beak, 1);
  c.fill_preserve();
  setc(c, tone(CAST.beak, -0.4), 0.8);
  c.stroke();
  c.save();
  c.translate(0.75 * h, 0.05 * h);
  c.rotate(gape);
  c.new_path();
  c.move_to(0, 0);
  c.curve_to(0.3 * h, 0, 0.55 * h, 0.02 * h, 0.7 * h, 0.08 * h);
  c.curve_to(0.45 * h, 0.22 * h, 0.2 * h, 0.22 * h, 0, 0.2 * h);
  c.close_path();
  setc(c, tone(CAST.beak, -0.08), 1);
  c.fill();
  c.restore();
  // the bare red face, the wattles swinging under the beak, the white earlobe
  ell(c, 0.1 * h, -0.05 * h, 0.85 * h, 0.65 * h);
  setc(c, mix(comb, CAST.wattle, 0.5), 1);
  c.fill();
  const swing = 0.12 * Math.sin(2.2 * t);
  c.save();
  c.translate(0.6 * h, 0.25 * h);
  c.rotate(swing - gape * 0.5);
  ell(c, 0, 0.4 * h, 0.22 * h, 0.42 * h);
  setc(c, CAST.wattle, 1);
  c.fill_preserve();
  setc(c, tone(CAST.wattle, -0.35), 0.7);
  c.stroke();
  c.restore();
  ell(c, -0.35 * h, 0.2 * h, 0.17 * h, 0.2 * h);
  setc(c, CAST.lobe, 0.95);
  c.fill();
  c.restore();
  const ex = x + Math.cos(ang) * 0.25 * h - Math.sin(ang) * -0.22 * h, ey = y + Math.sin(ang) * 0.25 * h + Math.cos(ang) * -0.22 * h;
  subjectEye(c, ex, ey, 0.2 * h, t, seed, feel, { iris: CAST.iris, lid: tone(comb, -0.2), ratio: 0.95, dilate: 0.4 }, ang);
}

// Hackle feathers lying down a curve: long, narrow, pointed feathers from `from` toward `to`,
// darker at the root and golden toward the tip, with a fine shaft, stirring a little. All the
// feathers of a layer fill as one path per tone, which keeps the big close-up cheap.
function feathers(c: Context, from: Pt, to: Pt, n: number, len: number, col: string, tip: string, width: number, t: number): void {
  const curves: Pt[][] = [];
  for (let i = 0; i < n; i++) {
    const u = i / Math.max(1, n - 1);
    const x = from[0] + (to[0] - from[0]) * u, y = from[1] + (to[1] - from[1]) * u;
    const sway = 0.04 * len * Math.sin(1.6 * t + i);
    curves.push([[x, y], [x - 0.2 * len, y + 0.4 * len], [x - 0.3 * len + sway, y + 0.8 * len], [x - 0.45 * len + sway, y + len]]);
  }
  // each feather whole in its body tone, then its outer half again in the tip's gold
  const layer = (part: (P: Pt[]) => Pt[], w0: number, colour: string) => {
    c.new_path();
    for (const P of curves) {
      const [p0, p1, p2, p3] = part(P);
      const steps = 10;
      const side: Pt[] = [], back: Pt[] = [];
      for (let k = 0; k <= steps; k++) {
        const v = k / steps, m = 1 - v;
        const px = m * m * m * p0[0] + 3 * m * m * v * p1[0] + 3 * m * v * v * p2[0] + v * v * v * p3[0];
        const py = m * m * m * p0[1] + 3 * m * m * v * p1[1] + 3 * m * v * v * p2[1] + v * v * v * p3[1];
        const w = w0 * (1 - 0.92 * v);
        side.push([px + w, py]);
        back.push([px - w, py]);
      }
      side.forEach((q, k) => (k ? c.line_to(...q) : c.move_to(...q)));
      for (let k = back.length - 1; k >= 0; k--) c.line_to(...back[k]);
      c.close_path();
    }
    setc(c, colour, 1);
    c.fill_preserve();
    c.set_line_width(Math.max(0.5, 0.08 * width));
    setc(c, tone(col, -0.35), 0.5);
    c.stroke();
  };
  layer((P) => P, 0.9 * width, tone(col, -0.06));
  layer((P) => {
    const [a, b2] = [0.45, 1];
    const at = (v: number): Pt => {
      const m = 1 - v;
      return [m * m * m * P[0][0] + 3 * m * m * v * P[1][0] + 3 * m * v * v * P[2][0] + v * v * v * P[3][0], m * m * m * P[0][1] + 3 * m * m * v * P[1][1] + 3 * m * v * v * P[2][1] + v * v * v * P[3][1]];
    };
    const q0 = at(a), q3 = at(b2), q1 = at(a + (b2 - a) / 3), q2 = at(a + (2 * (b2 - a)) / 3);
    return [q0, q1, q2, q3];
  }, 0.55 * width, tip);
  c.new_path();
  for (const P of curves) {
    c.move_to(...P[0]);
    c.curve_to(P[1][0], P[1][1], P[2][0], P[2][1], P[3][0], P[3][1]);
  }
  c.set_line_width(Math.max(0.4, 0.06 * width));
  setc(c, tone(col, -0.3), 0.5);
  c.stroke();
}

type Pose = { head: Pt; ang: number; open: number; legs: [number, number]; bob: number; flap: number };

function bird(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, seed: number, feel: EyeFeel, p: Pose, tint: number): void {
  const ground = Y + 0.44 * S;
  const bx = X - 0.02 * S, by = Y + 0.1 * S + p.bob;
  const mahog = mix(CAST.mahogany, '#a8401c', tint), hackle = mix(CAST.hackle, '#d8701e', tint);
  contact(c, X, ground, 0.7 * S, 0.4, CAST.shadow, CAST.shadow);
  // the sickles and tail coverts arch up and fall behind
  for (let k = 0; k < 6; k++) {
    const sway = 0.02 * S * Math.sin(1.4 * t + 0.5 * k);
    const up = (0.3 + 0.05 * k) * S;
    limb(explain, c, [[bx - 0.12 * S, by - 0.06 * S], [bx - 0.2 * S - 0.02 * S * k, by - up], [bx - 0.36 * S - 0.01 * S * k + sway, by - up + 0.02 * S], [bx - 0.4 * S + 0.015 * S * k + sway, by + (0.02 + 0.03 * k) * S]], 0.035 * S, 0.006 * S, k % 2 ? CAST.tail : mix(CAST.tail, CAST.sheen, 0.5), 1, 0.1, true, 24);
  }
  // the far leg, the body, the wing, the near leg
  const leg = (hx: number, lift: number, fwd: number, near: boolean) => {
    const kx = hx + fwd, fy = ground - lift;
    const col = near ? CAST.leg : tone(CAST.leg, -0.2);
    limb(explain, c, [[hx, by + 0.1 * S], [kx, by + 0.16 * S], [kx, fy - 0.05 * S], [kx, fy - 0.01 * S]], 0.02 * S, 0.016 * S, col, 1, 0.15, true, 12);
    // the feathered thigh over the top of the shank
    ell(c, hx + 0.3 * fwd, by + 0.11 * S, 0.045 * S, 0.06 * S, 0.2);
    setc(c, near ? CAST.breast : tone(CAST.breast, 0.05), 1);
    c.fill();
    c.set_line_width(Math.max(1, 0.01 * S));
    c.set_line_cap('round');
    setc(c, col, 1);
    for (const [dx, dy] of [[0.07, 0.005], [0.04, 0.012], [-0.05, 0.004]]) {
      c.new_path();
      c.move_to(kx, fy - 0.01 * S);
      c.line_to(kx + dx * S, fy + dy * S - 0.005 * S);
      c.stroke();
    }
    c.new_path();
    c.move_to(kx - 0.005 * S, fy - 0.06 * S);
    c.line_to(kx - 0.03 * S, fy - 0.055 * S);
    setc(c, tone(CAST.leg, -0.3), 1);
    c.stroke();
  };
  leg(bx - 0.03 * S, 0, p.legs[1], false);
  solid(explain, c, (g: Context) => ell(g, bx, by, 0.21 * S, 0.15 * S, -0.15), mahog, bx, by, 0.2 * S, 1, 0.3, 0.25, true);
  ell(c, bx + 0.1 * S, by + 0.05 * S, 0.11 * S, 0.1 * S, 0.3);
  setc(c, CAST.breast, 0.95);
  c.fill();
  // the wing: coverts, the glossy green-black bar, brown flight feathers below; flapped in crow
  c.save();
  c.translate(bx + 0.04 * S, by - 0.04 * S);
  c.rotate(-0.5 * p.flap);
  ell(c, -0.06 * S, 0.04 * S, 0.14 * S, 0.075 * S, -0.1);
  setc(c, tone(mahog, 0.08), 1);
  c.fill();
  ell(c, -0.07 * S, 0.07 * S, 0.12 * S, 0.025 * S, -0.12);
  setc(c, CAST.bar, 1);
  c.fill();
  ell(c, -0.08 * S, 0.075 * S, 0.1 * S, 0.008 * S, -0.12);
  setc(c, CAST.sheen, 0.6);
  c.fill();
  ell(c, -0.1 * S, 0.1 * S, 0.11 * S, 0.025 * S, -0.1);
  setc(c, CAST.primary, 1);
  c.fill();
  c.restore();
  feathers(c, [bx - 0.05 * S, by - 0.12 * S], [bx - 0.17 * S, by - 0.05 * S], 9, 0.1 * S, hackle, CAST.hackleTip, 0.018 * S, t);
  leg(bx + 0.03 * S, 0, p.legs[0], true);
  // the neck in its cape of hackles, then the head
  const [hx, hy] = p.head;
  const nb: Pt = [bx + 0.11 * S, by - 0.08 * S];
  limb(explain, c, [nb, [nb[0] + 0.02 * S, (nb[1] + hy) / 2], [hx - 0.03 * S, hy + 0.06 * S], [hx, hy]], 0.075 * S, 0.04 * S, hackle, 1, 0.2, true, 20);
  feathers(c, [hx - 0.03 * S, hy + 0.03 * S], [nb[0] + 0.03 * S, nb[1] - 0.01 * S], 10, 0.1 * S, hackle, CAST.hackleTip, 0.02 * S, t);
  roosterHead(c, hx, hy, 0.055 * S, p.ang, p.open, t, seed, feel, CAST.comb);
}

export function drawRooster(explain: PyModule, name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel(name, args[7], args[8]);
  if (!(S > 0)) return;
  const tint = new Random(seed).uniform(0, 0.7);
  if (P === 'close') {
    // the head up close, a slow look round, the wattles swinging; the hackles are laid out to end
    // inside the box (a clip here would cost more than the whole bird)
    const hk = mix(CAST.hackle, '#d8701e', tint);
    feathers(c, [X - 0.22 * S, Y - 0.02 * S], [X + 0.08 * S, Y + 0.14 * S], 14, 0.34 * S, tone(hk, -0.08), CAST.hackleTip, 0.045 * S, t);
    feathers(c, [X - 0.16 * S, Y + 0.04 * S], [X + 0.12 * S, Y + 0.16 * S], 12, 0.3 * S, hk, CAST.hackleTip, 0.045 * S, t + 0.7);
    roosterHead(c, X - 0.05 * S, Y + 0.02 * S, 0.24 * S, 0.05 * Math.sin(0.7 * t), 0.15 * a * (0.5 + 0.5 * Math.sin(3 * t)), t, seed, feel, CAST.comb);
    return;
  }
  const breath = 0.004 * S * Math.sin(1.8 * t);
  let p: Pose = { head: [X + 0.2 * S, Y - 0.24 * S + breath + 0.01 * S * Math.sin(1.1 * t)], ang: 0.04 * Math.sin(0.9 * t), open: 0, legs: [0, 0], bob: breath, flap: 0 };
  if (P === 'crow') {
    // the neck stretches up and the beak opens wide; the wings beat before the call
    const k = smooth(a);
    const call = k * (0.85 + 0.15 * Math.sin(7 * t));
    p = { ...p, head: [X + 0.23 * S + 0.03 * S * k, Y - 0.24 * S - 0.1 * S * k], ang: -0.55 * k, open: call, flap: (1 - k) * Math.max(0, Math.sin(9 * t)) };
  } else if (P === 'peck') {
    const k = smooth(a) * (0.6 + 0.4 * Math.abs(Math.sin(3 * t)));
    p = { ...p, head: [X + 0.22 * S + 0.08 * S * k, Y - 0.24 * S + 0.58 * S * k], ang: 1.1 * k, bob: breath + 0.03 * S * k };
  } else if (P === 'walk') {
    const ph = 2 * Math.PI * 1.2 * t, go = smooth(a);
    const jerk = 0.03 * S * Math.sin(ph) * go;
    p = { ...p, head: [X + 0.21 * S + jerk, Y - 0.24 * S + breath], legs: [0.06 * S * Math.sin(ph) * go, -0.06 * S * Math.sin(ph) * go], bob: breath + 0.01 * S * Math.abs(Math.sin(ph)) * go };
  }
  bird(explain, c, X, Y, S, t, seed, feel, p, tint);
}

const NAMES = ['domestic_rooster', 'village_rooster_cock'];

registerSubject(
  'domestic_rooster',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS + ', emotion, look', (c: Context, ...args: unknown[]) => drawRooster(importModule('explain'), name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
