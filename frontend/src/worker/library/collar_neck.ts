// A radio-tracking collar on a cheetah's neck: a dark belting strap with its bolted joint and the
// box of the tracking unit under the throat, its antenna trailing back; lifted, it shows the
// band of flattened, damp fur beneath and the raw sore that rubbing and wet fur can open.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, roundedRect, setc, smooth, tone, type Pt } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eyeFeel, type EyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { catHead } from './big_cat';
import { ADULT } from './african_cheetah';
import { clipCloseUp } from './paths';

const CAST = castOf({ fur: '#d8a65a', belly: '#f0e5ce', spot: '#1b1510', strap: '#2a2b2d', edge: '#47494d', bolt: '#a9adb2', unit: '#3b3f44', antenna: '#6a6e74', matted: '#7a5a34', sore: '#b8404a', raw: '#e07a7a', led: '#7dff9a' });
const POSES = ['wear', 'lift', 'close'];

function sore(c: Context, x: number, y: number, rx: number, ry: number, r: Random, t: number): void {
  c.new_path();
  c.save();
  c.translate(x, y);
  c.scale(rx, ry);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.sore, 0.9);
  c.fill();
  for (let i = 0; i < 6; i++) {
    c.new_path();
    c.arc(x + r.uniform(-0.6, 0.6) * rx, y + r.uniform(-0.5, 0.5) * ry, r.uniform(0.15, 0.3) * Math.min(rx, ry), 0, 2 * Math.PI);
    setc(c, CAST.raw, 0.5 + 0.15 * Math.sin(2 * t + i));
    c.fill();
  }
}

function scene(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, lift: number, r: Random, feel: EyeFeel, seed: number): void {
  const breathe = 0.006 * S * Math.sin(1.6 * t), turn = 0.03 * Math.sin(0.7 * t);
  const A: Pt = [X - 0.46 * S, Y + 0.3 * S], B: Pt = [X + 0.12 * S, Y - 0.06 * S + breathe];
  const neck: Pt[] = [A, [A[0] + 0.25 * S, A[1] - 0.05 * S], [B[0] - 0.2 * S, B[1] + 0.06 * S], B];
  const ang = Math.atan2(B[1] - A[1], B[0] - A[0]);
  const at = (u: number): Pt => [A[0] + (B[0] - A[0]) * u, A[1] + (B[1] - A[1]) * u];
  const width = (u: number) => (0.2 - 0.07 * u) * S;
  c.save();
  c.new_path();
  c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
  c.clip();
  limb(explain, c, neck, 0.2 * S, 0.13 * S, CAST.fur, 1, 0.2, true, 20);
  // spots on the neck, and under the collar's place the flattened damp band and the sore
  c.save();
  c.translate(...at(0.5));
  c.rotate(ang);
  const half = 0.72 * S / 2;
  c.new_path();
  c.rectangle(-half, -0.16 * S, 2 * half, 0.32 * S);
  c.clip();
  for (let i = 0; i < 40; i++) {
    const u = r.uniform(-0.95, 0.95), v = r.uniform(-0.8, 0.8) * width(0.5 + u / 2) / S;
    c.new_path();
    c.arc(u * half, v * S, r.uniform(0.009, 0.014) * S, 0, 2 * Math.PI);
    setc(c, CAST.spot, 0.85);
    c.fill();
  }
  const cu = 0.14 * S;
  if (lift > 0.02) {
    c.new_path();
    c.rectangle(cu - 0.04 * S, -0.15 * S, 0.08 * S, 0.3 * S);
    setc(c, CAST.matted, 0.8 * lift);
    c.fill();
    c.set_line_width(Math.max(0.8, 0.004 * S));
    for (let i = 0; i < 16; i++) {
      const v = -0.14 * S + (0.28 * S * i) / 15;
      c.new_path();
      c.move_to(cu - 0.04 * S, v);
      c.line_to(cu + 0.04 * S, v + 0.01 * S);
      setc(c, tone(CAST.matted, -0.2), 0.6 * lift);
      c.stroke();
    }
    sore(c, cu, 0.06 * S, 0.03 * S * lift, 0.04 * S * lift, new Random(r.uniform(0, 1e6)), t);
  }
  c.restore();
  // the head beyond the collar
  catHead(explain, c, ADULT, B[0] + 0.1 * S, B[1] - 0.04 * S, 0.5 * S, 0.25 + turn, t, seed, feel, 0.2 * Math.max(0, Math.sin(2.5 * t)) ** 10, 0);
  // the collar: it slides up the neck toward the head as it is lifted
  const u0 = 0.5 + (0.14 * S) / (2 * half) + 0.28 * lift;
  const [cx, cy] = at(u0);
  const w = width(u0) * 1.02;
  c.save();
  c.translate(cx, cy);
  c.rotate(ang);
  c.new_path();
  c.move_to(-0.03 * S, -w);
  c.curve_to(0.01 * S, -0.4 * w, 0.01 * S, 0.4 * w, -0.03 * S, w);
  c.line_to(0.03 * S, w);
  c.curve_to(0.07 * S, 0.4 * w, 0.07 * S, -0.4 * w, 0.03 * S, -w);
  c.close_path();
  setc(c, CAST.strap, 1);
  c.fill_preserve();
  setc(c, CAST.edge, 1);
  c.set_line_width(Math.max(1, 0.006 * S));
  c.stroke();
  for (const v of [-0.55, -0.35]) {
    c.new_path();
    c.arc(0.025 * S, v * w, 0.009 * S, 0, 2 * Math.PI);
    setc(c, CAST.bolt, 1);
    c.fill();
  }
  // the tracking unit under the throat, a status light blinking, the antenna trailing back
  roundedRect(c, -0.045 * S, w - 0.02 * S, 0.12 * S, 0.07 * S, 0.015 * S);
  setc(c, CAST.unit, 1);
  c.fill_preserve();
  setc(c, tone(CAST.unit, 0.2), 1);
  c.set_line_width(Math.max(1, 0.005 * S));
  c.stroke();
  const on = Math.sin(4 * t) > 0.7 ? 1 : 0.15;
  glow(c, 0.05 * S, w + 0.015 * S, 0.02 * S, CAST.led, 0.8 * on);
  c.new_path();
  c.move_to(-0.04 * S, w + 0.03 * S);
  c.curve_to(-0.12 * S, w + 0.05 * S, -0.2 * S, w + 0.03 * S + 0.005 * S * Math.sin(1.7 * t), -0.27 * S, w + 0.01 * S);
  setc(c, CAST.antenna, 1);
  c.set_line_width(Math.max(1, 0.008 * S));
  c.stroke();
  c.restore();
  c.restore();
}

