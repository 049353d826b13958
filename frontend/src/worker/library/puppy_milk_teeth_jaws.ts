// A puppy's jaws in side view, facing right, with its milk (deciduous) teeth: in each half-jaw
// three tiny incisors at the front, one long needle-sharp canine and three pointed premolars,
// 28 in all and no molars; pink gums under golden muzzle fur. From about three months they are
// shed and the larger, whiter adult teeth (42) push up in their place.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  fur: '#e0b060', gum: '#e88a94', gumDark: '#b85a66', mouth: '#6a2a30', tongue: '#f07a8a', milk: '#fbf7ee', adult: '#f4efe2', enamel: '#ffffff', bud: '#efe6d2', nose: '#1c1614',
});
const POSES = ['open', 'bite', 'shed', 'close'];

// Teeth of one half-jaw, front to back: x along the jaw (0 front .. 1 back), length, width, kind.
const MILK = [
  { u: 0.02, len: 0.035, w: 0.016, kind: 'incisor' },
  { u: 0.06, len: 0.035, w: 0.016, kind: 'incisor' },
  { u: 0.1, len: 0.04, w: 0.017, kind: 'incisor' },
  { u: 0.2, len: 0.11, w: 0.03, kind: 'canine' },
  { u: 0.38, len: 0.045, w: 0.035, kind: 'premolar' },
  { u: 0.52, len: 0.055, w: 0.04, kind: 'premolar' },
  { u: 0.66, len: 0.06, w: 0.045, kind: 'premolar' },
] as const;
const MOLARS = [{ u: 0.8, len: 0.05, w: 0.06 }, { u: 0.92, len: 0.04, w: 0.05 }];

// A tooth standing on the gum at (x, y), pointing along dir (1 down, -1 up).
function tooth(c: Context, x: number, y: number, len: number, w: number, dir: number, col: string, alpha: number, hook: number): void {
  if (alpha <= 0 || len <= 0) return;
  c.new_path();
  c.move_to(x - w / 2, y);
  c.curve_to(x - w / 2, y + dir * 0.5 * len, x - 0.1 * w + hook, y + dir * 0.9 * len, x + hook, y + dir * len);
  c.curve_to(x + 0.2 * w + hook, y + dir * 0.8 * len, x + w / 2, y + dir * 0.4 * len, x + w / 2, y);
  c.close_path();
  c.set_source(linear(x - w / 2, y, x + w / 2, y, [[0, tone(col, -0.12), alpha], [0.4, col, alpha], [1, tone(col, -0.2), alpha]]));
  c.fill_preserve();
  setc(c, tone(col, -0.45), 0.6 * alpha);
  c.set_line_width(Math.max(0.6, 0.08 * w));
  c.stroke();
}

type Jaw = { x0: number; x1: number; y: number; dir: number };

function teeth(c: Context, S: number, j: Jaw, shed: number, order: number[], t: number): void {
  const at = (u: number) => j.x1 - (j.x1 - j.x0) * u;
  MILK.forEach((m, i) => {
    // each tooth's turn to be shed comes in the usual order, incisors first
    const k = Math.max(0, Math.min(1, shed * 2.2 - order[i] * 0.16));
    const milkAlpha = 1 - smooth(Math.min(1, k * 2));
    const drop = k > 0 && k < 0.5 ? 0.04 * S * k * 2 : 0;
    const adult = smooth(Math.max(0, (k - 0.35) / 0.65));
    const x = at(m.u);
    tooth(c, x, j.y, adult * m.len * 1.25 * S, m.w * 1.3 * S, j.dir, CAST.adult, adult, j.dir * 0.1 * m.w * S);
    tooth(c, x, j.y + j.dir * drop, m.len * S, m.w * S, j.dir, CAST.milk, milkAlpha, m.kind === 'canine' ? -0.004 * S : 0);
    if (m.kind === 'canine' && milkAlpha > 0.5) {
      // the needle tips catch the light
      c.new_path();
      c.arc(x, j.y + j.dir * 0.92 * m.len * S, 0.004 * S, 0, 2 * Math.PI);
      setc(c, CAST.enamel, 0.6 + 0.3 * Math.sin(3 * t));
      c.fill();
    }
  });
  // the adult molars appear at the back, where the puppy had none
  const molar = smooth(Math.max(0, shed * 1.6 - 0.6));
  for (const m of MOLARS) tooth(c, at(m.u), j.y, molar * m.len * S, m.w * S, j.dir, CAST.adult, molar, 0);
}

