// The human brain and its fusiform face area: the left side of the folded cerebrum with its
// frontal, parietal, temporal and occipital lobes, the lateral and central fissures, cerebellum
// and brainstem; from below, the long fusiform gyri on the underside of the temporal lobes, where
// a patch in the middle (stronger on the right) lights when a face is seen.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { setc, smooth, tone, type Pt } from '../drawkit/basics';
import { curve_through } from '../drawkit/film';
import { limb, solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { sparks, sulci } from './brain_folds';
import { clipCloseUp } from './paths';

const CAST = castOf({ brain: '#e6b0a8', sulcus: '#a4646a', fissure: '#7e4448', cerebellum: '#d8998f', stem: '#d3a093', fusiform: '#eec1b6', ffa: '#ffc94a', spark: '#fff2c2', nerve: '#efe3cf' });
const POSES = ['side', 'under', 'lit', 'close'];
const SIDE: Pt[] = [[-0.42, 0], [-0.37, -0.19], [-0.2, -0.32], [0.04, -0.35], [0.25, -0.29], [0.4, -0.13], [0.45, 0.02], [0.36, 0.11], [0.16, 0.17], [-0.04, 0.2], [-0.2, 0.13], [-0.25, 0.06], [-0.35, 0.07]];

function ffa(c: Context, x: number, y: number, rx: number, ry: number, k: number, t: number): void {
  if (k <= 0) return;
  const pulse = 0.85 + 0.15 * Math.sin(3.2 * t);
  c.save();
  c.translate(x, y);
  c.scale(rx, ry);
  glow(c, 0, 0, 1.6, CAST.ffa, 0.5 * k * pulse);
  glow(c, 0, 0, 0.8, '#fff0b0', 0.7 * k * pulse);
  c.restore();
}

function side(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, base: string, lit: number): void {
  const P = (q: Pt): Pt => [X + q[0] * S, Y + q[1] * S];
  limb(explain, c, [P([0.06, 0.14]), P([0.07, 0.22]), P([0.08, 0.3]), P([0.09, 0.42])], 0.06 * S, 0.045 * S, CAST.stem, 1, 0.2, true, 12);
  const cb = P([0.25, 0.18]);
  solid(explain, c, (g: Context) => { g.new_path(); g.save(); g.translate(cb[0], cb[1]); g.scale(0.16 * S, 0.09 * S); g.arc(0, 0, 1, 0, 2 * Math.PI); g.restore(); }, CAST.cerebellum, cb[0], cb[1], 0.15 * S, 1, 0.2, 0.2, true);
  c.set_line_width(Math.max(0.8, 0.004 * S));
  for (let i = -3; i <= 3; i++) {
    c.new_path();
    c.move_to(cb[0] - 0.14 * S, cb[1] + 0.022 * S * i);
    c.curve_to(cb[0] - 0.05 * S, cb[1] + 0.022 * S * i - 0.015 * S, cb[0] + 0.05 * S, cb[1] + 0.022 * S * i - 0.015 * S, cb[0] + 0.15 * S, cb[1] + 0.022 * S * i);
    setc(c, CAST.sulcus, 0.5);
    c.stroke();
  }
  const outline = SIDE.map(P);
  solid(explain, c, (g: Context) => curve_through(g, outline), base, X, Y - 0.08 * S, 0.42 * S, 1, 0.25, 0.3, true);
  c.save();
  curve_through(c, outline);
  c.clip();
  const lines = sulci(c, X - 0.44 * S, Y - 0.36 * S, 0.9 * S, 0.56 * S, 90, CAST.sulcus, Math.max(1, 0.008 * S));
  // the lateral fissure above the temporal lobe and the central sulcus over the top
  c.set_line_cap('round');
  c.new_path();
  c.move_to(...P([-0.24, 0.06]));
  c.curve_to(...P([-0.12, 0.0]), ...P([0.02, -0.03]), ...P([0.14, -0.09]));
  setc(c, CAST.fissure, 0.95);
  c.set_line_width(Math.max(1.5, 0.016 * S));
  c.stroke();
  c.new_path();
  c.move_to(...P([0.03, -0.35]));
  c.curve_to(...P([0.0, -0.25]), ...P([0.02, -0.15]), ...P([-0.06, -0.03]));
  c.set_line_width(Math.max(1.2, 0.012 * S));
  c.stroke();
  // the face area sits on the underside of the temporal lobe; from the side only its edge shows
  ffa(c, X + 0.06 * S, Y + 0.19 * S, 0.09 * S, 0.035 * S, lit, t);
  sparks(c, lines, t, 0.025 * S, 1, CAST.spark);
  c.restore();
}

// One hemisphere's underside (x > 0 is the viewer's right), front at the top.
const HALF: Pt[] = [[0.012, -0.42], [0.14, -0.4], [0.25, -0.3], [0.28, -0.14], [0.3, 0.04], [0.28, 0.22], [0.18, 0.37], [0.06, 0.43], [0.012, 0.4]];

function under(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, base: string, lit: number): void {
  for (const sd of [-1, 1]) {
    const pts = HALF.map(([x, y]) => [X + sd * x * S, Y + y * S] as Pt);
    solid(explain, c, (g: Context) => curve_through(g, pts), base, X + sd * 0.14 * S, Y, 0.4 * S, 1, 0.25, 0.25, true);
    c.save();
    curve_through(c, pts);
    c.clip();
    const lines = sulci(c, X + (sd < 0 ? -0.3 : 0.01) * S, Y - 0.42 * S, 0.29 * S, 0.5 * S, 30, CAST.sulcus, Math.max(1, 0.007 * S));
    // the stem of the lateral fissure parting the frontal lobe from the temporal pole below it
    c.new_path();
    c.move_to(X + sd * 0.3 * S, Y - 0.1 * S);
    c.curve_to(X + sd * 0.22 * S, Y - 0.1 * S, X + sd * 0.15 * S, Y - 0.12 * S, X + sd * 0.09 * S, Y - 0.1 * S);
    setc(c, CAST.fissure, 0.95);
    c.set_line_width(Math.max(1.5, 0.016 * S));
    c.stroke();
    // the fusiform gyrus running front to back on the temporal underside, between its sulci
    const fx = X + sd * 0.17 * S;
    c.new_path();
    c.save();
    c.translate(fx, Y + 0.12 * S);
    c.scale(0.045 * S, 0.17 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.fusiform, 0.9);
    c.fill();
    for (const off of [-0.055, 0.055]) {
      c.new_path();
      c.move_to(fx + off * S, Y - 0.04 * S);
      c.curve_to(fx + off * 1.2 * S, Y + 0.08 * S, fx + off * 1.2 * S, Y + 0.18 * S, fx + off * S, Y + 0.3 * S);
      setc(c, CAST.fissure, 0.8);
      c.set_line_width(Math.max(1, 0.01 * S));
      c.stroke();
    }
    // the face area: both sides respond, the right (on the viewer's left from below) more
    ffa(c, fx, Y + 0.12 * S, 0.04 * S, 0.07 * S, lit * (sd < 0 ? 1 : 0.55), t);
    sparks(c, lines, t + sd, 0.02 * S, 0.8, CAST.spark);
    c.restore();
  }
  // the brainstem and cerebellum over the midline at the back, the optic nerves and chiasm in front
  const cb = [X, Y + 0.33 * S];
  for (const sd of [-1, 1]) {
    solid(explain, c, (g: Context) => { g.new_path(); g.save(); g.translate(cb[0] + sd * 0.1 * S, cb[1]); g.scale(0.1 * S, 0.08 * S); g.arc(0, 0, 1, 0, 2 * Math.PI); g.restore(); }, CAST.cerebellum, cb[0] + sd * 0.1 * S, cb[1], 0.1 * S, 1, 0.2, 0.2, true);
  }
  limb(explain, c, [[X, Y + 0.02 * S], [X, Y + 0.12 * S], [X, Y + 0.22 * S], [X, Y + 0.4 * S]], 0.055 * S, 0.035 * S, CAST.stem, 1, 0.2, true, 12);
  c.set_line_cap('round');
  c.set_line_width(Math.max(1.5, 0.018 * S));
  setc(c, CAST.nerve, 0.9);
  for (const sd of [-1, 1]) {
    c.new_path();
    c.move_to(X + sd * 0.07 * S, Y - 0.16 * S);
    c.line_to(X, Y - 0.08 * S);
    c.line_to(X + sd * 0.05 * S, Y - 0.02 * S);
    c.stroke();
    // the olfactory tracts along the frontal lobes
    c.new_path();
    c.move_to(X + sd * 0.04 * S, Y - 0.38 * S);
    c.line_to(X + sd * 0.05 * S, Y - 0.18 * S);
    c.stroke();
  }
}

function drawFfa(explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('human_brain_fusiform_face_area', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const base = tone(CAST.brain, new Random(seed).uniform(-0.05, 0.05));
  const breathe = 1 + 0.006 * Math.sin(1.4 * t);
  if (P === 'side') return side(explain, c, X - 0.01 * S, Y - 0.02 * S, 0.98 * S * breathe, t, base, 0.5 + 0.2 * Math.sin(1.1 * t));
  if (P === 'close') {
    // the fusiform gyrus up close, its face patch lit and busy
    c.save();
    clipCloseUp(c, X, Y, S);
    under(explain, c, X + 0.42 * S, Y - 0.3 * S, 2.5 * S, t, base, 0.5 + 0.5 * smooth(a));
    c.restore();
    return;
  }
  under(explain, c, X, Y - 0.03 * S, 0.92 * S * breathe, t, base, P === 'lit' ? smooth(a) : 0);
}

registerSubject(
  'human_brain_fusiform_face_area',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_human_brain_fusiform_face_area', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawFfa(importModule('explain'), c, args)));
  },
  [{ name: 'human_brain_fusiform_face_area', fn: 'draw_human_brain_fusiform_face_area' }],
);
