// A roll of clear sticky tape: a clear, faintly amber film wound on a buff cardboard core, its
// wound edge glinting; a strip pulls off with a zigzag torn end, peels back from a surface with
// stretched threads of glue at the peel line, and seen cut open is a thin plastic backing over a
// soft adhesive layer that flows into the bumps of the surface it sticks to.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact, glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ film: '#e0c98a', edge: '#c9b47a', core: '#c9a878', coreIn: '#8a6d48', glue: '#f2e6b0', surface: '#7d8790', backing: '#d8e6ee', shine: '#ffffff', shade: '#15120c' });
const POSES = ['roll', 'pull', 'peel', 'close'];

// The roll seen a little from the side: the wound tape as a thick ring, the core inside.
function roll(explain: PyModule, c: Context, x: number, y: number, R: number, t: number, tint: string): void {
  const r0 = 0.62 * R, depth = 0.22 * R;
  contact(c, x, y + R + 0.02 * R, 1.9 * R, 0.35, CAST.shade, CAST.shade);
  // the side of the roll (its thickness, seen past the face)
  c.new_path();
  c.arc(x + depth, y, R, -Math.PI / 2, Math.PI / 2);
  c.line_to(x, y + R);
  c.arc_negative(x, y, R, Math.PI / 2, -Math.PI / 2);
  c.close_path();
  setc(c, tone(tint, -0.25), 0.85);
  c.fill();
  // the face: wound layers of clear film over the core
  const face = (g: Context) => {
    g.new_path();
    g.arc(x, y, R, 0, 2 * Math.PI);
    g.new_sub_path();
    g.arc_negative(x, y, r0, 2 * Math.PI, 0);
  };
  solid(explain, c, face, tint, x, y, R, 0.8, 0.2, 0.9, true);
  c.set_line_width(Math.max(0.5, 0.006 * R));
  for (let k = 1; k < 9; k++) {
    c.new_path();
    c.arc(x, y, r0 + ((R - r0) * k) / 9, 0, 2 * Math.PI);
    setc(c, CAST.edge, 0.35);
    c.stroke();
  }
  // a glint that travels round the wound edge
  const g = 1.2 * t;
  c.new_path();
  c.arc(x, y, 0.86 * R, g, g + 0.7);
  setc(c, CAST.shine, 0.45);
  c.set_line_width(Math.max(1, 0.08 * R));
  c.set_line_cap('round');
  c.stroke();
  // the cardboard core
  c.new_path();
  c.arc(x, y, r0, 0, 2 * Math.PI);
  c.new_sub_path();
  c.arc_negative(x, y, 0.5 * R, 2 * Math.PI, 0);
  setc(c, CAST.core, 1);
  c.fill();
  c.new_path();
  c.arc(x + 0.06 * R, y, 0.5 * R, 0, 2 * Math.PI);
  c.set_source(radial(x + 0.1 * R, y, 0, x + 0.06 * R, y, 0.5 * R, [[0, CAST.coreIn, 0.2], [1, CAST.coreIn, 0.9]]));
  c.fill();
}

// A strip of clear film from (x0, y0) to (x1, y1), its far end torn in a zigzag or cut square.
function strip(c: Context, x0: number, y0: number, x1: number, y1: number, w: number, tint: string, torn: boolean): void {
  const ang = Math.atan2(y1 - y0, x1 - x0), L = Math.hypot(x1 - x0, y1 - y0);
  c.save();
  c.translate(x0, y0);
  c.rotate(ang);
  c.new_path();
  c.move_to(0, -w / 2);
  c.line_to(L, -w / 2);
  if (torn) for (let i = 0; i <= 6; i++) c.line_to(L + (i % 2 ? 0.04 : 0) * w * 3, -w / 2 + (i / 6) * w);
  else c.line_to(L, w / 2);
  c.line_to(0, w / 2);
  c.close_path();
  c.set_source(linear(0, -w / 2, 0, w / 2, [[0, CAST.shine, 0.55], [0.3, tint, 0.45], [1, tone(tint, -0.2), 0.6]]));
  c.fill_preserve();
  setc(c, CAST.edge, 0.8);
  c.set_line_width(Math.max(0.8, 0.04 * w));
  c.stroke();
  c.restore();
}

