// Wet dog fur: a patch of a dog's coat soaked through, the hairs stuck together into pointed,
// darkened clumps, water beading at the clump tips and dripping; shaken, the clumps whip and
// fling the drops off; up close, a few hairs with a drop held between them.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ fur: '#b07a42', wet: '#6e4826', tip: '#d7a768', skin: '#d9a08e', water: '#a8dcf7', shine: '#ffffff' });
const POSES = ['rest', 'shake', 'close'];

function drop(c: Context, x: number, y: number, r: number, stretch: number, alpha: number): void {
  // a hanging drop: round below, drawn to a point where it clings
  c.new_path();
  c.move_to(x, y - r * (1 + stretch));
  c.curve_to(x + 0.6 * r, y - 0.4 * r, x + r, y, x + r, y + 0.2 * r);
  c.arc(x, y + 0.2 * r, r, 0, Math.PI);
  c.curve_to(x - r, y, x - 0.6 * r, y - 0.4 * r, x, y - r * (1 + stretch));
  c.close_path();
  c.set_source(linear(x - r, y - r, x + r, y + r, [[0, CAST.shine, 0.8 * alpha], [0.4, CAST.water, 0.75 * alpha], [1, tone(CAST.water, -0.25), 0.85 * alpha]]));
  c.fill();
  c.new_path();
  c.arc(x - 0.35 * r, y - 0.05 * r, 0.25 * r, 0, 2 * Math.PI);
  setc(c, CAST.shine, 0.85 * alpha);
  c.fill();
}

type Clump = { x: number; y: number; len: number; w: number; lean: number; shade: number };

function clumpsOf(rnd: Random, X: number, Y: number, S: number): Clump[] {
  const out: Clump[] = [];
  for (let row = 0; row < 5; row++) {
    for (let i = 0; i < 8; i++) {
      out.push({
        x: X - 0.38 * S + (0.8 * S * (i + (row % 2) * 0.5)) / 8 + rnd.uniform(-0.02, 0.02) * S,
        y: Y - 0.4 * S + row * 0.12 * S + 0.04 * S * ((i - 3) / 3) ** 2,
        len: rnd.uniform(0.2, 0.26) * S,
        w: rnd.uniform(0.045, 0.06) * S,
        lean: rnd.uniform(-0.15, 0.15),
        shade: rnd.uniform(0, 1),
      });
    }
  }
  return out;
}

// A clump of wet hairs: a dark tapered lock with a few lighter strands, ending in a point.
function clump(c: Context, k: Clump, bend: number): [number, number] {
  const ang = k.lean + bend;
  const tx = k.x + k.len * Math.sin(ang), ty = k.y + k.len * Math.cos(ang);
  const mx = k.x + 0.5 * k.len * Math.sin(0.5 * ang), my = k.y + 0.5 * k.len;
  c.new_path();
  c.move_to(k.x - k.w / 2, k.y);
  c.curve_to(mx - k.w / 2, my, tx - 0.1 * k.w, ty - 0.2 * k.len, tx, ty);
  c.curve_to(tx + 0.1 * k.w, ty - 0.2 * k.len, mx + k.w / 2, my, k.x + k.w / 2, k.y);
  c.close_path();
  c.set_source(linear(k.x - k.w, k.y, k.x + k.w, k.y, [[0, tone(CAST.wet, 0.08), 1], [0.5, mix(CAST.wet, CAST.fur, 0.3 * k.shade), 1], [1, tone(CAST.wet, -0.15), 1]]));
  c.fill();
  c.set_line_width(Math.max(0.6, 0.06 * k.w));
  for (const f of [-0.25, 0, 0.2]) {
    c.new_path();
    c.move_to(k.x + f * k.w, k.y);
    c.curve_to(mx + f * k.w, my, tx - 0.05 * k.w, ty - 0.15 * k.len, tx, ty);
    setc(c, CAST.tip, 0.45);
    c.stroke();
  }
  // the wet sheen down the lock
  c.new_path();
  c.move_to(k.x - 0.1 * k.w, k.y + 0.1 * k.len);
  c.curve_to(mx - 0.15 * k.w, my, mx - 0.1 * k.w, my + 0.2 * k.len, tx - 0.05 * k.w, ty - 0.25 * k.len);
  setc(c, CAST.shine, 0.35);
  c.set_line_width(Math.max(0.6, 0.12 * k.w));
  c.stroke();
  return [tx, ty];
}

