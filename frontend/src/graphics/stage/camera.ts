// Camera moves of device shots: the four moves, the framings of multi-shot runs, the still hero
// view and the zoom towards tapped spots.
import { clamp01, easeOutCubic } from '../ease';

export interface Camera {
  yaw: number;
  pitch: number;
  roll: number;
  dist: number;
  el: number;
  lift: number;
  near: number;
  look: number;
}

export const MOVES = ['sweep', 'orbit', 'rise', 'detail'] as const;
export type Move = (typeof MOVES)[number];

export const smoothstep = (x: number) => {
  const v = clamp01(x);
  return v * v * (3 - 2 * v);
};
export const smootherstep = (x: number) => {
  const v = clamp01(x);
  return v * v * v * (v * (6 * v - 15) + 10);
};
export const expoInOut = (x: number) => {
  const v = clamp01(x);
  if (v <= 0) return 0;
  if (v >= 1) return 1;
  return v < 0.5 ? Math.pow(2, 20 * v - 10) / 2 : (2 - Math.pow(2, 10 - 20 * v)) / 2;
};
export const lerp = (a: number, b: number, t: number) => a + (b - a) * t;

// The camera's side (odd seeds -1) and move (|seed| mod 4) of a seed.
export const seedDir = (seed: number) => (Math.abs(Math.round(seed)) % 2 === 1 ? -1 : 1);
export const seedMove = (seed: number): Move => MOVES[Math.abs(Math.round(seed)) % 4];

export function cameraMove(move: Move, t: number, dur: number, dir: number, handheld: boolean): Camera {
  const a = clamp01(dur > 0 ? t / dur : 1);
  const o = Math.sin((2 * Math.PI * t) / 7);
  const c: Camera = { yaw: 0, pitch: 0, roll: 0, dist: 1, el: handheld ? 0.04 : 0.2, lift: 0, near: 0, look: 0 };
  switch (move) {
    case 'sweep': {
      const e = easeOutCubic(t / 2.1);
      c.yaw = dir * (lerp(1.5, 0.34, e) - 0.12 * a);
      c.pitch = lerp(-0.22, -0.06, e);
      c.roll = dir * lerp(0.12, 0.03, e) * (handheld ? 1 : 0.3);
      c.dist = lerp(1.3, 1, e);
      break;
    }
    case 'orbit':
      c.yaw = dir * lerp(-0.75, 0.75, expoInOut(0.9 * a + 0.05));
      c.pitch = -0.04;
      c.el = handheld ? lerp(-0.08, 0.08, a) : lerp(0.05, 0.26, a);
      c.dist = lerp(1.08, 0.96, a);
      break;
    case 'rise': {
      const e = easeOutCubic(t / 1.9);
      c.yaw = dir * (0.3 + 0.08 * o);
      c.pitch = lerp(handheld ? -1.15 : -0.5, -0.05, e);
      c.lift = lerp(-0.55, 0, e);
      c.el = lerp(-0.12, handheld ? 0.03 : 0.16, e);
      break;
    }
    case 'detail': {
      const e = expoInOut(clamp01((t - 0.4) / 2));
      c.yaw = dir * lerp(1.2, 0.32, e);
      c.pitch = lerp(-0.1, -0.05, e);
      c.near = 1 - e;
      c.dist = lerp(0.36, 1, e);
      break;
    }
  }
  if (move !== 'orbit') c.yaw += dir * 0.05 * o * Math.min(1, t / 2);
  return c;
}

// Framings (yaw, pitch, roll, dist, el, look); those that leave room for words are WIDE.
export const FRAMINGS: [number, number, number, number, number, number][] = [
  [0.38, -0.05, 0.02, 1, 0.12, 0],
  [0.07, -0.02, 0, 0.93, 0.05, 0],
  [0.26, -0.16, 0.03, 1.02, -0.09, 0.04],
  [0.3, 0.05, 0, 1.06, 0.34, -0.02],
  [0.16, -0.04, 0.02, 0.6, 0.08, 0.2],
  [0.2, -0.06, 0.02, 0.6, 0.03, -0.2],
  [0.32, -0.04, 0.13, 0.98, 0.1, 0],
  [0.56, -0.06, 0.02, 1.2, 0.16, 0],
  [0.02, 0, 0, 0.52, 0.02, 0],
];
export const WIDE = [0, 1, 2, 3, 6, 7];

