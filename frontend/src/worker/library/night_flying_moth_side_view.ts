// A night-flying moth from the side: a stout furry grey-brown body (thick thorax, tapering ringed
// abdomen), a round dark compound eye that shines back in the light, a feathery antenna swept
// back, a coiled proboscis under the head, three thin legs, and mottled grey-brown forewings
// with wavy cross-lines and a pale kidney spot over paler hindwings. At rest the wings fold
// back into a tent over the body.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ fore: '#8a7a66', hind: '#b8a88e', line: '#4a3c2e', spot: '#d8ccb4', body: '#6e6050', fur: '#8e806c', eye: '#1e1a16', shine: '#ffb347', antenna: '#8a7558', leg: '#5e5244', lamp: '#fff2c0' });
const POSES = ['flight', 'rest', 'circle', 'close'];

type Moth = { x: number; y: number; s: number; t: number; flap: number; col: string; hind: string; r: Random; folded: number; tilt: number };

// A forewing from its base at the origin, spanning `span` up and back; `k` squeezes it toward
// the body as it beats (1 fully spread, near 0 edge-on).
function wingPath(g: Context, span: number, k: number, hind: boolean): void {
  const h = span * k;
  g.new_path();
  g.move_to(0, 0);
  if (hind) {
    g.curve_to(-0.1 * span, -0.4 * h, -0.55 * span, -0.7 * h, -0.62 * span, -0.45 * h);
    g.curve_to(-0.66 * span, -0.2 * h, -0.4 * span, 0.02 * h, 0, 0);
  } else {
    g.curve_to(0.05 * span, -0.6 * h, -0.2 * span, -1.0 * h, -0.45 * span, -1.02 * h);
    g.curve_to(-0.6 * span, -0.95 * h, -0.7 * span, -0.6 * h, -0.72 * span, -0.3 * h);
    g.curve_to(-0.5 * span, -0.1 * h, -0.2 * span, 0, 0, 0);
  }
  g.close_path();
}

function wing(explain: PyModule, c: Context, m: Moth, bx: number, by: number, span: number, k: number, far: boolean): void {
  const dim = far ? -0.18 : 0;
  c.save();
  c.translate(bx, by);
  c.rotate(m.tilt);
  // the hindwing first, peeking out behind and below the forewing
  solid(explain, c, (g: Context) => wingPath(g, span, k, true), tone(m.hind, dim), -0.3 * span, -0.3 * span * k, 0.4 * span, 0.95, 0.15, 0.2, true);
  solid(explain, c, (g: Context) => wingPath(g, span, k, false), tone(m.col, dim), -0.35 * span, -0.5 * span * k, 0.5 * span, 1, 0.2, 0.25, true);
  if (!far && k > 0.25) {
    // the forewing's wavy cross-lines, kidney spot and fringe, squeezed with the wing
    c.save();
    wingPath(c, span, k, false);
    c.clip();
    c.set_line_width(Math.max(0.7, 0.01 * span));
    for (let i = 0; i < 3; i++) {
      const u = 0.3 + 0.22 * i;
      c.new_path();
      for (let j = 0; j <= 12; j++) {
        const v = j / 12;
        const px = -u * 0.72 * span + 0.04 * span * Math.sin(v * 9 + i), py = -v * 1.05 * span * k;
        if (j) c.line_to(px, py);
        else c.move_to(px, py);
      }
      setc(c, CAST.line, 0.55);
      c.stroke();
    }
    c.new_path();
    c.save();
    c.translate(-0.36 * span, -0.55 * span * k);
    c.scale(0.07 * span, 0.1 * span * k);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.spot, 0.7);
    c.fill();
    // a scatter of dark and pale scales by the seed
    for (let i = 0; i < 24; i++) {
      const px = -m.r.uniform(0.05, 0.7) * span, py = -m.r.uniform(0.05, 1) * span * k;
      c.new_path();
      c.arc(px, py, 0.012 * span, 0, 2 * Math.PI);
      setc(c, m.r.random() < 0.5 ? CAST.line : CAST.spot, 0.35);
      c.fill();
    }
    c.restore();
  }
  c.restore();
}

function antenna(c: Context, hx: number, hy: number, s: number, t: number, folded: number): void {
  // a feathery (comb-like) antenna swept up and back, laid along the body at rest
  const ang = -2.2 - 0.5 * folded + 0.06 * Math.sin(3 * t);
  const L = 0.22 * s * (1 - 0.15 * folded);
  const n = 14;
  c.set_line_cap('round');
  for (let i = 0; i <= n; i++) {
    const u = i / n;
    const px = hx + Math.cos(ang + 0.3 * u) * L * u, py = hy + Math.sin(ang + 0.3 * u) * L * u;
    if (i > 0) {
      const b = 0.03 * s * (1 - u) + 0.006 * s;
      for (const side of [-1, 1]) {
        c.new_path();
        c.move_to(px, py);
        c.line_to(px + Math.cos(ang + side * 1.1) * b, py + Math.sin(ang + side * 1.1) * b);
        setc(c, CAST.antenna, 0.7);
        c.set_line_width(Math.max(0.5, 0.003 * s));
        c.stroke();
      }
    }
  }
  c.new_path();
  c.move_to(hx, hy);
  c.curve_to(hx + Math.cos(ang) * L * 0.4, hy + Math.sin(ang) * L * 0.4, hx + Math.cos(ang + 0.2) * L * 0.8, hy + Math.sin(ang + 0.2) * L * 0.8, hx + Math.cos(ang + 0.3) * L, hy + Math.sin(ang + 0.3) * L);
  setc(c, tone(CAST.antenna, -0.2), 1);
  c.set_line_width(Math.max(0.8, 0.006 * s));
  c.stroke();
}

