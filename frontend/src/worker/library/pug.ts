// A pug: a small, square, thickset dog with a short fawn coat, a black mask on its flat,
// deeply wrinkled face, large round dark eyes, small black folded ears, a tightly curled tail
// over the hip and short sturdy legs; the body in profile, the face turned to the viewer.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { EYE_ARGS, eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { ell } from './paths';
import { haunch, leg, legSwing, type Gait } from './quadruped_side';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  fawn: '#d8b27c', apricot: '#d49a5c', silver: '#c9b9a2', mask: '#231c18', ear: '#2a201a', nose: '#141010',
  trace: '#6a5238', tongue: '#e0707a', iris: '#3a2414', white: '#f1ebe3', paw: '#c49a66', shadow: '#120e0a',
});
const POSES = ['stand', 'walk', 'sit', 'pant', 'close'];
const G = 40;

// The face turned to the viewer: round head, black folded ears, wrinkles, mask, eyes, mouth.
function face(ex: PyModule, c: Context, x: number, y: number, coat: string, t: number, seed: number, feel: EyeFeel, open: number): void {
  for (const s of [-1, 1]) {
    c.new_path();
    c.move_to(x + s * 9, y - 15);
    c.curve_to(x + s * 16, y - 20, x + s * 22, y - 14, x + s * 20, y - 6 + 0.6 * Math.sin(1.3 * t + s));
    c.curve_to(x + s * 17, y - 9, x + s * 14, y - 10, x + s * 9, y - 10);
    c.close_path();
    setc(c, CAST.ear, 1);
    c.fill();
  }
  solid(ex, c, (g: Context) => ell(g, x, y, 17, 16), coat, x, y, 16, 1, 0.25, 0.25, true);
  // the black mask over the muzzle, reaching up round the eyes
  c.save();
  ell(c, x, y, 17, 16);
  c.clip();
  ell(c, x, y + 7, 12, 9);
  c.set_source(linear(x, y - 2, x, y + 16, [[0, mix(CAST.mask, coat, 0.35), 1], [0.35, CAST.mask, 1], [1, CAST.mask, 1]]));
  c.fill();
  for (const s of [-1, 1]) {
    ell(c, x + s * 7, y - 2, 6, 5.5);
    setc(c, mix(CAST.mask, coat, 0.25), 0.85);
    c.fill();
  }
  // forehead wrinkles and the deep fold over the nose
  c.set_line_cap('round');
  for (let i = 0; i < 3; i++) {
    c.new_path();
    c.move_to(x - 8 + i, y - 10 + 2.2 * i);
    c.curve_to(x - 3, y - 12.5 + 2.2 * i, x + 3, y - 12.5 + 2.2 * i, x + 8 - i, y - 10 + 2.2 * i);
    setc(c, tone(coat, -0.3), 0.8);
    c.set_line_width(1.1);
    c.stroke();
  }
  c.new_path();
  c.move_to(x - 7, y + 2);
  c.curve_to(x - 3, y - 1.5, x + 3, y - 1.5, x + 7, y + 2);
  setc(c, tone(coat, 0.1), 0.55);
  c.set_line_width(1.6);
  c.stroke();
  c.restore();
  // big, round, prominent eyes, the white showing at their corners
  for (const s of [-1, 1]) subjectEye(c, x + s * 7.5, y - 2.5, 4.4, t, seed, feel, { iris: CAST.iris, white: CAST.white, lid: CAST.mask, ratio: 0.95, dilate: 0.55 });
  // the short broad nose and the mouth; panting opens it and the tongue hangs
  ell(c, x, y + 5, 4, 2.6);
  setc(c, CAST.nose, 1);
  c.fill();
  ell(c, x - 1.2, y + 4.2, 1.2, 0.6);
  setc(c, '#ffffff', 0.25);
  c.fill();
  if (open > 0.02) {
    const o = open * (0.8 + 0.2 * Math.sin(9 * t));
    c.new_path();
    c.move_to(x - 6, y + 9);
    c.curve_to(x - 4, y + 9 + 6 * o, x + 4, y + 9 + 6 * o, x + 6, y + 9);
    c.close_path();
    setc(c, '#3a1216', 1);
    c.fill();
    c.new_path();
    c.move_to(x - 3.2, y + 9.5);
    c.curve_to(x - 3.4, y + 12 + 9 * o, x + 3.4, y + 12 + 9 * o, x + 3.2, y + 9.5);
    c.close_path();
    setc(c, CAST.tongue, 1);
    c.fill();
    c.new_path();
    c.move_to(x, y + 10);
    c.line_to(x, y + 10 + 6 * o);
    setc(c, tone(CAST.tongue, -0.15), 1);
    c.set_line_width(0.7);
    c.stroke();
  } else {
    c.new_path();
    c.move_to(x - 6, y + 9.5);
    c.curve_to(x - 3, y + 11, x - 1, y + 10, x, y + 8);
    c.curve_to(x + 1, y + 10, x + 3, y + 11, x + 6, y + 9.5);
    setc(c, '#0a0808', 1);
    c.set_line_width(0.9);
    c.stroke();
  }
}

