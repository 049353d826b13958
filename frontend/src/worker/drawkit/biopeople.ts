// The cartoon person: a front-on figure standing on (x, y), s tall, that stands, sits, runs,
// shrugs or cheers, carries the body language of its emotion and wears the colours and prop of
// its role. `skeleton` places the joints (pure, in units of the height); `drawPerson` paints.
import type { Context } from '../cairo';
import { PyError, isNone, truth } from '../py';
import { Random } from '../pyrandom';
import { clamp, lerp, linear, mix, radial, roundedRect, setc, tone, type Pt } from './basics';
import { feelOf, type Emotion } from './bioface';
import { drawFace, emotionShape, faceEyes } from './faces';

export const POSES = ['stand', 'sit', 'run', 'shrug', 'cheer'] as const;

// arms: each arm's angle at the shoulder from hanging straight down (pi is straight up), back
// arm first; bend: the elbow's further turn (negative brings the hand in across the body);
// slump: shoulders and head sink; lean: the torso tips toward where it faces; tilt: the head
// turns; bounce: a hop's height; shake: a tremble; breath: the chest's rise and fall.
export type EmoBody = { arms: [number, number]; bend: [number, number]; slump: number; lean: number; tilt: number; bounce: number; shake: number; breath: number };
export const EMO_BODY: Record<Emotion, EmoBody> = {
  calm: { arms: [0.12, 0.12], bend: [0.15, 0.15], slump: 0, lean: 0, tilt: 0, bounce: 0, shake: 0, breath: 0.012 },
  happy: { arms: [0.3, 0.3], bend: [0.35, 0.35], slump: 0, lean: 0, tilt: 0.08, bounce: 0.015, shake: 0, breath: 0.014 },
  joy: { arms: [2.5, 2.5], bend: [0.25, 0.25], slump: -0.05, lean: 0, tilt: 0.1, bounce: 0.05, shake: 0, breath: 0.02 },
  scared: { arms: [0.45, 0.45], bend: [-2.3, -2.3], slump: 0.25, lean: -0.08, tilt: -0.05, bounce: 0, shake: 0.006, breath: 0.03 },
  angry: { arms: [0.35, 0.35], bend: [0.5, 0.5], slump: -0.05, lean: 0.08, tilt: 0, bounce: 0, shake: 0.003, breath: 0.025 },
  surprised: { arms: [1.2, 1.2], bend: [0.6, 0.6], slump: -0.1, lean: -0.06, tilt: 0, bounce: 0.02, shake: 0, breath: 0.02 },
  sad: { arms: [0.03, 0.03], bend: [0.05, 0.05], slump: 0.7, lean: 0.05, tilt: -0.18, bounce: 0, shake: 0, breath: 0.008 },
  sly: { arms: [0.7, 0.25], bend: [-1.9, 0.9], slump: 0, lean: 0.05, tilt: 0.15, bounce: 0, shake: 0, breath: 0.01 },
  determined: { arms: [0.7, 0.7], bend: [-1.9, -1.9], slump: -0.1, lean: 0.04, tilt: 0, bounce: 0, shake: 0, breath: 0.018 },
};

export type Role = { coat: string | null; shirt: string; trousers: string; prop: string; hair?: string };
export const ROLES: Record<string, Role> = {
  doctor: { coat: '#f4f7fb', shirt: '#6ea8e8', trousers: '#34405e', prop: 'stethoscope' },
  scientist: { coat: '#f4f7fb', shirt: '#7fe8d6', trousers: '#3b3f4a', prop: 'goggles' },
  nurse: { coat: null, shirt: '#3fb3a5', trousers: '#3fb3a5', prop: 'badge' },
  patient: { coat: null, shirt: '#a9c8e8', trousers: '#8fb0d4', prop: 'gown' },
  worker: { coat: null, shirt: '#4f7cff', trousers: '#2f3a56', prop: 'vest' },
  elder: { coat: '#9a7a5a', shirt: '#e9e1d2', trousers: '#5a5a66', prop: 'cane', hair: '#d9d6d0' },
  child: { coat: null, shirt: '#ff8a5a', trousers: '#3a5a9a', prop: 'backpack' },
};

