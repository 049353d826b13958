// An octopus's three hearts, seen through its mantle: two small branchial hearts, one at the base
// of each gill, push the used, nearly colourless blood through the gills; the blood comes back
// blue with oxygen (its carrier is copper-based hemocyanin) to the one systemic heart in the
// middle, which sends it round the body. The systemic heart stops while the octopus swims.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eyeFeel, subjectEye } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  mantle: '#b8603a', gill: '#d8a0a8', gillDark: '#a86a78', heart: '#e7aba0', branchial: '#c98f9e', used: '#d9dde4', oxygen: '#2f6cf0', vessel: '#6e3b46', shadow: '#0c0a0a',
});
const POSES = ['beat', 'flow', 'swim', 'close'];

type Pt = [number, number];

// A point a part u of the way along a polyline.
function along(P: Pt[], u: number): Pt {
  const lens = P.slice(1).map((p, i) => Math.hypot(p[0] - P[i][0], p[1] - P[i][1]));
  let d = Math.max(0, Math.min(1, u)) * lens.reduce((s, l) => s + l, 0);
  for (let i = 0; i < lens.length; i++) {
    if (d <= lens[i] || i === lens.length - 1) {
      const k = lens[i] ? Math.min(1, d / lens[i]) : 0;
      return [P[i][0] + (P[i + 1][0] - P[i][0]) * k, P[i][1] + (P[i + 1][1] - P[i][1]) * k];
    }
    d -= lens[i];
  }
  return P[P.length - 1];
}

function vessel(c: Context, P: Pt[], col: string, w: number, t: number, speed: number, n: number, alpha: number): void {
  c.new_path();
  P.forEach(([x, y], i) => (i ? c.line_to(x, y) : c.move_to(x, y)));
  c.set_line_cap('round');
  c.set_line_join('round');
  setc(c, CAST.vessel, 0.55 * alpha);
  c.set_line_width(w * 1.5);
  c.stroke_preserve();
  setc(c, col, 0.9 * alpha);
  c.set_line_width(w);
  c.stroke();
  if (speed <= 0) return;
  for (let i = 0; i < n; i++) {
    const [x, y] = along(P, (((t * speed + i / n) % 1) + 1) % 1);
    c.new_path();
    c.arc(x, y, 0.55 * w, 0, 2 * Math.PI);
    setc(c, tone(col, 0.25), alpha);
    c.fill();
  }
}

// A gill: a feathery plume of paired leaflets along a stem from (x0, y0) to (x1, y1).
function gill(c: Context, x0: number, y0: number, x1: number, y1: number, w: number, t: number): void {
  const n = 12;
  for (let i = 0; i < n; i++) {
    const u = (i + 0.5) / n, x = x0 + (x1 - x0) * u, y = y0 + (y1 - y0) * u, q = w * (1 - 0.5 * u) * (1 + 0.05 * Math.sin(3 * t + i));
    for (const side of [-1, 1]) {
      c.new_path();
      c.save();
      c.translate(x + side * 0.5 * q, y);
      c.scale(0.55 * q, 0.22 * q);
      c.arc(0, 0, 1, 0, 2 * Math.PI);
      c.restore();
      setc(c, i % 2 ? CAST.gill : mix(CAST.gill, CAST.gillDark, 0.5), 0.95);
      c.fill();
    }
  }
}

function heart(ex: PyModule, c: Context, x: number, y: number, r: number, col: string, beat: number): void {
  const k = 1 + 0.14 * beat;
  solid(ex, c, (g: Context) => {
    g.new_path();
    g.save();
    g.translate(x, y);
    g.scale(k * r, (1.5 - 0.5 * k) * r * 0.9);
    g.arc(0, 0, 1, 0, 2 * Math.PI);
    g.restore();
  }, col, x, y, r, 1, 0.25, 0.5, true);
}

