// The common octopus (Octopus vulgaris): a soft, baggy mantle behind a head with two raised eyes
// whose pupils are horizontal bars, eight tapering arms each with two rows of pale suckers, the
// skin red-brown and mottled, its colour spots (chromatophores) pulsing; it breathes through its
// siphon, jets, crawls and clouds the water with ink.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { contact, glow } from '../drawkit/devices';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  skin: '#a8502f', dark: '#6e2c18', pale: '#e0a37c', sucker: '#f1cdb0', suckerRim: '#b97a5a', iris: '#d8b250', ink: '#140d0e', inkEdge: '#6a4a3c', shadow: '#0c0a0a',
});
const POSES = ['rest', 'swim', 'crawl', 'ink', 'close'];

type Octo = { skin: string; spots: [number, number, number, number][]; arms: number[] };

function variant(seed: number): Octo {
  const r = new Random(seed);
  return {
    skin: mix(CAST.skin, r.uniform(0, 1) < 0.5 ? '#8d5a3a' : '#b8603a', r.uniform(0, 0.5)),
    spots: Array.from({ length: 34 }, () => [r.uniform(-1, 1), r.uniform(-1, 1), r.uniform(0.3, 1), r.uniform(0, 6)] as [number, number, number, number]),
    arms: Array.from({ length: 8 }, () => r.uniform(-0.15, 0.15)),
  };
}

type Pt = [number, number];

// An arm as a walked curve: it starts at (x, y) heading `ang`, bending `curl` radians in all,
// most of it near the tip; returns the centre points.
function armPoints(x: number, y: number, ang: number, len: number, curl: number, wave: number): Pt[] {
  const n = 28, out: Pt[] = [[x, y]];
  let a = ang, px = x, py = y;
  for (let i = 1; i <= n; i++) {
    const u = i / n;
    a += (curl * 3 * u * u) / n + (wave * Math.sin(6 * u)) / n;
    px += (Math.cos(a) * len) / n;
    py += (Math.sin(a) * len) / n;
    out.push([px, py]);
  }
  return out;
}

function arm(c: Context, pts: Pt[], w0: number, col: string, suckers: boolean, side: number): void {
  const n = pts.length - 1, L: Pt[] = [], R: Pt[] = [], N: Pt[] = [];
  for (let i = 0; i <= n; i++) {
    const [ax, ay] = pts[Math.max(0, i - 1)], [bx, by] = pts[Math.min(n, i + 1)];
    const d = Math.hypot(bx - ax, by - ay) || 1, nx = -(by - ay) / d, ny = (bx - ax) / d;
    const w = w0 * (1 - 0.92 * (i / n));
    L.push([pts[i][0] + nx * w, pts[i][1] + ny * w]);
    R.push([pts[i][0] - nx * w, pts[i][1] - ny * w]);
    N.push([nx, ny]);
  }
  c.new_path();
  L.forEach(([px, py], i) => (i ? c.line_to(px, py) : c.move_to(px, py)));
  const [tx, ty] = pts[n];
  c.line_to(tx, ty);
  for (let i = n; i >= 0; i--) c.line_to(R[i][0], R[i][1]);
  c.close_path();
  const [mx, my] = pts[Math.floor(n / 2)];
  c.set_source(linear(mx - w0, my - w0, mx + w0, my + w0, [[0, tone(col, 0.12), 1], [1, tone(col, -0.18), 1]]));
  c.fill_preserve();
  setc(c, tone(col, -0.4), 0.6);
  c.set_line_width(Math.max(0.8, 0.08 * w0));
  c.stroke();
  if (!suckers) return;
  // two rows of suckers along the underside, shrinking toward the tip
  for (let i = 3; i < n - 1; i += 2) {
    const w = w0 * (1 - 0.92 * (i / n));
    for (const k of [0.45, 0.85]) {
      const sx = pts[i][0] + side * N[i][0] * w * k, sy = pts[i][1] + side * N[i][1] * w * k;
      c.new_path();
      c.arc(sx, sy, 0.32 * w, 0, 2 * Math.PI);
      setc(c, CAST.sucker, 0.95);
      c.fill_preserve();
      setc(c, CAST.suckerRim, 0.8);
      c.set_line_width(Math.max(0.5, 0.1 * w));
      c.stroke();
    }
  }
}