// Cut open on a rough surface: film backing, the glue filling every dip, glints on top.
function section(c: Context, X: number, Y: number, S: number, t: number, r: Random): void {
  const x0 = X - 0.48 * S, x1 = X + 0.48 * S, base = Y + 0.1 * S;
  const ph = [r.uniform(0, 6), r.uniform(0, 6)];
  const bump = (u: number) => 0.05 * S * Math.sin(9 * u + ph[0]) + 0.025 * S * Math.sin(23 * u + ph[1]);
  const line = (g: Context, off: number, f: (u: number) => number) => {
    for (let i = 0; i <= 80; i++) {
      const u = i / 80;
      g.line_to(x0 + (x1 - x0) * u, off - f(u));
    }
  };
  // surface
  c.new_path();
  c.move_to(x0, Y + 0.45 * S);
  line(c, base, bump);
  c.line_to(x1, Y + 0.45 * S);
  c.close_path();
  c.set_source(linear(0, base - 0.1 * S, 0, Y + 0.45 * S, [[0, tone(CAST.surface, 0.1), 1], [1, tone(CAST.surface, -0.25), 1]]));
  c.fill();
  // the glue: soft and thick, its top flat under the backing, its bottom following the bumps
  const glueTop = base - 0.16 * S;
  c.new_path();
  c.move_to(x0, glueTop);
  c.line_to(x1, glueTop);
  for (let i = 80; i >= 0; i--) {
    const u = i / 80;
    c.line_to(x0 + (x1 - x0) * u, base - bump(u));
  }
  c.close_path();
  setc(c, CAST.glue, 0.75);
  c.fill();
  // its long molecules, slowly settling
  c.set_line_width(Math.max(0.6, 0.004 * S));
  for (let i = 0; i < 26; i++) {
    const u = (i + 0.5) / 26, px = x0 + (x1 - x0) * u;
    c.new_path();
    c.move_to(px, glueTop + 0.02 * S);
    c.curve_to(px + 0.03 * S * Math.sin(t + i), glueTop + 0.07 * S, px - 0.03 * S, base - 0.08 * S, px, base - bump(u) - 0.01 * S);
    setc(c, tone(CAST.glue, -0.25), 0.5);
    c.stroke();
  }
  // the backing film
  c.new_path();
  c.rectangle(x0, glueTop - 0.08 * S, x1 - x0, 0.08 * S);
  c.set_source(linear(0, glueTop - 0.08 * S, 0, glueTop, [[0, CAST.shine, 0.8], [1, CAST.backing, 0.7]]));
  c.fill();
  const gx = x0 + ((0.2 * t) % 1) * (x1 - x0);
  glow(c, gx, glueTop - 0.05 * S, 0.08 * S, CAST.shine, 0.4);
}

function drawTape(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const tint = mix(CAST.film, '#ffffff', r.uniform(0, 0.3));
  if (P === 'close') return section(c, X, Y, S, t, r);
  if (P === 'roll') {
    const rock = 0.01 * S * Math.sin(1.3 * t);
    roll(explain, c, X + rock, Y, 0.4 * S, t, tint);
    // the loose end lying against the roll
    strip(c, X + rock + 0.02 * S, Y + 0.4 * S, X + rock + 0.14 * S, Y + 0.4 * S, 0.05 * S, tint, true);
    return;
  }
  if (P === 'pull') {
    // the roll at the left; the strip runs off its bottom to the right, longer as amount grows
    const R = 0.27 * S, rx = X - 0.2 * S, ry = Y - 0.05 * S;
    roll(explain, c, rx, ry, R, 2 * t * (0.3 + a), tint);
    const len = 0.08 * S + 0.55 * S * smooth(a);
    const lift = 0.03 * S * Math.sin(2.1 * t);
    strip(c, rx, ry + R, rx + len, ry + R - 0.02 * S + lift, 0.1 * S, tint, true);
    return;
  }
  // peel: a strip stuck on a panel, its free end lifting back from the right as amount grows
  const top = Y + 0.06 * S;
  c.new_path();
  c.rectangle(X - 0.48 * S, top, 0.96 * S, 0.3 * S);
  c.set_source(linear(0, top, 0, top + 0.3 * S, [[0, tone(CAST.surface, 0.15), 1], [1, tone(CAST.surface, -0.2), 1]]));
  c.fill();
  const front = X + 0.4 * S - 0.6 * S * smooth(a);
  c.new_path();
  c.rectangle(X - 0.42 * S, top - 0.012 * S, front - (X - 0.42 * S), 0.024 * S);
  setc(c, tint, 0.55);
  c.fill();
  // the lifted part goes back up and over at a steep angle
  // (the free end is held up and to the right, swaying a little in the hand)
  const L = Math.min(0.55 * S, Math.max(0.06 * S, X + 0.4 * S - front + 0.05 * S));
  const ex = front + 0.5 * L + 0.01 * S * Math.sin(2 * t), ey = top - 0.85 * L;
  c.new_path();
  c.move_to(front, top);
  c.curve_to(front + 0.04 * S, top - 0.03 * S, ex - 0.05 * S, ey + 0.05 * S, ex, ey);
  setc(c, tint, 0.6);
  c.set_line_width(0.035 * S);
  c.stroke();
  // threads of glue stretching across the peel line
  c.set_line_width(Math.max(0.6, 0.004 * S));
  for (let i = 0; i < 6; i++) {
    const h = 0.02 * S + 0.015 * S * Math.sin(5 * t + i);
    c.new_path();
    c.move_to(front + 0.005 * S * i, top);
    c.line_to(front + 0.01 * S + 0.006 * S * i, top - h);
    setc(c, CAST.glue, 0.85);
    c.stroke();
  }
  glow(c, front, top, 0.04 * S, CAST.shine, 0.3);
}

const NAMES = ['clear_adhesive_tape', 'sticky_tape', 'sticky_cellophane_tape'];

registerSubject(
  'clear_adhesive_tape',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const n of NAMES) setProp(m, 'draw_' + n, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawTape(n, importModule('explain'), c, args)));
  },
  NAMES.map((n) => ({ name: n, fn: 'draw_' + n })),
);
