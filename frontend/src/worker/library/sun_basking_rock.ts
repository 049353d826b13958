// A sun-warmed basking rock: a low, broad granite boulder with a flat, sunlit top and shaded
// sides, speckled pale grey with pink feldspar, white quartz and black mica, a few cracks and
// orange and grey-green lichen; in the heat, wavy air shimmers up off its top.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact, glow } from '../drawkit/devices';
import { blobPoints, curve_through } from '../drawkit/film';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { clipCloseUp } from './paths';

const CAST = castOf({ granite: '#9c968d', top: '#c9c1b3', shade: '#5d5952', feldspar: '#c99a86', quartz: '#f1eee8', mica: '#1e1c1a', crack: '#3f3b36', lichen: '#d98a2b', lichenGrey: '#9aa57e', sun: '#ffd98a', shimmer: '#fff3d6', shadow: '#15110c' });
const POSES = ['rest', 'heat', 'close'];

// The boulder's outline: a flattened dome, broad at the base.
function rockPath(c: Context, x: number, y: number, s: number): void {
  c.new_path();
  c.move_to(x - 0.46 * s, y + 0.16 * s);
  c.curve_to(x - 0.47 * s, y - 0.02 * s, x - 0.36 * s, y - 0.14 * s, x - 0.18 * s, y - 0.17 * s);
  c.curve_to(x - 0.02 * s, y - 0.2 * s, x + 0.2 * s, y - 0.19 * s, x + 0.34 * s, y - 0.12 * s);
  c.curve_to(x + 0.45 * s, y - 0.06 * s, x + 0.48 * s, y + 0.06 * s, x + 0.45 * s, y + 0.16 * s);
  c.curve_to(x + 0.3 * s, y + 0.22 * s, x - 0.3 * s, y + 0.22 * s, x - 0.46 * s, y + 0.16 * s);
  c.close_path();
}

// The flat top where the sun falls.
function topPath(c: Context, x: number, y: number, s: number): void {
  c.new_path();
  c.move_to(x - 0.38 * s, y - 0.07 * s);
  c.curve_to(x - 0.3 * s, y - 0.15 * s, x + 0.2 * s, y - 0.18 * s, x + 0.36 * s, y - 0.09 * s);
  c.curve_to(x + 0.2 * s, y - 0.02 * s, x - 0.2 * s, y - 0.01 * s, x - 0.38 * s, y - 0.07 * s);
  c.close_path();
}

// Mineral grains scattered over a w x h half-size area: each mineral's grains make one path,
// filled once, so hundreds of grains stay cheap even under a clip.
function grains(c: Context, x: number, y: number, w: number, h: number, n: number, r: Random, size: number): void {
  const kinds: [string, number][] = [[CAST.feldspar, 0.55], [CAST.quartz, 0.6], [CAST.mica, 0.7]];
  const spots = Array.from({ length: n }, () => [x + r.uniform(-w, w), y + r.uniform(-h, h), size * r.uniform(0.5, 1.3), r.uniform(0, Math.PI)]);
  kinds.forEach(([col, al], k) => {
    c.new_path();
    for (let i = k; i < n; i += 3) {
      const [px, py, q, ang] = spots[i];
      const ca = Math.cos(ang), sa = Math.sin(ang);
      const corner = (u: number, v: number): [number, number] => [px + u * ca - v * sa, py + u * sa + v * ca];
      c.move_to(...corner(-q, -0.6 * q));
      c.line_to(...corner(q, -0.6 * q));
      c.line_to(...corner(q, 0.6 * q));
      c.line_to(...corner(-q, 0.6 * q));
      c.close_path();
    }
    setc(c, col, al);
    c.fill();
  });
}

// Rising heat: faint wavy threads climbing from the top and fading as they go.
function shimmer(c: Context, x: number, y: number, s: number, t: number, k: number): void {
  if (k <= 0) return;
  c.set_line_width(Math.max(1, 0.008 * s));
  for (let j = 0; j < 6; j++) {
    const x0 = x - 0.3 * s + 0.12 * s * j;
    const rise = (t * 0.4 + j * 0.17) % 1;
    c.new_path();
    for (let i = 0; i <= 16; i++) {
      const u = i / 16, py = y - 0.2 * s - (0.08 + 0.2 * u + 0.05 * rise) * s;
      const px = x0 + 0.015 * s * Math.sin(10 * u + 5 * t + j);
      if (i) c.line_to(px, py);
      else c.move_to(px, py);
    }
    setc(c, CAST.shimmer, 0.35 * k * (1 - 0.6 * rise));
    c.stroke();
  }
}