// The mantle and head: a bag tipped back over the eyes, mottled, its spots pulsing.
function mantle(c: Context, x: number, y: number, S: number, t: number, o: Octo, squeeze: number, flush: number): void {
  const rx = 0.15 * S * (1 - 0.12 * squeeze), ry = 0.2 * S * (1 + 0.06 * squeeze);
  const path = () => {
    c.new_path();
    c.move_to(x - 0.13 * S, y + 0.14 * S);
    c.curve_to(x - 0.2 * S, y + 0.02 * S, x - rx * 1.1, y - 1.2 * ry, x, y - 1.25 * ry);
    c.curve_to(x + rx * 1.1, y - 1.2 * ry, x + 0.2 * S, y + 0.02 * S, x + 0.13 * S, y + 0.14 * S);
    c.close_path();
  };
  const col = mix(o.skin, CAST.pale, flush);
  path();
  c.set_source(radial(x - 0.05 * S, y - 0.12 * S, 0, x, y, 0.28 * S, [[0, tone(col, 0.15), 1], [0.6, col, 1], [1, tone(col, -0.25), 1]]));
  c.fill_preserve();
  c.save();
  c.clip();
  for (const [sx, sy, sr, ph] of o.spots) {
    c.new_path();
    c.arc(x + sx * 0.17 * S, y + sy * 0.22 * S, sr * 0.02 * S * (0.7 + 0.3 * Math.sin(2 * t + ph)), 0, 2 * Math.PI);
    setc(c, CAST.dark, 0.45 * (1 - flush));
    c.fill();
  }
  c.restore();
  setc(c, tone(col, -0.4), 0.6);
  c.set_line_width(Math.max(1, 0.006 * S));
  c.stroke();
}

function eyes(c: Context, x: number, y: number, S: number, t: number, seed: number, feel: EyeFeel, skin: string): void {
  for (const side of [-1, 1]) {
    const ex = x + side * 0.085 * S, ey = y + 0.09 * S;
    c.new_path();
    c.arc(ex, ey, 0.045 * S, 0, 2 * Math.PI);
    setc(c, tone(skin, 0.08), 1);
    c.fill();
    subjectEye(c, ex, ey, 0.034 * S, t, seed + side, feel, { iris: CAST.iris, pupil: 'bar', lid: tone(skin, -0.1), ratio: 0.85, dilate: 0.5 });
  }
}

// The arms splay from under the head; `reach` opens them, `trail` gathers them behind.
function octopus(c: Context, X: number, Y: number, S: number, t: number, seed: number, feel: EyeFeel, o: Octo, mode: { trail: number; walk: number; squeeze: number; flush: number }): void {
  const hx = X, hy = Y - 0.12 * S;
  const base: Pt = [hx, hy + 0.15 * S];
  const order = [0, 7, 1, 6, 2, 5, 3, 4];
  for (const i of order) {
    const side = i < 4 ? -1 : 1, k = i < 4 ? i : 7 - i;
    const spread = (0.25 + 0.38 * k) * side;
    const ang = Math.PI / 2 - spread * (1 - 0.8 * mode.trail) + o.arms[i];
    const wave = 0.9 * Math.sin(1.3 * t + i * 0.8 + mode.walk * 3 * t) * (0.4 + mode.walk);
    const curl = side * (1.6 + 0.6 * Math.sin(0.9 * t + i)) * (1 - 0.7 * mode.trail);
    const len = (0.4 + 0.04 * (k % 2)) * S * (1 + 0.2 * mode.trail);
    const pts = armPoints(base[0] + side * 0.03 * S * k * 0.4, base[1], ang, len, curl, wave);
    arm(c, pts, 0.042 * S, o.skin, true, -side);
  }
  mantle(c, hx, hy - 0.05 * S, S, t, o, mode.squeeze, mode.flush);
  eyes(c, hx, hy - 0.05 * S, S, t, seed, feel, mix(o.skin, CAST.pale, mode.flush));
  // the siphon on the side, opening as it breathes
  const sx = hx + 0.12 * S, sy = hy + 0.1 * S;
  c.new_path();
  c.move_to(sx - 0.02 * S, sy - 0.02 * S);
  c.line_to(sx + 0.05 * S, sy + 0.0 * S);
  c.line_to(sx + 0.05 * S, sy + (0.022 + 0.008 * Math.sin(2.5 * t)) * S);
  c.line_to(sx - 0.02 * S, sy + 0.03 * S);
  c.close_path();
  setc(c, tone(o.skin, -0.1), 1);
  c.fill();
}

