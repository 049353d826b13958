// A blue tit: a small round songbird with an azure-blue cap, white cheeks crossed by a black
// stripe through the eye, a dark blue collar and black bib, yellow breast, olive-green back,
// blue wings with a white bar, a blue tail and a short dark bill; perched, flying, hanging
// upside down from a twig, or its head up close.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { EYE_ARGS, eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ell } from './paths';

const CAST = castOf({
  cap: '#3a8fd6', wing: '#4a86c8', flight: '#2c4f86', bar: '#f4f6f2', cheek: '#f7f7f2', stripe: '#14181f',
  collar: '#1f2f5c', breast: '#f2d232', belly: '#e6d27a', back: '#8a9a4a', bill: '#2a2622', leg: '#6f7f96',
  twig: '#6b4a2e', bud: '#8aa04a', eye: '#1a120c', shadow: '#10141a',
});
const POSES = ['perch', 'flight', 'hang', 'close'];

// One wing: a rounded blade from the shoulder, blue coverts, dark flight feathers with pale
// edges and the white bar across; `lift` raises it (flight), `far` dims the wing behind.
function wing(ex: PyModule, c: Context, x: number, y: number, len: number, ang: number, lift: number, far: boolean): void {
  c.save();
  c.translate(x, y);
  c.rotate(ang - lift);
  const k = far ? -0.12 : 0;
  c.new_path();
  c.move_to(0, -5);
  c.curve_to(-len * 0.35, -9, -len * 0.8, -6, -len, 1);
  c.curve_to(-len * 0.7, 5, -len * 0.3, 7, 0, 5);
  c.close_path();
  setc(c, tone(CAST.flight, k), 1);
  c.fill();
  for (let i = 0; i < 5; i++) {
    const u = 0.45 + 0.12 * i;
    c.new_path();
    c.move_to(-len * u, -3 + i);
    c.line_to(-len * (u + 0.16), 2 + 0.5 * i);
    setc(c, mix(CAST.flight, '#cfd8e6', 0.45), far ? 0.3 : 0.6);
    c.set_line_width(0.8);
    c.stroke();
  }
  // the coverts, then the white bar along their lower edge
  c.new_path();
  c.move_to(0, -5);
  c.curve_to(-len * 0.25, -8, -len * 0.45, -5, -len * 0.5, 0);
  c.curve_to(-len * 0.35, 3, -len * 0.15, 4, 0, 4);
  c.close_path();
  setc(c, tone(CAST.wing, k), 1);
  c.fill();
  c.new_path();
  c.move_to(-len * 0.08, 2.6);
  c.curve_to(-len * 0.2, 3.4, -len * 0.38, 2.2, -len * 0.5, -0.4);
  setc(c, CAST.bar, far ? 0.6 : 0.95);
  c.set_line_width(1.8);
  c.set_line_cap('round');
  c.stroke();
  c.restore();
}

