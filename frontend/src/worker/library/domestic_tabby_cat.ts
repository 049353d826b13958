// A domestic tabby cat: a brown mackerel tabby, warm sandy-brown ground with narrow black
// stripes down its sides from a dark line along the spine, a ringed tail with a dark tip, an
// "M" on the forehead, dark lines running back from the outer corners of its green-gold eyes,
// a pale muzzle and chin and a brick-pink nose. The body in profile, and its face on its own.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { importModule, type PyModule } from '../pymodules';
import { catSide, type CatLook } from './cat_side';
import { EYE_ARGS, eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { ell } from './paths';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  ground: '#b08a5a', warm: '#c49a62', silver: '#9c9a94', stripe: '#2a2018', pale: '#e8dcc6', iris: '#9cb23a',
  gold: '#c9a23a', nose: '#c7736a', inEar: '#e0a09a', pad: '#5a3a30', mouth: '#3a2020',
});
const BODY_POSES = ['stand', 'walk', 'sit', 'crouch', 'close'];
const FACE_POSES = ['rest', 'purr', 'hiss', 'close'];

type Coat = { coat: string; stripe: string; iris: string; wig: number[] };

function coatOf(seed: number): Coat {
  const r = new Random(seed);
  const coat = mix(CAST.ground, r.random() < 0.3 ? CAST.silver : CAST.warm, r.uniform(0, 0.8));
  return { coat, stripe: CAST.stripe, iris: mix(CAST.iris, CAST.gold, r.uniform(0, 1)), wig: Array.from({ length: 14 }, () => r.uniform(-1.5, 1.5)) };
}

function stroke(c: Context, col: string, w: number, a = 0.85): void {
  setc(c, col, a);
  c.set_line_width(w);
  c.set_line_cap('round');
  c.stroke();
}

// Mackerel-tabby markings painted onto the side-view cat.
function sideMarks(k: Coat) {
  return (c: Context, part: 'body' | 'head' | 'tail' | 'leg', x: number, y: number) => {
    if (part === 'body') {
      c.new_path();
      c.move_to(x - 30, y - 12);
      c.curve_to(x - 10, y - 16, x + 10, y - 16, x + 28, y - 10);
      stroke(c, k.stripe, 3.2, 0.7);
      for (let i = 0; i < 9; i++) {
        const sx = x - 22 + 5.6 * i + k.wig[i];
        c.new_path();
        c.move_to(sx, y - 14);
        c.curve_to(sx - 2, y - 8, sx + 2 + k.wig[i + 1], y - 2, sx - 1, y + 6);
        stroke(c, k.stripe, 1.8, 0.75);
      }
    } else if (part === 'head') {
      for (let i = 0; i < 3; i++) {
        c.new_path();
        c.move_to(x + 2 - 3 * i, y - 9);
        c.curve_to(x + 1 - 3 * i, y - 6, x - 1 - 3 * i, y - 4, x - 3 - 3 * i, y - 2);
        stroke(c, k.stripe, 1.1, 0.8);
      }
      c.new_path();
      c.move_to(x + 4, y - 1);
      c.curve_to(x + 1, y, x - 2, y + 1, x - 5, y + 3);
      stroke(c, k.stripe, 0.9, 0.8);
    } else if (part === 'tail') {
      c.new_path();
      c.arc(x, y, 2.6, 0, 2 * Math.PI);
      setc(c, k.stripe, 0.9);
      c.fill();
    }
  };
}