export function bodyOf(emotion: Emotion, amount: number): EmoBody {
  const a = EMO_BODY.calm, b = EMO_BODY[emotion], k = clamp(amount);
  const L = (u: number, v: number) => u + (v - u) * k;
  return {
    arms: [L(a.arms[0], b.arms[0]), L(a.arms[1], b.arms[1])],
    bend: [L(a.bend[0], b.bend[0]), L(a.bend[1], b.bend[1])],
    slump: L(a.slump, b.slump), lean: L(a.lean, b.lean), tilt: L(a.tilt, b.tilt),
    bounce: L(a.bounce, b.bounce), shake: L(a.shake, b.shake), breath: L(a.breath, b.breath),
  };
}

// Where a figure's parts are, in units of its height, with its feet at (0, 0), y downward, and
// the side it faces toward +x. Index 0 of each pair is the back side (-x), 1 the front.
export type Joints = {
  head: Pt; hr: number; tilt: number; neck: Pt; sh: [Pt, Pt]; el: [Pt, Pt]; hand: [Pt, Pt];
  hip: [Pt, Pt]; knee: [Pt, Pt]; foot: [Pt, Pt]; lean: number; chest: number; seat: number | null;
};

// An arm set by hand, per side (null keeps the pose's): [angle at the shoulder, elbow bend], or
// a point for the hand to reach (the elbow hangs below; a point too far is reached toward).
export type ArmSpec = [number, number] | { reach: Pt };
export type ArmSet = [ArmSpec | null, ArmSpec | null];

// The elbow and hand of an arm from shoulder S reaching for H with bones a and b, the elbow
// on the lower of its two places.
export function reach(S: Pt, H: Pt, a: number, b: number): [Pt, Pt] {
  const dx = H[0] - S[0], dy = H[1] - S[1], D = Math.hypot(dx, dy) || 1e-9;
  const d = clamp(D, Math.abs(a - b) + 1e-6, a + b - 1e-6);
  const ux = dx / D, uy = dy / D;
  const al = Math.acos(clamp((a * a + d * d - b * b) / (2 * a * d), -1, 1));
  const turn = (q: number): Pt => [S[0] + a * (ux * Math.cos(q) - uy * Math.sin(q)), S[1] + a * (ux * Math.sin(q) + uy * Math.cos(q))];
  const e1 = turn(al), e2 = turn(-al);
  return [e1[1] >= e2[1] ? e1 : e2, [S[0] + ux * d, S[1] + uy * d]];
}

const ADULT = { hr: 0.095, head: 0.905, sh: 0.775, hip: 0.47, shW: 0.115, hipW: 0.07, upper: 0.155, fore: 0.145, thigh: 0.235, shin: 0.215 };
const CHILD = { hr: 0.125, head: 0.875, sh: 0.72, hip: 0.43, shW: 0.1, hipW: 0.065, upper: 0.14, fore: 0.13, thigh: 0.215, shin: 0.2 };