function drawWetFur(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const vr = new Random(seed);
  const dripPhase = vr.uniform(0, 1);
  if (P === 'close') {
    // three hairs drawn together by a drop held between them by surface tension, which
    // swells, stretches and falls away, then a new one gathers
    const u = (t * 0.35 + dripPhase) % 1;
    c.set_line_cap('round');
    for (const [dx, w] of [[-0.09, 0.05], [0.0, 0.06], [0.1, 0.05]]) {
      c.new_path();
      c.move_to(X + dx * S, Y - 0.48 * S);
      c.curve_to(X + dx * S * 0.8, Y - 0.1 * S, X + dx * S * 0.3, Y + 0.05 * S, X + dx * 0.1 * S, Y + 0.2 * S);
      c.set_source(linear(X + (dx - w / 2) * S, Y, X + (dx + w / 2) * S, Y, [[0, tone(CAST.fur, 0.1), 1], [0.5, CAST.wet, 1], [1, tone(CAST.wet, -0.2), 1]]));
      c.set_line_width(w * S);
      c.stroke();
      // the cuticle's scales along each hair
      for (let k = 0; k < 9; k++) {
        const yy = Y - 0.44 * S + k * 0.07 * S, xx = X + dx * S * (1 - 0.1 * k);
        c.new_path();
        c.move_to(xx - 0.4 * w * S, yy);
        c.curve_to(xx - 0.1 * w * S, yy + 0.015 * S, xx + 0.1 * w * S, yy + 0.015 * S, xx + 0.4 * w * S, yy);
        setc(c, '#000000', 0.2);
        c.set_line_width(Math.max(0.6, 0.004 * S));
        c.stroke();
      }
    }
    const grow = 0.07 + 0.09 * smooth(Math.min(1, u / 0.7)) * (0.5 + 0.5 * a);
    const fall = u > 0.7 ? ((u - 0.7) / 0.3) ** 2 : 0;
    drop(c, X, Y + 0.2 * S + grow * S + fall * 0.18 * S, grow * S, 0.6 + 0.8 * smooth(u), 1 - 0.6 * fall);
    return;
  }
  const rnd = new Random(11);
  const clumps = clumpsOf(rnd, X, Y, S);
  // the soaked coat behind the locks: a dark, glistening mat over the body's curve
  c.new_path();
  c.move_to(X - 0.46 * S, Y - 0.3 * S);
  c.curve_to(X - 0.3 * S, Y - 0.46 * S, X + 0.3 * S, Y - 0.46 * S, X + 0.46 * S, Y - 0.3 * S);
  c.line_to(X + 0.44 * S, Y + 0.2 * S);
  c.curve_to(X + 0.2 * S, Y + 0.26 * S, X - 0.2 * S, Y + 0.26 * S, X - 0.44 * S, Y + 0.2 * S);
  c.close_path();
  c.set_source(linear(X, Y - 0.45 * S, X, Y + 0.25 * S, [[0, tone(CAST.wet, -0.1), 1], [1, tone(CAST.wet, -0.3), 1]]));
  c.fill();
  const shaking = P === 'shake' ? smooth(a) : 0;
  const whip = shaking * 0.45 * Math.sin(2 * Math.PI * 1.2 * t);
  const speed = shaking * Math.abs(Math.cos(2 * Math.PI * 1.2 * t));
  clumps.forEach((k, i) => {
    const sway = 0.03 * Math.sin(1.3 * t + i) + whip * (0.6 + 0.4 * ((i % 8) / 7));
    const [tx, ty] = clump(c, k, sway);
    if (i % 2) return;
    // each drop swells at its tip and drips; shaking throws it sideways instead
    const u = (t * 0.4 + dripPhase + i * 0.137) % 1;
    const r = (0.014 + 0.016 * smooth(Math.min(1, u / 0.75))) * S;
    if (shaking > 0.05) {
      const dir = Math.sign(whip) || 1;
      const fly = (t * 1.5 + i * 0.31) % 1;
      drop(c, tx + dir * fly * 0.14 * S * speed, ty + fly * fly * 0.06 * S, 0.018 * S, 0.2, (1 - fly) * (0.55 + 0.45 * speed));
      if (i % 4 === 0) drop(c, tx, ty + 0.01 * S, 0.012 * S, 0.3, 1 - shaking);
    } else if (u < 0.75 || ty + r < Y + 0.45 * S) {
      const fall = u > 0.75 ? ((u - 0.75) / 0.25) ** 2 * 0.12 * S : 0;
      if (ty + fall + 1.3 * r < Y + 0.48 * S) drop(c, tx, ty + r + fall, r, u > 0.75 ? 0.2 : 0.6, 1);
    }
  });
}

const NAMES = ['wet_dog_fur_with_drops'];

registerSubject(
  'wet_dog_fur_with_drops',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawWetFur(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
