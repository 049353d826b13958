// Sucrose, table sugar, as a ball-and-stick molecule: a six-membered glucose ring (five
// carbons and a ring oxygen) joined through one bridging oxygen to a five-membered fructose
// ring (four carbons and a ring oxygen), with their hydroxyl groups and CH2OH arms. Carbon
// dark grey, oxygen red, hydrogen white. Split by water, it falls into glucose and fructose.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp, truth } from '../py';
import { Random } from '../pyrandom';
import { radial, setc, smooth, tone, type Pt } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ carbon: '#454a52', oxygen: '#e0352c', hydrogen: '#f0f0f0', bond: '#9aa0a8', glucose: '#ffd27a', fructose: '#9fd8ff', water: '#6fc3ff' });
const POSES = ['rest', 'split', 'close'];

type Atom = { el: 'C' | 'O' | 'H'; x: number; y: number; half: 0 | 1 | 2 };

// The molecule in a flat layout, units of the box: half 0 glucose, 1 fructose, 2 the bridge.
function layout(): { atoms: Atom[]; bonds: [number, number][] } {
  const atoms: Atom[] = [], bonds: [number, number][] = [];
  const add = (el: Atom['el'], x: number, y: number, half: Atom['half']) => atoms.push({ el, x, y, half }) - 1;
  const out = (cx: number, cy: number, p: Pt, d: number): Pt => {
    const L = Math.hypot(p[0] - cx, p[1] - cy);
    return [p[0] + ((p[0] - cx) / L) * d, p[1] + ((p[1] - cy) / L) * d];
  };
  const hydroxyl = (from: number, cx: number, cy: number, half: Atom['half']) => {
    const p: Pt = [atoms[from].x, atoms[from].y];
    const o = out(cx, cy, p, 0.085), h = out(cx, cy, p, 0.13);
    const io = add('O', o[0], o[1], half), ih = add('H', h[0] + 0.02, h[1], half);
    bonds.push([from, io], [io, ih]);
  };
  // glucose: O5, C1, C2, C3, C4, C5 round a hexagon
  const gx = -0.2, gy = -0.02, gr = 0.115;
  const g = [-30, 30, 90, 150, 210, 270].map((d, i) => add(i === 0 ? 'O' : 'C', gx + gr * Math.cos((d * Math.PI) / 180), gy + gr * Math.sin((d * Math.PI) / 180), 0));
  for (let i = 0; i < 6; i++) bonds.push([g[i], g[(i + 1) % 6]]);
  for (const k of [2, 3, 4]) hydroxyl(g[k], gx, gy, 0);
  const c6p = out(gx, gy, [atoms[g[5]].x, atoms[g[5]].y], 0.1);
  const c6 = add('C', c6p[0] + 0.03, c6p[1], 0);
  const o6 = add('O', c6p[0] + 0.09, c6p[1] - 0.05, 0), h6 = add('H', c6p[0] + 0.14, c6p[1] - 0.07, 0);
  bonds.push([g[5], c6], [c6, o6], [o6, h6]);
  // the bridging (glycosidic) oxygen between glucose C1 and fructose C2
  const bridge = add('O', 0.0, 0.1, 2);
  bonds.push([g[1], bridge]);
  // fructose: C2, O5, C5, C4, C3 round a pentagon
  const fx = 0.2, fy = 0.06, fr = 0.095;
  const f = [180, 252, 324, 36, 108].map((d, i) => add(i === 1 ? 'O' : 'C', fx + fr * Math.cos((d * Math.PI) / 180), fy + fr * Math.sin((d * Math.PI) / 180), 1));
  for (let i = 0; i < 5; i++) bonds.push([f[i], f[(i + 1) % 5]]);
  bonds.push([bridge, f[0]]);
  for (const k of [3, 4]) hydroxyl(f[k], fx, fy, 1);
  const c1 = add('C', atoms[f[0]].x - 0.04, atoms[f[0]].y + 0.11, 1);
  const o1 = add('O', atoms[f[0]].x - 0.05, atoms[f[0]].y + 0.2, 1), h1 = add('H', atoms[f[0]].x - 0.1, atoms[f[0]].y + 0.23, 1);
  bonds.push([f[0], c1], [c1, o1], [o1, h1]);
  const c6f = out(fx, fy, [atoms[f[2]].x, atoms[f[2]].y], 0.09);
  const c6b = add('C', c6f[0], c6f[1], 1), o6b = add('O', c6f[0] + 0.07, c6f[1] - 0.05, 1), h6b = add('H', c6f[0] + 0.11, c6f[1] - 0.09, 1);
  bonds.push([f[2], c6b], [c6b, o6b], [o6b, h6b]);
  return { atoms, bonds };
}

const MOL = layout();
const RADIUS = { C: 0.034, O: 0.032, H: 0.02 };

function ball(c: Context, x: number, y: number, r: number, col: string): void {
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  c.set_source(radial(x - 0.35 * r, y - 0.4 * r, 0.05 * r, x, y, r, [[0, tone(col, 0.45), 1], [0.55, col, 1], [1, tone(col, -0.35), 1]]));
  c.fill();
}

