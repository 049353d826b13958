// Cockroach gel bait: a clear plastic syringe applicator filled with glossy amber-brown gel (a
// sweet food base carrying a slow insecticide), its white plunger at the back and a narrow
// nozzle that lays pea-sized beads of gel along a crack where the floor meets the wall.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ gel: '#c07a22', gelLight: '#f0b85a', barrel: '#dfe7ec', plunger: '#f4f4f0', rubber: '#3a3a3e', floor: '#8c7a66', wall: '#b8ab98', crack: '#3a2e24', speck: '#fff0c8', shade: '#140e08' });
const POSES = ['rest', 'squeeze', 'eaten', 'close'];

// A bead of gel: a glossy dome with a bright catch light, a little lopsided by the seed.
function bead(explain: PyModule, c: Context, x: number, y: number, r: number, t: number, lean: number, col: string): void {
  if (r <= 0.5) return;
  const path = (g: Context) => {
    g.new_path();
    g.move_to(x - r, y);
    g.curve_to(x - r, y - 0.9 * r, x - 0.3 * r + lean * r, y - 1.05 * r, x + 0.1 * r + lean * r, y - r);
    g.curve_to(x + 0.8 * r, y - 0.9 * r, x + r, y - 0.4 * r, x + r, y);
    g.close_path();
  };
  solid(explain, c, path, col, x, y - 0.5 * r, r, 0.92, 0.25, 1, true);
  glow(c, x - 0.3 * r, y - 0.65 * r + 0.03 * r * Math.sin(2 * t), 0.35 * r, '#fff6e0', 0.7);
}

// The applicator along the line from its nozzle tip (nx, ny) back up at angle `ang`; the
// plunger pushed in by `push` (0..1) and the gel inside down to `fill`.
function applicator(explain: PyModule, c: Context, nx: number, ny: number, S: number, ang: number, push: number, t: number, col: string): void {
  c.save();
  c.translate(nx, ny);
  c.rotate(ang);
  const L = 0.62 * S, w = 0.07 * S, noz = 0.12 * S;
  // the nozzle, tapering to the tip at the origin
  c.new_path();
  c.move_to(0, -0.008 * S);
  c.line_to(noz, -0.022 * S);
  c.line_to(noz, 0.022 * S);
  c.line_to(0, 0.008 * S);
  c.close_path();
  setc(c, CAST.barrel, 0.85);
  c.fill();
  // the barrel, clear, with the gel showing through up to the plunger's rubber
  const b0 = noz, b1 = noz + L;
  const rub = b1 - L * (0.85 - 0.6 * push);
  c.new_path();
  c.rectangle(b0, -w / 2, rub - b0, w);
  c.set_source(linear(0, -w / 2, 0, w / 2, [[0, col, 0.85], [0.35, tone(col, 0.2), 0.9], [1, tone(col, -0.25), 0.95]]));
  c.fill();
  c.new_path();
  c.rectangle(b0, -w / 2, L, w);
  c.set_source(linear(0, -w / 2, 0, w / 2, [[0, '#ffffff', 0.35], [0.25, CAST.barrel, 0.12], [1, CAST.barrel, 0.3]]));
  c.fill_preserve();
  setc(c, tone(CAST.barrel, -0.3), 0.8);
  c.set_line_width(Math.max(1, 0.006 * S));
  c.stroke();
  // dose marks on the barrel
  for (let i = 1; i < 8; i++) {
    c.new_path();
    c.move_to(b0 + (i * L) / 8, -w / 2);
    c.line_to(b0 + (i * L) / 8, -w / 2 + (i % 2 ? 0.015 : 0.025) * S);
    setc(c, '#2a3a44', 0.6);
    c.set_line_width(Math.max(0.6, 0.003 * S));
    c.stroke();
  }
  // the plunger: black rubber seal, white rod and thumb press
  c.new_path();
  c.rectangle(rub, -w / 2, 0.02 * S, w);
  setc(c, CAST.rubber, 1);
  c.fill();
  solid(explain, c, (g: Context) => g.rectangle(rub + 0.02 * S, -0.015 * S, b1 - rub + 0.04 * S, 0.03 * S), CAST.plunger, (rub + b1) / 2, 0, 0.1 * S, 1, 0.15, 0.3, true);
  solid(explain, c, (g: Context) => g.rectangle(b1 + 0.06 * S, -0.055 * S, 0.02 * S, 0.11 * S), CAST.plunger, b1 + 0.07 * S, 0, 0.05 * S, 1, 0.15, 0.3, true);
  // the finger flange at the barrel's end
  c.new_path();
  c.rectangle(b1 - 0.01 * S, -0.075 * S, 0.015 * S, 0.15 * S);
  setc(c, CAST.barrel, 0.9);
  c.fill();
  glow(c, b0 + L * (0.3 + 0.05 * Math.sin(t)), -0.018 * S, 0.03 * S, '#ffffff', 0.35);
  c.restore();
}

