// A heavy cast-iron kettle weight: a round, matte black-grey iron ball with a flat base and a
// thick looped handle cast in one piece, a raised round plate on its face for the mass, the
// iron pitted with casting pores and a few rust-brown specks.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, setc, smooth } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact, glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { clipCloseUp } from './paths';

const CAST = castOf({ iron: '#3b3d40', ironLight: '#6a6e73', pore: '#1c1d1f', rust: '#8a4a26', plate: '#4a4d51', rope: '#b08a5a', floor: '#5a4a3a', dust: '#c9b8a0', shade: '#0d0d0e' });
const POSES = ['rest', 'hang', 'drop', 'close'];

// The weight with its base at (x, y + 0.5 s) and handle top at (x, y - 0.5 s), turned by rot
// about the handle top.
function weight(explain: PyModule, c: Context, x: number, y: number, s: number, rot: number, t: number, r: Random): void {
  const R = 0.33 * s, cy = y + 0.5 * s - 0.92 * R;
  const px = x, py = y - 0.5 * s;
  c.save();
  c.translate(px, py);
  c.rotate(rot);
  c.translate(-px, -py);
  // the handle: a thick loop from the shoulders up to the top
  const handle = (g: Context) => {
    g.new_path();
    g.move_to(x - 0.72 * R, cy - 0.5 * R);
    g.curve_to(x - 1.0 * R, y - 0.54 * s, x + 1.0 * R, y - 0.54 * s, x + 0.72 * R, cy - 0.5 * R);
    g.line_to(x + 0.46 * R, cy - 0.7 * R);
    g.curve_to(x + 0.64 * R, y - 0.36 * s, x - 0.64 * R, y - 0.36 * s, x - 0.46 * R, cy - 0.7 * R);
    g.close_path();
  };
  solid(explain, c, handle, CAST.iron, x, y - 0.3 * s, 0.3 * s, 1, 0.2, 0.3, true);
  // the ball with its flat base
  const body = (g: Context) => {
    const cut = Math.acos(0.92);
    g.new_path();
    g.arc(x, cy, R, Math.PI / 2 + cut, Math.PI / 2 - cut + 2 * Math.PI);
    g.close_path();
  };
  solid(explain, c, body, CAST.iron, x, cy, R, 1, 0.3, 0.35, true);
  // the raised plate where the mass is cast
  solid(explain, c, (g: Context) => g.arc(x - 0.05 * R, cy + 0.12 * R, 0.32 * R, 0, 2 * Math.PI), CAST.plate, x - 0.05 * R, cy + 0.12 * R, 0.32 * R, 1, 0.15, 0.2, true);
  c.set_line_width(Math.max(1, 0.04 * R));
  for (const dx of [-0.12, 0, 0.12]) {
    c.new_path();
    c.move_to(x - 0.05 * R + dx * R, cy + 0.02 * R);
    c.line_to(x - 0.05 * R + dx * R, cy + 0.22 * R);
    setc(c, CAST.ironLight, 0.6);
    c.stroke();
  }
  // casting pores and rust specks
  for (let i = 0; i < 30; i++) {
    const ang = r.uniform(0, 2 * Math.PI), d = Math.sqrt(r.uniform(0, 1)) * 0.88 * R;
    const rust = r.random() < 0.25;
    c.new_path();
    c.arc(x + Math.cos(ang) * d, cy + Math.sin(ang) * d, (rust ? 0.025 : 0.015) * R, 0, 2 * Math.PI);
    setc(c, rust ? CAST.rust : CAST.pore, rust ? 0.6 : 0.7);
    c.fill();
  }
  // a soft highlight sliding over the shoulder as the light catches it
  glow(c, x - 0.45 * R + 0.08 * R * Math.sin(0.9 * t), cy - 0.45 * R, 0.3 * R, '#ffffff', 0.14);
  c.restore();
}

