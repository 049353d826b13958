// The chital or spotted deer (Axis axis) side on: a slender deer with a rufous-golden coat in
// rows of white spots, a dark stripe down the spine, white throat, belly and tail underside,
// large ears and black hooves; the stag carries three-tined, lyre-shaped antlers.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone, type Pt } from '../drawkit/basics';
import { curve_through } from '../drawkit/film';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { drawLeg, extension, gaitAt, placeLegs, type Rig } from './quadruped';

const CAST = castOf({
  coat: '#b9692c', light: '#d8934f', white: '#f2ece0', stripe: '#4e2c14', hoof: '#1f1915', nose: '#1a1512',
  ear: '#e2bf9c', antler: '#8b6a47', tip: '#eadfc6', eye: '#2e1c10', gland: '#2a1a10', grass: '#6f8f3a', shadow: '#1a120a',
});
const POSES = ['graze', 'alert', 'walk', 'run', 'close'];

const RIG: Rig = {
  fore: [0.12, 0.13, 0.07],
  hind: [0.14, 0.14, 0.1],
  foreW: [0.036, 0.018, 0.012],
  hindW: [0.05, 0.024, 0.013],
  foreAt: [-0.1, 0.05, 0.15],
  hindAt: [0.45, -0.5, 0.05],
  stride: 0.9,
};
const SHOULDER: Pt = [0.14, -0.08], HIP: Pt = [-0.19, -0.11], GROUND = 0.3;

// The torso round its middle, stretched by ext and its back arched by arch (body units).
const TORSO: Pt[] = [[0.13, -0.2], [0, -0.18], [-0.14, -0.18], [-0.24, -0.15], [-0.28, -0.07], [-0.26, 0.03], [-0.18, 0.07], [0, 0.075], [0.13, 0.065], [0.21, 0.02], [0.22, -0.06], [0.19, -0.15]];
const torsoAt = (ext: number, arch: number): Pt[] => TORSO.map(([x, y]) => [x * (1 + 0.08 * ext), y < -0.1 ? y - arch * 0.03 * (1 - (x / 0.26) ** 2) : y]);

// Rows of white spots along the flank (u along the body, v down from the spine), seeded.
function spotsOf(r: Random): [number, number, number][] {
  const out: [number, number, number][] = [];
  for (const [v, n] of [[0.045, 11], [0.085, 10], [0.125, 9], [0.165, 8]] as const) {
    for (let i = 0; i < n; i++) out.push([-0.24 + (0.44 * (i + r.uniform(0.1, 0.9))) / n, v + r.uniform(-0.012, 0.012), r.uniform(0.008, 0.012)]);
  }
  for (let i = 0; i < 6; i++) out.push([r.uniform(-0.24, 0.18), r.uniform(0.04, 0.19), r.uniform(0.006, 0.01)]);
  return out;
}

type Head = { x: number; y: number; h: number; ang: number };

// Ears first (behind the skull), then the antlers' far beam, the head, the near beam.
function antler(c: Context, explain: PyModule, h: number, dx: number, far: boolean): void {
  const col = far ? tone(CAST.antler, -0.15) : CAST.antler;
  const P = (pts: Pt[]) => pts.map(([x, y]) => [(x + dx) * h, y * h] as Pt);
  limb(explain, c, P([[-0.02, -0.28], [-0.2, -0.6], [-0.1, -0.95], [0.06, -1.18]]), 0.045 * h, 0.014 * h, col, 1, 0, false, 16);
  limb(explain, c, P([[-0.05, -0.36], [0.08, -0.4], [0.2, -0.42], [0.3, -0.55]]), 0.03 * h, 0.012 * h, col, 1, 0, false, 10);
  limb(explain, c, P([[-0.11, -0.86], [-0.16, -0.95], [-0.22, -1.0], [-0.26, -1.1]]), 0.028 * h, 0.01 * h, col, 1, 0, false, 10);
  for (const [x, y] of [[0.06, -1.18], [0.3, -0.55], [-0.26, -1.1]]) {
    c.new_path();
    c.arc((x + dx) * h, y * h, 0.014 * h, 0, 2 * Math.PI);
    setc(c, CAST.tip, far ? 0.6 : 0.9);
    c.fill();
  }
}