// The face, front on, at (x, y): width about 2 x 22 units.
function face(ex: PyModule, c: Context, x: number, y: number, k: Coat, t: number, seed: number, feel: EyeFeel, purr: number, hiss: number): void {
  const twitch = 0.1 * Math.sin(0.8 * t) ** 20;
  // ears: flattened back and out when hissing
  for (const s of [-1, 1]) {
    c.save();
    c.translate(x + s * 12, y - 12);
    c.rotate(s * (0.25 + 0.7 * hiss + (s > 0 ? twitch : 0)));
    c.new_path();
    c.move_to(-7, 3);
    c.line_to(0, -15 + 5 * hiss);
    c.line_to(7, 3);
    c.close_path();
    setc(c, k.coat, 1);
    c.fill_preserve();
    setc(c, tone(k.coat, -0.3), 0.6);
    c.set_line_width(0.6);
    c.stroke();
    c.new_path();
    c.move_to(-4.2, 2);
    c.line_to(0, -10 + 4 * hiss);
    c.line_to(4.2, 2);
    c.close_path();
    setc(c, CAST.inEar, 0.9);
    c.fill();
    c.set_line_width(0.4);
    for (let i = -1; i <= 1; i++) {
      c.new_path();
      c.move_to(i * 1.5, 2);
      c.line_to(i * 2.4, -6);
      setc(c, CAST.pale, 0.8);
      c.stroke();
    }
    c.restore();
  }
  // the head: broad cheeks, narrowing to the chin
  const head = (g: Context) => {
    g.new_path();
    g.move_to(x, y - 18);
    g.curve_to(x + 16, y - 18, x + 24, y - 6, x + 22, y + 6);
    g.curve_to(x + 20, y + 16, x + 10, y + 20, x, y + 20);
    g.curve_to(x - 10, y + 20, x - 20, y + 16, x - 22, y + 6);
    g.curve_to(x - 24, y - 6, x - 16, y - 18, x, y - 18);
    g.close_path();
  };
  solid(ex, c, head, k.coat, x, y, 20, 1, 0.25, 0.15, true);
  c.save();
  head(c);
  c.clip();
  // pale muzzle pads, chin and the rims round the eyes
  for (const s of [-1, 1]) {
    ell(c, x + s * 4.5, y + 8, 6, 4.6);
    setc(c, CAST.pale, 1);
    c.fill();
  }
  ell(c, x, y + 15, 6, 4);
  setc(c, CAST.pale, 1);
  c.fill();
  // the "M" on the forehead and the stripes running back over the crown
  c.new_path();
  c.move_to(x - 7, y - 5);
  c.line_to(x - 5, y - 12);
  c.line_to(x - 2, y - 7);
  c.line_to(x, y - 12);
  c.line_to(x + 2, y - 7);
  c.line_to(x + 5, y - 12);
  c.line_to(x + 7, y - 5);
  stroke(c, k.stripe, 1.3);
  for (const dx of [-2.5, 0, 2.5]) {
    c.new_path();
    c.move_to(x + dx, y - 13);
    c.line_to(x + 1.4 * dx, y - 19);
    stroke(c, k.stripe, 1.1);
  }
  // cheek stripes and the lines back from the outer eye corners
  for (const s of [-1, 1]) {
    c.new_path();
    c.move_to(x + s * 12, y - 2);
    c.curve_to(x + s * 15, y - 1, x + s * 18, y + 1, x + s * 21, y + 1);
    stroke(c, k.stripe, 1.1);
    for (let i = 0; i < 2; i++) {
      c.new_path();
      c.move_to(x + s * 13, y + 4 + 3 * i);
      c.curve_to(x + s * 16, y + 4 + 3 * i, x + s * 19, y + 6 + 3 * i, x + s * 22, y + 5 + 4 * i);
      stroke(c, k.stripe, 1);
    }
  }
  c.restore();
  // eyes: almond, slit pupils; purring narrows them
  const f: EyeFeel = hiss > 0.05 ? { emotion: 'angry', amount: hiss, look: feel.look } : feel;
  for (const s of [-1, 1]) {
    subjectEye(c, x + s * 8, y - 1, 4.6, t, seed, f, { iris: k.iris, pupil: 'slit', lid: tone(k.coat, -0.45), ratio: 0.72, dilate: hiss > 0.05 ? 0.85 : 0.4 }, s * -0.18);
    if (purr > 0.05) {
      // the contented squint: the upper lids slide down over half the eye and more
      const ry = 4.6 * 0.72, drop = -ry + 2 * ry * 0.7 * purr * (0.9 + 0.1 * Math.sin(0.8 * t));
      c.save();
      c.translate(x + s * 8, y - 1);
      c.rotate(s * -0.18);
      ell(c, 0, 0, 4.9, ry + 0.4);
      c.clip();
      c.new_path();
      c.rectangle(-6, -ry - 1, 12, drop + ry + 1);
      setc(c, k.coat, 1);
      c.fill();
      c.new_path();
      c.move_to(-5, drop);
      c.curve_to(-2, drop + 0.8, 2, drop + 0.8, 5, drop);
      stroke(c, tone(k.coat, -0.5), 0.9, 1);
      c.restore();
    }
  }
  // nose leather, the mouth below it, whisker pads and whiskers
  c.new_path();
  c.move_to(x - 3, y + 4.5);
  c.line_to(x + 3, y + 4.5);
  c.line_to(x, y + 7.5);
  c.close_path();
  setc(c, CAST.nose, 1);
  c.fill_preserve();
  setc(c, tone(CAST.nose, -0.35), 0.8);
  c.set_line_width(0.5);
  c.stroke();
  if (hiss > 0.05) {
    const o = hiss * (0.85 + 0.15 * Math.sin(10 * t));
    c.new_path();
    c.move_to(x - 6, y + 10);
    c.curve_to(x - 4, y + 10 + 9 * o, x + 4, y + 10 + 9 * o, x + 6, y + 10);
    c.close_path();
    setc(c, CAST.mouth, 1);
    c.fill();
    for (const s of [-1, 1]) {
      c.new_path();
      c.move_to(x + s * 4.6, y + 10.2);
      c.line_to(x + s * 3.6, y + 10.2 + 3.4 * o);
      c.line_to(x + s * 2.8, y + 10.2);
      c.close_path();
      setc(c, '#f8f4ec', 1);
      c.fill();
    }
  }
  c.new_path();
  c.move_to(x, y + 7.5);
  c.line_to(x, y + 9.5);
  c.curve_to(x - 1, y + 11, x - 3, y + 11, x - 4, y + 10);
  c.move_to(x, y + 9.5);
  c.curve_to(x + 1, y + 11, x + 3, y + 11, x + 4, y + 10);
  stroke(c, tone(CAST.mouth, 0.1), 0.6, 0.9);
  for (const s of [-1, 1]) {
    for (let i = 0; i < 3; i++) {
      c.new_path();
      c.arc(x + s * (3 + 1.6 * i), y + 9 + (i % 2), 0.35, 0, 2 * Math.PI);
      setc(c, CAST.pad, 0.7);
      c.fill();
    }
    c.set_line_width(0.35);
    for (let i = 0; i < 3; i++) {
      const v = (0.35 + 0.65 * purr) * Math.sin(25 * t + i) * 0.6 + 0.3 * Math.sin(1.2 * t);
      c.new_path();
      c.move_to(x + s * 7, y + 8.5 + i);
      c.curve_to(x + s * 14, y + 6 + 2 * i + v, x + s * 20, y + 6 + 3 * i + v, x + s * 26, y + 8 + 5 * i + v);
      setc(c, '#f6f4f0', 0.85);
      c.stroke();
    }
  }
}