function moth(explain: PyModule, c: Context, m: Moth): void {
  const { x, y, s, t, flap, folded } = m;
  const span = 0.44 * s;
  // flight: the wings beat through a stroke; the near wing's squeeze follows the beat
  const beat = Math.sin(flap);
  const k = folded > 0.5 ? 0.5 : 0.15 + 0.85 * Math.abs(0.5 + 0.5 * beat);
  const wingBase: [number, number] = [x - 0.02 * s, y - 0.04 * s];
  if (folded <= 0.5) {
    // the far wings, shifted a little and in shade, then the body, then the near wings
    wing(explain, c, m, wingBase[0] + 0.02 * s, wingBase[1], span, Math.max(0.1, 1.15 - k), true);
  }
  // legs hanging under the thorax
  for (let i = 0; i < 3; i++) {
    const lx = x + (0.04 - 0.04 * i) * s, ly = y + 0.02 * s;
    const swing = 0.1 * Math.sin(2 * t + i);
    limb(explain, c, [[lx, ly], [lx + 0.02 * s, ly + 0.04 * s], [lx + (0.01 - 0.02 * i + swing * 0.1) * s, ly + 0.07 * s], [lx + (-0.01 - 0.03 * i) * s, ly + (folded > 0.5 ? 0.07 : 0.1) * s]], 0.006 * s, 0.003 * s, CAST.leg, 1, 0.1, false, 8);
  }
  // the abdomen: tapering back, ringed, bending a little with the beat
  const sway = 0.01 * s * Math.sin(flap * 0.5 + 0.3);
  limb(explain, c, [[x - 0.04 * s, y], [x - 0.12 * s, y + 0.01 * s], [x - 0.2 * s, y + 0.02 * s + sway], [x - 0.28 * s, y + 0.03 * s + sway]], 0.055 * s, 0.02 * s, CAST.body, 1, 0.2, true, 20);
  c.set_line_width(Math.max(0.6, 0.004 * s));
  for (let i = 1; i < 6; i++) {
    const px = x - 0.04 * s - i * 0.042 * s;
    c.new_path();
    c.move_to(px, y - 0.045 * s + i * 0.006 * s);
    c.line_to(px + 0.006 * s, y + 0.05 * s - i * 0.004 * s);
    setc(c, tone(CAST.body, -0.3), 0.45);
    c.stroke();
  }
  if (folded > 0.5) {
    // at rest the forewings fold back over the body like a low tent
    c.save();
    solid(explain, c, (g: Context) => {
      g.save();
      g.translate(wingBase[0], wingBase[1]);
      g.new_path();
      g.move_to(0.06 * s, 0);
      g.curve_to(0, -0.13 * s, -0.3 * s, -0.13 * s, -0.4 * s, 0.03 * s);
      g.curve_to(-0.3 * s, 0.09 * s, -0.1 * s, 0.08 * s, 0.06 * s, 0);
      g.close_path();
      g.restore();
    }, m.col, wingBase[0] - 0.15 * s, wingBase[1], 0.22 * s, 1, 0.25, 0.25, true);
    c.set_line_width(Math.max(0.7, 0.004 * s));
    for (let i = 0; i < 3; i++) {
      c.new_path();
      c.move_to(wingBase[0] - (0.08 + 0.09 * i) * s, wingBase[1] - 0.08 * s);
      c.curve_to(wingBase[0] - (0.1 + 0.09 * i) * s, wingBase[1] - 0.03 * s, wingBase[0] - (0.07 + 0.09 * i) * s, wingBase[1] + 0.02 * s, wingBase[0] - (0.09 + 0.09 * i) * s, wingBase[1] + 0.06 * s);
      setc(c, CAST.line, 0.5);
      c.stroke();
    }
    c.restore();
  }
  // the furry thorax and head
  solid(explain, c, (g: Context) => {
    g.new_path();
    g.save();
    g.translate(x + 0.02 * s, y - 0.005 * s);
    g.scale(0.08 * s, 0.065 * s);
    g.arc(0, 0, 1, 0, 2 * Math.PI);
    g.restore();
  }, CAST.fur, x + 0.02 * s, y, 0.08 * s, 1, 0.2, 0.2, true);
  for (let i = 0; i < 18; i++) {
    const ang = (i / 18) * 2 * Math.PI;
    c.new_path();
    c.move_to(x + 0.02 * s + Math.cos(ang) * 0.06 * s, y + Math.sin(ang) * 0.05 * s);
    c.line_to(x + 0.02 * s + Math.cos(ang) * 0.09 * s, y + Math.sin(ang) * 0.072 * s);
    setc(c, CAST.fur, 0.6);
    c.set_line_width(Math.max(0.6, 0.006 * s));
    c.stroke();
  }
  const hx = x + 0.11 * s, hy = y + 0.005 * s;
  solid(explain, c, (g: Context) => g.arc(hx, hy, 0.04 * s, 0, 2 * Math.PI), CAST.fur, hx, hy, 0.04 * s, 1, 0.15, 0.2, true);
  // the big compound eye with its shine
  const ex = hx + 0.012 * s, ey = hy - 0.002 * s;
  solid(explain, c, (g: Context) => g.arc(ex, ey, 0.026 * s, 0, 2 * Math.PI), CAST.eye, ex, ey, 0.026 * s, 1, 0.1, 0.9, false);
  glow(c, ex + 0.005 * s, ey - 0.004 * s, 0.02 * s, CAST.shine, 0.45 + 0.15 * Math.sin(1.7 * t));
  // the proboscis, coiled like a watch spring under the head
  c.new_path();
  for (let i = 0; i <= 30; i++) {
    const u = i / 30, rr = 0.022 * s * (1 - 0.75 * u), a = 0.5 + u * 4 * Math.PI;
    const px = hx + 0.02 * s + Math.cos(a) * rr, py = hy + 0.05 * s + Math.sin(a) * rr;
    if (i) c.line_to(px, py);
    else c.move_to(px, py);
  }
  setc(c, tone(CAST.antenna, -0.1), 0.9);
  c.set_line_width(Math.max(0.6, 0.004 * s));
  c.stroke();
  antenna(c, hx + 0.01 * s, hy - 0.03 * s, s, t, folded);
  if (folded <= 0.5) wing(explain, c, m, wingBase[0], wingBase[1], span, k, false);
}

