// A bonnet macaque of southern India: grey-brown fur above with a golden tinge, pale underparts,
// a bare pinkish face with close-set brown eyes under a brow ridge and a short muzzle, and its
// "bonnet" - a cap of long dark-tipped hair whorling out from the crown and parted down the
// middle; the tail is longer than the body.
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

const CAST = castOf({ fur: '#8c7b60', golden: '#a88a58', belly: '#d9cdb6', cap: '#5b4a36', tip: '#2e241a', face: '#e2a18c', brow: '#c97f6e', muzzle: '#eab2a0', iris: '#5b3a1e', hand: '#6a5544', fruit: '#e8c23a', shadow: '#14100a' });
const POSES = ['sit', 'walk', 'eat', 'close'];

type Pt = [number, number];

// The bonnet: a cap of long hairs whorling out from the crown over the top of the head and
// overhanging its sides, parted down the middle; `facing` swings it back for the profile.
function bonnet(c: Context, x: number, y: number, h: number, fur: string, t: number, facing = 0): void {
  c.save();
  c.translate(x, y);
  c.rotate(facing);
  const cap = mix(CAST.cap, fur, 0.3);
  c.new_path();
  c.move_to(-1.02 * h, 0.42 * h);
  c.curve_to(-1.05 * h, -0.3 * h, -0.4 * h, -0.62 * h, 0, -0.6 * h);
  c.curve_to(0.4 * h, -0.62 * h, 1.05 * h, -0.3 * h, 1.02 * h, 0.42 * h);
  c.curve_to(0.7 * h, 0.05 * h, 0.3 * h, -0.1 * h, 0, -0.12 * h);
  c.curve_to(-0.3 * h, -0.1 * h, -0.7 * h, 0.05 * h, -1.02 * h, 0.42 * h);
  c.close_path();
  setc(c, cap, 1);
  c.fill();
  c.set_line_cap('round');
  for (let i = 0; i < 24; i++) {
    const side = i % 2 ? 1 : -1, k = (Math.floor(i / 2) + 0.5) / 12;
    const ang = -Math.PI / 2 + side * (0.15 + 1.85 * k) + 0.04 * Math.sin(1.3 * t + i);
    const x0 = side * 0.03 * h, y0 = -0.5 * h;
    const x1 = Math.cos(ang) * 1.0 * h, y1 = -0.08 * h + Math.sin(ang) * 0.55 * h + 0.15 * h * k;
    c.new_path();
    c.move_to(x0, y0);
    c.curve_to(x0 + side * 0.3 * h, y0 - 0.05 * h, x1, y1 - 0.2 * h, x1, y1);
    c.set_line_width(0.06 * h);
    setc(c, i % 4 < 2 ? tone(cap, 0.12) : CAST.tip, 0.8);
    c.stroke();
  }
  // the parting
  c.new_path();
  c.move_to(0, -0.58 * h);
  c.line_to(0, -0.2 * h);
  c.set_line_width(0.04 * h);
  setc(c, CAST.face, 0.7);
  c.stroke();
  c.restore();
}

