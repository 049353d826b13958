// A cat's lungs and airways from the front: the windpipe with its C-shaped cartilage rings
// splitting into the two main bronchi, which branch on into each lung; the pink lungs (the
// right lung, on the viewer's left, in four lobes - cranial, middle, caudal and the small
// accessory behind the heart; the left lung in two, cranial and caudal) over the domed
// diaphragm, the heart between them. In feline asthma the airways narrow and redden.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  lung: '#e99aa0', lungDark: '#c96d7a', fissure: '#a9515f', trachea: '#efe2d6', ring: '#d9c6b4', airway: '#f6ddd2',
  inflamed: '#d8454f', heart: '#a8313a', diaphragm: '#b55a4a', alveolus: '#f3b3b8', air: '#cfeeff', mucus: '#e8e6b0',
});
const POSES = ['breathe', 'asthma', 'close'];

// One lung's outline: side -1 the viewer's left (the cat's right lung), +1 the viewer's right.
function lungPath(c: Context, x: number, y: number, s: number, side: number, k: number): void {
  const sx = (v: number) => x + side * v * s * k, sy = (v: number) => y + v * s * (0.96 + 0.04 * k);
  c.new_path();
  c.move_to(sx(0.06), sy(-0.3));
  c.curve_to(sx(0.1), sy(-0.38), sx(0.18), sy(-0.38), sx(0.24), sy(-0.24));
  c.curve_to(sx(0.32), sy(-0.08), sx(0.36), sy(0.14), sx(0.34), sy(0.3));
  c.curve_to(sx(0.26), sy(0.24), sx(0.16), sy(0.2), sx(0.05), sy(0.26));
  c.curve_to(sx(0.1), sy(0.14), sx(0.14), sy(0.02), sx(0.09), sy(-0.06));
  c.curve_to(sx(0.05), sy(-0.14), sx(0.04), sy(-0.24), sx(0.06), sy(-0.3));
  c.close_path();
}

type Branch = { x0: number; y0: number; x1: number; y1: number; w: number };

// The bronchial tree of one lung, branching in two at each step, thinner each time.
function tree(x: number, y: number, ang: number, len: number, w: number, depth: number, rnd: Random, out: Branch[]): void {
  const x1 = x + len * Math.cos(ang), y1 = y + len * Math.sin(ang);
  out.push({ x0: x, y0: y, x1, y1, w });
  if (depth === 0) return;
  const spread = rnd.uniform(0.35, 0.55);
  tree(x1, y1, ang - spread, len * rnd.uniform(0.62, 0.75), w * 0.68, depth - 1, rnd, out);
  tree(x1, y1, ang + spread, len * rnd.uniform(0.62, 0.75), w * 0.68, depth - 1, rnd, out);
}

function lungs(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, asthma: number, tint: string): void {
  // breathing: the lungs swell and the diaphragm flattens; asthma makes it fast and shallow
  const rate = 0.45 + 0.9 * asthma, depth = 1 - 0.6 * asthma;
  const br = 0.5 + 0.5 * Math.sin(2 * Math.PI * rate * t);
  const k = 1 + 0.05 * depth * br;
  const cy = Y + 0.06 * S;
  // diaphragm dome under the lungs
  c.new_path();
  c.move_to(X - 0.44 * S, Y + 0.44 * S);
  c.curve_to(X - 0.3 * S, Y + (0.26 + 0.04 * br * depth) * S, X + 0.3 * S, Y + (0.26 + 0.04 * br * depth) * S, X + 0.44 * S, Y + 0.44 * S);
  c.close_path();
  setc(c, CAST.diaphragm, 0.85);
  c.fill();
  for (const side of [-1, 1]) {
    solid(explain, c, (g: Context) => lungPath(g, X, cy, S, side, k), tint, X + side * 0.2 * S, cy, 0.3 * S, 1, 0.25, 0.25, true);
    // lobe fissures: two on the cat's right lung (viewer's left), one on its left
    c.set_line_width(Math.max(1, 0.008 * S));
    setc(c, CAST.fissure, 0.7);
    const fx = (v: number) => X + side * v * S * k, fy = (v: number) => cy + v * S;
    c.new_path();
    c.move_to(fx(0.1), fy(-0.04));
    c.curve_to(fx(0.2), fy(-0.06), fx(0.28), fy(-0.02), fx(0.33), fy(0.06));
    c.stroke();
    if (side === -1) {
      c.new_path();
      c.move_to(fx(0.12), fy(0.12));
      c.curve_to(fx(0.2), fy(0.1), fx(0.28), fy(0.14), fx(0.34), fy(0.22));
      c.stroke();
    }
  }
  // the heart between the lungs, beating
  const beat = 1 + 0.05 * Math.max(0, Math.sin(2 * Math.PI * 2.5 * t));
  c.new_path();
  c.save();
  c.translate(X + 0.02 * S, cy + 0.16 * S);
  c.rotate(-0.35);
  c.scale(0.085 * S * beat, 0.11 * S * beat);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  c.set_source(radial(X - 0.01 * S, cy + 0.12 * S, 0, X + 0.02 * S, cy + 0.16 * S, 0.11 * S, [[0, tone(CAST.heart, 0.2), 1], [1, CAST.heart, 1]]));
  c.fill();
  // the airways: windpipe with cartilage rings, the split, and the bronchial tree
  const narrow = 1 - 0.45 * asthma;
  const col = mix(CAST.airway, CAST.inflamed, 0.8 * asthma);
  const tw = 0.045 * S;
  c.new_path();
  c.rectangle(X - tw / 2, Y - 0.48 * S, tw, 0.3 * S);
  setc(c, CAST.trachea, 1);
  c.fill();
  for (let i = 0; i < 9; i++) {
    const ry = Y - 0.46 * S + i * 0.032 * S;
    c.new_path();
    c.move_to(X - tw / 2, ry);
    c.curve_to(X - tw / 4, ry + 0.008 * S, X + tw / 4, ry + 0.008 * S, X + tw / 2, ry);
    setc(c, CAST.ring, 1);
    c.set_line_width(Math.max(1, 0.012 * S));
    c.stroke();
  }
  const fork = Y - 0.18 * S;
  const rnd = new Random(31);
  c.set_line_cap('round');
  for (const side of [-1, 1]) {
    const b: Branch[] = [];
    tree(X, fork, Math.PI / 2 - side * 0.75, 0.1 * S, 0.032 * S, 4, rnd, b);
    for (const br2 of b) {
      c.new_path();
      c.move_to(br2.x0, br2.y0);
      c.line_to(X + (br2.x1 - X) * k, br2.y1);
      setc(c, tone(col, -0.25), 0.9);
      c.set_line_width(Math.max(1, (br2.w + 0.006 * S) * (0.7 + 0.3 * narrow)));
      c.stroke_preserve();
      setc(c, col, 1);
      c.set_line_width(Math.max(0.6, br2.w * narrow * 0.8));
      c.stroke();
    }
  }
  // air moving: a soft pulse down the windpipe on each breath in
  const inflow = Math.cos(2 * Math.PI * rate * t);
  if (inflow > 0) {
    const u = (t * rate) % 1;
    c.new_path();
    c.arc(X, Y - 0.46 * S + 0.28 * S * u, 0.012 * S, 0, 2 * Math.PI);
    setc(c, CAST.air, 0.8 * inflow);
    c.fill();
  }
}

