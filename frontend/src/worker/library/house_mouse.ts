// A house mouse seen from the side, facing right: grey-brown back fading to a paler belly,
// big thin rounded ears, a pointed pink-tipped snout with long whiskers, black bead eyes, pink
// feet and a long, almost hairless, scaly tail nearly as long as the body.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ back: '#8a7a68', belly: '#d8cdbd', ear: '#d9a49c', earRim: '#9a8676', nose: '#e39aa0', foot: '#e8b3ae', tail: '#d6a89e', whisker: '#f2ede6', eye: '#0b0908', shadow: '#1c140e' });
const POSES = ['rest', 'run', 'sniff', 'close'];

// Body and head as one outline: rump left, the snout's point right; `rear` lifts the front.
function bodyPath(c: Context, x: number, y: number, s: number, breath: number, stretch: number): void {
  const b = 1 + 0.03 * breath, L = 1 + 0.12 * stretch;
  c.new_path();
  c.move_to(x + 0.3 * s * L, y + 0.02 * s);
  c.curve_to(x + 0.24 * s * L, y - 0.05 * s, x + 0.2 * s * L, y - 0.12 * s * b, x + 0.1 * s * L, y - 0.14 * s * b);
  c.curve_to(x - 0.02 * s, y - 0.2 * s * b, x - 0.2 * s * L, y - 0.19 * s * b, x - 0.26 * s * L, y - 0.06 * s);
  c.curve_to(x - 0.3 * s * L, y + 0.04 * s, x - 0.24 * s * L, y + 0.1 * s * b, x - 0.14 * s * L, y + 0.1 * s * b);
  c.curve_to(x - 0.02 * s, y + 0.11 * s * b, x + 0.12 * s * L, y + 0.09 * s, x + 0.2 * s * L, y + 0.05 * s);
  c.curve_to(x + 0.25 * s * L, y + 0.04 * s, x + 0.29 * s * L, y + 0.04 * s, x + 0.3 * s * L, y + 0.02 * s);
  c.close_path();
}

