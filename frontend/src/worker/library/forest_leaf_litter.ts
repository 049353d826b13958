// Forest leaf litter: a block of forest floor cut open - fallen leaves (brown, tan, rust, dull
// yellow, a few still green) and twigs piled on top, under them the dark, matted layer of
// half-rotted leaf fragments threaded with white fungal hyphae, then black-brown humus and the
// reddish soil beneath, kept moist and shaded.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ brown: '#7a4a26', tan: '#b8874f', rust: '#a4471f', yellow: '#c9a13a', green: '#6f7f34', rib: '#e8d3a8', twig: '#4e3520', ferment: '#3e2a18', humus: '#22160d', soil: '#6e3b22', hypha: '#efe9dc', drop: '#cfe6f2', shadow: '#0d0805' });
const POSES = ['rest', 'rustle', 'close'];
const LEAVES = [CAST.brown, CAST.tan, CAST.rust, CAST.yellow, CAST.brown, CAST.tan, CAST.green];

// A fallen leaf: an ovate or lance-shaped blade with its midrib and side veins, curled a
// little (curl squeezes it across), holes where it has started to rot.
function leaf(c: Context, x: number, y: number, len: number, ang: number, col: string, curl: number, lance: boolean, holes: number[]): void {
  const w = (lance ? 0.22 : 0.36) * len * (1 - 0.5 * curl);
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  c.new_path();
  c.move_to(-0.5 * len, 0);
  c.curve_to(-0.3 * len, -w, 0.2 * len, -w, 0.5 * len, 0);
  c.curve_to(0.2 * len, w, -0.3 * len, w, -0.5 * len, 0);
  c.close_path();
  c.set_source(linear(0, -w, 0, w, [[0, tone(col, 0.12), 1], [0.5, col, 1], [1, tone(col, -0.22), 1]]));
  c.fill_preserve();
  setc(c, tone(col, -0.4), 0.8);
  c.set_line_width(Math.max(0.5, 0.02 * len));
  c.stroke();
  c.set_line_width(Math.max(0.5, 0.015 * len));
  setc(c, mix(col, CAST.rib, 0.5), 0.8);
  c.new_path();
  c.move_to(-0.62 * len, 0);
  c.line_to(0.48 * len, 0);
  for (let k = 1; k < 6; k++) {
    const px = -0.45 * len + 0.16 * len * k;
    for (const side of [-1, 1]) {
      c.move_to(px, 0);
      c.line_to(px + 0.12 * len, side * 0.7 * w * Math.sin((Math.PI * k) / 6));
    }
  }
  c.stroke();
  for (let k = 0; k < holes.length; k += 2) {
    c.new_path();
    c.arc(holes[k] * 0.35 * len, holes[k + 1] * 0.5 * w, 0.05 * len, 0, 2 * Math.PI);
    setc(c, tone(col, -0.55), 0.9);
    c.fill();
  }
  c.restore();
}

type Fallen = { x: number; y: number; len: number; ang: number; col: string; curl: number; lance: boolean; holes: number[]; ph: number };

function litter(r: Random, n: number): Fallen[] {
  return Array.from({ length: n }, (_, i) => ({
    x: r.uniform(-0.42, 0.42),
    y: r.uniform(-0.08, 0.06),
    len: r.uniform(0.14, 0.24),
    ang: r.uniform(-0.6, 0.6) + (i % 2 ? Math.PI : 0),
    col: mix(LEAVES[i % LEAVES.length], LEAVES[(i * 3 + 1) % LEAVES.length], r.uniform(0, 0.3)),
    curl: r.uniform(0, 0.5),
    lance: r.uniform(0, 1) < 0.4,
    holes: r.uniform(0, 1) < 0.3 ? [r.uniform(-1, 1), r.uniform(-0.6, 0.6), r.uniform(-1, 1), r.uniform(-0.6, 0.6)] : [],
    ph: r.uniform(0, 6.28),
  }));
}

