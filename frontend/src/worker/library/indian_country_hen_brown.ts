// An Indian country (desi) hen in side view, facing right: a plump red-brown bird with golden
// hackles round the neck, dark-edged wing feathers, a short raised black tail glossed green, a
// small red single comb and wattles, a yellow beak, orange eyes and yellow legs with four toes.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { bez, bez_d, linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { castOf, registerSubject, subjectArgs } from './subject';
import { ellipse } from './paths';

const CAST = castOf({
  body: '#9a4f24', breast: '#b86a34', hackle: '#d9953f', edge: '#4a2410', wing: '#7e3c1a', tail: '#1d1a17', sheen: '#2f6b4f',
  comb: '#d8262a', wattle: '#c91f26', lobe: '#e24a3a', beak: '#e7b84a', leg: '#d9b048', iris: '#dc7a26', skin: '#d94a3a', shadow: '#1e140c',
});
const POSES = ['stand', 'peck', 'walk', 'sit', 'close'];

type Hen = { body: string; breast: string; hackle: string; flecks: [number, number][] };

function variant(seed: number): Hen {
  const r = new Random(seed);
  const k = r.uniform(-0.1, 0.12);
  return {
    body: tone(CAST.body, k), breast: tone(CAST.breast, k), hackle: mix(CAST.hackle, '#b8722e', r.uniform(0, 0.6)),
    flecks: Array.from({ length: 22 }, () => [r.uniform(-1, 1), r.uniform(-1, 1)] as [number, number]),
  };
}

// The head at (hx, hy), radius q, beak pointing along `ang` (0 = right).
function head(c: Context, hx: number, hy: number, q: number, ang: number, t: number, seed: number, feel: EyeFeel, hen: Hen, open: number): void {
  c.save();
  c.translate(hx, hy);
  c.rotate(ang);
  // single comb: a low row of rounded points along the crown
  c.new_path();
  c.move_to(-0.55 * q, -0.7 * q);
  const pts = 5;
  for (let i = 0; i < pts; i++) {
    const u = (i + 0.5) / pts, px = -0.55 * q + 1.2 * q * u;
    c.curve_to(px - 0.12 * q, -(1.05 + 0.15 * Math.sin(Math.PI * u)) * q, px + 0.12 * q, -(1.05 + 0.15 * Math.sin(Math.PI * u)) * q, px + 0.12 * q, -0.8 * q);
  }
  c.line_to(0.7 * q, -0.55 * q);
  c.close_path();
  setc(c, CAST.comb, 1);
  c.fill_preserve();
  setc(c, tone(CAST.comb, -0.3), 0.8);
  c.set_line_width(Math.max(0.8, 0.05 * q));
  c.stroke();
  // wattles under the beak, swinging a little
  const sw = 0.08 * q * Math.sin(3 * t);
  c.new_path();
  ellipse(c, 0.55 * q + sw, 0.85 * q, 0.22 * q, 0.32 * q);
  setc(c, CAST.wattle, 1);
  c.fill();
  // the head, feathered in the hackle colour
  c.new_path();
  ellipse(c, 0, 0, q, 0.88 * q);
  c.set_source(radial(-0.2 * q, -0.3 * q, 0, 0, 0, q, [[0, tone(hen.hackle, 0.15), 1], [1, tone(hen.hackle, -0.2), 1]]));
  c.fill();
  // bare red face skin round the eye, the red earlobe behind
  c.new_path();
  ellipse(c, 0.25 * q, 0.05 * q, 0.45 * q, 0.38 * q);
  setc(c, CAST.skin, 0.75);
  c.fill();
  c.new_path();
  ellipse(c, -0.25 * q, 0.35 * q, 0.14 * q, 0.18 * q);
  setc(c, CAST.lobe, 1);
  c.fill();
  // the beak: upper mandible curving down over the lower one, opening when it clucks
  const gape = 0.18 * q * open;
  c.new_path();
  c.move_to(0.8 * q, -0.2 * q);
  c.curve_to(1.2 * q, -0.2 * q, 1.45 * q, 0.0, 1.5 * q, 0.12 * q);
  c.curve_to(1.3 * q, 0.08 * q, 1.0 * q, 0.12 * q, 0.82 * q, 0.12 * q);
  c.close_path();
  setc(c, CAST.beak, 1);
  c.fill_preserve();
  setc(c, tone(CAST.beak, -0.35), 0.9);
  c.set_line_width(Math.max(0.7, 0.04 * q));
  c.stroke();
  c.new_path();
  c.move_to(0.82 * q, 0.14 * q);
  c.curve_to(1.05 * q, 0.16 * q + gape, 1.25 * q, 0.16 * q + gape, 1.38 * q, 0.15 * q + gape);
  c.line_to(0.82 * q, 0.3 * q);
  c.close_path();
  setc(c, tone(CAST.beak, -0.08), 1);
  c.fill();
  c.new_path();
  c.arc(1.0 * q, -0.08 * q, 0.04 * q, 0, 2 * Math.PI);
  setc(c, tone(CAST.beak, -0.5), 0.9);
  c.fill();
  subjectEye(c, 0.3 * q, -0.08 * q, 0.22 * q, t, seed, feel, { iris: CAST.iris, pupil: 'round', lid: '#b8402e', ratio: 0.95, dilate: 0.42 });
  c.restore();
}