function head(explain: PyModule, c: Context, H: Head, t: number, seed: number, feel: EyeFeel, antlers: boolean, earFlick: number, chew: number): void {
  const { h } = H;
  c.save();
  c.translate(H.x, H.y);
  c.rotate(H.ang);
  // the ears: long ovals swept back, pale inside
  for (const [k, far] of [[0, true], [1, false]] as const) {
    c.save();
    c.translate((-0.14 - 0.04 * k) * h, (-0.24 + 0.02 * k) * h);
    c.rotate(-0.95 - 0.15 * k + earFlick * (k ? 1 : 0.5));
    c.new_path();
    c.save();
    c.scale(0.27 * h, 0.11 * h);
    c.translate(-0.85, 0);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, far ? tone(CAST.coat, -0.18) : CAST.coat, 1);
    c.fill_preserve();
    setc(c, tone(CAST.coat, -0.4), 0.6);
    c.set_line_width(Math.max(1, 0.01 * h));
    c.stroke();
    if (!far) {
      c.new_path();
      c.save();
      c.scale(0.22 * h, 0.07 * h);
      c.translate(-1.05, 0.1);
      c.arc(0, 0, 1, 0, 2 * Math.PI);
      c.restore();
      setc(c, CAST.ear, 0.9);
      c.fill();
    }
    c.restore();
  }
  if (antlers) antler(c, explain, h, -0.06, true);
  const jaw = 0.02 * h * chew;
  const shape: Pt[] = [[-0.15, -0.26], [0.1, -0.29], [0.26, -0.22], [0.55, -0.13], [0.82, -0.07], [0.91, 0.0], [0.86, 0.07 + jaw / h], [0.64, 0.11 + jaw / h], [0.36, 0.15], [0.06, 0.23], [-0.14, 0.18], [-0.23, -0.05]].map(([x, y]) => [x * h, y * h] as Pt);
  solid(explain, c, (g: Context) => curve_through(g, shape), CAST.coat, 0.25 * h, -0.05 * h, 0.5 * h, 1, 0.2, 0.25, true);
  // dark muzzle and nose, the white band round the lips and chin
  c.save();
  curve_through(c, shape);
  c.clip();
  c.new_path();
  c.arc(0.92 * h, 0.01 * h, 0.1 * h, 0, 2 * Math.PI);
  setc(c, CAST.nose, 1);
  c.fill();
  c.new_path();
  c.move_to(0.9 * h, 0.09 * h);
  c.curve_to(0.8 * h, 0.17 * h, 0.6 * h, 0.16 * h, 0.5 * h, 0.22 * h);
  c.set_line_width(0.07 * h);
  setc(c, CAST.white, 0.95);
  c.stroke();
  c.new_path();
  c.move_to(0.55 * h, -0.15 * h);
  c.line_to(0.1 * h, -0.24 * h);
  c.set_line_width(0.06 * h);
  setc(c, tone(CAST.coat, -0.22), 0.6);
  c.stroke();
  c.restore();
  // the preorbital gland, a dark slit before the eye
  c.new_path();
  c.move_to(0.2 * h, -0.08 * h);
  c.line_to(0.3 * h, -0.04 * h);
  setc(c, CAST.gland, 0.8);
  c.set_line_width(Math.max(1, 0.025 * h));
  c.stroke();
  c.new_path();
  c.arc(0.88 * h, -0.01 * h, 0.022 * h, 0, 2 * Math.PI);
  setc(c, '#000000', 0.9);
  c.fill();
  subjectEye(c, 0.1 * h, -0.1 * h, 0.075 * h, t, seed, feel, { iris: CAST.eye, pupil: 'bar', lid: tone(CAST.coat, -0.35), ratio: 0.75, dilate: 0.35 }, 0.15);
  if (antlers) antler(c, explain, h, 0, false);
  c.restore();
}