function drawMoth(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const rr = new Random(seed);
  const col = mix(CAST.fore, '#7a7670', rr.uniform(0, 0.7));
  const hind = mix(CAST.hind, '#c8b080', rr.uniform(0, 0.5));
  const base = { t, col, hind, folded: 0, tilt: 0 };
  if (P === 'close') {
    // the head up close: eye, feathery antenna and coiled proboscis
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    const k = 3.2;
    c.translate(X, Y);
    c.scale(k, k);
    c.translate(-(X + 0.09 * S), -(Y - 0.02 * S));
    moth(explain, c, { ...base, x: X, y: Y, s: S, flap: 0.5 * t, r: new Random(seed), folded: 1 });
    c.restore();
    return;
  }
  if (P === 'rest') return moth(explain, c, { ...base, x: X + 0.06 * S, y: Y + 0.05 * S, s: 1.1 * S, flap: 0, r: new Random(seed), folded: 1 });
  if (P === 'flight') {
    const flap = 26 * t;
    const bob = 0.03 * S * Math.sin(flap + 0.8) + 0.02 * S * Math.sin(1.3 * t);
    return moth(explain, c, { ...base, x: X + 0.05 * S, y: Y + 0.18 * S + bob, s: 0.95 * S, flap, r: new Random(seed), tilt: 0.05 * Math.sin(1.1 * t) });
  }
  // circle: looping round a lamp, closer and faster as amount grows
  const k = smooth(a);
  const lamp = () => {
    glow(c, X, Y, 0.28 * S, CAST.lamp, 0.5);
    glow(c, X, Y, 0.08 * S, '#ffffff', 0.9);
  };
  const R = 0.3 * S - 0.1 * S * k, w = 1.6 + 1.6 * k;
  const ang = w * t;
  const mx = X + Math.cos(ang) * R, my = Y + 0.5 * Math.sin(ang) * R;
  const front = Math.sin(ang) > 0;
  const s = (0.42 + (front ? 0.06 : -0.04) * Math.abs(Math.sin(ang))) * S;
  // behind the lamp on the far half of the loop; heading left on the near half, so it turns
  if (front) lamp();
  c.save();
  c.translate(mx, my);
  if (front) c.scale(-1, 1);
  c.translate(-mx, -my);
  moth(explain, c, { ...base, x: mx, y: my + 0.08 * s, s, flap: 30 * t, r: new Random(seed), tilt: 0 });
  c.restore();
  if (!front) lamp();
}

const NAMES = ['night_flying_moth_side_view', 'moth'];

registerSubject(
  'night_flying_moth_side_view',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const n of NAMES) setProp(m, 'draw_' + n, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawMoth(n, importModule('explain'), c, args)));
  },
  NAMES.map((n) => ({ name: n, fn: 'draw_' + n })),
);
