// An insect's compound eye: a bulging dome tiled with thousands of hexagonal facets, each the
// lens of one ommatidium, dark bronze-brown with a shifting sheen and a dark pseudopupil where
// the facets look straight back. Cut open, the ommatidia fan out from the nerve below: a clear
// corneal lens, a pale crystalline cone, a dark pigment sheath and a rod-like rhabdom that takes
// the light. A night insect's eye shines back orange in a light (eyeshine).
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { clipCloseUp } from './paths';

const CAST = castOf({ facet: '#5a3e26', rim: '#2a1c10', sheen: '#c8e0a0', pupil: '#0c0806', head: '#33281e', lens: '#e8f2f6', cone: '#f2e6c0', pigment: '#3a2414', rhabdom: '#d2709a', nerve: '#e8d8b8', ray: '#ffe27a', shine: '#ff9a2a', bristle: '#c8b89a' });
const POSES = ['rest', 'section', 'glow', 'close'];

// The facets on the dome: a hex grid in angle space, each cell projected onto the sphere, so
// the facets shrink and flatten toward the rim.
function dome(c: Context, x: number, y: number, R: number, t: number, col: string, shine: number): void {
  // the head behind the eye
  c.new_path();
  c.arc(x - 0.25 * R, y + 0.1 * R, 1.15 * R, 0, 2 * Math.PI);
  setc(c, CAST.head, 1);
  c.fill();
  const cell = 0.085;
  const rows = Math.ceil(Math.PI / 2 / (cell * 1.5)) + 1;
  const sx = 0.6 * Math.sin(0.5 * t), sy = -0.4 + 0.2 * Math.cos(0.4 * t);
  for (let j = -rows * 2; j <= rows * 2; j++) {
    for (let i = -rows * 2; i <= rows * 2; i++) {
      const p = (i + (j % 2 ? 0.5 : 0)) * cell * Math.sqrt(3), q = j * cell * 1.5;
      const rho = Math.hypot(p, q);
      if (rho > Math.PI / 2 - 0.05) continue;
      c.new_path();
      for (let k = 0; k < 6; k++) {
        const a = Math.PI / 6 + (k * Math.PI) / 3;
        const vp = p + Math.cos(a) * cell * 0.97, vq = q + Math.sin(a) * cell * 0.97;
        const vr = Math.min(Math.PI / 2, Math.hypot(vp, vq)), vf = Math.atan2(vq, vp);
        const px = x + R * Math.sin(vr) * Math.cos(vf), py = y + R * Math.sin(vr) * Math.sin(vf);
        if (k) c.line_to(px, py);
        else c.move_to(px, py);
      }
      c.close_path();
      // the light catches facets facing it; the pseudopupil is dark where they face us
      const fx = Math.sin(rho) * Math.cos(Math.atan2(q, p)), fy = Math.sin(rho) * Math.sin(Math.atan2(q, p));
      const lit = Math.max(0, 1 - Math.hypot(fx - sx, fy - sy) / 0.55);
      const pup = Math.max(0, 1 - rho / 0.22);
      let f = mix(col, CAST.sheen, 0.55 * lit);
      f = mix(f, CAST.pupil, 0.85 * pup);
      if (shine > 0) f = mix(f, CAST.shine, shine * Math.max(0, 1 - rho / 1.1));
      setc(c, tone(f, -0.25 * (rho / (Math.PI / 2)) ** 2), 1);
      c.fill_preserve();
      setc(c, CAST.rim, 0.55);
      c.set_line_width(Math.max(0.4, 0.006 * R));
      c.stroke();
    }
  }
  // the dome's roundness
  c.new_path();
  c.arc(x, y, R, 0, 2 * Math.PI);
  c.set_source(radial(x - 0.3 * R, y - 0.35 * R, 0, x, y, R, [[0, '#ffffff', 0.12], [0.6, '#ffffff', 0], [1, '#000000', 0.35]]));
  c.fill();
  if (shine > 0) glow(c, x, y, 0.9 * R, CAST.shine, 0.45 * shine * (0.85 + 0.15 * Math.sin(2 * t)));
}