export function skeleton(pose: string, b: EmoBody, t: number, wave: number, child: boolean, seed: number, arms?: ArmSet, step = 1): Joints {
  const P = child ? CHILD : ADULT;
  const ph = (seed * 1.7) % (2 * Math.PI);
  // walking is the figure's own slower gait, for recipes built on it
  const gait = pose === 'run' || pose === 'walk';
  const stride = 2 * Math.PI * (pose === 'walk' ? 0.9 : 1.4) * t;
  const swing = (pose === 'walk' ? 0.32 : 0.6) * step;
  let up = 0;
  if (pose === 'cheer') up = 0.07 * Math.abs(Math.sin(Math.PI * 1.5 * t));
  else if (pose === 'run') up = 0.03 * Math.abs(Math.sin(stride));
  else if (pose === 'walk') up = 0.012 * Math.abs(Math.sin(stride));
  else if (b.bounce > 0) up = b.bounce * Math.abs(Math.sin(Math.PI * 1.8 * t));
  const dx = b.shake * Math.sin(47 * t + ph);
  const seatY = pose === 'sit' ? -0.27 : null;
  const hipY = seatY ?? -P.hip - up;
  let hip: [Pt, Pt], knee: [Pt, Pt], foot: [Pt, Pt];
  if (gait) {
    const legs = [0, 1].map((i) => {
      const a = (i ? 1 : -1) * swing * Math.sin(stride);
      const bendK = pose === 'walk' ? 0.08 + 0.4 * (0.5 - 0.5 * Math.cos(stride + i * Math.PI)) : 0.25 + 0.95 * (0.5 - 0.5 * Math.cos(stride + i * Math.PI));
      const h: Pt = [dx + (i ? 0.02 : -0.02), hipY];
      const k: Pt = [h[0] + P.thigh * Math.sin(a), h[1] + P.thigh * Math.cos(a)];
      const f: Pt = [k[0] + P.shin * Math.sin(a - bendK), k[1] + P.shin * Math.cos(a - bendK)];
      return [h, k, f] as const;
    });
    hip = [legs[0][0], legs[1][0]];
    knee = [legs[0][1], legs[1][1]];
    foot = [legs[0][2], legs[1][2]];
  } else if (pose === 'sit') {
    hip = [[dx - 0.03, hipY], [dx + 0.03, hipY]];
    knee = [[0.19, hipY - 0.005], [0.23, hipY - 0.005]];
    foot = [[0.2, 0], [0.24, 0]];
  } else {
    hip = [[dx - P.hipW, hipY], [dx + P.hipW, hipY]];
    knee = [[dx - P.hipW - 0.008, hipY + P.thigh], [dx + P.hipW + 0.008, hipY + P.thigh]];
    foot = [[dx - P.hipW - 0.012, -up], [dx + P.hipW + 0.012, -up]];
  }
  const lean = b.lean + (pose === 'run' ? 0.16 : pose === 'walk' ? 0.03 : 0);
  const chest = 1 + b.breath * Math.sin((2 * Math.PI * t) / 3.2 + ph);
  const shrug = pose === 'shrug' ? 0.5 - 0.5 * Math.cos((2 * Math.PI * t) / 2.2) : 0;
  const torso = P.sh - P.hip;
  const mid: Pt = [(hip[0][0] + hip[1][0]) / 2, hipY];
  const top: Pt = [mid[0] + Math.sin(lean) * torso, mid[1] - Math.cos(lean) * torso + b.slump * 0.025 - shrug * 0.03];
  const sh: [Pt, Pt] = [[top[0] - P.shW * chest, top[1]], [top[0] + P.shW * chest, top[1]]];
  let set: [number, number][] = [[b.arms[0], b.bend[0]], [b.arms[1], b.bend[1]]];
  if (pose === 'cheer') set = [[2.65, 0.15 + 0.12 * Math.sin(6 * t)], [2.65, 0.15 + 0.12 * Math.sin(6 * t + 1)]];
  else if (pose === 'shrug') set = [[0.5, 1.55 * (0.6 + 0.4 * shrug)], [0.5, 1.55 * (0.6 + 0.4 * shrug)]];
  else if (pose === 'run') set = [[-0.7 * Math.sin(stride), -1.3], [-0.7 * Math.sin(stride), 1.3]];
  else if (pose === 'walk') set = [[-0.35 * Math.sin(stride), -0.25], [-0.35 * Math.sin(stride), 0.25]];
  const w = clamp(wave);
  if (w > 0) set[1] = [lerp(set[1][0], 2.35, w), lerp(set[1][1], 0.45 + 0.4 * Math.sin(9 * t), w)];
  const el: Pt[] = [], hand: Pt[] = [];
  set.forEach(([th, bend], i) => {
    const side = i ? 1 : -1, s0 = sh[i], given = arms?.[i];
    if (given && !Array.isArray(given)) {
      const [e, h] = reach(s0, given.reach, P.upper, P.fore);
      el.push(e);
      hand.push(h);
      return;
    }
    if (given) [th, bend] = given as [number, number];
    const e: Pt = [s0[0] + side * P.upper * Math.sin(th), s0[1] + P.upper * Math.cos(th)];
    el.push(e);
    hand.push([e[0] + side * P.fore * Math.sin(th + bend), e[1] + P.fore * Math.cos(th + bend)]);
  });
  const dHead = P.head - P.sh;
  const head: Pt = [top[0] + Math.sin(lean) * dHead + b.slump * 0.015, top[1] - Math.cos(lean) * dHead + b.slump * 0.03 + shrug * 0.015];
  const tilt = b.tilt + shrug * 0.12 + 0.03 * Math.sin(0.9 * t + ph);
  return { head, hr: P.hr, tilt, neck: [top[0], top[1] - 0.02], sh, el: el as [Pt, Pt], hand: hand as [Pt, Pt], hip, knee, foot, lean, chest, seat: seatY };
}

