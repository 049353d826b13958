// A pig's kidney: a smooth, flattened bean, deep red-brown under its thin glossy capsule, with the
// renal artery, the wider renal vein and the pale ureter leaving its notch (the hilum). Cut
// lengthwise it shows the granular cortex, a row of striped medullary pyramids, and the white
// calyces gathering urine into the renal pelvis.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { curve_through } from '../drawkit/film';
import { importModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  kidney: '#7a2a24', cortex: '#9a3a30', medulla: '#6a1e22', stripe: '#b85a50', pelvis: '#efe6da', fat: '#f2e2b8', artery: '#d8302a', vein: '#3a4ea8', ureter: '#efe0c4', urine: '#f2d24a', shadow: '#140808',
});
const POSES = ['whole', 'cut', 'filter', 'close'];

type Pt = [number, number];

// The bean's outline points, long axis upright, hilum on the right.
function bean(X: number, Y: number, S: number, k: number): Pt[] {
  return ([[0, -0.42], [-0.17, -0.37], [-0.26, -0.18], [-0.28, 0.02], [-0.25, 0.22], [-0.15, 0.38], [0, 0.42], [0.14, 0.35], [0.2, 0.2], [0.1 + 0.02 * k, 0.05], [0.1 + 0.02 * k, -0.06], [0.2, -0.2], [0.15, -0.35]] as Pt[]).map(([a, b]) => [X + a * S, Y + b * S]);
}

function vessels(c: Context, X: number, Y: number, S: number, t: number, flow: number): void {
  const hx = X + 0.12 * S;
  const tube = (P: Pt[], col: string, w: number) => {
    c.new_path();
    c.move_to(...P[0]);
    c.curve_to(...P[1], ...P[2], ...P[3]);
    c.set_line_cap('round');
    setc(c, tone(col, -0.35), 1);
    c.set_line_width(w * 1.25);
    c.stroke_preserve();
    setc(c, col, 1);
    c.set_line_width(w);
    c.stroke_preserve();
    setc(c, tone(col, 0.35), 0.5);
    c.set_line_width(0.3 * w);
    c.stroke();
  };
  const pulse = 1 + 0.08 * Math.max(0, Math.sin(2 * Math.PI * 1.2 * t)) * (0.5 + flow);
  tube([[hx, Y + 0.04 * S], [X + 0.25 * S, Y + 0.06 * S], [X + 0.22 * S, Y + 0.3 * S], [X + 0.3 * S, Y + 0.46 * S]], CAST.ureter, 0.03 * S);
  tube([[hx, Y + 0.01 * S], [X + 0.25 * S, Y + 0.0 * S], [X + 0.35 * S, Y + 0.06 * S], [X + 0.47 * S, Y + 0.04 * S]], CAST.vein, 0.055 * S);
  tube([[hx, Y - 0.05 * S], [X + 0.25 * S, Y - 0.08 * S], [X + 0.35 * S, Y - 0.13 * S], [X + 0.47 * S, Y - 0.12 * S]], CAST.artery, 0.038 * S * pulse);
  if (flow <= 0) return;
  // urine drops slipping down the ureter
  for (let i = 0; i < 3; i++) {
    const u = (((0.35 * t * (0.5 + flow) + i / 3) % 1) + 1) % 1;
    const px = X + 0.12 * S + (0.3 - 0.12) * S * u + 0.06 * S * Math.sin(Math.PI * u), py = Y + 0.04 * S + 0.42 * S * u;
    c.new_path();
    c.arc(px, py, 0.016 * S, 0, 2 * Math.PI);
    setc(c, CAST.urine, flow * Math.sin(Math.PI * u));
    c.fill();
  }
}

