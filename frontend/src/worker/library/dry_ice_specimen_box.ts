// A dry-ice specimen shipping box: a thick white expanded-polystyrene cooler with a fitted lid,
// taped shut, carrying the class 9 hazard diamond (black stripes over white) for dry ice and the
// UN3373 diamond for biological samples; inside, sample tubes with coloured caps stand in a rack
// buried in white dry-ice pellets, and cold white fog spills over the rim and down the sides.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { contact, glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ foam: '#f1f2ee', foamShade: '#c9ccc7', inner: '#dfe3e2', tape: '#b98a4e', stripe: '#141414', label: '#ffffff', ice: '#eef5f8', fog: '#f4f8fb', tube: '#dbe8ef', capRed: '#d23b32', capBlue: '#2f6fd0', capYellow: '#f0c028', rack: '#3d8fd6', sample: '#c83a2e', shadow: '#0c0f12' });
const POSES = ['closed', 'open', 'close'];
const CAPS = [CAST.capRed, CAST.capBlue, CAST.capYellow, CAST.capRed, CAST.capBlue];

// A diamond label (a square on its point) at (x, y), half-diagonal d.
function diamond(c: Context, x: number, y: number, d: number, kind: 'nine' | 'bio'): void {
  const path = () => {
    c.new_path();
    c.move_to(x, y - d);
    c.line_to(x + d, y);
    c.line_to(x, y + d);
    c.line_to(x - d, y);
    c.close_path();
  };
  path();
  setc(c, CAST.label, 1);
  c.fill();
  c.save();
  path();
  c.clip();
  if (kind === 'nine') {
    // seven black stripes across the top half, the figure 9 under them as a bar
    for (let k = 0; k < 7; k++) {
      c.new_path();
      c.rectangle(x - d + (2 * d * k) / 7 + d / 14, y - d, d / 7, d);
      setc(c, CAST.stripe, 1);
      c.fill();
    }
    c.new_path();
    c.arc(x, y + 0.4 * d, 0.13 * d, 0, 2 * Math.PI);
    c.set_line_width(0.06 * d);
    setc(c, CAST.stripe, 1);
    c.stroke();
  } else {
    c.new_path();
    c.rectangle(x - 0.45 * d, y - 0.12 * d, 0.9 * d, 0.24 * d);
    setc(c, CAST.stripe, 1);
    c.fill();
  }
  c.restore();
  path();
  c.set_line_width(Math.max(0.8, 0.05 * d));
  setc(c, CAST.stripe, 1);
  c.stroke();
}

// Cold fog: soft white puffs that well up at (x, y) and roll outward and down over the walls.
function fog(c: Context, x: number, y: number, w: number, drop: number, t: number, k: number, r: Random): void {
  if (k <= 0) return;
  for (let i = 0; i < 22; i++) {
    const ph = r.uniform(0, 1), x0 = x + r.uniform(-0.45, 0.45) * w, side = x0 < x ? -1 : 1;
    const u = (t * 0.22 + ph) % 1;
    const px = x0 + side * 0.12 * w * u, py = y + drop * u ** 1.5;
    glow(c, px, py, (0.07 + 0.1 * u) * w, CAST.fog, 0.6 * k * Math.sin(Math.PI * u));
  }
}

