// A green anaconda, the heavy water boa, seen from above: olive green with paired black oval
// blotches down the back and black rings with yellowish centres along the flanks, a cream-yellow
// belly edge, a narrow head with its eyes and nostrils set on top (so it can lie submerged with
// only those above water) and a black-bordered orange stripe back from each eye.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, roundedRect, setc, smooth } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { coilPoints, snakeBody, snakeWidth, stations, tongue, unblinkingT, type Pt, type Station } from './snake_body';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ olive: '#5e6a2b', blotch: '#13130e', ring: '#15140f', spot: '#d7b43f', belly: '#d8c878', stripe: '#e07f24', iris: '#b7892f', water: '#2c5b5a', ripple: '#a9d3cc', tongue: '#1d1412', shadow: '#0b0f08' });
const POSES = ['rest', 'swim', 'ambush', 'close'];

function painter(olive: string, jitter: number[]) {
  return (c: Context, s: Station, i: number) => {
    const j = jitter[((i % jitter.length) + jitter.length) % jitter.length];
    const w = s.w, side = i % 2 ? 1 : -1;
    const at = (f: number, n: number): Pt => [s.x + s.tx * f + s.nx * n, s.y + s.ty * f + s.ny * n];
    // a black oval on the back, alternating left and right of the spine
    const [bx, by] = at(0.1 * w * j, side * 0.28 * w);
    c.save();
    c.translate(bx, by);
    c.rotate(Math.atan2(s.ty, s.tx));
    c.scale(1, 0.62);
    c.new_path();
    c.arc(0, 0, 0.55 * w * (1 + 0.15 * j), 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.blotch, 0.92);
    c.fill();
    // the ringed flank spot below it
    const [ox, oy] = at(0.5 * w, -side * 0.85 * w);
    c.new_path();
    c.arc(ox, oy, 0.24 * w, 0, 2 * Math.PI);
    setc(c, mix(CAST.spot, olive, 0.25), 1);
    c.fill_preserve();
    c.set_line_width(0.1 * w);
    setc(c, CAST.ring, 0.9);
    c.stroke();
  };
}

function headPath(c: Context, w: number): void {
  c.new_path();
  c.move_to(-0.3 * w, -0.8 * w);
  c.curve_to(0.5 * w, -1.05 * w, 1.8 * w, -0.75 * w, 2.3 * w, -0.3 * w);
  c.curve_to(2.45 * w, -0.1 * w, 2.45 * w, 0.1 * w, 2.3 * w, 0.3 * w);
  c.curve_to(1.8 * w, 0.75 * w, 0.5 * w, 1.05 * w, -0.3 * w, 0.8 * w);
  c.close_path();
}

function headTop(c: Context, s0: Station, w: number, t: number, seed: number, feel: EyeFeel, olive: string, eyesOnly = false): void {
  const ang = Math.atan2(-s0.ty, -s0.tx);
  if (!eyesOnly) {
  c.save();
  c.translate(s0.x, s0.y);
  c.rotate(ang);
  tongue(c, 2.35 * w, 0, 0, 1.4 * w, t, seed, CAST.tongue);
  headPath(c, w);
  setc(c, olive, 1);
  c.fill_preserve();
  setc(c, mix(olive, '#000000', 0.6), 0.8);
  c.set_line_width(Math.max(0.8, 0.08 * w));
  c.stroke();
  for (const side of [-1, 1]) {
    // the orange stripe back from the eye in its black border, along the head's edge
    c.new_path();
    c.move_to(1.3 * w, side * 0.62 * w);
    c.line_to(-0.2 * w, side * 0.78 * w);
    c.set_line_width(0.26 * w);
    setc(c, CAST.blotch, 0.9);
    c.stroke();
    c.set_line_width(0.12 * w);
    setc(c, CAST.stripe, 0.95);
    c.stroke();
    c.new_path();
    c.arc(2.05 * w, side * 0.2 * w, 0.08 * w, 0, 2 * Math.PI);
    setc(c, CAST.blotch, 1);
    c.fill();
  }
  // three dark bars on the crown
  c.set_line_width(0.14 * w);
  setc(c, CAST.blotch, 0.8);
  c.new_path();
  c.move_to(0.9 * w, 0);
  c.line_to(-0.3 * w, 0);
  c.move_to(0.7 * w, -0.3 * w);
  c.line_to(-0.2 * w, -0.45 * w);
  c.move_to(0.7 * w, 0.3 * w);
  c.line_to(-0.2 * w, 0.45 * w);
  c.stroke();
  c.restore();
  }
  const eyeT = unblinkingT(t, seed);
  for (const side of [-1, 1]) {
    const ex = s0.x + Math.cos(ang) * 1.5 * w - Math.sin(ang) * side * 0.55 * w, ey = s0.y + Math.sin(ang) * 1.5 * w + Math.cos(ang) * side * 0.55 * w;
    subjectEye(c, ex, ey, 0.22 * w, eyeT, seed, feel, { iris: CAST.iris, pupil: 'slit', lid: mix(olive, '#000000', 0.3), ratio: 0.9, dilate: 0.5 }, ang);
    if (eyesOnly) {
      // the nostrils stay above the surface with the eyes
      c.new_path();
      c.arc(s0.x + Math.cos(ang) * 2.05 * w - Math.sin(ang) * side * 0.2 * w, s0.y + Math.sin(ang) * 2.05 * w + Math.cos(ang) * side * 0.2 * w, 0.1 * w, 0, 2 * Math.PI);
      setc(c, CAST.blotch, 1);
      c.fill();
    }
  }
}

