// A steel tape measure: a yellow case with black rubber corners, a curved yellow blade marked in
// black with a red tick every ten, and a brass hook at its end.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { roundedRect, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ case: '#f2b705', rubber: '#1d1d1f', blade: '#f5d33a', mark: '#141414', red: '#c8202a', hook: '#b8862b', shadow: '#2a1c12' });
const POSES = ['rest', 'pull', 'retract', 'close'];

// The blade from x0 to x1 at height y, its ticks every `step` and the long ones every ten.
function blade(c: Context, x0: number, x1: number, y: number, h: number, step: number, shift: number): void {
  if (x1 <= x0) return;
  c.new_path();
  c.rectangle(x0, y - h / 2, x1 - x0, h);
  setc(c, CAST.blade, 1);
  c.fill();
  c.new_path();
  c.rectangle(x0, y - h / 2, x1 - x0, 0.12 * h);
  setc(c, tone(CAST.blade, 0.2), 0.8);
  c.fill();
  c.set_line_width(Math.max(1, 0.06 * h));
  for (let i = 0; x0 + i * step - shift <= x1; i++) {
    const px = x0 + i * step - shift;
    if (px < x0) continue;
    const long = i % 10 === 0, mid = i % 5 === 0;
    c.new_path();
    c.move_to(px, y - h / 2);
    c.line_to(px, y - h / 2 + h * (long ? 0.62 : mid ? 0.42 : 0.25));
    setc(c, long ? CAST.red : CAST.mark, 0.9);
    c.stroke();
  }
}

export function drawMeasuringTape(explain: PyModule, c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('measuring_tape', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const tint = new Random(seed).uniform(-0.06, 0.06);
  if (P === 'close') {
    // the blade up close: millimetre ticks, a red centimetre mark, the brass hook's rivets
    const h = 0.34 * S;
    blade(c, X - 0.48 * S, X + 0.38 * S, Y, h, 0.045 * S, (0.02 * S * t) % (0.045 * S));
    c.new_path();
    c.rectangle(X + 0.38 * S, Y - 0.55 * h, 0.06 * S, 1.1 * h);
    c.rectangle(X + 0.42 * S, Y - 0.55 * h, 0.04 * S, 0.3 * h);
    setc(c, CAST.hook, 1);
    c.fill();
    for (const dy of [-0.2, 0.2]) {
      c.new_path();
      c.arc(X + 0.41 * S, Y + dy * h, 0.012 * S, 0, 2 * Math.PI);
      setc(c, tone(CAST.hook, -0.25), 1);
      c.fill();
    }
    return;
  }
  const out = P === 'pull' ? smooth(a) : P === 'retract' ? 1 - smooth(a) : 0.08;
  const wob = P === 'rest' ? 0 : 0.01 * S * Math.sin(3 * t);
  const cx = X - 0.22 * S, cy = Y, w = 0.42 * S;
  const by = cy + 0.13 * S + wob, bx0 = cx + 0.17 * S, bx1 = bx0 + out * 0.5 * S + 0.03 * S;
  contact(c, cx, cy + 0.24 * S, 0.5 * S, 0.35, CAST.shadow, CAST.shadow);
  blade(c, bx0, bx1, by, 0.07 * S, 0.018 * S, 0);
  c.new_path();
  c.rectangle(bx1, by - 0.045 * S, 0.018 * S, 0.09 * S);
  setc(c, CAST.hook, 1);
  c.fill();
  solid(explain, c, (g: Context) => roundedRect(g, cx - w / 2, cy - w / 2, w, w, 0.12 * S), tone(CAST.case, tint), cx, cy, 0.3 * S, 1, 0.3, 0.4, true);
  // the rubber corners and the round label where the spring sits
  for (const [qx, qy] of [[-1, -1], [1, -1], [-1, 1], [1, 1]]) {
    c.new_path();
    c.arc(cx + qx * 0.16 * S, cy + qy * 0.16 * S, 0.06 * S, 0, 2 * Math.PI);
    setc(c, CAST.rubber, 0.85);
    c.fill();
  }
  c.new_path();
  c.arc(cx, cy, 0.1 * S, 0, 2 * Math.PI);
  setc(c, tone(CAST.case, 0.12), 1);
  c.fill();
  c.new_path();
  c.arc(cx, cy, 0.03 * S, 0, 2 * Math.PI);
  setc(c, CAST.rubber, 0.9);
  c.fill();
  // the lock button on top
  c.new_path();
  c.rectangle(cx - 0.05 * S, cy - w / 2 - 0.03 * S, 0.1 * S, 0.04 * S);
  setc(c, CAST.rubber, 1);
  c.fill();
}

registerSubject(
  'measuring_tape',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_measuring_tape', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawMeasuringTape(importModule('explain'), c, ...args)));
  },
  [{ name: 'measuring_tape', fn: 'draw_measuring_tape' }],
);
