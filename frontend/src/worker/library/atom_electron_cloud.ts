// An atom as physics sees it: a tiny dense nucleus of red protons and grey neutrons inside a
// soft blue cloud where its electrons are likely to be. The cloud is never still; when it
// drifts to one side the atom is briefly a dipole (one side a little negative, the other a
// little positive), and that fleeting imbalance makes a neighbour's cloud shift in step,
// which is the weak van der Waals pull between them.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth } from '../drawkit/basics';
import { cloudParticles, cloudPoints, solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ proton: '#d6453a', neutron: '#9aa4b0', cloud: '#5aa8ff', electron: '#cfe6ff', minus: '#7fc4ff', plus: '#ff8a7a', pull: '#ffe27a' });
const POSES = ['rest', 'shift', 'attract', 'close'];

// The nucleus: protons and neutrons packed in a ball, the same packing for every seed.
function nucleus(explain: PyModule, c: Context, x: number, y: number, r: number, t: number): void {
  const n = 12, nr = 0.34 * r;
  const spots: [number, number, boolean][] = [];
  for (let i = 0; i < n; i++) {
    const ang = i * 2.39996, d = Math.sqrt((i + 0.5) / n) * (r - nr);
    spots.push([Math.cos(ang) * d, Math.sin(ang) * d, i % 2 === 0]);
  }
  // the far ones first so the near ones overlap them
  spots.sort((p, q) => p[1] - q[1]);
  const hum = 0.03 * r * Math.sin(9 * t);
  for (const [dx, dy, proton] of spots) {
    const px = x + dx + hum * Math.sign(dx), py = y + dy;
    solid(explain, c, (g: Context) => g.arc(px, py, nr, 0, 2 * Math.PI), proton ? CAST.proton : CAST.neutron, px, py, nr, 1, 0.1, 0.7, false);
  }
}

// The cloud: a glow thickest near the nucleus and a haze of electron positions turning in it,
// crowded toward `shift` (a share of its radius).
function cloud(c: Context, x: number, y: number, r: number, t: number, shift: [number, number], seed: number): void {
  const cx = x + 0.6 * shift[0] * r, cy = y + 0.6 * shift[1] * r;
  glow(c, cx, cy, r, CAST.cloud, 0.5);
  glow(c, cx, cy, 0.55 * r, CAST.cloud, 0.35);
  const ps = cloudParticles(220, seed);
  for (const [px, py, size] of cloudPoints(ps, x, y, r, t, shift, 1)) {
    c.new_path();
    c.arc(px, py, 0.012 * r * size + 0.4, 0, 2 * Math.PI);
    setc(c, CAST.electron, 0.55);
    c.fill();
  }
}

// A partial charge: a small ring with a minus or a plus.
function charge(c: Context, x: number, y: number, r: number, sign: number, a: number): void {
  if (a <= 0.02) return;
  const col = sign < 0 ? CAST.minus : CAST.plus;
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  setc(c, col, 0.9 * a);
  c.set_line_width(Math.max(1, 0.18 * r));
  c.stroke();
  c.new_path();
  c.move_to(x - 0.55 * r, y);
  c.line_to(x + 0.55 * r, y);
  if (sign > 0) {
    c.move_to(x, y - 0.55 * r);
    c.line_to(x, y + 0.55 * r);
  }
  c.set_line_cap('round');
  c.stroke();
}

function atom(explain: PyModule, c: Context, x: number, y: number, R: number, t: number, shift: number, seed: number, charged = true): void {
  cloud(c, x, y, R, t, [shift, 0], seed);
  nucleus(explain, c, x, y, 0.13 * R, t);
  const k = charged ? Math.min(1, Math.abs(shift) / 0.6) : 0;
  charge(c, x + Math.sign(shift) * 0.78 * R, y - 0.72 * R, 0.08 * R, -1, k);
  charge(c, x - Math.sign(shift) * 0.78 * R, y - 0.72 * R, 0.08 * R, 1, k);
}

function drawAtom(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const tint = new Random(seed).uniform(-0.08, 0.08);
  if (P === 'close') {
    // the nucleus fills the box, its cloud a faint haze round it
    glow(c, X, Y, 0.5 * S, mix(CAST.cloud, '#ffffff', 0.2 + tint), 0.3);
    nucleus(explain, c, X, Y, 0.3 * S, t);
    return;
  }
  // the cloud wanders on its own; shifting, it leans to one side as amount grows
  const drift = 0.12 * Math.sin(1.3 * t + seed);
  if (P === 'rest') return atom(explain, c, X, Y, 0.42 * S, t, drift, seed, false);
  if (P === 'shift') return atom(explain, c, X - 0.04 * S, Y, 0.32 * S, t, drift * (1 - a) + 0.9 * smooth(a) * (0.85 + 0.15 * Math.sin(2 * t)), seed);
  // attract: two atoms whose clouds lean the same way together, drawn toward each other
  const k = smooth(a), R = 0.2 * S;
  const gap = 0.46 * S - 0.06 * S * k;
  const lean = 0.55 * k * Math.sin(1.6 * t) + drift * (1 - k);
  atom(explain, c, X - gap / 2, Y, R, t, lean, seed);
  atom(explain, c, X + gap / 2, Y, R, t + 0.7, lean, seed + 1);
  if (k > 0.1) {
    // the pull between the near sides, strongest while the clouds lean hardest
    const pull = k * Math.abs(Math.sin(1.6 * t));
    for (let i = -1; i <= 1; i++) {
      c.new_path();
      c.move_to(X - 0.06 * S, Y + i * 0.05 * S);
      c.line_to(X + 0.06 * S, Y + i * 0.05 * S);
      setc(c, CAST.pull, 0.7 * pull);
      c.set_line_width(Math.max(1, 0.008 * S));
      c.set_dash([0.012 * S, 0.01 * S], -0.05 * S * t);
      c.stroke();
    }
    c.set_dash([], 0);
  }
}

const NAMES = ['atom_electron_cloud', 'atom_with_electron_cloud'];

registerSubject(
  'atom_electron_cloud',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const n of NAMES) setProp(m, 'draw_' + n, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawAtom(n, explain(), c, args)));
  },
  NAMES.map((n) => ({ name: n, fn: 'draw_' + n })),
);

function explain(): PyModule {
  return importModule('explain');
}
