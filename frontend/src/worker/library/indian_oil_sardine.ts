// The Indian oil sardine (mathi, Sardinella longiceps) in side view, facing right: a slender
// fish with a long head, a blue-green back over silver flanks and a white keeled belly, a faint
// golden line along its side, a dark spot at the rear of the gill cover, one dorsal fin in the
// middle of the back and a deeply forked tail.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  back: '#2b6a78', flank: '#c9d3d8', belly: '#f1f4f5', gold: '#d8b25a', spot: '#1a2328', fin: '#b9c2a8', finEdge: '#5b6350', gill: '#8c9aa2', iris: '#d7c27a', ice: '#dfeaf0', shadow: '#0d1418',
});
const POSES = ['swim', 'school', 'rest', 'close'];

type Fish = { back: string; sheen: number };

// The body's centre line and half height at u (0 snout .. 1 tail base), for a fish of length L
// facing right, swimming with wave phase `ph` and amplitude `amp`.
function spine(x: number, y: number, L: number, u: number, ph: number, amp: number): [number, number] {
  return [x + L * (0.5 - 0.84 * u), y + amp * L * u * u * Math.sin(2 * Math.PI * 0.9 * u - ph)];
}
const half = (L: number, u: number) => L * (0.112 * Math.sin(Math.PI * Math.pow(Math.min(u, 1), 0.78)) + 0.02 * u);

function outline(c: Context, x: number, y: number, L: number, ph: number, amp: number): void {
  const n = 36, up: [number, number][] = [], dn: [number, number][] = [];
  for (let i = 0; i <= n; i++) {
    const u = i / n, [sx, sy] = spine(x, y, L, u, ph, amp), h = half(L, u);
    up.push([sx, sy - 0.92 * h]);
    dn.push([sx, sy + 1.08 * h]);
  }
  c.new_path();
  up.forEach(([px, py], i) => (i ? c.line_to(px, py) : c.move_to(px, py)));
  for (let i = dn.length - 1; i >= 0; i--) c.line_to(dn[i][0], dn[i][1]);
  c.close_path();
}

function fin(c: Context, pts: [number, number][], t: number): void {
  c.new_path();
  pts.forEach(([px, py], i) => (i ? c.line_to(px, py) : c.move_to(px, py)));
  c.close_path();
  setc(c, CAST.fin, 0.7 + 0.05 * Math.sin(t));
  c.fill_preserve();
  setc(c, CAST.finEdge, 0.6);
  c.set_line_width(Math.max(0.6, 0.004 * Math.abs(pts[0][0] - pts[1][0]) + 0.6));
  c.stroke();
}

function sardine(c: Context, x: number, y: number, L: number, t: number, ph: number, amp: number, seed: number, feel: EyeFeel, fish: Fish): void {
  const at = (u: number, k: number) => {
    const [sx, sy] = spine(x, y, L, u, ph, amp), h = half(L, u);
    return [sx, sy + k * h] as [number, number];
  };
  // the forked tail, beating with the body wave
  const [tx, ty] = spine(x, y, L, 1, ph, amp);
  const beat = amp * L * Math.cos(2 * Math.PI * 0.9 - ph) * 0.8;
  fin(c, [[tx + 0.01 * L, ty - 0.015 * L], [tx - 0.17 * L, ty - 0.13 * L + beat], [tx - 0.09 * L, ty + beat * 0.5], [tx - 0.17 * L, ty + 0.13 * L + beat], [tx + 0.01 * L, ty + 0.015 * L]], t);
  // dorsal, pelvic and anal fins
  const d0 = at(0.42, -0.9), d1 = at(0.56, -0.9);
  fin(c, [d0, [d0[0] - 0.02 * L, d0[1] - 0.065 * L], [d1[0] + 0.01 * L, d1[1] - 0.03 * L], d1], t);
  const p0 = at(0.5, 1), a0 = at(0.76, 1), a1 = at(0.86, 1);
  fin(c, [p0, [p0[0] - 0.07 * L, p0[1] + 0.045 * L], [p0[0] - 0.05 * L, p0[1]]], t + 1);
  fin(c, [a0, [a0[0] - 0.02 * L, a0[1] + 0.035 * L], [a1[0], a1[1] + 0.015 * L], a1], t + 2);
  // the body: blue-green back, silver flank, white belly
  const [mx, my] = spine(x, y, L, 0.4, ph, amp), mh = half(L, 0.4);
  outline(c, x, y, L, ph, amp);
  c.set_source(linear(mx, my - mh, mx, my + mh, [[0, tone(fish.back, -0.1), 1], [0.3, fish.back, 1], [0.5, CAST.flank, 1], [0.8, CAST.belly, 1], [1, tone(CAST.belly, -0.08), 1]]));
  c.fill_preserve();
  c.save();
  c.clip();
  // a shimmer running along the flank, the golden side line and faint scale rows
  const sh = x + L * (0.5 - ((0.35 * t + fish.sheen) % 1.4) * 0.84);
  c.set_source(linear(sh - 0.15 * L, 0, sh + 0.15 * L, 0, [[0, '#ffffff', 0], [0.5, '#ffffff', 0.35], [1, '#ffffff', 0]]));
  c.paint();
  c.new_path();
  for (let i = 0; i <= 24; i++) {
    const [px, py] = at(0.2 + (0.75 * i) / 24, -0.05);
    if (i) c.line_to(px, py);
    else c.move_to(px, py);
  }
  setc(c, CAST.gold, 0.6);
  c.set_line_width(Math.max(1, 0.012 * L));
  c.stroke();
  c.set_line_width(Math.max(0.5, 0.003 * L));
  for (let i = 0; i < 14; i++) {
    for (let j = -2; j <= 2; j++) {
      const [px, py] = at(0.26 + 0.05 * i, 0.3 * j);
      c.new_path();
      c.arc(px, py, 0.025 * L, -0.5 * Math.PI, 0.5 * Math.PI);
      setc(c, tone(CAST.flank, -0.3), 0.18);
      c.stroke();
    }
  }
  c.restore();
  setc(c, tone(fish.back, -0.35), 0.6);
  c.set_line_width(Math.max(0.7, 0.006 * L));
  c.stroke();
  // gill cover with its dark spot at the upper rear edge, the pectoral fin low behind it
  const g = at(0.22, 0), gh = half(L, 0.22);
  c.new_path();
  c.move_to(g[0] + 0.02 * L, g[1] - 0.85 * gh);
  c.curve_to(g[0] - 0.03 * L, g[1] - 0.3 * gh, g[0] - 0.03 * L, g[1] + 0.5 * gh, g[0] + 0.02 * L, g[1] + 1.0 * gh);
  setc(c, CAST.gill, 0.9);
  c.set_line_width(Math.max(0.8, 0.008 * L));
  c.stroke();
  c.new_path();
  c.arc(g[0] - 0.01 * L, g[1] - 0.55 * gh, 0.014 * L, 0, 2 * Math.PI);
  setc(c, CAST.spot, 0.7);
  c.fill();
  const pf = at(0.25, 0.6);
  fin(c, [pf, [pf[0] - 0.08 * L, pf[1] + 0.02 * L + 0.01 * L * Math.sin(3 * t)], [pf[0] - 0.06 * L, pf[1] + 0.04 * L]], t);
  // the mouth and the large eye
  const m = at(0, 0);
  c.new_path();
  c.move_to(m[0] - 0.005 * L, m[1] + 0.005 * L);
  c.line_to(m[0] - 0.045 * L, m[1] + 0.02 * L);
  setc(c, tone(CAST.gill, -0.4), 0.8);
  c.set_line_width(Math.max(0.6, 0.005 * L));
  c.stroke();
  const e = at(0.08, -0.15);
  subjectEye(c, e[0], e[1], 0.032 * L, t, seed, feel, { iris: CAST.iris, pupil: 'round', lid: '#9fb0b8', ratio: 1, dilate: 0.62 });
}

