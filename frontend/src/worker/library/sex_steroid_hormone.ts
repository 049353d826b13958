// A sex steroid hormone molecule, ball and stick on the flat steroid skeleton: three six-carbon
// rings and one five-carbon ring fused together (A, B, C, D), grey carbons, red oxygens, white
// hydrogens on the hydroxyl groups. `kind` picks the hormone: testosterone (a ketone on ring A
// with its double bond, two angular methyls, a hydroxyl on ring D), estradiol (an aromatic ring
// A with a hydroxyl, one methyl, a hydroxyl on ring D) or progesterone (testosterone's ring A
// with an acetyl group on ring D).
import type { Context } from '../cairo';
import { PyError, isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, roundedRect, setc, smooth } from '../drawkit/basics';
import { blobPoints, curve_through } from '../drawkit/film';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ carbon: '#5d646c', bond: '#c9d1d8', oxygen: '#e0403a', hydrogen: '#f4f6f8', receptor: '#3aa7a0', receptorDark: '#24706b', pocket: '#1b3f3c', lid: '#e3a33a', glowC: '#ffd27a' });
const POSES = ['whole', 'build', 'bind', 'close'];
export const KINDS = ['testosterone', 'estradiol', 'progesterone'] as const;
type Kind = (typeof KINDS)[number];

type P = [number, number];
type Atom = { p: P; el: 'C' | 'O' | 'H' };
type Bond = { a: number; b: number; order: 1 | 2 };
export type Molecule = { atoms: Atom[]; bonds: Bond[]; rings: number[][] };

// The skeleton in units of the bond length, ring A's centre at the origin: carbons C1-C17 and
// the substituents the kind adds.
export function steroid(kind: Kind): Molecule {
  const s3 = Math.sqrt(3) / 2;
  const hex = (cx: number, cy: number) => [[cx, cy - 1], [cx + s3, cy - 0.5], [cx + s3, cy + 0.5], [cx, cy + 1], [cx - s3, cy + 0.5], [cx - s3, cy - 0.5]] as P[];
  const A = hex(0, 0), B = hex(2 * s3, 0), Cr = hex(3 * s3, -1.5);
  const r5 = 1 / (2 * Math.sin(Math.PI / 5)), dc: P = [4 * s3 + 1 / (2 * Math.tan(Math.PI / 5)), -1.5];
  const pent = (deg: number): P => [dc[0] + r5 * Math.cos((deg * Math.PI) / 180), dc[1] + r5 * Math.sin((deg * Math.PI) / 180)];
  const atoms: Atom[] = [];
  const at = (p: P, el: Atom['el'] = 'C') => (atoms.push({ p, el }), atoms.length - 1);
  // numbered carbons (index = number - 1)
  const C1 = at(A[0]), C2 = at(A[5]), C3 = at(A[4]), C4 = at(A[3]), C5 = at(A[2]), C6 = at(B[3]), C7 = at(B[2]), C8 = at(B[1]), C9 = at(B[0]), C10 = at(A[1]);
  const C11 = at(Cr[5]), C12 = at(Cr[0]), C13 = at(Cr[1]), C14 = at(Cr[2]), C15 = at(pent(72)), C16 = at(pent(0)), C17 = at(pent(288));
  const bonds: Bond[] = [];
  const bond = (a: number, b: number, order: 1 | 2 = 1) => bonds.push({ a, b, order });
  const ring = [[C1, C2], [C2, C3], [C3, C4], [C4, C5], [C5, C10], [C10, C1], [C5, C6], [C6, C7], [C7, C8], [C8, C9], [C9, C10], [C9, C11], [C11, C12], [C12, C13], [C13, C14], [C14, C8], [C14, C15], [C15, C16], [C16, C17], [C17, C13]];
  const aromatic = kind === 'estradiol';
  const doubles = aromatic ? [[C1, C2], [C3, C4], [C5, C10]] : [[C4, C5]];
  for (const [a, b] of ring) bond(a, b, doubles.some(([p, q]) => (p === a && q === b) || (p === b && q === a)) ? 2 : 1);
  const out = (from: number, dx: number, dy: number, el: Atom['el'] = 'C') => at([atoms[from].p[0] + dx, atoms[from].p[1] + dy], el);
  // the angular methyl on C13, and on C10 except in estradiol
  bond(C13, out(C13, 0, -1));
  if (!aromatic) bond(C10, out(C10, 0, -1));
  // ring A's oxygen at C3: a ketone, or estradiol's hydroxyl
  const o3 = out(C3, -s3, 0.5, 'O');
  if (aromatic) {
    bond(C3, o3);
    bond(o3, out(o3, -0.55, -0.3, 'H'));
  } else bond(C3, o3, 2);
  if (kind === 'progesterone') {
    // the acetyl group on C17: a carbonyl carbon with its oxygen and methyl
    const c20 = out(C17, 0.5, -0.85);
    bond(C17, c20);
    bond(c20, out(c20, -0.5, -0.85, 'O'), 2);
    bond(c20, out(c20, 1, 0));
  } else {
    const o17 = out(C17, 0.5, -0.85, 'O');
    bond(C17, o17);
    bond(o17, out(o17, 0.6, -0.1, 'H'));
  }
  const rings = [[C1, C2, C3, C4, C5, C10], [C5, C6, C7, C8, C9, C10], [C8, C9, C11, C12, C13, C14], [C13, C14, C15, C16, C17]];
  return { atoms, bonds, rings };
}