function mouse(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, P: string, a: number, seed: number, feel: EyeFeel, tint: string): void {
  const run = P === 'run' ? smooth(a) : 0, sniff = P === 'sniff' ? smooth(a) : 0;
  const gait = 2 * Math.PI * 3.3 * t;
  const bob = run * 0.025 * S * Math.sin(2 * gait);
  const rear = sniff * 0.45; // rising on its hind legs to sniff the air
  const px = X + 0.02 * S, py = Y + 0.06 * S + bob;
  contact(c, X, Y + 0.2 * S, 0.7 * S, 0.3, CAST.shadow, CAST.shadow);
  c.save();
  c.translate(px - 0.18 * S, py + 0.1 * S);
  c.rotate(-rear);
  c.translate(-(px - 0.18 * S), -(py + 0.1 * S));
  // the tail: long, thin, tapering, swaying behind
  const sw = 0.05 * S * Math.sin(1.7 * t) + run * 0.04 * S * Math.sin(gait);
  limb(explain, c, [[px - 0.25 * S, py + 0.03 * S], [px - 0.4 * S, py + 0.12 * S + sw], [px - 0.5 * S, py + 0.02 * S - sw], [px - 0.46 * S, py - 0.12 * S + sw]], 0.016 * S, 0.005 * S, CAST.tail, 1, 0.1, false, 30);
  // legs: a far and a near pair, fore and hind, swinging in a bound when running; the long
  // hind foot and the small forefoot pink and bare
  const legs: [number, number, number, number][] = [[-0.13, 0.05, 0, 0.55], [0.13, 0.05, Math.PI, 0.55], [-0.15, 0.06, 0.5, 1], [0.11, 0.06, Math.PI + 0.5, 1]];
  for (const [lx, ly, ph, shade] of legs) {
    const hind = lx < 0, k = run * Math.sin(gait + ph), lift = run * Math.max(0, -Math.cos(gait + ph));
    const hx = px + lx * S, hy = py + ly * S;
    const fx = hx + 0.08 * S * k + (hind ? -0.01 : 0.015) * S, fy = py + 0.135 * S - 0.04 * S * lift;
    const col = shade < 1 ? tone(tint, -0.25) : tint;
    limb(explain, c, [[hx, hy], [hx + (hind ? -0.03 : 0.01) * S + 0.03 * S * k, hy + 0.04 * S], [fx, fy - 0.03 * S], [fx, fy]], hind ? 0.035 * S : 0.02 * S, 0.01 * S, col, 1, 0.1, false, 16);
    c.new_path();
    c.save();
    c.translate(fx + (hind ? 0.02 : 0.01) * S, fy + 0.005 * S);
    c.rotate(-0.6 * k);
    c.scale(hind ? 0.045 * S : 0.022 * S, 0.012 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, shade < 1 ? tone(CAST.foot, -0.2) : CAST.foot, 1);
    c.fill();
  }
  solid(explain, c, (g: Context) => bodyPath(g, px, py, S, Math.sin(2.4 * t), run), tint, px - 0.02 * S, py - 0.04 * S, 0.25 * S, 1, 0.25, 0.25, true);
  // the paler belly and the fine grain of the coat
  bodyPath(c, px, py, S, Math.sin(2.4 * t), run);
  c.set_source(linear(px, py - 0.05 * S, px, py + 0.11 * S, [[0, CAST.belly, 0], [0.6, CAST.belly, 0.2], [1, CAST.belly, 0.8]]));
  c.fill();
  const rnd = new Random(seed + 3);
  c.set_line_width(Math.max(0.5, 0.004 * S));
  for (let i = 0; i < 60; i++) {
    const hx = px + rnd.uniform(-0.22, 0.12) * S, hy = py + rnd.uniform(-0.15, 0.0) * S;
    c.new_path();
    c.move_to(hx, hy);
    c.line_to(hx - 0.02 * S, hy + 0.006 * S);
    setc(c, i % 2 ? tone(tint, -0.25) : tone(tint, 0.2), 0.35);
    c.stroke();
  }
  // the snout: pink nose twitching, whiskers fanning
  const tw = 0.004 * S * Math.sin(18 * t) * (0.4 + sniff);
  const nx = px + 0.3 * S * (1 + 0.12 * run) + tw, ny = py + 0.02 * S;
  c.new_path();
  c.arc(nx - 0.008 * S, ny - 0.004 * S, 0.014 * S, 0, 2 * Math.PI);
  setc(c, CAST.nose, 1);
  c.fill();
  c.set_line_width(Math.max(0.5, 0.003 * S));
  for (let i = 0; i < 6; i++) {
    const ang = -0.5 + i * 0.2 + 0.06 * Math.sin(10 * t + i) * (0.5 + sniff);
    const len = 0.13 * S;
    c.new_path();
    c.move_to(nx - 0.03 * S, ny + 0.002 * S);
    c.curve_to(nx, ny + len * 0.3 * Math.sin(ang), nx + 0.6 * len * Math.cos(ang) - 0.03 * S, ny + 0.6 * len * Math.sin(ang), nx + len * Math.cos(ang) - 0.04 * S, ny + len * Math.sin(ang) + 0.02 * S);
    setc(c, CAST.whisker, 0.7);
    c.stroke();
  }
  // the ear: thin, big and round, pink inside, turning a little
  const ex = px + 0.09 * S, ey = py - 0.17 * S, er = 0.075 * S;
  c.save();
  c.translate(ex, ey);
  c.rotate(-0.2 + 0.08 * Math.sin(0.9 * t));
  c.new_path();
  c.save();
  c.scale(1, 1.1);
  c.arc(0, 0, er, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.earRim, 1);
  c.fill();
  c.new_path();
  c.save();
  c.translate(0.01 * S, 0.008 * S);
  c.scale(1, 1.1);
  c.arc(0, 0, 0.78 * er, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.ear, 0.95);
  c.fill();
  c.restore();
  subjectEye(c, px + 0.18 * S * (1 + 0.1 * run), py - 0.07 * S, 0.028 * S, t, seed, feel, { iris: CAST.eye, white: null, lid: tone(tint, -0.3), ratio: 0.95, dilate: 0.85 });
  c.restore();
}

function drawMouse(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel(name, args[7], args[8]);
  if (!(S > 0)) return;
  const explain = importModule('explain');
  const tint = mix(CAST.back, '#6f6358', new Random(seed).uniform(0, 0.6));
  if (P === 'close') {
    // the head up close: the same mouse drawn larger, its head in the middle of the box
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    mouse(explain, c, X - 0.4 * S, Y + 0.12 * S, 2.2 * S, t, 'sniff', 0.4 * a, seed, feel, tint);
    c.restore();
    return;
  }
  mouse(explain, c, X, Y, S, t, P, a, seed, feel, tint);
}

const ARGS = 'c, x, y, s, t, pose, amount, seed, emotion, look';

registerSubject(
  'house_mouse',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_house_mouse', pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawMouse('house_mouse', c, args)));
  },
  [{ name: 'house_mouse', fn: 'draw_house_mouse' }],
);