export function drawDryIceBox(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('dry_ice_specimen_box', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const caps = CAPS.map((_, i) => CAPS[(i + Math.floor(r.uniform(0, 3))) % CAPS.length]);
  if (P === 'close') {
    // the pellets up close, sublimating round a sample tube
    c.save();
    c.new_path();
    c.arc(X, Y, 0.48 * S, 0, 2 * Math.PI);
    c.clip_preserve();
    setc(c, '#9fb3bd', 1);
    c.fill();
    c.new_path();
    c.rectangle(X - 0.08 * S, Y - 0.48 * S, 0.16 * S, 0.8 * S);
    c.set_source(linear(X - 0.08 * S, 0, X + 0.08 * S, 0, [[0, '#a9bcc6', 0.9], [0.3, '#ffffff', 0.95], [1, '#8fa2ad', 0.9]]));
    c.fill();
    c.new_path();
    c.rectangle(X - 0.07 * S, Y - 0.05 * S, 0.14 * S, 0.4 * S);
    setc(c, CAST.sample, 0.7);
    c.fill();
    c.new_path();
    c.rectangle(X - 0.09 * S, Y - 0.5 * S, 0.18 * S, 0.1 * S);
    setc(c, caps[0], 1);
    c.fill();
    // the pellets, in three shades, each shade one path
    const pellets = Array.from({ length: 46 }, () => [X + r.uniform(-0.5, 0.5) * S, Y + r.uniform(0.05, 0.5) * S, r.uniform(0.035, 0.055) * S, r.uniform(0, Math.PI)]);
    for (let k = 0; k < 3; k++) {
      c.new_path();
      for (let i = k; i < pellets.length; i += 3) {
        const [px, py, q, ang] = pellets[i];
        const ca = Math.cos(ang), sa = Math.sin(ang);
        const corner = (u: number, v: number): [number, number] => [px + u * ca - v * sa, py + u * sa + v * ca];
        c.move_to(...corner(-q, -0.45 * q));
        c.line_to(...corner(q, -0.45 * q));
        c.line_to(...corner(q, 0.45 * q));
        c.line_to(...corner(-q, 0.45 * q));
        c.close_path();
      }
      setc(c, mix(CAST.ice, '#b9c9d1', 0.2 * k), 1);
      c.fill_preserve();
      setc(c, '#9fb0b9', 0.6);
      c.set_line_width(Math.max(0.5, 0.003 * S));
      c.stroke();
    }
    fog(c, X, Y + 0.1 * S, 0.9 * S, -0.3 * S, t, 0.7 + 0.3 * a, r);
    c.restore();
    return;
  }
  const open = P === 'open' ? smooth(a) : 0;
  const bx = X - 0.32 * S, bw = 0.64 * S, by = Y - 0.08 * S, bh = 0.4 * S, depth = 0.12 * S;
  contact(c, X, by + bh, 0.95 * S, 0.45, CAST.shadow, CAST.shadow);
  // the box: front face and its top rim, seen a little from above
  c.new_path();
  c.rectangle(bx, by, bw, bh);
  c.set_source(linear(bx, 0, bx + bw, 0, [[0, CAST.foam, 1], [1, CAST.foamShade, 1]]));
  c.fill();
  c.new_path();
  c.move_to(bx, by);
  c.line_to(bx + 0.1 * S, by - depth);
  c.line_to(bx + bw + 0.1 * S, by - depth);
  c.line_to(bx + bw + 0.1 * S, by + bh - depth);
  c.line_to(bx + bw, by + bh);
  c.line_to(bx + bw, by);
  c.close_path();
  setc(c, tone(CAST.foamShade, -0.05), 1);
  c.fill();
  // the open top: dry ice pellets with the rack of tubes standing in them
  c.new_path();
  c.move_to(bx + 0.03 * S, by - 0.005 * S);
  c.line_to(bx + 0.11 * S, by - depth + 0.02 * S);
  c.line_to(bx + bw + 0.08 * S, by - depth + 0.02 * S);
  c.line_to(bx + bw - 0.02 * S, by - 0.005 * S);
  c.close_path();
  setc(c, CAST.inner, 1);
  c.fill();
  for (let i = 0; i < 5; i++) {
    const tx = bx + 0.16 * S + i * 0.09 * S, ty = by - 0.05 * S;
    c.new_path();
    c.rectangle(tx, ty - 0.08 * S * open, 0.035 * S, 0.08 * S);
    setc(c, CAST.tube, 1);
    c.fill();
    c.new_path();
    c.rectangle(tx - 0.004 * S, ty - 0.095 * S * open - 0.015 * S, 0.043 * S, 0.02 * S);
    setc(c, caps[i], 1);
    c.fill();
  }
  for (let i = 0; i < 28; i++) {
    const u = r.uniform(0, 1), v = r.uniform(0, 1);
    c.new_path();
    c.arc(bx + 0.06 * S + u * (bw - 0.04 * S) + 0.06 * S * (1 - v), by - 0.01 * S - v * (depth - 0.03 * S), 0.012 * S, 0, 2 * Math.PI);
    setc(c, CAST.ice, 1);
    c.fill();
  }
  // labels and tape on the front
  diamond(c, bx + 0.18 * S, by + 0.2 * S, 0.1 * S, 'nine');
  diamond(c, bx + 0.44 * S, by + 0.2 * S, 0.08 * S, 'bio');
  c.new_path();
  c.rectangle(bx + 0.06 * S, by + 0.33 * S, 0.3 * S, 0.025 * S);
  setc(c, '#9aa0a4', 0.8);
  c.fill();
  // the lid lifts and swings back as the box opens; vapour leaks from its seam when closed
  const lift = open * 0.1 * S;
  c.save();
  c.translate(bx + 0.1 * S - 0.1 * S * open, by - depth - lift);
  c.rotate(-0.18 * open);
  c.translate(-(bx + 0.1 * S), -(by - depth));
  c.new_path();
  c.move_to(bx - 0.01 * S, by + 0.01 * S);
  c.line_to(bx + 0.09 * S, by - depth);
  c.line_to(bx + bw + 0.11 * S, by - depth);
  c.line_to(bx + bw + 0.01 * S, by + 0.01 * S);
  c.close_path();
  setc(c, CAST.foam, 1);
  c.fill();
  c.new_path();
  c.rectangle(bx - 0.01 * S, by + 0.01 * S, bw + 0.02 * S, 0.05 * S);
  setc(c, tone(CAST.foam, -0.04), 1);
  c.fill_preserve();
  setc(c, CAST.foamShade, 1);
  c.set_line_width(Math.max(0.8, 0.004 * S));
  c.stroke();
  c.new_path();
  c.rectangle(X - 0.02 * S, by - depth, 0.06 * S, depth + 0.06 * S);
  setc(c, CAST.tape, 0.85 * (1 - open));
  c.fill();
  c.restore();
  if (open <= 0) {
    c.new_path();
    c.rectangle(X - 0.02 * S, by + 0.06 * S, 0.06 * S, 0.08 * S);
    setc(c, CAST.tape, 0.85);
    c.fill();
  }
  fog(c, X + 0.04 * S, by - 0.04 * S, 0.7 * S, 0.8 * bh, t, 0.15 + 0.85 * open, r);
}

registerSubject(
  'dry_ice_specimen_box',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_dry_ice_specimen_box', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawDryIceBox(c, ...args)));
  },
  [{ name: 'dry_ice_specimen_box', fn: 'draw_dry_ice_specimen_box' }],
);