function kindOf(v: unknown): Kind {
  const k = isNone(v) ? 'testosterone' : String(v);
  if (!(KINDS as readonly string[]).includes(k)) throw new PyError('ValueError', `sex_steroid_hormone: no kind '${k}' (${KINDS.join(', ')})`);
  return k as Kind;
}

// Draws the molecule centred at (x, y), bond length b, turned by a slow wobble; `upto` (0..1)
// shows the bonds in order as they are built.
function molecule(c: Context, m: Molecule, x: number, y: number, b: number, t: number, upto: number, seed: number): void {
  const xs = m.atoms.map((a) => a.p[0]), ys = m.atoms.map((a) => a.p[1]);
  const mx = (Math.min(...xs) + Math.max(...xs)) / 2, my = (Math.min(...ys) + Math.max(...ys)) / 2;
  const wob = 0.06 * Math.sin(0.7 * t + seed), squeeze = 1 - 0.06 * (1 - Math.cos(0.5 * t + seed));
  const pos = (i: number): P => {
    const [px, py] = m.atoms[i].p;
    const u = (px - mx) * squeeze, v = py - my;
    const j = 0.015 * Math.sin(9 * t + 2.1 * i);
    return [x + b * (u * Math.cos(wob) - v * Math.sin(wob) + j), y + b * (u * Math.sin(wob) + v * Math.cos(wob) - j)];
  };
  const shown = Math.round(m.bonds.length * upto);
  const seen = new Set<number>();
  // the rings' flat faces, faintly lit, so the fused skeleton reads as one plate
  glow(c, x, y, 0.42 * b * (Math.max(...xs) - Math.min(...xs)), CAST.bond, 0.12 * upto);
  const built = (i: number, j: number) => m.bonds.findIndex((bd) => (bd.a === i && bd.b === j) || (bd.a === j && bd.b === i)) < shown;
  for (const ring of m.rings) {
    if (!ring.every((i, k) => built(i, ring[(k + 1) % ring.length]))) continue;
    c.new_path();
    ring.forEach((i, k) => (k ? c.line_to(...pos(i)) : c.move_to(...pos(i))));
    c.close_path();
    setc(c, CAST.bond, 0.16);
    c.fill();
  }
  c.set_line_cap('round');
  m.bonds.slice(0, shown).forEach((bd) => {
    const [ax, ay] = pos(bd.a), [bx, by] = pos(bd.b);
    seen.add(bd.a);
    seen.add(bd.b);
    const nx = -(by - ay), ny = bx - ax, k = Math.hypot(nx, ny) || 1;
    const offs = bd.order === 2 ? [-0.09, 0.09] : [0];
    for (const o of offs) {
      c.new_path();
      c.move_to(ax + (nx / k) * o * b, ay + (ny / k) * o * b);
      c.line_to(bx + (nx / k) * o * b, by + (ny / k) * o * b);
      c.set_line_width(Math.max(1, 0.11 * b));
      setc(c, CAST.bond, 1);
      c.stroke();
    }
  });
  m.atoms.forEach((a, i) => {
    if (!seen.has(i) && shown < m.bonds.length) return;
    const [px, py] = pos(i);
    const r = (a.el === 'H' ? 0.16 : a.el === 'O' ? 0.26 : 0.2) * b;
    const col = a.el === 'H' ? CAST.hydrogen : a.el === 'O' ? CAST.oxygen : CAST.carbon;
    c.new_path();
    c.arc(px, py, r, 0, 2 * Math.PI);
    c.set_source(radial(px - 0.35 * r, py - 0.35 * r, 0, px, py, r, [[0, mix(col, '#ffffff', 0.55), 1], [0.6, col, 1], [1, mix(col, '#000000', 0.35), 1]]));
    c.fill();
  });
}

