// The side view of a four-legged animal facing right, shared by the deer and the big cats: legs
// of three segments whose angles follow a gait, a torso that stretches and arches with the legs,
// the body lowered until its lowest foot stands on the ground.
import type { Context } from '../cairo';
import { tone, type Pt } from '../drawkit/basics';
import { limb } from '../drawkit/bodies';
import type { PyModule } from '../pymodules';

// reach: -1 (foot far behind) .. 1 (far forward); lift: 0 on the ground .. 1 folded up.
export type LegPose = { reach: number; lift: number };
export type Gait = { fl: LegPose; fr: LegPose; hl: LegPose; hr: LegPose; crouch: number };

// Segment lengths and widths of a leg (body units); `foreAt`/`hindAt` are the angles (radians
// from straight down, positive toward the head) of its three segments at rest.
export type Rig = {
  fore: [number, number, number];
  hind: [number, number, number];
  foreW: [number, number, number];
  hindW: [number, number, number];
  foreAt: [number, number, number];
  hindAt: [number, number, number];
  stride: number; // how far the angles swing at full reach
};

export function foreAngles(rig: Rig, p: LegPose, crouch: number): [number, number, number] {
  const [a, b, c] = rig.foreAt, k = rig.stride;
  const a1 = a + 0.45 * k * p.reach - 0.5 * crouch;
  const a2 = b + 0.75 * k * p.reach - 1.3 * p.lift + 0.55 * crouch;
  return [a1, a2, c + a2 - b - 0.9 * p.lift];
}

export function hindAngles(rig: Rig, p: LegPose, crouch: number): [number, number, number] {
  const [a, b, c] = rig.hindAt, k = rig.stride;
  const a1 = a + 0.55 * k * p.reach - 0.15 * p.lift + 0.45 * crouch;
  const a2 = b + 0.5 * k * p.reach + 0.35 * p.lift - 0.6 * crouch;
  return [a1, a2, c + 0.55 * k * p.reach - 0.5 * p.lift + 0.2 * crouch];
}

// The joints of a leg from its top joint down to the foot.
export function legJoints(top: Pt, lens: readonly number[], angs: readonly number[]): Pt[] {
  const out: Pt[] = [top];
  let [x, y] = top;
  lens.forEach((l, i) => {
    x += l * Math.sin(angs[i]);
    y += l * Math.cos(angs[i]);
    out.push([x, y]);
  });
  return out;
}

export const drop = (lens: readonly number[], angs: readonly number[]) => lens.reduce((d, l, i) => d + l * Math.cos(angs[i]), 0);

// One leg's stance and swing over a cycle: on the ground the foot slides back from front to
// back, in the air it lifts and swings forward again.
export function legAt(q: number, duty: number, amp: number): LegPose {
  const u = ((q % 1) + 1) % 1;
  if (u < duty) return { reach: amp * (1 - (2 * u) / duty), lift: 0 };
  const v = (u - duty) / (1 - duty);
  return { reach: amp * (-1 + 2 * (0.5 - 0.5 * Math.cos(Math.PI * v))), lift: Math.sin(Math.PI * v) };
}

export type LegName = 'fl' | 'fr' | 'hl' | 'hr';

// When each foot comes down, as a share of the cycle, and how much of it each foot is on the
// ground. The walk is the lateral sequence every four-legged walker uses: left hind, left fore,
// right hind, right fore; the gallop puts both hinds down, then both fores, close together.
// The side-view dogs and cats walk on the same footfalls (near legs are the left ones).
export const GAITS: Record<string, { down: Record<LegName, number>; duty: number }> = {
  walk: { down: { hl: 0, fl: 0.25, hr: 0.5, fr: 0.75 }, duty: 0.62 },
  trot: { down: { fl: 0, hr: 0, fr: 0.5, hl: 0.5 }, duty: 0.45 },
  gallop: { down: { hl: 0, hr: 0.9, fr: 0.4, fl: 0.5 }, duty: 0.34 },
};

// How far through its own step a leg is at a gait's phase (0 as its foot comes down).
export const legPhase = (kind: string, leg: LegName, phase: number) => phase - (GAITS[kind]?.down[leg] ?? 0);

export function gaitAt(kind: string, phase: number, amp: number, crouch = 0): Gait {
  const g = GAITS[kind];
  if (!g || amp <= 0) {
    const still = { reach: 0, lift: 0 };
    return { fl: still, fr: still, hl: still, hr: still, crouch };
  }
  const at = (leg: LegName) => legAt(legPhase(kind, leg, phase), g.duty, amp);
  return { fl: at('fl'), fr: at('fr'), hl: at('hl'), hr: at('hr'), crouch };
}

// How stretched the spine is: forelegs reaching forward while the hind legs reach back.
export const extension = (g: Gait) => 0.25 * (g.fl.reach + g.fr.reach - g.hl.reach - g.hr.reach);

export type Placed = { fore: [Pt[], Pt[]]; hind: [Pt[], Pt[]]; lower: number };

// Where the legs go for a gait with the shoulder and hip at the given points (relative to the
// body), and how far the body is lowered so its lowest foot stands on `ground`.
export function placeLegs(rig: Rig, g: Gait, shoulder: Pt, hip: Pt, ground: number): Placed {
  const fa = [foreAngles(rig, g.fl, g.crouch), foreAngles(rig, g.fr, g.crouch)];
  const ha = [hindAngles(rig, g.hl, g.crouch), hindAngles(rig, g.hr, g.crouch)];
  const lowest = Math.max(...fa.map((a) => shoulder[1] + drop(rig.fore, a)), ...ha.map((a) => hip[1] + drop(rig.hind, a)));
  const lower = ground - lowest;
  const at = (p: Pt): Pt => [p[0], p[1] + lower];
  return {
    fore: [legJoints(at(shoulder), rig.fore, fa[0]), legJoints(at(shoulder), rig.fore, fa[1])],
    hind: [legJoints(at(hip), rig.hind, ha[0]), legJoints(at(hip), rig.hind, ha[1])],
    lower,
  };
}

const seg = (a: Pt, b: Pt): Pt[] => [a, [a[0] + (b[0] - a[0]) / 3, a[1] + (b[1] - a[1]) / 3], [a[0] + (2 * (b[0] - a[0])) / 3, a[1] + (2 * (b[1] - a[1])) / 3], b];

// A leg as tapering solid segments in screen units (joints already mapped), far legs darker.
export function drawLeg(explain: PyModule, c: Context, J: Pt[], widths: readonly number[], col: string, far: boolean): void {
  const k = far ? tone(col, -0.16) : col;
  for (let i = J.length - 2; i >= 0; i--) {
    const w0 = widths[i], w1 = i + 1 < widths.length ? widths[i + 1] : 0.8 * widths[i];
    limb(explain, c, seg(J[i], J[i + 1]), w0, w1, k, 1, far ? 0 : 0.12, false, 8);
  }
}
