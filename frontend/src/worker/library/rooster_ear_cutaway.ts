// A rooster's ear in a cutaway of its head: the ear opening behind and below the eye under its
// small ear-covert feathers, the ear canal running in to the thin eardrum, the single rod-like
// middle-ear bone (columella) carrying sound to the inner ear's short cochlear duct and its
// three semicircular canals. When the bird crows with its beak wide open, the canal narrows and
// soft tissue slides over part of the eardrum, shielding it from its own call.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { mix, radial, setc, smooth } from '../drawkit/basics';
import { eyeFeel } from './eyes';
import { roosterHead } from './domestic_rooster';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ comb: '#d8231f', hackle: '#e79a2c', hackleTip: '#f6c45a', tissue: '#e9a49a', tissueDark: '#b8645c', bone: '#f1e6cc', canal: '#3a1414', drum: '#f6d8c8', columella: '#fff4dc', cochlea: '#9ad0e6', canals: '#7fc0dc', flap: '#d9837a', wave: '#fff2c4', rim: '#f7f1e4' });
const POSES = ['rest', 'crow', 'close'];

// The ear's section inside a round window at (x, y), radius R; `shut` 0..1 narrows the canal
// and draws the tissue over the eardrum.
function earSection(c: Context, x: number, y: number, R: number, shut: number, t: number): void {
  c.save();
  c.new_path();
  c.arc(x, y, R, 0, 2 * Math.PI);
  c.clip_preserve();
  c.set_source(radial(x, y, 0, x, y, R, [[0, CAST.tissue, 1], [1, CAST.tissueDark, 1]]));
  c.fill();
  // the skull's bone round the middle and inner ear
  c.new_path();
  c.arc(x - 0.25 * R, y + 0.05 * R, 0.62 * R, 0, 2 * Math.PI);
  setc(c, CAST.bone, 0.9);
  c.fill();
  // the ear canal: from the opening at the right edge inward, narrowing as the beak opens
  const w0 = 0.16 * R * (1 - 0.5 * shut), w1 = 0.12 * R * (1 - 0.45 * shut);
  const ox = x + 0.95 * R, oy = y - 0.05 * R, dx = x + 0.25 * R, dy = y + 0.05 * R;
  c.new_path();
  c.move_to(ox, oy - w0);
  c.curve_to(x + 0.7 * R, oy - w0, x + 0.45 * R, dy - w1, dx, dy - w1);
  c.line_to(dx, dy + w1);
  c.curve_to(x + 0.45 * R, dy + w1, x + 0.7 * R, oy + w0, ox, oy + w0);
  c.close_path();
  setc(c, CAST.canal, 1);
  c.fill();
  // sound entering the canal as travelling rings of pressure
  for (let k = 0; k < 3; k++) {
    const u = (t * 0.8 + k / 3) % 1;
    const px = ox - (ox - dx) * u;
    c.new_path();
    c.move_to(px, oy + (dy - oy) * u - 0.8 * w0);
    c.line_to(px, oy + (dy - oy) * u + 0.8 * w0);
    c.set_line_width(Math.max(1, 0.02 * R));
    setc(c, CAST.wave, 0.7 * (1 - u) * (1 - 0.6 * shut));
    c.stroke();
  }
  // the eardrum, quivering, with the tissue that covers its lower half when the beak opens
  const q = 0.01 * R * Math.sin(30 * t) * (1 - 0.7 * shut);
  c.new_path();
  c.save();
  c.translate(dx + q, dy);
  c.scale(0.05 * R, 0.2 * R);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.drum, 0.95);
  c.fill_preserve();
  setc(c, CAST.tissueDark, 1);
  c.set_line_width(Math.max(0.8, 0.012 * R));
  c.stroke();
  if (shut > 0) {
    c.new_path();
    c.move_to(dx + 0.1 * R, dy + 0.22 * R);
    c.curve_to(dx + 0.08 * R, dy + 0.2 * R - 0.22 * R * shut, dx - 0.04 * R, dy + 0.2 * R - 0.24 * R * shut, dx - 0.06 * R, dy + 0.22 * R - 0.22 * R * shut);
    c.line_to(dx - 0.06 * R, dy + 0.24 * R);
    c.close_path();
    setc(c, CAST.flap, 1);
    c.fill();
  }
  // the columella from the eardrum to the inner ear's window
  const ix = x - 0.3 * R, iy = y + 0.02 * R;
  c.new_path();
  c.move_to(dx - 0.04 * R + q, dy);
  c.line_to(ix + 0.08 * R + 0.6 * q, iy);
  c.set_line_width(0.035 * R);
  setc(c, CAST.columella, 1);
  c.stroke();
  c.new_path();
  c.arc(ix + 0.08 * R + 0.6 * q, iy, 0.05 * R, 0, 2 * Math.PI);
  setc(c, CAST.columella, 1);
  c.fill();
  // the inner ear: three semicircular canals above, the short, slightly curved cochlear duct
  c.set_line_width(0.035 * R);
  setc(c, CAST.canals, 1);
  for (const [cx, cy, rr] of [[-0.35, -0.25, 0.18], [-0.2, -0.32, 0.14], [-0.5, -0.12, 0.13]]) {
    c.new_path();
    c.arc(x + cx * R, y + cy * R, rr * R, 0, 2 * Math.PI);
    c.stroke();
  }
  c.new_path();
  c.move_to(ix, iy);
  c.curve_to(ix - 0.05 * R, iy + 0.2 * R, ix - 0.15 * R, iy + 0.35 * R, ix - 0.25 * R, iy + 0.42 * R);
  c.set_line_width(0.08 * R);
  c.set_line_cap('round');
  setc(c, CAST.cochlea, 1);
  c.stroke();
  c.restore();
  c.new_path();
  c.arc(x, y, R, 0, 2 * Math.PI);
  c.set_line_width(Math.max(1.5, 0.03 * R));
  setc(c, CAST.rim, 0.95);
  c.stroke();
}

