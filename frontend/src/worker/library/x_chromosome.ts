// The cat's X chromosome as seen in a dividing cell: two sister chromatids joined at a
// centromere a little above the middle (short arm up, long arm down), lavender with darker
// stained bands, and the coat-colour Orange locus marked as a band: orange for the O allele,
// near-black for the o allele. The pair is a female's two X's, one carrying each allele.
import type { Context } from '../cairo';
import { PyError, isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { helix } from '../drawkit/motion';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ chromatid: '#b48ad6', band: '#5e3a80', centromere: '#7d54a3', orange: '#f28a1e', black: '#231c22', glowO: '#ffb45a', base1: '#ffd84d', base2: '#5ec8e0' });
const SINGLE = ['rest', 'glow', 'close'];
const PAIR = ['rest', 'pair', 'close'];
// Bands down one chromatid as (start, end) shares of its length from the short arm's tip;
// the Orange locus sits on the short arm.
const BANDS: [number, number][] = [[0.06, 0.1], [0.22, 0.26], [0.42, 0.47], [0.53, 0.57], [0.64, 0.7], [0.78, 0.81], [0.88, 0.92]];
const LOCUS: [number, number] = [0.14, 0.19];
const CEN = 0.34;

type Allele = 'orange' | 'black';

// One chromatid from top to bottom, width w, pinched at the centromere and bending a little.
function chromatidPath(c: Context, x: number, y0: number, L: number, w: number, lean: number): void {
  const n = 24, left: [number, number][] = [], right: [number, number][] = [];
  for (let i = 0; i <= n; i++) {
    const u = i / n, yy = y0 + L * u, bend = lean * L * Math.sin(Math.PI * u) * 0.08;
    const pinch = 1 - 0.45 * Math.exp(-(((u - CEN) / 0.04) ** 2));
    const end = Math.sqrt(Math.max(0, Math.min(1, u / 0.05, (1 - u) / 0.05)));
    const hw = (w / 2) * pinch * (0.6 + 0.4 * end);
    left.push([x + bend - hw, yy]);
    right.push([x + bend + hw, yy]);
  }
  c.new_path();
  c.move_to(left[0][0], y0);
  c.curve_to(left[0][0], y0 - 0.35 * w, right[0][0], y0 - 0.35 * w, right[0][0], y0);
  for (const p of right) c.line_to(p[0], p[1]);
  const yb = y0 + L, rl = right[n][0], ll = left[n][0];
  c.curve_to(rl, yb + 0.35 * w, ll, yb + 0.35 * w, ll, yb);
  for (let i = n; i >= 0; i--) c.line_to(left[i][0], left[i][1]);
  c.close_path();
}

// One X: its two chromatids side by side, bands stained, the locus in its allele's colour.
function xChromosome(c: Context, x: number, y: number, L: number, t: number, allele: Allele, lit: number, rot: number, shade: number): void {
  const w = 0.2 * L;
  c.save();
  c.translate(x, y);
  c.rotate(rot);
  const y0 = -L / 2;
  if (lit > 0 && allele === 'orange') glow(c, 0, y0 + L * 0.165, 0.5 * L * (0.5 + 0.5 * lit), CAST.glowO, 0.45 * lit * (0.8 + 0.2 * Math.sin(4 * t)));
  for (const side of [-1, 1]) {
    const cx = side * 0.52 * w;
    const lean = side * 0.6;
    const base = tone(CAST.chromatid, shade);
    chromatidPath(c, cx, y0, L, w, lean);
    c.set_source(linear(cx - w / 2, 0, cx + w / 2, 0, [[0, tone(base, 0.18), 1], [0.55, base, 1], [1, tone(base, -0.22), 1]]));
    c.fill_preserve();
    c.save();
    c.clip();
    const band = (u0: number, u1: number, col: string, a: number) => {
      c.new_path();
      c.rectangle(cx - w, y0 + L * u0, 2 * w, L * (u1 - u0));
      setc(c, col, a);
      c.fill();
    };
    for (const [u0, u1] of BANDS) band(u0, u1, CAST.band, 0.75);
    band(LOCUS[0], LOCUS[1], allele === 'orange' ? mix(CAST.orange, '#fff2c0', 0.3 * lit) : CAST.black, 1);
    // the chromatin's coiled texture
    c.set_line_width(Math.max(0.5, 0.012 * L));
    for (let i = 0; i < 30; i++) {
      const yy = y0 + (L * (i + 0.5)) / 30;
      c.new_path();
      c.move_to(cx - w / 2, yy);
      c.curve_to(cx - w / 6, yy + 0.02 * L, cx + w / 6, yy - 0.02 * L, cx + w / 2, yy);
      setc(c, '#ffffff', 0.08);
      c.stroke();
    }
    c.restore();
    setc(c, tone(base, -0.4), 0.7);
    c.set_line_width(Math.max(0.8, 0.012 * L));
    c.stroke();
  }
  // the centromere joining the sisters
  c.new_path();
  c.save();
  c.translate(0, y0 + CEN * L);
  c.scale(0.35 * w, 0.12 * w);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.centromere, 1);
  c.fill();
  c.restore();
}