function drawHearts(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('octopus_three_hearts', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const ex = importModule('explain');
  const r = new Random(seed);
  const skin = mix(CAST.mantle, '#9a5a3a', r.uniform(0, 0.6));
  const close = P === 'close';
  // zoomed in, the hearts and gills fill the box
  const Z = close ? 1.55 : 1, oy = close ? 0.06 * S : 0;
  const at = (dx: number, dy: number): Pt => [X + dx * S * Z, Y + oy + dy * S * Z];
  const rate = 2 * Math.PI * 1.1;
  const bBeat = Math.max(0, Math.sin(rate * t));
  const stop = P === 'swim' ? smooth(a) : 0;
  const sBeat = Math.max(0, Math.sin(rate * t - 1.2)) * (1 - stop);
  const flowing = P === 'flow' ? 0.25 + 0.75 * smooth(a) : 0.6;
  c.save();
  c.new_path();
  c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
  c.clip();
  if (!close) {
    // the mantle seen through: a translucent sac, the head and arm roots below it
    // a baggy sac, broad at its rounded end and narrowing to the head
    const breathe = 1 + 0.025 * Math.sin(2.5 * t);
    c.new_path();
    c.move_to(X - 0.17 * S, Y + 0.2 * S);
    c.curve_to(X - 0.42 * S * breathe, Y + 0.05 * S, X - 0.38 * S * breathe, Y - 0.47 * S, X, Y - 0.47 * S);
    c.curve_to(X + 0.38 * S * breathe, Y - 0.47 * S, X + 0.42 * S * breathe, Y + 0.05 * S, X + 0.17 * S, Y + 0.2 * S);
    c.close_path();
    c.set_source(radial(X - 0.1 * S, Y - 0.25 * S, 0, X, Y - 0.1 * S, 0.42 * S, [[0, tone(skin, 0.1), 0.3], [0.8, skin, 0.42], [1, tone(skin, -0.2), 0.75]]));
    c.fill();
    for (let i = 0; i < 8; i++) {
      const ang = Math.PI / 2 + (i - 3.5) * 0.22;
      const [bx, by] = at(0, 0.26);
      c.new_path();
      c.move_to(bx, by);
      c.curve_to(bx + Math.cos(ang) * 0.1 * S, by + 0.1 * S, bx + Math.cos(ang) * 0.25 * S + 0.02 * S * Math.sin(t + i), by + 0.16 * S, bx + Math.cos(ang) * 0.3 * S, by + 0.22 * S);
      setc(c, skin, 0.55);
      c.set_line_width(0.035 * S);
      c.set_line_cap('round');
      c.stroke();
    }
    const [hx, hy] = at(0, 0.24);
    c.new_path();
    c.save();
    c.translate(hx, hy);
    c.scale(0.16 * S, 0.08 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, skin, 0.7);
    c.fill();
    for (const side of [-1, 1]) {
      subjectEye(c, hx + side * 0.11 * S, hy - 0.02 * S, 0.035 * S, t, seed + side, eyeFeel('octopus_three_hearts', null, null), { iris: '#d8b250', pupil: 'bar', lid: tone(skin, -0.1), ratio: 0.85, dilate: 0.5 });
    }
  }
  const sys = at(0, -0.06), bl = at(-0.2, 0.04), br = at(0.2, 0.04);
  const gl: [Pt, Pt] = [at(-0.2, 0), at(-0.25, -0.34)], gr: [Pt, Pt] = [at(0.2, 0), at(0.25, -0.34)];
  const w = 0.018 * S * Z, n = 6;
  // used blood from the body into each branchial heart, then up through its gill
  const cava = at(0, 0.26);
  for (const [bh, g] of [[bl, gl], [br, gr]] as const) {
    vessel(c, [cava, at(0, 0.12), [bh[0], bh[1] + 0.02 * S * Z], bh], CAST.used, w, t, 0.4 * flowing, n, 1);
    vessel(c, [bh, g[0], g[1]], CAST.used, 0.8 * w, t, 0.45 * flowing, n, 1);
    // back from the gill tip, blue with oxygen, to the systemic heart
    const tip = g[1];
    vessel(c, [tip, [tip[0] + (sys[0] - tip[0]) * 0.4, tip[1] + 0.05 * S * Z], [sys[0] + Math.sign(tip[0] - sys[0]) * 0.05 * S * Z, sys[1] - 0.04 * S * Z], sys], CAST.oxygen, 0.8 * w, t, 0.4 * flowing, n, 1);
  }
  // the aorta onward to the body, slowing to a stop with the systemic heart
  vessel(c, [sys, at(0, -0.2), at(0.03, -0.36)], CAST.oxygen, w, t, 0.45 * flowing * (1 - stop), n, 1);
  vessel(c, [sys, at(0.07, 0.08), at(0.1, 0.3)], CAST.oxygen, w, t, 0.45 * flowing * (1 - stop), n, 1);
  gill(c, gl[0][0], gl[0][1], gl[1][0], gl[1][1], 0.07 * S * Z, t);
  gill(c, gr[0][0], gr[0][1], gr[1][0], gr[1][1], 0.07 * S * Z, t);
  heart(ex, c, bl[0], bl[1], 0.045 * S * Z, CAST.branchial, bBeat);
  heart(ex, c, br[0], br[1], 0.045 * S * Z, CAST.branchial, bBeat);
  heart(ex, c, sys[0], sys[1], 0.075 * S * Z, CAST.heart, sBeat);
  if (sBeat > 0.5) glow(c, sys[0], sys[1], 0.14 * S * Z, CAST.oxygen, 0.2 * (sBeat - 0.5));
  c.restore();
}

registerSubject(
  'octopus_three_hearts',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_octopus_three_hearts', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawHearts(c, args)));
  },
  [{ name: 'octopus_three_hearts', fn: 'draw_octopus_three_hearts' }],
);
