// An Atlantic mackerel: a sleek spindle-shaped sea fish with a pointed snout, an iridescent
// blue-green back crossed by dark wavy bars, a thin dark line along the flank, a silvery white
// belly, two well-separated dorsal fins, a row of little finlets before the narrow tail stalk
// and a deeply forked tail; it swims with its tail beating.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { EYE_ARGS, eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { slices } from './paths';

const CAST = castOf({
  back: '#1d5f6e', sheen: '#3f9c8e', flank: '#8fb8c0', silver: '#dfe6ea', belly: '#f6f8f8', bar: '#0b1a22',
  fin: '#6d7e86', gill: '#9aaab2', iris: '#c9d0d4', water: '#2a6f8a',
});
const POSES = ['swim', 'shoal', 'close'];
const SNOUT = 46, STALK = -30;

// Half the body's depth at x (snout at SNOUT, tail stalk at STALK).
function depth(x: number): number {
  const u = (SNOUT - x) / (SNOUT - STALK);
  if (u <= 0 || u >= 1.001) return 0;
  return 1.6 + 12.5 * Math.sin(Math.PI * Math.min(1, u) ** 0.78) ** 0.95 * (1 - 0.1 * u);
}

// The body's midline: the swimming wave grows toward the tail.
function wave(x: number, t: number, beat: number): number {
  const u = (SNOUT - x) / (SNOUT - STALK);
  return beat * 5 * Math.max(0, u - 0.2) ** 1.6 * Math.sin(7 * t - 3.2 * u);
}

