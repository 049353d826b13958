// Haemoglobin, the red oxygen carrier of human blood: a tetramer of four globin chains (two
// alpha, two beta), each folded into helices round a pocket holding one heme - a flat porphyrin
// ring with an iron atom at its centre that binds one oxygen molecule. Binding is cooperative:
// each oxygen taken makes the next easier, the pairs shifting from the tense to the relaxed form
// and the colour turning from dark purple-red to bright red.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { blobPoints, curve_through } from '../drawkit/film';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  alpha: '#c8324a', beta: '#e07a3c', deoxy: '#6e2440', heme: '#7a1e16', ring: '#b8432e', iron: '#e89a3a', oxygen: '#ff4a3a', oxygenAtom: '#f2f4f8', nitrogen: '#4a78d8', carbon: '#5a5f68',
});
const POSES = ['rest', 'bind', 'release', 'close'];

// Where the four chains sit (as parts of the size) and their kind.
const CHAINS = [
  { dx: -0.19, dy: -0.16, kind: 'alpha' },
  { dx: 0.19, dy: 0.16, kind: 'alpha' },
  { dx: 0.19, dy: -0.16, kind: 'beta' },
  { dx: -0.19, dy: 0.16, kind: 'beta' },
] as const;

// One globin chain: a lumpy globule with the rods of its helices on its face and its heme in a
// cleft at the rim.
function chain(c: Context, x: number, y: number, r: number, t: number, i: number, col: string): void {
  const pts = blobPoints(x, y, r, t, 11 + i, 0.08, 1, 0.92, i * 1.3, 0.6);
  curve_through(c, pts);
  c.set_source(radial(x - 0.3 * r, y - 0.35 * r, 0, x, y, 1.1 * r, [[0, tone(col, 0.22), 1], [0.6, col, 1], [1, tone(col, -0.3), 1]]));
  c.fill_preserve();
  setc(c, tone(col, -0.45), 0.6);
  c.set_line_width(Math.max(1, 0.04 * r));
  c.stroke();
  // helices: short rounded rods in several directions, as the globin fold packs them
  const r0 = new Random(31 + i);
  c.set_line_cap('round');
  for (let k = 0; k < 5; k++) {
    const ang = r0.uniform(0, Math.PI), d = r0.uniform(0, 0.5) * r, dir = r0.uniform(0, 2 * Math.PI);
    const cx = x + d * Math.cos(dir), cy = y + d * Math.sin(dir), len = r0.uniform(0.3, 0.5) * r;
    c.new_path();
    c.move_to(cx - 0.5 * len * Math.cos(ang), cy - 0.5 * len * Math.sin(ang));
    c.line_to(cx + 0.5 * len * Math.cos(ang), cy + 0.5 * len * Math.sin(ang));
    setc(c, tone(col, -0.12), 0.45);
    c.set_line_width(0.2 * r);
    c.stroke();
    // the helix's turns as light bands across the rod
    for (let j = -2; j <= 2; j++) {
      const bx = cx + 0.2 * j * len * Math.cos(ang), by = cy + 0.2 * j * len * Math.sin(ang);
      c.new_path();
      c.move_to(bx - 0.08 * r * Math.sin(ang), by + 0.08 * r * Math.cos(ang));
      c.line_to(bx + 0.08 * r * Math.sin(ang) + 0.03 * r * Math.cos(ang), by - 0.08 * r * Math.cos(ang) + 0.03 * r * Math.sin(ang));
      setc(c, tone(col, 0.2), 0.45);
      c.set_line_width(0.05 * r);
      c.stroke();
    }
  }
}

function heme(c: Context, x: number, y: number, q: number, ang: number, bound: number, t: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  c.scale(1, 0.45);
  c.new_path();
  for (let k = 0; k < 4; k++) {
    const a = (k * Math.PI) / 2 + Math.PI / 4;
    c.rectangle(q * Math.cos(a) - 0.3 * q, q * Math.sin(a) - 0.3 * q, 0.6 * q, 0.6 * q);
  }
  setc(c, CAST.ring, 1);
  c.fill();
  c.new_path();
  c.arc(0, 0, 0.95 * q, 0, 2 * Math.PI);
  setc(c, CAST.heme, 1);
  c.fill();
  c.restore();
  c.new_path();
  c.arc(x, y, 0.32 * q, 0, 2 * Math.PI);
  setc(c, CAST.iron, 1);
  c.fill();
  if (bound > 0) {
    // the bound oxygen: two atoms standing on the iron
    const ox = x - Math.sin(ang) * 0.9 * q, oy = y - 0.9 * q * Math.cos(ang) * bound - 0.3 * q * (1 - bound);
    glow(c, ox, oy, 1.8 * q, '#ffd0c8', 0.45 * bound);
    for (const k of [-0.32, 0.32]) {
      c.new_path();
      c.arc(ox + k * q, oy - 0.1 * q * Math.sin(2 * t), 0.4 * q, 0, 2 * Math.PI);
      setc(c, CAST.oxygen, bound);
      c.fill_preserve();
      setc(c, '#ffffff', 0.8 * bound);
      c.set_line_width(Math.max(0.8, 0.08 * q));
      c.stroke();
    }
  }
}

// How much each of the four hemes holds oxygen at k (0..1): one after another, slow to start and
// quick to finish, as binding is cooperative.
export function filled(k: number): number[] {
  const s = Math.pow(Math.max(0, Math.min(1, k)), 1.8) * 4;
  return [0, 1, 2, 3].map((i) => Math.max(0, Math.min(1, s - i)));
}

