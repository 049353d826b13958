// A slice of a tortoiseshell cat's skin where an orange patch meets a black one: the layered
// epidermis of keratinocytes over the pinker dermis, melanocytes along the basal layer and in
// the hair bulbs reaching out with their dendrites, and hairs growing from the follicles. On
// one side the melanocytes (with the orange X active) make red-yellow pheomelanin, on the other
// (the black X active) dark eumelanin, so the hairs come out orange on one side, black on the
// other.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ellipse } from './paths';

const CAST = castOf({
  horny: '#f3e3cf', keratinocyte: '#f2c9b8', kNucleus: '#b07a8a', dermis: '#e8a9a2', fibre: '#f6cfc6', follicle: '#d99488',
  melanocyte: '#8a6a9a', pheo: '#e8842a', eu: '#231a16', hairOrange: '#e38a34', hairBlack: '#1e1a18', vessel: '#c43a3a',
});
const POSES = ['rest', 'grow', 'close'];

// A melanocyte: a small body with branching dendrites, its granules in its pigment's colour.
function melanocyte(c: Context, x: number, y: number, r: number, pig: string, t: number, rnd: Random, reach = 1): void {
  c.set_line_cap('round');
  for (let k = 0; k < 5; k++) {
    const ang = -Math.PI / 2 + (k - 2) * 0.55 + rnd.uniform(-0.15, 0.15);
    const L = r * rnd.uniform(2.2, 3.2) * reach;
    const ex = x + L * Math.cos(ang) + 0.1 * r * Math.sin(t + k), ey = y + L * Math.sin(ang);
    c.new_path();
    c.move_to(x, y);
    c.curve_to(x + 0.4 * L * Math.cos(ang - 0.3), y + 0.4 * L * Math.sin(ang - 0.3), ex, ey, ex, ey);
    setc(c, CAST.melanocyte, 0.9);
    c.set_line_width(Math.max(0.8, 0.35 * r));
    c.stroke();
    for (let g = 1; g <= 3; g++) {
      const u = g / 3.5;
      c.new_path();
      c.arc(x + (ex - x) * u, y + (ey - y) * u, Math.max(0.6, 0.16 * r), 0, 2 * Math.PI);
      setc(c, pig, 1);
      c.fill();
    }
  }
  c.new_path();
  ellipse(c, x, y, r, 0.8 * r);
  setc(c, CAST.melanocyte, 1);
  c.fill();
  for (let g = 0; g < 6; g++) {
    c.new_path();
    c.arc(x + rnd.uniform(-0.6, 0.6) * r, y + rnd.uniform(-0.5, 0.5) * r, Math.max(0.6, 0.18 * r), 0, 2 * Math.PI);
    setc(c, pig, 1);
    c.fill();
  }
}

function section(c: Context, X: number, Y: number, S: number, t: number, grow: number, border: number): void {
  const x0 = X - 0.48 * S, w = 0.96 * S;
  const top = Y - 0.05 * S, basal = Y + 0.1 * S, bottom = Y + 0.46 * S;
  const rnd = new Random(21);
  const pigAt = (x: number) => (x < X + border * S ? CAST.pheo : CAST.eu);
  const hairAt = (x: number) => (x < X + border * S ? CAST.hairOrange : CAST.hairBlack);
  c.save();
  c.new_path();
  c.rectangle(x0, Y - 0.48 * S, w, 0.96 * S);
  c.clip();
  // dermis with its collagen fibres and a small vessel
  c.new_path();
  c.rectangle(x0, basal, w, bottom - basal);
  setc(c, CAST.dermis, 1);
  c.fill();
  c.set_line_width(Math.max(0.6, 0.004 * S));
  for (let i = 0; i < 24; i++) {
    const fx = x0 + rnd.uniform(0, 1) * w, fy = basal + rnd.uniform(0.05, 0.95) * (bottom - basal);
    c.new_path();
    c.move_to(fx, fy);
    c.curve_to(fx + 0.03 * S, fy - 0.01 * S, fx + 0.05 * S, fy + 0.01 * S, fx + 0.08 * S, fy);
    setc(c, CAST.fibre, 0.8);
    c.stroke();
  }
  c.new_path();
  ellipse(c, X + 0.05 * S, bottom - 0.06 * S, 0.035 * S, 0.02 * S);
  setc(c, CAST.vessel, 0.8 + 0.2 * Math.sin(6 * t));
  c.fill();
  // epidermis: keratinocytes flattening toward the horny surface
  c.new_path();
  c.rectangle(x0, top, w, basal - top);
  c.set_source(linear(0, top, 0, basal, [[0, CAST.horny, 1], [0.3, CAST.keratinocyte, 1], [1, tone(CAST.keratinocyte, -0.05), 1]]));
  c.fill();
  for (let row = 0; row < 4; row++) {
    const ry = basal - (row + 0.5) * ((basal - top) / 4.4), flat = 1 - 0.18 * row;
    for (let i = 0; i < 14; i++) {
      const cx = x0 + ((i + (row % 2) * 0.5) * w) / 13.5;
      c.new_path();
      ellipse(c, cx, ry, 0.032 * S, 0.016 * S * flat);
      setc(c, tone(CAST.keratinocyte, 0.05), 1);
      c.fill_preserve();
      setc(c, tone(CAST.keratinocyte, -0.2), 0.6);
      c.set_line_width(Math.max(0.5, 0.003 * S));
      c.stroke();
      c.new_path();
      c.arc(cx, ry, 0.007 * S * flat, 0, 2 * Math.PI);
      setc(c, CAST.kNucleus, 0.8);
      c.fill();
      // pigment handed up into the cells above each side's melanocytes
      if (row < 2) {
        c.new_path();
        c.arc(cx + 0.012 * S, ry - 0.006 * S, 0.004 * S, 0, 2 * Math.PI);
        setc(c, pigAt(cx), 0.8);
        c.fill();
      }
    }
  }
  // follicles down into the dermis, a melanocyte in each bulb, the hair rising out of it
  const hairs = [-0.36, -0.18, 0.0, 0.18, 0.36];
  const growth = 0.05 + 0.95 * grow;
  for (const hx0 of hairs) {
    const hx = X + hx0 * S, fb = bottom - 0.06 * S, ang = 0.35;
    c.new_path();
    c.move_to(hx - 0.025 * S, top);
    c.line_to(hx - 0.03 * S, fb - 0.03 * S);
    c.curve_to(hx - 0.05 * S, fb + 0.04 * S, hx + 0.05 * S, fb + 0.04 * S, hx + 0.03 * S, fb - 0.03 * S);
    c.line_to(hx + 0.025 * S, top);
    c.close_path();
    setc(c, CAST.follicle, 1);
    c.fill();
    c.new_path();
    ellipse(c, hx, fb - 0.01 * S, 0.03 * S, 0.025 * S);
    setc(c, tone(CAST.follicle, -0.12), 1);
    c.fill();
    melanocyte(c, hx, fb - 0.015 * S, 0.012 * S, pigAt(hx), t, rnd, 0.8);
    // the shaft: from the bulb up through the skin and out, leaning as hairs do
    const outLen = 0.5 * S * growth;
    const sway = 0.02 * S * Math.sin(1.3 * t + hx0 * 9);
    c.new_path();
    c.move_to(hx, fb - 0.03 * S);
    c.line_to(hx, top);
    c.curve_to(hx + 0.3 * outLen * Math.sin(ang), top - 0.4 * outLen, hx + outLen * Math.sin(ang) + sway, top - 0.8 * outLen, hx + outLen * Math.sin(ang) * 1.1 + sway, top - outLen * 0.95);
    // a pale rim first, so a black hair still reads against a dark ground
    setc(c, hairAt(hx) === CAST.hairBlack ? '#6a625c' : tone(CAST.hairOrange, -0.25), 1);
    c.set_line_width(Math.max(2, 0.02 * S));
    c.stroke_preserve();
    setc(c, hairAt(hx), 1);
    c.set_line_width(Math.max(1, 0.012 * S));
    c.stroke();
  }
  // melanocytes along the basal layer between the follicles
  for (let i = 0; i < 6; i++) {
    const mx = X + (-0.44 + i * 0.18) * S + 0.09 * S;
    if (mx > X + 0.46 * S) continue;
    melanocyte(c, mx, basal - 0.008 * S, 0.012 * S, pigAt(mx), t + i, rnd);
  }
  c.restore();
}