// The corner where the floor meets the wall, with the crack the beads are laid along.
function corner(c: Context, X: number, Y: number, S: number): number {
  const fy = Y + 0.28 * S;
  c.new_path();
  c.rectangle(X - 0.48 * S, fy - 0.2 * S, 0.96 * S, 0.2 * S);
  setc(c, CAST.wall, 0.55);
  c.fill();
  c.new_path();
  c.rectangle(X - 0.48 * S, fy, 0.96 * S, 0.18 * S);
  c.set_source(linear(0, fy, 0, fy + 0.18 * S, [[0, CAST.floor, 1], [1, tone(CAST.floor, -0.25), 1]]));
  c.fill();
  c.new_path();
  c.move_to(X - 0.48 * S, fy);
  c.line_to(X + 0.48 * S, fy);
  setc(c, CAST.crack, 0.9);
  c.set_line_width(Math.max(1, 0.008 * S));
  c.stroke();
  return fy;
}

function drawBait(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const col = mix(CAST.gel, '#9a5a1a', r.uniform(0, 0.5));
  const lean = r.uniform(-0.15, 0.15);
  if (P === 'close') {
    // one bead up close: translucent amber with suspended specks and a slow gleam
    bead(explain, c, X, Y + 0.3 * S, 0.46 * S, t, lean, col);
    for (let i = 0; i < 40; i++) {
      const ang = r.uniform(Math.PI, 2 * Math.PI), d = Math.sqrt(r.uniform(0, 1)) * 0.4 * S;
      const px = X + Math.cos(ang) * d, py = Y + 0.3 * S + Math.sin(ang) * d * 0.85;
      c.new_path();
      c.arc(px + 0.004 * S * Math.sin(0.7 * t + i), py, r.uniform(0.003, 0.008) * S, 0, 2 * Math.PI);
      setc(c, CAST.speck, 0.45);
      c.fill();
    }
    return;
  }
  const fy = corner(c, X, Y, S);
  const ang = -0.62;
  const tipX = X - 0.3 * S, tipY = fy - 0.05 * S;
  if (P === 'rest') {
    bead(explain, c, X + 0.24 * S, fy + 0.015 * S, 0.05 * S, t, lean, col);
    bead(explain, c, X + 0.05 * S, fy + 0.015 * S, 0.05 * S, t + 1, -lean, col);
    applicator(explain, c, tipX, tipY - 0.01 * S * Math.sin(1.2 * t), S, ang, 0.2, t, col);
    bead(explain, c, tipX, tipY + 0.012 * S, 0.018 * S, t, 0, col);
    return;
  }
  if (P === 'squeeze') {
    // the plunger goes in and a bead swells out of the nozzle onto the floor
    const k = smooth(a);
    bead(explain, c, X + 0.2 * S, fy + 0.015 * S, 0.05 * S, t, lean, col);
    bead(explain, c, tipX, fy + 0.015 * S, 0.012 * S + 0.045 * S * k, t, 0, col);
    applicator(explain, c, tipX + 0.02 * S * k, tipY - 0.03 * S * k, S, ang, 0.2 + 0.5 * k, t, col);
    return;
  }
  // eaten: a bead on the floor shrinks, bitten away from one side, the applicator gone
  const k = smooth(a);
  const R = 0.13 * S * (1 - 0.75 * k);
  // bites taken out of its right shoulder: the bead is clipped by the box less three scallops
  c.save();
  if (k > 0.05) {
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    for (let i = 0; i < 3; i++) {
      const bx = X + R * (0.5 + 0.14 * i), by = fy + 0.04 * S - R * (0.75 - 0.18 * i);
      c.new_sub_path();
      c.arc(bx, by, 0.3 * R, 0, 2 * Math.PI);
    }
    c.set_fill_rule(1);
    c.clip();
    c.set_fill_rule(0);
  }
  bead(explain, c, X, fy + 0.04 * S, R, t, lean, col);
  c.restore();
  for (let i = 0; i < 5; i++) {
    const u = (0.3 * t + i / 5) % 1;
    c.new_path();
    c.arc(X + 0.18 * S + 0.2 * S * u, fy + 0.05 * S + 0.02 * S * Math.sin(6 * u + i), 0.006 * S, 0, 2 * Math.PI);
    setc(c, col, 0.6 * (1 - u) * k);
    c.fill();
  }
}

const NAMES = ['cockroach_gel_bait'];

registerSubject(
  'cockroach_gel_bait',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const n of NAMES) setProp(m, 'draw_' + n, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawBait(n, importModule('explain'), c, args)));
  },
  NAMES.map((n) => ({ name: n, fn: 'draw_' + n })),
);