export function drawChital(explain: PyModule, name: string, c: Context, args: unknown[]): void {
  const { X: X0, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel(name, args[7], args[8], a);
  const antlers = isNone(args[9]) ? true : Boolean(args[9]);
  if (!(S > 0)) return;
  // the body sits a little left of the middle so the muzzle stays inside the box
  const X = P === 'close' ? X0 : X0 - 0.05 * S;
  const r = new Random(seed);
  const tint = r.uniform(-0.05, 0.05), coat = tone(CAST.coat, tint);
  const flickAt = r.uniform(0, 3);
  const earFlick = 0.25 * Math.max(0, Math.sin(5 * (t + flickAt))) ** 8;
  if (P === 'close') {
    // the head up close, chewing, ears turning; a stag's antlers rise above it
    const h = antlers ? 0.52 * S : 0.7 * S;
    const hx = X - 0.12 * S, hy = Y + (antlers ? 0.22 : 0.05) * S + 0.01 * S * Math.sin(1.3 * t);
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    // the neck rising from below the box to the back of the head, the white throat patch on it
    limb(explain, c, [[X - 0.42 * S, Y + 0.62 * S], [X - 0.36 * S, Y + 0.45 * S], [hx - 0.12 * h, hy + 0.3 * h], [hx - 0.05 * h, hy + 0.05 * h]], 0.2 * S, 0.13 * S, coat, 1, 0.15, false, 16);
    c.new_path();
    c.save();
    c.translate(hx - 0.02 * h, hy + 0.42 * h);
    c.rotate(-0.6);
    c.scale(0.09 * S, 0.05 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.white, 0.85);
    c.fill();
    head(explain, c, { x: hx, y: hy, h, ang: 0.3 }, t, seed, feel, antlers, earFlick + 0.1 * Math.sin(0.7 * t), 0.5 + 0.5 * Math.sin(6 * t));
    c.restore();
    return;
  }
  // the gait and the neck: grazing lowers the head to the grass, alert raises it high
  const moving = P === 'walk' || P === 'run';
  const speed = P === 'run' ? 1.6 + 0.9 * a : 0.8;
  const g = moving ? gaitAt(P === 'run' ? 'gallop' : 'walk', t * speed, P === 'run' ? 0.6 + 0.4 * a : 0.35 + 0.35 * a) : gaitAt('stand', 0, 0);
  if (P === 'alert') g.fr = { reach: 0.3 * smooth(a), lift: 0.45 * smooth(a) * Math.max(0, Math.sin(2.2 * t)) };
  const ext = moving ? extension(g) : 0;
  const L = placeLegs(RIG, g, SHOULDER, HIP, GROUND);
  const breathe = 0.004 * Math.sin(1.6 * t);
  const neck = P === 'graze' ? -0.45 + 1.55 * smooth(a) + 0.03 * Math.sin(2 * t) : P === 'alert' ? -1.05 - 0.15 * smooth(a) : P === 'run' ? -0.25 : -0.45;
  const U = (p: Pt): Pt => [X + p[0] * S, Y + (p[1] + L.lower) * S];
  const T = (p: Pt): Pt => [X + p[0] * S, Y + p[1] * S];
  const body = torsoAt(ext, -ext).map(([x, y]) => U([x, y + breathe * (y < 0 ? -1 : 1)]));
  contact(c, X, Y + GROUND * S, 0.62 * S, 0.3, CAST.shadow, CAST.shadow);
  if (P === 'graze') {
    // a tuft of grass where it feeds, swaying
    for (let i = 0; i < 9; i++) {
      const gx = X + (0.31 + 0.012 * i) * S, sw = 0.01 * S * Math.sin(1.8 * t + i);
      c.new_path();
      c.move_to(gx, Y + GROUND * S);
      c.curve_to(gx, Y + (GROUND - 0.03) * S, gx + sw, Y + (GROUND - 0.05) * S, gx + sw + (i % 2 ? 0.01 : -0.01) * S, Y + (GROUND - 0.07 - 0.01 * (i % 3)) * S);
      setc(c, tone(CAST.grass, (i % 3) * 0.06), 1);
      c.set_line_width(Math.max(1, 0.006 * S));
      c.stroke();
    }
  }
  const legMap = (J: Pt[]) => J.map((p) => T(p));
  const widths = (w: readonly number[]) => w.map((v) => v * S);
  const hooves = (J: Pt[], far: boolean) => {
    const [fx, fy] = J[J.length - 1], [px, py] = J[J.length - 2];
    const ang = Math.atan2(fy - py, fx - px);
    c.save();
    c.translate(fx, fy);
    c.rotate(ang - Math.PI / 2);
    c.new_path();
    c.move_to(-0.012 * S, -0.01 * S);
    c.line_to(0.012 * S, -0.01 * S);
    c.line_to(0.016 * S, 0.012 * S);
    c.line_to(-0.014 * S, 0.012 * S);
    c.close_path();
    setc(c, far ? tone(CAST.hoof, -0.1) : CAST.hoof, 1);
    c.fill();
    c.restore();
  };
  // far legs, then the tail, the body, near legs, neck and head
  const legs = (i: 0 | 1, far: boolean) => {
    for (const [J, w] of [[L.hind[i], RIG.hindW], [L.fore[i], RIG.foreW]] as const) {
      const M = legMap(J);
      drawLeg(explain, c, M, widths(w), coat, far);
      hooves(M, far);
    }
  };
  legs(1, true);
  const tailUp = P === 'alert' ? smooth(a) : P === 'run' ? 0.6 : 0;
  const wag = 0.04 * Math.sin(3 * t + flickAt);
  const tb = U([-0.26, -0.13]);
  const tip: Pt = [tb[0] - (0.04 + 0.08 * tailUp) * S + wag * S, tb[1] + (0.15 - 0.26 * tailUp) * S];
  limb(explain, c, [tb, [tb[0] - 0.03 * S, tb[1] + 0.02 * S], [tip[0] + 0.02 * S, tip[1] - 0.04 * S], tip], 0.022 * S, 0.012 * S, coat, 1, 0.2, false, 12);
  if (tailUp > 0.2) {
    c.new_path();
    c.move_to(tb[0] - 0.01 * S, tb[1] + 0.02 * S);
    c.line_to(tip[0] + 0.01 * S, tip[1] + 0.005 * S);
    setc(c, CAST.white, tailUp);
    c.set_line_width(0.018 * S);
    c.set_line_cap('round');
    c.stroke();
  }
  const mid = U([0, -0.05]);
  solid(explain, c, (gc: Context) => curve_through(gc, body), coat, mid[0], mid[1], 0.28 * S, 1, 0.25, 0.25, true);
  c.save();
  curve_through(c, body);
  c.clip();
  // white belly and inner thigh, the dark dorsal stripe, the rows of spots
  c.new_path();
  c.save();
  c.translate(...U([-0.02, 0.085]));
  c.scale(0.22 * S, 0.045 * S);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.white, 0.9);
  c.fill();
  c.new_path();
  const top = torsoAt(ext, -ext).slice(0, 4).map(([x, y]) => U([x, y + 0.012]));
  c.move_to(...top[0]);
  for (const p of top.slice(1)) c.line_to(...p);
  c.set_line_width(0.022 * S);
  c.set_line_join('round');
  setc(c, CAST.stripe, 0.8);
  c.stroke();
  const spotR = new Random(seed * 31 + 7);
  for (const [u, v, rr] of spotsOf(spotR)) {
    const [sx, sy] = U([u * (1 + 0.08 * ext), -0.185 + v]);
    c.new_path();
    c.arc(sx, sy, rr * S, 0, 2 * Math.PI);
    setc(c, CAST.white, 0.88);
    c.fill();
  }
  // the faint white line low along the flank
  c.new_path();
  c.move_to(...U([-0.2, 0.035]));
  c.curve_to(...U([-0.08, 0.05]), ...U([0.06, 0.05]), ...U([0.16, 0.03]));
  setc(c, CAST.white, 0.5);
  c.set_line_width(0.01 * S);
  c.stroke();
  c.restore();
  legs(0, false);
  const nb = U([0.16, -0.12]);
  const nl = 0.2;
  const hx = nb[0] + nl * S * Math.cos(neck), hy = nb[1] + nl * S * Math.sin(neck);
  const h = 0.2 * S;
  const hang = P === 'graze' ? 0.15 + 1.1 * smooth(a) + 0.04 * Math.sin(7 * t) : P === 'alert' ? -0.05 : 0.15;
  limb(explain, c, [nb, [nb[0] + 0.35 * (hx - nb[0]), nb[1] + 0.35 * (hy - nb[1])], [nb[0] + 0.7 * (hx - nb[0]), nb[1] + 0.7 * (hy - nb[1])], [hx, hy]], 0.065 * S, 0.042 * S, coat, 1, 0.15, false, 14);
  // the white throat patch under the jaw
  c.new_path();
  c.arc(nb[0] + 0.75 * (hx - nb[0]) + 0.02 * S, nb[1] + 0.75 * (hy - nb[1]) + 0.025 * S, 0.022 * S, 0, 2 * Math.PI);
  setc(c, mix(CAST.white, coat, 0.1), 0.85);
  c.fill();
  const chew = P === 'graze' ? 0.5 + 0.5 * Math.sin(7 * t) : 0;
  head(explain, c, { x: hx, y: hy, h, ang: hang }, t, seed, feel, antlers, earFlick + (P === 'alert' ? 0.35 * smooth(a) : 0), chew);
}

const ARGS = DRAW_ARGS + ', emotion, look, antlers';
const NAMES = ['chital_deer', 'chital_spotted_deer_axis_axis', 'chital_spotted_deer'];

registerSubject(
  'chital_deer',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawChital(importModule('explain'), name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