export function drawForestLeafLitter(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('forest_leaf_litter', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  if (P === 'close') {
    // one rotting leaf up close: its veins, the holes eaten through, hyphae creeping over it and
    // a drop of dew that trembles
    c.save();
    c.new_path();
    c.arc(X, Y, 0.48 * S, 0, 2 * Math.PI);
    c.clip_preserve();
    setc(c, CAST.ferment, 1);
    c.fill();
    leaf(c, X + 0.25 * S, Y + 0.3 * S, 0.6 * S, 0.5, CAST.brown, 0.1, false, []);
    leaf(c, X, Y, 0.9 * S, -0.35, mix(CAST.tan, CAST.rust, r.uniform(0, 0.6)), 0, false, [r.uniform(-1, 1), r.uniform(-0.5, 0.5), r.uniform(-1, 1), r.uniform(-0.5, 0.5)]);
    c.set_line_width(Math.max(0.6, 0.003 * S));
    for (let i = 0; i < 9; i++) {
      let px = X + r.uniform(-0.45, 0.45) * S, py = Y + r.uniform(-0.45, 0.45) * S;
      c.new_path();
      c.move_to(px, py);
      const grow = 0.6 + 0.4 * smooth(a);
      for (let k = 0; k < 8 * grow; k++) {
        px += r.uniform(-0.05, 0.05) * S + 0.002 * S * Math.sin(t + i);
        py += r.uniform(-0.05, 0.05) * S;
        c.line_to(px, py);
      }
      setc(c, CAST.hypha, 0.55);
      c.stroke();
    }
    const dr = 0.05 * S * (1 + 0.04 * Math.sin(5 * t));
    c.new_path();
    c.arc(X - 0.1 * S, Y - 0.05 * S, dr, 0, 2 * Math.PI);
    setc(c, CAST.drop, 0.35);
    c.fill();
    c.new_path();
    c.arc(X - 0.115 * S, Y - 0.07 * S, 0.3 * dr, 0, 2 * Math.PI);
    setc(c, '#ffffff', 0.8);
    c.fill();
    c.restore();
    return;
  }
  // the cut face: litter, fermenting layer with hyphae, humus, soil
  const top = Y - 0.05 * S, bot = Y + 0.34 * S, L = X - 0.46 * S, W = 0.92 * S;
  contact(c, X, bot, 1.0 * S, 0.4, CAST.shadow, CAST.shadow);
  const layers: [number, number, string][] = [[0, 0.08, '#5a3a1e'], [0.08, 0.2, CAST.ferment], [0.2, 0.3, CAST.humus], [0.3, 0.39, CAST.soil]];
  for (const [y0, y1, col] of layers) {
    c.new_path();
    c.rectangle(L, top + y0 * S, W, (y1 - y0) * S);
    c.set_source(linear(L, 0, L + W, 0, [[0, tone(col, 0.06), 1], [1, tone(col, -0.1), 1]]));
    c.fill();
  }
  for (let i = 0; i < 60; i++) {
    c.new_path();
    c.save();
    c.translate(L + r.uniform(0, 1) * W, top + r.uniform(0.02, 0.2) * S);
    c.rotate(r.uniform(-0.3, 0.3));
    c.rectangle(-0.015 * S, -0.003 * S, 0.03 * S, 0.006 * S);
    c.restore();
    setc(c, LEAVES[i % 5], 0.6);
    c.fill();
  }
  c.set_line_width(Math.max(0.5, 0.0025 * S));
  for (let i = 0; i < 10; i++) {
    let px = L + r.uniform(0, 1) * W, py = top + r.uniform(0.1, 0.26) * S;
    c.new_path();
    c.move_to(px, py);
    for (let k = 0; k < 6; k++) {
      px += r.uniform(-0.03, 0.03) * S;
      py += r.uniform(-0.015, 0.02) * S;
      c.line_to(px, py);
    }
    setc(c, CAST.hypha, 0.5);
    c.stroke();
  }
  for (let i = 0; i < 14; i++) {
    c.new_path();
    c.arc(L + r.uniform(0, 1) * W, top + r.uniform(0.31, 0.38) * S, r.uniform(0.004, 0.01) * S, 0, 2 * Math.PI);
    setc(c, '#a06a48', 0.7);
    c.fill();
  }
  // the loose leaves and twigs piled on top; a breeze lifts and turns them in rustle
  const stir = P === 'rustle' ? smooth(a) : 0;
  const twig = (x0: number, y0: number, x1: number, y1: number) => {
    c.new_path();
    c.move_to(x0, y0);
    c.line_to(x1, y1);
    c.set_line_width(Math.max(1, 0.012 * S));
    c.set_line_cap('round');
    setc(c, CAST.twig, 1);
    c.stroke();
  };
  twig(X - 0.4 * S, top - 0.02 * S, X + 0.1 * S, top - 0.06 * S);
  const fallen = litter(r, 18);
  fallen.forEach((f, i) => {
    const lift = stir * (0.05 + 0.1 * ((i * 7) % 5) / 5) * S * (0.5 + 0.5 * Math.sin(2.5 * t + f.ph));
    const turn = stir * 0.4 * Math.sin(2 * t + f.ph) + 0.03 * Math.sin(0.8 * t + f.ph);
    leaf(c, X + f.x * S + stir * 0.03 * S * Math.sin(1.7 * t + f.ph), top - 0.03 * S + f.y * S - lift, f.len * S, f.ang + turn, f.col, f.curl, f.lance, f.holes);
    if (i === 9) twig(X - 0.05 * S, top - 0.1 * S, X + 0.4 * S, top - 0.02 * S);
  });
}

registerSubject(
  'forest_leaf_litter',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_forest_leaf_litter', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawForestLeafLitter(c, ...args)));
  },
  [{ name: 'forest_leaf_litter', fn: 'draw_forest_leaf_litter' }],
);