function molecule(c: Context, X: number, Y: number, S: number, t: number, split: number, hydrogens: boolean, wobble: number, seed: number): void {
  // the halves part along x once the water has reached the bridge
  const part = smooth(Math.max(0, (split - 0.45) / 0.55));
  const rnd = new Random(seed);
  const jit = MOL.atoms.map(() => [rnd.uniform(0, 6.28), rnd.uniform(0.8, 1.2)]);
  const rot = wobble * 0.08 * Math.sin(0.6 * t);
  const at = (i: number): Pt => {
    const A = MOL.atoms[i];
    const shift = -0.015 + (A.half === 0 ? -0.04 * part : A.half === 1 ? 0.035 * part : -0.03 * part);
    const vib = 0.004 * Math.sin(9 * t * jit[i][1] + jit[i][0]);
    const ax = A.x + shift + vib, ay = A.y + vib;
    return [X + S * (ax * Math.cos(rot) - ay * Math.sin(rot)), Y + S * (ax * Math.sin(rot) + ay * Math.cos(rot))];
  };
  const bridge = MOL.atoms.findIndex((a) => a.half === 2);
  // a soft tint under each ring names the two sugars
  for (const [half, col] of [[0, CAST.glucose], [1, CAST.fructose]] as const) {
    const ring = MOL.atoms.map((a, i) => [a, i] as const).filter(([a]) => a.half === half && a.el !== 'H');
    const cx = ring.reduce((s, [, i]) => s + at(i)[0], 0) / ring.length, cy = ring.reduce((s, [, i]) => s + at(i)[1], 0) / ring.length;
    glow(c, cx, cy, 0.24 * S, col, 0.18);
  }
  c.set_line_cap('round');
  for (const [i, j] of MOL.bonds) {
    const A = MOL.atoms[i], B = MOL.atoms[j];
    if (!hydrogens && (A.el === 'H' || B.el === 'H')) continue;
    // the bridge's bond to fructose is the one water breaks
    const broken = (i === bridge || j === bridge) && (A.half === 1 || B.half === 1);
    if (broken && part > 0.05) continue;
    const [x0, y0] = at(i), [x1, y1] = at(j);
    c.new_path();
    c.move_to(x0, y0);
    c.line_to(x1, y1);
    setc(c, tone(CAST.bond, -0.3), 1);
    c.set_line_width(Math.max(2, 0.022 * S));
    c.stroke_preserve();
    setc(c, CAST.bond, 1);
    c.set_line_width(Math.max(1.2, 0.013 * S));
    c.stroke();
  }
  MOL.atoms.forEach((A, i) => {
    if (!hydrogens && A.el === 'H') return;
    const [x, y] = at(i);
    ball(c, x, y, RADIUS[A.el] * S, A.el === 'C' ? CAST.carbon : A.el === 'O' ? CAST.oxygen : CAST.hydrogen);
  });
  // the water that splits the bond: in toward the bridge, then its H and OH go to the two ends
  if (split > 0) {
    const [bx, by] = at(bridge);
    const come = smooth(Math.min(1, split / 0.45));
    const wx = bx + 0.04 * S, wy = by + (0.3 - 0.22 * come) * S;
    if (part < 0.05) {
      ball(c, wx, wy, RADIUS.O * S, CAST.oxygen);
      if (hydrogens) {
        ball(c, wx - 0.04 * S, wy + 0.025 * S, RADIUS.H * S, CAST.hydrogen);
        ball(c, wx + 0.04 * S, wy + 0.025 * S, RADIUS.H * S, CAST.hydrogen);
      }
    } else {
      // the H caps the bridge oxygen (now glucose's OH), the OH goes onto fructose's C2
      const fc2 = MOL.atoms.findIndex((a) => a.half === 1);
      const [cx2, cy2] = at(fc2);
      if (hydrogens) ball(c, bx + 0.01 * S, by + 0.045 * S, RADIUS.H * S, CAST.hydrogen);
      const ox = cx2 - 0.06 * S * part, oy = cy2 + 0.03 * S;
      c.new_path();
      c.move_to(cx2, cy2);
      c.line_to(ox, oy);
      setc(c, CAST.bond, 1);
      c.set_line_width(Math.max(1.2, 0.013 * S));
      c.stroke();
      ball(c, ox, oy, RADIUS.O * S, CAST.oxygen);
      if (hydrogens) ball(c, ox - 0.035 * S, oy + 0.02 * S, RADIUS.H * S, CAST.hydrogen);
    }
  }
}

function drawSucrose(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const hydrogens = isNone(args[7]) ? true : truth(args[7]);
  if (!(S > 0)) return;
  if (P === 'close') {
    // the bridge between the rings up close, the molecule vibrating
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    molecule(c, X, Y - 0.22 * S, 2.2 * S, t, 0.3 * a, hydrogens, 0.3, seed);
    c.restore();
    return;
  }
  molecule(c, X, Y - 0.05 * S, 1.05 * S, t, P === 'split' ? a : 0, hydrogens, 1, seed);
}

registerSubject(
  'sucrose_sugar_molecule',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_sucrose_sugar_molecule', pyfunc(DRAW_ARGS + ', atoms', (c: Context, ...args: unknown[]) => drawSucrose('sucrose_sugar_molecule', c, args)));
  },
  [{ name: 'sucrose_sugar_molecule', fn: 'draw_sucrose_sugar_molecule' }],
);