export type PersonOpts = {
  x: number; y: number; s: number; t: number; skin: string; hair: string; top: string; legs: string;
  seed: number; emotion: Emotion; amount: number; bodyEmotion: Emotion; pose: string; facing: number;
  look: Pt; wave: number; role: string | null; scarf: string | null; glasses: boolean;
  arms?: ArmSet; talk?: number; cut?: number; step?: number;
  // a recipe's own gear, drawn over the body before the front arm, in figure units
  gear?: (c: Context, J: Joints) => void;
  // a thing held in the front hand (drawn over the arm), in figure units
  hold?: (c: Context, J: Joints) => void;
};

// The arguments of `person` as a program gives them, checked: an unknown pose, role or emotion
// fails before anything is drawn.
export function personOpts(args: unknown[]): PersonOpts {
  const [x, y, s, t, skin, hair, top, seed, mood, wave, emotion, amount, pose, facing, legs, look, role, scarf, glasses] = args;
  const P = isNone(pose) ? 'stand' : String(pose);
  if (!(POSES as readonly string[]).includes(P)) throw new PyError('ValueError', `person: no pose '${P}' (${POSES.join(', ')})`);
  const R = isNone(role) ? null : String(role);
  if (R !== null && !(R in ROLES)) throw new PyError('ValueError', `person: no role '${R}' (${Object.keys(ROLES).join(', ')})`);
  const rl = R ? ROLES[R] : null;
  const feel = feelOf('person', emotion, isNone(mood) ? 1 : mood, amount);
  const L = isNone(look) ? [0, 0] : (look as ArrayLike<unknown>);
  return {
    x: Number(x), y: Number(y), s: Number(s), t: Number(t) || 0,
    skin: isNone(skin) ? '#f2b38a' : String(skin),
    hair: isNone(hair) ? rl?.hair ?? '#2b1a12' : String(hair),
    top: isNone(top) ? rl?.shirt ?? '#4f7cff' : String(top),
    legs: isNone(legs) ? rl?.trousers ?? '#34405e' : String(legs),
    seed: isNone(seed) ? 1 : Number(seed) || 0,
    emotion: feel.emotion, amount: feel.amount,
    bodyEmotion: isNone(emotion) ? 'calm' : feel.emotion,
    pose: P, facing: Number(facing) < 0 ? -1 : 1,
    look: [clamp(Number(L[0]) || 0, -1, 1), clamp(Number(L[1]) || 0, -1, 1)],
    wave: isNone(wave) ? 0 : clamp(Number(wave)), role: R,
    scarf: isNone(scarf) || scarf === false ? null : String(scarf), glasses: !isNone(glasses) && truth(glasses),
  };
}

const SHOE = '#23262e';

function stroke(c: Context, pts: Pt[], col: string, w: number): void {
  c.new_path();
  pts.forEach((p, i) => (i ? c.line_to(...p) : c.move_to(...p)));
  setc(c, tone(col, -0.3), 1);
  c.set_line_width(w * 1.18);
  c.set_line_cap('round');
  c.set_line_join('round');
  c.stroke_preserve();
  setc(c, col, 1);
  c.set_line_width(w);
  c.stroke();
}