function drawWeight(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  if (P === 'close') {
    // the iron's face up close: grainy grey-black, pores, rust blooms, a moving sheen
    c.save();
    clipCloseUp(c, X, Y, S);
    solid(explain, c, (g: Context) => g.arc(X, Y, 0.48 * S, 0, 2 * Math.PI), CAST.iron, X, Y, 0.48 * S, 1, 0.1, 0.3, false);
    for (let i = 0; i < 160; i++) {
      const px = X + r.uniform(-0.48, 0.48) * S, py = Y + r.uniform(-0.48, 0.48) * S;
      const rust = r.random() < 0.12;
      c.new_path();
      c.arc(px, py, r.uniform(0.004, rust ? 0.03 : 0.012) * S, 0, 2 * Math.PI);
      setc(c, rust ? CAST.rust : r.random() < 0.5 ? CAST.pore : CAST.ironLight, rust ? 0.5 : 0.6);
      c.fill();
    }
    const sx = X - 0.5 * S + ((0.2 * t) % 1) * S;
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.set_source(linear(sx - 0.2 * S, Y - 0.5 * S, sx + 0.2 * S, Y + 0.5 * S, [[0, '#ffffff', 0], [0.5, '#ffffff', 0.1], [1, '#ffffff', 0]]));
    c.fill();
    c.restore();
    return;
  }
  if (P === 'hang') {
    // hanging on a short rope from above, swinging less as amount grows (settling)
    const s = 0.8 * S, top = Y - 0.5 * S;
    const swing = 0.18 * (1 - 0.7 * smooth(a)) * Math.sin(2.2 * t);
    const hx = X + Math.sin(swing) * 0.2 * S, hy = top + Math.cos(swing) * 0.2 * S;
    c.new_path();
    c.move_to(X, top);
    c.line_to(hx, hy + 0.04 * S);
    setc(c, CAST.rope, 1);
    c.set_line_width(Math.max(1.5, 0.015 * S));
    c.stroke();
    weight(explain, c, hx, hy + 0.5 * s - 0.02 * S, s, swing, t, r);
    return;
  }
  const floor = Y + 0.45 * S;
  if (P === 'rest') {
    const s = 0.9 * S;
    contact(c, X, floor, 0.7 * s, 0.4, CAST.shade, CAST.shade);
    weight(explain, c, X, floor - 0.5 * s, s, 0, t, r);
    return;
  }
  // drop: falls from above and lands with a thud; dust puffs out at the landing
  const s = 0.7 * S;
  const fall = smooth(Math.min(1, a / 0.7));
  const landed = a >= 0.7;
  const y = floor - 0.5 * s - (1 - fall) * 0.2 * S;
  const k = landed ? (a - 0.7) / 0.3 : 0;
  const bounce = landed ? 0.03 * S * Math.sin(Math.PI * k) * (1 - k) : 0;
  contact(c, X, floor, (0.4 + 0.3 * fall) * s, 0.15 + 0.3 * fall, CAST.shade, CAST.shade);
  if (landed) {
    for (let i = 0; i < 10; i++) {
      const side = i % 2 ? 1 : -1, dist = Math.min(0.42 * S, (0.3 + 0.15 * k + 0.02 * i) * s);
      c.new_path();
      c.arc(X + side * dist, floor - 0.02 * S - 0.05 * S * k * ((i % 3) + 1) + 0.005 * S * Math.sin(3 * t + i), (0.02 + 0.02 * k) * S, 0, 2 * Math.PI);
      setc(c, CAST.dust, 0.45 * (1 - 0.6 * k));
      c.fill();
    }
  }
  weight(explain, c, X, y - bounce, s, 0, t, r);
}

const NAMES = ['iron_kettle_weight', 'weight', 'heavy_iron_weight'];

registerSubject(
  'iron_kettle_weight',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const n of NAMES) setProp(m, 'draw_' + n, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawWeight(n, importModule('explain'), c, args)));
  },
  NAMES.map((n) => ({ name: n, fn: 'draw_' + n })),
);

