// The inner ear's balance organ, the vestibular system: three fluid-filled semicircular canals
// set at right angles, each swelling into an ampulla where it meets the vestibule (utricle and
// saccule), the snail-shell cochlea beside it and the yellow vestibular nerve leaving below.
// Tilting or turning the head makes the endolymph lag in the canals and bend the cupula.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  bone: '#efe2c8', edge: '#8a6e4a', membrane: '#f2b8a0', fluid: '#6ec3f0', nerve: '#f0c63a', nerveDark: '#b08a1a',
  cupula: '#d8f0ff', hair: '#6a4a8a', cell: '#f5c8c0', nucleus: '#7a4a8a', ground: '#2a1e28',
});
const POSES = ['rest', 'tilt', 'spin', 'close'];

type Pt = [number, number];

// A canal as points round an ellipse: centre, radii, turn, and the arc it covers (it opens into
// the vestibule at both ends).
function canal(cx: number, cy: number, rx: number, ry: number, rot: number, a0: number, a1: number): Pt[] {
  const pts: Pt[] = [];
  for (let i = 0; i <= 48; i++) {
    const ang = a0 + ((a1 - a0) * i) / 48;
    const x = rx * Math.cos(ang), y = ry * Math.sin(ang);
    pts.push([cx + x * Math.cos(rot) - y * Math.sin(rot), cy + x * Math.sin(rot) + y * Math.cos(rot)]);
  }
  return pts;
}

function line(c: Context, pts: Pt[]): void {
  c.new_path();
  pts.forEach(([x, y], i) => (i ? c.line_to(x, y) : c.move_to(x, y)));
}

function tube(c: Context, pts: Pt[], w: number, fluidA: number): void {
  c.set_line_cap('round');
  c.set_line_join('round');
  line(c, pts);
  setc(c, CAST.edge, 0.9);
  c.set_line_width(w + 1.4);
  c.stroke();
  line(c, pts);
  setc(c, CAST.bone, 1);
  c.set_line_width(w);
  c.stroke();
  line(c, pts);
  setc(c, CAST.membrane, 0.8);
  c.set_line_width(0.45 * w);
  c.stroke();
  line(c, pts);
  setc(c, CAST.fluid, fluidA);
  c.set_line_width(0.22 * w);
  c.stroke();
}

// Endolymph moving along a canal: a few bright beads, their speed the lag of the fluid.
function flowBeads(c: Context, pts: Pt[], t: number, speed: number, a: number): void {
  if (a <= 0.01) return;
  for (let k = 0; k < 4; k++) {
    const u = (((t * speed + k / 4) % 1) + 1) % 1;
    const [x, y] = pts[Math.floor(u * (pts.length - 1))];
    c.new_path();
    c.arc(x, y, 1.5, 0, 2 * Math.PI);
    setc(c, '#e8fbff', 0.9 * a);
    c.fill();
  }
}

function organ(c: Context, t: number, P: string, k: number, tint: number): void {
  const move = P === 'tilt' ? k : P === 'spin' ? k : 0;
  const speed = P === 'spin' ? 0.6 + 0.6 * k : P === 'tilt' ? 0.35 * Math.sin(2 * t) : 0.05;
  // nerve first: fibres from the ampullae and the vestibule gather into the bundle going down-left
  const nerveEnds: Pt[] = [[-4, -6], [14, -2], [6, 14], [-6, 12]];
  for (const [nx, ny] of nerveEnds) {
    c.new_path();
    c.move_to(nx, ny);
    c.curve_to(nx - 6, ny + 10, -20, 28, -34, 44);
    setc(c, CAST.nerveDark, 1);
    c.set_line_width(3);
    c.stroke();
    c.new_path();
    c.move_to(nx, ny);
    c.curve_to(nx - 6, ny + 10, -20, 28, -34, 44);
    setc(c, CAST.nerve, 1);
    c.set_line_width(2);
    c.stroke();
  }
  // the three canals: anterior (upright, front), posterior (upright, back), lateral (flat)
  const ant = canal(-4, -22, 15, 20, -0.25, 0.55 * Math.PI, 2.45 * Math.PI);
  const post = canal(20, -14, 11, 20, 0.45, 0.65 * Math.PI, 2.4 * Math.PI);
  const lat = canal(24, 6, 18, 8, 0.05, -0.8 * Math.PI, 0.85 * Math.PI);
  for (const pts of [post, ant, lat]) tube(c, pts, 5.2, 0.8);
  // ampullae: the swellings at one end of each canal, by the vestibule
  for (const [ax, ay] of [ant[4], post[3], lat[3]]) {
    c.new_path();
    c.arc(ax, ay, 4.6, 0, 2 * Math.PI);
    c.set_source(radial(ax - 1.4, ay - 1.6, 0.5, ax, ay, 4.6, [[0, '#fff8ec', 1], [1, tone(CAST.bone, -0.12), 1]]));
    c.fill_preserve();
    setc(c, CAST.edge, 0.9);
    c.set_line_width(0.9);
    c.stroke();
  }
  flowBeads(c, ant, t, speed, move);
  flowBeads(c, post, t, speed * 0.8, move);
  flowBeads(c, lat, t, speed * 1.2, move);
  // the vestibule: utricle above, saccule below
  for (const [vx, vy, rx, ry] of [[2, 2, 11, 7.5], [-2, 11, 7, 6]]) {
    c.save();
    c.translate(vx, vy);
    c.scale(rx, ry);
    c.new_path();
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    c.set_source(linear(vx - rx, vy - ry, vx + rx, vy + ry, [[0, '#fff6e6', 1], [1, tone(CAST.bone, -0.14), 1]]));
    c.fill_preserve();
    setc(c, CAST.edge, 0.9);
    c.set_line_width(0.9);
    c.stroke();
  }
  // the cochlea: a snail shell of two and a half turns, down and forward
  const coil: Pt[] = [];
  for (let i = 0; i <= 90; i++) {
    const u = i / 90, ang = 2.5 * 2 * Math.PI * u + 0.3, rr = 15 * (1 - 0.78 * u);
    coil.push([-24 + rr * Math.cos(ang) * 1.05, 20 + rr * Math.sin(ang) * 0.9]);
  }
  coil.unshift([-8, 14]);
  c.set_line_cap('round');
  for (let i = coil.length - 2; i >= 0; i--) {
    const w = 6.4 * (1 - 0.55 * (i / coil.length));
    c.new_path();
    c.move_to(coil[i][0], coil[i][1]);
    c.line_to(coil[i + 1][0], coil[i + 1][1]);
    setc(c, CAST.edge, 0.9);
    c.set_line_width(w + 1.4);
    c.stroke();
  }
  for (let i = coil.length - 2; i >= 0; i--) {
    const w = 6.4 * (1 - 0.55 * (i / coil.length));
    c.new_path();
    c.move_to(coil[i][0], coil[i][1]);
    c.line_to(coil[i + 1][0], coil[i + 1][1]);
    setc(c, mix(CAST.bone, CAST.membrane, 0.25 + tint), 1);
    c.set_line_width(w);
    c.stroke();
  }
}