// The water's face over the box: a dark green pane with slow rings spreading from (rx, ry).
function water(c: Context, X: number, Y: number, S: number, t: number, rx: number, ry: number, over: boolean): void {
  roundedRect(c, X - 0.48 * S, Y - 0.42 * S, 0.96 * S, 0.84 * S, 0.06 * S);
  if (!over) {
    c.set_source(linear(X, Y - 0.42 * S, X, Y + 0.42 * S, [[0, '#3d7470', 1], [1, CAST.water, 1]]));
    c.fill();
    return;
  }
  setc(c, CAST.water, 0.45);
  c.fill();
  c.save();
  roundedRect(c, X - 0.48 * S, Y - 0.42 * S, 0.96 * S, 0.84 * S, 0.06 * S);
  c.clip();
  for (let k = 0; k < 3; k++) {
    const u = (t * 0.35 + k / 3) % 1;
    c.new_path();
    c.save();
    c.translate(rx, ry);
    c.scale(1, 0.55);
    c.arc(0, 0, 0.04 * S + 0.3 * S * u, 0, 2 * Math.PI);
    c.restore();
    c.set_line_width(Math.max(1, 0.006 * S));
    setc(c, CAST.ripple, 0.45 * (1 - u));
    c.stroke();
  }
  c.restore();
}

function headSide(c: Context, X: number, Y: number, S: number, t: number, seed: number, feel: EyeFeel, olive: string): void {
  const breathe = 1 + 0.03 * Math.sin(1.2 * t);
  const shape = () => {
    c.new_path();
    c.move_to(X - 0.5 * S, Y - 0.15 * S * breathe);
    c.curve_to(X - 0.2 * S, Y - 0.16 * S, X + 0.1 * S, Y - 0.17 * S, X + 0.34 * S, Y - 0.1 * S);
    c.curve_to(X + 0.45 * S, Y - 0.07 * S, X + 0.47 * S, Y + 0.01 * S, X + 0.42 * S, Y + 0.04 * S);
    c.curve_to(X + 0.3 * S, Y + 0.1 * S, X + 0.05 * S, Y + 0.12 * S, X - 0.15 * S, Y + 0.14 * S);
    c.curve_to(X - 0.3 * S, Y + 0.18 * S, X - 0.42 * S, Y + 0.2 * S * breathe, X - 0.5 * S, Y + 0.2 * S * breathe);
    c.close_path();
  };
  tongue(c, X + 0.44 * S, Y + 0.03 * S, 0.15, 0.12 * S, t, seed, CAST.tongue);
  shape();
  setc(c, olive, 1);
  c.fill_preserve();
  c.save();
  c.clip();
  c.new_path();
  c.move_to(X + 0.43 * S, Y + 0.03 * S);
  c.curve_to(X + 0.2 * S, Y + 0.05 * S, X, Y + 0.06 * S, X - 0.5 * S, Y + 0.1 * S);
  c.line_to(X - 0.5 * S, Y + 0.3 * S);
  c.line_to(X + 0.5 * S, Y + 0.3 * S);
  c.close_path();
  setc(c, CAST.belly, 0.9);
  c.fill();
  // the orange stripe from the eye back to the neck, bordered black
  c.new_path();
  c.move_to(X + 0.15 * S, Y - 0.05 * S);
  c.curve_to(X, Y - 0.03 * S, X - 0.2 * S, Y - 0.01 * S, X - 0.5 * S, Y + 0.02 * S);
  c.set_line_width(0.05 * S);
  setc(c, CAST.blotch, 0.95);
  c.stroke_preserve();
  c.set_line_width(0.025 * S);
  setc(c, CAST.stripe, 1);
  c.stroke();
  for (const [bx, by] of [[-0.32, -0.1], [-0.42, 0.12], [-0.1, -0.12]]) {
    c.new_path();
    c.save();
    c.translate(X + bx * S, Y + by * S);
    c.scale(1, 0.6);
    c.arc(0, 0, 0.05 * S, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.blotch, 0.9);
    c.fill();
  }
  c.new_path();
  c.rectangle(X - 0.5 * S, Y - 0.25 * S, S, 0.5 * S);
  c.set_source(linear(X, Y - 0.18 * S, X, Y + 0.2 * S, [[0, '#ffffff', 0.18], [0.45, '#ffffff', 0], [1, '#000000', 0.3]]));
  c.fill();
  c.restore();
  // the nostril on top of the snout, the mouth line
  c.new_path();
  c.arc(X + 0.38 * S, Y - 0.08 * S, 0.014 * S, 0, 2 * Math.PI);
  setc(c, CAST.blotch, 1);
  c.fill();
  c.new_path();
  c.move_to(X + 0.43 * S, Y + 0.03 * S);
  c.curve_to(X + 0.2 * S, Y + 0.05 * S, X, Y + 0.06 * S, X - 0.12 * S, Y + 0.06 * S);
  c.set_line_width(Math.max(1, 0.008 * S));
  setc(c, CAST.blotch, 0.8);
  c.stroke();
  shape();
  setc(c, mix(olive, '#000000', 0.6), 0.8);
  c.set_line_width(Math.max(1, 0.006 * S));
  c.stroke();
  subjectEye(c, X + 0.2 * S, Y - 0.1 * S, 0.045 * S, unblinkingT(t, seed), seed, feel, { iris: CAST.iris, pupil: 'slit', lid: mix(olive, '#000000', 0.25), ratio: 0.9, dilate: 0.5 });
}

