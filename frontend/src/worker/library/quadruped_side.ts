// Shared pieces of four-legged animals seen from the side (the dog and cat recipes): legs that
// swing through a walk, a folded haunch for sitting, and an ellipse path. Drawn in a frame of
// 100 units, facing right.
import type { Context } from '../cairo';
import { setc, tone } from '../drawkit/basics';
import { limb } from '../drawkit/bodies';
import type { PyModule } from '../pymodules';
import { legPhase } from './quadruped';
import { ell } from './paths';

// One leg from the shoulder or hip at (x, y) down to the ground at gy, swung by `ang` (forward
// positive); the foot lifts while it swings forward. Hind legs bend back at the hock.
export function leg(ex: PyModule, c: Context, x: number, y: number, gy: number, w: number, col: string, paw: string, ang: number, hind: boolean, lift: number, hock = 0.18): void {
  const L = gy - y;
  const fx = x + L * Math.sin(ang), fy = gy - Math.max(0, lift);
  if (hind) {
    // thigh and shank down to the hock, which points back, then the long foot to the paw
    const hx = fx - hock * L * 0.9, hy = fy - 0.36 * L;
    limb(ex, c, [[x, y], [x + 0.14 * L, y + 0.28 * L], [hx + 0.06 * L, hy - 0.14 * L], [hx, hy]], 1.25 * w, 0.62 * w, col, 1, 0.12, true, 14);
    limb(ex, c, [[hx, hy], [hx + 0.3 * (fx - hx), hy + 0.3 * (fy - hy)], [hx + 0.7 * (fx - hx), hy + 0.7 * (fy - hy)], [fx, fy]], 0.62 * w, 0.56 * w, col, 1, 0.1, true, 8);
  } else {
    limb(ex, c, [[x, y], [x + 0.05 * L, y + 0.4 * L], [fx - 0.02 * L, fy - 0.45 * L], [fx, fy]], w, 0.62 * w, col, 1, 0.12, true, 16);
  }
  ell(c, fx + 0.5 * w, fy - 0.35 * w, 0.95 * w, 0.55 * w);
  setc(c, paw, 1);
  c.fill_preserve();
  setc(c, tone(paw, -0.35), 0.6);
  c.set_line_width(0.8);
  c.stroke();
}

export type Gait = { phase: number; stride: number };

const LEGS = { nearFore: 'fl', farFore: 'fr', nearHind: 'hl', farHind: 'hr' } as const;

// The swing and lift of each of the four legs at a gait's phase (radians), on the walk's
// footfalls: a foot lifts as it swings forward and comes down at the front of its swing.
export function legSwing(g: Gait, which: keyof typeof LEGS): { ang: number; lift: number } {
  const p = 2 * Math.PI * (legPhase('walk', LEGS[which], g.phase / (2 * Math.PI)) + 0.25);
  return { ang: g.stride * Math.sin(p), lift: g.stride > 0 ? 6 * g.stride * Math.max(0, Math.cos(p)) : 0 };
}

// A sitting animal's folded hind leg: the round thigh over the hip, the long foot flat forward.
export function haunch(ex: PyModule, c: Context, x: number, y: number, gy: number, r: number, col: string, paw: string): void {
  limb(ex, c, [[x - 0.3 * r, gy - 0.5 * r], [x + 0.3 * r, gy - 0.3 * r], [x + 0.8 * r, gy - 0.25 * r], [x + 1.2 * r, gy - 0.25 * r]], 0.28 * r, 0.22 * r, col, 1, 0.1, true, 12);
  ell(c, x + 1.25 * r, gy - 0.2 * r, 0.3 * r, 0.18 * r);
  setc(c, paw, 1);
  c.fill();
  ell(c, x, y, r, 0.9 * r, -0.2);
  setc(c, col, 1);
  c.fill_preserve();
  setc(c, tone(col, -0.3), 0.5);
  c.set_line_width(0.9);
  c.stroke();
}
