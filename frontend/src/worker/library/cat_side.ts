// A domestic cat seen from the side, facing right, shared by the cat recipes: slender body,
// head in profile with upright ears and whiskers, slit-pupilled eye, legs that walk, sit or
// crouch, and a tail that the recipe may leave out (a Manx) or let flick. The coat's markings
// are the recipe's: it paints them through `marks`, clipped to the body and head.
// Drawn in a frame of 100 units, ground at y = 40.
import type { Context } from '../cairo';
import { mix, setc, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import type { PyModule } from '../pymodules';
import { subjectEye, type EyeFeel } from './eyes';
import { ell } from './paths';
import { haunch, leg, legSwing, type Gait } from './quadruped_side';

export const G = 40;

export type CatLook = {
  coat: string; // the main coat colour
  belly: string; // chest and belly (white in bicolours)
  paws: string;
  iris: string;
  nose: string;
  tail: boolean;
  rump: number; // how much higher the hips stand than the shoulders (Manx: long hind legs)
  marks?: (c: Context, part: 'body' | 'head' | 'tail' | 'leg', x: number, y: number) => void;
};

export type CatPose = { kind: 'stand' | 'walk' | 'sit' | 'hop' | 'crouch'; gait: Gait; tailUp: number; arch: number };

function headProfile(ex: PyModule, c: Context, x: number, y: number, L: CatLook, t: number, seed: number, feel: EyeFeel): void {
  const earTwitch = 0.08 * Math.sin(0.7 * t) ** 16;
  // far ear, then near ear with its pink inside
  for (const [dx, col] of [[-4, tone(L.coat, -0.15)], [0, L.coat]] as const) {
    c.save();
    c.translate(x + dx, y - 7);
    c.rotate(-0.15 + earTwitch);
    c.new_path();
    c.move_to(-4, 1);
    c.line_to(-1, -11);
    c.line_to(5, 0);
    c.close_path();
    setc(c, col, 1);
    c.fill();
    if (dx === 0) {
      c.new_path();
      c.move_to(-2, 0);
      c.line_to(-0.8, -7.5);
      c.line_to(3, -0.2);
      c.close_path();
      setc(c, '#e8a0a0', 0.85);
      c.fill();
    }
    c.restore();
  }
  solid(ex, c, (g: Context) => ell(g, x + 1, y + 1, 11.5, 9.5), L.coat, x, y, 10, 1, 0.25, 0.2, true);
  c.save();
  ell(c, x + 1, y + 1, 11.5, 9.5);
  c.clip();
  // pale muzzle and chin
  ell(c, x + 8, y + 5, 5.5, 3.6);
  setc(c, mix(L.belly, L.coat, 0.2), 1);
  c.fill();
  L.marks?.(c, 'head', x, y);
  c.restore();
  // nose, mouth and whiskers
  c.new_path();
  c.move_to(x + 12.4, y + 1.4);
  c.line_to(x + 10.8, y + 3.4);
  c.line_to(x + 12.8, y + 3);
  c.close_path();
  setc(c, L.nose, 1);
  c.fill();
  c.new_path();
  c.move_to(x + 11.8, y + 3.6);
  c.curve_to(x + 11.4, y + 5.4, x + 10, y + 6, x + 8.5, y + 5.8);
  setc(c, tone(L.coat, -0.45), 0.8);
  c.set_line_width(0.6);
  c.stroke();
  c.set_line_width(0.35);
  for (let i = 0; i < 4; i++) {
    const sway = 0.6 * Math.sin(1.1 * t + i);
    c.new_path();
    c.move_to(x + 9, y + 3.6 + 0.6 * i);
    c.curve_to(x + 13, y + 2.5 + 1.4 * i + sway, x + 16, y + 3 + 2.2 * i + sway, x + 19, y + 4 + 3 * i + sway);
    setc(c, '#f4f2ee', 0.8);
    c.stroke();
  }
  subjectEye(c, x + 6, y - 1.6, 2.8, t, seed, feel, { iris: L.iris, pupil: 'slit', lid: tone(L.coat, -0.4), ratio: 0.78, dilate: 0.45 }, -0.12);
}

function tail(ex: PyModule, c: Context, x: number, y: number, L: CatLook, t: number, up: number): void {
  // a long tail: low and curving when relaxed, raised with a hooked tip when up, its tip flicking
  const flick = 4 * Math.sin(2.2 * t);
  const P: [number, number][] = [[x, y], [x - 14, y + 8 - 30 * up], [x - 14 + 6 * up, y - 6 - 30 * up], [x - 20 + 14 * up + flick, y - 12 - 26 * up]];
  limb(ex, c, P, 3.2, 2.4, L.coat, 1, 0.12, true, 24);
  if (L.marks) {
    c.save();
    L.marks(c, 'tail', P[3][0], P[3][1]);
    c.restore();
  }
}

export function catSide(ex: PyModule, c: Context, L: CatLook, pose: CatPose, t: number, seed: number, feel: EyeFeel): void {
  const breathe = 1 + 0.02 * Math.sin(2.4 * t);
  const g = pose.gait;
  const bob = pose.kind === 'walk' ? 0.8 * Math.sin(2 * g.phase) : 0;
  const dark = tone(L.coat, -0.16);
  contact(c, 0, G, 80, 0.32, '#0c0a08', '#0c0a08');
  if (pose.kind === 'sit') {
    if (L.tail) {
      // the tail wrapped round the feet, its tip twitching
      const tw = 2 * Math.sin(1.8 * t);
      limb(ex, c, [[-20, 34], [-6, 42], [12, 42], [24 + tw, 36]], 3, 2.2, L.coat, 1, 0.1, true, 20);
    }
    leg(ex, c, 8, 8, G, 4.2, dark, L.paws, 0.02, false, 0);
    solid(ex, c, (q: Context) => ell(q, -4, 14, 14, 22 * breathe, 0.35), L.coat, -4, 14, 18, 1, 0.3, 0.2, true);
    c.save();
    ell(c, -4, 14, 14, 22 * breathe, 0.35);
    c.clip();
    ell(c, 8, 8, 7, 16, 0.2);
    setc(c, L.belly, 1);
    c.fill();
    L.marks?.(c, 'body', -4, 14);
    c.restore();
    haunch(ex, c, -10, 26, G, 12, L.coat, L.paws);
    leg(ex, c, 12, 6, G, 4.4, L.coat, L.paws, 0, false, 0);
    headProfile(ex, c, 12, -18 + 0.5 * Math.sin(0.6 * t), L, t, seed, feel);
    return;
  }
  // stand, walk, hop and crouch share the four-legged frame; the Manx's rump stands higher
  const crouch = pose.kind === 'crouch' ? 1 : 0;
  const hipY = 2 - 4 * L.rump - 6 * pose.arch + 8 * crouch, shY = 4 + 6 * crouch;
  // the bunny hop: both hind legs push together, the cat springs up and reaches forward
  const hop = pose.kind === 'hop' ? (0.5 + 0.5 * Math.sin(g.phase)) ** 1.5 : 0;
  const lift = -12 * hop;
  const fore = (w: 'nearFore' | 'farFore') => (pose.kind === 'hop' ? { ang: 0.55 * hop - 0.1, lift: 11 * hop } : legSwing(g, w));
  const hind = (w: 'nearHind' | 'farHind') => (pose.kind === 'hop' ? { ang: -0.5 * hop + 0.15 * (1 - hop), lift: 10 * hop } : legSwing(g, w));
  const ff = fore('farFore'), fh = hind('farHind'), nf = fore('nearFore'), nh = hind('nearHind');
  leg(ex, c, 16, shY + 8 + bob + lift, G - 2 * crouch, 4.2, dark, L.paws, ff.ang, false, ff.lift);
  leg(ex, c, -20, hipY + 10 + bob + lift, G, 4.6, dark, L.paws, fh.ang, true, fh.lift);
  if (L.tail) tail(ex, c, -28, hipY + bob + lift, L, t, pose.tailUp);
  const rot = Math.atan2(shY - hipY, 40);
  const bx = -2, by = (hipY + shY) / 2 + 6 + bob + lift;
  const body = (q: Context) => {
    ell(q, bx, by, 27, 14 * breathe, rot);
  };
  solid(ex, c, body, L.coat, bx, by, 24, 1, 0.3, 0.2, true);
  c.save();
  body(c);
  c.clip();
  ell(c, bx + 6, by + 12, 22, 5.5, rot);
  setc(c, L.belly, 1);
  c.fill();
  L.marks?.(c, 'body', bx, by);
  c.restore();
  // the near legs over the body: thighs first so the legs hang from them
  ell(c, -19, hipY + 10 + bob + lift, 11, 12, 0.2);
  setc(c, L.coat, 1);
  c.fill();
  leg(ex, c, 14, shY + 8 + bob + lift, G - 2 * crouch, 4.4, L.coat, L.paws, nf.ang, false, nf.lift);
  leg(ex, c, -18, hipY + 12 + bob + lift, G, 4.8, L.coat, L.paws, nh.ang, true, nh.lift);
  if (L.marks) {
    c.save();
    L.marks(c, 'leg', 14, shY + 20 + lift);
    c.restore();
  }
  // neck and head, lowered when crouching
  solid(ex, c, (q: Context) => ell(q, 18, shY + bob + lift + 3 * crouch, 10, 13, 0.5), L.coat, 18, shY, 11, 1, 0.2, 0.2, false);
  headProfile(ex, c, 26, shY - 15 + bob + lift + 10 * crouch, L, t, seed, feel);
}
