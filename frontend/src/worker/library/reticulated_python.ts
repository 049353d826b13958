// A reticulated python seen from above: golden tan ground crossed by a black net that frames
// grey-brown diamonds down the back and white-centred spots along the flanks; an unpatterned
// golden head with a thin black line down its middle and one back from each eye, orange eyes
// with slit pupils, a forked tongue that flicks.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth } from '../drawkit/basics';
import { contact, glow } from '../drawkit/devices';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { coilPoints, snakeBody, snakeWidth, stations, tongue, unblinkingT, type Pt, type Station } from './snake_body';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ ground: '#bf9a43', net: '#16110b', saddle: '#6f6449', ocellus: '#efe8d0', belly: '#e6d9a6', head: '#cda84e', iris: '#e3892a', tongue: '#2b0f16', sun: '#ffd27a', shadow: '#120c06' });
const POSES = ['coiled', 'slither', 'ambush', 'fed', 'basking', 'close'];

function quadPts(p0: Pt, p1: Pt, p2: Pt, n: number): Pt[] {
  const out: Pt[] = [];
  for (let i = 0; i <= n; i++) {
    const u = i / n;
    out.push([(1 - u) ** 2 * p0[0] + 2 * u * (1 - u) * p1[0] + u * u * p2[0], (1 - u) ** 2 * p0[1] + 2 * u * (1 - u) * p1[1] + u * u * p2[1]]);
  }
  return out;
}

function painter(tint: string, jitter: number[], wMax: number) {
  return (c: Context, s: Station, i: number) => {
    const j = jitter[((i % jitter.length) + jitter.length) % jitter.length];
    const w = Math.min(s.w, wMax), L = 0.75 * w * (1 + 0.15 * j);
    const at = (f: number, n: number): Pt => [s.x + s.tx * f + s.nx * n, s.y + s.ty * f + s.ny * n];
    // the dorsal diamond in its black frame
    c.new_path();
    for (const [f, n] of [[-L, 0], [0, 0.62 * w], [L, 0], [0, -0.62 * w]] as Pt[]) c.line_to(...at(f, n + 0.08 * w * j));
    c.close_path();
    setc(c, mix(CAST.saddle, tint, 0.2), 1);
    c.fill_preserve();
    c.set_line_width(0.14 * w);
    setc(c, CAST.net, 0.95);
    c.stroke();
    // the net's arms running down each flank, with a pale spot between them
    for (const side of [-1, 1]) {
      c.new_path();
      c.move_to(...at(0, side * 0.62 * w));
      c.line_to(...at(0.45 * L, side * 1.05 * w));
      c.move_to(...at(0, side * 0.62 * w));
      c.line_to(...at(-0.45 * L, side * 1.05 * w));
      c.set_line_width(0.12 * w);
      setc(c, CAST.net, 0.9);
      c.stroke();
      const [ox, oy] = at(L, side * 0.82 * w);
      c.new_path();
      c.arc(ox, oy, 0.17 * w, 0, 2 * Math.PI);
      setc(c, CAST.ocellus, 0.9);
      c.fill_preserve();
      c.set_line_width(0.07 * w);
      setc(c, CAST.net, 0.8);
      c.stroke();
    }
  };
}