// Cut open: ommatidia fanning out from the nerve layer, light running down them as amount grows.
function section(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, a: number): void {
  const cx = X, cy = Y + 0.55 * S, R1 = 0.88 * S, R0 = 0.42 * S;
  const n = 9, spread = 0.9;
  // nerve fibres gathering below the basement membrane
  for (let i = 0; i < n; i++) {
    const ang = -Math.PI / 2 + (i / (n - 1) - 0.5) * spread;
    c.new_path();
    c.move_to(cx + Math.cos(ang) * R0, cy + Math.sin(ang) * R0);
    c.curve_to(cx + Math.cos(ang) * 0.3 * S, cy + Math.sin(ang) * 0.3 * S, cx + Math.cos(ang) * 0.1 * S, Y + 0.46 * S, cx + (i - 4) * 0.012 * S, Y + 0.48 * S);
    setc(c, CAST.nerve, 0.7);
    c.set_line_width(Math.max(1, 0.01 * S));
    c.stroke();
  }
  const rayK = smooth(a);
  for (let i = 0; i < n; i++) {
    const ang = -Math.PI / 2 + (i / (n - 1) - 0.5) * spread;
    const da = spread / (n - 1) / 2;
    const pt = (r: number, off: number): [number, number] => [cx + Math.cos(ang + off) * r, cy + Math.sin(ang + off) * r];
    const quad = (r0: number, r1: number, w0: number, w1: number) => (g: Context) => {
      const a0 = pt(r0, -w0), a1 = pt(r1, -w1), b1 = pt(r1, w1), b0 = pt(r0, w0);
      g.new_path();
      g.move_to(a0[0], a0[1]);
      g.line_to(a1[0], a1[1]);
      g.line_to(b1[0], b1[1]);
      g.line_to(b0[0], b0[1]);
      g.close_path();
    };
    // pigment sheath, the rhabdom down its middle, the cone and the lens on top
    const sheath = quad(R0, R1 - 0.05 * S, da * 0.95, da * 0.95);
    sheath(c);
    setc(c, CAST.pigment, 1);
    c.fill();
    quad(R0, R1 - 0.2 * S, da * 0.18, da * 0.12)(c);
    setc(c, CAST.rhabdom, 0.95);
    c.fill();
    quad(R1 - 0.2 * S, R1 - 0.05 * S, da * 0.12, da * 0.8)(c);
    setc(c, CAST.cone, 0.95);
    c.fill();
    const lensP = (g: Context) => {
      const l0 = pt(R1 - 0.05 * S, -da * 0.95), l1 = pt(R1 - 0.05 * S, da * 0.95);
      const top = pt(R1 + 0.015 * S, 0);
      g.new_path();
      g.move_to(l0[0], l0[1]);
      g.curve_to(top[0], top[1], top[0], top[1], l1[0], l1[1]);
      g.close_path();
    };
    const mid = pt(R1 - 0.03 * S, 0);
    solid(explain, c, lensP, CAST.lens, mid[0], mid[1], 0.04 * S, 0.9, 0.1, 0.9, true);
    // light entering along the ommatidium's axis and running down to the rhabdom
    if (rayK > 0) {
      const start = R1 + 0.08 * S, end = start - (start - R0) * rayK;
      const p0 = pt(start, 0), p1 = pt(end, 0);
      c.new_path();
      c.move_to(p0[0], p0[1]);
      c.line_to(p1[0], p1[1]);
      setc(c, CAST.ray, 0.8);
      c.set_line_width(Math.max(1, 0.008 * S));
      c.stroke();
      if (rayK > 0.6) {
        const u = (t * 1.5 + i * 0.13) % 1;
        const g = pt(R1 - 0.2 * S - u * (R1 - 0.2 * S - R0), 0);
        glow(c, g[0], g[1], 0.03 * S, CAST.ray, 0.8);
      }
    }
  }
  // the basement membrane
  c.new_path();
  c.arc(cx, cy, R0, -Math.PI / 2 - spread / 2 - 0.05, -Math.PI / 2 + spread / 2 + 0.05);
  setc(c, tone(CAST.pigment, -0.3), 1);
  c.set_line_width(Math.max(1.5, 0.015 * S));
  c.stroke();
}

