// A tokay gecko seen from above: a stout blue-grey lizard with a broad head, big golden eyes
// with slit pupils, orange-red and pale blue spots over the back, a banded tapering tail, and
// four splayed legs ending in five wide, flat toe pads, the pads that let it run up glass.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ body: '#7f95b0', belly: '#a9b8c6', spot: '#e8742a', pale: '#d5e2ec', band: '#c9d6e0', pad: '#9aa6b2', iris: '#c9a43a', lid: '#6f829a', nostril: '#2b3340', shade: '#10161c' });
const POSES = ['rest', 'climb', 'hang', 'close'];

// Half-width of the body along its length (snout 0 .. tail tip 1), as a share of its size.
const WIDTH: [number, number][] = [[0, 0.014], [0.03, 0.058], [0.08, 0.092], [0.12, 0.088], [0.16, 0.062], [0.22, 0.082], [0.35, 0.092], [0.46, 0.072], [0.52, 0.05], [0.7, 0.03], [1, 0.004]];
function widthAt(u: number): number {
  for (let i = 1; i < WIDTH.length; i++) {
    const [u1, w1] = WIDTH[i], [u0, w0] = WIDTH[i - 1];
    if (u <= u1) return w0 + ((w1 - w0) * (u - u0)) / (u1 - u0);
  }
  return WIDTH[WIDTH.length - 1][1];
}

type Spine = { x: number; y: number; ang: number; w: number }[];

// The spine from the snout down: a heading bent by the body's wave and the tail's curl.
function spineOf(x: number, y: number, s: number, rot: number, wave: number, phase: number, curl: number): Spine {
  const N = 80, L = 0.98 * s;
  const out: Spine = [];
  let px = x, py = y, ang = Math.PI / 2 + rot;
  for (let i = 0; i <= N; i++) {
    const u = i / N;
    const bend = wave * Math.sin(2 * Math.PI * 1.1 * u - phase) * Math.min(1, u * 4) + (u > 0.55 ? curl * ((u - 0.55) / 0.45) ** 1.4 * 2.2 : 0);
    const a = ang + bend;
    out.push({ x: px, y: py, ang: a, w: widthAt(u) * s });
    px += (Math.cos(a) * L) / N;
    py += (Math.sin(a) * L) / N;
  }
  return out;
}

const at = (sp: Spine, u: number) => sp[Math.max(0, Math.min(sp.length - 1, Math.round(u * (sp.length - 1))))];

function bodyPath(g: Context, sp: Spine): void {
  g.new_path();
  sp.forEach((p, i) => {
    const nx = -Math.sin(p.ang), ny = Math.cos(p.ang);
    if (i) g.line_to(p.x + nx * p.w, p.y + ny * p.w);
    else g.move_to(p.x + nx * p.w, p.y + ny * p.w);
  });
  for (let i = sp.length - 1; i >= 0; i--) {
    const p = sp[i], nx = -Math.sin(p.ang), ny = Math.cos(p.ang);
    g.line_to(p.x - nx * p.w, p.y - ny * p.w);
  }
  g.close_path();
}

