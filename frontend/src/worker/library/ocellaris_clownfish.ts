// An ocellaris clownfish from the side: a bright orange, rounded body with three white bands -
// behind the eye, through the middle with a forward bulge, and across the tail's base - each
// edged by a thin black line; orange fins with black margins, a notched dorsal fin, a rounded
// tail fin and a large eye; at home among the swaying tentacles of its sea anemone.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ orange: '#f26b1d', orangeLight: '#ff9a3c', white: '#fbfbf7', black: '#141110', iris: '#e0882a', anemone: '#c9b07a', tip: '#e9a8c6', water: '#2c6f9a', bubble: '#d8f0ff' });
const POSES = ['swim', 'hide', 'close'];

// The body outline in the fish's own frame (unit = length), snout to the right at +0.5.
function bodyPath(c: Context, bend: number): void {
  c.new_path();
  c.move_to(0.48, 0.02);
  c.curve_to(0.46, -0.14, 0.3, -0.24, 0.08, -0.24);
  c.curve_to(-0.12, -0.24, -0.26, -0.14, -0.32, -0.07 + bend * 0.3);
  c.line_to(-0.32, 0.07 + bend * 0.3);
  c.curve_to(-0.26, 0.16, -0.1, 0.22, 0.08, 0.22);
  c.curve_to(0.3, 0.22, 0.46, 0.14, 0.48, 0.02);
  c.close_path();
}

// A fin from points in the fish's frame, filled orange and edged black.
function fin(c: Context, pts: [number, number][], q: number, orange: string): void {
  c.new_path();
  pts.forEach(([x, y], i) => (i ? c.line_to(x, y) : c.move_to(x, y)));
  c.close_path();
  setc(c, orange, 1);
  c.fill_preserve();
  c.set_line_width(0.018 * q);
  setc(c, CAST.black, 1);
  c.stroke();
}

// A white band across the body between x0 and x1, bulging forward by `bulge` at mid-height.
function band(c: Context, x0: number, x1: number, bulge: number): void {
  c.new_path();
  c.move_to(x0, -0.3);
  c.curve_to(x0 + bulge, -0.1, x0 + bulge, 0.1, x0, 0.3);
  c.line_to(x1, 0.3);
  c.curve_to(x1 + bulge * 0.6, 0.1, x1 + bulge * 0.6, -0.1, x1, -0.3);
  c.close_path();
  setc(c, CAST.white, 1);
  c.fill_preserve();
  c.set_line_width(0.012);
  setc(c, CAST.black, 1);
  c.stroke();
}

export function clownfish(c: Context, x: number, y: number, L: number, t: number, seed: number, feel: EyeFeel, flip: number, speed: number): void {
  // individuals differ a little in how deep their orange is
  const orange = mix(CAST.orange, '#e4531a', new Random(seed).uniform(0, 0.7));
  const beat = Math.sin(t * (5 + 6 * speed));
  const bend = 0.05 * beat;
  c.save();
  c.translate(x, y);
  c.scale(flip * L, L);
  c.set_line_join('round');
  // the tail fin and the dorsal and anal fins, all fluttering
  c.save();
  c.translate(-0.31, bend * 0.3);
  c.rotate(0.25 * beat);
  fin(c, [[0, -0.06], [-0.1, -0.16], [-0.18, -0.12], [-0.2, 0], [-0.18, 0.12], [-0.1, 0.16], [0, 0.06]], 1, orange);
  c.restore();
  const f = 0.02 * Math.sin(3 * t);
  fin(c, [[0.22, -0.22], [0.14, -0.34 + f], [0.02, -0.31 + f], [-0.02, -0.25], [-0.06, -0.33 - f], [-0.2, -0.28 - f], [-0.28, -0.1]], 1, orange);
  fin(c, [[0.05, 0.2], [-0.05, 0.31 - f], [-0.2, 0.24 - f], [-0.27, 0.1]], 1, orange);
  bodyPath(c, bend);
  c.set_source(linear(0, -0.24, 0, 0.22, [[0, tone(orange, -0.06), 1], [0.4, mix(CAST.orangeLight, orange, 0.3), 1], [1, orange, 1]]));
  c.fill_preserve();
  c.save();
  c.clip();
  band(c, 0.17, 0.26, 0.06);
  band(c, -0.07, 0.04, 0.1);
  band(c, -0.3, -0.24, 0.02);
  // a soft sheen along the back
  c.new_path();
  c.move_to(0.4, -0.12);
  c.curve_to(0.2, -0.22, -0.1, -0.2, -0.25, -0.08);
  c.set_line_width(0.03);
  setc(c, '#ffffff', 0.2);
  c.stroke();
  c.restore();
  bodyPath(c, bend);
  c.set_line_width(0.012);
  setc(c, tone(orange, -0.45), 0.8);
  c.stroke();
  // the pectoral fin fanning beside the gill, the mouth
  c.save();
  c.translate(0.16, 0.06);
  c.rotate(0.4 + 0.3 * Math.sin(6 * t));
  fin(c, [[0, 0], [-0.09, -0.06], [-0.13, -0.02], [-0.135, 0.02], [-0.11, 0.06], [-0.06, 0.07]], 1, orange);
  c.restore();
  c.new_path();
  c.move_to(0.47, 0.04);
  c.line_to(0.42, 0.05);
  c.set_line_width(0.012);
  setc(c, CAST.black, 0.8);
  c.stroke();
  c.restore();
  subjectEye(c, x + flip * 0.37 * L, y - 0.06 * L, 0.06 * L, t, seed, feel, { iris: CAST.iris, lid: CAST.black, ratio: 1, dilate: 0.55 });
}