// The facets up close: a honeycomb of domed lenses with a few fine bristles between them.
function closeUp(c: Context, X: number, Y: number, S: number, t: number, col: string, r: Random): void {
  c.save();
  clipCloseUp(c, X, Y, S);
  const h = 0.075 * S;
  const sx = X + 0.3 * S * Math.sin(0.4 * t), sy = Y - 0.2 * S;
  for (let j = -8; j <= 8; j++) {
    for (let i = -8; i <= 8; i++) {
      const px = X + (i + (j % 2 ? 0.5 : 0)) * h * Math.sqrt(3), py = Y + j * h * 1.5;
      if (Math.hypot(px - X, py - Y) > 0.56 * S) continue;
      c.new_path();
      for (let k = 0; k < 6; k++) {
        const a = Math.PI / 6 + (k * Math.PI) / 3;
        const vx = px + Math.cos(a) * h * 0.98, vy = py + Math.sin(a) * h * 0.98;
        if (k) c.line_to(vx, vy);
        else c.move_to(vx, vy);
      }
      c.close_path();
      const lit = Math.max(0, 1 - Math.hypot(px - sx, py - sy) / (0.5 * S));
      c.set_source(radial(px - 0.3 * h, py - 0.35 * h, 0, px, py, h, [[0, mix(col, CAST.sheen, 0.3 + 0.5 * lit), 1], [0.7, col, 1], [1, tone(col, -0.3), 1]]));
      c.fill_preserve();
      setc(c, CAST.rim, 0.8);
      c.set_line_width(Math.max(0.6, 0.01 * h));
      c.stroke();
    }
  }
  c.set_line_cap('round');
  for (let i = 0; i < 9; i++) {
    const bx = X + r.uniform(-0.4, 0.4) * S, by = Y + r.uniform(-0.4, 0.4) * S;
    const sway = 0.02 * S * Math.sin(1.3 * t + i);
    c.new_path();
    c.move_to(bx, by);
    c.curve_to(bx + 0.03 * S, by - 0.05 * S, bx + 0.05 * S + sway, by - 0.1 * S, bx + 0.06 * S + sway, by - 0.14 * S);
    setc(c, CAST.bristle, 0.85);
    c.set_line_width(Math.max(0.8, 0.006 * S));
    c.stroke();
  }
  c.restore();
  c.new_path();
  c.arc(X, Y, 0.48 * S, 0, 2 * Math.PI);
  c.set_source(linear(X - 0.5 * S, Y - 0.5 * S, X + 0.5 * S, Y + 0.5 * S, [[0, '#ffffff', 0.06], [1, '#000000', 0.25]]));
  c.fill();
}

function drawEye(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const col = mix(CAST.facet, r.choice(['#7a2e1e', '#3a4a2a', '#5a3e26']) as string, r.uniform(0, 0.6));
  if (P === 'section') return section(explain, c, X, Y, S, t, a);
  if (P === 'close') return closeUp(c, X, Y, S, t, col, r);
  dome(c, X + 0.06 * S, Y, 0.36 * S, t, col, P === 'glow' ? smooth(a) : 0);
}

const NAMES = ['insect_compound_eye'];

registerSubject(
  'insect_compound_eye',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const n of NAMES) setProp(m, 'draw_' + n, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawEye(n, importModule('explain'), c, args)));
  },
  NAMES.map((n) => ({ name: n, fn: 'draw_' + n })),
);
