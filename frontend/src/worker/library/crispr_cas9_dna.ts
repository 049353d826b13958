// CRISPR-Cas9 editing DNA: the Cas9 protein (two lobes) carries a guide RNA whose 20 letters
// match the target; it slides along the double helix, stops beside a PAM (NGG), unzips the DNA so
// the guide pairs with one strand, and cuts both strands; the cell's repair then joins the ends,
// here taking in a new, edited piece.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  strand: '#3aa6d8', strand2: '#2a6fb0', a: '#4cc06a', t: '#e0504a', g: '#f2c83a', c: '#5a7ee8', cas9: '#9a8ac8', cas9Dark: '#5e4f96', rna: '#ff8a2a', pam: '#ff4ad0', edit: '#7af07a', cut: '#fff2a0',
});
const POSES = ['search', 'cut', 'edit', 'close'];
const BASES = ['a', 't', 'g', 'c'] as const;
const comp = (col: string) => (col === CAST.a ? CAST.t : col === CAST.t ? CAST.a : col === CAST.g ? CAST.c : CAST.g);

// A stretch of double helix lying flat from x0 to x1; rung i gets colour col(i), or none.
function helix(c: Context, x0: number, x1: number, y: number, w: number, phase: number, step: number, col: (i: number) => string | null, first: number): void {
  const n = Math.max(2, Math.round((x1 - x0) / step));
  const at = (i: number, side: number) => {
    const x = x0 + ((x1 - x0) * i) / n, ang = (first + i) * 0.55 + phase + side * Math.PI;
    return { x, y: y + 0.5 * w * Math.sin(ang), z: Math.cos(ang) };
  };
  const strand = (side: number, front: boolean) => {
    for (let i = 0; i < n; i++) {
      const p = at(i, side), q = at(i + 1, side);
      if ((p.z + q.z > 0) !== front) continue;
      c.new_path();
      c.move_to(p.x, p.y);
      c.line_to(q.x, q.y);
      setc(c, front ? (side ? CAST.strand2 : CAST.strand) : tone(side ? CAST.strand2 : CAST.strand, -0.35), 1);
      c.set_line_width(Math.max(1.5, 0.16 * w));
      c.set_line_cap('round');
      c.stroke();
    }
  };
  strand(0, false);
  strand(1, false);
  for (let i = 0; i <= n; i++) {
    const k = col(first + i);
    if (!k) continue;
    const p = at(i, 0), q = at(i, 1);
    c.new_path();
    c.move_to(p.x, p.y);
    c.line_to(q.x, q.y);
    setc(c, k, 0.9);
    c.set_line_width(Math.max(1, 0.1 * w));
    c.stroke();
  }
  strand(0, true);
  strand(1, true);
}

// Cas9: a large recognition lobe over a nuclease lobe, the guide RNA's hairpins curling out.
function cas9(c: Context, x: number, y: number, r: number, t: number, alpha: number): void {
  if (alpha <= 0) return;
  const lobe = (lx: number, ly: number, rx: number, ry: number, col: string) => {
    c.new_path();
    c.save();
    c.translate(lx, ly);
    c.scale(rx, ry);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    c.set_source(radial(lx - 0.3 * rx, ly - 0.3 * ry, 0, lx, ly, Math.max(rx, ry), [[0, tone(col, 0.2), 0.78 * alpha], [1, tone(col, -0.15), 0.78 * alpha]]));
    c.fill();
  };
  const b = 0.02 * r * Math.sin(1.5 * t);
  lobe(x - 0.15 * r, y - 0.35 * r + b, 0.85 * r, 0.6 * r, CAST.cas9);
  lobe(x + 0.3 * r, y + 0.35 * r - b, 0.7 * r, 0.5 * r, CAST.cas9Dark);
  c.new_path();
  c.move_to(x + 0.4 * r, y - 0.6 * r);
  c.curve_to(x + 0.8 * r, y - 1.0 * r + 0.05 * r * Math.sin(2 * t), x + 1.1 * r, y - 0.6 * r, x + 0.9 * r, y - 0.35 * r);
  c.curve_to(x + 1.2 * r, y - 0.3 * r, x + 1.2 * r, y - 0.05 * r + 0.04 * r * Math.sin(2 * t + 1), x + 0.95 * r, y);
  setc(c, CAST.rna, alpha);
  c.set_line_width(Math.max(1.5, 0.08 * r));
  c.set_line_cap('round');
  c.stroke();
}

