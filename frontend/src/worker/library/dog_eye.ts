// A dog's eye in the fur of its face: a dark-rimmed almond opening almost filled by a warm brown
// iris round a round black pupil, with a wet catch light; in a whale eye the head turns away
// while the eye stays on what worries the dog, and a crescent of white shows.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';

import { eyeFeel, subjectEye } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ fur: '#a8713c', furLight: '#d6a66a', furDark: '#5a3a1e', iris: '#6b3f1a', white: '#f1ede4', rim: '#1c1410', brow: '#c08a50' });
const POSES = ['calm', 'whale', 'close'];

function fur(c: Context, X: number, Y: number, R: number, t: number, r: Random, col: string): void {
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  c.set_source(radial(X, Y - 0.2 * R, 0, X, Y, R, [[0, tone(col, 0.08), 1], [0.75, col, 1], [1, tone(col, -0.2), 1]]));
  c.fill();
  c.save();
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  c.clip();
  c.set_line_cap('round');
  c.set_line_width(Math.max(0.8, 0.012 * R));
  // hair runs back from the nose and fans round the eye; each shade one path
  const hairs = Array.from({ length: 160 }, (_, i) => {
    const px = X + r.uniform(-1, 1) * R, py = Y + r.uniform(-1, 1) * R;
    const ang = Math.atan2(py - Y, px - X) * 0.3 + Math.PI + 0.2 * Math.sin(0.8 * t + i);
    return { px, py, ang, len: r.uniform(0.08, 0.16) * R, dark: i % 3 === 0 };
  });
  for (const dark of [false, true]) {
    c.new_path();
    for (const h of hairs) {
      if (h.dark !== dark) continue;
      c.move_to(h.px, h.py);
      c.line_to(h.px + h.len * Math.cos(h.ang), h.py + h.len * Math.sin(h.ang) * 0.6);
    }
    setc(c, dark ? CAST.furDark : tone(col, 0.18), 0.35);
    c.stroke();
  }
  c.restore();
}

function drawDogEye(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const whale = P === 'whale' ? smooth(a) : 0;
  const feel = eyeFeel(name, isNone(args[7]) && whale > 0.3 ? 'scared' : args[7], args[8], P === 'whale' ? Math.max(whale, isNone(args[7]) ? 0 : a) : a);
  if (!(S > 0)) return;
  const r = new Random(seed);
  const col = mix(CAST.fur, CAST.furLight, r.uniform(0, 0.6));
  const iris = tone(CAST.iris, r.uniform(-0.08, 0.1));
  const close = P === 'close';
  const R = close ? 0.42 * S : 0.3 * S;
  fur(c, X, Y, 0.48 * S, t, r, col);
  // the brow above the eye, lifting a little as the dog watches
  const lift = 0.01 * S * Math.sin(0.9 * t) + 0.03 * S * whale;
  c.new_path();
  c.save();
  c.translate(X - 0.05 * S, Y - 0.42 * R - 0.18 * S - lift);
  c.scale(0.3 * S, 0.07 * S);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.brow, 0.5);
  c.fill();
  // the dark rim of the lids round the opening, then the eye itself
  c.new_path();
  c.save();
  c.translate(X, Y);
  c.scale(1.12 * R, 1.12 * R * 0.72);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.rim, 1);
  c.fill();
  // the eye keeps to the side the dog is watching, leaving the white on the other
  const look: [number, number] = P === 'whale' ? [0.55 + 0.45 * whale, feel.look[1]] : feel.look;
  subjectEye(c, X, Y, R, t, seed, { ...feel, look }, { iris, pupil: 'round', white: P === 'whale' ? CAST.white : null, lid: CAST.rim, ratio: 0.72, dilate: close ? 0.42 + 0.04 * Math.sin(0.6 * t) : 0.5, brow: false });
  // the wet shine along the lower lid
  c.new_path();
  c.save();
  c.translate(X, Y);
  c.scale(0.95 * R, 0.95 * R * 0.72);
  c.arc(0, 0, 1, 0.25 * Math.PI, 0.75 * Math.PI);
  c.restore();
  setc(c, '#ffffff', 0.25 + 0.1 * Math.sin(1.3 * t));
  c.set_line_width(Math.max(1, 0.02 * R));
  c.stroke();
}

const ARGS = DRAW_ARGS + ', emotion, look';
const NAMES = ['dog_eye', 'dog_eye_whale_eye'];

registerSubject(
  'dog_eye',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawDogEye(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