// The cut face: cortex, pyramids pointing to the hilum, and the white pelvis with its calyces.
function section(c: Context, X: number, Y: number, S: number, t: number, seed: number): void {
  const r = new Random(seed);
  curve_through(c, bean(X, Y, 0.92 * S, 0));
  setc(c, CAST.cortex, 1);
  c.fill();
  const hx = X + 0.1 * S, hy = Y, cx = X - 0.04 * S;
  // the sinus fat round the pelvis
  c.new_path();
  c.save();
  c.translate(hx - 0.04 * S, hy);
  c.scale(0.1 * S, 0.2 * S);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.fat, 0.85);
  c.fill();
  for (let i = 0; i < 6; i++) {
    const th = Math.PI * (0.6 + (0.8 * i) / 5) + r.uniform(-0.03, 0.03);
    const on = (k: number): Pt => [cx + k * 0.23 * S * Math.cos(th), hy + k * 0.37 * S * Math.sin(th)];
    const [bx, by] = on(0.72);
    const [px, py] = on(0.36);
    const tipx = px + (hx - px) * 0.35, tipy = py + (hy - py) * 0.35;
    const nx = -(by - tipy), ny = bx - tipx, l = Math.hypot(nx, ny) || 1;
    const w = 0.05 * S;
    c.new_path();
    c.move_to(bx + (nx / l) * w, by + (ny / l) * w);
    c.curve_to(bx + (nx / l) * w * 0.8 + (tipx - bx) * 0.5, by + (ny / l) * w * 0.8 + (tipy - by) * 0.5, tipx + (nx / l) * 0.02 * S, tipy + (ny / l) * 0.02 * S, tipx, tipy);
    c.curve_to(tipx - (nx / l) * 0.02 * S, tipy - (ny / l) * 0.02 * S, bx - (nx / l) * w * 0.8 + (tipx - bx) * 0.5, by - (ny / l) * w * 0.8 + (tipy - by) * 0.5, bx - (nx / l) * w, by - (ny / l) * w);
    c.close_path();
    setc(c, CAST.medulla, 1);
    c.fill();
    for (let k = -1; k <= 1; k++) {
      c.new_path();
      c.move_to(bx + (nx / l) * w * 0.45 * k, by + (ny / l) * w * 0.45 * k);
      c.line_to(tipx + (bx - tipx) * 0.25 + (nx / l) * w * 0.1 * k, tipy + (by - tipy) * 0.25 + (ny / l) * w * 0.1 * k);
      setc(c, CAST.stripe, 0.45);
      c.set_line_width(Math.max(0.6, 0.004 * S));
      c.stroke();
    }
    // the calyx cupping the pyramid's tip, urine running from it to the pelvis
    c.new_path();
    c.move_to(tipx, tipy);
    c.line_to(hx, hy);
    setc(c, CAST.pelvis, 1);
    c.set_line_width(0.024 * S);
    c.set_line_cap('round');
    c.stroke();
    c.new_path();
    c.arc(tipx, tipy, 0.026 * S, 0, 2 * Math.PI);
    c.fill();
    const u = ((0.4 * t + i / 6) % 1);
    c.new_path();
    c.arc(tipx + (hx - tipx) * u, tipy + (hy - tipy) * u, 0.008 * S, 0, 2 * Math.PI);
    setc(c, CAST.urine, Math.sin(Math.PI * u));
    c.fill();
  }
  c.new_path();
  c.save();
  c.translate(hx + 0.02 * S, hy);
  c.scale(0.06 * S, 0.1 * S);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.pelvis, 1);
  c.fill();
  // the glomeruli as fine dots through the cortex
  for (let i = 0; i < 60; i++) {
    const ang = r.uniform(0, 2 * Math.PI), d = r.uniform(0.8, 0.95);
    const px = X - 0.02 * S + 0.24 * S * d * Math.cos(ang), py = Y + 0.37 * S * d * Math.sin(ang);
    if (px > X + 0.1 * S) continue;
    c.new_path();
    c.arc(px, py, 0.005 * S, 0, 2 * Math.PI);
    setc(c, tone(CAST.cortex, -0.3), 0.8);
    c.fill();
  }
}

function drawKidney(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('pig_kidney', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const ex = importModule('explain');
  const r = new Random(seed);
  const col = mix(CAST.kidney, '#8a3a2a', r.uniform(0, 0.7));
  if (P === 'close') {
    // the cut face up close: the granular cortex over one striped pyramid and its calyx
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    section(c, X + 0.3 * S, Y, 1.9 * S, t, seed);
    c.restore();
    return;
  }
  const kx = X - 0.08 * S;
  contact(c, kx, Y + 0.44 * S, 0.55 * S, 0.25, CAST.shadow, CAST.shadow);
  vessels(c, kx, Y, S, t, P === 'filter' ? 0.3 + 0.7 * smooth(a) : 0.15);
  const breathe = 1 + 0.006 * Math.sin(2 * Math.PI * 1.2 * t);
  solid(ex, c, (g: Context) => curve_through(g, bean(kx, Y, S * breathe, 0)), col, kx, Y, 0.3 * S, 1, 0.3, 0.7, true);
  if (P === 'cut' && a > 0) {
    // the knife runs down the long axis, opening the cut face behind it
    const open = smooth(a);
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, 0.08 * S + 0.9 * S * open);
    c.clip();
    section(c, kx, Y, S, t, seed);
    c.restore();
    const ky = Y - 0.42 * S + 0.9 * S * open;
    if (open < 1) {
      c.new_path();
      c.move_to(kx - 0.3 * S, ky);
      c.line_to(kx + 0.22 * S, ky);
      setc(c, '#f4f6f8', 0.8);
      c.set_line_width(Math.max(1, 0.008 * S));
      c.stroke();
    }
    return;
  }
  // the capsule's gloss sliding a little with the pulse
  c.new_path();
  c.save();
  c.translate(kx - 0.12 * S, Y - 0.2 * S + 0.004 * S * Math.sin(2 * t));
  c.rotate(-0.4);
  c.scale(0.05 * S, 0.12 * S);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  c.set_source(radial(kx - 0.12 * S, Y - 0.2 * S, 0, kx - 0.12 * S, Y - 0.2 * S, 0.12 * S, [[0, '#ffffff', 0.35], [1, '#ffffff', 0]]));
  c.fill();
}

registerSubject(
  'pig_kidney',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_pig_kidney', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawKidney(c, args)));
  },
  [{ name: 'pig_kidney', fn: 'draw_pig_kidney' }],
);
