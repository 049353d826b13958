// A cat's tongue cut through its upper surface: a pink tongue covered in stiff, backward-curved
// filiform papillae (hollow-tipped keratin hooks, whitish, that wick saliva into the fur), and
// among them a rounder fungiform papilla carrying a taste bud - an onion-shaped cluster of
// slender taste cells under a taste pore, their microvilli at the pore, nerve fibres below.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  tongue: '#e48a94', deep: '#c45a6a', epithelium: '#f0a8b0', spine: '#f4ede2', spineBase: '#e0c8c0', saliva: '#bfe6ff',
  bud: '#f5c9cf', cell: '#e9a3c4', cellDark: '#b76a9a', nerve: '#f2d36b', taste: '#ffd84d', pore: '#7a2a3a',
});
const POSES = ['rest', 'lick', 'taste', 'close'];

// A filiform papilla: a cone from the surface curving back (to the left, toward the throat),
// its hollow scoop-shaped tip holding saliva.
function spine(c: Context, x: number, y: number, h: number, bend: number, wet: number): void {
  const w = 0.28 * h;
  const tx = x - 0.55 * h * bend, ty = y - h;
  c.new_path();
  c.move_to(x - w / 2, y);
  c.curve_to(x - w / 2, y - 0.5 * h, tx + 0.05 * h, ty + 0.25 * h, tx, ty);
  c.curve_to(tx + 0.2 * h, ty + 0.05 * h, x + w / 2, y - 0.4 * h, x + w / 2, y);
  c.close_path();
  c.set_source(linear(x, y, tx, ty, [[0, CAST.spineBase, 1], [1, CAST.spine, 1]]));
  c.fill_preserve();
  setc(c, tone(CAST.spineBase, -0.3), 0.6);
  c.set_line_width(Math.max(0.5, 0.03 * h));
  c.stroke();
  if (wet > 0) {
    c.new_path();
    c.arc(tx + 0.06 * h, ty + 0.08 * h, 0.07 * h, 0, 2 * Math.PI);
    setc(c, CAST.saliva, 0.8 * wet);
    c.fill();
  }
}

// A taste bud: slender cells fanned like an onion's layers round the pore.
function tasteBud(c: Context, x: number, y: number, r: number, t: number, lit: number, rnd: Random): void {
  c.new_path();
  c.save();
  c.translate(x, y);
  c.scale(0.75 * r, r);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.bud, 1);
  c.fill();
  const n = 9;
  for (let i = 0; i < n; i++) {
    const u = (i + 0.5) / n - 0.5;
    const bx = x + u * 1.3 * r, by = y + 0.85 * r, tx = x + u * 0.2 * r, ty = y - 0.85 * r;
    const fire = lit * (0.5 + 0.5 * Math.sin(7 * t + i * 1.7));
    c.new_path();
    c.move_to(bx - 0.07 * r, by);
    c.curve_to(bx - 0.07 * r + u * 0.5 * r, y, tx - 0.03 * r, ty + 0.3 * r, tx, ty);
    c.curve_to(tx + 0.03 * r, ty + 0.3 * r, bx + 0.07 * r + u * 0.5 * r, y, bx + 0.07 * r, by);
    c.close_path();
    setc(c, mix(i % 3 ? CAST.cell : CAST.cellDark, CAST.taste, 0.6 * fire), 1);
    c.fill_preserve();
    setc(c, tone(CAST.cellDark, -0.2), 0.5);
    c.set_line_width(Math.max(0.5, 0.02 * r));
    c.stroke();
    // the cell's nucleus low in its body
    c.new_path();
    c.arc(bx * 0.7 + tx * 0.3 + u * 0.2 * r, by * 0.7 + ty * 0.3, 0.06 * r, 0, 2 * Math.PI);
    setc(c, CAST.cellDark, 0.9);
    c.fill();
  }
  // microvilli reaching up into the pore
  c.set_line_width(Math.max(0.5, 0.015 * r));
  for (let i = -2; i <= 2; i++) {
    c.new_path();
    c.move_to(x + i * 0.03 * r, y - 0.85 * r);
    c.line_to(x + i * 0.05 * r, y - 1.02 * r + 0.02 * r * Math.sin(5 * t + i));
    setc(c, CAST.cellDark, 1);
    c.stroke();
  }
  // nerve fibres leaving the base, a signal running down them when the cells fire
  for (let i = -1; i <= 1; i++) {
    c.new_path();
    c.move_to(x + i * 0.25 * r, y + 0.9 * r);
    c.curve_to(x + i * 0.3 * r, y + 1.2 * r, x + i * 0.5 * r, y + 1.4 * r, x + i * 0.4 * r, y + 1.8 * r);
    setc(c, CAST.nerve, 0.9);
    c.set_line_width(Math.max(0.8, 0.05 * r));
    c.stroke();
    if (lit > 0.05) {
      const u = (t * 1.2 + i * 0.3) % 1;
      glow(c, x + i * (0.25 + 0.15 * u) * r, y + (0.9 + 0.9 * u) * r, 0.15 * r, CAST.taste, 0.9 * lit);
    }
  }
}