// The head from above at the front of the body, its snout along ang.
function headTop(c: Context, s0: Station, w: number, t: number, seed: number, feel: EyeFeel, tint: string): void {
  const ang = Math.atan2(-s0.ty, -s0.tx);
  c.save();
  c.translate(s0.x, s0.y);
  c.rotate(ang);
  const head = mix(CAST.head, tint, 0.3);
  tongue(c, 2.35 * w, 0, 0, 1.6 * w, t, seed, CAST.tongue);
  c.new_path();
  c.move_to(-0.3 * w, -0.85 * w);
  c.curve_to(0.6 * w, -1.3 * w, 1.9 * w, -0.8 * w, 2.35 * w, -0.25 * w);
  c.curve_to(2.5 * w, -0.05 * w, 2.5 * w, 0.05 * w, 2.35 * w, 0.25 * w);
  c.curve_to(1.9 * w, 0.8 * w, 0.6 * w, 1.3 * w, -0.3 * w, 0.85 * w);
  c.close_path();
  setc(c, '#000000', 0.25);
  c.save();
  c.translate(0.2 * w, 0.4 * w);
  c.fill_preserve();
  c.restore();
  c.new_path();
  c.move_to(-0.3 * w, -0.85 * w);
  c.curve_to(0.6 * w, -1.3 * w, 1.9 * w, -0.8 * w, 2.35 * w, -0.25 * w);
  c.curve_to(2.5 * w, -0.05 * w, 2.5 * w, 0.05 * w, 2.35 * w, 0.25 * w);
  c.curve_to(1.9 * w, 0.8 * w, 0.6 * w, 1.3 * w, -0.3 * w, 0.85 * w);
  c.close_path();
  setc(c, head, 1);
  c.fill_preserve();
  setc(c, mix(head, '#000000', 0.6), 0.8);
  c.set_line_width(Math.max(0.8, 0.08 * w));
  c.stroke();
  // the thin black midline, and the lines back from the eyes
  c.set_line_width(Math.max(0.8, 0.1 * w));
  setc(c, CAST.net, 0.9);
  c.new_path();
  c.move_to(2.2 * w, 0);
  c.line_to(-0.3 * w, 0);
  c.stroke();
  for (const side of [-1, 1]) {
    c.new_path();
    c.move_to(1.45 * w, side * 0.82 * w);
    c.line_to(0.2 * w, side * 1.0 * w);
    c.stroke();
  }
  c.restore();
  const eyeT = unblinkingT(t, seed);
  for (const side of [-1, 1]) {
    const ex = s0.x + Math.cos(ang) * 1.55 * w - Math.sin(ang) * side * 0.8 * w, ey = s0.y + Math.sin(ang) * 1.55 * w + Math.cos(ang) * side * 0.8 * w;
    subjectEye(c, ex, ey, 0.26 * w, eyeT, seed, feel, { iris: CAST.iris, pupil: 'slit', lid: mix(head, '#000000', 0.3), ratio: 0.85, dilate: 0.5 }, ang);
  }
}

