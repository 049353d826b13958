// A hollow bamboo tube, a cut length of culm with ringed nodes and a thick pale wall, of the
// old saying: a dog's curled tail kept straight in a tube curls right back once it is let out.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  culm: '#a8b84a', dry: '#d6bc6a', node: '#7c8a32', wall: '#f1e6c2', bundle: '#c9b47a', hollow: '#2a2214',
  fur: '#d9b27a', furDark: '#8a6a44', shadow: '#14100a',
});
const POSES = ['rest', 'fit', 'release', 'close'];
const R = 10;

// The tube lying along x from x0 to x1 at height y, its open right end toward the viewer.
function tube(c: Context, x0: number, x1: number, y: number, col: string, t: number, spots: [number, number][]): void {
  c.new_path();
  c.rectangle(x0, y - R, x1 - x0, 2 * R);
  c.set_source(linear(0, y - R, 0, y + R, [[0, tone(col, -0.12), 1], [0.22, tone(col, 0.16), 1], [0.5, col, 1], [1, tone(col, -0.28), 1]]));
  c.fill();
  // a sheen that drifts as the tube rocks
  const sx = x0 + (x1 - x0) * (0.5 + 0.3 * Math.sin(0.6 * t));
  c.new_path();
  c.rectangle(x0, y - 0.62 * R, x1 - x0, 0.18 * R);
  c.set_source(linear(sx - 20, 0, sx + 20, 0, [[0, '#ffffff', 0], [0.5, '#ffffff', 0.35], [1, '#ffffff', 0]]));
  c.fill();
  for (const [u, v] of spots) {
    c.new_path();
    c.arc(x0 + u * (x1 - x0), y + v * R, 0.7, 0, 2 * Math.PI);
    setc(c, tone(col, -0.3), 0.45);
    c.fill();
  }
  // nodes: a raised ring with a darker band, about a third of the way in from each end
  for (const u of [0.3, 0.72]) {
    const nx = x0 + u * (x1 - x0);
    c.new_path();
    c.rectangle(nx - 1.4, y - R - 0.8, 2.8, 2 * R + 1.6);
    c.set_source(linear(0, y - R, 0, y + R, [[0, tone(CAST.node, 0.1), 1], [0.3, tone(CAST.node, 0.25), 1], [1, tone(CAST.node, -0.2), 1]]));
    c.fill();
  }
  // the open end: the pale wall round the dark hollow
  c.save();
  c.translate(x1, y);
  c.scale(0.35, 1);
  c.new_path();
  c.arc(0, 0, R, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.wall, 1);
  c.fill();
  c.save();
  c.translate(x1 + 0.3, y);
  c.scale(0.35 * 0.62, 0.62);
  c.new_path();
  c.arc(0, 0, R, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.hollow, 1);
  c.fill();
}

// A dog's tail from the rump at (x, y): curl 1 is its own tight curl over the back, 0 straight.
function tail(ex: PyModule, c: Context, x: number, y: number, curl: number, t: number): [number, number][] {
  const pts: [number, number][] = [];
  let px = x, py = y, ang = 0;
  const n = 36, len = 56;
  for (let i = 0; i <= n; i++) {
    const u = i / n;
    pts.push([px, py]);
    ang = -curl * (2.1 * Math.PI * u ** 1.3) + 0.05 * Math.sin(3 * t + 4 * u);
    px += (len / n) * Math.cos(ang) * (1 - 0.5 * curl * u);
    py += (len / n) * Math.sin(ang) * (1 - 0.5 * curl * u);
  }
  for (const [col, grow] of [[CAST.furDark, 1.2], [CAST.fur, 0]] as const) {
    for (let i = 0; i < n; i++) {
      const w = 6.5 - 4.5 * (i / n) + grow;
      c.new_path();
      c.move_to(pts[i][0], pts[i][1]);
      c.line_to(pts[i + 1][0], pts[i + 1][1]);
      setc(c, col, 1);
      c.set_line_width(w);
      c.set_line_cap('round');
      c.stroke();
    }
  }
  // the fur's parting along the top
  c.new_path();
  pts.forEach(([qx, qy], i) => (i ? c.line_to(qx, qy - 1) : c.move_to(qx, qy - 1)));
  setc(c, tone(CAST.fur, 0.2), 0.6);
  c.set_line_width(1);
  c.stroke();
  void ex;
  return pts;
}

function rump(c: Context, t: number): void {
  c.save();
  c.new_path();
  c.rectangle(-50, -50, 100, 100);
  c.clip();
  c.new_path();
  c.arc(-60, 14 + 0.6 * Math.sin(2.4 * t), 24, 0, 2 * Math.PI);
  c.set_source(linear(-60, -10, -60, 38, [[0, tone(CAST.fur, 0.1), 1], [1, tone(CAST.fur, -0.15), 1]]));
  c.fill();
  c.restore();
}

function drawTube(ex: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('bamboo_tail_tube', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const col = mix(CAST.culm, CAST.dry, r.uniform(0, 0.7));
  const spots = Array.from({ length: 10 }, () => [r.uniform(0.05, 0.95), r.uniform(-0.7, 0.7)] as [number, number]);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'close') {
    // the cut end face on: green skin, the thick wall dotted with fibre bundles, the hollow
    const rr = 46;
    c.new_path();
    c.arc(0, 0, rr, 0, 2 * Math.PI);
    setc(c, tone(col, -0.1), 1);
    c.fill();
    c.new_path();
    c.arc(0, 0, rr - 3, 0, 2 * Math.PI);
    setc(c, CAST.wall, 1);
    c.fill();
    for (let i = 0; i < 220; i++) {
      const d = rr - 4 - 14 * Math.sqrt(r.uniform(0, 1)), ang = r.uniform(0, 2 * Math.PI);
      c.new_path();
      c.arc(d * Math.cos(ang), d * Math.sin(ang), 0.5 + 0.9 * ((d - (rr - 18)) / 14), 0, 2 * Math.PI);
      setc(c, CAST.bundle, 0.8);
      c.fill();
    }
    c.new_path();
    c.arc(0, 0, rr - 18, 0, 2 * Math.PI);
    c.set_source(linear(0, -28, 0, 28, [[0, '#0e0b06', 1], [1, tone(CAST.hollow, 0.05), 1]]));
    c.fill();
    // light catching the rim as it turns
    const g = 0.6 * t;
    c.new_path();
    c.arc(0, 0, rr - 1.5, g, g + 0.9);
    setc(c, '#ffffff', 0.35);
    c.set_line_width(2);
    c.stroke();
    c.restore();
    return;
  }
  if (P === 'rest') {
    const roll = 1.5 * Math.sin(0.6 * t);
    contact(c, roll, R + 2, 84, 0.35, CAST.shadow, CAST.shadow);
    tube(c, -40 + roll, 38 + roll, 0, col, t, spots);
    c.restore();
    return;
  }
  // fit: the curl is drawn straight into the tube; release: the tube slides off, the curl returns
  const k = smooth(a);
  const curl = P === 'fit' ? 1 - k : k;
  const slide = P === 'release' ? 22 * k : 0;
  const ty = 6;
  contact(c, 8 + slide, ty + R + 4, 70, 0.3, CAST.shadow, CAST.shadow);
  rump(c, t);
  tail(ex, c, -44, ty, curl, t);
  tube(c, -26 + slide, 26 + slide, ty, col, t, spots);
  c.restore();
}

registerSubject(
  'bamboo_tail_tube',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_bamboo_tail_tube', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawTube(importModule('explain'), c, args)));
  },
  [{ name: 'bamboo_tail_tube', fn: 'draw_bamboo_tail_tube' }],
);