// The tail: a tight ring of fur curled over the hip.
function tail(c: Context, x: number, y: number, coat: string, t: number): void {
  const w = 0.15 * Math.sin(4 * t);
  c.save();
  c.translate(x, y);
  c.rotate(w);
  for (const [col, lw] of [[tone(coat, -0.3), 6.5], [coat, 5]] as const) {
    c.new_path();
    c.move_to(0, 0);
    c.curve_to(-2, -10, 8, -14, 10, -8);
    c.curve_to(12, -2, 4, 0, 3, -5);
    setc(c, col, 1);
    c.set_line_width(lw);
    c.set_line_cap('round');
    c.stroke();
  }
  c.new_path();
  c.move_to(1, -3);
  c.curve_to(0, -9, 7, -12, 9, -8);
  setc(c, CAST.trace, 0.7);
  c.set_line_width(1);
  c.stroke();
  c.restore();
}

function pug(ex: PyModule, c: Context, P: string, t: number, a: number, seed: number, feel: EyeFeel, coat: string): void {
  const panting = P === 'pant' ? smooth(a) : 0;
  const breathe = 1 + (0.02 + 0.035 * panting) * Math.sin((2.2 + 7 * panting) * t);
  const g: Gait = P === 'walk' ? { phase: 6 * t, stride: 0.35 * (0.4 + 0.6 * a) } : { phase: 0, stride: 0 };
  const bob = P === 'walk' ? 1.2 * Math.sin(12 * t) : 0;
  const dark = tone(coat, -0.14), paw = mix(coat, '#ffffff', 0.1);
  contact(c, 0, G, 82, 0.35, CAST.shadow, CAST.shadow);
  if (P === 'sit') {
    // sitting: the body rises at the front over the folded hind legs, forelegs straight
    const k = smooth(a);
    const cx = 12 - 4 * k, cy = -4 - 6 * k, rot = Math.atan2(cy - 26, cx + 14);
    tail(c, -24, 18, coat, t);
    leg(ex, c, cx - 2, cy + 10, G, 5.2, dark, paw, 0.05, false, 0);
    solid(ex, c, (q: Context) => ell(q, (cx - 14) / 2, (cy + 26) / 2, 25, 16 * breathe, rot), coat, (cx - 14) / 2, (cy + 26) / 2, 22, 1, 0.3, 0.2, true);
    haunch(ex, c, -14, 26, G, 13, coat, paw);
    leg(ex, c, cx + 3, cy + 10, G, 5.6, coat, paw, 0, false, 0);
    face(ex, c, cx + 6, cy - 10, coat, t, seed, feel, 0);
    return;
  }
  const far = [legSwing(g, 'farFore'), legSwing(g, 'farHind')];
  leg(ex, c, 18, 14 + bob, G, 5.6, dark, paw, far[0].ang, false, far[0].lift);
  leg(ex, c, -22, 14 + bob, G, 6, dark, paw, far[1].ang, true, far[1].lift, 0.12);
  solid(ex, c, (q: Context) => ell(q, -2, 9 + bob, 30, 17 * breathe), coat, -2, 9 + bob, 26, 1, 0.3, 0.2, true);
  // a darker trace down the back, the short coat's sheen
  c.new_path();
  c.move_to(-28, -3 + bob);
  c.curve_to(-14, -11 + bob, 6, -11 + bob, 20, -6 + bob);
  setc(c, CAST.trace, 0.35);
  c.set_line_width(2.4);
  c.stroke();
  const near = [legSwing(g, 'nearFore'), legSwing(g, 'nearHind')];
  leg(ex, c, 14, 14 + bob, G, 5.8, coat, paw, near[0].ang, false, near[0].lift);
  leg(ex, c, -20, 12 + bob, G, 6.4, coat, paw, near[1].ang, true, near[1].lift, 0.12);
  tail(c, -28, -6 + bob, coat, t);
  face(ex, c, 28, -12 + bob * 1.3 + (P === 'pant' ? 0.8 * Math.sin(9 * t) * panting : 0), coat, t, seed, feel, panting);
}

function drawPug(ex: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('pug', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('pug', args[7], args[8]);
  if (!(S > 0)) return;
  const r = new Random(seed);
  const coat = mix(CAST.fawn, r.random() < 0.5 ? CAST.apricot : CAST.silver, r.uniform(0, 0.7));
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'close') {
    // the face filling the box: wrinkles, mask, eyes, a snuffling nose
    c.translate(0, 2 + 0.6 * Math.sin(2.2 * t));
    c.scale(2.15, 2.15);
    face(ex, c, 0, 0, coat, t, seed, feel, 0.3 * a * (0.5 + 0.5 * Math.sin(1.1 * t)));
  } else {
    c.translate(0, -2);
    pug(ex, c, P, t, a, seed, feel, coat);
  }
  c.restore();
}

registerSubject(
  'pug',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_pug', pyfunc(DRAW_ARGS + ', ' + EYE_ARGS, (c: Context, ...args: unknown[]) => drawPug(importModule('explain'), c, args)));
  },
  [{ name: 'pug', fn: 'draw_pug' }],
);
