// A flame: a teardrop that flickers, red-orange at its edge, orange then yellow inward, with a
// blue core at its base where the fuel burns hottest.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { setc, smooth } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ edge: '#ff4a1c', outer: '#ff8a24', inner: '#ffd24a', core: '#fff3b0', blue: '#3a7bff', glow: '#ff9d2e' });
const POSES = ['burn', 'flare', 'dim', 'close'];

// The teardrop round a base at (x, y): height h, width w, its tip swaying by sway.
function flamePath(c: Context, x: number, y: number, w: number, h: number, sway: number): void {
  c.new_path();
  c.move_to(x, y);
  c.curve_to(x - 0.75 * w, y, x - 0.55 * w, y - 0.55 * h, x + sway, y - h);
  c.curve_to(x + 0.55 * w, y - 0.55 * h, x + 0.75 * w, y, x, y);
  c.close_path();
}

export function drawEnergyFlame(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('energy_flame', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const ph = new Random(seed).uniform(0, 6.283);
  const size = P === 'flare' ? 0.55 + 0.45 * smooth(a) : P === 'dim' ? 1 - 0.6 * smooth(a) : P === 'close' ? 1 : 0.85;
  const flick = 1 + 0.06 * Math.sin(11 * t + ph) + 0.04 * Math.sin(17 * t + 2 * ph);
  const h = 0.8 * S * size * flick, w = 0.36 * S * size;
  const bx = X, by = Y + 0.42 * S * (P === 'close' ? 1.05 : 1);
  const sway = 0.06 * S * Math.sin(4 * t + ph);
  glow(c, bx, by - 0.45 * h, 0.7 * h, CAST.glow, P === 'dim' ? 0.25 : 0.45);
  const layers: [string, number, number][] = [[CAST.edge, 1, 0.85], [CAST.outer, 0.78, 0.95], [CAST.inner, 0.55, 1], [CAST.core, 0.32, 1]];
  layers.forEach(([col, k, al], i) => {
    flamePath(c, bx, by - 0.02 * S * i, w * k, h * (0.4 + 0.6 * k), sway * k);
    setc(c, col, al);
    c.fill();
  });
  // the blue root of the flame
  c.save();
  c.translate(bx, by - 0.03 * S);
  c.scale(1, 0.45);
  glow(c, 0, 0, 0.16 * S * size, CAST.blue, 0.9);
  c.restore();
  if (P === 'close') {
    // up close: sparks rising out of the tip
    const r = new Random(seed + 7);
    for (let i = 0; i < 9; i++) {
      const u = (t * 0.6 + r.uniform(0, 1)) % 1;
      const px = bx + r.uniform(-0.15, 0.15) * S + 0.04 * S * Math.sin(5 * t + i);
      const py = by - h * (0.7 + 0.4 * u);
      if (py < Y - 0.48 * S) continue;
      glow(c, px, py, 0.02 * S, CAST.inner, 1 - u);
    }
  }
}

registerSubject(
  'energy_flame',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_energy_flame', pyfunc(DRAW_ARGS, drawEnergyFlame));
  },
  [{ name: 'energy_flame', fn: 'draw_energy_flame' }],
);
