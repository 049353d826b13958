// A school student in uniform: a light-blue shirt with a striped tie, navy trousers, a red
// backpack and an exercise book; stands, reads, raises a hand to ask and cheers.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { lerp, setc, smooth, tone } from '../drawkit/basics';
import type { Joints } from '../drawkit/biopeople';
import { EYE_ARGS } from './eyes';
import { drawFigure, noPose, toward, type Figure, type Moment } from './people';
import { DRAW_ARGS, castOf, registerSubject } from './subject';

const CAST = castOf({ skin: '#b07a52', hair: '#121010', shirt: '#dfe9f5', trousers: '#26335a', tie: '#26335a', stripe: '#d8343f', cover: '#c23a48', page: '#fbf7ec', line: '#9fb2c2' });

function book(c: Context, x: number, y: number, open: number, ang: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  const w = 0.05 + 0.05 * open, h = 0.07;
  c.new_path();
  c.rectangle(-w - 0.004, -h / 2 - 0.004, 2 * w + 0.008, h + 0.008);
  setc(c, CAST.cover, 1);
  c.fill();
  if (open > 0.1) {
    for (const side of [-1, 1]) {
      c.new_path();
      c.move_to(0, -h / 2 + 0.004);
      c.line_to(side * w, -h / 2);
      c.line_to(side * w, h / 2);
      c.line_to(0, h / 2 - 0.004);
      c.close_path();
      setc(c, CAST.page, 1);
      c.fill();
      for (let i = 1; i < 5; i++) {
        c.new_path();
        c.move_to(side * 0.012, -h / 2 + (i * h) / 5);
        c.line_to(side * (w - 0.01), -h / 2 + (i * h) / 5);
        setc(c, CAST.line, 1);
        c.set_line_width(0.003);
        c.stroke();
      }
    }
  }
  c.restore();
}

const STUDENT: Figure = {
  name: 'student',
  poses: ['stand', 'read', 'raise_hand', 'cheer', 'close'],
  skin: CAST.skin, hair: CAST.hair, top: CAST.shirt, legs: CAST.trousers, role: 'child', cut: 0,
  set: ({ P, a }: Moment) => {
    switch (P) {
      case 'stand':
        return {};
      case 'read':
        return { arms: [toward([-0.13, -0.45], [-0.05, -0.55], a), toward([0.13, -0.45], [0.05, -0.55], a)], look: [0, 0.8 * a] };
      case 'raise_hand':
        return { arms: [null, [lerp(0.12, 2.95, smooth(a)), lerp(0.15, 0.08, a)]], look: [0.2 * a, -0.5 * a] };
      case 'cheer':
        return { pose: 'cheer' };
      case 'close':
        return { talk: 0.25 * a, look: [0, 0.5 * a] };
    }
    return noPose('student', P);
  },
  gear: (c: Context, J: Joints) => {
    const n = J.neck, y0 = J.sh[0][1] + 0.01, y1 = J.hip[0][1] - 0.08;
    c.new_path();
    c.move_to(n[0] - 0.012, y0);
    c.line_to(n[0] + 0.012, y0);
    c.line_to(n[0] + 0.018, y1);
    c.line_to(n[0], y1 + 0.025);
    c.line_to(n[0] - 0.018, y1);
    c.close_path();
    setc(c, CAST.tie, 1);
    c.fill_preserve();
    c.save();
    c.clip();
    for (let y = y0; y < y1 + 0.03; y += 0.03) {
      c.new_path();
      c.move_to(n[0] - 0.03, y);
      c.line_to(n[0] + 0.03, y + 0.02);
      setc(c, CAST.stripe, 1);
      c.set_line_width(0.007);
      c.stroke();
    }
    c.restore();
    c.new_path();
    c.move_to(n[0] - 0.045, y0 - 0.005);
    c.line_to(n[0], y0 + 0.02);
    c.line_to(n[0] + 0.045, y0 - 0.005);
    setc(c, tone(CAST.shirt, -0.2), 1);
    c.set_line_width(0.008);
    c.stroke();
  },
  hold: (c: Context, J: Joints, { P, a }: Moment) => {
    if (P === 'read') {
      const [l, r] = J.hand;
      book(c, (l[0] + r[0]) / 2, (l[1] + r[1]) / 2 - 0.02, smooth(a), 0);
    } else if (P === 'stand') {
      book(c, J.hand[1][0] + 0.01, J.hand[1][1] - 0.02, 0, 1.45);
    }
  },
};

registerSubject(
  'student',
  (m) => {
    setProp(m, 'CAST', CAST);
    setProp(m, 'draw_student', pyfunc(`${DRAW_ARGS}, ${EYE_ARGS}`, (c: Context, ...args: unknown[]) => drawFigure(STUDENT, c, args)));
  },
  [{ name: 'student', fn: 'draw_student' }],
);
