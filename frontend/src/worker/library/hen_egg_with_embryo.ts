// A fertile hen's egg with its developing chick embryo: held to a lamp it glows orange with
// the air cell pale at the broad end, a spider of red blood vessels spreading from the dark
// embryo; opened, the curled pink embryo with its big dark eye and beating heart lies on the
// yellow yolk in its web of vessels, the clear albumen round it.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { limb } from '../drawkit/bodies';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  shell: '#f1e6d2', brown: '#c89a6a', lit: '#ffb650', litEdge: '#b8561a', air: '#ffe2a8', vessel: '#c81e28', yolk: '#f4b81e',
  albumen: '#f6f0dc', embryo: '#f2a8a0', eye: '#1a1014', heart: '#e0202a', amnion: '#e8f4ff', lamp: '#fff4d0',
});
const POSES = ['candle', 'develop', 'close'];

// The egg's outline: height s, broad end up.
function eggPath(c: Context, x: number, y: number, s: number): void {
  c.new_path();
  for (let i = 0; i <= 48; i++) {
    const a = (2 * Math.PI * i) / 48;
    const px = 0.37 * s * Math.cos(a) * (1 - 0.13 * Math.sin(a)), py = 0.5 * s * Math.sin(a);
    if (i) c.line_to(x + px, y + py);
    else c.move_to(x + px, y + py);
  }
  c.close_path();
}

// Branching vessels from (x, y), reaching out to `reach`, the same tree for a seed.
function vessels(c: Context, x: number, y: number, reach: number, t: number, r: Random, col: string, w: number): void {
  const branch = (px: number, py: number, ang: number, len: number, width: number, depth: number) => {
    if (depth > 4 || len < 2) return;
    const qx = px + len * Math.cos(ang), qy = py + len * Math.sin(ang);
    c.new_path();
    c.move_to(px, py);
    c.curve_to(px + 0.5 * len * Math.cos(ang + 0.3), py + 0.5 * len * Math.sin(ang + 0.3), qx - 0.3 * len * Math.cos(ang - 0.2), qy - 0.3 * len * Math.sin(ang - 0.2), qx, qy);
    setc(c, col, 0.85);
    c.set_line_width(width);
    c.stroke();
    const spread = r.uniform(0.35, 0.7);
    branch(qx, qy, ang - spread, len * r.uniform(0.6, 0.75), width * 0.7, depth + 1);
    branch(qx, qy, ang + spread, len * r.uniform(0.6, 0.75), width * 0.7, depth + 1);
  };
  c.set_line_cap('round');
  for (let i = 0; i < 6; i++) branch(x, y, (i / 6) * 2 * Math.PI + r.uniform(-0.2, 0.2) + 0.02 * Math.sin(t), reach * 0.36, w, 0);
}

// The curled embryo at (x, y) of size q (about its length), heart beating at time t.
function embryo(ex: PyModule, c: Context, x: number, y: number, q: number, t: number, stage: number): void {
  const beat = 0.5 + 0.5 * Math.sin(2 * Math.PI * 2.6 * t);
  // amnion: the clear sac round it
  c.new_path();
  c.arc(x, y, 0.62 * q, 0, 2 * Math.PI);
  setc(c, CAST.amnion, 0.16);
  c.fill_preserve();
  setc(c, CAST.amnion, 0.4);
  c.set_line_width(Math.max(0.5, 0.015 * q));
  c.stroke();
  // the C-curved body from the head round to the tail
  limb(ex, c, [[x + 0.05 * q, y - 0.22 * q], [x + 0.45 * q, y - 0.1 * q], [x + 0.35 * q, y + 0.4 * q], [x - 0.12 * q, y + 0.3 * q]], 0.16 * q, 0.05 * q, CAST.embryo, 0.95, 0.05, false, 20);
  // limb buds, growing into wings and legs with the stage
  for (const [bx, by, ang] of [[0.3, 0.02, 0.6], [0.2, 0.3, 1.6]]) {
    const L = (0.08 + 0.14 * stage) * q;
    limb(ex, c, [[x + bx * q, y + by * q], [x + bx * q + 0.3 * L * Math.cos(ang), y + by * q + 0.3 * L * Math.sin(ang)], [x + bx * q + 0.7 * L * Math.cos(ang), y + by * q + 0.7 * L * Math.sin(ang)], [x + bx * q + L * Math.cos(ang), y + by * q + L * Math.sin(ang)]], 0.045 * q, 0.03 * q, tone(CAST.embryo, 0.05), 0.95, 0.04, false, 8);
  }
  // the big head with its dark eye
  c.new_path();
  c.arc(x - 0.08 * q, y - 0.2 * q, 0.22 * q, 0, 2 * Math.PI);
  c.set_source(radial(x - 0.14 * q, y - 0.28 * q, 0.02 * q, x - 0.08 * q, y - 0.2 * q, 0.24 * q, [[0, mix(CAST.embryo, '#ffffff', 0.35), 0.95], [1, CAST.embryo, 0.95]]));
  c.fill();
  c.new_path();
  c.arc(x - 0.12 * q, y - 0.22 * q, (0.08 + 0.02 * stage) * q, 0, 2 * Math.PI);
  setc(c, CAST.eye, 0.9);
  c.fill();
  // the heart, bulging below the head, beating
  glow(c, x + 0.12 * q, y + 0.02 * q, 0.16 * q, CAST.heart, 0.4 * beat);
  c.new_path();
  c.arc(x + 0.12 * q, y + 0.02 * q, (0.06 + 0.015 * beat) * q, 0, 2 * Math.PI);
  setc(c, CAST.heart, 1);
  c.fill();
}

