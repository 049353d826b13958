// A vial of lenacapavir injection: a small clear glass vial of clear yellow solution, closed by
// a grey rubber stopper under an aluminium crimp seal with a flip-off plastic cap, and a white
// label band; a syringe needle through the stopper draws the dose out.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, roundedRect, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ glass: '#d8e6ec', liquid: '#f2cf3a', stopper: '#6f747b', crimp: '#c3c8ce', cap: '#2f7fd0', label: '#f7f7f4', ink: '#3d5a80', barrel: '#eef3f6', needle: '#b9c0c7', plunger: '#3b3f45', shadow: '#10161c' });
const POSES = ['rest', 'draw', 'tilt', 'close'];

// The vial standing at (x, y bottom): width w, height h, filled to `level`, tipped by rot.
function vial(c: Context, x: number, y: number, w: number, h: number, level: number, rot: number, capOn: boolean, slosh: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(rot);
  const body = 0.72 * h, neck = 0.1 * h;
  // the liquid stays level while the glass tips
  c.save();
  roundedRect(c, -w / 2, -body, w, body, 0.12 * w);
  c.clip();
  c.rotate(-rot);
  const top = -body * level * Math.cos(rot) + slosh * w * 0.05;
  c.new_path();
  c.move_to(-2 * w, top);
  c.line_to(2 * w, top - slosh * 0.08 * w);
  c.line_to(2 * w, 2 * h);
  c.line_to(-2 * w, 2 * h);
  c.close_path();
  setc(c, CAST.liquid, 0.85);
  c.fill();
  c.restore();
  roundedRect(c, -w / 2, -body, w, body, 0.12 * w);
  c.set_source(linear(-w / 2, 0, w / 2, 0, [[0, CAST.glass, 0.5], [0.25, '#ffffff', 0.35], [0.6, CAST.glass, 0.15], [1, CAST.glass, 0.45]]));
  c.fill_preserve();
  setc(c, CAST.glass, 0.8);
  c.set_line_width(Math.max(1, 0.03 * w));
  c.stroke();
  // the label band across the middle
  c.new_path();
  c.rectangle(-w / 2, -0.42 * body, w, 0.3 * body);
  setc(c, CAST.label, 0.95);
  c.fill();
  for (let i = 0; i < 3; i++) {
    c.new_path();
    c.rectangle(-0.35 * w, -0.37 * body + i * 0.08 * body, (0.7 - 0.2 * i) * w, 0.035 * body);
    setc(c, CAST.ink, 0.8);
    c.fill();
  }
  // the neck, the grey stopper, the crimp seal and the flip-off cap
  c.new_path();
  c.rectangle(-0.3 * w, -body - neck, 0.6 * w, neck);
  setc(c, CAST.glass, 0.55);
  c.fill();
  c.new_path();
  c.rectangle(-0.42 * w, -body - neck - 0.12 * h, 0.84 * w, 0.14 * h);
  setc(c, CAST.crimp, 1);
  c.fill();
  c.new_path();
  c.rectangle(-0.3 * w, -body - neck - 0.13 * h, 0.6 * w, 0.04 * h);
  setc(c, CAST.stopper, 1);
  c.fill();
  if (capOn) {
    roundedRect(c, -0.46 * w, -body - neck - 0.2 * h, 0.92 * w, 0.08 * h, 0.02 * h);
    setc(c, CAST.cap, 1);
    c.fill();
  }
  c.restore();
}

export function drawLenacapavirVial(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('lenacapavir_vial', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const fill = r.uniform(0.5, 0.62);
  if (P === 'close') {
    // the glass, the yellow solution and its meniscus up close, the label's edge below
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    vial(c, X, Y + 1.05 * S, 0.85 * S, 2.2 * S, fill, 0, false, 0.3 * Math.sin(1.5 * t));
    c.restore();
    return;
  }
  const w = 0.34 * S, h = 0.8 * S, by = Y + 0.42 * S;
  contact(c, X, by, 0.5 * S, 0.3, CAST.shadow, CAST.shadow);
  if (P === 'rest') return vial(c, X, by, w, h, fill, 0, true, 0);
  if (P === 'tilt') {
    const rot = 0.35 * a * Math.sin(2.4 * t);
    return vial(c, X, by, w, h, fill, rot, true, 3 * rot);
  }
  // draw: the vial stands, cap off, and the solution's level falls as the syringe fills
  const u = smooth(a), dw = 0.3 * S, dh = 0.7 * S, dy = Y + 0.45 * S;
  vial(c, X, dy, dw, dh, fill * (1 - 0.7 * u), 0, false, 0);
  const top = dy - 0.94 * dh;
  c.new_path();
  c.move_to(X, top + 0.45 * dh);
  c.line_to(X, top - 0.05 * S);
  setc(c, CAST.needle, 1);
  c.set_line_width(Math.max(1, 0.008 * S));
  c.stroke();
  const bw = 0.09 * S, bh = 0.2 * S, b0 = top - 0.05 * S - bh;
  c.new_path();
  c.rectangle(X - bw / 2, b0, bw, bh);
  setc(c, CAST.barrel, 0.55);
  c.fill();
  c.new_path();
  c.rectangle(X - bw / 2, b0 + bh * (1 - 0.6 * u), bw, bh * 0.6 * u);
  setc(c, CAST.liquid, 0.9);
  c.fill();
  c.new_path();
  c.rectangle(X - bw / 2, b0 + bh * (1 - 0.6 * u) - 0.02 * S, bw, 0.02 * S);
  c.rectangle(X - 0.01 * S, b0 - 0.02 * S, 0.02 * S, bh * (1 - 0.6 * u) + 0.02 * S);
  setc(c, tone(CAST.plunger, 0.1), 1);
  c.fill();
}

registerSubject(
  'lenacapavir_vial',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_lenacapavir_vial', pyfunc(DRAW_ARGS, drawLenacapavirVial));
  },
  [{ name: 'lenacapavir_vial', fn: 'draw_lenacapavir_vial' }],
);