// The locus up close: a length of DNA double helix turning, the allele's stretch coloured.
function locusClose(c: Context, X: number, Y: number, S: number, t: number, alleles: Allele[], a: number): void {
  const n = alleles.length;
  alleles.forEach((al, i) => {
    const x = X + (n === 1 ? 0 : (i - 0.5) * 0.46 * S);
    const h = 0.9 * S, w = (n === 1 ? 0.34 : 0.22) * S;
    // chromatin at both ends, the helix between it
    for (const end of [-1, 1]) {
      c.new_path();
      c.save();
      c.translate(x, Y + end * 0.42 * S);
      c.scale(0.6 * w, 0.08 * S);
      c.arc(0, 0, 1, 0, 2 * Math.PI);
      c.restore();
      setc(c, CAST.chromatid, 0.9);
      c.fill();
    }
    const col = al === 'orange' ? CAST.orange : CAST.black;
    c.save();
    c.translate(x, Y);
    c.scale(0.9 * w, 0.16 * S);
    glow(c, 0, 0, 1, col, al === 'orange' ? 0.4 + 0.3 * a * (0.8 + 0.2 * Math.sin(4 * t)) : 0.7);
    c.restore();
    helix(c, x, Y, h * 0.78, w, t, 2.6, 1, [al === 'orange' ? '#e08a3a' : '#9a8fb0', al === 'orange' ? '#e08a3a' : '#9a8fb0'], [CAST.base1, '#3a2150', CAST.base2, '#5a2e3a'], 0.9, Math.max(2, 0.025 * S));
  });
}

function alleleOf(name: string, kind: unknown): Allele {
  const k = isNone(kind) ? 'orange' : String(kind);
  if (k !== 'orange' && k !== 'black') throw new PyError('ValueError', `${name}: no kind '${k}' (orange, black)`);
  return k;
}

function drawSingle(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, SINGLE, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const allele = alleleOf(name, args[7]);
  if (!(S > 0)) return;
  const shade = new Random(seed).uniform(-0.08, 0.08);
  if (P === 'close') {
    locusClose(c, X, Y, S, t, [allele], a);
    return;
  }
  const lit = P === 'glow' ? smooth(a) : 0;
  xChromosome(c, X, Y + 0.01 * S * Math.sin(1.2 * t), 0.86 * S, t, allele, lit, 0.06 * Math.sin(0.8 * t), shade);
}

function drawPair(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, PAIR, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const shade = r.uniform(-0.08, 0.08);
  if (P === 'close') {
    locusClose(c, X, Y, S, t, ['orange', 'black'], a);
    return;
  }
  // apart and tilted at rest; pairing, they line up side by side, loci level
  const come = P === 'pair' ? smooth(a) : 0;
  const gap = (0.24 - 0.04 * come) * S;
  const L = 0.78 * S;
  xChromosome(c, X - gap, Y + (1 - come) * 0.04 * S + 0.01 * S * Math.sin(1.1 * t), L, t, 'orange', 0, (1 - come) * 0.1 + 0.04 * Math.sin(0.8 * t), shade);
  xChromosome(c, X + gap, Y - (1 - come) * 0.04 * S + 0.01 * S * Math.sin(1.1 * t + 1), L, t, 'black', 0, (1 - come) * -0.1 + 0.04 * Math.sin(0.8 * t + 1), shade);
}

const PAIRS = ['x_chromosome_pair_orange_locus', 'cat_x_chromosome_pair'];

registerSubject(
  'x_chromosome',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_x_chromosome_orange_allele', pyfunc(DRAW_ARGS + ', kind', (c: Context, ...args: unknown[]) => drawSingle('x_chromosome_orange_allele', c, args)));
    for (const name of PAIRS) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawPair(name, c, args)));
  },
  [{ name: 'x_chromosome_orange_allele', fn: 'draw_x_chromosome_orange_allele' }, ...PAIRS.map((name) => ({ name, fn: 'draw_' + name }))],
);
