// A white and a brown hen's egg side by side: the shell's colour comes from the hen's breed
// (brown pigment laid on only at the end, in the outer layer), the inside is the same.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eggPath } from './hen_egg';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  white: '#f4efe4', brown: '#b8774a', speck: '#7d4a2a', inner: '#f6f0e4', albumen: '#e9e6c8', yolk: '#f2a516', yolkDeep: '#d97a08', shadow: '#2a1c12',
});
const POSES = ['pair', 'open', 'close'];

type Shell = { base: string; specks: [number, number, number][] };

function shells(seed: number): Shell[] {
  const r = new Random(seed);
  const brown = mix(CAST.brown, '#8e5632', r.uniform(0, 0.5));
  const white = mix(CAST.white, '#efe6d2', r.uniform(0, 0.6));
  const specks = Array.from({ length: 18 }, () => [r.uniform(-0.28, 0.28), r.uniform(-0.4, 0.4), r.uniform(0.006, 0.014)] as [number, number, number]);
  return [{ base: white, specks: [] }, { base: brown, specks }];
}

// One egg of height h at (x, y); `open` lifts its cap off to show the yolk in its white.
function egg(ex: PyModule, c: Context, x: number, y: number, h: number, sh: Shell, rock: number, open: number): void {
  contact(c, x, y + 0.49 * h, 0.8 * h, 0.34, CAST.shadow, CAST.shadow);
  const cut = y - 0.12 * h;
  const body = (g: Context) => eggPath(g, x, y, h, rock);
  if (open <= 0) {
    solid(ex, c, body, sh.base, x, y, 0.45 * h, 1, 0.3, 0.45, true);
    specks(c, x, y, h, sh, rock);
    return;
  }
  // the lower shell, cut straight across, holding the white with the yolk floating in it
  c.save();
  c.new_path();
  c.rectangle(x - h, cut, 2 * h, 2 * h);
  c.clip();
  solid(ex, c, body, sh.base, x, y, 0.45 * h, 1, 0.3, 0.45, true);
  specks(c, x, y, h, sh, rock);
  c.restore();
  const w = 0.355 * h;
  c.new_path();
  c.save();
  c.translate(x, cut);
  c.scale(1, 0.26);
  c.arc(0, 0, w, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.inner, 1);
  c.fill();
  c.new_path();
  c.save();
  c.translate(x, cut + 0.005 * h);
  c.scale(1, 0.24);
  c.arc(0, 0, 0.9 * w, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.albumen, 1);
  c.fill();
  c.new_path();
  c.save();
  c.translate(x, cut - 0.01 * h);
  c.scale(1, 0.62);
  c.arc(0, 0, 0.42 * w, 0, 2 * Math.PI);
  c.restore();
  c.set_source(radial(x - 0.12 * w, cut - 0.08 * w, 0, x, cut, 0.42 * w, [[0, '#ffd866', 1], [0.6, CAST.yolk, 1], [1, CAST.yolkDeep, 1]]));
  c.fill();
  // the cap lifts and tips away
  const lift = 0.2 * h * smooth(open);
  c.save();
  c.translate(x, cut - lift);
  c.rotate(0.35 * smooth(open));
  c.translate(-x, -cut);
  c.new_path();
  c.rectangle(x - h, y - h, 2 * h, cut - (y - h));
  c.clip();
  solid(ex, c, body, sh.base, x, y, 0.45 * h, 1, 0.3, 0.45, true);
  specks(c, x, y, h, sh, rock);
  c.restore();
}

function specks(c: Context, x: number, y: number, h: number, sh: Shell, rot: number): void {
  for (const [sx, sy, sr] of sh.specks) {
    c.new_path();
    c.arc(x + (sx * Math.cos(rot) - sy * Math.sin(rot)) * h, y + (sx * Math.sin(rot) + sy * Math.cos(rot)) * h, sr * h, 0, 2 * Math.PI);
    setc(c, CAST.speck, 0.3);
    c.fill();
  }
}

function drawPair(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('hen_egg_white_and_brown', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const ex = importModule('explain');
  const [white, brown] = shells(seed);
  if (P === 'close') {
    // a broken piece of brown shell over a white one: the brown is only on the outside, the
    // broken edge and the inner face are white like the white egg's
    const R = 0.46 * S;
    c.save();
    c.new_path();
    c.arc(X, Y, R, 0, 2 * Math.PI);
    c.clip();
    c.set_source(radial(X - 0.3 * R, Y - 0.3 * R, 0, X, Y, 1.3 * R, [[0, tone(white.base, 0.08), 1], [1, tone(white.base, -0.12), 1]]));
    c.paint();
    const sway = 0.03 * Math.sin(0.9 * t);
    c.translate(X, Y);
    c.rotate(sway);
    const edge = (g: Context, k: number) => {
      g.new_path();
      g.move_to(-1.2 * R, -0.1 * R * k);
      for (let i = 0; i <= 12; i++) g.line_to(-1.2 * R + (2.4 * R * i) / 12, (i % 2 ? 0.09 : -0.06) * R + 0.05 * R * k);
      g.line_to(1.2 * R, 1.3 * R);
      g.line_to(-1.2 * R, 1.3 * R);
      g.close_path();
    };
    // the white edge of the brown piece, then its pigmented outer face
    edge(c, 0);
    setc(c, CAST.inner, 1);
    c.fill();
    c.translate(0, 0.06 * R);
    edge(c, 0);
    c.set_source(radial(-0.3 * R, 0.3 * R, 0, 0, 0.5 * R, 1.2 * R, [[0, tone(brown.base, 0.1), 1], [1, tone(brown.base, -0.15), 1]]));
    c.fill();
    const r = new Random(seed + 5);
    for (let i = 0; i < 60; i++) {
      const px = r.uniform(-R, R), py = r.uniform(0.15 * R, R), pr = r.uniform(0.008, 0.02) * S;
      c.new_path();
      c.arc(px, py, pr, 0, 2 * Math.PI);
      setc(c, CAST.speck, 0.25 + 0.1 * Math.sin(1.3 * t + i));
      c.fill();
    }
    c.restore();
    return;
  }
  const h = 0.58 * S, gap = 0.24 * S;
  const open = P === 'open' ? a : 0;
  const rock = (k: number) => (P === 'pair' ? 0.05 * Math.sin(2 * t + k) : 0.015 * Math.sin(1.5 * t + k));
  egg(ex, c, X - gap, Y + 0.1 * S, h, white, rock(0), open);
  egg(ex, c, X + gap, Y + 0.1 * S, h, brown, rock(1.7), open);
}

registerSubject(
  'hen_egg_white_and_brown',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_hen_egg_white_and_brown', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawPair(c, args)));
  },
  [{ name: 'hen_egg_white_and_brown', fn: 'draw_hen_egg_white_and_brown' }],
);