// The ampulla cut open: the crista's hair cells under the jelly cupula, which the flowing
// endolymph pushes aside.
function ampulla(c: Context, t: number, k: number): void {
  const bend = k * 14 * Math.sin(1.6 * t);
  c.save();
  c.new_path();
  c.arc(0, 0, 47, 0, 2 * Math.PI);
  c.clip();
  c.set_source(radial(0, -10, 4, 0, 0, 50, [[0, mix(CAST.fluid, '#ffffff', 0.55), 1], [1, mix(CAST.fluid, CAST.ground, 0.35), 1]]));
  c.paint();
  // fluid moving past, the way the cupula bends
  for (let i = 0; i < 10; i++) {
    const y = -40 + 7 * i, ph = ((t * 30 * Math.sign(bend || 1) + i * 17) % 100 + 100) % 100 - 50;
    c.new_path();
    c.move_to(ph - 5, y);
    c.line_to(ph + 5, y);
    setc(c, '#ffffff', 0.25 * k);
    c.set_line_width(1);
    c.stroke();
  }
  // the crista: a ridge of support cells, hair cells on top
  c.new_path();
  c.move_to(-50, 50);
  c.line_to(-50, 36);
  c.curve_to(-24, 34, -18, 16, 0, 14);
  c.curve_to(18, 16, 24, 34, 50, 36);
  c.line_to(50, 50);
  c.close_path();
  setc(c, CAST.cell, 1);
  c.fill();
  for (let i = 0; i < 9; i++) {
    const hx = -16 + 4 * i, hy = 15 + 0.06 * (hx * hx) / 2;
    c.new_path();
    c.arc(hx, hy + 4, 1.3, 0, 2 * Math.PI);
    setc(c, CAST.nucleus, 0.9);
    c.fill();
    // the hair bundle, bent with the cupula
    for (let j = 0; j < 3; j++) {
      c.new_path();
      c.move_to(hx - 1 + j, hy);
      c.curve_to(hx - 1 + j, hy - 5, hx - 1 + j + bend * 0.15, hy - 8, hx - 1 + j + bend * 0.3, hy - 11 + j);
      setc(c, CAST.hair, 0.9);
      c.set_line_width(0.6);
      c.stroke();
    }
  }
  // nerve fibres leaving under the crista
  for (let i = 0; i < 5; i++) {
    c.new_path();
    c.move_to(-10 + 5 * i, 24);
    c.curve_to(-8 + 4 * i, 34, -4 + 2 * i, 40, 0, 50);
    setc(c, CAST.nerve, 0.9);
    c.set_line_width(1.4);
    c.stroke();
  }
  // the cupula: a tall jelly dome from the crista to the roof, swaying with the flow
  c.new_path();
  c.move_to(-20, 20);
  c.curve_to(-22 + bend * 0.3, -10, -16 + bend, -40, bend * 1.1, -48);
  c.curve_to(16 + bend, -40, 22 + bend * 0.3, -10, 20, 20);
  c.close_path();
  setc(c, CAST.cupula, 0.45);
  c.fill_preserve();
  setc(c, '#ffffff', 0.6);
  c.set_line_width(0.8);
  c.stroke();
  c.restore();
  c.new_path();
  c.arc(0, 0, 47, 0, 2 * Math.PI);
  setc(c, CAST.edge, 0.9);
  c.set_line_width(3);
  c.stroke();
}

function drawBalanceOrgan(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('inner_ear_balance_organ', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const tint = new Random(seed).uniform(-0.1, 0.15);
  const k = smooth(a);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'close') ampulla(c, t, 0.3 + 0.7 * k);
  else {
    // the whole organ turns with the head: a gentle drift at rest, a tilt, or a steady swing
    const turn = P === 'tilt' ? 0.45 * k * Math.sin(1.2 * t) : P === 'spin' ? 0.2 * Math.sin(3 * t) * k : 0.04 * Math.sin(0.6 * t);
    c.translate(0, 2);
    c.rotate(turn);
    c.scale(1.05, 1.05);
    organ(c, t, P, k, tint);
  }
  c.restore();
}

registerSubject(
  'inner_ear_balance_organ',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_inner_ear_balance_organ', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawBalanceOrgan(c, args)));
  },
  [{ name: 'inner_ear_balance_organ', fn: 'draw_inner_ear_balance_organ' }],
);
