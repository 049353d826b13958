// The world as an eye sees it when it is not focused there, and how the pupil's shape shapes
// that blur: a round view onto a meadow - tree trunk and grass blades (upright edges), a log
// and the horizon (level edges), a mouse on the log. A vertical slit pupil (a small ambush
// hunter's, like the house cat's) blurs only up and down, so upright edges stay sharp while
// level ones smear; a round pupil blurs every way alike.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, radial, roundedRect, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  sky: '#9cc8e8', haze: '#e6eef0', ground: '#6f8a3a', grass: '#3f6a22', grassLit: '#8fbf4a', trunk: '#5a4030', bark: '#3a2a1e',
  log: '#8a6240', logEnd: '#d2a46a', mouse: '#8a7a68', iris: '#a6b83a', pupil: '#050505', light: '#fff3c0', rim: '#f4f6f8', retina: '#b4502e',
});
const POSES = ['slit', 'round', 'compare', 'close'];

type Pt = [number, number];

function scene(c: Context, X: number, Y: number, S: number, t: number, seed: number): void {
  const hz = Y + 0.04 * S;
  c.new_path();
  c.rectangle(X - 0.6 * S, Y - 0.6 * S, 1.2 * S, hz - (Y - 0.6 * S));
  c.set_source(linear(0, Y - 0.6 * S, 0, hz, [[0, CAST.sky, 1], [1, CAST.haze, 1]]));
  c.fill();
  c.new_path();
  c.rectangle(X - 0.6 * S, hz, 1.2 * S, Y + 0.6 * S - hz);
  c.set_source(linear(0, hz, 0, Y + 0.6 * S, [[0, tone(CAST.ground, 0.1), 1], [1, tone(CAST.ground, -0.15), 1]]));
  c.fill();
  // distant hills as a level band
  c.new_path();
  c.rectangle(X - 0.6 * S, hz - 0.06 * S, 1.2 * S, 0.06 * S);
  setc(c, tone(CAST.ground, 0.25), 0.7);
  c.fill();
  // the tree trunk: strong upright edges with bark ridges
  c.new_path();
  c.rectangle(X - 0.36 * S, Y - 0.6 * S, 0.11 * S, 0.72 * S);
  setc(c, CAST.trunk, 1);
  c.fill();
  for (let i = 0; i < 4; i++) {
    c.new_path();
    c.rectangle(X - 0.35 * S + i * 0.027 * S, Y - 0.6 * S, 0.008 * S, 0.72 * S);
    setc(c, CAST.bark, 0.9);
    c.fill();
  }
  // the log: strong level edges
  c.new_path();
  c.rectangle(X - 0.2 * S, Y + 0.12 * S, 0.6 * S, 0.09 * S);
  c.set_source(linear(0, Y + 0.12 * S, 0, Y + 0.21 * S, [[0, tone(CAST.log, 0.2), 1], [1, tone(CAST.log, -0.2), 1]]));
  c.fill();
  c.new_path();
  c.rectangle(X - 0.2 * S, Y + 0.145 * S, 0.6 * S, 0.008 * S);
  setc(c, tone(CAST.log, -0.35), 1);
  c.fill();
  // the mouse on the log, nibbling
  const nib = 0.005 * S * Math.sin(9 * t);
  c.new_path();
  c.save();
  c.translate(X + 0.12 * S, Y + 0.09 * S);
  c.scale(0.07 * S, 0.035 * S);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.mouse, 1);
  c.fill();
  c.new_path();
  c.arc(X + 0.19 * S + nib, Y + 0.085 * S, 0.025 * S, 0, 2 * Math.PI);
  setc(c, CAST.mouse, 1);
  c.fill();
  c.new_path();
  c.arc(X + 0.17 * S, Y + 0.055 * S, 0.015 * S, 0, 2 * Math.PI);
  setc(c, tone(CAST.mouse, 0.2), 1);
  c.fill();
  c.new_path();
  c.move_to(X + 0.05 * S, Y + 0.1 * S);
  c.curve_to(X, Y + 0.12 * S, X - 0.03 * S, Y + 0.1 * S, X - 0.06 * S, Y + 0.11 * S);
  setc(c, tone(CAST.mouse, 0.15), 1);
  c.set_line_width(Math.max(0.8, 0.006 * S));
  c.stroke();
  // grass blades in front: thin upright strips, swaying a little
  const rnd = new Random(seed * 5 + 2);
  for (let i = 0; i < 30; i++) {
    const x = X - 0.5 * S + rnd.uniform(0, 1) * S, h = rnd.uniform(0.14, 0.3) * S, w = rnd.uniform(0.008, 0.016) * S;
    const sway = 0.012 * S * Math.sin(1.3 * t + i);
    c.new_path();
    c.move_to(x - w, Y + 0.6 * S);
    c.line_to(x - w * 0.3 + sway, Y + 0.5 * S - h);
    c.line_to(x + w * 0.3 + sway, Y + 0.5 * S - h);
    c.line_to(x + w, Y + 0.6 * S);
    c.close_path();
    setc(c, i % 3 ? CAST.grass : CAST.grassLit, 1);
    c.fill();
  }
}