function drawOctopus(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('common_octopus', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('common_octopus', args[7], args[8], a);
  if (!(S > 0)) return;
  const o = variant(seed);
  const breathe = 0.5 + 0.5 * Math.sin(2.5 * t);
  if (P === 'close') {
    // one eye up close on the mottled skin, with its raised papillae
    const r = new Random(seed + 3);
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    c.set_source(radial(X - 0.2 * S, Y - 0.2 * S, 0, X, Y, 0.75 * S, [[0, tone(o.skin, 0.12), 1], [1, tone(o.skin, -0.2), 1]]));
    c.paint();
    for (let i = 0; i < 70; i++) {
      const px = X + r.uniform(-0.5, 0.5) * S, py = Y + r.uniform(-0.5, 0.5) * S, q = r.uniform(0.01, 0.03) * S * (0.8 + 0.2 * Math.sin(2 * t + i));
      if (Math.hypot(px - X, py - Y) < 0.3 * S) continue;
      c.new_path();
      c.arc(px, py, q, 0, 2 * Math.PI);
      setc(c, i % 3 ? CAST.dark : tone(o.skin, 0.2), 0.5);
      c.fill();
    }
    c.new_path();
    c.arc(X, Y, 0.3 * S, 0, 2 * Math.PI);
    setc(c, tone(o.skin, 0.06), 1);
    c.fill();
    subjectEye(c, X, Y, 0.24 * S, t, seed, feel, { iris: CAST.iris, pupil: 'bar', lid: tone(o.skin, -0.15), ratio: 0.8, dilate: 0.45 });
    c.restore();
    return;
  }
  if (P === 'swim') {
    // jetting: mantle first, arms streaming behind, pulsing with each jet
    const jet = Math.max(0, Math.sin(3 * t));
    const gather = 0.6 + 0.4 * smooth(a);
    c.save();
    c.translate(X, Y);
    c.rotate(-0.5 + 0.04 * Math.sin(1.5 * t));
    c.scale(0.85, 0.85);
    c.translate(-X, -Y + 0.06 * S);
    octopus(c, X, Y, S, t, seed, feel, o, { trail: gather, walk: 0, squeeze: jet, flush: 0.1 });
    c.restore();
    return;
  }
  if (P === 'ink') {
    // a cloud of dark ink billows from the siphon, bigger as amount grows, the octopus blanches
    const k = smooth(a);
    octopus(c, X, Y, S, t, seed, feel, o, { trail: 0.2 * k, walk: 0, squeeze: breathe, flush: 0.5 * k });
    const r = new Random(seed + 9);
    for (let i = 0; i < 9; i++) {
      const u = i / 9, px = X + 0.14 * S + (0.05 + 0.25 * u) * S * k + 0.02 * S * Math.sin(t + i), py = Y - 0.02 * S - 0.1 * S * u * k + r.uniform(-0.05, 0.05) * S;
      glow(c, px, py, (0.08 + 0.14 * u) * S * k, CAST.inkEdge, 0.35);
      glow(c, px, py, (0.06 + 0.12 * u) * S * k, CAST.ink, 0.95);
    }
    return;
  }
  const walk = P === 'crawl' ? 0.4 + 0.6 * a : 0;
  const dx = P === 'crawl' ? 0.04 * S * Math.sin(0.8 * t) : 0;
  contact(c, X + dx, Y + 0.44 * S, 0.8 * S, 0.25, CAST.shadow, CAST.shadow);
  octopus(c, X + dx, Y, S, t, seed, feel, o, { trail: 0, walk, squeeze: 0.5 * breathe, flush: 0 });
}

registerSubject(
  'common_octopus',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_common_octopus', pyfunc('c, x, y, s, t, pose, amount, seed, emotion, look', (c: Context, ...args: unknown[]) => drawOctopus(c, args)));
  },
  [{ name: 'common_octopus', fn: 'draw_common_octopus' }],
);