function drawHb(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const spin0 = r.uniform(0, 2 * Math.PI), tint = r.uniform(-0.06, 0.06);
  if (P === 'close') {
    // one heme up close: the porphyrin ring of carbons round four nitrogens holding the iron,
    // an oxygen molecule bound above it
    const R = 0.3 * S, turn = 0.1 * Math.sin(0.6 * t);
    glow(c, X, Y, 0.5 * S, CAST.heme, 0.35);
    c.save();
    c.translate(X, Y + 0.06 * S);
    c.rotate(turn);
    // the ring's conjugated backbone joining the four pyrroles through their bridging carbons
    c.new_path();
    c.arc(0, 0, 0.72 * R, 0, 2 * Math.PI);
    setc(c, CAST.carbon, 0.9);
    c.set_line_width(Math.max(1.5, 0.05 * R));
    c.stroke();
    for (let k = 0; k < 4; k++) {
      const b = (k * Math.PI) / 2 + Math.PI / 4;
      c.new_path();
      c.arc(0.72 * R * Math.cos(b), 0.72 * R * Math.sin(b), 0.07 * R, 0, 2 * Math.PI);
      setc(c, CAST.carbon, 1);
      c.fill();
    }
    for (let k = 0; k < 4; k++) {
      const ang = (k * Math.PI) / 2;
      // a five-membered pyrrole ring per quarter, joined by bridging carbons
      const px = 0.62 * R * Math.cos(ang), py = 0.62 * R * Math.sin(ang);
      c.new_path();
      for (let j = 0; j < 5; j++) {
        const b = ang + Math.PI + (j * 2 * Math.PI) / 5;
        const qx = px + 0.26 * R * Math.cos(b), qy = py + 0.26 * R * Math.sin(b);
        if (j) c.line_to(qx, qy);
        else c.move_to(qx, qy);
      }
      c.close_path();
      setc(c, CAST.carbon, 1);
      c.set_line_width(Math.max(1.5, 0.05 * R));
      c.stroke();
      c.new_path();
      c.move_to(0, 0);
      c.line_to(0.4 * R * Math.cos(ang), 0.4 * R * Math.sin(ang));
      setc(c, CAST.iron, 0.8);
      c.set_line_width(Math.max(1, 0.035 * R));
      c.stroke();
      c.new_path();
      c.arc(0.4 * R * Math.cos(ang), 0.4 * R * Math.sin(ang), 0.1 * R, 0, 2 * Math.PI);
      setc(c, CAST.nitrogen, 1);
      c.fill();
    }
    c.new_path();
    c.arc(0, 0, 0.17 * R, 0, 2 * Math.PI);
    c.set_source(radial(-0.05 * R, -0.05 * R, 0, 0, 0, 0.17 * R, [[0, '#ffd08a', 1], [1, CAST.iron, 1]]));
    c.fill();
    c.restore();
    const bob = 0.01 * S * Math.sin(2 * t);
    for (const [dx, dy] of [[-0.04, -0.2], [0.04, -0.3]]) {
      c.new_path();
      c.arc(X + dx * S, Y + dy * S + bob, 0.07 * S, 0, 2 * Math.PI);
      c.set_source(radial(X + dx * S - 0.02 * S, Y + dy * S - 0.02 * S + bob, 0, X + dx * S, Y + dy * S + bob, 0.07 * S, [[0, '#ff8a7a', 1], [1, CAST.oxygen, 1]]));
      c.fill();
    }
    c.new_path();
    c.move_to(X, Y + 0.06 * S);
    c.line_to(X - 0.04 * S, Y - 0.2 * S + bob);
    setc(c, CAST.iron, 0.8);
    c.set_line_width(Math.max(1, 0.012 * S));
    c.set_dash([0.02 * S, 0.015 * S]);
    c.stroke();
    c.set_dash([]);
    return;
  }
  const k = P === 'bind' ? smooth(a) : P === 'release' ? 1 - smooth(a) : 0;
  const occ = filled(k);
  const sat = occ.reduce((s, v) => s + v, 0) / 4;
  // the relaxed form: one alpha-beta pair turns about 15 degrees against the other
  const shift = (15 * Math.PI) / 180 * sat;
  const spin = spin0 + 0.15 * t;
  const rr = 0.22 * S;
  const order = CHAINS.map((ch, i) => ({ ch, i, z: Math.sin(spin + i) })).sort((p, q) => p.z - q.z);
  for (const { ch, i } of order) {
    const turn = i % 2 ? shift / 2 : -shift / 2;
    const cx = ch.dx * Math.cos(turn) - ch.dy * Math.sin(turn), cy = ch.dx * Math.sin(turn) + ch.dy * Math.cos(turn);
    const wob = 0.008 * Math.sin(1.4 * t + i);
    const x = X + (cx * Math.cos(0.2 * Math.sin(spin)) + wob) * S, y = Y + (cy + wob) * S;
    const base = ch.kind === 'alpha' ? CAST.alpha : CAST.beta;
    const col = tone(mix(CAST.deoxy, base, 0.35 + 0.65 * occ[i]), tint);
    chain(c, x, y, rr, t, i, col);
  }
  // a second pass places the hemes on top, each in its chain's outer cleft
  c.save();
  for (const { ch, i } of order) {
    const turn = i % 2 ? shift / 2 : -shift / 2;
    const cx = ch.dx * Math.cos(turn) - ch.dy * Math.sin(turn), cy = ch.dx * Math.sin(turn) + ch.dy * Math.cos(turn);
    const x = X + cx * Math.cos(0.2 * Math.sin(spin)) * S * 1.45, y = Y + cy * S * 1.45;
    heme(c, x, y, 0.06 * S, Math.atan2(cy, cx) + Math.PI / 2, occ[i], t);
  }
  c.restore();
}

const NAMES = ['hemoglobin_tetramer', 'haemoglobin', 'human_hemoglobin'];

registerSubject(
  'hemoglobin_tetramer',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawHb(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
