// The Indian leopard (Panthera pardus fusca) side on: a powerful, low-slung cat, longer and
// stockier than a cheetah, with a broad head, golden-yellow coat covered in black rosettes
// (solid spots on the head and legs), cream-white belly and a long spotted tail.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { smooth } from '../drawkit/basics';
import { importModule } from '../pymodules';
import { eyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { drawCat, drawCatClose, type Cat, type CatPose } from './big_cat';

const CAST = castOf({ coat: '#d79a3e', belly: '#f1e6d0', rosette: '#1d1510', nose: '#b4746a', iris: '#c9b24a' });
const POSES = ['rest', 'walk', 'stalk', 'run', 'close'];

const LEOPARD: Cat = {
  rig: { fore: [0.1, 0.11, 0.05], hind: [0.12, 0.12, 0.075], foreW: [0.05, 0.028, 0.022], hindW: [0.066, 0.032, 0.022], foreAt: [-0.25, 0.02, 0.3], hindAt: [0.5, -0.55, 0.02], stride: 0.9 },
  torso: [[0.13, -0.17], [0, -0.16], [-0.14, -0.16], [-0.25, -0.14], [-0.3, -0.06], [-0.28, 0.03], [-0.2, 0.07], [-0.05, 0.08], [0.1, 0.09], [0.2, 0.06], [0.25, -0.02], [0.23, -0.11], [0.18, -0.17]],
  shoulder: [0.15, -0.08], hip: [-0.2, -0.1], ground: 0.25, head: 0.28, neck: 0.1, tail: 0.36,
  coat: CAST.coat, belly: CAST.belly, mark: CAST.rosette, nose: CAST.nose, iris: CAST.iris,
  pattern: 'rosettes', spotR: 0.011, tear: false, rings: false, mantle: null, fit: 0.88, dx: 0.06,
};

function poseOf(P: string, a: number, t: number): CatPose {
  const e = smooth(a);
  if (P === 'walk') return { gait: 'walk', speed: 0.6, amp: 0.35 + 0.35 * e, crouch: 0.05, neck: 0.05, tailUp: 0.25 };
  if (P === 'stalk') return { gait: 'walk', speed: 0.3, amp: 0.2 + 0.15 * e, crouch: 0.45 + 0.4 * e, neck: 0.35, tailUp: 0.05 };
  if (P === 'run') return { gait: 'gallop', speed: 1.2 + 0.8 * e, amp: 0.6 + 0.3 * e, crouch: 0, neck: 0.1, tailUp: 0.75 };
  return { gait: 'stand', speed: 0, amp: 0, crouch: 0, neck: -0.25 + 0.06 * Math.sin(0.5 * t), tailUp: 0.1 * Math.sin(0.9 * t) };
}

function draw(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel(name, args[7], args[8], a);
  if (!(S > 0)) return;
  const explain = importModule('explain');
  if (P === 'close') return drawCatClose(explain, c, LEOPARD, X, Y, S, t, a, seed, feel);
  drawCat(explain, c, LEOPARD, X, Y, S, t, poseOf(P, a, t), seed, feel);
}

const ARGS = DRAW_ARGS + ', emotion, look';
const NAMES = ['indian_leopard_panthera_pardus_fusca', 'indian_leopard'];

registerSubject(
  'indian_leopard',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(ARGS, (c: Context, ...args: unknown[]) => draw(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