// A leg from the hip down to the foot on the ground at (fx, fy), with three toes forward and one back.
function leg(ex: PyModule, c: Context, hx: number, hy: number, fx: number, fy: number, S: number, lift: number): void {
  const kx = (hx + fx) / 2 - 0.02 * S, ky = (hy + fy) / 2;
  limb(ex, c, [[hx, hy], [kx, ky], [kx, ky], [fx, fy - lift]], 0.045 * S, 0.012 * S, CAST.body, 1, 0.15, true, 16);
  c.save();
  c.set_line_cap('round');
  c.set_line_width(Math.max(1.2, 0.014 * S));
  setc(c, CAST.leg, 1);
  c.new_path();
  c.move_to(kx + 0.01 * S, ky + 0.02 * S);
  c.line_to(fx, fy - lift);
  c.stroke();
  const spread = 1 - 0.6 * (lift > 0 ? 1 : 0);
  for (const [dx, dy] of [[0.07, 0], [0.05, 0.01], [0.035, -0.005], [-0.04, -0.005]]) {
    c.new_path();
    c.move_to(fx, fy - lift);
    c.line_to(fx + dx * S * spread, fy - lift + dy * S + (lift > 0 ? 0.02 * S : 0));
    c.stroke();
  }
  c.restore();
}

// The neck: a band of hackle feathers along a curve, widest at the shoulders, with pointed
// feather tips overlapping down its length.
function neck(c: Context, P: [number, number][], w0: number, w1: number, col: string): void {
  const n = 16, side: [number, number][] = [], other: [number, number][] = [];
  for (let i = 0; i <= n; i++) {
    const [x, y] = bez(P, i / n), [dx, dy] = bez_d(P, i / n), l = Math.hypot(dx, dy) || 1;
    const w = w0 + (w1 - w0) * (i / n);
    side.push([x - (dy / l) * w, y + (dx / l) * w]);
    other.push([x + (dy / l) * w, y - (dx / l) * w]);
  }
  c.new_path();
  side.forEach(([x, y], i) => (i ? c.line_to(x, y) : c.move_to(x, y)));
  for (let i = other.length - 1; i >= 0; i--) c.line_to(other[i][0], other[i][1]);
  c.close_path();
  const [x0, y0] = P[0], [x1, y1] = P[3];
  c.set_source(linear(x0, y0, x1, y1, [[0, tone(col, -0.22), 1], [1, tone(col, 0.08), 1]]));
  c.fill();
  // hackle feathers: long pointed tips overlapping down the neck, in staggered rows
  c.set_line_width(Math.max(0.8, 0.06 * w1));
  for (let i = 1; i < n; i++) {
    const [cx0, cy0] = bez(P, i / n), [dx, dy] = bez_d(P, i / n), l = Math.hypot(dx, dy) || 1;
    const ux = -dx / l, uy = -dy / l;
    const w = w0 + (w1 - w0) * (i / n), len = 1.2 * ((w0 + w1) / 2) / 2.2;
    for (const k of i % 2 ? [-0.55, 0, 0.55] : [-0.28, 0.28]) {
      const px = cx0 - uy * w * k, py = cy0 + ux * w * k;
      c.new_path();
      c.move_to(px - uy * 0.18 * w, py + ux * 0.18 * w);
      c.curve_to(px + ux * 0.4 * len, py + uy * 0.4 * len, px + ux * 0.8 * len, py + uy * 0.8 * len, px + ux * len, py + uy * len);
      c.curve_to(px + ux * 0.8 * len, py + uy * 0.8 * len, px + ux * 0.4 * len, py + uy * 0.4 * len, px + uy * 0.18 * w, py - ux * 0.18 * w);
      setc(c, tone(col, -0.3), 0.45);
      c.stroke();
    }
  }
}