// One alpha helix as a rounded rod with the ribbon's turns wound round it.
function helixRod(c: Context, x: number, y: number, L: number, w: number, ang: number, col: string, t: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  roundedRect(c, -L / 2, -w / 2, L, w, w / 2);
  c.set_source(linear(0, -w / 2, 0, w / 2, [[0, mix(col, '#ffffff', 0.35), 1], [0.5, col, 1], [1, mix(col, '#000000', 0.35), 1]]));
  c.fill();
  c.set_line_width(Math.max(0.6, 0.12 * w));
  const turns = 5, shift = (0.1 * t) % 1;
  for (let i = 0; i < turns; i++) {
    const u = -L / 2 + w / 2 + ((i + shift) / turns) * (L - w);
    c.new_path();
    c.move_to(u - 0.25 * w, -w / 2);
    c.line_to(u + 0.25 * w, w / 2);
    setc(c, mix(col, '#000000', 0.45), 0.5);
    c.stroke();
  }
  c.restore();
}

export function drawSteroid(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('sex_steroid_hormone', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const kind = kindOf(args[7]);
  if (!(S > 0)) return;
  const m = steroid(kind);
  const jitter = new Random(seed).uniform(0, 6.28);
  const xs0 = m.atoms.map((q) => q.p[0]), ys0 = m.atoms.map((q) => q.p[1]);
  const b = Math.min(0.125 * S, (0.84 * S) / (Math.max(...xs0) - Math.min(...xs0) + 0.6), (0.84 * S) / (Math.max(...ys0) - Math.min(...ys0) + 0.6));
  if (P === 'close') {
    // ring A and its oxygen up close, the part that differs between the hormones
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    glow(c, X - 0.15 * S, Y + 0.1 * S, 0.3 * S, CAST.oxygen, 0.15 + 0.1 * Math.sin(2 * t) * a);
    // place the molecule so ring A and its oxygen sit at the box's middle
    const xs = m.atoms.map((q) => q.p[0]), ys = m.atoms.map((q) => q.p[1]);
    const mx = (Math.min(...xs) + Math.max(...xs)) / 2, my = (Math.min(...ys) + Math.max(...ys)) / 2;
    const B = 0.22 * S;
    molecule(c, m, X - (-0.5 - mx) * B, Y - (0.1 - my) * B, B, t, 1, jitter);
    c.restore();
    return;
  }
  if (P === 'bind') {
    // the receptor's ligand-binding domain: a folded bundle of helices round a pocket; the
    // hormone drifts in and the last helix swings shut over it like a lid
    const k = smooth(a);
    const rx = X + 0.04 * S, ry = Y + 0.04 * S;
    curve_through(c, blobPoints(rx, ry, 0.36 * S, t, seed, 0.06, 1.2, 0.95, 0, 0.6));
    c.set_source(radial(rx - 0.1 * S, ry - 0.1 * S, 0, rx, ry, 0.45 * S, [[0, CAST.receptor, 1], [1, CAST.receptorDark, 1]]));
    c.fill();
    for (const [hx, hy, ang] of [[-0.25, 0.12, 0.5], [-0.05, 0.2, -0.1], [0.2, 0.16, -0.6], [0.28, -0.02, 1.3], [-0.3, -0.08, -1.2], [0.02, 0.3, 0.2]]) helixRod(c, rx + hx * S, ry + hy * S, 0.2 * S, 0.055 * S, ang, CAST.receptorDark, t);
    curve_through(c, blobPoints(rx - 0.02 * S, ry - 0.06 * S, 0.16 * S, t, seed + 1, 0.05, 1.6, 0.7, 0, 0.4));
    setc(c, CAST.pocket, 0.9);
    c.fill();
    molecule(c, m, X - 0.3 * S * (1 - k) + 0.02 * S * k, Y - 0.02 * S + 0.01 * S * Math.sin(t), 0.55 * b, t, 1, jitter);
    // helix 12 hinged at the pocket's right rim
    const px = rx + 0.24 * S, py = ry - 0.2 * S;
    helixRod(c, px - Math.cos(-1.3 + (Math.PI + 0.15 + 1.3) * k) * -0.11 * S, py + Math.sin(-1.3 + (Math.PI + 0.15 + 1.3) * k) * 0.11 * S, 0.22 * S, 0.06 * S, -(-1.3 + (Math.PI + 0.15 + 1.3) * k), CAST.lid, t);
    if (k > 0.9) glow(c, rx, ry - 0.05 * S, 0.3 * S, CAST.glowC, 2 * (k - 0.9) * (0.7 + 0.3 * Math.sin(3 * t)));
    return;
  }
  const upto = P === 'build' ? a : 1;
  molecule(c, m, X, Y + 0.01 * S * Math.sin(0.8 * t), b, t, upto, jitter);
}

registerSubject(
  'sex_steroid_hormone',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_sex_steroid_hormone', pyfunc(DRAW_ARGS + ', kind', (c: Context, ...args: unknown[]) => drawSteroid(c, args)));
  },
  [{ name: 'sex_steroid_hormone', fn: 'draw_sex_steroid_hormone' }],
);