function fish(c: Context, t: number, beat: number, feel: EyeFeel, seed: number, r: Random): void {
  const mid = (x: number) => wave(x, t, beat);
  const N = 40, xs = Array.from({ length: N + 1 }, (_, i) => SNOUT - ((SNOUT - STALK) * i) / N);
  const top = xs.map((x) => [x, mid(x) - depth(x)] as [number, number]);
  const bot = xs.map((x) => [x, mid(x) + depth(x) * 0.92] as [number, number]);
  const outline = () => {
    c.new_path();
    top.forEach(([x, y], i) => (i ? c.line_to(x, y) : c.move_to(x, y)));
    for (let i = bot.length - 1; i >= 0; i--) c.line_to(bot[i][0], bot[i][1]);
    c.close_path();
  };
  // the forked tail behind the stalk, swinging with the wave
  const ty = mid(STALK), sw = beat * 0.5 * Math.sin(7 * t - 3.4);
  c.save();
  c.translate(STALK, ty);
  c.rotate(sw);
  c.new_path();
  c.move_to(2, -1.6);
  c.curve_to(-6, -4, -12, -10, -17, -15);
  c.curve_to(-15, -8, -12, -3, -10, 0);
  c.curve_to(-12, 3, -15, 8, -17, 15);
  c.curve_to(-12, 10, -6, 4, 2, 1.6);
  c.close_path();
  c.set_source(linear(0, -15, 0, 15, [[0, tone(CAST.fin, -0.1), 1], [0.5, CAST.fin, 1], [1, tone(CAST.fin, 0.15), 1]]));
  c.fill();
  c.restore();
  // finlets above and below the stalk, second dorsal and anal fins
  for (let i = 0; i < 5; i++) {
    const x = -11 - 4 * i;
    for (const s of [-1, 1]) {
      const y = mid(x) + s * depth(x) * (s > 0 ? 0.92 : 1);
      c.new_path();
      c.move_to(x + 1.6, y);
      c.line_to(x - 2.2, y + s * 3.2);
      c.line_to(x - 1.2, y);
      c.close_path();
      setc(c, CAST.fin, 0.95);
      c.fill();
    }
  }
  for (const s of [-1, 1]) {
    const x0 = -2, y0 = mid(x0) + s * depth(x0) * 0.95;
    c.new_path();
    c.move_to(x0 + 2, y0);
    c.line_to(x0 - 2, y0 + s * 6);
    c.line_to(x0 - 6, y0 + s * 0.5);
    c.close_path();
    setc(c, CAST.fin, 1);
    c.fill();
  }
  // the spiny first dorsal fin, a little raised and lowered
  const fd = 0.8 + 0.2 * Math.sin(1.3 * t);
  const d0 = 20, dy = mid(d0) - depth(d0);
  c.new_path();
  c.move_to(d0 + 3, dy + 0.5);
  c.line_to(d0 + 1, dy - 8 * fd);
  c.curve_to(d0 - 3, dy - 6 * fd, d0 - 7, dy - 2 * fd, d0 - 11, dy + 1.2);
  c.close_path();
  setc(c, tone(CAST.fin, -0.12), 0.9);
  c.fill();
  c.set_line_width(0.5);
  for (let i = 0; i < 6; i++) {
    const x = d0 + 1 - 2 * i;
    c.new_path();
    c.move_to(x, dy + 1);
    c.line_to(x - 0.5, dy + 1 - 8 * fd * (1 - i / 7));
    setc(c, tone(CAST.fin, -0.35), 0.8);
    c.stroke();
  }
  // body: blue-green back over silver flanks and white belly, slice by slice along the bend
  outline();
  setc(c, CAST.flank, 1);
  c.fill();
  slices(c, top, bot, [[0, CAST.back, 1], [0.3, CAST.sheen, 1], [0.47, CAST.flank, 1], [0.56, CAST.silver, 1], [1, CAST.belly, 1]]);
  // the dark wavy bars on the upper body, their count and wiggle varying with the seed
  c.save();
  outline();
  c.clip();
  const bars = 18 + Math.floor(r.uniform(0, 6));
  c.set_line_width(1.25);
  c.set_line_cap('round');
  for (let j = 0; j < bars; j++) {
    const x0 = 30 - (58 * j) / bars, wig = r.uniform(0.6, 1.4);
    c.new_path();
    for (let k = 0; k <= 8; k++) {
      const v = k / 8, x = x0 - 5 * v + wig * 1.4 * Math.sin(v * 9 + j);
      const y = mid(x) - depth(x) * (1 - 0.95 * v);
      if (k) c.line_to(x, y);
      else c.move_to(x, y);
    }
    setc(c, CAST.bar, 0.75);
    c.stroke();
  }
  // the thin dark line along the flank, and a shimmer that runs over the scales
  c.new_path();
  xs.forEach((x, i) => (i ? c.line_to(x, mid(x) - 0.05 * depth(x)) : c.move_to(x, mid(x) - 0.05 * depth(x))));
  setc(c, CAST.bar, 0.45);
  c.set_line_width(0.8);
  c.stroke();
  const sx = 40 - ((t * 30) % 90);
  c.new_path();
  c.rectangle(-50, -20, 100, 40);
  c.set_source(linear(sx - 10, 0, sx + 10, 0, [[0, '#ffffff', 0], [0.5, '#dff7ff', 0.22], [1, '#ffffff', 0]]));
  c.fill();
  c.restore();
  // head: gill cover, pointed snout with its mouth line, large eye, small pectoral fin
  const gx = 27;
  c.new_path();
  c.move_to(gx, mid(gx) - depth(gx) * 0.7);
  c.curve_to(gx - 4, mid(gx) - 2, gx - 4, mid(gx) + 5, gx + 1, mid(gx) + depth(gx) * 0.85);
  setc(c, mix(CAST.gill, CAST.bar, 0.3), 0.8);
  c.set_line_width(1);
  c.stroke();
  c.new_path();
  c.move_to(SNOUT - 0.5, mid(SNOUT) + 0.6);
  c.line_to(SNOUT - 8, mid(SNOUT - 8) + 3.2);
  setc(c, CAST.bar, 0.7);
  c.set_line_width(0.8);
  c.stroke();
  const px = 21, py = mid(px) + 3;
  const pf = 0.25 * Math.sin(5 * t);
  c.new_path();
  c.move_to(px, py);
  c.line_to(px - 9, py + 1 + 4 * pf);
  c.line_to(px - 6, py + 4 + 3 * pf);
  c.close_path();
  setc(c, mix(CAST.fin, CAST.silver, 0.3), 0.9);
  c.fill();
  subjectEye(c, 36, mid(36) - 2.2, 4, t, seed, feel, { iris: CAST.iris, lid: mix(CAST.back, CAST.silver, 0.4), ratio: 1, dilate: 0.62 });
}

