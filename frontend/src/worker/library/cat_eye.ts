// A cat's eye in its ring of face fur, two kinds: the house cat's, whose pupil is a vertical
// slit that closes to a thread in bright light and opens to a full circle in the dark, in a
// green-gold iris; and the lion's, whose pupil stays round and only shrinks or widens, in an
// amber iris, with the white fur patch under the eye and the dark lid line. Both shine back
// green-gold in the dark from the tapetum lucidum behind the retina.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { LIDS, blinkAt, eyeFeel, type EyeFeel } from './eyes';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  catIris: '#a6b83a', catIrisOuter: '#6f8a2a', catIrisInner: '#d9a83a', catFur: '#8a7a66', catStripe: '#3e342a',
  lionIris: '#c98a2a', lionIrisOuter: '#8a5a1a', lionIrisInner: '#e8b84a', lionFur: '#c9a06a', lionPale: '#f3e6cc',
  liner: '#1a1410', pupil: '#050505', shine: '#c8f070', white: '#ffffff',
});
const POSES = ['rest', 'dilate', 'constrict', 'shine', 'close'];
type Kind = 'cat' | 'lion';

function almond(c: Context, x: number, y: number, r: number, ry: number, top: number, bottom: number): void {
  // the lid opening: an almond tilted up at the outer corner, cut by the lids
  c.new_path();
  c.move_to(x - r, y + 0.08 * r);
  c.curve_to(x - 0.5 * r, y - ry * (1 - 2 * top), x + 0.5 * r, y - ry * 1.05 * (1 - 2 * top), x + r, y - 0.12 * r);
  c.curve_to(x + 0.5 * r, y + ry * (1 - 2 * bottom), x - 0.5 * r, y + ry * 0.95 * (1 - 2 * bottom), x - r, y + 0.08 * r);
  c.close_path();
}

function eye(c: Context, X: number, Y: number, r: number, t: number, seed: number, kind: Kind, pupil: number, shine: number, feel: EyeFeel, furBox: boolean): void {
  const cat = kind === 'cat';
  const v = new Random(seed);
  const irisShift = v.uniform(-0.15, 0.15);
  const iris = tone(cat ? CAST.catIris : CAST.lionIris, irisShift), outer = cat ? CAST.catIrisOuter : CAST.lionIrisOuter, inner = cat ? CAST.catIrisInner : CAST.lionIrisInner;
  const fur = cat ? tone(CAST.catFur, v.uniform(-0.1, 0.1)) : CAST.lionFur;
  const ry = 0.86 * r;
  if (furBox) {
    // the face fur round the eye
    c.new_path();
    c.arc(X, Y, 1.6 * r, 0, 2 * Math.PI);
    c.set_source(radial(X, Y, 0.8 * r, X, Y, 1.6 * r, [[0, fur, 1], [0.85, fur, 1], [1, fur, 0]]));
    c.fill();
    c.set_line_cap('round');
    const fr = new Random(4);
    for (let i = 0; i < 140; i++) {
      const ang = fr.uniform(0, 2 * Math.PI), d = fr.uniform(1.05, 1.5) * r;
      const px = X + d * Math.cos(ang), py = Y + d * 0.9 * Math.sin(ang);
      c.new_path();
      c.move_to(px, py);
      c.line_to(px + 0.12 * r * Math.cos(ang + 0.3), py + 0.12 * r * Math.sin(ang + 0.3));
      setc(c, tone(fur, fr.uniform(-0.25, 0.25)), 0.6);
      c.set_line_width(Math.max(0.6, 0.025 * r));
      c.stroke();
    }
    if (cat) {
      // the tabby line running back from the outer corner
      c.new_path();
      c.move_to(X + 1.05 * r, Y - 0.05 * r);
      c.curve_to(X + 1.2 * r, Y, X + 1.35 * r, Y + 0.08 * r, X + 1.5 * r, Y + 0.05 * r);
      setc(c, CAST.catStripe, 0.8);
      c.set_line_width(0.1 * r);
      c.stroke();
    } else {
      // the lion's pale patch under the eye
      c.new_path();
      c.save();
      c.translate(X - 0.05 * r, Y + 0.72 * r);
      c.scale(1.0 * r, 0.32 * r);
      c.arc(0, 0, 1, 0, 2 * Math.PI);
      c.restore();
      setc(c, CAST.lionPale, 0.9);
      c.fill();
    }
  }
  const { upper: up0, lower: lo0 } = LIDS[feel.emotion];
  const top = Math.min(1, up0 + (1 - up0) * blinkAt(t, seed)), bottom = lo0;
  // the dark lid line, then the opening with the eye inside it
  almond(c, X, Y, 1.08 * r, 1.08 * ry, top, bottom);
  setc(c, CAST.liner, 1);
  c.fill();
  if (top > 0.95) return;
  c.save();
  almond(c, X, Y, r, ry, top, bottom);
  c.clip();
  const lx = X + feel.look[0] * 0.2 * r, ly = Y + feel.look[1] * 0.12 * r;
  const ir = 0.9 * r;
  c.new_path();
  c.arc(lx, ly, ir, 0, 2 * Math.PI);
  c.set_source(radial(lx, ly, 0.1 * ir, lx, ly, ir, [[0, inner, 1], [0.45, iris, 1], [0.9, outer, 1], [1, tone(outer, -0.3), 1]]));
  c.fill();
  // the iris's radial fibres and crypts
  const rr = new Random(8);
  c.set_line_width(Math.max(0.5, 0.012 * r));
  for (let i = 0; i < 90; i++) {
    const ang = (2 * Math.PI * i) / 90 + rr.uniform(-0.02, 0.02);
    const r0 = rr.uniform(0.2, 0.45) * ir, r1 = rr.uniform(0.7, 0.98) * ir;
    c.new_path();
    c.move_to(lx + r0 * Math.cos(ang), ly + r0 * Math.sin(ang));
    c.line_to(lx + r1 * Math.cos(ang + 0.03), ly + r1 * Math.sin(ang + 0.03));
    setc(c, i % 3 ? tone(iris, 0.25) : tone(iris, -0.3), 0.35);
    c.stroke();
  }
  // the pupil: a vertical slit opening to a circle (house cat) or a circle (lion)
  const pw = cat ? ir * (0.06 + 0.86 * pupil) : ir * (0.22 + 0.6 * pupil);
  const ph = cat ? ir * (0.97 - 0.05 * pupil) : pw;
  c.new_path();
  if (cat && pupil < 0.9) {
    c.move_to(lx, ly - ph);
    c.curve_to(lx + pw * 1.2, ly - 0.45 * ph, lx + pw * 1.2, ly + 0.45 * ph, lx, ly + ph);
    c.curve_to(lx - pw * 1.2, ly + 0.45 * ph, lx - pw * 1.2, ly - 0.45 * ph, lx, ly - ph);
    c.close_path();
  } else {
    c.arc(lx, ly, Math.min(pw, ph), 0, 2 * Math.PI);
  }
  if (shine > 0) {
    c.set_source(radial(lx, ly, 0, lx, ly, Math.max(pw, ph), [[0, mix(CAST.shine, '#ffffff', 0.4), shine], [1, mix(CAST.pupil, CAST.shine, shine), 1]]));
  } else setc(c, CAST.pupil, 1);
  c.fill();
  // a wet catch light and the cornea's shading at the top
  c.new_path();
  c.arc(lx - 0.32 * ir, ly - 0.3 * ir, 0.12 * ir, 0, 2 * Math.PI);
  setc(c, CAST.white, 0.85);
  c.fill();
  c.new_path();
  c.rectangle(X - r, Y - ry, 2 * r, 0.5 * ry);
  c.set_source(radial(X, Y - 1.4 * ry, 0, X, Y - 1.4 * ry, 1.2 * ry, [[0, '#000000', 0.45], [1, '#000000', 0]]));
  c.fill();
  c.restore();
  if (shine > 0) glow(c, lx, ly, 1.4 * r, CAST.shine, 0.35 * shine * (0.85 + 0.15 * Math.sin(3 * t)));
}

