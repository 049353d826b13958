// A dog's brain: the long cerebrum with its folds, the big olfactory bulbs at the front, the
// cerebellum's fine leaves at the back and the brainstem below; from above, the two hemispheres
// side by side across the long fissure, either of which can light with activity.
import type { Context } from '../cairo';
import { PyError, isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { setc, smooth, tone, type Pt } from '../drawkit/basics';
import { curve_through } from '../drawkit/film';
import { limb, solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { sparks, sulci } from './brain_folds';
import { clipCloseUp } from './paths';

const CAST = castOf({ brain: '#e3aaa4', sulcus: '#a8666a', cerebellum: '#d49590', stem: '#cf9c92', bulb: '#e8b8a8', lit: '#ffcf5a', spark: '#fff4c8' });
const LATERAL: Pt[] = [[0.36, -0.02], [0.22, -0.2], [0, -0.27], [-0.22, -0.23], [-0.35, -0.08], [-0.3, 0.05], [-0.1, 0.13], [0.12, 0.1], [0.3, 0.07]];

function lateral(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, base: string, zoom: number): void {
  const P = (q: Pt): Pt => [X + q[0] * S * zoom, Y + q[1] * S * zoom];
  limb(explain, c, [P([-0.08, 0.08]), P([-0.12, 0.16]), P([-0.17, 0.22]), P([-0.24, 0.29])], 0.06 * S * zoom, 0.04 * S * zoom, CAST.stem, 1, 0.2, true, 12);
  // the cerebellum's leaves, tucked under the back of the cerebrum
  const cb = P([-0.28, 0.1]);
  solid(explain, c, (g: Context) => { g.new_path(); g.save(); g.translate(cb[0], cb[1]); g.scale(0.13 * S * zoom, 0.1 * S * zoom); g.arc(0, 0, 1, 0, 2 * Math.PI); g.restore(); }, CAST.cerebellum, cb[0], cb[1], 0.12 * S * zoom, 1, 0.2, 0.2, true);
  c.set_line_width(Math.max(0.8, 0.004 * S * zoom));
  for (let i = 1; i < 7; i++) {
    c.new_path();
    c.arc(cb[0] + 0.04 * S * zoom, cb[1] - 0.05 * S * zoom, 0.025 * S * zoom * i, 0.35 * Math.PI, 1.05 * Math.PI);
    setc(c, CAST.sulcus, 0.6);
    c.stroke();
  }
  const bulb = P([0.37, 0.05]);
  solid(explain, c, (g: Context) => { g.new_path(); g.save(); g.translate(bulb[0], bulb[1]); g.rotate(0.35); g.scale(0.075 * S * zoom, 0.045 * S * zoom); g.arc(0, 0, 1, 0, 2 * Math.PI); g.restore(); }, CAST.bulb, bulb[0], bulb[1], 0.07 * S * zoom, 1, 0.15, 0.3, true);
  const outline = LATERAL.map(P);
  solid(explain, c, (g: Context) => curve_through(g, outline), base, X, Y - 0.06 * S * zoom, 0.36 * S * zoom, 1, 0.25, 0.3, true);
  c.save();
  curve_through(c, outline);
  c.clip();
  const lines = sulci(c, X - 0.38 * S * zoom, Y - 0.3 * S * zoom, 0.76 * S * zoom, 0.45 * S * zoom, 70, CAST.sulcus, Math.max(1, 0.008 * S * zoom));
  // the lateral fissure sweeping up and back from the underside
  c.new_path();
  c.move_to(...P([0.02, 0.1]));
  c.curve_to(...P([0, 0.02]), ...P([-0.04, -0.06]), ...P([-0.1, -0.12]));
  setc(c, tone(CAST.sulcus, -0.15), 0.9);
  c.set_line_width(Math.max(1.2, 0.014 * S * zoom));
  c.stroke();
  sparks(c, lines, t, 0.025 * S * zoom, 1, CAST.spark);
  c.restore();
}

function hemisphere(side: number, X: number, Y: number, S: number): Pt[] {
  const pts: Pt[] = [[0.012, -0.36], [0.1, -0.33], [0.19, -0.2], [0.22, 0], [0.2, 0.17], [0.12, 0.25], [0.012, 0.24]];
  return pts.map(([x, y]) => [X + side * x * S, Y + y * S]);
}

function dorsal(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, base: string, lit: number, which: number): void {
  // cerebellum with its middle worm at the back, olfactory bulbs at the front
  const cb: Pt = [X, Y + 0.3 * S];
  solid(explain, c, (g: Context) => { g.new_path(); g.save(); g.translate(cb[0], cb[1]); g.scale(0.15 * S, 0.09 * S); g.arc(0, 0, 1, 0, 2 * Math.PI); g.restore(); }, CAST.cerebellum, cb[0], cb[1], 0.14 * S, 1, 0.2, 0.2, true);
  c.set_line_width(Math.max(0.8, 0.004 * S));
  for (let i = -3; i <= 3; i++) {
    c.new_path();
    c.move_to(X - 0.14 * S, cb[1] + 0.02 * S * i);
    c.curve_to(X - 0.05 * S, cb[1] + 0.02 * S * i + 0.02 * S, X + 0.05 * S, cb[1] + 0.02 * S * i + 0.02 * S, X + 0.14 * S, cb[1] + 0.02 * S * i);
    setc(c, CAST.sulcus, 0.45);
    c.stroke();
  }
  for (const side of [-1, 1]) {
    const bx = X + side * 0.045 * S, by = Y - 0.4 * S;
    solid(explain, c, (g: Context) => { g.new_path(); g.save(); g.translate(bx, by); g.scale(0.04 * S, 0.06 * S); g.arc(0, 0, 1, 0, 2 * Math.PI); g.restore(); }, CAST.bulb, bx, by, 0.05 * S, 1, 0.15, 0.3, true);
  }
  for (const side of [-1, 1]) {
    const pts = hemisphere(side, X, Y, S);
    const on = side === which ? lit : 0;
    solid(explain, c, (g: Context) => curve_through(g, pts), base, X + side * 0.11 * S, Y - 0.05 * S, 0.28 * S, 1, 0.25, 0.3, true);
    c.save();
    curve_through(c, pts);
    c.clip();
    const lines = sulci(c, X + (side < 0 ? -0.23 : 0.01) * S, Y - 0.36 * S, 0.22 * S, 0.6 * S, 30, CAST.sulcus, Math.max(1, 0.007 * S));
    if (on > 0) {
      const pulse = 0.85 + 0.15 * Math.sin(3 * t);
      glow(c, X + side * 0.11 * S, Y - 0.04 * S, 0.34 * S, CAST.lit, 0.75 * on * pulse);
    }
    sparks(c, lines, t + side, 0.022 * S, 0.6 + 1.2 * on, CAST.spark);
    c.restore();
  }
}

const SIDES = ['left', 'right'];

function drawDogBrain(explain: PyModule, name: string, poses: string[], c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, poses, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const sd = isNone(args[7]) ? 'left' : String(args[7]);
  if (!SIDES.includes(sd)) throw new PyError('ValueError', `${name}: no side '${sd}' (left, right)`);
  if (!(S > 0)) return;
  const base = tone(CAST.brain, new Random(seed).uniform(-0.05, 0.05));
  const breathe = 1 + 0.008 * Math.sin(1.4 * t);
  if (P === 'side') return lateral(explain, c, X - 0.03 * S, Y - 0.02 * S, S * breathe, t, base, 1);
  if (P === 'close') {
    c.save();
    clipCloseUp(c, X, Y, S);
    lateral(explain, c, X + 0.1 * S, Y + 0.35 * S, S, t, base, 2.2);
    c.restore();
    return;
  }
  // from above; the lit pose lights one hemisphere, dorsal shows them at rest
  dorsal(explain, c, X, Y + 0.03 * S, 0.92 * S * breathe, t, base, P === 'lit' ? smooth(a) : 0, sd === 'left' ? -1 : 1);
}

const RECORDS: [string, string[]][] = [
  ['dog_brain', ['side', 'dorsal', 'lit', 'close']],
  ['dog_brain_hemispheres', ['lit', 'dorsal', 'side', 'close']],
  ['dog_brain_dorsal', ['dorsal', 'lit', 'side', 'close']],
];

registerSubject(
  'dog_brain',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const [name, poses] of RECORDS) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS + ', side', (c: Context, ...args: unknown[]) => drawDogBrain(importModule('explain'), name, poses, c, args)));
  },
  RECORDS.map(([name]) => ({ name, fn: 'draw_' + name })),
);