function drawSardine(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel(name, args[7], args[8], a);
  if (!(S > 0)) return;
  const r = new Random(seed);
  const fish: Fish = { back: mix(CAST.back, '#3b7d6a', r.uniform(0, 0.7)), sheen: r.uniform(0, 1) };
  if (P === 'close') {
    // the head and gill cover up close, the gills pumping
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    sardine(c, X - 0.56 * S, Y + 0.02 * S, 2 * S, t, 2 * t, 0.004, seed, feel, fish);
    c.restore();
    return;
  }
  if (P === 'rest') {
    // lying still on its side on crushed ice, glistening
    contact(c, X, Y + 0.12 * S, 0.9 * S, 0.3, CAST.shadow, CAST.shadow);
    for (let i = 0; i < 60; i++) {
      const ix = X + r.uniform(-0.47, 0.47) * S, iy = Y + r.uniform(0.04, 0.17) * S, q = r.uniform(0.018, 0.04) * S, rot = r.uniform(0, 3);
      c.new_path();
      c.move_to(ix + q * Math.cos(rot), iy + q * Math.sin(rot));
      for (let k = 1; k < 5; k++) c.line_to(ix + q * Math.cos(rot + 1.3 * k), iy + 0.8 * q * Math.sin(rot + 1.3 * k));
      c.close_path();
      setc(c, mix(CAST.ice, '#9fc4d8', r.uniform(0, 0.5)), 0.8);
      c.fill();
    }
    sardine(c, X + 0.05 * S, Y, 0.92 * S, t, 0, 0, seed, feel, fish);
    return;
  }
  if (P === 'school') {
    // a school wheeling together, drawing closer as amount grows
    const n = 7, tight = 1 - 0.45 * smooth(a);
    const place = Array.from({ length: n }, () => [r.uniform(-1, 1), r.uniform(-1, 1), r.uniform(0, 6)]);
    place.sort((p, q) => p[1] - q[1]);
    for (const [px, py, ph] of place) {
      const fx = X + tight * 0.26 * S * px + 0.03 * S * Math.sin(0.8 * t + ph), fy = Y + tight * 0.32 * S * py + 0.02 * S * Math.sin(1.1 * t + ph);
      sardine(c, fx, fy, 0.36 * S, t, 7 * t + ph, 0.05, seed + ph, feel, fish);
    }
    return;
  }
  const glide = 0.02 * S * Math.sin(0.9 * t);
  sardine(c, X + glide, Y + 0.02 * S * Math.sin(0.7 * t), 0.95 * S, t, 6 * t, 0.06, seed, feel, fish);
}

const NAMES = ['indian_oil_sardine', 'indian_oil_sardine_mathi'];
const ARGS = 'c, x, y, s, t, pose, amount, seed, emotion, look';

registerSubject(
  'indian_oil_sardine',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawSardine(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