function drawSkin(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  // where the patch border falls is the seed's variation
  const border = new Random(seed).uniform(-0.08, 0.08);
  if (P === 'close') {
    // one melanocyte up close in the basal layer, passing granules up its dendrites into the
    // keratinocytes above; which pigment is set by which X is active in its lineage
    const pig = seed % 2 ? CAST.pheo : CAST.eu;
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    setc(c, tone(CAST.keratinocyte, -0.12), 1);
    c.fill();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y + 0.25 * S, 0.96 * S, 0.3 * S);
    setc(c, CAST.dermis, 1);
    c.fill();
    const rnd = new Random(8);
    for (let row = 0; row < 3; row++) {
      for (let i = 0; i < 4; i++) {
        const cx = X + (-0.36 + i * 0.24 + (row % 2) * 0.12) * S, cy = Y + 0.14 * S - row * 0.2 * S;
        c.new_path();
        ellipse(c, cx, cy, 0.11 * S, 0.085 * S);
        setc(c, CAST.keratinocyte, 1);
        c.fill_preserve();
        setc(c, tone(CAST.keratinocyte, -0.25), 0.8);
        c.set_line_width(Math.max(0.8, 0.006 * S));
        c.stroke();
        c.new_path();
        ellipse(c, cx, cy, 0.035 * S, 0.03 * S);
        setc(c, CAST.kNucleus, 0.85);
        c.fill();
        // a cap of granules over the nucleus, shielding it
        for (let g = 0; g < 7; g++) {
          c.new_path();
          c.arc(cx + rnd.uniform(-0.035, 0.035) * S, cy - 0.035 * S + rnd.uniform(-0.012, 0.01) * S, 0.007 * S, 0, 2 * Math.PI);
          setc(c, pig, 0.9 * (row < 2 ? 1 : 0.5) * (0.3 + 0.7 * smooth(a)));
          c.fill();
        }
      }
    }
    melanocyte(c, X, Y + 0.27 * S, 0.06 * S, pig, t, new Random(2), 1.25);
    // granules travelling up the dendrites
    for (let k = 0; k < 5; k++) {
      const ang = -Math.PI / 2 + (k - 2) * 0.55, u = (t * 0.3 + k * 0.21) % 1, L = 0.16 * S * u + 0.05 * S;
      c.new_path();
      c.arc(X + L * Math.cos(ang), Y + 0.27 * S + L * Math.sin(ang), 0.01 * S, 0, 2 * Math.PI);
      setc(c, mix(pig, '#ffffff', 0.1), 1 - u * 0.5);
      c.fill();
    }
    c.restore();
    return;
  }
  const grow = P === 'grow' ? smooth(a) : 0.85 + 0.02 * Math.sin(t);
  section(c, X, Y, S, t, grow, border);
}

registerSubject(
  'coat_colour_skin_cells',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_coat_colour_skin_cells', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawSkin('coat_colour_skin_cells', c, args)));
  },
  [{ name: 'coat_colour_skin_cells', fn: 'draw_coat_colour_skin_cells' }],
);