function drawEye(name: string, kind: Kind, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel(name, args[7], args[8]);
  if (!(S > 0)) return;
  // the pupil's opening 0..1: a slow breathing of light at rest, widening in the dark,
  // narrowing in bright light; in the dark the tapetum sends light back out through it
  const base = 0.3 + 0.04 * Math.sin(0.9 * t);
  const k = smooth(a);
  const pupil = P === 'dilate' ? base + (1 - base) * k : P === 'constrict' ? base * (1 - k) : P === 'shine' ? 0.95 : base;
  const shine = P === 'shine' ? k * (0.8 + 0.2 * Math.sin(2 * t)) : 0;
  if (P === 'shine') {
    // darkness round the eye
    c.new_path();
    c.arc(X, Y, 0.48 * S, 0, 2 * Math.PI);
    c.set_source(radial(X, Y, 0, X, Y, 0.48 * S, [[0, '#000000', 0.6 * k], [1, '#000000', 0]]));
    c.fill();
  }
  if (P === 'close') {
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    // the pupil kept part-open so the iris's fibres show; amount opens it a little
    eye(c, X, Y, 0.5 * S, t, seed, kind, 0.12 + 0.12 * a + 0.04 * Math.sin(0.6 * t), 0, feel, true);
    c.restore();
    return;
  }
  eye(c, X, Y, 0.3 * S, t, seed, kind, pupil, shine, feel, true);
}

const ARGS = 'c, x, y, s, t, pose, amount, seed, emotion, look';
const RECORDS: [string, Kind][] = [['house_cat_eye', 'cat'], ['lion_eye', 'lion']];

registerSubject(
  'cat_eye',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const [name, kind] of RECORDS) setProp(m, 'draw_' + name, pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawEye(name, kind, c, args)));
  },
  RECORDS.map(([name]) => ({ name, fn: 'draw_' + name })),
);