export function drawSunBaskingRock(explain: PyModule, c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('sun_basking_rock', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const base = mix(CAST.granite, r.uniform(0, 1) < 0.5 ? '#a88e7c' : '#8a8a86', r.uniform(0, 0.4));
  const sun = 0.85 + 0.15 * Math.sin(0.6 * t);
  if (P === 'close') {
    // the granite up close: interlocking crystals, a lichen rosette, a glint moving over quartz
    c.save();
    clipCloseUp(c, X, Y, S);
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.set_source(linear(X - 0.5 * S, Y - 0.5 * S, X + 0.5 * S, Y + 0.5 * S, [[0, CAST.top, 1], [1, base, 1]]));
    c.fill();
    grains(c, X, Y, 0.5 * S, 0.5 * S, 240, r, 0.025 * S);
    const lx = X + r.uniform(-0.2, 0.2) * S, ly = Y + r.uniform(-0.2, 0.2) * S;
    // a crusty lichen rosette: a lobed patch, paler at its growing edge, dotted with fruiting cups
    curve_through(c, blobPoints(lx, ly, 0.1 * S, 0, seed, 0.25, 1.2, 0.9, r.uniform(0, 3), 0));
    setc(c, mix(CAST.lichen, '#f2c46a', 0.35), 0.9);
    c.fill();
    curve_through(c, blobPoints(lx, ly, 0.075 * S, 0, seed, 0.25, 1.2, 0.9, 0.3, 0));
    setc(c, CAST.lichen, 0.95);
    c.fill();
    for (let k = 0; k < 9; k++) {
      c.new_path();
      c.arc(lx + r.uniform(-0.06, 0.06) * S, ly + r.uniform(-0.05, 0.05) * S, 0.008 * S, 0, 2 * Math.PI);
      setc(c, '#b0581a', 0.9);
      c.fill();
    }
    const gx = X - 0.3 * S + 0.6 * S * ((0.15 * t) % 1);
    glow(c, gx, Y - 0.1 * S, 0.06 * S, '#ffffff', 0.25 + 0.35 * a);
    c.restore();
    return;
  }
  const heat = P === 'heat' ? smooth(a) : 0.25;
  glow(c, X - 0.3 * S, Y - 0.38 * S, 0.18 * S, CAST.sun, 0.25 * sun);
  contact(c, X + 0.04 * S, Y + 0.2 * S, 0.98 * S, 0.45, CAST.shadow, CAST.shadow);
  solid(explain, c, (g: Context) => rockPath(g, X, Y + 0.1 * S, S), base, X, Y + 0.05 * S, 0.46 * S, 1, 0.3, 0.15, true);
  c.save();
  rockPath(c, X, Y + 0.1 * S, S);
  c.clip();
  grains(c, X, Y + 0.1 * S, 0.46 * S, 0.18 * S, 150, r, 0.007 * S);
  // the sunlit top, warming toward orange with the heat
  topPath(c, X, Y + 0.1 * S, S);
  setc(c, mix(CAST.top, '#e8b98a', 0.35 * heat), 0.75 * sun);
  c.fill();
  grains(c, X, Y - 0.0 * S, 0.34 * S, 0.04 * S, 50, r, 0.006 * S);
  c.new_path();
  c.rectangle(X - 0.5 * S, Y + 0.1 * S, S, 0.25 * S);
  c.set_source(linear(X, Y + 0.1 * S, X, Y + 0.32 * S, [[0, CAST.shade, 0], [1, CAST.shade, 0.55]]));
  c.fill();
  // cracks and lichen
  c.set_line_width(Math.max(1, 0.006 * S));
  for (let k = 0; k < 3; k++) {
    let px = X + r.uniform(-0.35, 0.3) * S, py = Y + r.uniform(0.05, 0.15) * S;
    c.new_path();
    c.move_to(px, py);
    for (let i = 0; i < 5; i++) {
      px += r.uniform(0.01, 0.04) * S;
      py += r.uniform(0.01, 0.035) * S;
      c.line_to(px, py);
    }
    setc(c, CAST.crack, 0.7);
    c.stroke();
  }
  for (let k = 0; k < 7; k++) {
    const lx = X + r.uniform(-0.4, 0.4) * S, ly = Y + r.uniform(0.05, 0.26) * S;
    c.new_path();
    c.save();
    c.translate(lx, ly);
    c.scale(1, 0.6);
    c.arc(0, 0, r.uniform(0.015, 0.04) * S, 0, 2 * Math.PI);
    c.restore();
    setc(c, k % 2 ? CAST.lichen : CAST.lichenGrey, 0.7);
    c.fill();
  }
  c.restore();
  if (heat > 0) glow(c, X, Y - 0.02 * S, 0.4 * S, '#ff9a3a', 0.08 * heat);
  shimmer(c, X, Y + 0.1 * S, S, t, 0.35 + 0.65 * heat);
}

registerSubject(
  'sun_basking_rock',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_sun_basking_rock', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawSunBaskingRock(importModule('explain'), c, ...args)));
  },
  [{ name: 'sun_basking_rock', fn: 'draw_sun_basking_rock' }],
);
