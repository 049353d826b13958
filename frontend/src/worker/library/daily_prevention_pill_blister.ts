// A blister card of daily prevention pills: a silver foil backing under a clear moulded sheet,
// four rows of seven domed pockets (one for each day of four weeks), each holding an oval
// tablet; a pill pushed out leaves its pocket crushed and the foil torn.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { radial, roundedRect, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ foil: '#c7ccd3', foilDark: '#8e959e', dome: '#eef4f8', pill: '#4f8fd6', pillEdge: '#2f6cb0', torn: '#5d646d', shadow: '#11161c' });
const POSES = ['rest', 'push', 'close'];

function pill(c: Context, x: number, y: number, w: number, h: number, col: string): void {
  c.save();
  c.translate(x, y);
  c.scale(w / 2, h / 2);
  c.new_path();
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  c.set_source(radial(x - 0.2 * w, y - 0.25 * h, 0, x, y, 0.6 * w, [[0, tone(col, 0.25), 1], [1, col, 1]]));
  c.fill_preserve();
  setc(c, CAST.pillEdge, 0.8);
  c.set_line_width(Math.max(0.6, 0.05 * h));
  c.stroke();
  // the score line across the tablet
  c.new_path();
  c.move_to(x, y - 0.35 * h);
  c.line_to(x, y + 0.35 * h);
  setc(c, CAST.pillEdge, 0.5);
  c.stroke();
}

function pocket(c: Context, x: number, y: number, q: number, state: 'full' | 'empty', col: string): void {
  if (state === 'empty') {
    // the torn foil flaps round a dark hole
    c.new_path();
    c.arc(x, y, 0.42 * q, 0, 2 * Math.PI);
    setc(c, CAST.torn, 1);
    c.fill();
    c.new_path();
    c.move_to(x - 0.4 * q, y);
    c.line_to(x - 0.1 * q, y - 0.12 * q);
    c.line_to(x + 0.05 * q, y + 0.2 * q);
    c.line_to(x + 0.38 * q, y + 0.06 * q);
    setc(c, CAST.foil, 0.9);
    c.set_line_width(Math.max(0.6, 0.06 * q));
    c.stroke();
    return;
  }
  pill(c, x, y, 0.7 * q, 0.45 * q, col);
  c.new_path();
  c.arc(x, y, 0.45 * q, 0, 2 * Math.PI);
  setc(c, CAST.dome, 0.28);
  c.fill();
  c.new_path();
  c.arc(x - 0.15 * q, y - 0.17 * q, 0.09 * q, 0, 2 * Math.PI);
  setc(c, '#ffffff', 0.55);
  c.fill();
}

export function drawDailyPreventionPillBlister(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('daily_prevention_pill_blister', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const taken = r.randint(3, 12);
  const col = tone(CAST.pill, r.uniform(-0.05, 0.05));
  if (P === 'close') {
    // one pocket up close, the tablet pressing out through the foil as amount grows
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.4 * S, 0.96 * S, 0.8 * S);
    setc(c, CAST.foil, 1);
    c.fill();
    const push = smooth(a);
    pocket(c, X, Y, 0.6 * S, 'full', col);
    if (push > 0) pill(c, X + 0.02 * S * Math.sin(2 * t), Y + 0.25 * S * push, 0.42 * S, 0.27 * S, col);
    return;
  }
  const w = 0.94 * S, h = 0.6 * S, x0 = X - w / 2, y0 = Y - h / 2;
  contact(c, X, y0 + h + 0.03 * S, 0.9 * S, 0.3, CAST.shadow, CAST.shadow);
  roundedRect(c, x0, y0, w, h, 0.04 * S);
  c.set_source(radial(X - 0.3 * w, y0, 0, X, Y, w, [[0, '#eef1f4', 1], [0.6, CAST.foil, 1], [1, CAST.foilDark, 1]]));
  c.fill();
  const q = w / 7.6;
  const pushing = P === 'push' ? taken : -1;
  for (let row = 0; row < 4; row++)
    for (let k = 0; k < 7; k++) {
      const i = row * 7 + k;
      const px = x0 + (k + 0.8) * q, py = y0 + 0.14 * h + (row + 0.5) * 0.2 * h;
      pocket(c, px, py, 0.95 * q, i < taken ? 'empty' : 'full', col);
      if (i === pushing) {
        // today's pill pops out below the card
        const u = smooth(a);
        pill(c, px, py + u * 0.3 * S, 0.66 * q, 0.43 * q, col);
      }
    }
}

registerSubject(
  'daily_prevention_pill_blister',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_daily_prevention_pill_blister', pyfunc(DRAW_ARGS, drawDailyPreventionPillBlister));
  },
  [{ name: 'daily_prevention_pill_blister', fn: 'draw_daily_prevention_pill_blister' }],
);