export function drawGreenAnaconda(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('green_anaconda', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('green_anaconda', args[7], args[8]);
  if (!(S > 0)) return;
  const r = new Random(seed);
  const olive = mix(CAST.olive, '#4a5a30', r.uniform(0, 0.6));
  const jitter = Array.from({ length: 11 }, () => r.uniform(-1, 1));
  if (P === 'close') return headSide(c, X, Y, S, t, seed, feel, olive);
  const breathe = 1 + 0.035 * Math.sin(1.1 * t);
  const w = 0.065 * S;
  let pts: Pt[];
  let chunk = 1e9;
  if (P === 'rest') {
    const coil = coilPoints(X, Y + 0.06 * S, 0.1 * S, 0.38 * S, 1.8, 130, -Math.PI / 2, 0.6);
    const bob = 0.01 * S * Math.sin(1.1 * t);
    const head: Pt[] = [];
    for (let i = 0; i <= 14; i++) {
      const u = i / 14;
      head.push([X + 0.18 * S + (coil[0][0] - X - 0.18 * S) * u, Y - 0.14 * S + bob + (coil[0][1] - Y + 0.14 * S - bob) * u]);
    }
    pts = [...head, ...coil.slice(1)];
    chunk = 26;
    contact(c, X, Y + 0.2 * S, 0.85 * S, 0.4, CAST.shadow, CAST.shadow);
  } else {
    const swim = P === 'swim';
    const n = 120, go = swim ? 0.05 * S * smooth(a) : 0;
    const amp = swim ? 0.12 * S : 0.05 * S;
    pts = Array.from({ length: n + 1 }, (_, i) => {
      const u = i / n;
      return [X + 0.24 * S + go - u * 0.7 * S, Y + amp * (0.35 + 0.65 * u) * Math.sin(2 * Math.PI * 1.3 * u - (swim ? 2.4 : 0.5) * t)] as Pt;
    });
    water(c, X, Y, S, t, pts[0][0], pts[0][1], false);
  }
  const width = snakeWidth(w, 0.08, 0.3);
  const S0 = stations(pts, (u) => width(u) * breathe);
  const look = { base: olive, belly: CAST.belly, paint: painter(olive, jitter), every: 1.4 * w };
  if (P === 'rest') {
    snakeBody(c, S0, look, chunk);
    headTop(c, S0[0], 0.9 * S0[12].w, t, seed, feel, olive);
    return;
  }
  snakeBody(c, S0, look, chunk);
  if (P === 'swim') {
    headTop(c, S0[0], 0.9 * S0[12].w, t, seed, feel, olive);
    water(c, X, Y, S, t, S0[0].x, S0[0].y, true);
    return;
  }
  // ambush: the body lies deep, the head surfaces as amount grows until eyes and nostrils break
  // the water first
  c.save();
  roundedRect(c, X - 0.48 * S, Y - 0.42 * S, 0.96 * S, 0.84 * S, 0.06 * S);
  setc(c, CAST.water, 0.55);
  c.fill();
  c.restore();
  headTop(c, S0[0], 0.9 * S0[12].w, t, seed, feel, olive);
  const up = smooth(a);
  roundedRect(c, X - 0.48 * S, Y - 0.42 * S, 0.96 * S, 0.84 * S, 0.06 * S);
  setc(c, CAST.water, 0.6 * (1 - up));
  c.fill();
  water(c, X, Y, S, t, S0[0].x + 0.1 * S, S0[0].y, true);
  headTop(c, S0[0], 0.9 * S0[12].w, t, seed, feel, olive, true);
}

registerSubject(
  'green_anaconda',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_green_anaconda', pyfunc(DRAW_ARGS + ', emotion, look', (c: Context, ...args: unknown[]) => drawGreenAnaconda(c, args)));
  },
  [{ name: 'green_anaconda', fn: 'draw_green_anaconda' }],
);
