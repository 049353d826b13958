// The African cheetah (Acinonyx jubatus) and its cub side on: the adult lean and long-legged,
// deep-chested and narrow-waisted, a small round head, tawny gold with solid round black spots,
// black tear lines from the eyes to the mouth, the tail ending in black rings and a white tip;
// the cub smoky grey-brown under a long silvery mantle along its neck and back.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { smooth } from '../drawkit/basics';
import { importModule } from '../pymodules';
import { eyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { drawCat, drawCatClose, type Cat, type CatPose } from './big_cat';

const CAST = castOf({ coat: '#d8a65a', belly: '#f0e5ce', spot: '#1b1510', nose: '#1b1510', iris: '#c98a2a', cub: '#857459', cubBelly: '#a99b82', mantle: '#d5d1c6' });

export const ADULT: Cat = {
  rig: { fore: [0.12, 0.13, 0.06], hind: [0.14, 0.14, 0.09], foreW: [0.04, 0.02, 0.016], hindW: [0.058, 0.026, 0.017], foreAt: [-0.25, 0.02, 0.3], hindAt: [0.5, -0.55, 0.02], stride: 1 },
  torso: [[0.12, -0.2], [0, -0.18], [-0.12, -0.18], [-0.22, -0.17], [-0.27, -0.1], [-0.26, 0], [-0.19, 0.03], [-0.08, 0.02], [0.06, 0.06], [0.17, 0.05], [0.23, -0.02], [0.22, -0.12], [0.17, -0.19]],
  shoulder: [0.14, -0.1], hip: [-0.18, -0.12], ground: 0.28, head: 0.25, neck: 0.12, tail: 0.34,
  coat: CAST.coat, belly: CAST.belly, mark: CAST.spot, nose: CAST.nose, iris: CAST.iris,
  pattern: 'spots', spotR: 0.0085, tear: true, rings: true, mantle: null, fit: 0.93, dx: 0.035,
};

const CUB: Cat = {
  ...ADULT,
  rig: { fore: [0.09, 0.1, 0.05], hind: [0.11, 0.11, 0.07], foreW: [0.042, 0.024, 0.02], hindW: [0.058, 0.028, 0.02], foreAt: [-0.25, 0.02, 0.3], hindAt: [0.5, -0.55, 0.02], stride: 1 },
  torso: [[0.12, -0.17], [0, -0.16], [-0.12, -0.16], [-0.21, -0.15], [-0.26, -0.08], [-0.25, 0.01], [-0.17, 0.05], [-0.05, 0.05], [0.08, 0.07], [0.18, 0.05], [0.23, -0.02], [0.22, -0.11], [0.17, -0.17]],
  shoulder: [0.14, -0.08], hip: [-0.17, -0.1], ground: 0.22, head: 0.33, neck: 0.1, tail: 0.26,
  coat: CAST.cub, belly: CAST.cubBelly, spotR: 0.007, mantle: CAST.mantle, fit: 0.96, dx: 0.01,
};

const ADULT_POSES = ['rest', 'walk', 'stalk', 'run', 'close'];
const CUB_POSES = ['rest', 'play', 'run', 'close'];

function poseOf(P: string, a: number, t: number): CatPose {
  const e = smooth(a);
  if (P === 'walk') return { gait: 'walk', speed: 0.7, amp: 0.35 + 0.4 * e, crouch: 0, neck: -0.05, tailUp: 0.2 };
  if (P === 'stalk') return { gait: 'walk', speed: 0.35, amp: 0.2 + 0.15 * e, crouch: 0.45 + 0.4 * e, neck: 0.3, tailUp: 0.1 };
  if (P === 'run') return { gait: 'gallop', speed: 1.3 + 1.1 * e, amp: 0.7 + 0.3 * e, crouch: 0, neck: 0.12, tailUp: 0.85 };
  if (P === 'play') return { gait: 'gallop', speed: 0.9, amp: 0.35 + 0.3 * e, crouch: 0.15, neck: -0.25 + 0.1 * Math.sin(3 * t), tailUp: 0.7 };
  return { gait: 'stand', speed: 0, amp: 0, crouch: 0, neck: -0.3 + 0.06 * Math.sin(0.6 * t), tailUp: 0 };
}

function draw(name: string, cat: Cat, poses: string[], c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, poses, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel(name, args[7], args[8], a);
  if (!(S > 0)) return;
  const explain = importModule('explain');
  if (P === 'close') return drawCatClose(explain, c, cat, X, Y, S, t, a, seed, feel);
  drawCat(explain, c, cat, X, Y, S, t, poseOf(P, a, t), seed, feel);
}

const ARGS = DRAW_ARGS + ', emotion, look';
const ADULTS = ['african_cheetah_acinonyx_jubatus', 'african_cheetah'];
const CUBS = ['cheetah_cub_with_mantle', 'cheetah_cub'];

registerSubject(
  'african_cheetah',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of ADULTS) setProp(m, 'draw_' + name, pyfunc(ARGS, (c: Context, ...args: unknown[]) => draw(name, ADULT, ADULT_POSES, c, args)));
    for (const name of CUBS) setProp(m, 'draw_' + name, pyfunc(ARGS, (c: Context, ...args: unknown[]) => draw(name, CUB, CUB_POSES, c, args)));
  },
  [...ADULTS, ...CUBS].map((name) => ({ name, fn: 'draw_' + name })),
);
