// A young community health outreach worker: a teal polo shirt, khaki trousers, an ID badge on a
// red lanyard and a canvas bag across the body; walks the rounds, talks, offers a leaflet.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { lerp, roundedRect, setc, tone } from '../drawkit/basics';
import type { Joints } from '../drawkit/biopeople';
import { EYE_ARGS } from './eyes';
import { drawFigure, lanyardBadge, noPose, toward, type Figure, type Moment } from './people';
import { DRAW_ARGS, castOf, registerSubject } from './subject';

const CAST = castOf({ skin: '#5a3a26', hair: '#141010', polo: '#1fa99a', trousers: '#b8a37a', lanyard: '#d8343f', bag: '#c9b48a', strap: '#8a7550', leaflet: '#ffffff', mark: '#1c5fd6' });

const WORKER: Figure = {
  name: 'young_outreach_worker',
  poses: ['walk', 'talk', 'offer', 'wave', 'close'],
  skin: CAST.skin, hair: CAST.hair, top: CAST.polo, legs: CAST.trousers, role: null, cut: 1,
  set: ({ P, a, t }: Moment) => {
    switch (P) {
      case 'walk':
        return { pose: 'walk', step: 0.4 + 0.6 * a, look: [0.3, 0] };
      case 'talk':
        return { arms: [null, [lerp(0.12, 0.85, a), lerp(0.15, 0.9 + 0.2 * Math.sin(2.1 * t), a)]], talk: 0.4 + 0.6 * a };
      case 'offer':
        return { arms: [null, toward([0.14, -0.49], [0.27, -0.6], a)], talk: 0.25, look: [0.3 * a, 0.2 * a] };
      case 'wave':
        return { wave: a, talk: 0.15 };
      case 'close':
        return { talk: 0.3 + 0.7 * a };
    }
    return noPose('young_outreach_worker', P);
  },
  gear: (c: Context, J: Joints, { t, P }: Moment) => {
    // polo collar, the bag's strap from the back shoulder to the front hip, the bag swinging
    const n = J.neck;
    c.new_path();
    c.move_to(n[0] - 0.05, J.sh[0][1] + 0.005);
    c.line_to(n[0], J.sh[0][1] + 0.04);
    c.line_to(n[0] + 0.05, J.sh[0][1] + 0.005);
    setc(c, tone(CAST.polo, -0.15), 1);
    c.set_line_width(0.014);
    c.stroke();
    const hip = J.hip[1], sw = P === 'walk' ? 0.015 * Math.sin(2 * Math.PI * 0.9 * t) : 0;
    c.new_path();
    c.move_to(J.sh[0][0] + 0.03, J.sh[0][1] + 0.005);
    c.line_to(hip[0] + 0.03 + sw, hip[1] - 0.02);
    setc(c, CAST.strap, 1);
    c.set_line_width(0.014);
    c.stroke();
    roundedRect(c, hip[0] - 0.005 + sw, hip[1] - 0.03, 0.09, 0.08, 0.012);
    setc(c, CAST.bag, 1);
    c.fill_preserve();
    setc(c, tone(CAST.bag, -0.3), 1);
    c.set_line_width(0.005);
    c.stroke();
    lanyardBadge(c, J, CAST.lanyard);
  },
  hold: (c: Context, J: Joints, { P, a }: Moment) => {
    if (P !== 'offer' || a <= 0.05) return;
    const [hx, hy] = J.hand[1];
    c.save();
    c.translate(hx + 0.02, hy - 0.03);
    c.rotate(-0.15);
    c.new_path();
    c.rectangle(-0.03, -0.045, 0.06, 0.08);
    setc(c, CAST.leaflet, 1);
    c.fill_preserve();
    setc(c, '#9aa4b2', 1);
    c.set_line_width(0.004);
    c.stroke();
    for (const [w, h] of [[0.03, 0.008], [0.008, 0.03]]) {
      c.new_path();
      c.rectangle(-w / 2, -0.018 - h / 2, w, h);
      setc(c, CAST.mark, 1);
      c.fill();
    }
    c.restore();
  },
};

registerSubject(
  'young_outreach_worker',
  (m) => {
    setProp(m, 'CAST', CAST);
    setProp(m, 'draw_young_outreach_worker', pyfunc(`${DRAW_ARGS}, ${EYE_ARGS}`, (c: Context, ...args: unknown[]) => drawFigure(WORKER, c, args)));
  },
  [{ name: 'young_outreach_worker', fn: 'draw_young_outreach_worker' }],
);