// A leg from the body's side: upper and lower limb, then five toes fanned with flat pads.
function leg(explain: PyModule, c: Context, sp: Spine, u: number, side: number, front: boolean, swing: number, s: number, col: string, reach?: [number, number]): void {
  const p = at(sp, u);
  const out = p.ang - side * (Math.PI / 2);
  const nx = Math.cos(out), ny = Math.sin(out);
  const hx = p.x + nx * p.w * 0.8, hy = p.y + ny * p.w * 0.8;
  const upper = out + (front ? -side * 0.55 : side * 0.55) + swing;
  const l1 = 0.09 * s, l2 = 0.075 * s;
  let kx = hx + Math.cos(upper) * l1, ky = hy + Math.sin(upper) * l1;
  let lower = upper + (front ? -side * 0.7 : side * 0.8);
  let fx = kx + Math.cos(lower) * l2, fy = ky + Math.sin(lower) * l2;
  if (reach) {
    // a foot held on a point above: the leg straightens toward it
    fx = reach[0];
    fy = reach[1];
    kx = (hx + fx) / 2 + side * 0.01 * s;
    ky = (hy + fy) / 2;
    lower = Math.atan2(fy - ky, fx - kx);
  }
  limb(explain, c, [[hx, hy], [(2 * hx + kx) / 3, (2 * hy + ky) / 3], [(hx + 2 * kx) / 3, (hy + 2 * ky) / 3], [kx, ky]], 0.022 * s, 0.016 * s, col, 1, 0.2, true, 14);
  limb(explain, c, [[kx, ky], [(2 * kx + fx) / 3, (2 * ky + fy) / 3], [(kx + 2 * fx) / 3, (ky + 2 * fy) / 3], [fx, fy]], 0.016 * s, 0.012 * s, col, 1, 0.2, true, 14);
  for (let k = 0; k < 5; k++) {
    const ta = lower + (k / 4 - 0.5) * 2.2;
    const tl = 0.034 * s * (k === 0 ? 0.7 : 1);
    const tx = fx + Math.cos(ta) * tl, ty = fy + Math.sin(ta) * tl;
    c.new_path();
    c.move_to(fx, fy);
    c.line_to(tx, ty);
    setc(c, col, 1);
    c.set_line_width(0.011 * s);
    c.set_line_cap('round');
    c.stroke();
    // the toe pad: wide and flat, its lamellae as fine bars
    c.save();
    c.translate(tx, ty);
    c.rotate(ta);
    c.new_path();
    c.save();
    c.scale(1, 0.75);
    c.arc(0, 0, 0.013 * s, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.pad, 1);
    c.fill_preserve();
    setc(c, tone(col, -0.35), 0.8);
    c.set_line_width(Math.max(0.5, 0.002 * s));
    c.stroke();
    c.restore();
  }
}

type Gecko = { sp: Spine; s: number; col: string; r: Random; feel: EyeFeel; t: number; seed: number };

function markings(c: Context, g: Gecko): void {
  const { sp, s, r } = g;
  c.save();
  bodyPath(c, sp);
  c.clip();
  // the tail's pale bands
  for (let u = 0.56; u < 0.98; u += 0.055) {
    const p = at(sp, u), nx = -Math.sin(p.ang), ny = Math.cos(p.ang);
    c.new_path();
    c.move_to(p.x + nx * p.w * 1.2, p.y + ny * p.w * 1.2);
    c.line_to(p.x - nx * p.w * 1.2, p.y - ny * p.w * 1.2);
    setc(c, CAST.band, 0.55);
    c.set_line_width(0.014 * s);
    c.stroke();
  }
  // orange-red and pale blue spots, scattered by the seed
  for (let i = 0; i < 46; i++) {
    const u = r.uniform(0.04, 0.56), v = r.uniform(-0.8, 0.8);
    const p = at(sp, u), nx = -Math.sin(p.ang), ny = Math.cos(p.ang);
    const pale = r.random() < 0.35;
    c.new_path();
    c.arc(p.x + nx * p.w * v, p.y + ny * p.w * v, (pale ? 0.008 : 0.011) * s * r.uniform(0.7, 1.2), 0, 2 * Math.PI);
    setc(c, pale ? CAST.pale : CAST.spot, pale ? 0.75 : 0.9);
    c.fill();
  }
  c.restore();
}

function head(c: Context, g: Gecko): void {
  const { sp, s, t, seed, feel } = g;
  const p = at(sp, 0.085), nx = -Math.sin(p.ang), ny = Math.cos(p.ang);
  for (const side of [-1, 1]) {
    const ex = p.x + side * nx * p.w * 0.82, ey = p.y + side * ny * p.w * 0.82;
    subjectEye(c, ex, ey, 0.028 * s, t, seed, feel, { iris: CAST.iris, pupil: 'slit', lid: CAST.lid, ratio: 0.78, dilate: 0.4 }, p.ang - Math.PI / 2);
  }
  const q = at(sp, 0.012), qx = -Math.sin(q.ang), qy = Math.cos(q.ang);
  for (const side of [-1, 1]) {
    c.new_path();
    c.arc(q.x + side * qx * 0.012 * s + Math.cos(q.ang) * 0.008 * s, q.y + side * qy * 0.012 * s + Math.sin(q.ang) * 0.008 * s, 0.004 * s, 0, 2 * Math.PI);
    setc(c, CAST.nostril, 0.9);
    c.fill();
  }
}