function drawEmbryoEgg(ex: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('hen_egg_with_embryo', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const shell = mix(CAST.shell, CAST.brown, r.uniform(0, 0.7));
  const treeSeed = r.uniform(0, 1e6);
  const k = smooth(a);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'candle') {
    // held over a lamp: the shell glows, the air cell pale at the top, the vessels dark red
    glow(c, 0, 32, 16, CAST.lamp, 0.5 + 0.1 * Math.sin(3 * t));
    eggPath(c, 0, -2, 90);
    c.set_source(radial(0, 8, 4, 0, 0, 48, [[0, mix(CAST.lit, '#fff0c0', 0.4), 1], [0.6, CAST.lit, 1], [1, CAST.litEdge, 1]]));
    c.fill();
    c.save();
    eggPath(c, 0, -2, 90);
    c.clip();
    vessels(c, 4, 8, 20 + 50 * k, t, new Random(treeSeed), mix(CAST.vessel, '#5a0a0a', 0.3), 1.8);
    c.new_path();
    c.move_to(-40, -30);
    c.curve_to(-16, -26, 16, -26, 40, -30);
    c.line_to(40, -60);
    c.line_to(-40, -60);
    c.close_path();
    setc(c, CAST.air, 0.92);
    c.fill();
    // the embryo: a dark shadow with its eye, rocking slightly
    const ey = 8 + 1.2 * Math.sin(1.5 * t);
    c.new_path();
    c.arc(4, ey, 5 + 6 * k, 0, 2 * Math.PI);
    setc(c, '#5a1a0a', 0.7);
    c.fill();
    c.new_path();
    c.arc(2, ey - 1.5, 1.5 + 1.5 * k, 0, 2 * Math.PI);
    setc(c, '#1a0805', 0.9);
    c.fill();
    c.restore();
  } else if (P === 'develop') {
    // the egg opened at the top: the yolk with its web of vessels, the embryo growing on it
    eggPath(c, 0, 0, 92);
    c.set_source(linear(-30, -40, 30, 40, [[0, tone(shell, 0.06), 1], [1, tone(shell, -0.14), 1]]));
    c.fill();
    c.save();
    c.translate(0, 2);
    c.scale(0.86, 0.86);
    eggPath(c, 0, 0, 92);
    c.restore();
    setc(c, CAST.albumen, 0.95);
    c.fill();
    c.new_path();
    c.arc(0, 6, 30, 0, 2 * Math.PI);
    c.set_source(radial(-8, -2, 2, 0, 6, 32, [[0, mix(CAST.yolk, '#ffffff', 0.35), 1], [0.7, CAST.yolk, 1], [1, tone(CAST.yolk, -0.12), 1]]));
    c.fill();
    c.save();
    c.new_path();
    c.arc(0, 6, 30, 0, 2 * Math.PI);
    c.clip();
    vessels(c, 0, 6, 16 + 40 * k, t, new Random(treeSeed), CAST.vessel, 1.4);
    c.restore();
    embryo(ex, c, 0, 6, 16 + 20 * k, t, k);
  } else {
    // the embryo up close in its sac, vessels leaving it across the yolk
    c.save();
    c.new_path();
    c.arc(0, 0, 47, 0, 2 * Math.PI);
    c.clip();
    c.set_source(radial(-10, -10, 4, 0, 0, 60, [[0, mix(CAST.yolk, '#ffffff', 0.3), 1], [1, tone(CAST.yolk, -0.1), 1]]));
    c.paint();
    vessels(c, 0, 0, 110, t, new Random(treeSeed), CAST.vessel, 2.6);
    c.restore();
    embryo(ex, c, 0, 2 + Math.sin(0.9 * t), 68, t, 0.4 + 0.6 * k);
  }
  c.restore();
}

registerSubject(
  'hen_egg_with_embryo',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_hen_egg_with_embryo', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawEmbryoEgg(importModule('explain'), c, args)));
  },
  [{ name: 'hen_egg_with_embryo', fn: 'draw_hen_egg_with_embryo' }],
);
