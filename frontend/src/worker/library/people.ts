// People of the subject library, built on the kit's person: each has its own clothes, gear and
// poses; `close` shows head and shoulders. The figure stands in the middle of its box, s high
// with its arms raised, and never leaves the box.
import type { Context } from '../cairo';
import { PyError } from '../py';
import { clamp, lerp, setc, smooth, type Pt } from '../drawkit/basics';
import { drawPerson, type ArmSet, type Joints } from '../drawkit/biopeople';
import { eyeFeel } from './eyes';
import { subjectArgs } from './subject';

export type Moment = { P: string; a: number; t: number };
export type PoseSet = { pose?: string; arms?: ArmSet; wave?: number; talk?: number; look?: Pt; step?: number };

export type Figure = {
  name: string;
  poses: readonly string[];
  skin: string; hair: string; top: string; legs: string;
  role: string | null; cut: number; glasses?: boolean; scarf?: string;
  set: (m: Moment) => PoseSet;
  gear?: (c: Context, J: Joints, m: Moment) => void;
  hold?: (c: Context, J: Joints, m: Moment) => void;
};

// A hand's resting place and a point it moves to as the pose's amount grows.
export const toward = (from: Pt, to: Pt, a: number): { reach: Pt } => {
  const k = smooth(a);
  return { reach: [lerp(from[0], to[0], k), lerp(from[1], to[1], k)] };
};

export function drawFigure(fig: Figure, c: Context, args: unknown[]): void {
  const [x, y, s, t, pose, amount, seed, emotion, look] = args;
  const A = subjectArgs(fig.name, fig.poses, x, y, s, t, pose, amount, seed);
  const feel = eyeFeel(fig.name, emotion, look);
  if (!(A.S > 0)) return;
  const m: Moment = { P: A.P, a: A.a, t: A.t };
  const set = fig.set(m);
  const close = A.P === 'close';
  const fs = close ? 2.3 * A.S : 0.8 * A.S;
  const feet = close ? A.Y - 0.12 * A.S + (fig.role === 'child' ? 0.875 : 0.905) * fs : A.Y + 0.42 * A.S;
  const L = set.look ?? [0, 0];
  c.save();
  c.new_path();
  c.rectangle(A.X - 0.5 * A.S, A.Y - 0.5 * A.S, A.S, A.S);
  c.clip();
  drawPerson(c, {
    x: A.X, y: feet, s: fs, t: A.t, skin: fig.skin, hair: fig.hair, top: fig.top, legs: fig.legs,
    seed: A.seed, emotion: feel.emotion, amount: 1, bodyEmotion: feel.emotion,
    pose: set.pose ?? 'stand', facing: 1, look: [clamp(feel.look[0] + L[0], -1, 1), clamp(feel.look[1] + L[1], -1, 1)],
    wave: set.wave ?? 0, role: fig.role, scarf: fig.scarf ?? null, glasses: !!fig.glasses,
    arms: set.arms, talk: set.talk, cut: fig.cut, step: set.step,
    gear: fig.gear && ((g, J) => fig.gear!(g, J, m)),
    hold: fig.hold && ((g, J) => fig.hold!(g, J, m)),
  });
  c.restore();
}

// ---- small pieces several people carry (figure units: the figure is 1 high)

export function pointingFinger(c: Context, J: Joints, skin: string): void {
  const [hx, hy] = J.hand[1], [ex, ey] = J.el[1];
  const d = Math.hypot(hx - ex, hy - ey) || 1;
  c.new_path();
  c.move_to(hx, hy);
  c.line_to(hx + ((hx - ex) / d) * 0.045, hy + ((hy - ey) / d) * 0.045);
  setc(c, skin, 1);
  c.set_line_width(0.016);
  c.set_line_cap('round');
  c.stroke();
}

export function lanyardBadge(c: Context, J: Joints, cord: string): void {
  const n = J.neck, y = J.sh[0][1] + 0.11;
  c.new_path();
  c.move_to(n[0] - 0.03, n[1] + 0.01);
  c.line_to(n[0] + 0.03, y);
  c.line_to(n[0] + 0.035, n[1] + 0.01);
  setc(c, cord, 1);
  c.set_line_width(0.008);
  c.stroke();
  c.new_path();
  c.rectangle(n[0] + 0.005, y, 0.05, 0.06);
  setc(c, '#ffffff', 1);
  c.fill();
  c.new_path();
  c.rectangle(n[0] + 0.012, y + 0.008, 0.018, 0.02);
  setc(c, '#8aa0b8', 1);
  c.fill();
}

// A refusal for a pose a figure's table forgot: the pose list and the table must agree.
export const noPose = (name: string, P: string): never => {
  throw new PyError('ValueError', `${name}: no pose '${P}'`);
};
