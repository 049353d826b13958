// A forearm and hand in a long-sleeved cotton shirt, held out from the left: the buttoned cuff at
// the wrist, the relaxed hand palm down with its thumb, knuckles and nails. Torn, the sleeve has
// a ragged hole with frayed threads and a hanging flap, the skin showing through - the work of a
// teething puppy's milk teeth.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { limb } from '../drawkit/bodies';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  shirt: '#6f9ccf', fold: '#4a74a8', cuff: '#7aa6d8', button: '#f2efe8', thread: '#a9c4e6', skin: '#d9a07a', nail: '#f0c8b8', scratch: '#c0504a',
});
const POSES = ['rest', 'tug', 'close'];

const SHIRTS = ['#6f9ccf', '#f2f2ee', '#8a9a6a', '#c8a0a0', '#5a6a8a'];
const SKINS = ['#f0c8a8', '#d9a07a', '#b87a52', '#8a5a3a', '#5e3c26'];

type Arm = { shirt: string; skin: string; jag: number[]; threads: [number, number, number][] };

function variant(seed: number): Arm {
  const r = new Random(seed);
  return {
    shirt: SHIRTS[Math.floor(r.uniform(0, SHIRTS.length))],
    skin: SKINS[Math.floor(r.uniform(0, SKINS.length))],
    jag: Array.from({ length: 22 }, () => r.uniform(0.8, 1.2)),
    threads: Array.from({ length: 12 }, () => [r.uniform(0, 1), r.uniform(0.02, 0.06), r.uniform(-0.5, 0.5)] as [number, number, number]),
  };
}

// The hand at the wrist (x, y), width w, palm down, pointing right.
function hand(ex: PyModule, c: Context, x: number, y: number, w: number, t: number, skin: string, curl: number): void {
  // the back of the hand: a rounded wedge widening to the knuckles
  c.new_path();
  c.move_to(x, y - 0.45 * w);
  c.curve_to(x + 0.5 * w, y - 0.55 * w, x + 0.9 * w, y - 0.5 * w, x + 1.05 * w, y - 0.35 * w);
  c.curve_to(x + 1.15 * w, y - 0.1 * w, x + 1.15 * w, y + 0.25 * w, x + 1.0 * w, y + 0.42 * w);
  c.curve_to(x + 0.6 * w, y + 0.5 * w, x + 0.2 * w, y + 0.5 * w, x, y + 0.45 * w);
  c.close_path();
  c.set_source(linear(x, y - 0.5 * w, x, y + 0.5 * w, [[0, tone(skin, 0.12), 1], [0.6, skin, 1], [1, tone(skin, -0.18), 1]]));
  c.fill_preserve();
  setc(c, tone(skin, -0.4), 0.6);
  c.set_line_width(Math.max(1, 0.03 * w));
  c.stroke();
  // four fingers from the knuckles, relaxed and curling a little, the nearest lowest
  for (let i = 0; i < 4; i++) {
    const ky = y - 0.3 * w + 0.22 * w * i, kx = x + 1.0 * w + 0.04 * w * Math.sin(i);
    const len = (i === 0 ? 0.75 : i === 3 ? 0.6 : 0.85) * w;
    const bend = curl + 0.05 * Math.sin(1.3 * t + i);
    const mx = kx + 0.55 * len, my = ky + 0.15 * len * (1 + bend);
    const tx = kx + len * (1 - 0.35 * bend), ty = ky + 0.45 * len * (0.3 + bend);
    limb(ex, c, [[kx - 0.05 * w, ky], [mx - 0.2 * len, my - 0.05 * len], [mx + 0.1 * len, my], [tx, ty]], 0.11 * w, 0.085 * w, tone(skin, -0.03 * i), 1, 0.2, true, 12);
    c.new_path();
    c.save();
    c.translate(tx - 0.05 * w, ty - 0.03 * w);
    c.rotate(Math.atan2(ty - my, tx - mx));
    c.scale(0.09 * w, 0.06 * w);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.nail, 0.9);
    c.fill();
  }
  // the thumb along the near side
  limb(ex, c, [[x + 0.35 * w, y + 0.3 * w], [x + 0.6 * w, y + 0.55 * w], [x + 0.8 * w, y + 0.6 * w], [x + 0.95 * w, y + 0.55 * w]], 0.15 * w, 0.11 * w, tone(skin, -0.05), 1, 0.2, true, 12);
}

