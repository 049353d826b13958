// A wall calendar's month page: white paper hung from a wire binding, a red band across the
// top, and a grid of day squares, seven to a week; one day gets circled in red.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ paper: '#f7f4ec', band: '#c8332b', grid: '#b9b3a6', day: '#3b3a37', sunday: '#c8332b', ring: '#8d949b', circle: '#d0242c', back: '#e4dfd2' });
const POSES = ['rest', 'flip', 'mark', 'close'];

// A day's number as small bars (no type in the worker): one bar for ones, more for bigger.
function dayMarks(c: Context, x: number, y: number, q: number, n: number, col: string): void {
  const bars = 1 + (n % 3);
  setc(c, col, 0.85);
  for (let i = 0; i < bars; i++) {
    c.new_path();
    c.rectangle(x + i * 0.28 * q, y, 0.16 * q, 0.5 * q);
    c.fill();
  }
}

function page(c: Context, x: number, y: number, w: number, h: number, marked: number, pick: number, circle: number): void {
  c.new_path();
  c.rectangle(x, y, w, h);
  setc(c, CAST.paper, 1);
  c.fill();
  c.new_path();
  c.rectangle(x, y, w, 0.2 * h);
  setc(c, CAST.band, 1);
  c.fill();
  const gx = x + 0.05 * w, gy = y + 0.26 * h, cw = (0.9 * w) / 7, ch = (0.68 * h) / 5;
  c.set_line_width(Math.max(0.6, 0.004 * w));
  for (let r = 0; r < 5; r++)
    for (let k = 0; k < 7; k++) {
      const n = r * 7 + k - marked;
      c.new_path();
      c.rectangle(gx + k * cw, gy + r * ch, cw, ch);
      setc(c, CAST.grid, 0.9);
      c.stroke();
      if (n >= 0 && n < 31) dayMarks(c, gx + k * cw + 0.12 * cw, gy + r * ch + 0.12 * ch, 0.4 * ch, n, k === 6 ? CAST.sunday : CAST.day);
      if (n === pick && circle > 0) {
        c.new_path();
        c.arc_negative(gx + (k + 0.5) * cw, gy + (r + 0.5) * ch, 0.55 * Math.max(cw, ch), -0.5 * Math.PI, -0.5 * Math.PI - 2 * Math.PI * circle);
        setc(c, CAST.circle, 0.95);
        c.set_line_width(Math.max(1.2, 0.018 * w));
        c.stroke();
      }
    }
}

export function drawWallCalendarPage(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('wall_calendar_page', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const start = r.randint(0, 6), pick = r.randint(3, 27);
  if (P === 'close') {
    // a corner of the grid up close with the circled day
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    const k = 2.6, row = Math.floor((pick + start) / 7), col = (pick + start) % 7;
    const w = 0.9 * S * k, h = 1.1 * S * k;
    const x0 = X - (0.05 * w + ((col + 0.5) * 0.9 * w) / 7), y0 = Y - (0.26 * h + ((row + 0.5) * 0.68 * h) / 5);
    page(c, x0, y0, w, h, start, pick, smooth(a));
    c.restore();
    return;
  }
  const w = 0.74 * S, h = 0.9 * S, x0 = X - w / 2, y0 = Y - 0.42 * S;
  const sway = P === 'rest' ? 0.01 * Math.sin(1.3 * t) : 0;
  c.save();
  c.translate(X, y0);
  c.rotate(sway);
  c.translate(-X, -y0);
  // the next month's page shows behind while this one lifts
  if (P === 'flip') {
    page(c, x0, y0, w, h, (start + 3) % 7, -1, 0);
    const lift = smooth(a);
    c.save();
    c.translate(0, y0);
    c.scale(1, Math.max(0.02, 1 - 1.9 * lift));
    c.translate(0, -y0);
    if (lift < 0.52) page(c, x0, y0, w, h, start, pick, 0);
    else {
      c.new_path();
      c.rectangle(x0, y0, w, h);
      setc(c, CAST.back, 1);
      c.fill();
    }
    c.restore();
    if (lift >= 0.52) {
      c.new_path();
      c.rectangle(x0, y0 - (h * (1.9 * lift - 1)), w, h * (1.9 * lift - 1));
      setc(c, tone(CAST.back, -0.05), 1);
      c.fill();
    }
  } else page(c, x0, y0, w, h, start, pick, P === 'mark' ? smooth(a) : 0);
  // the wire binding's loops along the top edge
  for (let i = 0; i < 9; i++) {
    const px = x0 + ((i + 0.5) * w) / 9;
    c.new_path();
    c.arc(px, y0, 0.018 * S, Math.PI, 2 * Math.PI);
    setc(c, CAST.ring, 1);
    c.set_line_width(Math.max(1, 0.008 * S));
    c.stroke();
  }
  c.restore();
}

registerSubject(
  'wall_calendar_page',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_wall_calendar_page', pyfunc(DRAW_ARGS, drawWallCalendarPage));
  },
  [{ name: 'wall_calendar_page', fn: 'draw_wall_calendar_page' }],
);