// The finest airways up close: a bronchiole branching into alveolar ducts ending in grape-like
// clusters of alveoli, which swell and settle with each breath.
function alveoli(c: Context, X: number, Y: number, S: number, t: number, asthma: number, depth: number): void {
  const br = 0.5 + 0.5 * Math.sin(2 * Math.PI * (0.45 + 0.9 * asthma) * t);
  const rnd = new Random(14);
  const b: Branch[] = [];
  tree(X, Y - 0.48 * S, Math.PI / 2, 0.3 * S, 0.06 * S, 2, new Random(2), b);
  const col = mix(CAST.airway, CAST.inflamed, 0.8 * asthma);
  c.set_line_cap('round');
  for (const e of b) {
    c.new_path();
    c.move_to(e.x0, e.y0);
    c.line_to(e.x1, e.y1);
    setc(c, tone(col, -0.25), 1);
    c.set_line_width(e.w * 1.15);
    c.stroke_preserve();
    setc(c, col, 1);
    c.set_line_width(e.w * 0.8 * (1 - 0.5 * asthma));
    c.stroke();
  }
  const tips = b.filter((e) => e.w < 0.06 * S * 0.5);
  for (const e of tips) {
    for (let i = 0; i < 11; i++) {
      const ang = rnd.uniform(0, 2 * Math.PI), d = rnd.uniform(0.02, 0.09) * S;
      const r = (0.045 + 0.015 * br * depth * (1 - 0.5 * asthma)) * S;
      const ax = e.x1 + d * Math.cos(ang), ay = Math.min(Y + 0.44 * S - r, e.y1 + d * Math.sin(ang));
      c.new_path();
      c.arc(ax, ay, r, 0, 2 * Math.PI);
      c.set_source(radial(ax - 0.3 * r, ay - 0.3 * r, 0, ax, ay, r, [[0, tone(CAST.alveolus, 0.15), 1], [0.8, CAST.alveolus, 1], [1, CAST.lungDark, 1]]));
      c.fill();
      // the capillary net over each sac
      c.new_path();
      c.arc(ax, ay, 0.7 * r, ang, ang + 2);
      setc(c, CAST.inflamed, 0.45);
      c.set_line_width(Math.max(0.6, 0.08 * r));
      c.stroke();
    }
  }
}

function drawLungs(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const tint = mix(CAST.lung, '#f0aab0', new Random(seed).uniform(0, 0.6));
  if (P === 'close') {
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    alveoli(c, X, Y, S, t, 0, 0.3 + 0.7 * smooth(a));
    c.restore();
    return;
  }
  lungs(importModule('explain'), c, X, Y, S, t, P === 'asthma' ? smooth(a) : 0, tint);
}

const NAMES = ['cat_lungs_airways', 'cat_lungs_and_airways'];

registerSubject(
  'cat_lungs_airways',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawLungs(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
