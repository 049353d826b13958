// A curious young narrator who explores: a mustard hoodie with its hood down, blue jeans, round
// glasses and a magnifying glass; wonders, peers through the glass, points and shrugs.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { lerp, roundedRect, setc, smooth, tone } from '../drawkit/basics';
import type { Joints } from '../drawkit/biopeople';
import { EYE_ARGS } from './eyes';
import { drawFigure, noPose, pointingFinger, toward, type Figure, type Moment } from './people';
import { DRAW_ARGS, castOf, registerSubject } from './subject';

const CAST = castOf({ skin: '#c68a5e', hair: '#3a2416', hoodie: '#e9b73a', jeans: '#3c5a8a', rim: '#2a2a33', glass: '#cfeef8', handle: '#6b4a2a' });

const NARRATOR: Figure = {
  name: 'curious_narrator',
  poses: ['wonder', 'peer', 'point', 'shrug', 'close'],
  skin: CAST.skin, hair: CAST.hair, top: CAST.hoodie, legs: CAST.jeans, role: null, cut: 2, glasses: true,
  set: ({ P, a }: Moment) => {
    switch (P) {
      case 'wonder':
        return { arms: [toward([-0.14, -0.49], [0.02, -0.6], a), toward([0.14, -0.49], [0.035, -0.79], a)], look: [0.4 * a, -0.8 * a] };
      case 'peer':
        return { arms: [null, toward([0.14, -0.49], [0.1, -0.8], a)], look: [0.6 * a, 0] };
      case 'point':
        return { arms: [null, [lerp(0.12, 1.9, smooth(a)), lerp(0.15, 0.05, a)]], talk: 0.3, look: [0.6 * a, -0.3 * a] };
      case 'shrug':
        return { pose: 'shrug' };
      case 'close':
        return { talk: 0.2 + 0.5 * a, look: [0.3 * a, -0.4 * a] };
    }
    return noPose('curious_narrator', P);
  },
  gear: (c: Context, J: Joints) => {
    // the hood lying round the neck, drawstrings and the front pocket
    const n = J.neck;
    roundedRect(c, n[0] - 0.075, J.sh[0][1] - 0.025, 0.15, 0.05, 0.024);
    setc(c, tone(CAST.hoodie, -0.1), 1);
    c.fill();
    for (const dx of [-0.02, 0.02]) {
      c.new_path();
      c.move_to(n[0] + dx, J.sh[0][1] + 0.02);
      c.line_to(n[0] + dx * 1.2, J.sh[0][1] + 0.1);
      setc(c, '#fff3d6', 1);
      c.set_line_width(0.006);
      c.stroke();
    }
    const hy = J.hip[0][1];
    roundedRect(c, n[0] - 0.06, hy - 0.09, 0.12, 0.065, 0.015);
    setc(c, tone(CAST.hoodie, -0.08), 1);
    c.fill();
  },
  hold: (c: Context, J: Joints, { P, a }: Moment) => {
    if (P === 'point') return pointingFinger(c, J, CAST.skin);
    if (P !== 'peer') return;
    // the magnifier: its handle in the hand, the glass up by the eye as the hand rises
    const [hx, hy] = J.hand[1], r = 0.045 + 0.035 * smooth(a);
    const gx = hx - 0.04, gy = hy - 0.05 - r;
    c.new_path();
    c.move_to(hx + 0.01, hy + 0.02);
    c.line_to(gx + 0.25 * r, gy + 0.9 * r);
    setc(c, CAST.handle, 1);
    c.set_line_width(0.016);
    c.set_line_cap('round');
    c.stroke();
    c.new_path();
    c.arc(gx, gy, r, 0, 2 * Math.PI);
    setc(c, CAST.glass, 0.35);
    c.fill_preserve();
    setc(c, CAST.rim, 1);
    c.set_line_width(0.01);
    c.stroke();
    c.new_path();
    c.arc(gx, gy, 0.7 * r, Math.PI * 1.1, Math.PI * 1.45);
    setc(c, '#ffffff', 0.7);
    c.set_line_width(0.006);
    c.stroke();
  },
};

registerSubject(
  'curious_narrator',
  (m) => {
    setProp(m, 'CAST', CAST);
    setProp(m, 'draw_curious_narrator', pyfunc(`${DRAW_ARGS}, ${EYE_ARGS}`, (c: Context, ...args: unknown[]) => drawFigure(NARRATOR, c, args)));
  },
  [{ name: 'curious_narrator', fn: 'draw_curious_narrator' }],
);
