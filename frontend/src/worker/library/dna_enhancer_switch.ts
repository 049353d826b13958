// A gene switched on by a distant enhancer: a double helix with its paired bases, the enhancer
// stretch far upstream of the gene's promoter; an activator protein binds the enhancer, the DNA
// between bends into a loop that brings it to the promoter, a mediator bridges the two and RNA
// polymerase sets off along the gene, spinning out messenger RNA.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone, type Pt } from '../drawkit/basics';
import { blobPoints, curve_through } from '../drawkit/film';
import { solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { clipCloseUp } from './paths';

const CAST = castOf({
  strand: '#3fb0d6', strandBack: '#226f8c', enhancer: '#ffae42', promoter: '#6fdc8c', gene: '#d6e2ee',
  a: '#f2c14e', t: '#e4572e', g: '#76c893', c: '#9b7be0', activator: '#e0568a', mediator: '#9b8cd8', polymerase: '#5668d6', rna: '#f08a8a',
});
const POSES = ['off', 'loop', 'on', 'close'];
export const ENH: [number, number] = [0.04, 0.12], PROM: [number, number] = [0.62, 0.68], GENE: [number, number] = [0.68, 0.97];
const BASES: [string, string][] = [[CAST.a, CAST.t], [CAST.t, CAST.a], [CAST.g, CAST.c], [CAST.c, CAST.g]];

type Sample = { x: number; y: number; nx: number; ny: number };

// The DNA's axis: straight, or with the stretch from the enhancer to the promoter bent into an
// arc of the same length that closes into a loop as k goes to 1.
export function axis(X: number, y0: number, len: number, k: number, n: number): Sample[] {
  const u0 = ENH[1], u1 = PROM[0];
  const L = (u1 - u0) * len, phi = Math.max(1e-4, 1.75 * Math.PI * k), rho = L / phi;
  const chord = 2 * rho * Math.sin(phi / 2);
  const x0 = X - (len - L + chord) / 2;
  const b0 = -phi / 2;
  const at = (u: number): Pt => {
    const s = u * len;
    if (u <= u0) return [x0 + s, y0];
    if (u >= u1) return [x0 + u0 * len + chord + (s - u1 * len), y0];
    const b = b0 + (s - u0 * len) / rho;
    return [x0 + u0 * len + rho * (Math.sin(b) - Math.sin(b0)), y0 + rho * (Math.cos(b0) - Math.cos(b))];
  };
  const out: Sample[] = [];
  for (let i = 0; i <= n; i++) {
    const u = i / n, [x, y] = at(u), [xa, ya] = at(Math.max(0, u - 0.002)), [xb, yb] = at(Math.min(1, u + 0.002));
    const d = Math.hypot(xb - xa, yb - ya) || 1;
    out.push({ x, y, nx: -(yb - ya) / d, ny: (xb - xa) / d });
  }
  return out;
}

const inside = (u: number, r: [number, number]) => u >= r[0] && u <= r[1];
const tint = (u: number) => (inside(u, ENH) ? CAST.enhancer : inside(u, PROM) ? CAST.promoter : null);

// The double helix along the axis: the back halves of both strands, the base pairs, the front.
function helix(c: Context, A: Sample[], w: number, turns: number, spin: number, th: number, seq: number): void {
  const n = A.length - 1;
  const ang = (i: number) => (2 * Math.PI * turns * i) / n + spin;
  const pt = (i: number, side: number): Pt => {
    const s = A[i], o = w * Math.sin(ang(i) + side * Math.PI);
    return [s.x + s.nx * o, s.y + s.ny * o];
  };
  const depth = (i: number, side: number) => Math.cos(ang(i) + side * Math.PI);
  c.set_line_cap('round');
  const strands = (front: boolean) => {
    for (const side of [0, 1]) {
      for (let i = 0; i < n; i++) {
        if (depth(i, side) + depth(i + 1, side) > 0 !== front) continue;
        const u = i / n, tc = tint(u);
        const base = tc ? mix(CAST.strand, tc, 0.75) : inside(u, GENE) ? mix(CAST.strand, CAST.gene, 0.45) : CAST.strand;
        c.new_path();
        c.move_to(...pt(i, side));
        c.line_to(...pt(i + 1, side));
        setc(c, front ? base : mix(base, CAST.strandBack, 0.55), 1);
        c.set_line_width(th * (front ? 1 : 0.8));
        c.stroke();
      }
    }
  };
  strands(false);
  const step = Math.max(1, Math.round(n / (turns * 10)));
  for (let i = 0; i <= n; i += step) {
    const [p, q] = [pt(i, 0), pt(i, 1)], m: Pt = [(p[0] + q[0]) / 2, (p[1] + q[1]) / 2];
    // the sequence of pairs is the seed's; pairing stays A-T and G-C
    const [c1, c2] = BASES[Math.floor(Math.abs(Math.sin(i * 12.9898 + seq) * 43758.5453)) % 4];
    c.set_line_width(0.45 * th);
    c.new_path();
    c.move_to(...p);
    c.line_to(...m);
    setc(c, c1, 0.9);
    c.stroke();
    c.new_path();
    c.move_to(...m);
    c.line_to(...q);
    setc(c, c2, 0.9);
    c.stroke();
  }
  strands(true);
}

function protein(explain: PyModule, c: Context, x: number, y: number, r: number, col: string, t: number, seed: number): void {
  const pts = blobPoints(x, y, r, t, seed, 0.08, 1, 0.85, 0, 0.8);
  solid(explain, c, (g: Context) => curve_through(g, pts), col, x, y, r, 1, 0.2, 0.4, true);
}

function scene(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, P: string, a: number, seq: number): void {
  const e = smooth(a);
  const bind = P === 'off' ? 0 : P === 'loop' ? smooth(Math.min(1, a / 0.35)) : 1;
  const k = P === 'off' ? 0.03 * (1 + Math.sin(0.9 * t)) : P === 'loop' ? smooth((a - 0.25) / 0.75) : 1;
  const len = 0.94 * S, y0 = Y + 0.04 * S;
  const A = axis(X, y0, len, k, 220);
  const w = 0.032 * S;
  helix(c, A, w, 20, 1.2 * t, Math.max(1.2, 0.014 * S), seq);
  const at = (u: number) => A[Math.round(u * 220)];
  const enh = at((ENH[0] + ENH[1]) / 2 + 0.02), prom = at(PROM[0] + 0.02);
  // the activator: drifting below the enhancer, then settling onto it; the loop rises above
  const drift = 0.015 * S * Math.sin(1.3 * t);
  const ax = enh.x - 0.01 * S + (1 - bind) * drift, ay = enh.y + (0.055 + (1 - bind) * 0.13) * S + (1 - bind) * drift;
  protein(explain, c, ax, ay, 0.06 * S, CAST.activator, t, 3);
  if (P === 'on') {
    // mediator bridging activator and promoter, polymerase running along the gene with its RNA
    protein(explain, c, (ax + prom.x) / 2, Math.max(ay, prom.y) + 0.07 * S, 0.065 * S, CAST.mediator, t, 5);
    const go = GENE[0] + 0.04 + (GENE[1] - GENE[0] - 0.08) * e;
    const pol = at(go);
    const tail: Pt[] = [];
    const made = Math.max(0, go - GENE[0]);
    for (let i = 0; i <= 24; i++) {
      const v = i / 24, s = made * len * v * 0.9;
      tail.push([pol.x + 0.02 * S - s * 0.3, pol.y + 0.1 * S + s * 0.8 + 0.012 * S * Math.sin(9 * v + 3 * t)]);
    }
    if (made > 0.005) {
      c.new_path();
      c.move_to(...tail[0]);
      for (const q of tail.slice(1)) c.line_to(...q);
      setc(c, CAST.rna, 1);
      c.set_line_width(Math.max(1.5, 0.012 * S));
      c.stroke();
    }
    protein(explain, c, pol.x, pol.y + 0.04 * S, 0.085 * S, CAST.polymerase, t, 7);
    glow(c, pol.x, pol.y + 0.04 * S, 0.14 * S, '#ffe08a', 0.25 + 0.1 * Math.sin(4 * t));
  } else if (P === 'loop' && k > 0.6) {
    protein(explain, c, (ax + prom.x) / 2, Math.max(ay, prom.y) + 0.07 * S, 0.065 * S * smooth((k - 0.6) / 0.4), CAST.mediator, t, 5);
  }
  // the gene's direction: an arrow over the start of the gene
  const g0 = at(GENE[0]), g1 = at(GENE[0] + 0.08);
  c.new_path();
  c.move_to(g0.x, g0.y - 0.05 * S);
  c.line_to(g0.x, g0.y - 0.085 * S);
  c.line_to(g1.x, g1.y - 0.085 * S);
  setc(c, tone(CAST.promoter, 0.1), 0.9);
  c.set_line_width(Math.max(1.2, 0.008 * S));
  c.stroke();
  c.new_path();
  c.move_to(g1.x + 0.015 * S, g1.y - 0.085 * S);
  c.line_to(g1.x - 0.005 * S, g1.y - 0.098 * S);
  c.line_to(g1.x - 0.005 * S, g1.y - 0.072 * S);
  c.close_path();
  c.fill();
}

export function drawDnaEnhancerSwitch(explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('dna_enhancer_switch', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const seq = new Random(seed).uniform(0, 1000);
  if (P === 'close') {
    // the activator gripping the enhancer's stretch of the helix
    c.save();
    clipCloseUp(c, X, Y, S);
    const A = axis(X, Y - 0.1 * S, 3 * S, 0, 220);
    const shift = A[Math.round(0.08 * 220)].x - X;
    const B = A.map((s) => ({ ...s, x: s.x - shift }));
    helix(c, B, 0.09 * S, 22, 1.2 * t, Math.max(2, 0.03 * S), seq);
    const bob = 0.01 * S * Math.sin(1.5 * t) * (1 - smooth(a));
    protein(explain, c, X, Y + 0.12 * S + bob + (1 - smooth(a)) * 0.12 * S, 0.16 * S, CAST.activator, t, 3);
    c.restore();
    return;
  }
  scene(explain, c, X, Y, S, t, P, a, seq);
}

registerSubject(
  'dna_enhancer_switch',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_dna_enhancer_switch', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawDnaEnhancerSwitch(importModule('explain'), c, args)));
  },
  [{ name: 'dna_enhancer_switch', fn: 'draw_dna_enhancer_switch' }],
);