function gecko(explain: PyModule, c: Context, g: Gecko, legs: { u: number; side: number; front: boolean; swing: number; reach?: [number, number] }[]): void {
  const limbCol = tone(g.col, -0.04);
  for (const l of legs) leg(explain, c, g.sp, l.u, l.side, l.front, l.swing, g.s, limbCol, l.reach);
  const mid = at(g.sp, 0.3);
  solid(explain, c, (q: Context) => bodyPath(q, g.sp), g.col, mid.x, mid.y, 0.3 * g.s, 1, 0.3, 0.35, true);
  markings(c, g);
  head(c, g);
}

function drawGecko(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const feel = eyeFeel(name, args[7], args[8]);
  const r = new Random(seed);
  const col = mix(CAST.body, '#8fa3a8', r.uniform(0, 0.5));
  const breathe = 0.015 * Math.sin(2.2 * t);
  const spread = (swing: number) => [
    { u: 0.2, side: 1, front: true, swing },
    { u: 0.2, side: -1, front: true, swing: -swing },
    { u: 0.47, side: 1, front: false, swing: -swing },
    { u: 0.47, side: -1, front: false, swing },
  ];
  if (P === 'close') {
    // the head from above, filling the box: the eyes, the spots, the nostrils
    const sp = spineOf(X, Y - 0.5 * S, 2.6 * S, 0, 0.02, 0, 0.3);
    const ph = at(sp, 0.085);
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    c.translate(X - ph.x, Y - ph.y + 0.05 * S + 0.005 * S * Math.sin(2.2 * t));
    gecko(explain, c, { sp, s: 2.6 * S, col, r, feel, t, seed }, spread(0));
    c.restore();
    return;
  }
  if (P === 'rest') {
    const sp = spineOf(X - 0.02 * S, Y - 0.46 * S, S, 0, 0.05 + breathe, 0.3 * Math.sin(0.5 * t), 0.55 + 0.06 * Math.sin(0.8 * t));
    contact(c, X, Y + 0.05 * S, 0.6 * S, 0.25, CAST.shade, CAST.shade);
    return gecko(explain, c, { sp, s: S, col, r, feel, t, seed }, spread(0));
  }
  if (P === 'climb') {
    // a diagonal walking gait up the wall: the body waves, the legs swing in opposite pairs
    const step = 5 * t, climb = 0.06 * S * (smooth(a) - 0.5);
    const sp = spineOf(X, Y - 0.44 * S - climb, 0.95 * S, 0, 0.2 * Math.sin(step), step, 0.35 + 0.1 * Math.sin(step));
    return gecko(explain, c, { sp, s: 0.95 * S, col, r, feel, t, seed }, spread(0.45 * Math.sin(step)));
  }
  // hang: holding on by one front foot, the body swinging below it, the other legs letting go
  const anchor: [number, number] = [X + 0.1 * S, Y - 0.45 * S];
  const swing = 0.12 * Math.sin(1.6 * t) * (0.3 + 0.7 * a);
  const s = 0.8 * S;
  c.save();
  c.translate(anchor[0], anchor[1]);
  c.rotate(swing);
  c.translate(-anchor[0], -anchor[1]);
  const sp = spineOf(X - 0.02 * S, Y - 0.32 * S, s, 0.04, 0.04, 0.5 * t, 0.4 * (1 - a) + 0.15 * Math.sin(1.6 * t));
  const hangLegs = spread(0).map((l, i) => (i === 0 ? { ...l, reach: anchor } : { ...l, swing: l.side * 0.7 * smooth(a) }));
  gecko(explain, c, { sp, s, col, r, feel, t, seed }, hangLegs);
  c.restore();
}

const ARGS = 'c, x, y, s, t, pose, amount, seed, emotion, look';

registerSubject(
  'gecko',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_gecko', pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawGecko('gecko', importModule('explain'), c, args)));
  },
  [{ name: 'gecko', fn: 'draw_gecko' }],
);