// The bird in a frame of 100 units with its feet at (0, 0), facing right.
function bird(ex: PyModule, c: Context, t: number, seed: number, feel: EyeFeel, mode: 'perch' | 'flight', flap: number, r: Random): void {
  const breathe = 1 + 0.025 * Math.sin(2.6 * t);
  const bob = mode === 'perch' ? 3 * Math.sin(1.7 * t) ** 8 : 0;
  const tint = r.uniform(-0.06, 0.06);
  const cap = tone(CAST.cap, tint), breast = tone(CAST.breast, tint / 2);
  // tail behind everything, bobbing
  c.save();
  c.translate(-20, -14);
  c.rotate(0.32 + 0.06 * bob / 3 + (mode === 'flight' ? -0.2 : 0));
  c.new_path();
  c.move_to(0, -3.5);
  c.line_to(-26, -4.5);
  c.line_to(-27, 4);
  c.line_to(0, 3.5);
  c.close_path();
  setc(c, tone(CAST.wing, -0.08), 1);
  c.fill();
  c.new_path();
  c.move_to(-4, 0);
  c.line_to(-26, 0);
  setc(c, CAST.flight, 0.7);
  c.set_line_width(0.8);
  c.stroke();
  c.restore();
  if (mode === 'flight') wing(ex, c, 0, -30, 30, 0.25, flap, true);
  // legs and toes round the twig
  if (mode === 'perch') {
    for (const dx of [-4, 3]) {
      limb(ex, c, [[dx, -10], [dx, -6], [dx + 1, -3], [dx + 1, 0]], 1.2, 1, CAST.leg, 1, 0.1, false, 8);
      c.new_path();
      c.move_to(dx - 3, 0.5);
      c.line_to(dx + 5, 0.5);
      setc(c, tone(CAST.leg, -0.15), 1);
      c.set_line_width(1.4);
      c.set_line_cap('round');
      c.stroke();
    }
  }
  // body: yellow below, olive-green above, a faint dark line down the belly
  const bx = -2, by = -23;
  solid(ex, c, (g: Context) => ell(g, bx, by, 23, 16 * breathe, -0.28), breast, bx, by, 20, 1, 0.25, 0.3, true);
  c.save();
  ell(c, bx, by, 23, 16 * breathe, -0.28);
  c.clip();
  c.new_path();
  c.move_to(-30, -30);
  c.curve_to(-10, -30, 6, -38, 22, -40);
  c.line_to(22, -60);
  c.line_to(-30, -60);
  c.close_path();
  setc(c, CAST.back, 1);
  c.fill();
  c.new_path();
  c.move_to(8, -24);
  c.curve_to(4, -16, -2, -12, -8, -9);
  setc(c, mix(breast, CAST.stripe, 0.45), 0.45);
  c.set_line_width(2.2);
  c.stroke();
  ell(c, 4, -9, 12, 6, -0.3);
  setc(c, CAST.belly, 0.5);
  c.fill();
  c.restore();
  if (mode === 'perch') wing(ex, c, 5, -27, 30, 0.4 + 0.02 * Math.sin(2.6 * t), 0, false);
  // head: blue cap, white cheeks, black eye stripe, dark collar and bib
  const hx = 17, hy = -40 + bob * 0.3;
  c.save();
  c.translate(hx, hy);
  c.rotate(0.05 * Math.sin(0.9 * t) + feel.look[1] * 0.1);
  c.translate(-hx, -hy);
  solid(ex, c, (g: Context) => ell(g, hx, hy, 13, 12), CAST.cheek, hx, hy, 12, 1, 0.2, 0.2, false);
  c.save();
  ell(c, hx, hy, 13, 12);
  c.clip();
  // the collar runs from the nape round under the cheek into the bib
  c.new_path();
  c.move_to(hx - 14, hy - 3);
  c.curve_to(hx - 8, hy + 4, hx, hy + 10, hx + 8, hy + 9);
  c.line_to(hx + 8, hy + 14);
  c.line_to(hx - 14, hy + 14);
  c.close_path();
  setc(c, CAST.collar, 1);
  c.fill();
  c.new_path();
  c.move_to(hx + 3, hy + 8);
  c.curve_to(hx + 8, hy + 7, hx + 11, hy + 4, hx + 12, hy + 2);
  c.line_to(hx + 14, hy + 14);
  c.line_to(hx + 3, hy + 14);
  c.close_path();
  setc(c, CAST.stripe, 1);
  c.fill();
  // the cap, edged white above the eye stripe
  c.new_path();
  c.move_to(hx - 14, hy - 2);
  c.curve_to(hx - 6, hy - 6, hx + 4, hy - 7, hx + 14, hy - 3);
  c.line_to(hx + 14, hy - 14);
  c.line_to(hx - 14, hy - 14);
  c.close_path();
  setc(c, mix(cap, '#ffffff', 0.15), 1);
  c.fill();
  ell(c, hx - 1, hy - 9, 12, 4.5, 0.05);
  setc(c, cap, 1);
  c.fill();
  c.new_path();
  c.move_to(hx + 13, hy - 1);
  c.curve_to(hx + 6, hy - 2, hx - 4, hy - 1, hx - 13, hy + 2);
  setc(c, CAST.stripe, 1);
  c.set_line_width(3.2);
  c.stroke();
  c.restore();
  // short dark conical bill
  c.new_path();
  c.move_to(hx + 11.5, hy - 3);
  c.line_to(hx + 18, hy - 0.5);
  c.line_to(hx + 11.5, hy + 2);
  c.close_path();
  setc(c, CAST.bill, 1);
  c.fill();
  subjectEye(c, hx + 6, hy - 1.2, 2.6, t, seed, feel, { iris: CAST.eye, lid: CAST.stripe, ratio: 0.9, dilate: 0.5 });
  c.restore();
  if (mode === 'flight') wing(ex, c, 4, -32, 32, 0.3, flap, false);
}

function drawBlueTit(ex: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('blue_tit', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('blue_tit', args[7], args[8], P === 'close' ? 1 : 0.8);
  if (!(S > 0)) return;
  const r = new Random(seed);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  const twig = (y: number) => {
    c.new_path();
    c.move_to(-48, y + 2);
    c.curve_to(-20, y - 1, 20, y + 1, 48, y - 3);
    setc(c, CAST.twig, 1);
    c.set_line_width(3.5);
    c.set_line_cap('round');
    c.stroke();
    c.new_path();
    c.move_to(30, y - 1.5);
    c.line_to(40, y - 9);
    c.stroke();
    ell(c, 41, y - 10, 2.2, 3.2, 0.7);
    setc(c, CAST.bud, 1);
    c.fill();
  };
  if (P === 'perch') {
    const sway = 0.02 * Math.sin(0.8 * t);
    c.rotate(sway);
    twig(22);
    c.translate(2, 22);
    bird(ex, c, t, seed, feel, 'perch', 0, r);
  } else if (P === 'flight') {
    // wings beat fast; the body rises and falls in the bounding flight of small birds
    const flap = 1.1 * Math.sin(14 * t);
    contact(c, 0, 46, 60, 0.25, CAST.shadow, CAST.shadow);
    c.translate(4 * Math.sin(0.7 * t), 24 + 4 * Math.sin(3.5 * t));
    c.rotate(-0.08);
    bird(ex, c, t, seed, feel, 'flight', flap, r);
  } else if (P === 'hang') {
    // it swings round under the twig to feed upside down, as tits do
    const k = smooth(a), ty = 22 - 52 * k;
    twig(ty);
    c.translate(2 - 16 * Math.sin(Math.PI * k), ty);
    c.rotate(Math.PI * 0.92 * k + 0.05 * Math.sin(2 * t));
    bird(ex, c, t, seed, feel, 'perch', 0, r);
  } else {
    // the head up close: cap, cheek, eye stripe and bill filling the box
    c.save();
    c.new_path();
    c.rectangle(-50, -50, 100, 100);
    c.clip();
    c.scale(2.7, 2.7);
    c.translate(-14, 40);
    bird(ex, c, t, seed, feel, 'perch', 0, r);
    c.restore();
  }
  c.restore();
}

const ARGS = DRAW_ARGS + ', ' + EYE_ARGS;

registerSubject(
  'blue_tit',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_blue_tit', pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawBlueTit(importModule('explain'), c, args)));
  },
  [{ name: 'blue_tit', fn: 'draw_blue_tit' }],
);
