// Glucose and fructose as ball-and-stick models in ring form: glucose a six-membered ring (five
// carbons and one oxygen) with its CH2OH group up and OH groups round it, fructose a five-
// membered ring with two CH2OH groups. Carbon dark grey, oxygen red, hydrogen white. Joined
// through one oxygen bridge (glucose C1 to fructose C2) they are sucrose, and a water molecule
// leaves; split, water goes back in.
import type { Context } from '../cairo';
import { isNone, PyError, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { setc, smooth } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ carbon: '#4a4f55', oxygen: '#e0453a', hydrogen: '#eef1f4', bond: '#c9ced4', bridge: '#ffd86a' });
const POSES = ['rest', 'join', 'split', 'close'];
const SUGARS = ['both', 'glucose', 'fructose'];

type Atom = { el: 'C' | 'O' | 'H'; p: [number, number, number]; tag?: string };
type Mol = { atoms: Atom[]; bonds: [number, number][] };

// Builds a ring with substituents: each entry of `subs` hangs off ring atom `at` by a vertical
// offset, optionally with an H on it (OH) or a further CH2OH.
function molecule(ring: { el: 'C' | 'O'; p: [number, number, number] }[], subs: { at: number; kind: 'OH' | 'H' | 'CH2OH'; up: boolean; tag?: string }[]): Mol {
  const atoms: Atom[] = ring.map((r) => ({ el: r.el, p: r.p }));
  const bonds: [number, number][] = ring.map((_, i) => [i, (i + 1) % ring.length]);
  for (const s of subs) {
    const [x, , z] = ring[s.at].p, d = s.up ? 1 : -1, out = x >= 0 ? 1 : -1;
    const add = (a: Atom, to: number) => {
      atoms.push(a);
      bonds.push([to, atoms.length - 1]);
      return atoms.length - 1;
    };
    if (s.kind === 'H') add({ el: 'H', p: [x, 0.55 * d, z] }, s.at);
    else if (s.kind === 'OH') {
      const o = add({ el: 'O', p: [x, 0.75 * d, z], tag: s.tag }, s.at);
      add({ el: 'H', p: [x + 0.3 * out, 1.05 * d, z], tag: s.tag }, o);
    } else {
      const c = add({ el: 'C', p: [x, 0.8 * d, z] }, s.at);
      const o = add({ el: 'O', p: [x + 0.4 * out, 1.25 * d, z], tag: s.tag }, c);
      add({ el: 'H', p: [x + 0.75 * out, 1.35 * d, z] }, o);
    }
  }
  return { atoms, bonds };
}

// alpha-D-glucopyranose in Haworth form: ring oxygen at the back right, C1 at the right.
const GLUCOSE = molecule(
  [
    { el: 'C', p: [1, 0, 0] },
    { el: 'C', p: [0.5, 0, -0.87] },
    { el: 'C', p: [-0.5, 0, -0.87] },
    { el: 'C', p: [-1, 0, 0] },
    { el: 'C', p: [-0.5, 0, 0.87] },
    { el: 'O', p: [0.5, 0, 0.87] },
  ],
  [
    { at: 0, kind: 'OH', up: false, tag: 'link' },
    { at: 0, kind: 'H', up: true },
    { at: 1, kind: 'OH', up: false },
    { at: 1, kind: 'H', up: true },
    { at: 2, kind: 'OH', up: true },
    { at: 2, kind: 'H', up: false },
    { at: 3, kind: 'OH', up: false },
    { at: 3, kind: 'H', up: true },
    { at: 4, kind: 'CH2OH', up: true },
    { at: 4, kind: 'H', up: false },
  ],
);

// beta-D-fructofuranose turned over so its C2 faces the glucose: ring oxygen at the back.
const FRUCTOSE = molecule(
  [
    { el: 'O', p: [0, 0, 0.85] },
    { el: 'C', p: [-0.81, 0, 0.26] },
    { el: 'C', p: [-0.5, 0, -0.69] },
    { el: 'C', p: [0.5, 0, -0.69] },
    { el: 'C', p: [0.81, 0, 0.26] },
  ],
  [
    { at: 1, kind: 'OH', up: false, tag: 'link' },
    { at: 1, kind: 'CH2OH', up: true },
    { at: 2, kind: 'OH', up: false },
    { at: 2, kind: 'H', up: true },
    { at: 3, kind: 'OH', up: true },
    { at: 3, kind: 'H', up: false },
    { at: 4, kind: 'CH2OH', up: false },
    { at: 4, kind: 'H', up: true },
  ],
);

const RADIUS = { C: 0.2, O: 0.2, H: 0.12 };
const COLOUR = { C: CAST.carbon, O: CAST.oxygen, H: CAST.hydrogen };

type Placed = { x: number; y: number; z: number; el: 'C' | 'O' | 'H' };

// Projects a molecule: turned by `spin` about the vertical, tilted so the ring plane shows.
function place(m: Mol, cx: number, cy: number, R: number, spin: number, hide: (a: Atom) => boolean): { pts: (Placed | null)[]; bonds: [number, number][] } {
  const cs = Math.cos(spin), sn = Math.sin(spin);
  const pts = m.atoms.map((a) => {
    if (hide(a)) return null;
    const [x, y, z] = a.p;
    const x2 = x * cs - z * sn, z2 = x * sn + z * cs;
    return { x: cx + x2 * R, y: cy - y * R - z2 * 0.6 * R, z: z2, el: a.el };
  });
  return { pts, bonds: m.bonds };
}