function framing(i: number): Camera {
  const [yaw, pitch, roll, dist, el, look] = FRAMINGS[i];
  return { yaw, pitch, roll, dist, el, look, lift: 0, near: 0 };
}

export interface Run {
  seed: number[];
  at: number[];
  words: boolean[];
  taps?: Tap[];
}

// The framing number of beat k of a run.
export function runFraming(run: Run, k: number): number {
  const seed = Number.isFinite(run.seed?.[k]) ? run.seed[k] : k;
  const raw = Math.abs(Math.round(seed) * 7 + 3 * k);
  const list = run.words?.[k] ? WIDE : FRAMINGS.map((_, i) => i);
  let pos = raw % list.length;
  if (k > 0 && list[pos] === runFraming(run, k - 1)) pos = (pos + 1) % list.length;
  return list[pos];
}

export function runPose(run: Run, k: number, dir: number): Camera {
  const c = framing(runFraming(run, k));
  const d = k % 3 === 2 ? -dir : dir;
  c.yaw *= d;
  c.roll *= d;
  return c;
}

export function heroPose(seed: number, t: number, dur: number, dir: number): Camera {
  const s0 = Math.round(Number.isFinite(seed) ? seed : 0);
  const c = framing(WIDE[Math.abs(7 * s0 + 3) % 6]);
  const d = Math.abs(s0) % 3 === 2 ? -dir : dir;
  const s = clamp01(dur > 0 ? t / dur : 1);
  const e = s * (2 - s);
  c.yaw = d * (c.yaw + 0.09 * (e - 0.5));
  c.roll = d * c.roll;
  c.dist *= lerp(1.05, 0.96, e);
  c.el += 0.02 * e;
  return c;
}

function blend(a: Camera, b: Camera, k: number): Camera {
  const out = { ...a };
  for (const key of Object.keys(a) as (keyof Camera)[]) out[key] = lerp(a[key], b[key], k);
  return out;
}

// The camera of a run at run time t: the first shot's move settling into beat 0's framing, then
// each later beat's framing, with a handheld sway over it all.
export function runCamera(run: Run, t: number, move: Move, length: number, dir: number, handheld: boolean): Camera {
  let c = cameraMove(move, t, length, dir, handheld);
  c.look = 0;
  c = blend(c, runPose(run, 0, dir), smootherstep((t - Math.min(1.7, length - 0.6)) / 1.4));
  const at = run.at ?? [];
  for (let k = 1; k < at.length; k++) c = blend(c, runPose(run, k, dir), smootherstep((t - at[k] + 0.45) / 1.3));
  c.yaw += 0.035 * Math.sin((2 * Math.PI * t) / 8.5);
  c.el += 0.018 * Math.sin((2 * Math.PI * t) / 11);
  c.dist *= 1 + 0.02 * Math.sin((2 * Math.PI * t) / 7.3);
  return c;
}

export interface Tap {
  x: number;
  y: number;
  t: number;
  hold?: number;
}

// The zoom weight towards a tapped spot and its focus (fractions of the picture). Without taps a
// shot longer than 2.5 s pushes in slowly through its middle.
export function tapZoom(taps: Tap[] | undefined, t: number, clipTime: number, dur: number): { w: number; x: number; y: number } {
  let best = { w: 0, x: 0.5, y: 0.5 };
  if (taps?.length) {
    for (const tap of taps) {
      const hold = Number.isFinite(tap.hold) ? tap.hold! : 1.2;
      const up = smoothstep((t - (tap.t - 0.7)) / 0.7);
      const down = 1 - smoothstep((t - (tap.t + hold)) / 0.8);
      const w = Math.min(up, down);
      if (w > best.w) best = { w, x: tap.x, y: tap.y };
    }
    return best;
  }
  if (dur > 2.5) best.w = 0.45 * smoothstep((clipTime - 0.35 * dur) / (0.3 * dur));
  return best;
}
