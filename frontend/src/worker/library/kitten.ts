// A young kitten sitting and facing us: a big round head with large upright ears, big eyes
// with slit pupils, a small pink nose, white whiskers, a soft pear-shaped body on two straight
// forelegs and its tail curled round the side. Two coats: the orange tabby (ginger with darker
// mackerel stripes, the "M" on the brow, ringed tail, cream chin and belly) and the
// tortoiseshell (a brindled mosaic of black and orange patches; its patches follow the seed).
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { bez, bez_d, mix, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { castOf, registerSubject, subjectArgs } from './subject';
import { ellipse } from './paths';

const CAST = castOf({
  ginger: '#e2903f', stripe: '#b45a1c', cream: '#f5dcb4', black: '#1d1816', tortieOrange: '#d0782e', tortieDark: '#2b2220',
  earPink: '#eeaaa6', nose: '#e98f94', whisker: '#f7f3ec', kittenBlue: '#8fb6c9', amber: '#d7a43a', shadow: '#1d140d',
});
const POSES = ['sit', 'play', 'sleep', 'close'];
type Coat = 'tabby' | 'tortie';

// The coat's markings, drawn inside a clip of the part they are on.
function markings(c: Context, coat: Coat, x: number, y: number, w: number, h: number, S: number, rnd: Random, part: 'head' | 'body' | 'leg' | 'tail'): void {
  if (coat === 'tabby') {
    setc(c, CAST.stripe, 0.75);
    c.set_line_cap('round');
    if (part === 'head') {
      // the "M" on the brow and the lines running back over the crown, two on each cheek
      c.set_line_width(0.012 * S);
      c.new_path();
      c.move_to(x - 0.06 * S, y - 0.06 * S);
      c.line_to(x - 0.035 * S, y - 0.12 * S);
      c.line_to(x, y - 0.075 * S);
      c.line_to(x + 0.035 * S, y - 0.12 * S);
      c.line_to(x + 0.06 * S, y - 0.06 * S);
      c.stroke();
      for (const dx of [-0.025, 0, 0.025]) {
        c.new_path();
        c.move_to(x + dx * S, y - 0.13 * S);
        c.line_to(x + dx * 1.4 * S, y - 0.2 * S);
        c.stroke();
      }
      for (const side of [-1, 1]) {
        for (const dy of [0.0, 0.035]) {
          c.new_path();
          c.move_to(x + side * 0.12 * S, y + dy * S - 0.01 * S);
          c.curve_to(x + side * 0.16 * S, y + dy * S, x + side * 0.19 * S, y + dy * S - 0.01 * S, x + side * 0.22 * S, y + dy * S - 0.03 * S);
          c.stroke();
        }
      }
      return;
    }
    // mackerel stripes across the body and legs, rings along the tail
    const n = part === 'body' ? 9 : 6;
    c.set_line_width((part === 'tail' ? 0.02 : 0.016) * S);
    for (let i = 0; i < n; i++) {
      const yy = y - h / 2 + ((i + 0.5) * h) / n + rnd.uniform(-0.01, 0.01) * S;
      c.new_path();
      c.move_to(x - w / 2, yy);
      c.curve_to(x - w / 4, yy + 0.02 * S, x + w / 4, yy - 0.02 * S, x + w / 2, yy + 0.005 * S);
      c.stroke();
    }
    return;
  }
  // tortoiseshell: blotches of orange in the black, brindled at their edges
  for (let i = 0; i < (part === 'head' ? 7 : 12); i++) {
    const px = x + rnd.uniform(-0.5, 0.5) * w, py = y + rnd.uniform(-0.5, 0.5) * h, r = rnd.uniform(0.03, 0.07) * S;
    c.new_path();
    ellipse(c, px, py, r * rnd.uniform(0.7, 1.4), r);
    setc(c, mix(CAST.tortieOrange, CAST.ginger, rnd.uniform(0, 1)), 0.9);
    c.fill();
    for (let k = 0; k < 10; k++) {
      const ang = rnd.uniform(0, 2 * Math.PI);
      c.new_path();
      c.arc(px + 1.15 * r * Math.cos(ang), py + r * Math.sin(ang), rnd.uniform(0.005, 0.012) * S, 0, 2 * Math.PI);
      setc(c, k % 2 ? CAST.tortieOrange : CAST.tortieDark, 0.8);
      c.fill();
    }
  }
}

function clipped(c: Context, path: (g: Context) => void, draw: () => void): void {
  c.save();
  path(c);
  c.clip();
  draw();
  c.restore();
}

type Look = { coat: Coat; base: string; eye: string; rnd: () => Random };

function kitten(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, P: string, a: number, seed: number, feel: EyeFeel, k: Look): void {
  const breath = Math.sin(2 * Math.PI * (P === 'sleep' ? 0.35 : 0.5) * t);
  const sleep = P === 'sleep' ? smooth(a) : 0, play = P === 'play' ? smooth(a) : 0;
  const hx = X + 0.01 * S * Math.sin(0.7 * t) * (1 - sleep), hy = Y - 0.17 * S + 0.06 * S * sleep + 0.004 * S * breath;
  contact(c, X, Y + 0.44 * S, 0.75 * S, 0.35, CAST.shadow, CAST.shadow);
  // the tail, curled round the right side onto the floor, its tip flicking
  const flick = 0.04 * S * Math.sin(2.1 * t) * (1 - 0.7 * sleep) + play * 0.05 * S * Math.sin(5 * t);
  const tailP: [number, number][] = [[X + 0.12 * S, Y + 0.38 * S], [X + 0.34 * S, Y + 0.42 * S], [X + 0.38 * S, Y + 0.2 * S], [X + 0.3 * S + flick, Y + 0.08 * S]];
  limb(explain, c, tailP, 0.045 * S, 0.03 * S, k.base, 1, 0.2, true, 24);
  if (k.coat === 'tabby') {
    // rings round the tail, across it at even steps
    c.set_line_cap('butt');
    for (let i = 1; i <= 5; i++) {
      const u = i / 6, [px, py] = bez(tailP, u), [dx, dy] = bez_d(tailP, u);
      const L = Math.hypot(dx, dy) || 1, w = (0.045 - 0.015 * u) * S * 0.95;
      c.new_path();
      c.move_to(px - (dy / L) * w, py + (dx / L) * w);
      c.line_to(px + (dy / L) * w, py - (dx / L) * w);
      setc(c, CAST.stripe, 0.8);
      c.set_line_width(0.022 * S);
      c.stroke();
    }
  }
  // body: a soft pear from the neck down to the haunches
  const b = 1 + 0.025 * breath;
  const body = (g: Context) => {
    g.new_path();
    g.move_to(X - 0.1 * S, Y - 0.06 * S);
    g.curve_to(X - 0.22 * S * b, Y + 0.02 * S, X - 0.3 * S * b, Y + 0.3 * S, X - 0.2 * S, Y + 0.42 * S);
    g.line_to(X + 0.2 * S, Y + 0.42 * S);
    g.curve_to(X + 0.3 * S * b, Y + 0.3 * S, X + 0.22 * S * b, Y + 0.02 * S, X + 0.1 * S, Y - 0.06 * S);
    g.close_path();
  };
  solid(explain, c, body, k.base, X, Y + 0.18 * S, 0.26 * S, 1, 0.25, 0.15, true);
  clipped(c, body, () => {
    markings(c, k.coat, X, Y + 0.18 * S, 0.5 * S, 0.46 * S, S, k.rnd(), 'body');
    // the pale chest and belly between the forelegs
    c.new_path();
    ellipse(c, X, Y + 0.14 * S, 0.09 * S, 0.18 * S);
    setc(c, k.coat === 'tabby' ? CAST.cream : mix(CAST.tortieDark, CAST.tortieOrange, 0.3), 0.85);
    c.fill();
  });
  // forelegs, straight down to round paws; playing, the right one bats up and to and fro
  for (const side of [-1, 1]) {
    const up = side === 1 ? play : 0;
    const bat = up * (0.5 + 0.5 * Math.sin(6 * t));
    const fx = X + side * (0.08 + 0.1 * up + 0.05 * up * bat) * S, fy = Y + 0.4 * S - up * (0.26 + 0.1 * bat) * S;
    const sx = X + side * 0.08 * S, sy = Y + 0.06 * S;
    const mid: [number, number] = up > 0 ? [sx + side * 0.12 * S * up, sy + (0.14 - 0.08 * up) * S] : [sx + side * 0.005 * S, sy + 0.14 * S];
    limb(explain, c, [[sx, sy], mid, [fx, fy - 0.06 * S * (1 - up)], [fx, fy]], 0.042 * S, 0.038 * S, k.base, 1, 0.2, true, 20);
    c.new_path();
    ellipse(c, fx, fy + 0.01 * S, 0.05 * S, 0.03 * S);
    setc(c, k.coat === 'tabby' ? tone(CAST.cream, -0.05) : mix(k.base, CAST.tortieOrange, side === 1 ? 0.6 : 0), 1);
    c.fill();
    for (const tx of [-0.02, 0, 0.02]) {
      c.new_path();
      c.move_to(fx + tx * S, fy + 0.02 * S);
      c.line_to(fx + tx * S, fy + 0.035 * S);
      setc(c, '#000000', 0.25);
      c.set_line_width(Math.max(0.5, 0.004 * S));
      c.stroke();
    }
  }
  // ears: big, upright, pink inside with tufts; they swivel a little
  for (const side of [-1, 1]) {
    const tw = 0.012 * S * Math.sin(1.1 * t + side) * (1 - sleep);
    const ear = (g: Context, k0: number) => {
      g.new_path();
      g.move_to(hx + side * 0.05 * S, hy - 0.13 * S * k0);
      g.line_to(hx + side * (0.17 * S + tw), hy - 0.29 * S * k0 + 0.05 * S * sleep);
      g.line_to(hx + side * 0.2 * S, hy - 0.03 * S);
      g.close_path();
    };
    solid(explain, c, (g: Context) => ear(g, 1), k.base, hx + side * 0.14 * S, hy - 0.15 * S, 0.1 * S, 1, 0.2, 0.1, true);
    c.save();
    c.translate(hx + side * 0.135 * S, hy - 0.12 * S);
    c.scale(0.7, 0.72);
    c.translate(-(hx + side * 0.135 * S), -(hy - 0.12 * S));
    ear(c, 1);
    setc(c, CAST.earPink, 0.9);
    c.fill();
    c.restore();
  }
  // the head: round and wide, fuller at the cheeks
  const head = (g: Context) => {
    g.new_path();
    ellipse(g, hx, hy, 0.21 * S, 0.175 * S);
  };
  solid(explain, c, head, k.base, hx, hy, 0.2 * S, 1, 0.25, 0.2, true);
  clipped(c, head, () => {
    markings(c, k.coat, hx, hy + 0.04 * S, 0.42 * S, 0.36 * S, S, k.rnd(), 'head');
    // the pale muzzle and chin
    for (const side of [-1, 1]) {
      c.new_path();
      ellipse(c, hx + side * 0.035 * S, hy + 0.075 * S, 0.045 * S, 0.035 * S);
      setc(c, k.coat === 'tabby' ? CAST.cream : mix(k.base, CAST.tortieOrange, 0.5), 0.85);
      c.fill();
    }
  });
  // eyes: big, slit pupils; shut in sleep
  for (const side of [-1, 1]) {
    const ex = hx + side * 0.08 * S, ey = hy - 0.015 * S;
    if (sleep > 0.5) {
      c.new_path();
      c.move_to(ex - 0.045 * S, ey);
      c.curve_to(ex - 0.02 * S, ey + 0.02 * S, ex + 0.02 * S, ey + 0.02 * S, ex + 0.045 * S, ey);
      setc(c, CAST.black, 0.9);
      c.set_line_width(Math.max(1, 0.008 * S));
      c.stroke();
    } else {
      subjectEye(c, ex, ey, 0.05 * S, t, seed, feel, { iris: k.eye, pupil: 'slit', white: null, lid: CAST.black, ratio: 0.85, dilate: 0.5 }, side * 0.12);
    }
  }
  // nose, mouth and whiskers
  const ny = hy + 0.05 * S;
  c.new_path();
  c.move_to(hx - 0.02 * S, ny - 0.01 * S);
  c.line_to(hx + 0.02 * S, ny - 0.01 * S);
  c.line_to(hx, ny + 0.012 * S);
  c.close_path();
  setc(c, k.coat === 'tabby' ? CAST.nose : mix(CAST.nose, CAST.black, 0.5), 1);
  c.fill();
  c.new_path();
  c.move_to(hx, ny + 0.012 * S);
  c.line_to(hx, ny + 0.03 * S);
  c.curve_to(hx - 0.01 * S, ny + 0.04 * S, hx - 0.025 * S, ny + 0.04 * S, hx - 0.03 * S, ny + 0.03 * S);
  c.move_to(hx, ny + 0.03 * S);
  c.curve_to(hx + 0.01 * S, ny + 0.04 * S, hx + 0.025 * S, ny + 0.04 * S, hx + 0.03 * S, ny + 0.03 * S);
  setc(c, CAST.black, 0.7);
  c.set_line_width(Math.max(0.6, 0.005 * S));
  c.stroke();
  c.set_line_width(Math.max(0.5, 0.0035 * S));
  for (const side of [-1, 1]) {
    for (let i = 0; i < 3; i++) {
      const ang = -0.15 + i * 0.15 + 0.04 * Math.sin(3 * t + i);
      c.new_path();
      c.move_to(hx + side * 0.05 * S, ny + 0.025 * S);
      c.curve_to(hx + side * 0.12 * S, ny + 0.02 * S + 0.04 * S * ang, hx + side * 0.2 * S, ny + 0.1 * S * ang, hx + side * 0.26 * S, ny + 0.16 * S * ang);
      setc(c, CAST.whisker, 0.8);
      c.stroke();
    }
  }
}

function drawKitten(name: string, coat: Coat, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel(name, args[7], args[8]);
  if (!(S > 0)) return;
  const explain = importModule('explain');
  const v = new Random(seed);
  const shade = v.uniform(-0.06, 0.06), eyeMix = v.uniform(0, 0.5);
  const look: Look = {
    coat,
    base: coat === 'tabby' ? tone(CAST.ginger, shade) : tone(CAST.tortieDark, shade / 2),
    eye: mix(CAST.kittenBlue, CAST.amber, eyeMix),
    // tabby stripes keep their places; tortoiseshell patches are the seed's own
    rnd: () => new Random(coat === 'tabby' ? 5 : seed * 31 + 7),
  };
  if (P === 'close') {
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    kitten(explain, c, X, Y + 0.5 * S, 1.9 * S, t, 'sit', 1, seed, feel, look);
    c.restore();
    return;
  }
  kitten(explain, c, X, Y, S, t, P, a, seed, feel, look);
}

const ARGS = 'c, x, y, s, t, pose, amount, seed, emotion, look';
const RECORDS: [string, Coat][] = [['orange_tabby_kitten', 'tabby'], ['tortoiseshell_kitten', 'tortie']];

registerSubject(
  'kitten',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const [name, coat] of RECORDS) setProp(m, 'draw_' + name, pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawKitten(name, coat, c, args)));
  },
  RECORDS.map(([name]) => ({ name, fn: 'draw_' + name })),
);