// The body's outline from shoulders to hips (and lower for a coat or gown).
function torsoPath(c: Context, J: Joints, down: number, flare: number): void {
  const [l, r] = J.sh, hl = J.hip[0], hr = J.hip[1];
  const hx = (hl[0] + hr[0]) / 2, hy = hl[1] + down;
  const hw = Math.max(0.075, Math.abs(hr[0] - hl[0]) / 2 + 0.012) + flare;
  const q = 0.04;
  c.new_path();
  c.move_to(l[0] + q, l[1]);
  c.line_to(r[0] - q, r[1]);
  c.curve_to(r[0] + 0.01, r[1], r[0] + 0.012, r[1] + q, r[0] + 0.004, r[1] + 1.5 * q);
  c.line_to(hx + hw, hy);
  c.line_to(hx - hw, hy);
  c.line_to(l[0] - 0.004, l[1] + 1.5 * q);
  c.curve_to(l[0] - 0.012, l[1] + q, l[0] - 0.01, l[1], l[0] + q, l[1]);
  c.close_path();
}

function fillBody(c: Context, J: Joints, col: string): void {
  const y0 = J.sh[0][1], y1 = J.hip[0][1] + 0.2;
  c.set_source(linear(0, y0, 0, y1, [[0, tone(col, 0.08)], [1, tone(col, -0.12)]]));
  c.fill_preserve();
  setc(c, tone(col, -0.3), 0.9);
  c.set_line_width(0.008);
  c.stroke();
}

function drawLegs(c: Context, J: Joints, o: PersonOpts, W: number): void {
  for (const i of [0, 1]) {
    stroke(c, [J.hip[i], J.knee[i], J.foot[i]], o.legs, W);
    c.save();
    c.translate(...J.foot[i]);
    const side = o.pose === 'run' || o.pose === 'walk' || o.pose === 'sit' ? 1 : i ? 1 : -1;
    c.scale(1, 0.55);
    c.new_path();
    c.arc(side * 0.02, -0.01, 0.042, 0, 2 * Math.PI);
    c.restore();
    setc(c, SHOE, 1);
    c.fill();
  }
}

function drawArm(c: Context, J: Joints, i: 0 | 1, sleeve: string, skin: string, W: number): void {
  stroke(c, [J.sh[i], J.el[i], J.hand[i]], sleeve, W);
  c.new_path();
  c.arc(...J.hand[i], 0.029, 0, 2 * Math.PI);
  setc(c, skin, 1);
  c.fill_preserve();
  setc(c, tone(skin, -0.25), 0.8);
  c.set_line_width(0.006);
  c.stroke();
}

// Hair in one of four cuts chosen by the seed; `back` is the part behind the head.
function drawHair(c: Context, J: Joints, col: string, seed: number, back: boolean, given?: number): void {
  const cut = given ?? new Random(seed * 31 + 7).randint(0, 3);
  const [hx, hy] = J.head, r = J.hr;
  if (back) {
    if (cut === 3) {
      roundedRect(c, hx - 1.08 * r, hy - 0.4 * r, 2.16 * r, 2.1 * r, 0.9 * r);
      setc(c, tone(col, -0.06), 1);
      c.fill();
    }
    return;
  }
  c.save();
  c.translate(hx, hy);
  c.rotate(J.tilt);
  c.new_path();
  c.arc(0, 0, 1.06 * r, Math.PI * 1.02, Math.PI * 1.98);
  // the fringe stays above the brows
  const fringe = cut === 1 ? -0.66 : -0.52;
  c.curve_to(0.9 * r, fringe * r, 0.2 * r, (fringe - 0.25) * r, -0.2 * r, (fringe - 0.05) * r);
  c.curve_to(-0.6 * r, (fringe + 0.08) * r, -0.95 * r, fringe * r, -1.05 * r, -0.05 * r);
  c.close_path();
  c.set_source(linear(0, -r, 0, 0, [[0, tone(col, 0.12)], [1, col]]));
  c.fill();
  if (cut === 2) {
    c.new_path();
    c.arc(0.1 * r, -1.15 * r, 0.42 * r, 0, 2 * Math.PI);
    setc(c, col, 1);
    c.fill();
  }
  c.restore();
}