// The face from the front at head centre (x, y), head radius h.
function faceFront(explain: PyModule, c: Context, x: number, y: number, h: number, t: number, seed: number, feel: EyeFeel, fur: string, chew: number): void {
  for (const side of [-1, 1]) {
    ell(c, x + side * 0.92 * h, y + 0.02 * h, 0.16 * h, 0.22 * h);
    setc(c, CAST.brow, 1);
    c.fill();
  }
  solid(explain, c, (g: Context) => ell(g, x, y, h, 0.95 * h), fur, x, y, h, 1, 0.2, 0.2, true);
  bonnet(c, x, y - 0.25 * h, h, fur, t);
  // the bare face: brow ridge, eyes close-set, the short muzzle
  ell(c, x, y + 0.17 * h, 0.52 * h, 0.72 * h);
  setc(c, CAST.face, 1);
  c.fill();
  c.new_path();
  c.move_to(x - 0.42 * h, y - 0.12 * h);
  c.curve_to(x - 0.25 * h, y - 0.3 * h, x + 0.25 * h, y - 0.3 * h, x + 0.42 * h, y - 0.12 * h);
  c.set_line_width(0.12 * h);
  setc(c, CAST.brow, 1);
  c.stroke();
  for (const side of [-1, 1]) subjectEye(c, x + side * 0.18 * h, y - 0.02 * h, 0.12 * h, t, seed, feel, { iris: CAST.iris, lid: CAST.brow, ratio: 0.8, dilate: 0.45 });
  ell(c, x, y + 0.46 * h + 0.02 * h * chew, 0.32 * h, 0.3 * h + 0.03 * h * chew);
  setc(c, CAST.muzzle, 1);
  c.fill();
  for (const side of [-1, 1]) {
    ell(c, x + side * 0.07 * h, y + 0.32 * h, 0.04 * h, 0.025 * h);
    setc(c, '#6a3a30', 1);
    c.fill();
  }
  c.new_path();
  c.move_to(x - 0.16 * h, y + 0.52 * h + 0.02 * h * chew);
  c.curve_to(x - 0.05 * h, y + 0.56 * h + 0.03 * h * chew, x + 0.05 * h, y + 0.56 * h + 0.03 * h * chew, x + 0.16 * h, y + 0.52 * h + 0.02 * h * chew);
  c.set_line_width(Math.max(0.8, 0.025 * h));
  setc(c, '#6a3a30', 1);
  c.stroke();
}

function sitting(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, seed: number, feel: EyeFeel, fur: string, eat: number): void {
  const breathe = 1 + 0.025 * Math.sin(1.6 * t);
  const ground = Y + 0.44 * S;
  contact(c, X, ground, 0.7 * S, 0.4, CAST.shadow, CAST.shadow);
  // the long tail hangs behind and curls along the ground
  limb(explain, c, [[X + 0.08 * S, Y + 0.3 * S], [X + 0.3 * S, Y + 0.34 * S], [X + 0.34 * S + 0.02 * S * Math.sin(0.9 * t), Y + 0.46 * S], [X + 0.46 * S, Y + 0.4 * S]], 0.03 * S, 0.012 * S, fur, 1, 0.2, true, 30);
  const body = () => ell(c, X, Y + 0.14 * S, 0.19 * S * breathe, 0.25 * S);
  solid(explain, c, body, fur, X, Y + 0.12 * S, 0.25 * S, 1, 0.3, 0.2, true);
  ell(c, X, Y + 0.2 * S, 0.11 * S * breathe, 0.17 * S);
  setc(c, CAST.belly, 0.8);
  c.fill();
  // folded legs, knees up either side; feet on the ground
  for (const side of [-1, 1]) {
    limb(explain, c, [[X + side * 0.1 * S, Y + 0.32 * S], [X + side * 0.2 * S, Y + 0.26 * S], [X + side * 0.24 * S, Y + 0.2 * S], [X + side * 0.2 * S, Y + 0.16 * S]], 0.07 * S, 0.05 * S, tone(fur, -0.05), 1, 0.2, true, 20);
    limb(explain, c, [[X + side * 0.2 * S, Y + 0.17 * S], [X + side * 0.21 * S, Y + 0.28 * S], [X + side * 0.18 * S, Y + 0.36 * S], [X + side * 0.14 * S, Y + 0.41 * S]], 0.038 * S, 0.024 * S, tone(fur, -0.08), 1, 0.2, true, 20);
    ell(c, X + side * 0.12 * S, ground - 0.018 * S, 0.055 * S, 0.02 * S);
    setc(c, CAST.hand, 1);
    c.fill();
    for (let k = 0; k < 4; k++) {
      ell(c, X + side * (0.08 + 0.022 * k) * S, ground - 0.008 * S, 0.009 * S, 0.009 * S);
      setc(c, tone(CAST.hand, -0.15), 1);
      c.fill();
    }
  }
  // arms: the left rests on its knee; the right brings food to the mouth as `eat` grows
  const hx = X - 0.2 * S, hy = Y + 0.15 * S;
  limb(explain, c, [[X - 0.14 * S, Y - 0.06 * S], [X - 0.2 * S, Y + 0.02 * S], [X - 0.2 * S, Y + 0.08 * S], [hx, hy]], 0.03 * S, 0.022 * S, fur, 1, 0.2, true, 20);
  const up = smooth(eat);
  const rx = X + 0.2 * S - 0.2 * S * up, ry = Y + 0.15 * S - 0.26 * S * up;
  limb(explain, c, [[X + 0.14 * S, Y - 0.06 * S], [X + 0.22 * S, Y + 0.04 * S], [X + 0.2 * S - 0.02 * S * up, Y + 0.1 * S - 0.04 * S * up], [rx, ry]], 0.03 * S, 0.022 * S, fur, 1, 0.2, true, 20);
  for (const [px, py] of [[hx, hy], [rx, ry]] as Pt[]) {
    ell(c, px, py, 0.03 * S, 0.025 * S);
    setc(c, CAST.hand, 1);
    c.fill();
  }
  const chew = eat > 0 ? (0.5 + 0.5 * Math.sin(9 * t)) * up : 0;
  faceFront(explain, c, X + 0.01 * S * Math.sin(0.7 * t), Y - 0.25 * S, 0.14 * S, t, seed, feel, fur, chew);
  if (eat > 0) {
    // a piece of fruit in the raised hand, held to the mouth
    ell(c, rx + 0.01 * S, ry - 0.03 * S, 0.035 * S, 0.05 * S);
    setc(c, CAST.fruit, 1);
    c.fill_preserve();
    setc(c, tone(CAST.fruit, -0.35), 1);
    c.set_line_width(Math.max(0.8, 0.004 * S));
    c.stroke();
    ell(c, rx, ry, 0.03 * S, 0.022 * S);
    setc(c, CAST.hand, 1);
    c.fill();
  }
}

