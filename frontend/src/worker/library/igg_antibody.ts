// An IgG antibody: a Y of four chains - two heavy chains (blue) running up the stem (Fc) and
// along the inner half of each arm, two light chains (pale blue) along the outer half - each
// built of rounded immunoglobulin domains; the variable tips of the arms (orange) grip the
// antigen, and the arms flex at the hinge, held by disulfide bonds.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { blobPoints, curve_through } from '../drawkit/film';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  heavy: '#3a5fc8', light: '#8fb8f0', variable: '#ff9a3a', hinge: '#f2d24a', glycan: '#7ad07a', antigen: '#e04a6a', virus: '#a85ac8', spike: '#d88ae0',
});
const POSES = ['rest', 'bind', 'neutralise', 'close'];

function domain(c: Context, x: number, y: number, rx: number, ry: number, ang: number, col: string): void {
  c.new_path();
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  c.scale(rx, ry);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  c.set_source(radial(x - 0.3 * rx, y - 0.3 * ry, 0, x, y, Math.max(rx, ry), [[0, tone(col, 0.25), 1], [0.7, col, 1], [1, tone(col, -0.3), 1]]));
  c.fill();
}

// One antibody with its hinge at (x, y), stem pointing along `rot` + down, arms spread by `open`;
// returns the two binding tips.
function antibody(c: Context, x: number, y: number, q: number, rot: number, open: number, tint: number): [number, number][] {
  const tips: [number, number][] = [];
  const heavy = tone(CAST.heavy, tint), light = tone(CAST.light, tint);
  c.save();
  c.translate(x, y);
  c.rotate(rot);
  // Fc stem: CH2 and CH3 of both heavy chains side by side, a sugar between the CH2s
  for (const side of [-1, 1]) {
    domain(c, side * 0.2 * q, 0.55 * q, 0.2 * q, 0.32 * q, 0, heavy);
    domain(c, side * 0.2 * q, 1.2 * q, 0.2 * q, 0.3 * q, 0, tone(heavy, -0.06));
  }
  c.new_path();
  c.arc(0, 0.6 * q, 0.07 * q, 0, 2 * Math.PI);
  setc(c, CAST.glycan, 1);
  c.fill();
  // the hinge with its disulfide bridges
  c.set_line_cap('round');
  for (const side of [-1, 1]) {
    c.new_path();
    c.move_to(side * 0.2 * q, 0.25 * q);
    c.line_to(side * 0.12 * q, -0.05 * q);
    setc(c, heavy, 1);
    c.set_line_width(0.1 * q);
    c.stroke();
  }
  for (const hy of [0.02, 0.12]) {
    c.new_path();
    c.move_to(-0.14 * q, hy * q);
    c.line_to(0.14 * q, hy * q);
    setc(c, CAST.hinge, 1);
    c.set_line_width(0.05 * q);
    c.stroke();
  }
  // the two arms (Fab): heavy chain inside, light chain outside, variable domains at the tip
  for (const side of [-1, 1]) {
    const ang = -Math.PI / 2 + side * open;
    const ux = Math.cos(ang), uy = Math.sin(ang), nx = -uy * side, ny = ux * side;
    const at = (d: number, off: number): [number, number] => [0.12 * q * side + ux * d * q + nx * off * q, -0.05 * q + uy * d * q + ny * off * q];
    const da = ang + Math.PI / 2;
    domain(c, ...at(0.45, -0.18), 0.18 * q, 0.3 * q, da, heavy);
    domain(c, ...at(1.05, -0.18), 0.18 * q, 0.3 * q, da, mix(heavy, CAST.variable, 0.55));
    domain(c, ...at(0.45, 0.2), 0.18 * q, 0.3 * q, da, light);
    domain(c, ...at(1.05, 0.2), 0.18 * q, 0.3 * q, da, mix(light, CAST.variable, 0.6));
    const [tx, ty] = at(1.4, 0);
    tips.push([x + tx * Math.cos(rot) - ty * Math.sin(rot), y + tx * Math.sin(rot) + ty * Math.cos(rot)]);
  }
  c.restore();
  return tips;
}

function antigen(c: Context, x: number, y: number, r: number, t: number, seed: number): void {
  curve_through(c, blobPoints(x, y, r, t, seed, 0.12, 1, 0.85, 0, 1));
  c.set_source(radial(x - 0.3 * r, y - 0.3 * r, 0, x, y, r, [[0, tone(CAST.antigen, 0.25), 1], [1, tone(CAST.antigen, -0.2), 1]]));
  c.fill();
}

