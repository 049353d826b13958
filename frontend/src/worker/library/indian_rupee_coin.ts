// An Indian one-rupee coin: a round, silvery ferritic stainless steel disc with a raised rim;
// the rupee sign (a Devanagari "ra" with two bars across its top) on its face.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { radial, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ steel: '#c9ccd0', light: '#f1f3f5', dark: '#7b8086', edge: '#9ea3a9', shadow: '#15181c' });
const POSES = ['rest', 'spin', 'toss', 'close'];

// The rupee sign inside a circle of radius r: two top bars, the bowl, and the diagonal leg.
function rupeeSign(c: Context, r: number, col: string): void {
  c.set_line_width(Math.max(1, 0.11 * r));
  c.set_line_cap('round');
  c.new_path();
  c.move_to(-0.42 * r, -0.55 * r);
  c.line_to(0.42 * r, -0.55 * r);
  c.move_to(-0.42 * r, -0.3 * r);
  c.line_to(0.42 * r, -0.3 * r);
  c.move_to(-0.42 * r, -0.55 * r);
  c.curve_to(0.25 * r, -0.55 * r, 0.3 * r, 0.05 * r, -0.42 * r, 0.05 * r);
  c.line_to(0.3 * r, 0.65 * r);
  setc(c, col, 1);
  c.stroke();
}

// The coin face at (x, y), squeezed by sx across (a turn about the upright axis) or, when
// flipping, from top to bottom (a turn about the level axis).
function face(c: Context, x: number, y: number, r: number, sx: number, tint: number, t: number, flip = false): void {
  const w = Math.max(0.04, Math.abs(sx));
  // the edge shows as a band beside the squeezed face
  if (w < 0.98) {
    const e = 0.16 * r * (1 - w);
    c.new_path();
    if (flip) c.rectangle(x - r, y - e / 2, 2 * r, e);
    else c.rectangle(x - e / 2, y - r, e, 2 * r);
    setc(c, CAST.edge, 1);
    c.fill();
  }
  c.save();
  c.translate(x, y);
  if (flip) c.scale(1, w);
  else c.scale(w, 1);
  c.new_path();
  c.arc(0, 0, r, 0, 2 * Math.PI);
  c.set_source(radial(-0.35 * r, -0.4 * r + 0.1 * r * Math.sin(t), 0, 0, 0, r, [[0, CAST.light, 1], [0.6, tone(CAST.steel, tint), 1], [1, CAST.dark, 1]]));
  c.fill();
  c.new_path();
  c.arc(0, 0, 0.86 * r, 0, 2 * Math.PI);
  setc(c, CAST.light, 0.7);
  c.set_line_width(Math.max(1, 0.05 * r));
  c.stroke();
  if (sx > 0) rupeeSign(c, 0.62 * r, tone(CAST.dark, -0.05));
  c.restore();
}

export function drawIndianRupeeCoin(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('indian_rupee_coin', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const tint = new Random(seed).uniform(-0.05, 0.05);
  if (P === 'close') {
    // the rim up close, its lip catching the light, with the sign large
    face(c, X, Y, 0.48 * S, 1, tint, t);
    return;
  }
  const r = 0.3 * S;
  if (P === 'rest') {
    contact(c, X, Y + r + 0.04 * S, 0.7 * S, 0.35, CAST.shadow, CAST.shadow);
    face(c, X, Y, r, 1, tint, 0.3 * t);
    return;
  }
  if (P === 'spin') {
    contact(c, X, Y + r + 0.04 * S, 0.6 * S, 0.3, CAST.shadow, CAST.shadow);
    face(c, X, Y, r, Math.cos(2 * Math.PI * (0.4 + 1.6 * a) * t), tint, t);
    return;
  }
  // toss: up and back along a hop, flipping end over end
  const u = (t * 0.8) % 1, up = 4 * u * (1 - u) * smooth(a);
  const cy = Y + 0.15 * S - up * 0.3 * S;
  contact(c, X, Y + 0.47 * S, 0.5 * S * (1 - 0.4 * up), 0.3, CAST.shadow, CAST.shadow);
  face(c, X, cy, 0.26 * S, Math.cos(2 * Math.PI * 2 * u * a), tint, t, true);
}

registerSubject(
  'indian_rupee_coin',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_indian_rupee_coin', pyfunc(DRAW_ARGS, drawIndianRupeeCoin));
  },
  [{ name: 'indian_rupee_coin', fn: 'draw_indian_rupee_coin' }],
);
