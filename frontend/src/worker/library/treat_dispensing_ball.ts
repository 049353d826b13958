// A treat-dispensing dog ball: a hard plastic ball in two bright halves joined at a seam, with
// one round opening; kibble inside tumbles out of the opening as the ball rolls.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { radial, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ shell: '#2fa9e0', half: '#ffb62e', seam: '#1b5f80', hole: '#1d140c', kibble: '#9a5b2a', kibbleDark: '#6a3b18', shadow: '#0e1418' });
const POSES = ['rest', 'roll', 'close'];

function kibble(c: Context, x: number, y: number, q: number, rot: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(rot);
  c.scale(1, 0.7);
  c.new_path();
  c.arc(0, 0, q, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.kibble, 1);
  c.fill_preserve();
  setc(c, CAST.kibbleDark, 1);
  c.set_line_width(Math.max(0.6, 0.2 * q));
  c.stroke();
}

function ball(c: Context, x: number, y: number, r: number, spin: number): void {
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  setc(c, CAST.shell, 1);
  c.fill();
  // the other half, and the seam between them, turn with the ball
  c.save();
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  c.clip();
  c.new_path();
  c.arc(x, y, r, spin, spin + Math.PI);
  c.close_path();
  setc(c, CAST.half, 1);
  c.fill();
  c.restore();
  c.new_path();
  c.move_to(x + r * Math.cos(spin), y + r * Math.sin(spin));
  c.line_to(x - r * Math.cos(spin), y - r * Math.sin(spin));
  setc(c, CAST.seam, 0.9);
  c.set_line_width(Math.max(1, 0.05 * r));
  c.stroke();
  const hx = x + 0.5 * r * Math.cos(spin + Math.PI / 2), hy = y + 0.5 * r * Math.sin(spin + Math.PI / 2);
  c.new_path();
  c.arc(hx, hy, 0.22 * r, 0, 2 * Math.PI);
  setc(c, CAST.hole, 1);
  c.fill();
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  c.set_source(radial(x - 0.35 * r, y - 0.4 * r, 0, x, y, r, [[0, '#ffffff', 0.45], [0.5, '#ffffff', 0.05], [1, '#000000', 0.25]]));
  c.fill();
}

function drawBall(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const rnd = new Random(seed);
  const bits = Array.from({ length: 7 }, () => [rnd.uniform(-0.4, 0.4), rnd.uniform(0, 1), rnd.uniform(0, 6.28)]);
  if (P === 'close') {
    // the opening up close, a piece of kibble wedged in it
    const r = 0.46 * S;
    ball(c, X, Y, r, -Math.PI / 2 - 0.02 * Math.sin(2 * t));
    kibble(c, X + 0.5 * r, Y, 0.08 * S, 0.3 + 0.2 * a * Math.sin(3 * t));
    return;
  }
  const r = 0.28 * S, ground = Y + 0.4 * S;
  const roll = P === 'roll' ? smooth(a) : 0;
  const dx = P === 'roll' ? 0.18 * S * Math.sin(1.2 * t) * roll : 0;
  const bx = X + dx, by = ground - r;
  contact(c, bx, ground, 0.7 * S, 0.35, CAST.shadow, CAST.shadow);
  // kibble spilled on the floor grows with the rolling
  const spilled = Math.round(bits.length * roll);
  for (let i = 0; i < spilled; i++) kibble(c, X + bits[i][0] * S, ground - 0.02 * S, 0.035 * S, bits[i][2]);
  const spin = dx / r + (P === 'rest' ? 0.3 : 0);
  ball(c, bx, by, r, spin);
  if (roll > 0) {
    // one piece dropping out of the opening
    const hx = bx + 0.5 * r * Math.cos(spin + Math.PI / 2), hy = by + 0.5 * r * Math.sin(spin + Math.PI / 2);
    const u = (t * 1.1) % 1;
    kibble(c, hx, hy + (ground - hy) * u * u, 0.035 * S, 3 * u);
  }
}

registerSubject(
  'treat_dispensing_ball',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of ['rolling_treat_dispensing_ball', 'rolling_treat_ball', 'treat_dispensing_ball'])
      setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawBall(name, c, args)));
  },
  ['rolling_treat_dispensing_ball', 'rolling_treat_ball', 'treat_dispensing_ball'].map((name) => ({ name, fn: 'draw_' + name })),
);
