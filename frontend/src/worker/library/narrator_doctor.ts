// The doctor who tells the story: a white coat open over a light-blue shirt, a stethoscope
// round the neck and a name badge; talks, points, waves and thinks.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { lerp, roundedRect, setc, smooth } from '../drawkit/basics';
import type { Joints } from '../drawkit/biopeople';
import { EYE_ARGS } from './eyes';
import { drawFigure, noPose, pointingFinger, toward, type Figure, type Moment } from './people';
import { DRAW_ARGS, castOf, registerSubject } from './subject';

const CAST = castOf({ skin: '#8d5a3b', hair: '#1a1110', coat: '#f4f7fb', shirt: '#7fb2e8', trousers: '#2f3850', badge: '#ffffff', stripe: '#1c5fd6' });

const DOCTOR: Figure = {
  name: 'narrator_doctor',
  poses: ['talk', 'point', 'wave', 'think', 'close'],
  skin: CAST.skin, hair: CAST.hair, top: CAST.shirt, legs: CAST.trousers, role: 'doctor', cut: 0,
  set: ({ P, a, t }: Moment) => {
    switch (P) {
      case 'talk':
        return { arms: [null, [lerp(0.12, 0.95, a), lerp(0.15, 0.8 + 0.25 * Math.sin(2.4 * t), a)]], talk: 0.4 + 0.6 * a };
      case 'point':
        return { arms: [null, [lerp(0.12, 2.1, smooth(a)), lerp(0.15, 0.05, a)]], talk: 0.3, look: [0.5 * a, -0.4 * a] };
      case 'wave':
        return { wave: a, talk: 0.2 };
      case 'think':
        return { arms: [toward([-0.14, -0.49], [0.02, -0.6], a), toward([0.14, -0.49], [0.035, -0.79], a)], look: [0.45 * a, -0.7 * a] };
      case 'close':
        return { talk: 0.3 + 0.7 * a };
    }
    return noPose('narrator_doctor', P);
  },
  gear: (c: Context, J: Joints) => {
    const [rx, ry] = J.sh[1];
    roundedRect(c, rx - 0.07, ry + 0.1, 0.045, 0.022, 0.005);
    setc(c, CAST.badge, 1);
    c.fill();
    c.new_path();
    c.rectangle(rx - 0.07, ry + 0.1, 0.045, 0.007);
    setc(c, CAST.stripe, 1);
    c.fill();
  },
  hold: (c: Context, J: Joints, { P }: Moment) => {
    if (P === 'point') pointingFinger(c, J, CAST.skin);
  },
};

registerSubject(
  'narrator_doctor',
  (m) => {
    setProp(m, 'CAST', CAST);
    setProp(m, 'draw_narrator_doctor', pyfunc(`${DRAW_ARGS}, ${EYE_ARGS}`, (c: Context, ...args: unknown[]) => drawFigure(DOCTOR, c, args)));
  },
  [{ name: 'narrator_doctor', fn: 'draw_narrator_doctor' }],
);