// The python's head in profile, filling the box, snout to the right.
function headSide(c: Context, X: number, Y: number, S: number, t: number, seed: number, feel: EyeFeel, tint: string, a: number): void {
  const breathe = 1 + 0.03 * Math.sin(1.3 * t);
  const head = mix(CAST.head, tint, 0.3);
  const outline = () => {
    c.new_path();
    c.move_to(X - 0.5 * S, Y - 0.17 * S * breathe);
    c.curve_to(X - 0.2 * S, Y - 0.2 * S, X + 0.15 * S, Y - 0.19 * S, X + 0.36 * S, Y - 0.1 * S);
    c.curve_to(X + 0.46 * S, Y - 0.06 * S, X + 0.47 * S, Y + 0.02 * S, X + 0.42 * S, Y + 0.05 * S);
    c.curve_to(X + 0.3 * S, Y + 0.11 * S, X + 0.05 * S, Y + 0.14 * S, X - 0.12 * S, Y + 0.16 * S);
    c.curve_to(X - 0.3 * S, Y + 0.2 * S, X - 0.4 * S, Y + 0.22 * S * breathe, X - 0.5 * S, Y + 0.22 * S * breathe);
    c.close_path();
  };
  tongue(c, X + 0.44 * S, Y + 0.04 * S, 0.15, 0.12 * S, t, seed, CAST.tongue);
  outline();
  setc(c, head, 1);
  c.fill_preserve();
  c.save();
  c.clip();
  // the pale lips and throat below the mouth line, and the neck's net beginning behind the jaw
  c.new_path();
  c.move_to(X + 0.43 * S, Y + 0.03 * S);
  c.curve_to(X + 0.2 * S, Y + 0.06 * S, X, Y + 0.07 * S, X - 0.14 * S, Y + 0.06 * S);
  c.line_to(X - 0.5 * S, Y + 0.3 * S);
  c.line_to(X + 0.5 * S, Y + 0.3 * S);
  c.close_path();
  setc(c, CAST.belly, 0.85);
  c.fill();
  c.new_path();
  c.rectangle(X - 0.5 * S, Y - 0.25 * S, S, 0.5 * S);
  c.set_source(linear(X, Y - 0.2 * S, X, Y + 0.22 * S, [[0, '#ffffff', 0.22], [0.45, '#ffffff', 0], [1, '#000000', 0.3]]));
  c.fill();
  // where the head meets the neck the body's net begins: framed diamonds along the flank with
  // a pale spot under each joint of the net
  for (let k = 0; k < 3; k++) {
    const fx = X - 0.44 * S + 0.13 * S * k, fy = Y - 0.02 * S;
    c.new_path();
    c.move_to(fx - 0.065 * S, fy);
    c.line_to(fx, fy - 0.09 * S);
    c.line_to(fx + 0.065 * S, fy);
    c.line_to(fx, fy + 0.09 * S);
    c.close_path();
    setc(c, CAST.saddle, 1 - 0.25 * k);
    c.fill_preserve();
    c.set_line_width(0.014 * S);
    setc(c, CAST.net, 0.9 - 0.2 * k);
    c.stroke();
    c.new_path();
    c.arc(fx + 0.065 * S, fy + 0.11 * S, 0.018 * S, 0, 2 * Math.PI);
    setc(c, CAST.ocellus, 0.85 - 0.2 * k);
    c.fill();
  }
  c.restore();
  // the mouth line with the heat pits in the lip scales
  c.new_path();
  c.move_to(X + 0.43 * S, Y + 0.03 * S);
  c.curve_to(X + 0.2 * S, Y + 0.06 * S, X, Y + 0.07 * S, X - 0.14 * S, Y + 0.06 * S);
  c.set_line_width(Math.max(1, 0.008 * S));
  setc(c, CAST.net, 0.85);
  c.stroke();
  for (let k = 0; k < 7; k++) {
    const px = X + 0.38 * S - k * 0.065 * S, py = Y + 0.04 * S + 0.004 * S * k;
    for (const dy of [-0.018, 0.022]) {
      c.new_path();
      c.save();
      c.translate(px, py + dy * S);
      c.scale(1, 0.5);
      c.arc(0, 0, 0.012 * S, 0, 2 * Math.PI);
      c.restore();
      setc(c, '#3a2a16', 0.75);
      c.fill();
    }
  }
  // nostril, the dark line from eye to the jaw's corner, the eye
  c.new_path();
  c.arc(X + 0.39 * S, Y - 0.055 * S, 0.012 * S, 0, 2 * Math.PI);
  setc(c, CAST.net, 0.9);
  c.fill();
  c.new_path();
  c.move_to(X + 0.12 * S, Y - 0.02 * S);
  c.line_to(X - 0.16 * S, Y + 0.06 * S);
  c.set_line_width(0.014 * S);
  c.stroke();
  c.new_path();
  c.move_to(X + 0.36 * S, Y - 0.1 * S);
  c.curve_to(X + 0.1 * S, Y - 0.19 * S, X - 0.2 * S, Y - 0.19 * S, X - 0.5 * S, Y - 0.16 * S);
  c.set_line_width(0.01 * S);
  setc(c, CAST.net, 0.7);
  c.stroke();
  outline();
  setc(c, mix(head, '#000000', 0.6), 0.8);
  c.set_line_width(Math.max(1, 0.006 * S));
  c.stroke();
  subjectEye(c, X + 0.17 * S, Y - 0.06 * S, 0.05 * S, unblinkingT(t, seed), seed, { ...feel, amount: feel.amount * (0.5 + 0.5 * a) }, { iris: CAST.iris, pupil: 'slit', lid: mix(head, '#000000', 0.25), ratio: 0.9, dilate: 0.45 });
}