function render(explain: PyModule, c: Context, mols: { pts: (Placed | null)[]; bonds: [number, number][] }[], R: number): void {
  c.set_line_cap('round');
  c.set_line_width(Math.max(1, 0.07 * R));
  for (const m of mols) {
    for (const [i, j] of m.bonds) {
      const p = m.pts[i], q = m.pts[j];
      if (!p || !q) continue;
      c.new_path();
      c.move_to(p.x, p.y);
      c.line_to(q.x, q.y);
      setc(c, CAST.bond, 0.9);
      c.stroke();
    }
  }
  // atoms back to front
  const all = mols.flatMap((m) => m.pts.filter((p): p is Placed => !!p)).sort((a, b) => b.z - a.z);
  for (const p of all) {
    const r = RADIUS[p.el] * R * (1 - 0.08 * p.z);
    solid(explain, c, (g: Context) => g.arc(p.x, p.y, r, 0, 2 * Math.PI), COLOUR[p.el], p.x, p.y, r, 1, 0.12, 0.8, false);
  }
}

// A water molecule: a red oxygen with two white hydrogens at its bent angle.
function water(explain: PyModule, c: Context, x: number, y: number, R: number, a: number, spin: number): void {
  if (a <= 0.02) return;
  const pts: Placed[] = [
    { x, y, z: 0, el: 'O' },
    { x: x + Math.cos(spin + 0.9) * 0.32 * R, y: y + Math.sin(spin + 0.9) * 0.32 * R, z: 0.1, el: 'H' },
    { x: x + Math.cos(spin + 2.7) * 0.32 * R, y: y + Math.sin(spin + 2.7) * 0.32 * R, z: 0.1, el: 'H' },
  ];
  c.save();
  c.push_group();
  render(explain, c, [{ pts, bonds: [[0, 1], [0, 2]] }], R);
  c.pop_group_to_source();
  c.paint_with_alpha(a);
  c.restore();
}

// Glucose and fructose coming together (k 0 apart .. 1 bonded as sucrose).
function pair(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, k: number, joining: boolean, wob: number): void {
  const R = 0.15 * S, gap = 0.08 * S * (1 - smooth(Math.min(1, k / 0.6)));
  const gx = X - 1.5 * R - gap / 2 - 0.01 * S, fx = X + 1.5 * R + gap / 2 - 0.01 * S, cy = Y - 0.05 * S;
  const bonded = k >= 0.7;
  // once bonded, glucose keeps the bridge oxygen and fructose has lost its OH
  const g = place(GLUCOSE, gx, cy, R, wob, (a) => bonded && a.tag === 'link' && a.el === 'H');
  const f = place(FRUCTOSE, fx, cy, R, -wob, (a) => bonded && a.tag === 'link');
  if (bonded) {
    // the bridge: glucose's link oxygen moves between the two anomeric carbons
    const link = GLUCOSE.atoms.findIndex((a) => a.tag === 'link' && a.el === 'O');
    const c1 = g.pts[0]!, c2 = f.pts[1]!;
    g.pts[link] = { x: (c1.x + c2.x) / 2, y: Math.max(c1.y, c2.y) + 0.45 * R, z: 0, el: 'O' };
    g.bonds = [...g.bonds];
    f.pts.push(g.pts[link]);
    f.bonds = [...f.bonds, [1, f.pts.length - 1]];
    glow(c, g.pts[link]!.x, g.pts[link]!.y, 0.5 * R, CAST.bridge, 0.35 * (0.7 + 0.3 * Math.sin(3 * t)));
  }
  render(explain, c, [g, f], R);
  // the water: leaving downward when they join, coming in when they split
  const w = Math.max(0, Math.min(1, (k - 0.7) / 0.3));
  if (w > 0) water(explain, c, X - 0.02 * S + 0.05 * S * Math.sin(t), cy + 0.6 * R + w * 0.24 * S, R, joining ? 1 - 0.5 * w : 0.5 + 0.5 * (1 - w), 0.8 * t);
}

function drawSugar(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const sugar = isNone(args[7]) ? 'both' : String(args[7]);
  if (!SUGARS.includes(sugar)) throw new PyError('ValueError', `${name}: no sugar '${sugar}' (${SUGARS.join(', ')})`);
  if (!(S > 0)) return;
  const phase = new Random(seed).uniform(0, 2 * Math.PI);
  const wob = 0.3 * Math.sin(0.7 * t + phase);
  if (P === 'join') return pair(explain, c, X, Y, S, t, a, true, 0.5 * wob);
  if (P === 'split') return pair(explain, c, X, Y, S, t, 1 - a, false, 0.5 * wob);
  const none = () => false;
  if (P === 'close' || sugar !== 'both') {
    // one molecule large: glucose unless fructose is asked for
    const R = (P === 'close' ? 0.26 : 0.22) * S;
    const m = sugar === 'fructose' ? FRUCTOSE : GLUCOSE;
    render(explain, c, [place(m, X, Y + 0.02 * S, R, wob + 0.25, none)], R);
    return;
  }
  // both side by side, fructose a little higher, each tumbling a little on its own
  const R = 0.15 * S;
  const g = place(GLUCOSE, X - 0.14 * S, Y + 0.06 * S + 0.01 * S * Math.sin(1.1 * t), R, wob, none);
  const f = place(FRUCTOSE, X + 0.22 * S, Y - 0.08 * S + 0.01 * S * Math.sin(1.3 * t + 1), R, -wob, none);
  render(explain, c, [g, f], R);
}

const ARGS = 'c, x, y, s, t, pose, amount, seed, sugar';

registerSubject(
  'sugar_molecule_glucose_fructose',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_sugar_molecule_glucose_fructose', pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawSugar('sugar_molecule_glucose_fructose', importModule('explain'), c, args)));
  },
  [{ name: 'sugar_molecule_glucose_fructose', fn: 'draw_sugar_molecule_glucose_fructose' }],
);