export function drawCollarNeck(explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('collar_neck', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('collar_neck', args[7], args[8], a);
  if (!(S > 0)) return;
  const r = new Random(seed);
  if (P === 'close') {
    // the skin under the strap up close: damp, flattened fur round an open sore
    c.save();
    clipCloseUp(c, X, Y, S);
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    setc(c, mix(CAST.fur, CAST.matted, 0.5), 1);
    c.fill();
    c.set_line_width(Math.max(1, 0.008 * S));
    for (let i = 0; i < 70; i++) {
      const px = X + r.uniform(-0.5, 0.5) * S, py = Y + r.uniform(-0.5, 0.5) * S;
      c.new_path();
      c.move_to(px, py);
      c.curve_to(px + 0.04 * S, py + 0.01 * S, px + 0.08 * S, py + 0.015 * S, px + 0.12 * S, py + 0.01 * S * Math.sin(t + i));
      setc(c, i % 2 ? tone(CAST.matted, -0.2) : CAST.fur, 0.6);
      c.stroke();
    }
    const grow = 0.6 + 0.4 * smooth(a);
    sore(c, X, Y, 0.22 * S * grow, 0.15 * S * grow, r, t);
    c.restore();
    return;
  }
  scene(explain, c, X, Y, S, t, P === 'lift' ? smooth(a) : 0, r, feel, seed);
}

registerSubject(
  'collar_neck',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_collar_neck', pyfunc(DRAW_ARGS + ', emotion, look', (c: Context, ...args: unknown[]) => drawCollarNeck(importModule('explain'), c, args)));
  },
  [{ name: 'collar_neck', fn: 'draw_collar_neck' }],
);