// Where the scene is shifted for each pass of the blur: a line up and down for a slit, a
// filled disc for a round pupil.
function kernel(kind: 'slit' | 'round', b: number): Pt[] {
  if (kind === 'slit') return Array.from({ length: 11 }, (_, i) => [0, b * (i / 5 - 1)] as Pt);
  const out: Pt[] = [[0, 0]];
  for (let i = 0; i < 6; i++) out.push([0.5 * b * Math.cos((i * Math.PI) / 3), 0.5 * b * Math.sin((i * Math.PI) / 3)]);
  for (let i = 0; i < 10; i++) out.push([b * Math.cos((i * Math.PI) / 5 + 0.3), b * Math.sin((i * Math.PI) / 5 + 0.3)]);
  return out;
}

// The scene averaged over the kernel's shifts, each pass weighted equally.
function blurred(c: Context, X: number, Y: number, S: number, t: number, seed: number, kind: 'slit' | 'round', b: number): void {
  kernel(kind, b).forEach(([dx, dy], i) => {
    c.push_group();
    c.translate(dx, dy);
    scene(c, X, Y, S, t, seed);
    c.pop_group_to_source();
    c.paint_with_alpha(1 / (i + 1));
  });
}

function frame(c: Context, X: number, Y: number, R: number): void {
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  c.set_source(radial(X, Y, 0.8 * R, X, Y, R, [[0, '#000000', 0], [1, '#000000', 0.55]]));
  c.fill();
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  setc(c, CAST.rim, 0.5);
  c.set_line_width(Math.max(1, 0.012 * R));
  c.stroke();
}

// A small eye badge naming the pupil the view is through.
function badge(c: Context, x: number, y: number, r: number, kind: 'slit' | 'round'): void {
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  setc(c, CAST.iris, 1);
  c.fill_preserve();
  setc(c, '#1a1410', 1);
  c.set_line_width(Math.max(1, 0.12 * r));
  c.stroke();
  c.new_path();
  c.save();
  c.translate(x, y);
  c.scale(kind === 'slit' ? 0.18 * r : 0.45 * r, kind === 'slit' ? 0.9 * r : 0.45 * r);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.pupil, 1);
  c.fill();
}

function drawBlur(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const R = 0.46 * S;
  // how far out of focus: amount, with the slow drift of an eye refocusing
  const b = (0.004 + 0.05 * smooth(a)) * S * (0.9 + 0.1 * Math.sin(0.8 * t));
  if (P === 'close') {
    // the two apertures and what each makes of one point of light out of focus, the spots
    // falling on the back of the eye (the retina, lit red-orange)
    c.new_path();
    roundedRect(c, X - 0.46 * S, Y - 0.02 * S, 0.92 * S, 0.46 * S, 0.06 * S);
    c.set_source(radial(X, Y + 0.2 * S, 0.05 * S, X, Y + 0.2 * S, 0.55 * S, [[0, CAST.retina, 1], [1, tone(CAST.retina, -0.35), 1]]));
    c.fill();
    for (const [side, kind] of [[-1, 'slit'], [1, 'round']] as const) {
      const x = X + side * 0.24 * S;
      badge(c, x, Y - 0.22 * S, 0.16 * S, kind);
      const k = 0.3 + 0.7 * smooth(a);
      c.save();
      c.translate(x, Y + 0.22 * S);
      c.scale(kind === 'slit' ? 0.25 : 1, 1);
      glow(c, 0, 0, 0.17 * S * k, CAST.light, 0.9);
      c.new_path();
      c.arc(0, 0, 0.12 * S * k, 0, 2 * Math.PI);
      setc(c, CAST.light, 0.5 + 0.1 * Math.sin(3 * t));
      c.fill();
      c.restore();
    }
    return;
  }
  c.save();
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  c.clip();
  if (P === 'compare') {
    for (const [side, kind] of [[-1, 'slit'], [1, 'round']] as const) {
      c.save();
      c.new_path();
      c.rectangle(side < 0 ? X - R : X, Y - R, R, 2 * R);
      c.clip();
      blurred(c, X, Y, S, t, seed, kind, b);
      c.restore();
    }
    c.new_path();
    c.move_to(X, Y - R);
    c.line_to(X, Y + R);
    setc(c, CAST.rim, 0.8);
    c.set_line_width(Math.max(1, 0.008 * S));
    c.stroke();
  } else {
    blurred(c, X, Y, S, t, seed, P as 'slit' | 'round', b);
  }
  c.restore();
  frame(c, X, Y, R);
  if (P === 'compare') {
    badge(c, X - 0.3 * S, Y - 0.33 * S, 0.05 * S, 'slit');
    badge(c, X + 0.3 * S, Y - 0.33 * S, 0.05 * S, 'round');
  } else badge(c, X + 0.33 * S, Y - 0.33 * S, 0.06 * S, P as 'slit' | 'round');
}

registerSubject(
  'pupil_blur_view',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_pupil_blur_view', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawBlur('pupil_blur_view', c, args)));
  },
  [{ name: 'pupil_blur_view', fn: 'draw_pupil_blur_view' }],
);