function section(c: Context, X: number, Y: number, S: number, t: number, P: string, a: number, seed: number): void {
  const surf = Y - 0.02 * S;
  const lick = P === 'lick' ? smooth(a) : 0, taste = P === 'taste' ? smooth(a) : 0;
  // the tongue's body below its surface, muscle and epithelium
  c.new_path();
  c.move_to(X - 0.48 * S, surf);
  for (let i = 0; i <= 24; i++) {
    const u = i / 24, x = X - 0.48 * S + 0.96 * S * u;
    c.line_to(x, surf + 0.01 * S * Math.sin(6 * u + 0.8 * t));
  }
  c.line_to(X + 0.48 * S, Y + 0.42 * S);
  c.curve_to(X + 0.2 * S, Y + 0.46 * S, X - 0.2 * S, Y + 0.46 * S, X - 0.48 * S, Y + 0.42 * S);
  c.close_path();
  c.set_source(linear(0, surf, 0, Y + 0.45 * S, [[0, CAST.epithelium, 1], [0.12, CAST.tongue, 1], [1, CAST.deep, 1]]));
  c.fill();
  // the tongue's muscle: bundles running along it and up through it
  c.set_line_width(Math.max(0.6, 0.006 * S));
  for (let i = 0; i < 7; i++) {
    const y = surf + 0.12 * S + i * 0.045 * S;
    c.new_path();
    c.move_to(X - 0.46 * S, y);
    c.curve_to(X - 0.2 * S, y + 0.01 * S * Math.sin(t + i), X + 0.2 * S, y - 0.01 * S, X + 0.46 * S, y + 0.005 * S);
    setc(c, CAST.deep, 0.45);
    c.stroke();
  }
  for (let i = 0; i < 9; i++) {
    const x = X - 0.4 * S + i * 0.1 * S;
    c.new_path();
    c.move_to(x, surf + 0.1 * S);
    c.line_to(x + 0.02 * S, Y + 0.42 * S);
    setc(c, tone(CAST.tongue, 0.1), 0.35);
    c.stroke();
  }
  const rnd = new Random(12);
  const budX = X + 0.06 * S;
  // the backward hooks, flexing back as the tongue drags through fur
  const bend = 0.55 + 0.25 * lick * (0.5 + 0.5 * Math.sin(5 * t));
  for (let i = 0; i < 18; i++) {
    const x = X - 0.44 * S + (0.88 * S * (i + 0.5)) / 18;
    if (Math.abs(x - budX) < 0.1 * S) continue;
    const h = rnd.uniform(0.15, 0.19) * S;
    spine(c, x, surf + 0.01 * S * Math.sin(6 * ((x - X + 0.48 * S) / (0.96 * S)) + 0.8 * t), h, bend, 0.3 + 0.7 * lick);
  }
  // the fungiform papilla: a low mushroom with the bud in its top
  c.new_path();
  c.move_to(budX - 0.09 * S, surf + 0.01 * S);
  c.curve_to(budX - 0.11 * S, surf - 0.09 * S, budX + 0.11 * S, surf - 0.09 * S, budX + 0.09 * S, surf + 0.01 * S);
  c.close_path();
  setc(c, CAST.epithelium, 1);
  c.fill();
  tasteBud(c, budX, surf + 0.01 * S, 0.07 * S, t, taste, rnd);
  if (taste > 0) {
    // taste molecules dissolved in saliva drifting down into the pore
    const r2 = new Random(seed + 5);
    for (let i = 0; i < 8; i++) {
      const u = (t * 0.4 + r2.uniform(0, 1)) % 1;
      c.new_path();
      c.arc(budX + r2.uniform(-0.12, 0.12) * S * (1 - u), surf - 0.25 * S + 0.2 * S * u, 0.01 * S, 0, 2 * Math.PI);
      setc(c, CAST.taste, taste * (1 - 0.5 * u));
      c.fill();
    }
  }
  if (lick > 0) {
    // a lock of fur being combed, pulled across the hooks
    const shift = ((t * 0.15) % 1) * 0.3 * S;
    c.set_line_cap('round');
    for (let i = 0; i < 10; i++) {
      const y = surf - 0.2 * S - i * 0.012 * S;
      c.new_path();
      c.move_to(X - 0.48 * S, y + 0.02 * S);
      c.curve_to(X - 0.2 * S + shift, y, X + 0.1 * S + shift, y + 0.01 * S, X + 0.46 * S, y - 0.02 * S);
      setc(c, mix('#c9874a', '#7a5230', i / 10), lick * 0.9);
      c.set_line_width(Math.max(0.8, 0.008 * S));
      c.stroke();
    }
  }
}

function drawTongue(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  if (P === 'close') {
    // the taste bud up close: its cells fire as amount grows
    const lit = smooth(a);
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.3 * S, 0.96 * S, 0.8 * S);
    setc(c, CAST.tongue, 1);
    c.fill();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.3 * S, 0.96 * S, 0.06 * S);
    setc(c, CAST.epithelium, 1);
    c.fill();
    tasteBud(c, X, Y - 0.05 * S, 0.24 * S, t, lit, new Random(seed));
    c.restore();
    return;
  }
  section(c, X, Y, S, t, P, a, seed);
}

registerSubject(
  'cat_tongue_taste_bud',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_cat_tongue_taste_bud', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawTongue('cat_tongue_taste_bud', c, args)));
  },
  [{ name: 'cat_tongue_taste_bud', fn: 'draw_cat_tongue_taste_bud' }],
);