export function drawPython(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('reticulated_python', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('reticulated_python', args[7], args[8]);
  if (!(S > 0)) return;
  const r = new Random(seed);
  const tint = mix(CAST.ground, '#8c7440', r.uniform(0, 0.45));
  const jitter = Array.from({ length: 13 }, () => r.uniform(-1, 1));
  if (P === 'close') return headSide(c, X, Y, S, t, seed, feel, tint, a);
  const breathe = 1 + 0.04 * Math.sin(1.2 * t);
  let pts: Pt[];
  let w = 0.055 * S;
  let width = snakeWidth(w);
  let chunk = 1e9;
  if (P === 'coiled') {
    const coil = coilPoints(X, Y + 0.07 * S, 0.09 * S, 0.4 * S, 2.1, 150, -Math.PI / 2, 0.58);
    const bob = 0.012 * S * Math.sin(1.1 * t);
    const head = quadPts([X - 0.2 * S, Y - 0.12 * S + bob], [X - 0.14 * S, Y + 0.02 * S], coil[0], 16);
    pts = [...head, ...coil.slice(1)];
    chunk = 28;
  } else if (P === 'slither') {
    const n = 120, go = 0.06 * S * smooth(a);
    pts = Array.from({ length: n + 1 }, (_, i) => {
      const u = i / n;
      return [X + 0.37 * S + go - u * 0.8 * S, Y + 0.13 * S * (0.35 + 0.65 * u) * Math.sin(2 * Math.PI * 1.6 * u - 3 * t)] as Pt;
    });
    w = 0.05 * S;
    width = snakeWidth(w);
  } else if (P === 'ambush') {
    // the body in a loose loop, the neck cocked in an S that straightens as the strike goes out
    const strike = smooth(a) ** 1.5;
    const loop = coilPoints(X - 0.18 * S, Y + 0.14 * S, 0.16 * S, 0.26 * S, 1.15, 80, -0.2, 0.7);
    const base = loop[0];
    const hx = X - 0.02 * S + 0.4 * S * strike + 0.01 * S * Math.sin(2 * t), hy = Y - 0.2 * S + 0.08 * S * strike;
    const bend = 0.16 * S * (1 - strike);
    const neck: Pt[] = [];
    for (let i = 0; i <= 30; i++) {
      const u = i / 30;
      const px = hx + (base[0] - hx) * u, py = hy + (base[1] - hy) * u;
      neck.push([px + bend * Math.sin(2 * Math.PI * u) * 0.6, py - bend * Math.sin(2 * Math.PI * u)]);
    }
    pts = [...neck, ...loop.slice(1)];
    chunk = 30;
  } else if (P === 'fed') {
    const n = 120;
    pts = Array.from({ length: n + 1 }, (_, i) => {
      const u = i / n;
      return [X + 0.38 * S - u * 0.8 * S, Y + 0.05 * S * Math.sin(2 * Math.PI * (0.9 * u + 0.05 * Math.sin(0.5 * t)))] as Pt;
    });
    // the swallowed meal: a swelling that travels down the body as amount grows
    const ub = 0.22 + 0.45 * smooth(a);
    const plain = snakeWidth(w);
    width = (u: number) => plain(u) * (1 + 0.85 * Math.exp(-(((u - ub) / 0.09) ** 2)));
  } else {
    const n = 130;
    pts = Array.from({ length: n + 1 }, (_, i) => {
      const u = i / n;
      return [X + 0.36 * S - u * 0.78 * S, Y - 0.12 * S + 0.3 * S * u + 0.08 * S * Math.sin(2 * Math.PI * 1.1 * u + 0.6)] as Pt;
    });
  }
  const base = width;
  const S0 = stations(pts, (u) => base(u) * breathe);
  if (P === 'basking') glow(c, X - 0.2 * S, Y - 0.25 * S, 0.3 * S, CAST.sun, 0.18 + 0.1 * smooth(a) + 0.03 * Math.sin(0.7 * t));
  if (P !== 'coiled') contact(c, X, Y + 0.2 * S, 0.9 * S, 0.25, CAST.shadow, CAST.shadow);
  else contact(c, X, Y + 0.2 * S, 0.85 * S, 0.4, CAST.shadow, CAST.shadow);
  snakeBody(c, S0, { base: tint, belly: CAST.belly, paint: painter(tint, jitter, 1.15 * w), every: 1.6 * w }, chunk);
  if (P === 'basking') {
    // warmth on the scales: a sheen that brightens as the snake warms
    c.new_path();
    S0.forEach((s, i) => (i ? c.line_to(s.x + s.nx * 0.4 * s.w, s.y + s.ny * 0.4 * s.w) : c.move_to(s.x + s.nx * 0.4 * s.w, s.y + s.ny * 0.4 * s.w)));
    c.set_line_width(0.3 * w);
    setc(c, CAST.sun, 0.15 + 0.25 * smooth(a));
    c.stroke();
  }
  headTop(c, S0[0], 0.95 * S0[Math.min(S0.length - 1, 12)].w, t, seed, feel, tint);
}

registerSubject(
  'reticulated_python',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_python', pyfunc(DRAW_ARGS + ', emotion, look', (c: Context, ...args: unknown[]) => drawPython(c, args)));
  },
  [{ name: 'reticulated_python', fn: 'draw_python' }],
);
