// A hen's egg: an oval shell with its broad end down, cream-white or light brown, matte with
// fine pores; it sits, rolls, cracks, or shows its shell up close.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ white: '#f3ede0', brown: '#c98e5a', pore: '#8a6a4a', crack: '#3a2a1c', membrane: '#f7f1e6', shadow: '#2a1c12' });
const POSES = ['rest', 'roll', 'crack', 'close'];

// The egg's outline round (x, y): height s, the broad end down, turned by rot.
export function eggPath(c: Context, x: number, y: number, s: number, rot: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(rot);
  c.new_path();
  for (let i = 0; i <= 48; i++) {
    const a = (2 * Math.PI * i) / 48;
    const px = 0.37 * s * Math.cos(a) * (1 + 0.13 * Math.sin(a));
    const py = 0.5 * s * Math.sin(a);
    if (i) c.line_to(px, py);
    else c.move_to(px, py);
  }
  c.close_path();
  c.restore();
}

// The seeded tint between white and brown, and where its faint speckles sit.
function variation(seed: unknown) {
  const r = new Random(isNone(seed) ? 1 : seed);
  const tint = r.uniform(0.15, 0.85);
  const specks = Array.from({ length: 26 }, () => [r.uniform(-0.3, 0.3), r.uniform(-0.42, 0.42), r.uniform(0.004, 0.01)]);
  const crack = Array.from({ length: 7 }, () => r.uniform(-1, 1));
  return { base: mix(CAST.white, CAST.brown, tint), specks, crack };
}

export function drawHenEgg(explain: PyModule, c: Context, x: unknown, y: unknown, s: unknown, t: unknown, pose: unknown, amount: unknown, seed: unknown): void {
  const { X, Y, S, t: tt, a, P } = subjectArgs('hen_egg', POSES, x, y, s, t, pose, amount, seed);
  if (!(S > 0)) return;
  const v = variation(seed);
  if (P === 'close') {
    // the shell up close: its curved face filling the box, the pores as tiny pits
    const R = 0.5 * S;
    solid(explain, c, (g: Context) => g.arc(X, Y, R, 0, 2 * Math.PI), v.base, X, Y, R, 1, 0.2, 0.35, true);
    const r = new Random(isNone(seed) ? 1 : seed);
    for (let i = 0; i < 140; i++) {
      const ang = r.uniform(0, 2 * Math.PI), d = Math.sqrt(r.uniform(0, 1)) * 0.9 * R, pr = r.uniform(0.006, 0.014) * S;
      const px = X + Math.cos(ang) * d, py = Y + Math.sin(ang) * d;
      c.new_path();
      c.arc(px, py, pr * (1 - (0.5 * d) / R), 0, 2 * Math.PI);
      setc(c, CAST.pore, 0.35 * (0.6 + 0.4 * Math.sin(1.5 * tt + i)));
      c.fill();
    }
    return;
  }
  // rolling turns the egg onto its side and on round its long axis; resting it barely rocks
  const rot = P === 'roll' ? a * (Math.PI / 2) + 0.5 * Math.sin(2 * tt) * a : 0.04 * Math.sin(2.2 * tt);
  const dx = P === 'roll' ? 0.35 * S * Math.sin(2 * tt) * a : 0;
  const ex = X + dx;
  const low = P === 'roll' ? Math.abs(Math.cos(rot)) * 0.5 * S + Math.abs(Math.sin(rot)) * 0.4 * S : 0.5 * S;
  contact(c, ex, Y + 0.98 * low, 0.8 * S, 0.34, CAST.shadow, CAST.shadow);
  solid(explain, c, (g: Context) => eggPath(g, ex, Y, S, rot), v.base, ex, Y, 0.45 * S, 1, 0.3, 0.45, true);
  for (const [sx, sy, sr] of v.specks) {
    c.new_path();
    c.arc(ex + (sx * Math.cos(rot) - sy * Math.sin(rot)) * S, Y + (sx * Math.sin(rot) + sy * Math.cos(rot)) * S, sr * S, 0, 2 * Math.PI);
    setc(c, tone(v.base, -0.18), 0.35);
    c.fill();
  }
  if (P === 'crack' && a > 0) {
    // a zigzag crack runs round the broad middle as amount grows, with the pale membrane showing
    const open = smooth(a);
    const n = v.crack.length;
    c.new_path();
    for (let i = 0; i <= n * open; i++) {
      const px = ex - 0.34 * S + ((0.68 * S) / n) * i;
      const py = Y + 0.04 * S + (i % 2 ? 0.05 : -0.05) * S + 0.02 * S * v.crack[i % n];
      if (i) c.line_to(px, py);
      else c.move_to(px, py);
    }
    setc(c, CAST.membrane, 0.9);
    c.set_line_width(Math.max(1.5, 0.028 * S * open));
    c.stroke_preserve();
    setc(c, CAST.crack, 0.85);
    c.set_line_width(Math.max(1, 0.01 * S));
    c.stroke();
  }
}

registerSubject(
  'hen_egg',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(
      m,
      'draw_hen_egg',
      pyfunc('c, x, y, s, t, pose, amount, seed', (c: Context, x: unknown, y: unknown, s: unknown, t: unknown, pose?: unknown, amount?: unknown, seed?: unknown) =>
        drawHenEgg(importModule('explain'), c, x, y, s, t, pose, amount, seed),
      ),
    );
  },
  [{ name: 'hen_egg', fn: 'draw_hen_egg' }],
);
