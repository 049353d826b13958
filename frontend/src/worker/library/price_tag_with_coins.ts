// A price tag with coins: a buff card tag with a clipped corner end, a reinforced hole and a
// string, hanging over a short stack of gold-coloured coins that the coins drop onto.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ tag: '#e9d3a6', edge: '#a8875a', hole: '#f7efe0', string: '#d8d2c4', coin: '#d4a537', rim: '#9c7420', shine: '#f6dc8a', ink: '#5a3d1e', shadow: '#20160c' });
const POSES = ['rest', 'swing', 'drop', 'close'];

// One coin seen slightly from above: a squat ellipse with its rim edge below.
function coin(c: Context, x: number, y: number, r: number, tilt: number, tint: number): void {
  const e = r * tilt, d = 0.22 * r;
  c.new_path();
  c.rectangle(x - r, y, 2 * r, d);
  setc(c, tone(CAST.rim, tint), 1);
  c.fill();
  for (const yy of [y + d, y]) {
    c.save();
    c.translate(x, yy);
    c.scale(1, e / r);
    c.new_path();
    c.arc(0, 0, r, 0, 2 * Math.PI);
    c.restore();
    setc(c, yy === y ? tone(CAST.coin, tint) : tone(CAST.rim, tint), 1);
    c.fill();
  }
  c.save();
  c.translate(x, y);
  c.scale(1, e / r);
  c.new_path();
  c.arc(0, 0, 0.78 * r, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.shine, 0.55);
  c.set_line_width(Math.max(1, 0.06 * r));
  c.stroke();
}

function tag(c: Context, x: number, y: number, w: number, h: number, ang: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  const q = 0.32 * h;
  c.new_path();
  c.move_to(0, 0);
  c.line_to(q, -h / 2);
  c.line_to(w, -h / 2);
  c.line_to(w, h / 2);
  c.line_to(q, h / 2);
  c.close_path();
  setc(c, CAST.tag, 1);
  c.fill_preserve();
  setc(c, CAST.edge, 1);
  c.set_line_width(Math.max(1, 0.03 * h));
  c.stroke();
  c.new_path();
  c.arc(0.26 * h, 0, 0.1 * h, 0, 2 * Math.PI);
  setc(c, CAST.hole, 1);
  c.fill_preserve();
  setc(c, CAST.edge, 1);
  c.stroke();
  // a price written as ink bars
  for (let i = 0; i < 3; i++) {
    c.new_path();
    c.rectangle(q + 0.15 * w + i * 0.2 * w, -0.2 * h, 0.12 * w, 0.4 * h);
    setc(c, CAST.ink, 0.8);
    c.fill();
  }
  c.restore();
}

export function drawPriceTagWithCoins(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('price_tag_with_coins', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const rnd = new Random(seed);
  const tints = Array.from({ length: 6 }, () => rnd.uniform(-0.06, 0.06));
  if (P === 'close') {
    // a coin's face up close: milled rim and a raised ring
    const r = 0.44 * S;
    coin(c, X, Y - 0.06 * S, r, 0.85, tints[0]);
    c.set_line_width(Math.max(1, 0.006 * S));
    for (let i = 0; i < 60; i++) {
      const ang = (i / 60) * 2 * Math.PI + 0.2 * t;
      c.new_path();
      c.move_to(X + 0.93 * r * Math.cos(ang), Y - 0.06 * S + 0.93 * 0.85 * r * Math.sin(ang));
      c.line_to(X + r * Math.cos(ang), Y - 0.06 * S + 0.85 * r * Math.sin(ang));
      setc(c, CAST.rim, 0.8);
      c.stroke();
    }
    return;
  }
  // the stack on the right, the tag hanging on its string at the left
  const n = 4, r = 0.15 * S, sx = X + 0.16 * S, base = Y + 0.34 * S, step = 0.045 * S;
  contact(c, sx, base + 0.05 * S, 0.5 * S, 0.35, CAST.shadow, CAST.shadow);
  for (let i = 0; i < n; i++) coin(c, sx, base - i * step, r, 0.35, tints[i]);
  if (P === 'drop') {
    const fall = smooth(a);
    const y = Y - 0.45 * S + fall * (base - n * step - (Y - 0.45 * S));
    coin(c, sx, y, r, 0.35 + 0.3 * Math.sin(6 * t) * (1 - fall), tints[5]);
  }
  const ang = P === 'swing' ? 0.25 * a * Math.sin(3 * t) : 0.04 * Math.sin(1.2 * t);
  const ax = X - 0.32 * S, ay = Y - 0.4 * S;
  const tx = ax + 0.18 * S * Math.sin(ang), ty = ay + 0.18 * S * Math.cos(ang);
  c.new_path();
  c.move_to(ax, ay);
  c.line_to(tx, ty);
  setc(c, CAST.string, 1);
  c.set_line_width(Math.max(1, 0.008 * S));
  c.stroke();
  tag(c, tx, ty, 0.5 * S, 0.24 * S, Math.PI / 2 - 0.9 + ang);
}

registerSubject(
  'price_tag_with_coins',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_price_tag_with_coins', pyfunc(DRAW_ARGS, drawPriceTagWithCoins));
  },
  [{ name: 'price_tag_with_coins', fn: 'draw_price_tag_with_coins' }],
);
