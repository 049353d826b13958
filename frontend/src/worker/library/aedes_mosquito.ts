// A female yellow-fever mosquito (Aedes aegypti), side view facing right: a small black-brown
// insect marked with silver-white scales - a lyre-shaped pattern on the thorax, white bands
// at the base of each abdominal segment, white rings on the legs and white-tipped palps; the
// female's long piercing proboscis, sparsely haired antennae, big dark compound eyes, clear
// narrow wings with scaly veins folded over the abdomen, and halteres. It bites by day,
// resting with its hind legs curled up.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ellipse } from './paths';

const CAST = castOf({
  body: '#24201e', scale: '#eef0f2', leg: '#2c2724', eye: '#3a1a1a', wing: '#d8e4ee', vein: '#4a4440', blood: '#b3202a',
  skin: '#e8b896', rim: '#8a8078', skinDark: '#c98f6c', proboscis: '#1c1816', shadow: '#120c08',
});
const POSES = ['rest', 'flight', 'bite', 'close'];

type Pt = [number, number];

// A leg as jointed segments, each dark with a white ring at its far joint (Aedes' banding),
// the last tarsal segments of the hind legs all white.
function leg(c: Context, pts: Pt[], w: number, alpha: number, whiteTip: boolean): void {
  c.set_line_cap('round');
  for (let i = 0; i + 1 < pts.length; i++) {
    const [x0, y0] = pts[i], [x1, y1] = pts[i + 1];
    // a pale rim, so the dark legs read on a dark ground
    c.new_path();
    c.move_to(x0, y0);
    c.line_to(x1, y1);
    setc(c, CAST.rim, 0.7 * alpha);
    c.set_line_width(Math.max(0.8, w * (1 - 0.15 * i)) + 1.6);
    c.stroke_preserve();
    setc(c, whiteTip && i === pts.length - 2 ? CAST.scale : CAST.leg, alpha);
    c.set_line_width(Math.max(0.8, w * (1 - 0.15 * i)));
    c.stroke();
    if (i > 0) {
      c.new_path();
      c.move_to(x0, y0);
      c.line_to(x0 + 0.18 * (x1 - x0), y0 + 0.18 * (y1 - y0));
      setc(c, CAST.scale, alpha);
      c.stroke();
    }
  }
}

