// A dog's front paw seen from below: four oval digital pads in an arc, each with its blunt
// claw beyond, the big heart-shaped metacarpal pad behind them, the small carpal pad up the
// back of the wrist, the dewclaw on the inner side, fur between and round the pads. The pads
// are black, rough and leathery; stepping, they press flat and the toes spread.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ellipse } from './paths';

const CAST = castOf({ fur: '#c8954f', furDark: '#7a5330', pad: '#2a2422', padLit: '#5a504b', claw: '#3b3530', clawTip: '#bfb4a6', skin: '#8a6a5e' });
const POSES = ['rest', 'step', 'close'];

// A pad's rough face: tiny cone-shaped papillae catching the light.
function texture(c: Context, x: number, y: number, rx: number, ry: number, rnd: Random, n: number, r: number): void {
  for (let i = 0; i < n; i++) {
    const ang = rnd.uniform(0, 2 * Math.PI), d = Math.sqrt(rnd.uniform(0, 1)) * 0.88;
    c.new_path();
    c.arc(x + rx * d * Math.cos(ang), y + ry * d * Math.sin(ang), r, 0, 2 * Math.PI);
    setc(c, CAST.padLit, 0.5);
    c.fill();
  }
}

function pad(explain: PyModule, c: Context, path: (g: Context) => void, x: number, y: number, r: number, rx: number, ry: number, rnd: Random, S: number): void {
  solid(explain, c, path, CAST.pad, x, y, r, 1, 0.35, 0.25, true);
  texture(c, x, y, rx, ry, rnd, Math.round(40 * (rx * ry) / (0.01 * S * S)) + 6, Math.max(0.5, 0.004 * S));
}

function paw(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, press: number, fur: string): void {
  const spread = 1 + 0.22 * press, flat = 1 + 0.2 * press;
  const rnd = new Random(9);
  // the leg and paw outline in fur, the carpal pad near the top
  const fr = (g: Context) => {
    g.new_path();
    g.move_to(X - 0.14 * S, Y - 0.5 * S);
    g.line_to(X + 0.14 * S, Y - 0.5 * S);
    g.curve_to(X + 0.16 * S, Y - 0.2 * S, X + 0.34 * S * spread, Y - 0.05 * S, X + 0.3 * S * spread, Y + 0.22 * S);
    g.curve_to(X + 0.26 * S, Y + 0.44 * S, X - 0.26 * S, Y + 0.44 * S, X - 0.3 * S * spread, Y + 0.22 * S);
    g.curve_to(X - 0.34 * S * spread, Y - 0.05 * S, X - 0.16 * S, Y - 0.2 * S, X - 0.14 * S, Y - 0.5 * S);
    g.close_path();
  };
  solid(explain, c, fr, fur, X, Y, 0.35 * S, 1, 0.3, 0.15, true);
  c.set_line_width(Math.max(0.5, 0.005 * S));
  for (let i = 0; i < 90; i++) {
    const hx = X + rnd.uniform(-0.28, 0.28) * S, hy = Y + rnd.uniform(-0.48, 0.36) * S;
    c.new_path();
    c.move_to(hx, hy);
    c.line_to(hx + 0.006 * S * Math.sin(t + i), hy + 0.03 * S);
    setc(c, i % 3 ? tone(fur, -0.2) : tone(fur, 0.2), 0.5);
    c.stroke();
  }
  pad(explain, c, (g) => { g.new_path(); ellipse(g, X, Y - 0.36 * S, 0.05 * S, 0.04 * S); }, X, Y - 0.36 * S, 0.05 * S, 0.05 * S, 0.04 * S, rnd, S);
  // the dewclaw, high on the inner (left) side, off the ground
  c.new_path();
  ellipse(c, X - 0.17 * S, Y - 0.22 * S, 0.03 * S, 0.025 * S);
  setc(c, CAST.pad, 1);
  c.fill();
  c.new_path();
  c.move_to(X - 0.19 * S, Y - 0.24 * S);
  c.curve_to(X - 0.22 * S, Y - 0.28 * S, X - 0.24 * S, Y - 0.26 * S, X - 0.25 * S, Y - 0.22 * S);
  setc(c, CAST.claw, 1);
  c.set_line_width(Math.max(1, 0.014 * S));
  c.stroke();
  // the metacarpal pad: a broad heart shape with three lobes toward the wrist
  const my = Y + 0.05 * S;
  const mp = (g: Context) => {
    g.new_path();
    g.move_to(X, my + 0.12 * S * flat);
    g.curve_to(X + 0.1 * S * spread, my + 0.1 * S * flat, X + 0.16 * S * spread, my + 0.02 * S, X + 0.13 * S * spread, my - 0.06 * S);
    g.curve_to(X + 0.1 * S, my - 0.11 * S, X + 0.04 * S, my - 0.06 * S, X, my - 0.1 * S);
    g.curve_to(X - 0.04 * S, my - 0.06 * S, X - 0.1 * S, my - 0.11 * S, X - 0.13 * S * spread, my - 0.06 * S);
    g.curve_to(X - 0.16 * S * spread, my + 0.02 * S, X - 0.1 * S * spread, my + 0.1 * S * flat, X, my + 0.12 * S * flat);
    g.close_path();
  };
  pad(explain, c, mp, X, my, 0.14 * S, 0.13 * S, 0.1 * S, rnd, S);
  // four digital pads in an arc, the middle two further forward, a claw beyond each
  const toes: [number, number][] = [[-0.2, 0.22], [-0.07, 0.29], [0.07, 0.29], [0.2, 0.22]];
  for (const [tx0, ty0] of toes) {
    const tx = X + tx0 * S * spread, ty = Y + ty0 * S + 0.01 * S * press * Math.sign(ty0);
    const rot = tx0 * 1.6;
    const cx = tx + Math.sin(-rot) * -0.085 * S, cy = ty + Math.cos(rot) * 0.085 * S;
    c.new_path();
    c.move_to(tx + Math.sin(-rot) * -0.04 * S - 0.015 * S, ty + 0.04 * S);
    c.curve_to(cx - 0.01 * S, cy - 0.01 * S, cx, cy + 0.01 * S, cx, cy + 0.02 * S);
    c.curve_to(cx + 0.005 * S, cy, cx + 0.02 * S, cy - 0.02 * S, tx + Math.sin(-rot) * -0.04 * S + 0.015 * S, ty + 0.04 * S);
    c.close_path();
    c.set_source(radial(cx, cy, 0, cx, cy, 0.05 * S, [[0, CAST.clawTip, 1], [1, CAST.claw, 1]]));
    c.fill();
    pad(explain, c, (g) => { g.new_path(); ellipse(g, tx, ty, 0.055 * S * flat, 0.065 * S * flat, rot); }, tx, ty, 0.065 * S, 0.05 * S, 0.06 * S, rnd, S);
  }
}