function henBody(ex: PyModule, c: Context, X: number, Y: number, S: number, t: number, P: string, a: number, seed: number, feel: EyeFeel, hen: Hen): void {
  const breath = 1 + 0.015 * Math.sin(2.4 * t);
  const sit = P === 'sit' ? smooth(a) : 0;
  const by = Y + 0.04 * S + 0.2 * S * sit;
  const bx = X - 0.04 * S;
  const ground = Y + 0.43 * S;
  // walk: the legs swing in turn and the head bobs back and forth with each step
  const step = P === 'walk' ? 2.2 * t : 0;
  const stride = P === 'walk' ? 0.08 * S * (0.4 + 0.6 * a) : 0;
  contact(c, bx + 0.04 * S, ground, 0.7 * S, 0.3, CAST.shadow, CAST.shadow);
  if (sit < 0.5) {
    const hipY = by + 0.16 * S;
    for (const k of [0, 1]) {
      const ph = step * Math.PI + k * Math.PI;
      const fx = bx + (k ? 0.04 : -0.02) * S + stride * Math.sin(ph);
      const lift = P === 'walk' ? Math.max(0, Math.cos(ph)) * 0.04 * S * (0.4 + 0.6 * a) : 0;
      leg(ex, c, bx + (k ? 0.03 : -0.03) * S, hipY, fx, ground, S, lift);
    }
  }
  // the short tail: a raised fan of dark feathers glossed green
  const tb = 0.04 * Math.sin(1.7 * t);
  for (let i = 0; i < 6; i++) {
    const ang = -2.0 - 0.16 * i + tb, len = (0.24 - 0.012 * i) * S;
    const x0 = bx - 0.2 * S, y0 = by - 0.05 * S;
    c.new_path();
    ellipse(c, x0 + 0.5 * len * Math.cos(ang), y0 + 0.5 * len * Math.sin(ang), 0.5 * len, 0.045 * S, ang);
    c.set_source(linear(x0, y0, x0 + len * Math.cos(ang), y0 + len * Math.sin(ang), [[0, CAST.tail, 1], [0.7, mix(CAST.tail, CAST.sheen, 0.6), 1], [1, CAST.tail, 1]]));
    c.fill();
  }
  // neck and head: pecking swings the head down to the ground and back; walking bobs it
  const peck = P === 'peck' ? Math.max(0, Math.sin(5 * t)) ** 2 * (0.3 + 0.7 * a) : 0;
  const bob = P === 'walk' ? 0.03 * S * Math.sin(4.4 * t) : P === 'stand' ? 0.006 * S * Math.sin(1.3 * t) : 0;
  const up: [number, number] = [bx + 0.25 * S + bob, by - 0.27 * S + 0.1 * S * sit];
  const down: [number, number] = [bx + 0.38 * S, ground - 0.07 * S];
  const hx = up[0] + (down[0] - up[0]) * peck, hy = up[1] + (down[1] - up[1]) * peck;
  const nx = bx + 0.15 * S, ny = by - 0.05 * S;
  neck(c, [[nx, ny], [nx + 0.06 * S, ny - 0.06 * S], [hx - 0.04 * S, hy + 0.05 * S], [hx, hy]], 0.11 * S, 0.055 * S, hen.hackle);
  // the body, a full oval tipped up toward the tail, breast rounder and lighter
  const body = (g: Context) => {
    g.new_path();
    ellipse(g, bx, by, 0.29 * S * breath, 0.19 * S * breath, -0.12);
  };
  solid(ex, c, body, hen.body, bx, by, 0.28 * S, 1, 0.3, 0.3, true);
  c.new_path();
  ellipse(c, bx + 0.14 * S, by + 0.02 * S, 0.14 * S, 0.15 * S, 0.2);
  setc(c, hen.breast, 0.7);
  c.fill();
  // feathering: dark-edged scallops over the back, the folded wing with its flight feathers
  c.save();
  body(c);
  c.clip();
  for (const [fx, fy] of hen.flecks) {
    const px = bx + fx * 0.24 * S, py = by + fy * 0.14 * S;
    c.new_path();
    c.arc(px, py, 0.03 * S, 0.2 * Math.PI, 0.8 * Math.PI);
    setc(c, CAST.edge, 0.5);
    c.set_line_width(Math.max(1, 0.008 * S));
    c.stroke();
  }
  c.restore();
  const flap = P === 'walk' ? 0.02 * Math.sin(4.4 * t) : 0;
  c.new_path();
  c.move_to(bx + 0.12 * S, by - 0.08 * S);
  c.curve_to(bx + 0.02 * S, by - 0.14 * S, bx - 0.2 * S, by - 0.1 * S, bx - 0.27 * S, by - 0.02 * S + flap * S);
  c.curve_to(bx - 0.15 * S, by + 0.08 * S, bx + 0.05 * S, by + 0.08 * S, bx + 0.12 * S, by - 0.08 * S);
  c.close_path();
  c.set_source(linear(bx, by - 0.12 * S, bx, by + 0.08 * S, [[0, tone(CAST.wing, 0.08), 1], [1, tone(CAST.wing, -0.15), 1]]));
  c.fill_preserve();
  setc(c, CAST.edge, 0.8);
  c.set_line_width(Math.max(1, 0.008 * S));
  c.stroke();
  for (let i = 0; i < 5; i++) {
    const u = i / 5;
    c.new_path();
    c.move_to(bx + (0.06 - 0.25 * u) * S, by - (0.06 - 0.06 * u) * S);
    c.line_to(bx + (-0.02 - 0.24 * u) * S, by + (0.05 - 0.04 * u) * S + flap * S);
    setc(c, CAST.edge, 0.7);
    c.stroke();
  }
  const cluck = P === 'stand' ? Math.max(0, Math.sin(3 * t)) ** 8 : 0;
  head(c, hx, hy, 0.065 * S, 1.1 * peck, t, seed, feel, hen, cluck);
}

function drawHen(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('indian_country_hen_brown', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('indian_country_hen_brown', args[7], args[8], a);
  if (!(S > 0)) return;
  const ex = importModule('explain');
  const hen = variant(seed);
  if (P === 'close') {
    // the head up close, turning a little to look about
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    const q = 0.26 * S;
    const hx = X - 0.08 * S, hy = Y + 0.02 * S;
    neck(c, [[hx - 0.12 * S, Y + 0.56 * S], [hx - 0.06 * S, Y + 0.3 * S], [hx, hy + 0.2 * S], [hx, hy]], 0.26 * S, 0.2 * S, hen.hackle);
    head(c, hx, hy, q, 0.06 * Math.sin(0.9 * t), t, seed, feel, hen, Math.max(0, Math.sin(2.5 * t)) ** 10);
    c.restore();
    return;
  }
  henBody(ex, c, X, Y, S, t, P, a, seed, feel, hen);
}

registerSubject(
  'indian_country_hen_brown',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_indian_country_hen_brown', pyfunc('c, x, y, s, t, pose, amount, seed, emotion, look', (c: Context, ...args: unknown[]) => drawHen(c, args)));
  },
  [{ name: 'indian_country_hen_brown', fn: 'draw_indian_country_hen_brown' }],
);
