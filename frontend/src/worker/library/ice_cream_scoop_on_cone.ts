// A scoop of ice cream on a cone: a round, slightly lumpy scoop with a drippy rim where it sits,
// on a golden-brown wafer cone with a criss-cross grid; in the warmth it melts and drips.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { radial, setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ cream: '#f6e7c8', pink: '#f4a7b9', choc: '#7a4a2c', cone: '#d9a25a', grid: '#a8702f', shine: '#ffffff' });
const FLAVOURS = ['cream', 'pink', 'choc'] as const;
const POSES = ['rest', 'melt', 'lick', 'close'];

function cone(c: Context, x: number, top: number, w: number, h: number): void {
  c.new_path();
  c.move_to(x - w / 2, top);
  c.line_to(x + w / 2, top);
  c.line_to(x, top + h);
  c.close_path();
  setc(c, CAST.cone, 1);
  c.fill_preserve();
  c.save();
  c.clip();
  c.set_line_width(Math.max(1, 0.02 * w));
  setc(c, CAST.grid, 0.9);
  for (let i = -6; i <= 6; i++) {
    c.new_path();
    c.move_to(x + i * 0.18 * w - h, top - 0.1 * h + h);
    c.line_to(x + i * 0.18 * w + h, top - 0.1 * h - h);
    c.move_to(x + i * 0.18 * w + h, top - 0.1 * h + h);
    c.line_to(x + i * 0.18 * w - h, top - 0.1 * h - h);
    c.stroke();
  }
  c.restore();
}

// The scoop: a lumpy ball above the cone's mouth with a wavy, drippy skirt.
function scoop(c: Context, x: number, y: number, r: number, col: string, r0: Random, melt: number, bite: number, t: number): void {
  const lumps = Array.from({ length: 12 }, () => r0.uniform(-0.05, 0.05));
  c.new_path();
  for (let i = 0; i <= 60; i++) {
    const ang = (i / 60) * 2 * Math.PI;
    let rr = r * (1 + lumps[i % 12] * Math.sin(3 * ang));
    if (Math.sin(ang) > 0.3) rr *= 1 + 0.08 * Math.sin(7 * ang);
    const px = x + rr * Math.cos(ang), py = y + rr * Math.sin(ang) * (1 - 0.1 * melt);
    if (i) c.line_to(px, py);
    else c.move_to(px, py);
  }
  c.close_path();
  c.set_source(radial(x - 0.35 * r, y - 0.4 * r, 0, x, y, 1.1 * r, [[0, tone(col, 0.15), 1], [1, tone(col, -0.12), 1]]));
  c.fill();
  if (bite > 0) {
    // a lick leaves a smooth flattened groove across the top
    c.save();
    c.translate(x + 0.2 * r, y - 0.5 * r);
    c.rotate(-0.5);
    c.scale(0.45 * r, 0.18 * r * bite);
    c.new_path();
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, tone(col, -0.1), 0.8);
    c.fill();
  }
  // drips running down over the cone
  for (let k = 0; k < 3; k++) {
    const dx = x + (k - 1) * 0.45 * r, len = melt * (0.25 + 0.2 * k) * r * (1 + 0.1 * Math.sin(2 * t + k));
    if (len <= 0.01 * r) continue;
    c.new_path();
    c.move_to(dx - 0.08 * r, y + 0.8 * r);
    c.line_to(dx - 0.06 * r, y + 0.85 * r + len);
    c.arc_negative(dx, y + 0.85 * r + len, 0.07 * r, Math.PI, 0);
    c.line_to(dx + 0.08 * r, y + 0.8 * r);
    c.close_path();
    setc(c, col, 1);
    c.fill();
  }
  c.new_path();
  c.arc(x - 0.35 * r, y - 0.4 * r, 0.15 * r, 0, 2 * Math.PI);
  setc(c, CAST.shine, 0.35);
  c.fill();
}

export function drawIceCreamScoopOnCone(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('ice_cream_scoop_on_cone', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r0 = new Random(seed);
  const col = CAST[FLAVOURS[r0.randint(0, 2)]];
  if (P === 'close') {
    // the scoop's surface up close: a glossy lumpy face with melting beads
    scoop(c, X, Y, 0.45 * S, col, r0, 0.4 * a, 0, t);
    return;
  }
  const melt = P === 'melt' ? smooth(a) : 0.05;
  const bite = P === 'lick' ? smooth(a) * (0.6 + 0.4 * Math.abs(Math.sin(1.5 * t))) : 0;
  const top = Y - 0.02 * S;
  cone(c, X, top, 0.42 * S, 0.5 * S);
  scoop(c, X, Y - 0.2 * S, 0.24 * S, col, r0, melt, bite, t);
}

registerSubject(
  'ice_cream_scoop_on_cone',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_ice_cream_scoop_on_cone', pyfunc(DRAW_ARGS, drawIceCreamScoopOnCone));
  },
  [{ name: 'ice_cream_scoop_on_cone', fn: 'draw_ice_cream_scoop_on_cone' }],
);
