// Methylmercury, CH3Hg+, as a ball-and-stick model in the usual atom colours: a heavy
// silvery mercury atom bonded in a straight line to a dark grey carbon that carries three white
// hydrogens; it spins on its axis, or latches onto the sulfur of a protein's cysteine.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ mercury: '#b8b8d0', carbon: '#3e4044', hydrogen: '#f2f2f2', sulfur: '#e6c83a', bond: '#9a9ca4', charge: '#ff7a5a', halo: '#c9d6ff' });
const POSES = ['rest', 'bind', 'close'];

type Atom = { x: number; y: number; z: number; r: number; col: string; alpha?: number };

function sphere(c: Context, a: Atom): void {
  const k = 1 + a.z / 160, r = a.r * k, al = a.alpha ?? 1;
  c.new_path();
  c.arc(a.x, a.y, r, 0, 2 * Math.PI);
  c.set_source(radial(a.x - 0.35 * r, a.y - 0.4 * r, 0.05 * r, a.x, a.y, r, [[0, mix(a.col, '#ffffff', 0.75), al], [0.35, a.col, al], [1, tone(a.col, -0.32), al]]));
  c.fill_preserve();
  setc(c, tone(a.col, -0.45), 0.5 * al);
  c.set_line_width(0.7);
  c.stroke();
}

function bond(c: Context, p: Atom, q: Atom, w: number, alpha = 1): void {
  const dx = q.x - p.x, dy = q.y - p.y, d = Math.hypot(dx, dy) || 1, nx = -dy / d, ny = dx / d;
  c.new_path();
  c.move_to(p.x + nx * w, p.y + ny * w);
  c.line_to(q.x + nx * w, q.y + ny * w);
  c.line_to(q.x - nx * w, q.y - ny * w);
  c.line_to(p.x - nx * w, p.y - ny * w);
  c.close_path();
  c.set_source(linear(p.x + nx * w, p.y + ny * w, p.x - nx * w, p.y - ny * w, [[0, tone(CAST.bond, -0.2), alpha], [0.35, tone(CAST.bond, 0.25), alpha], [1, tone(CAST.bond, -0.35), alpha]]));
  c.fill();
}

// Atoms of CH3-Hg with carbon at (cx, cy), the C-Hg axis along `ang`, the methyl turned by spin.
function methylMercury(cx: number, cy: number, ang: number, spin: number): Atom[] {
  const ux = Math.cos(ang), uy = Math.sin(ang);
  const hg: Atom = { x: cx + 21 * ux, y: cy + 21 * uy, z: 0, r: 14, col: CAST.mercury };
  const C: Atom = { x: cx, y: cy, z: 0, r: 8, col: CAST.carbon };
  const hs: Atom[] = [0, 1, 2].map((k) => {
    const phi = spin + (k * 2 * Math.PI) / 3;
    // tetrahedral: each C-H leans 70.5 degrees off the axis, away from the mercury
    const along = -14 * 0.334, off = 14 * 0.943;
    const oy = off * Math.cos(phi), oz = off * Math.sin(phi);
    return { x: cx + along * ux - oy * uy, y: cy + along * uy + oy * ux, z: oz * 3, r: 5.2, col: CAST.hydrogen };
  });
  return [hg, C, ...hs];
}

function drawModel(c: Context, atoms: Atom[], bonds: [number, number, number][], extra: () => void = () => undefined): void {
  // bonds first, atoms back to front so the near hydrogens overlap the carbon
  for (const [i, j, al] of bonds) bond(c, atoms[i], atoms[j], 2.2, al);
  extra();
  [...atoms].sort((p, q) => p.z - q.z).forEach((a) => sphere(c, a));
}

function plus(c: Context, x: number, y: number, r: number, a: number): void {
  glow(c, x, y, 2.4 * r, CAST.charge, 0.35 * a);
  c.new_path();
  c.move_to(x - r, y);
  c.line_to(x + r, y);
  c.move_to(x, y - r);
  c.line_to(x, y + r);
  setc(c, CAST.charge, a);
  c.set_line_width(0.45 * r);
  c.set_line_cap('round');
  c.stroke();
}

