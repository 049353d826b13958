// A homologous pair of chromosomes carrying the TBXT (T-box) gene: two duplicated chromosomes,
// one from each parent (pink and blue), each two sister chromatids joined at the centromere,
// with the same band pattern; the TBXT locus near the end of the long arm glows green on one
// and red where the other carries the changed, tail-shortening allele.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { helix } from '../drawkit/motion';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ maternal: '#c86aa8', paternal: '#5a8ad8', band: '#2a1838', normal: '#46d47a', changed: '#ff5a3c', spindle: '#9aa8c0', centromere: '#f0e6f4' });
const POSES = ['rest', 'pair', 'separate', 'close'];
const P_ARM = 20, Q_ARM = 38, W = 5.2;
// The band pattern down a chromatid, as [from, to, darkness], centromere at 0; the same on both.
const BANDS: [number, number, number][] = [[-18, -15, 0.8], [-12, -9, 0.5], [-6, -3.5, 0.7], [4, 7, 0.6], [10, 12, 0.9], [15, 17.5, 0.4], [22, 25, 0.8], [31, 34, 0.6]];
const LOCUS = 28;

function chromatid(c: Context, x: number, y: number, lean: number): void {
  // a rod pinched at the centromere, rounded at both ends, its arms leaning outward
  const pts: [number, number][] = [];
  const half = (v: number) => W * (1 - 0.5 * Math.exp(-((v / 3.2) ** 2)));
  for (let i = 0; i <= 40; i++) {
    const v = -P_ARM + ((P_ARM + Q_ARM) * i) / 40;
    pts.push([x + lean * Math.abs(v) * 0.08 + half(v), y + v]);
  }
  c.new_path();
  pts.forEach(([px, py], i) => (i ? c.line_to(px, py) : c.move_to(px, py)));
  c.arc(x + lean * Q_ARM * 0.08, y + Q_ARM, W, 0, Math.PI);
  for (let i = 40; i >= 0; i--) {
    const v = -P_ARM + ((P_ARM + Q_ARM) * i) / 40;
    c.line_to(x + lean * Math.abs(v) * 0.08 - W * (1 - 0.5 * Math.exp(-((v / 3.2) ** 2))), y + v);
  }
  c.arc(x + lean * P_ARM * 0.08, y - P_ARM, W, Math.PI, 2 * Math.PI);
  c.close_path();
}

// One duplicated chromosome: two sister chromatids, its bands, its TBXT locus.
function chromosome(c: Context, x: number, y: number, col: string, locus: string, t: number, pulse: number): void {
  for (const s of [-1, 1]) {
    const cx = x + s * 5.4;
    chromatid(c, cx, y, s);
    setc(c, col, 1);
    c.fill_preserve();
    c.save();
    c.clip();
    for (const [a, b, d] of BANDS) {
      c.new_path();
      c.rectangle(cx - 12, y + a, 24, b - a);
      setc(c, CAST.band, 0.55 * d);
      c.fill();
    }
    c.new_path();
    c.rectangle(cx - 12, y + LOCUS - 1.6, 24, 3.2);
    setc(c, locus, 1);
    c.fill();
    // light from the upper left along the rod
    c.new_path();
    c.rectangle(cx - 12, y - 30, 10.5, 80);
    setc(c, '#ffffff', 0.14);
    c.fill();
    c.restore();
    chromatid(c, cx, y, s);
    setc(c, tone(col, -0.35), 0.9);
    c.set_line_width(0.8);
    c.stroke();
  }
  glow(c, x, y + LOCUS, 12 + 2 * Math.sin(3 * t), locus, 0.25 + 0.25 * pulse);
  c.new_path();
  c.arc(x, y, 2.4, 0, 2 * Math.PI);
  setc(c, CAST.centromere, 0.9);
  c.fill();
}

function drawPair(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('tbxt_homologous_chromosome_pair', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const tint = r.uniform(-0.06, 0.06);
  const mat = tone(CAST.maternal, tint), pat = tone(CAST.paternal, -tint);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  const k = smooth(a);
  if (P === 'close') {
    // the TBXT stretch of DNA laid across the box, the changed base pair flashing
    c.save();
    c.rotate(-Math.PI / 2);
    helix(c, 0, 0, 94, 40, t, 2.6, 1, [mix(CAST.paternal, '#ffffff', 0.2), mix(CAST.paternal, '#ffffff', 0.2)], ['#ffd84d', '#3a2150', '#ffd84d', '#5a2e3a'], 0.8, 4.2);
    c.restore();
    c.new_path();
    c.rectangle(-18, -24, 36, 48);
    setc(c, CAST.normal, 0.12);
    c.fill();
    c.new_path();
    c.rectangle(-18, -24, 36, 48);
    setc(c, CAST.normal, 0.7);
    c.set_line_width(1);
    c.set_dash([3, 2], -3 * t);
    c.stroke();
    c.set_dash([], 0);
    const f = k * (0.6 + 0.4 * Math.sin(5 * t));
    glow(c, 4, 0, 10, CAST.changed, 0.7 * f);
    c.new_path();
    c.arc(4, 0, 2.6, 0, 2 * Math.PI);
    setc(c, CAST.changed, f);
    c.fill();
  } else {
    const sway = (i: number) => 1.2 * Math.sin(0.9 * t + i * 1.7);
    let gap = 22;
    if (P === 'pair') gap = 22 - 7.5 * k;
    if (P === 'separate') {
      gap = 22 + 14 * k;
      // the spindle's middle fibres, overlapping between the separating homologues
      for (let i = -3; i <= 3; i++) {
        c.new_path();
        c.move_to(-gap, -8 + 4 * i);
        c.curve_to(-gap / 3, -8 + 4.6 * i, gap / 3, -8 + 4.6 * i, gap, -8 + 4 * i);
        setc(c, CAST.spindle, 0.4);
        c.set_line_width(0.7);
        c.stroke();
      }
      // spindle fibres pulling each from its centromere toward its pole
      for (const s of [-1, 1]) {
        for (let i = -2; i <= 2; i++) {
          c.new_path();
          c.move_to(s * gap, -8);
          c.curve_to(s * (gap + 6), -8 + 4 * i, s * 46, -8 + 8 * i, s * 49, -8 + 3 * i);
          setc(c, CAST.spindle, 0.35 + 0.2 * k);
          c.set_line_width(0.6);
          c.stroke();
        }
      }
    }
    chromosome(c, -gap + sway(0), -8, mat, CAST.normal, t, 0);
    chromosome(c, gap + sway(1), -8, pat, CAST.changed, t, 0.5 + 0.5 * Math.sin(2.5 * t));
  }
  c.restore();
}

registerSubject(
  'tbxt_homologous_chromosome_pair',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_tbxt_homologous_chromosome_pair', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawPair(c, args)));
  },
  [{ name: 'tbxt_homologous_chromosome_pair', fn: 'draw_tbxt_homologous_chromosome_pair' }],
);