function drawIgg(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('igg_antibody', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const tint = r.uniform(-0.06, 0.06), drift = r.uniform(0, 6);
  if (P === 'close') {
    // one arm's tip up close: the heavy and light variable domains closing on an antigen
    const grip = 0.5 + 0.5 * Math.sin(1.2 * t);
    domain(c, X - 0.13 * S, Y + 0.2 * S, 0.13 * S, 0.24 * S, 0.05, tone(CAST.heavy, tint));
    domain(c, X + 0.13 * S, Y + 0.2 * S, 0.13 * S, 0.24 * S, -0.05, tone(CAST.light, tint));
    domain(c, X - 0.13 * S, Y - 0.12 * S, 0.13 * S, 0.2 * S, 0.1, mix(CAST.heavy, CAST.variable, 0.55));
    domain(c, X + 0.13 * S, Y - 0.12 * S, 0.13 * S, 0.2 * S, -0.1, mix(CAST.light, CAST.variable, 0.6));
    const ay = Y - 0.36 * S + 0.03 * S * grip;
    glow(c, X, ay + 0.06 * S, 0.16 * S, CAST.variable, 0.3 * grip);
    antigen(c, X, ay, 0.1 * S, t, 4);
    return;
  }
  if (P === 'neutralise') {
    // antibodies settle round a virus particle one after another, coating its spikes
    const vr = 0.16 * S;
    const k = smooth(a);
    for (let i = 0; i < 12; i++) {
      const ang = (i / 12) * 2 * Math.PI + 0.1 * t;
      c.new_path();
      c.move_to(X + vr * Math.cos(ang), Y + vr * Math.sin(ang));
      c.line_to(X + 1.25 * vr * Math.cos(ang), Y + 1.25 * vr * Math.sin(ang));
      setc(c, CAST.spike, 1);
      c.set_line_width(0.02 * S);
      c.stroke();
      c.new_path();
      c.arc(X + 1.3 * vr * Math.cos(ang), Y + 1.3 * vr * Math.sin(ang), 0.022 * S, 0, 2 * Math.PI);
      c.fill();
    }
    c.new_path();
    c.arc(X, Y, vr, 0, 2 * Math.PI);
    c.set_source(radial(X - 0.3 * vr, Y - 0.3 * vr, 0, X, Y, vr, [[0, tone(CAST.virus, 0.25), 1], [1, tone(CAST.virus, -0.25), 1]]));
    c.fill();
    for (let i = 0; i < 6; i++) {
      const land = Math.max(0, Math.min(1, k * 2.2 - i * 0.2));
      if (land <= 0) continue;
      const ang = (i / 6) * 2 * Math.PI + 0.1 * t + 0.26;
      const d = 0.31 * S + (1 - land) * 0.06 * S;
      // the antibody points its arms at the virus, its stem outward
      antibody(c, X + d * Math.cos(ang), Y + d * Math.sin(ang), 0.075 * S, ang + Math.PI / 2 + Math.PI, 0.6, tint);
    }
    return;
  }
  const open = 0.62 + 0.12 * Math.sin(1.6 * t + drift);
  const bob = 0.015 * S * Math.sin(0.9 * t + drift);
  const tips = antibody(c, X, Y - 0.02 * S + bob, 0.24 * S, 0.06 * Math.sin(0.7 * t), open, tint);
  if (P === 'bind') {
    // antigens drift in and lock onto the variable tips as amount grows
    const k = smooth(a);
    tips.forEach(([tx, ty], i) => {
      const side = i ? 1 : -1;
      const land = Math.max(0, Math.min(1, k * 1.6 - i * 0.5));
      if (land <= 0) return;
      const ax = tx + side * (1 - land) * 0.15 * S, ay = ty - 0.06 * S - (1 - land) * 0.1 * S;
      antigen(c, ax, ay, 0.07 * S, t, 4 + i);
      if (land >= 1) glow(c, tx, ty - 0.02 * S, 0.07 * S, CAST.variable, 0.35 + 0.15 * Math.sin(3 * t + i));
    });
  }
}

registerSubject(
  'igg_antibody',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_igg_antibody', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawIgg(c, args)));
  },
  [{ name: 'igg_antibody', fn: 'draw_igg_antibody' }],
);