function drawMethylmercury(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const tilt = r.uniform(-0.25, 0.25), phase = r.uniform(0, 6.28);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  const spin = 0.9 * t + phase;
  if (P === 'rest') {
    const ang = tilt + 0.06 * Math.sin(0.7 * t);
    c.scale(1.4, 1.4);
    const atoms = methylMercury(-12 + 2 * Math.sin(0.9 * t), 2 * Math.cos(1.1 * t), ang, spin);
    glow(c, atoms[0].x, atoms[0].y, 30, CAST.halo, 0.12);
    drawModel(c, atoms, [[0, 1, 1], [1, 2, 1], [1, 3, 1], [1, 4, 1]]);
    plus(c, atoms[0].x + 13, atoms[0].y - 14, 4, 0.9);
  } else if (P === 'bind') {
    // CH3Hg+ meets a cysteine's thiol: mercury takes the sulfur, the thiol's proton leaves
    const k = smooth(a);
    const cx = -37 + 13 * k + 1.2 * Math.sin(1.3 * t) * (1 - k);
    const atoms = methylMercury(cx, -6, 0, spin);
    const S0: Atom = { x: 22, y: -6, z: 0, r: 10, col: CAST.sulfur };
    const CB: Atom = { x: 36, y: 12, z: 0, r: 8, col: CAST.carbon };
    const CA: Atom = { x: 34, y: 34, z: 0, r: 8, col: CAST.carbon };
    const hb = [-1, 1].map((s) => ({ x: 46, y: 12 + s * 7, z: s * 20, r: 5, col: CAST.hydrogen }));
    const hs: Atom = { x: 16 + 6 * k, y: -18 - 24 * k, z: 10, r: 5.2, col: CAST.hydrogen, alpha: 1 - 0.6 * k };
    const all = [...atoms, S0, CB, CA, ...hb, hs];
    const bonds: [number, number, number][] = [[0, 1, 1], [1, 2, 1], [1, 3, 1], [1, 4, 1], [5, 6, 1], [6, 7, 1], [6, 8, 1], [6, 9, 1], [5, 10, Math.max(0, 1 - 2 * k)]];
    if (k > 0.6) bonds.push([0, 5, (k - 0.6) / 0.4]);
    drawModel(c, all, bonds);
    if (k > 0.5) plus(c, hs.x + 7, hs.y - 7, 3, 0.9 * (k - 0.5) * 2);
    else plus(c, atoms[0].x + 12, atoms[0].y - 14, 3.5, 0.9);
    // the protein chain the cysteine belongs to, running off below
    c.new_path();
    c.move_to(CA.x, CA.y);
    c.curve_to(CA.x - 14, CA.y + 10, CA.x - 30, CA.y + 4, CA.x - 44, CA.y + 12);
    setc(c, CAST.bond, 0.6);
    c.set_line_width(2.5);
    c.set_dash([3, 3], t * 4);
    c.stroke();
    c.set_dash([], 0);
  } else {
    // the mercury atom filling the box, its bond to the methyl carbon off to the left
    const C: Atom = { x: -52, y: 8, z: 0, r: 20, col: CAST.carbon };
    const hg: Atom = { x: 8, y: 0, z: 0, r: 38 + 0.8 * Math.sin(1.4 * t), col: CAST.mercury };
    glow(c, hg.x, hg.y, 60, CAST.halo, 0.15 + 0.05 * Math.sin(2 * t));
    bond(c, C, hg, 6);
    c.save();
    c.new_path();
    c.rectangle(-50, -50, 100, 100);
    c.clip();
    sphere(c, C);
    c.restore();
    sphere(c, hg);
    // a slow glint travelling over the heavy, glossy sphere
    const g = 0.5 * t;
    glow(c, hg.x + 18 * Math.cos(g), hg.y - 18 + 6 * Math.sin(g), 10, '#ffffff', 0.35);
    plus(c, 36, -36, 5, 0.8 + 0.2 * a);
  }
  c.restore();
}

const NAMES = ['methylmercury_molecule_ch3hg', 'methylmercury'];

registerSubject(
  'methylmercury',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawMethylmercury(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