function drawProp(c: Context, J: Joints, prop: string, o: PersonOpts, under: boolean): void {
  const [l, r] = J.sh, neck = J.neck;
  const chestY = l[1] + 0.09, hipY = J.hip[0][1];
  if (prop === 'stethoscope' && !under) {
    c.new_path();
    c.move_to(neck[0] - 0.035, neck[1] + 0.02);
    c.curve_to(neck[0] - 0.06, chestY, neck[0] + 0.06, chestY, neck[0] + 0.035, neck[1] + 0.02);
    c.move_to(neck[0] + 0.03, chestY - 0.02);
    c.curve_to(neck[0] + 0.05, chestY + 0.05, neck[0] + 0.07, chestY + 0.06, neck[0] + 0.06, chestY + 0.1);
    setc(c, '#6a7482', 1);
    c.set_line_width(0.011);
    c.set_line_cap('round');
    c.stroke();
    c.new_path();
    c.arc(neck[0] + 0.06, chestY + 0.115, 0.02, 0, 2 * Math.PI);
    setc(c, '#c9d1db', 1);
    c.fill_preserve();
    setc(c, '#6a7482', 1);
    c.set_line_width(0.006);
    c.stroke();
  } else if (prop === 'badge' && !under) {
    c.new_path();
    c.move_to(neck[0] - 0.03, neck[1] + 0.01);
    c.line_to(r[0] - 0.05, chestY + 0.02);
    c.line_to(neck[0] + 0.03, neck[1] + 0.01);
    setc(c, '#2f6670', 1);
    c.set_line_width(0.006);
    c.stroke();
    roundedRect(c, r[0] - 0.075, chestY + 0.02, 0.05, 0.065, 0.008);
    setc(c, '#ffffff', 1);
    c.fill();
    c.new_path();
    c.rectangle(r[0] - 0.075, chestY + 0.02, 0.05, 0.016);
    setc(c, '#e8505b', 1);
    c.fill();
  } else if (prop === 'vest' && !under) {
    for (const side of [-1, 1]) {
      const s0 = side < 0 ? l : r;
      c.new_path();
      c.move_to(s0[0] - side * 0.01, s0[1]);
      c.line_to(neck[0] + side * 0.035, s0[1]);
      c.line_to(neck[0] + side * 0.03, hipY + 0.01);
      c.line_to(s0[0] - side * 0.005 + side * 0.01, hipY + 0.01);
      c.close_path();
      setc(c, '#ffb000', 1);
      c.fill();
      for (const k of [0.45, 0.75]) {
        c.new_path();
        const yy = lerp(s0[1], hipY, k);
        c.move_to(s0[0] + side * 0.004, yy);
        c.line_to(neck[0] + side * 0.032, yy);
        setc(c, '#eef3f6', 1);
        c.set_line_width(0.014);
        c.stroke();
      }
    }
  } else if (prop === 'gown' && !under) {
    for (let k = 0; k < 9; k++) {
      c.new_path();
      c.arc(lerp(l[0] + 0.02, r[0] - 0.02, (k % 3) / 2), lerp(chestY, hipY + 0.1, Math.floor(k / 3) / 2), 0.007, 0, 2 * Math.PI);
      setc(c, tone(o.top, -0.25), 0.8);
      c.fill();
    }
  } else if (prop === 'backpack' && under) {
    roundedRect(c, l[0] - 0.03, l[1] + 0.02, r[0] - l[0] + 0.06, 0.22, 0.04);
    setc(c, '#e8505b', 1);
    c.fill();
  } else if (prop === 'backpack' && !under) {
    for (const s0 of [l, r]) {
      c.new_path();
      c.move_to(s0[0] + (s0 === l ? 0.025 : -0.025), s0[1]);
      c.line_to(s0[0] + (s0 === l ? 0.03 : -0.03), hipY - 0.04);
      setc(c, '#c23a48', 1);
      c.set_line_width(0.016);
      c.stroke();
    }
  } else if (prop === 'cane' && !under) {
    const h = J.hand[1];
    c.new_path();
    c.move_to(h[0], h[1]);
    c.line_to(h[0] + 0.03, 0);
    c.move_to(h[0], h[1]);
    c.arc_negative(h[0] - 0.025, h[1], 0.025, 0, Math.PI);
    setc(c, '#6b4a2a', 1);
    c.set_line_width(0.014);
    c.set_line_cap('round');
    c.stroke();
  } else if (prop === 'goggles' && !under) {
    c.save();
    c.translate(...J.head);
    c.rotate(J.tilt);
    const r0 = J.hr;
    c.new_path();
    c.move_to(-1.02 * r0, -0.5 * r0);
    c.line_to(1.02 * r0, -0.5 * r0);
    setc(c, '#3a3f4b', 1);
    c.set_line_width(0.1 * r0);
    c.stroke();
    for (const side of [-1, 1]) {
      c.new_path();
      c.arc(side * 0.38 * r0, -0.55 * r0, 0.27 * r0, 0, 2 * Math.PI);
      setc(c, '#7fe8d6', 0.75);
      c.fill_preserve();
      setc(c, '#3a3f4b', 1);
      c.set_line_width(0.08 * r0);
      c.stroke();
    }
    c.restore();
  }
}