function drawBody(ex: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('domestic_tabby_cat', BODY_POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('domestic_tabby_cat', args[7], args[8]);
  if (!(S > 0)) return;
  const k = coatOf(seed);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'close') {
    c.translate(0, 4 + 0.5 * Math.sin(0.7 * t));
    c.scale(1.75, 1.75);
    face(ex, c, 0, 0, k, t, seed, feel, 0.4 * a * (0.5 + 0.5 * Math.sin(0.5 * t)), 0);
  } else {
    const L: CatLook = { coat: k.coat, belly: mix(CAST.pale, k.coat, 0.35), paws: mix(CAST.pale, k.coat, 0.3), iris: k.iris, nose: CAST.nose, tail: true, rump: 0, marks: sideMarks(k) };
    const m = smooth(a);
    const gait = P === 'walk' ? { phase: 5 * t, stride: 0.3 } : P === 'crouch' ? { phase: 2.2 * t, stride: 0.08 * m } : { phase: 0, stride: 0 };
    const tailUp = P === 'stand' ? 0.5 + 0.4 * m : P === 'walk' ? 0.7 : P === 'crouch' ? 0.05 : 0;
    c.translate(2, -2);
    catSide(ex, c, L, { kind: P as 'stand' | 'walk' | 'sit' | 'crouch', gait, tailUp, arch: 0 }, t, seed, feel);
  }
  c.restore();
}

function drawFace(ex: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('tabby_cat_face', FACE_POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('tabby_cat_face', args[7], args[8]);
  if (!(S > 0)) return;
  const k = coatOf(seed);
  const m = smooth(a);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'close') {
    // one eye filling the box: the green-gold iris, its slit pupil widening and narrowing
    c.save();
    c.new_path();
    c.rectangle(-48, -48, 96, 96);
    c.clip();
    c.set_source(radial(0, 0, 10, 0, 0, 60, [[0, k.coat, 1], [1, tone(k.coat, -0.2), 1]]));
    c.paint();
    c.set_line_width(2);
    for (let i = 0; i < 22; i++) {
      const ang = (i / 22) * 2 * Math.PI;
      c.new_path();
      c.move_to(38 * Math.cos(ang), 30 * Math.sin(ang));
      c.line_to(52 * Math.cos(ang + 0.08), 44 * Math.sin(ang + 0.08));
      setc(c, i % 3 ? tone(k.coat, 0.12) : k.stripe, 0.6);
      c.stroke();
    }
    c.new_path();
    c.move_to(30, -2);
    c.curve_to(38, -4, 44, -2, 50, 2);
    stroke(c, k.stripe, 4);
    const dil = 0.25 + 0.5 * m * (0.5 + 0.5 * Math.sin(0.9 * t));
    subjectEye(c, 0, 0, 34, t, seed, feel, { iris: k.iris, pupil: 'slit', lid: tone(k.coat, -0.45), ratio: 0.74, dilate: dil }, -0.1);
    c.restore();
  } else {
    const purr = P === 'purr' ? m : 0, hiss = P === 'hiss' ? m : 0;
    c.translate(0, 2);
    c.rotate(0.06 * Math.sin(0.6 * t) + 0.08 * purr);
    c.scale(1.8, 1.8);
    face(ex, c, 0, 0, k, t, seed, feel, purr, hiss);
  }
  c.restore();
}

const ARGS = DRAW_ARGS + ', ' + EYE_ARGS;

registerSubject(
  'domestic_tabby_cat',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_domestic_tabby_cat', pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawBody(importModule('explain'), c, args)));
    setProp(m, 'draw_tabby_cat_face', pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawFace(importModule('explain'), c, args)));
  },
  [
    { name: 'domestic_tabby_cat', fn: 'draw_domestic_tabby_cat' },
    { name: 'tabby_cat_face', fn: 'draw_tabby_cat_face' },
  ],
);