function drawMackerel(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('sea_fish_mackerel', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('sea_fish_mackerel', args[7], args[8]);
  if (!(S > 0)) return;
  const r = new Random(seed);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'swim') {
    c.translate(0, 1.5 * Math.sin(1.1 * t));
    c.rotate(0.04 * Math.sin(0.8 * t));
    fish(c, t, 0.7 + 0.6 * a, feel, seed, r);
  } else if (P === 'shoal') {
    // three fish keeping station, their beats out of step; more join as amount grows
    const places: [number, number, number][] = [[-8, -22, 0.6], [8, 4, 0.62], [-14, 28, 0.56]];
    const shown = 1 + Math.round(2 * smooth(a));
    for (let i = 0; i < shown; i++) {
      const [dx, dy, k] = places[i];
      c.save();
      c.translate(dx + 3 * Math.sin(0.9 * t + 2 * i), dy + 1.5 * Math.sin(1.3 * t + i));
      c.scale(k, k);
      fish(c, t + 0.37 * i, 1, feel, seed + i, new Random(seed + 11 * i));
      c.restore();
    }
  } else {
    // the flank up close: wavy bars over the blue-green sheen, the flank line, the silver side
    c.save();
    c.new_path();
    c.rectangle(-48, -48, 96, 96);
    c.clip();
    c.set_source(linear(0, -48, 0, 48, [[0, CAST.back, 1], [0.35, CAST.sheen, 1], [0.55, CAST.flank, 1], [0.62, CAST.silver, 1], [1, CAST.belly, 1]]));
    c.paint();
    const drift = 2 * Math.sin(0.6 * t);
    c.set_line_cap('round');
    for (let j = 0; j < 9; j++) {
      const x0 = -56 + 14 * j + r.uniform(-2, 2) + drift;
      c.new_path();
      for (let k = 0; k <= 16; k++) {
        const v = k / 16, x = x0 - 12 * v + 3.2 * Math.sin(v * 10 + j), y = -50 + 62 * v;
        if (k) c.line_to(x, y);
        else c.move_to(x, y);
      }
      setc(c, CAST.bar, 0.8);
      c.set_line_width(3.4);
      c.stroke();
    }
    c.set_line_width(0.5);
    for (let row = 0; row < 14; row++) {
      for (let col = 0; col < 16; col++) {
        const x = -50 + col * 6.5 + (row % 2) * 3.25 + drift, y = -48 + row * 7;
        c.new_path();
        c.arc(x, y, 3.6, 0.15 * Math.PI, 0.85 * Math.PI);
        setc(c, '#ffffff', 0.12);
        c.stroke();
      }
    }
    c.new_path();
    c.move_to(-50, 14);
    c.curve_to(-20, 12, 20, 16, 50, 13);
    setc(c, CAST.bar, 0.5);
    c.set_line_width(1.4);
    c.stroke();
    const sx = 60 - ((t * 40) % 120);
    c.set_source(linear(sx - 18, 0, sx + 18, 0, [[0, '#ffffff', 0], [0.5, '#e6fbff', 0.25 + 0.1 * a], [1, '#ffffff', 0]]));
    c.paint();
    c.restore();
  }
  c.restore();
}

registerSubject(
  'sea_fish_mackerel',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_sea_fish_mackerel', pyfunc(DRAW_ARGS + ', ' + EYE_ARGS, (c: Context, ...args: unknown[]) => drawMackerel(c, args)));
  },
  [{ name: 'sea_fish_mackerel', fn: 'draw_sea_fish_mackerel' }],
);