// The figure, drawn in its own units: feet at (x, y), height s, mirrored when it faces left.
export function drawPerson(c: Context, o: PersonOpts): Joints | null {
  if (!(o.s > 0)) return null;
  const child = o.role === 'child';
  const J = skeleton(o.pose, bodyOf(o.bodyEmotion, o.amount), o.t, o.wave, child, o.seed, o.arms, o.step);
  const role = o.role ? ROLES[o.role] : null;
  const sleeve = role?.coat ?? o.top;
  const LEG = child ? 0.062 : 0.068, ARM = child ? 0.048 : 0.052;
  c.save();
  c.translate(o.x, o.y);
  c.scale(o.facing * o.s, o.s);
  const look: Pt = [o.look[0] * o.facing, o.look[1]];
  // a ground shadow under the feet
  c.save();
  c.scale(1, 0.18);
  c.new_path();
  c.arc(o.pose === 'sit' ? 0.1 : 0, 0, 0.2, 0, 2 * Math.PI);
  c.restore();
  setc(c, '#000000', 0.18);
  c.fill();
  if (J.seat !== null) {
    roundedRect(c, -0.12, J.seat + 0.02, 0.3, 0.05, 0.015);
    setc(c, '#4a4f5c', 1);
    c.fill();
    for (const lx of [-0.09, 0.15]) {
      c.new_path();
      c.move_to(lx, J.seat + 0.07);
      c.line_to(lx, 0);
      setc(c, '#3a3f4b', 1);
      c.set_line_width(0.02);
      c.stroke();
    }
  }
  if (role) drawProp(c, J, role.prop, o, true);
  drawHair(c, J, o.hair, o.seed, true, o.cut);
  drawArm(c, J, 0, sleeve, o.skin, ARM);
  drawLegs(c, J, o, LEG);
  const gown = role?.prop === 'gown';
  torsoPath(c, J, gown ? 0.2 : 0.03, gown ? 0.03 : 0);
  fillBody(c, J, o.top);
  if (role?.coat) {
    torsoPath(c, J, 0.16, 0.025);
    fillBody(c, J, role.coat);
    // the open front shows the shirt down to the waist
    const n = J.neck, hy = J.hip[0][1];
    c.new_path();
    c.move_to(n[0] - 0.04, J.sh[0][1]);
    c.line_to(n[0] + 0.04, J.sh[0][1]);
    c.line_to(n[0] + 0.012, hy + 0.02);
    c.line_to(n[0] - 0.012, hy + 0.02);
    c.close_path();
    setc(c, o.top, 1);
    c.fill();
    c.new_path();
    c.move_to(n[0] - 0.045, J.sh[0][1]);
    c.line_to(n[0] - 0.012, J.sh[0][1] + 0.12);
    c.move_to(n[0] + 0.045, J.sh[0][1]);
    c.line_to(n[0] + 0.012, J.sh[0][1] + 0.12);
    setc(c, tone(role.coat, -0.3), 1);
    c.set_line_width(0.007);
    c.stroke();
  }
  if (role) drawProp(c, J, role.prop, o, false);
  o.gear?.(c, J);
  // neck, then scarf
  c.new_path();
  c.move_to(J.neck[0], J.neck[1] + 0.03);
  c.line_to(J.head[0], J.head[1] + J.hr * 0.8);
  setc(c, tone(o.skin, -0.08), 1);
  c.set_line_width(0.055);
  c.set_line_cap('round');
  c.stroke();
  if (o.scarf) {
    roundedRect(c, J.neck[0] - 0.06, J.neck[1] - 0.015, 0.12, 0.04, 0.018);
    setc(c, o.scarf, 1);
    c.fill();
    c.new_path();
    c.move_to(J.neck[0] + 0.03, J.neck[1] + 0.01);
    c.curve_to(J.neck[0] + 0.05, J.neck[1] + 0.06, J.neck[0] + 0.03 + 0.01 * Math.sin(2 * o.t), J.neck[1] + 0.1, J.neck[0] + 0.045, J.neck[1] + 0.14);
    setc(c, tone(o.scarf, -0.08), 1);
    c.set_line_width(0.03);
    c.stroke();
  }
  drawArm(c, J, 1, sleeve, o.skin, ARM);
  o.hold?.(c, J);
  // the head: ears, the face with its own skin disc, then the hair over the top
  c.save();
  c.translate(...J.head);
  c.rotate(J.tilt);
  for (const side of [-1, 1]) {
    c.new_path();
    c.arc(side * 0.98 * J.hr, 0.05 * J.hr, 0.2 * J.hr, 0, 2 * Math.PI);
    setc(c, tone(o.skin, -0.05), 1);
    c.fill();
  }
  const shape = emotionShape(o.emotion, o.amount);
  c.new_path();
  c.arc(0, 0, J.hr, 0, 2 * Math.PI);
  c.set_source(radial(-0.3 * J.hr, -0.4 * J.hr, 0, 0, 0, 1.1 * J.hr, [[0, mix(o.skin, '#ffffff', 0.18), 1], [0.7, o.skin, 1], [1, mix(o.skin, '#000000', 0.18), 1]]));
  c.fill();
  if (shape.smile > 0.5) {
    // flushed cheeks on a broad smile
    for (const side of [-1, 1]) {
      c.new_path();
      c.arc(side * 0.6 * J.hr, 0.26 * J.hr, 0.14 * J.hr, 0, 2 * Math.PI);
      setc(c, '#ff6b8a', 0.22 * (shape.smile - 0.4));
      c.fill();
    }
  }
  // a little below the head's middle, so the fringe leaves the brows showing
  const fy = 0.14 * J.hr;
  drawFace(c, 0, fy, 2 * J.hr, o.t, shape, look, o.seed, true, o.skin, { brows: tone(o.hair, -0.1), talk: o.talk });
  if (o.glasses) {
    const spots = faceEyes(0, fy, 2 * J.hr);
    c.new_path();
    for (const [ex, ey] of spots) {
      c.new_sub_path();
      c.arc(ex, ey, 0.26 * J.hr, 0, 2 * Math.PI);
    }
    c.move_to(spots[0][0] + 0.26 * J.hr, spots[0][1]);
    c.line_to(spots[1][0] - 0.26 * J.hr, spots[1][1]);
    setc(c, '#2a2a33', 1);
    c.set_line_width(0.05 * J.hr);
    c.stroke();
  }
  c.restore();
  drawHair(c, J, o.hair, o.seed, false, o.cut);
  c.restore();
  return J;
}

// How tall the figure stands over its feet, for boxes round it (hands up included).
export const personTop = (J: Joints) => Math.min(J.head[1] - J.hr * 1.1, J.hand[0][1], J.hand[1][1]);