function drawPaw(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const explain = importModule('explain');
  const v = new Random(seed);
  const fur = mix(CAST.fur, v.uniform(0, 1) < 0.5 ? CAST.furDark : '#e8d7b8', v.uniform(0, 0.7));
  if (P === 'close') {
    // one digital pad up close: its cone-shaped papillae, slowly flexing
    const k = 1 + 0.03 * Math.sin(1.4 * t) * (0.4 + 0.6 * a);
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    setc(c, fur, 1);
    c.fill();
    solid(explain, c, (g: Context) => { g.new_path(); ellipse(g, X, Y, 0.42 * S * k, 0.4 * S * k); }, CAST.pad, X, Y, 0.42 * S, 1, 0.35, 0.3, true);
    const rnd = new Random(4);
    for (let i = 0; i < 150; i++) {
      const ang = rnd.uniform(0, 2 * Math.PI), d = Math.sqrt(rnd.uniform(0, 1)) * 0.92;
      const px = X + 0.42 * S * k * d * Math.cos(ang), py = Y + 0.4 * S * k * d * Math.sin(ang), r = 0.018 * S * (1 - 0.4 * d);
      c.new_path();
      c.move_to(px - r, py + 0.6 * r);
      c.line_to(px, py - r);
      c.line_to(px + r, py + 0.6 * r);
      c.close_path();
      setc(c, tone(CAST.padLit, 0.1 - 0.2 * d), 0.8);
      c.fill();
    }
    c.restore();
    return;
  }
  const press = P === 'step' ? smooth(a) * (0.6 + 0.4 * Math.sin(2.2 * t) ** 2) : 0.05 * (1 + Math.sin(1.3 * t));
  paw(explain, c, X, Y, S, t, press, fur);
}

registerSubject(
  'dog_forepaw',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_dog_forepaw', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawPaw('dog_forepaw', c, args)));
  },
  [{ name: 'dog_forepaw', fn: 'draw_dog_forepaw' }],
);
