// The underside of a cheetah's forepaw: tawny spotted fur round four oval toe pads and a broad
// three-lobed heel pad, the dewclaw's small pad higher on the inner side, all hard and dark with
// lengthwise ridges that grip like tyre treads, and blunt claws that never fully retract.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone } from '../drawkit/basics';
import { curve_through } from '../drawkit/film';
import { solid } from '../drawkit/bodies';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { clipCloseUp } from './paths';

const CAST = castOf({ fur: '#d8a65a', pale: '#efe2c6', spot: '#1b1510', pad: '#2f2826', ridge: '#5a504b', claw: '#e6dcc6', clawTip: '#a79a80' });
const POSES = ['rest', 'grip', 'close'];

// An oval pad at (x, y) turned by ang with its ridges running along it.
function pad(explain: PyModule, c: Context, x: number, y: number, rx: number, ry: number, ang: number, ridges: number, lobed = false): void {
  const path = (g: Context) => {
    g.save();
    g.translate(x, y);
    g.rotate(ang);
    if (lobed) {
      // the heel pad: three lobes behind, a gentle front edge
      const pts: [number, number][] = [[-1, -0.1], [-0.6, -0.75], [0, -0.9], [0.6, -0.75], [1, -0.1], [0.85, 0.55], [0.58, 0.85], [0.3, 0.6], [0, 0.9], [-0.3, 0.6], [-0.58, 0.85], [-0.85, 0.55]];
      curve_through(g, pts.map(([px, py]) => [px * rx, py * ry]));
    } else {
      g.new_path();
      g.save();
      g.scale(rx, ry);
      g.arc(0, 0, 1, 0, 2 * Math.PI);
      g.restore();
    }
    g.restore();
  };
  solid(explain, c, path, CAST.pad, x, y, Math.max(rx, ry), 1, 0.25, 0.4, true);
  c.save();
  path(c);
  c.clip();
  c.translate(x, y);
  c.rotate(ang);
  c.set_line_width(Math.max(0.8, 0.07 * Math.min(rx, ry)));
  c.new_path();
  for (let i = 0; i < ridges; i++) {
    const u = -0.8 + (1.6 * (i + 0.5)) / ridges;
    c.move_to(u * rx, -ry);
    c.curve_to(u * rx * 1.1, -0.3 * ry, u * rx * 1.1, 0.3 * ry, u * rx, ry);
  }
  setc(c, CAST.ridge, 0.7);
  c.stroke();
  c.restore();
}

function claw(c: Context, x: number, y: number, len: number, ang: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  c.new_path();
  c.move_to(-0.35 * len, 0);
  c.curve_to(-0.3 * len, -0.6 * len, -0.05 * len, -len, 0.08 * len, -len);
  c.curve_to(0.15 * len, -0.7 * len, 0.35 * len, -0.3 * len, 0.35 * len, 0);
  c.close_path();
  setc(c, CAST.claw, 1);
  c.fill_preserve();
  setc(c, CAST.clawTip, 0.9);
  c.set_line_width(Math.max(0.6, 0.06 * len));
  c.stroke();
  c.restore();
}

function paw(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, spread: number, out: number, r: Random): void {
  // the foot and the leg above it, furred and spotted
  const foot: [number, number][] = [[-0.3, 0.5], [-0.36, 0.2], [-0.4, -0.08], [-0.3, -0.3], [-0.1, -0.42], [0.1, -0.42], [0.3, -0.3], [0.4, -0.08], [0.36, 0.2], [0.3, 0.5]];
  const F = foot.map(([px, py]) => [X + px * S * (1 + 0.1 * spread), Y + py * S] as [number, number]);
  c.save();
  c.new_path();
  c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
  c.clip();
  solid(explain, c, (g: Context) => curve_through(g, F), CAST.fur, X, Y, 0.45 * S, 1, 0.2, 0.2, true);
  c.save();
  curve_through(c, F);
  c.clip();
  c.new_path();
  c.save();
  c.translate(X, Y - 0.02 * S);
  c.scale(0.3 * S, 0.36 * S);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.pale, 0.5);
  c.fill();
  for (let i = 0; i < 26; i++) {
    const px = X + r.uniform(-0.42, 0.42) * S, py = Y + r.uniform(-0.1, 0.5) * S;
    if (Math.abs(px - X) < 0.26 * S && py < Y + 0.36 * S) continue;
    c.new_path();
    c.arc(px, py, r.uniform(0.012, 0.02) * S, 0, 2 * Math.PI);
    setc(c, CAST.spot, 0.85);
    c.fill();
  }
  // fur tufts between the pads, stirring
  c.set_line_width(Math.max(0.6, 0.004 * S));
  c.new_path();
  for (let i = 0; i < 40; i++) {
    const ang = r.uniform(0, 2 * Math.PI), d = r.uniform(0.1, 0.3) * S;
    const px = X + Math.cos(ang) * d, py = Y - 0.05 * S + Math.sin(ang) * d * 0.9;
    c.move_to(px, py);
    c.line_to(px + 0.02 * S * Math.cos(ang + 0.3 * Math.sin(1.5 * t + i)), py + 0.02 * S * Math.sin(ang));
  }
  setc(c, mix(CAST.fur, CAST.pale, 0.6), 0.6);
  c.stroke();
  c.restore();
  // pads: the heel pad, four toes in an arc, the dewclaw's pad high on the inner side
  const flex = 0.01 * S * Math.sin(1.4 * t);
  pad(explain, c, X, Y + 0.14 * S, 0.19 * S, 0.13 * S, 0, 7, true);
  const toes: [number, number, number][] = [[-0.25, -0.08, -0.45], [-0.09, -0.22, -0.14], [0.09, -0.22, 0.14], [0.25, -0.08, 0.45]];
  for (const [tx, ty, ta] of toes) {
    const k = 1 + 0.18 * spread;
    const px = X + tx * S * k, py = Y + ty * S * k - flex;
    const clen = (0.06 + 0.05 * out) * S;
    claw(c, px + Math.sin(ta) * 0.1 * S, py - Math.cos(ta) * 0.1 * S, clen, ta);
    pad(explain, c, px, py, 0.065 * S, 0.085 * S, ta, 4);
  }
  pad(explain, c, X - 0.34 * S, Y + 0.36 * S, 0.035 * S, 0.045 * S, -0.3, 2);
  claw(c, X - 0.37 * S, Y + 0.3 * S, 0.045 * S, -0.9);
  c.restore();
}

export function drawCheetahPaw(explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('cheetah_paw_underside', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  if (P === 'close') {
    // the heel pad up close: hard, dark, its treads catching the light as it flexes
    c.save();
    clipCloseUp(c, X, Y, S);
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    setc(c, tone(CAST.fur, r.uniform(-0.05, 0.05)), 1);
    c.fill();
    pad(explain, c, X, Y + 0.03 * S, 0.4 * S * (1 + 0.015 * Math.sin(1.4 * t)), 0.3 * S, 0, 11, true);
    c.restore();
    return;
  }
  const e = P === 'grip' ? smooth(a) : 0;
  paw(explain, c, X, Y, 0.95 * S, t, e + 0.1 * Math.sin(1.2 * t) * (1 - e), e, r);
}

registerSubject(
  'cheetah_paw_underside',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_cheetah_paw_underside', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawCheetahPaw(importModule('explain'), c, args)));
  },
  [{ name: 'cheetah_paw_underside', fn: 'draw_cheetah_paw_underside' }],
);