function drawJaws(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const fur = mix(CAST.fur, r.uniform(0, 1) < 0.5 ? '#ecd09a' : '#c98a42', r.uniform(0, 0.6));
  const order = [0, 0, 1, 4, 2, 3, 3].map((v) => v + r.uniform(-0.2, 0.2));
  if (P === 'close') {
    // one milk canine up close: a thin curved needle on the gum; below it, cut away, the adult
    // canine's bud growing up as amount grows and the milk root melting away
    const gumY = Y - 0.05 * S, grow = smooth(a);
    c.new_path();
    c.rectangle(X - 0.46 * S, Y - 0.48 * S, 0.92 * S, 0.43 * S);
    setc(c, CAST.mouth, 0.5);
    c.fill();
    c.new_path();
    c.rectangle(X - 0.46 * S, gumY, 0.92 * S, 0.5 * S);
    c.set_source(linear(0, gumY, 0, gumY + 0.5 * S, [[0, CAST.gum, 1], [1, CAST.gumDark, 1]]));
    c.fill();
    const budY = gumY + 0.42 * S - 0.22 * S * grow;
    glow(c, X + 0.02 * S, budY - 0.1 * S, 0.22 * S, '#ffffff', 0.15);
    tooth(c, X + 0.02 * S, budY, 0.28 * S, 0.2 * S, -1, CAST.bud, 0.95, 0);
    // the milk root, shortening as the bud rises
    const root = 0.26 * S * (1 - 0.85 * grow);
    c.new_path();
    c.move_to(X - 0.03 * S, gumY);
    c.line_to(X - 0.01 * S, gumY + root);
    c.line_to(X + 0.01 * S, gumY + root);
    c.line_to(X + 0.03 * S, gumY);
    c.close_path();
    setc(c, tone(CAST.milk, -0.15), 0.9);
    c.fill();
    const wob = 0.01 * S * Math.sin(2 * t) * grow;
    tooth(c, X + wob, gumY + 0.005 * S, 0.42 * S, 0.08 * S, -1, CAST.milk, 1, -0.02 * S);
    glow(c, X - 0.02 * S + wob, gumY - 0.4 * S, 0.04 * S, CAST.enamel, 0.5 + 0.3 * Math.sin(3 * t));
    return;
  }
  // the jaws hinge at the back; open gapes, bite snaps shut on each chomp, shed rests half open
  const gape = P === 'open' ? 0.3 + 0.05 * Math.sin(2 * t) : P === 'bite' ? 0.32 * (1 - (0.3 + 0.7 * smooth(a)) * (0.5 + 0.5 * Math.sin(4 * t))) : 0.22 + 0.02 * Math.sin(1.5 * t);
  const shed = P === 'shed' ? a : 0;
  const hx = X - 0.4 * S, hy = Y;
  const x1 = X + 0.38 * S;
  // upper jaw: the muzzle with its fur above, the gum along its edge, nose at the tip
  c.new_path();
  c.move_to(hx, hy - 0.42 * S);
  c.curve_to(X, hy - 0.4 * S, X + 0.3 * S, hy - 0.3 * S, x1 + 0.06 * S, hy - 0.16 * S);
  c.line_to(x1 + 0.06 * S, hy - 0.06 * S);
  c.line_to(hx, hy - 0.06 * S);
  c.close_path();
  c.set_source(linear(0, hy - 0.42 * S, 0, hy - 0.06 * S, [[0, tone(fur, 0.1), 1], [1, tone(fur, -0.15), 1]]));
  c.fill();
  c.new_path();
  c.arc(x1 + 0.04 * S, hy - 0.17 * S, 0.05 * S, 0, 2 * Math.PI);
  setc(c, CAST.nose, 1);
  c.fill();
  // the dark inside of the mouth, opening with the jaw
  c.new_path();
  c.move_to(hx, hy - 0.06 * S);
  c.line_to(x1, hy - 0.06 * S);
  c.line_to(hx + (x1 - hx) * Math.cos(gape), hy + (x1 - hx) * Math.sin(gape));
  c.close_path();
  setc(c, CAST.mouth, 1);
  c.fill();
  c.save();
  c.translate(hx, hy);
  c.rotate(gape);
  c.translate(-hx, -hy);
  // lower jaw with the tongue lying in it
  c.new_path();
  c.move_to(hx, hy + 0.06 * S);
  c.line_to(x1, hy + 0.06 * S);
  c.curve_to(x1 + 0.02 * S, hy + 0.18 * S, X, hy + 0.26 * S, hx, hy + 0.24 * S);
  c.close_path();
  c.set_source(linear(0, hy + 0.06 * S, 0, hy + 0.26 * S, [[0, tone(fur, -0.05), 1], [1, tone(fur, -0.25), 1]]));
  c.fill();
  c.new_path();
  c.rectangle(hx, hy + 0.02 * S, x1 - hx, 0.05 * S);
  setc(c, CAST.gum, 1);
  c.fill();
  c.new_path();
  c.move_to(hx + 0.1 * S, hy + 0.02 * S);
  c.curve_to(X, hy - 0.04 * S, X + 0.2 * S, hy - 0.02 * S, X + 0.26 * S, hy + 0.02 * S);
  setc(c, CAST.tongue, 1);
  c.fill();
  teeth(c, S, { x0: hx + 0.05 * S, x1: x1 - 0.01 * S, y: hy + 0.02 * S, dir: -1 }, shed, order, t);
  c.restore();
  // the mouth's inside behind the teeth, then the upper gum and its teeth over it
  c.new_path();
  c.rectangle(hx, hy - 0.08 * S, x1 - hx + 0.02 * S, 0.05 * S);
  setc(c, CAST.gum, 1);
  c.fill();
  teeth(c, S, { x0: hx + 0.05 * S, x1: x1 - 0.03 * S, y: hy - 0.04 * S, dir: 1 }, shed, order, t);
}

const NAMES = ['puppy_milk_teeth_jaws', 'puppy_milk_teeth'];

registerSubject(
  'puppy_milk_teeth_jaws',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawJaws(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