function walking(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, a: number, seed: number, feel: EyeFeel, fur: string): void {
  const go = 0.06 * S * smooth(a), bx = X - 0.04 * S + go;
  const ground = Y + 0.24 * S, ph = 2 * Math.PI * 1.1 * t;
  contact(c, bx, ground, 0.75 * S, 0.4, CAST.shadow, CAST.shadow);
  const bob = 0.008 * S * Math.sin(2 * ph);
  // the tail arcs up from the rump and droops toward its tip
  limb(explain, c, [[bx - 0.22 * S, Y - 0.06 * S + bob], [bx - 0.36 * S, Y - 0.22 * S], [bx - 0.44 * S, Y - 0.1 * S + 0.02 * S * Math.sin(ph)], [bx - 0.42 * S, Y + 0.12 * S]], 0.028 * S, 0.012 * S, fur, 1, 0.2, true, 30);
  const leg = (hx: number, hy: number, phase: number, dark: number, fore: boolean) => {
    const s = Math.sin(ph + phase), lift = Math.max(0, Math.cos(ph + phase)) * 0.04 * S;
    const fx = hx + 0.08 * S * s, fy = ground - lift;
    const kx = (hx + fx) / 2 + (fore ? -0.03 : 0.04) * S, ky = (hy + fy) / 2 - 0.01 * S;
    const col = tone(fur, dark);
    limb(explain, c, [[hx, hy], [kx, ky - 0.03 * S], [kx, ky + 0.02 * S], [fx, fy]], 0.05 * S, 0.028 * S, col, 1, 0.2, true, 20);
    ell(c, fx + 0.02 * S, fy - 0.005 * S, 0.035 * S, 0.012 * S);
    setc(c, CAST.hand, 1);
    c.fill();
  };
  leg(bx + 0.16 * S, Y + 0.02 * S + bob, Math.PI, -0.15, true);
  leg(bx - 0.17 * S, Y + bob, 0, -0.15, false);
  solid(explain, c, (g: Context) => ell(g, bx, Y - 0.02 * S + bob, 0.25 * S, 0.11 * S), fur, bx, Y - 0.04 * S, 0.25 * S, 1, 0.3, 0.2, true);
  ell(c, bx + 0.02 * S, Y + 0.05 * S + bob, 0.18 * S, 0.04 * S);
  setc(c, CAST.belly, 0.6);
  c.fill();
  leg(bx + 0.14 * S, Y + 0.02 * S + bob, 0, 0, true);
  leg(bx - 0.15 * S, Y + bob, Math.PI, 0, false);
  // the head in profile: the bonnet swept back, the pink face and its muzzle forward
  const hx = bx + 0.3 * S, hy = Y - 0.1 * S + bob, h = 0.1 * S;
  solid(explain, c, (g: Context) => ell(g, hx, hy, h, 0.95 * h), fur, hx, hy, h, 1, 0.2, 0.2, true);
  bonnet(c, hx - 0.1 * h, hy - 0.2 * h, 0.95 * h, fur, t, -0.45);
  c.new_path();
  c.move_to(hx + 0.1 * h, hy - 0.5 * h);
  c.curve_to(hx + 0.8 * h, hy - 0.5 * h, hx + 1.25 * h, hy + 0.05 * h, hx + 1.2 * h, hy + 0.4 * h);
  c.curve_to(hx + 1.1 * h, hy + 0.75 * h, hx + 0.5 * h, hy + 0.85 * h, hx + 0.1 * h, hy + 0.6 * h);
  c.close_path();
  setc(c, CAST.face, 1);
  c.fill();
  c.new_path();
  c.move_to(hx + 0.3 * h, hy - 0.35 * h);
  c.line_to(hx + 0.85 * h, hy - 0.28 * h);
  c.set_line_width(0.12 * h);
  setc(c, CAST.brow, 1);
  c.stroke();
  ell(c, hx + 1.12 * h, hy + 0.22 * h, 0.04 * h, 0.03 * h);
  setc(c, '#6a3a30', 1);
  c.fill();
  c.new_path();
  c.move_to(hx + 1.1 * h, hy + 0.55 * h);
  c.line_to(hx + 0.7 * h, hy + 0.6 * h);
  c.set_line_width(Math.max(0.8, 0.04 * h));
  c.stroke();
  subjectEye(c, hx + 0.62 * h, hy - 0.12 * h, 0.14 * h, t, seed, feel, { iris: CAST.iris, lid: CAST.brow, ratio: 0.8, dilate: 0.45 });
  ell(c, hx - 0.25 * h, hy - 0.05 * h, 0.14 * h, 0.2 * h);
  setc(c, CAST.brow, 1);
  c.fill();
}

export function drawBonnetMacaque(explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('bonnet_macaque', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('bonnet_macaque', args[7], args[8]);
  if (!(S > 0)) return;
  const fur = mix(CAST.fur, CAST.golden, new Random(seed).uniform(0, 0.8));
  if (P === 'close') return faceFront(explain, c, X, Y + 0.05 * S, 0.36 * S, t, seed, feel, fur, 0.3 * a * (0.5 + 0.5 * Math.sin(2 * t)));
  if (P === 'walk') return walking(explain, c, X, Y, S, t, a, seed, feel, fur);
  sitting(explain, c, X, Y, S, t, seed, feel, fur, P === 'eat' ? a : 0);
}

registerSubject(
  'bonnet_macaque',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_bonnet_macaque', pyfunc(DRAW_ARGS + ', emotion, look', (c: Context, ...args: unknown[]) => drawBonnetMacaque(importModule('explain'), c, args)));
  },
  [{ name: 'bonnet_macaque', fn: 'draw_bonnet_macaque' }],
);