function mosquito(c: Context, X: number, Y: number, S: number, t: number, P: string, a: number, seed: number): void {
  const at = (x: number, y: number): Pt => [X + x * S, Y + y * S];
  const fly = P === 'flight' ? 1 : 0, bite = P === 'bite' ? smooth(a) : 0;
  const bob = fly * 0.02 * Math.sin(2 * Math.PI * 1.3 * t) + 0.003 * Math.sin(2 * t);
  const v = new Random(seed);
  const tint = tone(CAST.body, v.uniform(-0.03, 0.05));
  // a biting mosquito stands on skin; the belly fills with blood as amount grows
  const skinY = 0.3;
  if (P === 'bite') {
    c.new_path();
    c.rectangle(X - 0.48 * S, Y + skinY * S, 0.96 * S, 0.18 * S);
    c.set_source(linear(0, Y + skinY * S, 0, Y + 0.48 * S, [[0, CAST.skin, 1], [1, CAST.skinDark, 1]]));
    c.fill();
    for (let i = 0; i < 12; i++) {
      c.new_path();
      c.arc(X + (-0.45 + i * 0.08) * S, Y + (skinY + 0.05 + 0.04 * (i % 3)) * S, 0.004 * S, 0, 2 * Math.PI);
      setc(c, CAST.skinDark, 0.7);
      c.fill();
    }
  } else if (!fly) contact(c, X, Y + 0.31 * S, 0.8 * S, 0.3, CAST.shadow, CAST.shadow);
  const by = bob + (P === 'bite' ? 0.02 : 0);
  // the far-side legs first, fainter
  const feet = (dy: number): Pt[][] => {
    if (fly) {
      const sw = 0.02 * Math.sin(3 * t);
      return [
        [at(0.12, 0.03 + dy), at(0.2, 0.12 + dy), at(0.24, 0.26 + dy + sw), at(0.26, 0.34 + dy)],
        [at(0.08, 0.04 + dy), at(0.06, 0.16 + dy), at(0.02, 0.3 + dy - sw), at(0.0, 0.36 + dy)],
        [at(0.04, 0.04 + dy), at(-0.06, 0.14 + dy), at(-0.16, 0.28 + dy + sw), at(-0.22, 0.34 + dy)],
      ];
    }
    const lift = 0.02 * Math.sin(1.7 * t);
    return [
      [at(0.12, 0.03 + dy), at(0.22, 0.08 + dy), at(0.3, 0.22 + dy), at(0.36, skinY)],
      [at(0.08, 0.04 + dy), at(0.04, 0.14 + dy), at(-0.02, 0.26 + dy), at(-0.04, skinY)],
      [at(0.04, 0.04 + dy), at(-0.1, 0.16 + dy), at(-0.26, 0.1 + dy), at(-0.4, -0.06 + dy - lift)],
    ];
  };
  for (const [i, l] of feet(by - 0.01).entries()) leg(c, l, 0.008 * S, 0.45, i === 2);
  // wings: folded over the abdomen at rest, beating in a blur in flight
  const wing = (ang: number, alpha: number) => {
    const [wx, wy] = at(0.06, -0.05 + by);
    c.save();
    c.translate(wx, wy);
    c.rotate(ang);
    c.new_path();
    c.move_to(0, 0);
    c.curve_to(-0.1 * S, -0.04 * S, -0.3 * S, -0.04 * S, -0.36 * S, 0.0);
    c.curve_to(-0.3 * S, 0.025 * S, -0.1 * S, 0.02 * S, 0, 0);
    c.close_path();
    c.set_source(linear(0, 0, -0.36 * S, 0, [[0, CAST.wing, 0.35 * alpha], [1, CAST.wing, 0.2 * alpha]]));
    c.fill_preserve();
    setc(c, CAST.vein, 0.6 * alpha);
    c.set_line_width(Math.max(0.5, 0.003 * S));
    c.stroke();
    for (const k of [-0.012, 0, 0.01]) {
      c.new_path();
      c.move_to(-0.02 * S, k * S * 0.3);
      c.line_to(-0.33 * S, k * S);
      setc(c, CAST.vein, 0.5 * alpha);
      c.stroke();
    }
    c.restore();
  };
  if (fly) {
    for (let k = 0; k < 5; k++) wing(-0.2 - 0.9 * ((Math.sin(2 * Math.PI * 9 * t + k * 0.7) + 1) / 2), 0.5);
  }
  // abdomen: eight segments tapering back, white bands at each segment's base; fills red
  const fill = bite;
  const swell = 1 + 0.45 * fill;
  for (let i = 7; i >= 0; i--) {
    const u = i / 8, ax = 0.0 - 0.36 * u, ay = 0.03 + 0.04 * u + by;
    const r = (0.05 - 0.025 * u) * S * (i < 6 ? swell : 1);
    const [cx, cy] = at(ax, ay);
    c.new_path();
    ellipse(c, cx, cy + (swell - 1) * 0.3 * r, 0.03 * S, r, 0.12);
    const base = mix(tint, CAST.blood, 0.85 * fill * (i < 6 ? 1 : 0.4));
    c.set_source(radial(cx - 0.01 * S, cy - 0.4 * r, 0, cx, cy, r * 1.3, [[0, tone(base, fill > 0.2 ? 0.25 : 0.1), 1], [1, base, 1]]));
    c.fill();
    c.new_path();
    c.move_to(cx + 0.026 * S, cy - 0.8 * r);
    c.curve_to(cx + 0.03 * S, cy, cx + 0.03 * S, cy + 0.2 * r, cx + 0.026 * S, cy + 0.8 * r);
    setc(c, CAST.scale, 0.85 * (1 - 0.5 * fill));
    c.set_line_width(Math.max(0.8, 0.007 * S));
    c.stroke();
  }
  // halteres, the little balancing knobs behind the wings
  const [hx, hy] = at(0.02, -0.03 + by);
  c.new_path();
  c.move_to(hx, hy);
  c.line_to(hx - 0.03 * S, hy - 0.03 * S + 0.01 * S * Math.sin(40 * t) * fly);
  setc(c, '#c8b08a', 1);
  c.set_line_width(Math.max(0.6, 0.004 * S));
  c.stroke();
  // thorax: humped, dark, with the silver-white lyre marks of its scales
  const [tx, ty] = at(0.09, -0.01 + by);
  c.new_path();
  ellipse(c, tx, ty, 0.08 * S, 0.065 * S, -0.2);
  c.set_source(radial(tx - 0.02 * S, ty - 0.03 * S, 0, tx, ty, 0.09 * S, [[0, tone(tint, 0.18), 1], [1, tint, 1]]));
  c.fill();
  c.set_line_width(Math.max(0.8, 0.008 * S));
  setc(c, CAST.scale, 0.95);
  c.new_path();
  c.move_to(tx - 0.05 * S, ty - 0.02 * S);
  c.curve_to(tx - 0.02 * S, ty - 0.07 * S, tx + 0.03 * S, ty - 0.06 * S, tx + 0.055 * S, ty - 0.02 * S);
  c.stroke();
  c.new_path();
  c.move_to(tx - 0.03 * S, ty + 0.0 * S);
  c.curve_to(tx, ty - 0.035 * S, tx + 0.03 * S, ty - 0.03 * S, tx + 0.045 * S, ty + 0.005 * S);
  c.stroke();
  for (const [sx, sy] of [[-0.02, 0.03], [0.02, 0.035]]) {
    c.new_path();
    c.arc(tx + sx * S, ty + sy * S, 0.009 * S, 0, 2 * Math.PI);
    setc(c, CAST.scale, 0.9);
    c.fill();
  }
  if (!fly) wing(-0.02 + 0.01 * Math.sin(1.1 * t), 1);
  // near-side legs
  for (const [i, l] of feet(by).entries()) leg(c, l, 0.01 * S, 1, i === 2);
  // head: mostly compound eye; proboscis, white-tipped palps, antennae
  const [hdx, hdy] = at(0.19, 0.0 + by);
  const pierce = bite;
  const tip = P === 'bite' ? at(0.36, skinY + 0.06 * pierce) : fly ? at(0.42, 0.08 + by) : at(0.43, 0.14 + by);
  c.new_path();
  c.move_to(hdx + 0.02 * S, hdy + 0.015 * S);
  c.curve_to(hdx + 0.08 * S, hdy + 0.04 * S, tip[0] - 0.06 * S, tip[1] - 0.06 * S, tip[0], tip[1]);
  setc(c, CAST.rim, 0.8);
  c.set_line_width(Math.max(1, 0.009 * S) + 1.6);
  c.stroke_preserve();
  setc(c, CAST.proboscis, 1);
  c.set_line_width(Math.max(1, 0.009 * S));
  c.stroke();
  if (P === 'bite' && pierce > 0) {
    // a red bead of blood rising up the proboscis into the gut
    const u = (t * 1.5) % 1;
    c.new_path();
    c.arc(tip[0] + (hdx - tip[0]) * u, tip[1] + (hdy - tip[1]) * u, 0.006 * S, 0, 2 * Math.PI);
    setc(c, CAST.blood, pierce);
    c.fill();
  }
  c.new_path();
  c.move_to(hdx + 0.02 * S, hdy + 0.01 * S);
  c.line_to(hdx + 0.07 * S, hdy + 0.035 * S);
  setc(c, CAST.body, 1);
  c.set_line_width(Math.max(0.8, 0.008 * S));
  c.stroke();
  c.new_path();
  c.arc(hdx + 0.07 * S, hdy + 0.035 * S, 0.006 * S, 0, 2 * Math.PI);
  setc(c, CAST.scale, 1);
  c.fill();
  for (const side of [0, 1]) {
    const ang = -0.9 - 0.25 * side + 0.04 * Math.sin(3 * t + side);
    const ax0 = hdx + 0.025 * S, ay0 = hdy - 0.02 * S, L = 0.14 * S;
    c.new_path();
    c.move_to(ax0, ay0);
    c.line_to(ax0 + L * Math.cos(ang), ay0 + L * Math.sin(ang));
    setc(c, CAST.rim, side ? 0.4 : 0.8);
    c.set_line_width(Math.max(0.6, 0.004 * S) + 1.2);
    c.stroke_preserve();
    setc(c, CAST.body, side ? 0.5 : 1);
    c.set_line_width(Math.max(0.6, 0.004 * S));
    c.stroke();
    // a female's antennae carry short, sparse whorls of hair
    for (let k = 1; k <= 6; k++) {
      const px = ax0 + (L * k * Math.cos(ang)) / 7, py = ay0 + (L * k * Math.sin(ang)) / 7;
      c.new_path();
      c.move_to(px - 0.008 * S, py - 0.004 * S);
      c.line_to(px + 0.008 * S, py + 0.004 * S);
      setc(c, CAST.body, side ? 0.35 : 0.7);
      c.set_line_width(Math.max(0.5, 0.002 * S));
      c.stroke();
    }
  }
  c.new_path();
  ellipse(c, hdx, hdy, 0.04 * S, 0.038 * S);
  setc(c, tint, 1);
  c.fill();
  c.new_path();
  ellipse(c, hdx + 0.005 * S, hdy - 0.002 * S, 0.032 * S, 0.034 * S);
  c.set_source(radial(hdx - 0.005 * S, hdy - 0.012 * S, 0, hdx, hdy, 0.035 * S, [[0, tone(CAST.eye, 0.25), 1], [1, CAST.eye, 1]]));
  c.fill();
  // the facets' sheen
  c.new_path();
  c.arc(hdx - 0.006 * S, hdy - 0.014 * S, 0.008 * S, 0, 2 * Math.PI);
  setc(c, '#ffffff', 0.35);
  c.fill();
}

function drawMosquito(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  if (P === 'close') {
    // the head and thorax up close: eye, proboscis, palps and the lyre on the thorax
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    mosquito(c, X - 0.45 * S, Y + 0.05 * S, 2.6 * S, t, 'rest', a, seed);
    c.restore();
    return;
  }
  mosquito(c, X + 0.02 * S, Y - 0.07 * S, S, t, P, a, seed);
}

const NAMES = ['female_mosquito_culicidae', 'aedes_aegypti_mosquito', 'aedes_day_biting_mosquito'];

registerSubject(
  'aedes_mosquito',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawMosquito(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