// The anemone: a mat of thick tentacles with pale tips, swaying with the water.
function anemone(c: Context, x: number, y: number, w: number, t: number, r: Random, front: boolean): void {
  const n = front ? 14 : 18;
  for (let i = 0; i < n; i++) {
    const u = (i + (front ? 0.5 : 0)) / n, bx = x - w / 2 + u * w;
    const len = (front ? 0.22 : 0.3) * w * r.uniform(0.7, 1.1);
    const sway = 0.08 * w * Math.sin(1.4 * t + 3 * u + (front ? 1 : 0));
    c.new_path();
    c.move_to(bx, y);
    c.curve_to(bx, y - 0.5 * len, bx + sway * 0.5, y - 0.8 * len, bx + sway, y - len);
    c.set_line_width(0.05 * w);
    c.set_line_cap('round');
    setc(c, front ? CAST.anemone : tone(CAST.anemone, -0.2), 1);
    c.stroke();
    c.new_path();
    c.arc(bx + sway, y - len, 0.027 * w, 0, 2 * Math.PI);
    setc(c, CAST.tip, 1);
    c.fill();
  }
}

export function drawClownfish(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('ocellaris_clownfish', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('ocellaris_clownfish', args[7], args[8]);
  if (!(S > 0)) return;
  const r = new Random(seed);
  if (P === 'close') {
    // the face and first band up close, framed in the box
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip_preserve();
    setc(c, CAST.water, 0.6);
    c.fill();
    clownfish(c, X - 0.3 * S, Y + 0.05 * S, 1.5 * S, t, seed, feel, 1, 0.2 + 0.3 * a);
    c.restore();
    return;
  }
  if (P === 'swim') {
    const bob = 0.03 * S * Math.sin(1.3 * t), drift = 0.05 * S * Math.sin(0.6 * t) + 0.04 * S * smooth(a);
    glow(c, X, Y, 0.45 * S, CAST.water, 0.2);
    for (let k = 0; k < 3; k++) {
      const u = (t * 0.3 + k / 3 + r.uniform(0, 0.3)) % 1;
      c.new_path();
      c.arc(X + 0.3 * S + 0.03 * S * k, Y - 0.05 * S - 0.4 * S * u, 0.012 * S * (1 + k * 0.3), 0, 2 * Math.PI);
      setc(c, CAST.bubble, 0.6 * (1 - u));
      c.fill();
    }
    return clownfish(c, X + drift - 0.04 * S, Y + bob, 0.8 * S, t, seed, feel, 1, 0.6);
  }
  // hide: the fish turns and slips down into the anemone's tentacles as amount grows
  const k = smooth(a);
  const ay = Y + 0.42 * S;
  anemone(c, X, ay, 0.95 * S, t, new Random(seed * 3 + 1), false);
  clownfish(c, X - 0.02 * S + 0.05 * S * Math.sin(t), Y - 0.12 * S + 0.24 * S * k, 0.6 * S, t, seed, feel, -1, 0.4);
  anemone(c, X, ay, 0.95 * S, t, new Random(seed * 3 + 2), true);
}

registerSubject(
  'ocellaris_clownfish',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_ocellaris_clownfish', pyfunc(DRAW_ARGS + ', emotion, look', (c: Context, ...args: unknown[]) => drawClownfish(c, args)));
  },
  [{ name: 'ocellaris_clownfish', fn: 'draw_ocellaris_clownfish' }],
);