// The ragged hole's outline round (x, y), radius rx by ry, torn open to `k`.
function hole(c: Context, x: number, y: number, rx: number, ry: number, jag: number[], k: number): void {
  c.new_path();
  jag.forEach((j, i) => {
    const a = (2 * Math.PI * i) / jag.length, d = i % 2 ? j : 0.86 * j;
    const px = x + rx * k * d * Math.cos(a), py = y + ry * k * d * Math.sin(a);
    if (i) c.line_to(px, py);
    else c.move_to(px, py);
  });
  c.close_path();
}

function drawArm(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const ex = importModule('explain');
  const arm = variant(seed);
  const shirt = arm.shirt;
  const startTorn = name === 'forearm_in_torn_sleeve' ? 1 : 0;
  if (P === 'close') {
    // the tear up close: frayed threads of the weave round the hole, skin beneath
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    c.set_source(linear(X, Y - 0.5 * S, X, Y + 0.5 * S, [[0, tone(shirt, 0.08), 1], [1, tone(shirt, -0.12), 1]]));
    c.paint();
    // the weave
    c.set_line_width(Math.max(0.5, 0.004 * S));
    for (let i = -24; i <= 24; i++) {
      c.new_path();
      c.move_to(X - 0.5 * S, Y + i * 0.02 * S);
      c.line_to(X + 0.5 * S, Y + i * 0.02 * S);
      c.move_to(X + i * 0.02 * S, Y - 0.5 * S);
      c.line_to(X + i * 0.02 * S, Y + 0.5 * S);
      setc(c, tone(shirt, -0.15), 0.35);
      c.stroke();
    }
    const open = 0.9 + 0.05 * Math.sin(0.8 * t);
    hole(c, X, Y, 0.3 * S, 0.24 * S, arm.jag, open);
    setc(c, arm.skin, 1);
    c.fill();
    threads(c, X, Y, 0.3 * S, 0.24 * S, arm, open, t, S, shirt);
    c.restore();
    return;
  }
  // rest: the arm held out, breathing a little; tug: pulled to and fro, the tear growing
  const tug = P === 'tug' ? smooth(a) : 0;
  const dx = P === 'tug' ? 0.03 * S * Math.sin(7 * t) * (0.3 + tug) : 0.005 * S * Math.sin(1.2 * t);
  const torn = Math.max(startTorn * 0.8, tug);
  const x0 = X - 0.48 * S, wx = X + dx, y = Y + 0.02 * S * Math.sin(0.9 * t) * (1 - tug);
  const thick = 0.12 * S;
  hand(ex, c, wx - 0.04 * S, y + 0.01 * S, 0.23 * S, t, arm.skin, 0.35 + 0.1 * tug);
  // the sleeve, a soft tube with folds, ending in the buttoned cuff
  const sleeve = (g: Context) => {
    g.new_path();
    g.move_to(x0, y - 1.25 * thick);
    g.curve_to(X - 0.2 * S, y - 1.2 * thick, wx - 0.15 * S, y - 1.05 * thick, wx, y - thick);
    g.line_to(wx, y + thick);
    g.curve_to(wx - 0.15 * S, y + 1.1 * thick + 0.02 * S * torn, X - 0.2 * S, y + 1.25 * thick, x0, y + 1.3 * thick);
    g.close_path();
  };
  sleeve(c);
  c.set_source(linear(X, y - 1.3 * thick, X, y + 1.3 * thick, [[0, tone(shirt, 0.15), 1], [0.55, shirt, 1], [1, tone(shirt, -0.25), 1]]));
  c.fill_preserve();
  setc(c, tone(shirt, -0.45), 0.7);
  c.set_line_width(Math.max(1, 0.006 * S));
  c.stroke();
  for (let i = 0; i < 4; i++) {
    const fx = x0 + (0.1 + 0.15 * i) * S;
    c.new_path();
    c.move_to(fx, y - 1.1 * thick);
    c.curve_to(fx + 0.04 * S, y - 0.4 * thick, fx - 0.02 * S, y + 0.3 * thick, fx + 0.05 * S, y + 1.1 * thick);
    setc(c, tone(shirt, -0.3), 0.35);
    c.set_line_width(Math.max(1, 0.01 * S));
    c.stroke();
  }
  c.new_path();
  c.rectangle(wx - 0.08 * S, y - thick, 0.08 * S, 2 * thick);
  setc(c, tone(shirt, 0.06), 1);
  c.fill_preserve();
  setc(c, tone(shirt, -0.4), 0.7);
  c.stroke();
  c.new_path();
  c.arc(wx - 0.04 * S, y - 0.45 * thick, 0.014 * S, 0, 2 * Math.PI);
  setc(c, CAST.button, 1);
  c.fill();
  if (torn > 0.02) {
    // the hole over the forearm, skin and a scratch showing, a flap of cloth hanging from it
    const hx = X - 0.17 * S + 0.6 * dx, hy = y + 0.1 * thick;
    hole(c, hx, hy, 0.13 * S, 0.09 * S, arm.jag, torn);
    setc(c, arm.skin, 1);
    c.fill();
    if (torn > 0.5) {
      c.new_path();
      c.move_to(hx - 0.05 * S, hy - 0.01 * S);
      c.line_to(hx + 0.04 * S, hy + 0.02 * S);
      c.move_to(hx - 0.03 * S, hy + 0.02 * S);
      c.line_to(hx + 0.05 * S, hy + 0.04 * S);
      setc(c, CAST.scratch, 0.6 * (torn - 0.5) * 2);
      c.set_line_width(Math.max(0.8, 0.005 * S));
      c.stroke();
    }
    threads(c, hx, hy, 0.13 * S, 0.09 * S, arm, torn, t, S, shirt);
    const sway = 0.1 * Math.sin(2 * t) + (P === 'tug' ? 0.2 * Math.sin(7 * t) * tug : 0);
    c.save();
    c.translate(hx + 0.02 * S, hy + 0.09 * S * torn);
    c.rotate(sway);
    c.new_path();
    c.move_to(-0.06 * S * torn, 0);
    c.line_to(0.06 * S * torn, 0);
    c.line_to(0.04 * S * torn, 0.12 * S * torn);
    c.line_to(0.0, 0.1 * S * torn);
    c.line_to(-0.04 * S * torn, 0.13 * S * torn);
    c.close_path();
    setc(c, tone(shirt, -0.15), 1);
    c.fill_preserve();
    setc(c, tone(shirt, -0.45), 0.7);
    c.set_line_width(Math.max(0.8, 0.004 * S));
    c.stroke();
    c.restore();
  }
}

function threads(c: Context, x: number, y: number, rx: number, ry: number, arm: Arm, k: number, t: number, S: number, shirt: string): void {
  c.set_line_cap('round');
  for (const [u, len, bend] of arm.threads) {
    const a = 2 * Math.PI * u, px = x + rx * k * Math.cos(a), py = y + ry * k * Math.sin(a);
    const L = len * S * k;
    c.new_path();
    c.move_to(px, py);
    c.curve_to(px - Math.cos(a) * 0.5 * L, py - Math.sin(a) * 0.5 * L + bend * L, px - Math.cos(a) * L, py - Math.sin(a) * L + 0.2 * L * Math.sin(2 * t + u * 9), px - Math.cos(a) * L + 0.3 * bend * L, py - Math.sin(a) * L + 0.6 * L);
    setc(c, mix(shirt, CAST.thread, 0.5), 0.9);
    c.set_line_width(Math.max(0.8, 0.006 * S));
    c.stroke();
  }
}

const NAMES = ['forearm_in_torn_sleeve', 'shirt_sleeve_with_hand'];

registerSubject(
  'forearm_in_torn_sleeve',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawArm(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