function drawCrispr(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const seq = Array.from({ length: 80 }, () => BASES[Math.floor(r.uniform(0, 4))]);
  const base = (i: number) => CAST[seq[((i % 80) + 80) % 80]];
  if (P === 'close') {
    // up close: the DNA unzipped, the guide RNA pairing letter for letter with the target strand
    // beside the PAM on the other strand
    const n = 12, x0 = X - 0.44 * S, dx = (0.88 * S) / n;
    const top = Y - 0.22 * S, mid = Y + 0.02 * S, bot = Y + 0.26 * S;
    const zip = 0.5 + 0.5 * Math.sin(0.8 * t);
    // Cas9 holds the unzipped bubble inside it, drawn faint so the pairing shows through
    c.new_path();
    c.save();
    c.translate(X - 0.06 * S, Y + 0.02 * S);
    c.scale(0.42 * S, 0.3 * S + 0.005 * S * Math.sin(1.5 * t));
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    c.set_source(radial(X - 0.15 * S, Y - 0.1 * S, 0, X - 0.06 * S, Y + 0.02 * S, 0.42 * S, [[0, tone(CAST.cas9, 0.2), 0.3], [1, CAST.cas9Dark, 0.22]]));
    c.fill();
    c.set_line_cap('round');
    for (const [yy, col] of [[top, CAST.strand], [bot, CAST.strand2]] as const) {
      c.new_path();
      c.move_to(x0, yy);
      c.line_to(x0 + n * dx, yy);
      setc(c, col, 1);
      c.set_line_width(0.03 * S);
      c.stroke();
    }
    c.new_path();
    c.move_to(x0, mid);
    c.line_to(x0 + 9 * dx, mid);
    c.curve_to(x0 + 10 * dx, mid, x0 + 10.5 * dx, mid - 0.1 * S, x0 + 11 * dx, mid - 0.16 * S);
    setc(c, CAST.rna, 1);
    c.set_line_width(0.026 * S);
    c.stroke();
    for (let i = 0; i < n; i++) {
      const x = x0 + (i + 0.5) * dx;
      const pam = i >= 9;
      // the target strand's bases reach down to the RNA; the PAM sits on the top strand
      c.new_path();
      c.move_to(x, top);
      c.line_to(x, top + 0.08 * S);
      setc(c, pam ? CAST.pam : base(i), 1);
      c.set_line_width(0.35 * dx);
      c.stroke();
      const pairs = i < 9;
      c.new_path();
      c.move_to(x, bot);
      c.line_to(x, bot - (pairs ? (bot - mid - 0.065 * S) * (0.55 + 0.45 * zip) : 0.08 * S));
      setc(c, base(i + 1), 1);
      c.stroke();
      if (pairs) {
        c.new_path();
        c.move_to(x, mid);
        c.line_to(x, mid + 0.06 * S);
        setc(c, comp(base(i + 1)), 0.95);
        c.stroke();
      }
    }
    glow(c, x0 + 10 * dx, top + 0.04 * S, 0.12 * S, CAST.pam, 0.3 + 0.15 * Math.sin(3 * t));
    return;
  }
  const y = Y + 0.12 * S, w = 0.22 * S, step = 0.026 * S, x0 = X - 0.47 * S, x1 = X + 0.47 * S;
  const spin = 0.6 * t;
  const target = Math.round((X - x0) / step);
  const pamCol = (i: number) => (i >= target + 3 && i <= target + 5 ? CAST.pam : base(i));
  if (P === 'search') {
    // Cas9 slides and checks, closing in on the target as amount grows
    helix(c, x0, x1, y, w, spin, step, pamCol, 0);
    const cx = X - 0.3 * S * (1 - smooth(a)) + 0.04 * S * Math.sin(1.3 * t) * (1 - a);
    cas9(c, cx, y - 0.08 * S, 0.25 * S, t, 1);
    return;
  }
  // cut: the two ends part; edit: a new piece fills the gap and the ends join, Cas9 drifting off
  const part = P === 'cut' ? smooth(a) : 1 - smooth(a);
  const gap = 0.16 * S * part + (P === 'edit' ? 0.04 * S * (1 - smooth(a)) : 0);
  const half = 0.05 * S;
  helix(c, x0, X - half - gap / 2, y, w, spin, step, pamCol, 0);
  helix(c, X + half + gap / 2, x1, y, w, spin, step, pamCol, target + Math.round((half + gap / 2) / step));
  if (P === 'edit') {
    const k = smooth(a);
    helix(c, X - half - gap / 2 + 0.001, X + half + gap / 2, y, w * (0.4 + 0.6 * k), spin, step, () => mix(CAST.edit, '#ffffff', 0.1), target - 2);
    glow(c, X, y, 0.14 * S, CAST.edit, 0.35 * k);
    cas9(c, X + 0.2 * S * k, y - 0.2 * S - 0.15 * S * k, 0.25 * S, t, 1 - k);
    return;
  }
  if (part > 0.05) {
    for (const side of [-1, 1]) glow(c, X + side * (half + gap / 2), y, 0.06 * S, CAST.cut, 0.5 * part);
  }
  cas9(c, X, y - 0.08 * S - 0.12 * S * part, 0.25 * S, t, 1 - 0.3 * part);
}

const NAMES = ['crispr_cas9_dna', 'crispr_edited_dna'];

registerSubject(
  'crispr_cas9_dna',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawCrispr(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