export function drawRoosterEar(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('rooster_ear_cutaway', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('rooster_ear_cutaway', args[7], args[8]);
  if (!(S > 0)) return;
  if (P === 'close') {
    // the canal and eardrum filling the box; amount is how far the beak is open
    return earSection(c, X, Y, 0.47 * S, smooth(a) * (0.8 + 0.2 * Math.sin(2 * t)), t);
  }
  const open = P === 'crow' ? smooth(a) : 0;
  const h = 0.2 * S, hx = X - 0.04 * S, hy = Y - 0.02 * S;
  const ang = -0.3 * open + 0.03 * Math.sin(0.9 * t);
  // the neck's hackles beneath the head
  c.set_line_cap('round');
  for (let i = 0; i < 14; i++) {
    const px = hx - 1.3 * h + (i / 13) * 1.8 * h;
    c.new_path();
    c.move_to(px, hy + 0.3 * h);
    c.curve_to(px - 0.1 * h, hy + 0.9 * h, px - 0.25 * h, hy + 1.4 * h, px - 0.4 * h + 0.04 * h * Math.sin(1.5 * t + i), hy + 2.1 * h);
    c.set_line_width(0.2 * h);
    setc(c, i % 2 ? CAST.hackle : CAST.hackleTip, 0.95);
    c.stroke();
  }
  roosterHead(c, hx, hy, h, ang, open * (0.9 + 0.1 * Math.sin(8 * t)), t, seed, feel, CAST.comb);
  // the crow: rings of sound spreading from the open beak
  if (open > 0.2) {
    const bx = hx + Math.cos(ang) * 1.7 * h, by = hy + Math.sin(ang) * 1.7 * h;
    for (let k = 0; k < 3; k++) {
      const u = (t * 1.2 + k / 3) % 1;
      c.new_path();
      c.arc(bx, by, (0.15 + 0.45 * u) * h, ang - 0.6, ang + 0.6);
      c.set_line_width(Math.max(1, 0.05 * h));
      setc(c, CAST.wave, 0.8 * (1 - u) * open);
      c.stroke();
    }
  }
  // the cutaway window over the ear, behind and below the eye
  const ex = hx + Math.cos(ang) * -0.55 * h - Math.sin(ang) * 0.15 * h, ey = hy + Math.sin(ang) * -0.55 * h + Math.cos(ang) * 0.15 * h;
  c.new_path();
  c.move_to(ex, ey);
  c.line_to(X - 0.36 * S, Y + 0.22 * S);
  c.set_line_width(Math.max(1, 0.006 * S));
  setc(c, CAST.rim, 0.8);
  c.stroke();
  c.new_path();
  c.arc(ex, ey, 0.12 * h, 0, 2 * Math.PI);
  setc(c, mix(CAST.canal, CAST.tissueDark, 0.4), 1);
  c.fill();
  earSection(c, X - 0.3 * S, Y + 0.28 * S, 0.17 * S, open, t);
}

registerSubject(
  'rooster_ear_cutaway',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_rooster_ear_cutaway', pyfunc(DRAW_ARGS + ', emotion, look', (c: Context, ...args: unknown[]) => drawRoosterEar(c, args)));
  },
  [{ name: 'rooster_ear_cutaway', fn: 'draw_rooster_ear_cutaway' }],
);
