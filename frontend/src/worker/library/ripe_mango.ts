// A ripe mango: a plump, lopsided oval with a rounded shoulder at the stem and a small beak near
// its tip; golden yellow skin blushing orange-red toward the stem, a touch of green at the stem,
// fine pale speckles; cut open, deep orange-yellow flesh round a pale, flat, fibrous stone.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { clipCloseUp } from './paths';

const CAST = castOf({ skin: '#f4b32c', blush: '#e0582a', green: '#7a9a2e', stem: '#5a4022', flesh: '#ffa31a', stone: '#efe3b8', fibre: '#ffcf6a', speck: '#fff1c2', shadow: '#24160a' });
const POSES = ['whole', 'cut', 'close'];

// The mango's outline: broad shoulder up-left at the stem, narrowing to the beak low right.
function mangoPath(c: Context, x: number, y: number, s: number, rot: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(rot);
  c.new_path();
  c.move_to(-0.05 * s, -0.42 * s);
  c.curve_to(0.22 * s, -0.46 * s, 0.36 * s, -0.2 * s, 0.32 * s, 0.08 * s);
  c.curve_to(0.29 * s, 0.3 * s, 0.16 * s, 0.44 * s, 0.02 * s, 0.44 * s);
  c.curve_to(-0.06 * s, 0.44 * s, -0.08 * s, 0.38 * s, -0.12 * s, 0.36 * s);
  c.curve_to(-0.3 * s, 0.3 * s, -0.36 * s, 0.05 * s, -0.32 * s, -0.15 * s);
  c.curve_to(-0.28 * s, -0.34 * s, -0.17 * s, -0.41 * s, -0.05 * s, -0.42 * s);
  c.close_path();
  c.restore();
}

function whole(explain: PyModule, c: Context, x: number, y: number, s: number, rot: number, r: Random): void {
  contact(c, x, y + 0.46 * s, 0.7 * s, 0.35, CAST.shadow, CAST.shadow);
  const blush = r.uniform(0.35, 0.75);
  solid(explain, c, (g: Context) => mangoPath(g, x, y, s, rot), CAST.skin, x, y, 0.4 * s, 1, 0.3, 0.35, true);
  mangoPath(c, x, y, s, rot);
  c.set_source(linear(x - 0.2 * s, y - 0.42 * s, x + 0.1 * s, y + 0.2 * s, [[0, CAST.blush, 0.8 * blush], [0.55, CAST.blush, 0.25 * blush], [1, CAST.skin, 0]]));
  c.fill();
  for (let i = 0; i < 30; i++) {
    const px = x + r.uniform(-0.26, 0.26) * s, py = y + r.uniform(-0.3, 0.34) * s;
    c.new_path();
    c.arc(px, py, 0.006 * s, 0, 2 * Math.PI);
    setc(c, CAST.speck, 0.4);
    c.fill();
  }
  // the stem end: a green patch and a short woody stalk
  c.save();
  c.translate(x, y);
  c.rotate(rot);
  c.new_path();
  c.arc(-0.05 * s, -0.4 * s, 0.05 * s, 0, 2 * Math.PI);
  setc(c, CAST.green, 0.75);
  c.fill();
  c.new_path();
  c.move_to(-0.05 * s, -0.41 * s);
  c.line_to(-0.07 * s, -0.47 * s);
  setc(c, CAST.stem, 1);
  c.set_line_width(Math.max(1, 0.022 * s));
  c.stroke();
  c.restore();
}

export function drawRipeMango(explain: PyModule, c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('ripe_mango', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const rock = 0.03 * Math.sin(1.4 * t);
  if (P === 'whole') return whole(explain, c, X, Y, 0.9 * S, rock, r);
  if (P === 'close') {
    // the flesh up close: juicy orange with the fibres running toward the stone
    c.save();
    clipCloseUp(c, X, Y, S);
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    setc(c, CAST.flesh, 1);
    c.fill();
    c.set_line_width(Math.max(1, 0.006 * S));
    for (let i = 0; i < 40; i++) {
      const px = X + r.uniform(-0.5, 0.5) * S, py = Y + r.uniform(-0.5, 0.5) * S;
      c.new_path();
      c.move_to(px, py);
      c.curve_to(px + 0.05 * S, py + 0.1 * S, px - 0.03 * S, py + 0.2 * S, px + 0.02 * S, py + 0.3 * S);
      setc(c, CAST.fibre, 0.5);
      c.stroke();
    }
    for (let i = 0; i < 10; i++) {
      const px = X + r.uniform(-0.4, 0.4) * S, py = Y + r.uniform(-0.4, 0.4) * S;
      c.new_path();
      c.arc(px, py, 0.02 * S * (0.8 + 0.2 * Math.sin(3 * t + i)), 0, 2 * Math.PI);
      setc(c, '#ffffff', 0.35);
      c.fill();
    }
    c.restore();
    return;
  }
  // cut: the two cheeks slide apart as amount grows, showing the flesh and the flat stone
  const open = smooth(a), gap = 0.18 * S * open;
  const s = 0.82 * S;
  for (const side of [-1, 1]) {
    const cx = X + side * (0.12 * S + gap / 2);
    c.save();
    c.translate(cx, Y);
    c.scale(0.55, 1);
    c.translate(-cx, -Y);
    mangoPath(c, cx, Y, s, 0);
    c.restore();
    setc(c, tone(CAST.flesh, 0.03 * side), 1);
    c.fill_preserve();
    setc(c, mix(CAST.skin, CAST.blush, 0.4), 1);
    c.set_line_width(Math.max(1.5, 0.02 * S));
    c.stroke();
  }
  // the stone sits in the right cheek's face
  c.save();
  c.translate(X + 0.12 * S + gap / 2, Y);
  c.scale(0.08 * S, 0.24 * S);
  c.new_path();
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.stone, 0.95);
  c.fill();
}

registerSubject(
  'ripe_mango',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_ripe_mango', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawRipeMango(importModule('explain'), c, ...args)));
  },
  [{ name: 'ripe_mango', fn: 'draw_ripe_mango' }],
);
