// A rope tug toy: a length of braided cotton rope in coloured strands, a fat knot near each end
// and frayed tassels beyond; tugged, it pulls taut and shakes.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ white: '#efe9dc', red: '#d8433a', blue: '#3b78c4', knot: '#e2dacb', fray: '#f4efe4' });
const POSES = ['rest', 'tug', 'close'];
const STRANDS = [CAST.white, CAST.red, CAST.blue];

// The rope along y = f(x) from x0 to x1: three strands twisting round each other, each short
// piece drawn behind or in front of the others by how near it is to the viewer.
function rope(c: Context, x0: number, x1: number, f: (x: number) => number, w: number, twist: number): void {
  const n = Math.max(40, Math.round((x1 - x0) / (0.25 * twist)));
  const at = (k: number, i: number) => {
    const x = x0 + ((x1 - x0) * i) / n, ph = (x - x0) / twist + (k * 2 * Math.PI) / 3;
    return { x, y: f(x) + 0.3 * w * Math.sin(ph), near: Math.cos(ph) };
  };
  c.set_line_width(0.55 * w);
  c.set_line_cap('round');
  for (let i = 0; i < n; i++) {
    const order = [0, 1, 2].sort((p, q) => at(p, i).near - at(q, i).near);
    for (const k of order) {
      const p = at(k, i), q = at(k, i + 1);
      c.new_path();
      c.move_to(p.x, p.y);
      c.line_to(q.x, q.y);
      setc(c, tone(STRANDS[k], -0.12 * (1 - p.near)), 1);
      c.stroke();
    }
  }
}

function knot(c: Context, x: number, y: number, r: number, rnd: Random, side: number): void {
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  setc(c, CAST.knot, 1);
  c.fill();
  for (let k = 0; k < 3; k++) {
    c.new_path();
    c.arc(x, y, 0.75 * r, k * 2.1 + 0.4, k * 2.1 + 1.9);
    setc(c, STRANDS[k], 0.9);
    c.set_line_width(0.3 * r);
    c.stroke();
  }
  // the tassel beyond the knot
  c.set_line_width(Math.max(0.8, 0.08 * r));
  for (let i = 0; i < 14; i++) {
    const ang = rnd.uniform(-0.5, 0.5), len = rnd.uniform(0.8, 1.4) * r;
    c.new_path();
    c.move_to(x + side * 0.8 * r, y + rnd.uniform(-0.5, 0.5) * r);
    c.line_to(x + side * (0.8 * r + len * Math.cos(ang)), y + len * Math.sin(ang));
    setc(c, STRANDS[i % 3] === CAST.white ? CAST.fray : tone(STRANDS[i % 3], 0.15), 0.9);
    c.stroke();
  }
}

function drawRope(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const rnd = new Random(seed);
  const sag = rnd.uniform(0.08, 0.14);
  if (P === 'close') {
    // the braid up close: fat strands winding round each other, slowly turning
    rope(c, X - 0.48 * S, X + 0.48 * S, () => Y, 0.4 * S, 0.09 * S);
    return;
  }
  const pull = P === 'tug' ? smooth(a) : 0;
  const shake = P === 'tug' ? 0.03 * S * Math.sin(14 * t) * pull : 0;
  const half = 0.33 * S + 0.03 * S * pull;
  const f = (x: number) => Y - (1 - pull) * sag * S * ((x - X) / half) ** 2 + shake * Math.sin((3 * (x - X)) / half);
  rope(c, X - half, X + half, f, 0.08 * S, 0.03 * S);
  knot(c, X - half, f(X - half), 0.08 * S, rnd, -1);
  knot(c, X + half, f(X + half), 0.08 * S, rnd, 1);
}

const NAMES = ['rope_tug_toy', 'braided_rope_tug_toy'];

registerSubject(
  'rope_tug_toy',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawRope(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
