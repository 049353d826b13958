// A yellow (golden) Labrador Retriever puppy of about eight weeks, side view facing right: a
// chubby body in a short, dense golden coat, a broad head with a short muzzle, soft ears hanging
// flat by the cheeks, dark brown eyes, a black nose, oversized paws and a thick tapering
// "otter" tail; it sits, play-bows, lies chewing with its sharp milk teeth, sleeps curled up.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { castOf, registerSubject, subjectArgs } from './subject';
import { ell } from './paths';

const CAST = castOf({
  coat: '#e0b060', light: '#f2d49a', ear: '#c88a40', nose: '#1c1614', iris: '#4a2a16', mouth: '#7a2a2a', tongue: '#f07a8a', tooth: '#fbf8f0', pad: '#3a2a26', shadow: '#1a1208',
});
const POSES = ['sit', 'play', 'chew', 'sleep', 'close'];

type Pup = { coat: string; light: string; ear: string };
type Head = { jaw: number; tongue: number; shut: boolean; tilt: number };

function variant(seed: number): Pup {
  const r = new Random(seed);
  const k = r.uniform(0, 1);
  // yellow Labradors run from pale cream to fox red
  const coat = k < 0.5 ? mix('#ecd09a', CAST.coat, 2 * k) : mix(CAST.coat, '#c98a42', 2 * (k - 0.5));
  return { coat, light: mix(coat, '#fff4dc', 0.45), ear: tone(coat, -0.12) };
}

function blob(ex: PyModule, c: Context, x: number, y: number, rx: number, ry: number, rot: number, col: string): void {
  solid(ex, c, (g: Context) => ell(g, x, y, rx, ry, rot), col, x, y, Math.max(rx, ry), 1, 0.25, 0.25, true);
}

function leg(ex: PyModule, c: Context, x0: number, y0: number, x1: number, y1: number, w: number, pup: Pup): void {
  limb(ex, c, [[x0, y0], [x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.4], [x1, y1 - 0.3 * (y1 - y0)], [x1, y1]], w, 0.85 * w, pup.coat, 1, 0.2, true, 14);
  blob(ex, c, x1 + 0.35 * w, y1 + 0.2 * w, 1.05 * w, 0.6 * w, 0, pup.coat);
  // toes
  for (const k of [-0.3, 0.25, 0.8]) {
    c.new_path();
    c.move_to(x1 + k * w + 0.3 * w, y1 + 0.1 * w);
    c.line_to(x1 + k * w + 0.3 * w, y1 + 0.65 * w);
    setc(c, tone(pup.coat, -0.35), 0.5);
    c.set_line_width(Math.max(0.6, 0.08 * w));
    c.stroke();
  }
}

// The head in side view at (hx, hy), skull radius q, facing right.
function head(ex: PyModule, c: Context, hx: number, hy: number, q: number, t: number, seed: number, feel: EyeFeel, pup: Pup, h: Head): void {
  c.save();
  c.translate(hx, hy);
  c.rotate(h.tilt);
  // lower jaw, opening by h.jaw, with the mouth inside, milk teeth and tongue
  const jaw = h.jaw * 0.45;
  c.save();
  c.translate(0.55 * q, 0.45 * q);
  c.rotate(jaw);
  if (h.jaw > 0.05) {
    ell(c, 0.45 * q, -0.05 * q, 0.55 * q, 0.2 * q);
    setc(c, CAST.mouth, 1);
    c.fill();
    for (let i = 0; i < 5; i++) {
      const tx = (0.2 + 0.16 * i) * q;
      c.new_path();
      c.move_to(tx - 0.04 * q, -0.12 * q);
      c.line_to(tx, -0.25 * q);
      c.line_to(tx + 0.04 * q, -0.12 * q);
      c.close_path();
      setc(c, CAST.tooth, 1);
      c.fill();
    }
  }
  ell(c, 0.45 * q, 0.02 * q, 0.5 * q, 0.17 * q);
  setc(c, tone(pup.coat, -0.05), 1);
  c.fill();
  if (h.tongue > 0) {
    ell(c, 0.7 * q, 0.12 * q + 0.25 * q * h.tongue, 0.2 * q, 0.3 * q * h.tongue + 0.05 * q, 0.2);
    setc(c, CAST.tongue, 1);
    c.fill();
  }
  c.restore();
  // ear behind the eye, hanging flat, swinging a little
  const sw = 0.06 * Math.sin(2.2 * t);
  const earPath = () => {
    c.save();
    c.rotate(sw);
    c.new_path();
    c.move_to(-0.55 * q, -0.62 * q);
    c.curve_to(-0.1 * q, -0.8 * q, 0.05 * q, -0.2 * q, -0.08 * q, 0.62 * q);
    c.curve_to(-0.2 * q, 0.85 * q, -0.6 * q, 0.7 * q, -0.7 * q, 0.3 * q);
    c.close_path();
    c.restore();
  };
  // the skull and muzzle, lighter on the muzzle
  blob(ex, c, 0, 0, q, 0.92 * q, 0, pup.coat);
  blob(ex, c, 0.85 * q, 0.3 * q, 0.6 * q, 0.4 * q, 0.1, pup.light);
  ell(c, 0.35 * q, 0.15 * q, 0.45 * q, 0.45 * q);
  setc(c, pup.coat, 0.6);
  c.fill();
  // black nose with its nostril, mouth line
  c.new_path();
  c.move_to(1.3 * q, 0.05 * q);
  c.curve_to(1.52 * q, 0.02 * q, 1.52 * q, 0.3 * q, 1.38 * q, 0.33 * q);
  c.curve_to(1.25 * q, 0.32 * q, 1.2 * q, 0.1 * q, 1.3 * q, 0.05 * q);
  c.close_path();
  c.set_source(radial(1.36 * q, 0.12 * q, 0, 1.36 * q, 0.18 * q, 0.2 * q, [[0, '#5a4a46', 1], [1, CAST.nose, 1]]));
  c.fill();
  c.new_path();
  c.move_to(1.38 * q, 0.33 * q);
  c.curve_to(1.3 * q, 0.5 * q, 1.0 * q, 0.55 * q, 0.7 * q, 0.48 * q);
  setc(c, tone(pup.coat, -0.5), 0.8);
  c.set_line_width(Math.max(0.8, 0.04 * q));
  c.stroke();
  earPath();
  c.set_source(radial(-0.1 * q, -0.2 * q, 0, -0.15 * q, 0, 0.8 * q, [[0, tone(pup.ear, 0.08), 1], [1, tone(pup.ear, -0.15), 1]]));
  c.fill();
  if (h.shut) {
    c.new_path();
    c.arc(0.5 * q, -0.2 * q, 0.14 * q, 0.15 * Math.PI, 0.85 * Math.PI);
    setc(c, tone(pup.coat, -0.55), 0.9);
    c.set_line_width(Math.max(0.8, 0.04 * q));
    c.stroke();
  } else {
    subjectEye(c, 0.5 * q, -0.22 * q, 0.16 * q, t, seed, feel, { iris: CAST.iris, pupil: 'round', white: feel.emotion === 'scared' ? '#f2ece2' : null, lid: tone(pup.coat, -0.3), ratio: 0.85, dilate: 0.5 });
  }
  c.restore();
}

function tail(ex: PyModule, c: Context, x: number, y: number, ang: number, len: number, w: number, pup: Pup): void {
  const ex2 = x + len * Math.cos(ang), ey2 = y + len * Math.sin(ang);
  limb(ex, c, [[x, y], [x + 0.4 * len * Math.cos(ang - 0.2), y + 0.4 * len * Math.sin(ang - 0.2)], [x + 0.75 * len * Math.cos(ang + 0.1), y + 0.75 * len * Math.sin(ang + 0.1)], [ex2, ey2]], w, 0.35 * w, pup.coat, 1, 0.2, true, 14);
}

function drawPup(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel(name, args[7], args[8], a);
  if (!(S > 0)) return;
  const ex = importModule('explain');
  const pup = variant(seed);
  const breathe = 1 + 0.02 * Math.sin(2.6 * t);
  const wag = Math.sin(9 * t);
  const ground = Y + 0.45 * S;
  if (P === 'close') {
    // the face up close, turned a little, panting now and then
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    const pant = Math.max(0, Math.sin(1.1 * t));
    blob(ex, c, X - 0.25 * S, Y + 0.42 * S, 0.35 * S, 0.3 * S, 0, pup.coat);
    head(ex, c, X - 0.14 * S, Y - 0.02 * S, 0.28 * S, t, seed, feel, pup, { jaw: 0.35 * pant, tongue: 0.7 * pant, shut: false, tilt: 0.05 * Math.sin(0.7 * t) });
    c.restore();
    return;
  }
  if (P === 'sleep') {
    // curled up asleep, nose on its paws and tail round its front, breathing slowly
    const k = 1 + 0.03 * Math.sin(1.4 * t);
    contact(c, X, ground, 0.85 * S, 0.3, CAST.shadow, CAST.shadow);
    tail(ex, c, X - 0.3 * S, Y + 0.36 * S, 0.2 + 0.05 * Math.sin(0.5 * t), 0.42 * S, 0.045 * S, pup);
    blob(ex, c, X - 0.05 * S, Y + 0.24 * S, 0.34 * S * k, 0.2 * S * k, 0, pup.coat);
    blob(ex, c, X - 0.24 * S, Y + 0.24 * S, 0.16 * S, 0.15 * S * k, 0, tone(pup.coat, -0.04));
    blob(ex, c, X + 0.2 * S, Y + 0.4 * S, 0.14 * S, 0.05 * S, 0, pup.coat);
    head(ex, c, X + 0.18 * S, Y + 0.22 * S, 0.13 * S, t, seed, feel, pup, { jaw: 0, tongue: 0, shut: true, tilt: 0.25 });
    return;
  }
  contact(c, X, ground, 0.9 * S, 0.32, CAST.shadow, CAST.shadow);
  if (P === 'play') {
    // the play bow: elbows down, rump up, tail going; deeper as amount grows
    const bow = 0.5 + 0.5 * smooth(a);
    const bounce = 0.01 * S * Math.sin(6 * t);
    const chest: [number, number] = [X + 0.12 * S, Y + (0.1 + 0.1 * bow) * S + bounce], hip: [number, number] = [X - 0.17 * S, Y + 0.02 * S];
    tail(ex, c, hip[0] - 0.08 * S, hip[1] - 0.04 * S, -2.1 + 0.35 * wag, 0.25 * S, 0.04 * S, pup);
    leg(ex, c, hip[0] - 0.02 * S, hip[1] + 0.08 * S, hip[0] - 0.05 * S, ground - 0.03 * S, 0.055 * S, pup);
    leg(ex, c, chest[0] + 0.02 * S, chest[1] + 0.06 * S, chest[0] + 0.24 * S, ground - 0.03 * S, 0.05 * S, pup);
    blob(ex, c, (chest[0] + hip[0]) / 2, (chest[1] + hip[1]) / 2, 0.22 * S * breathe, 0.14 * S, Math.atan2(chest[1] - hip[1], chest[0] - hip[0]), pup.coat);
    blob(ex, c, hip[0], hip[1] + 0.04 * S, 0.12 * S, 0.12 * S, 0, tone(pup.coat, -0.03));
    leg(ex, c, hip[0] + 0.04 * S, hip[1] + 0.1 * S, hip[0] + 0.02 * S, ground - 0.03 * S, 0.055 * S, pup);
    leg(ex, c, chest[0] + 0.06 * S, chest[1] + 0.08 * S, chest[0] + 0.3 * S, ground - 0.03 * S, 0.05 * S, pup);
    blob(ex, c, chest[0] + 0.05 * S, chest[1] - 0.05 * S, 0.09 * S, 0.1 * S, 0.5, pup.coat);
    head(ex, c, chest[0] + 0.1 * S, chest[1] - 0.12 * S, 0.13 * S, t, seed, feel, pup, { jaw: 0.4, tongue: 0.5 + 0.2 * Math.sin(5 * t), shut: false, tilt: -0.1 + 0.05 * Math.sin(3 * t) });
    return;
  }
  if (P === 'chew') {
    // lying down, head up, the jaws working on its milk teeth
    const chomp = Math.max(0, Math.sin(5 * t)) * (0.3 + 0.7 * a);
    tail(ex, c, X - 0.32 * S, Y + 0.36 * S, 3.0 + 0.1 * Math.sin(2 * t), 0.16 * S, 0.04 * S, pup);
    blob(ex, c, X - 0.08 * S, Y + 0.26 * S, 0.28 * S * breathe, 0.14 * S, 0, pup.coat);
    blob(ex, c, X - 0.22 * S, Y + 0.3 * S, 0.14 * S, 0.12 * S, 0, tone(pup.coat, -0.03));
    blob(ex, c, X - 0.1 * S, ground - 0.03 * S, 0.12 * S, 0.04 * S, 0, pup.coat);
    leg(ex, c, X + 0.12 * S, Y + 0.3 * S, X + 0.3 * S, ground - 0.04 * S, 0.05 * S, pup);
    blob(ex, c, X + 0.13 * S, Y + 0.13 * S, 0.1 * S, 0.13 * S, 0.4, pup.coat);
    head(ex, c, X + 0.2 * S, Y + 0.02 * S, 0.14 * S, t, seed, feel, pup, { jaw: chomp, tongue: 0, shut: false, tilt: 0.15 + 0.05 * chomp });
    return;
  }
  // sit: upright on its haunches, tail sweeping the floor, panting gently
  const pant = 0.5 + 0.5 * Math.sin(5 * t);
  tail(ex, c, X - 0.24 * S, Y + 0.4 * S, Math.PI - 0.15 + 0.25 * wag, 0.2 * S, 0.045 * S, pup);
  blob(ex, c, X - 0.14 * S, Y + 0.28 * S, 0.17 * S, 0.15 * S, 0, tone(pup.coat, -0.03));
  blob(ex, c, X - 0.05 * S, Y + 0.1 * S, 0.16 * S * breathe, 0.24 * S, -0.35, pup.coat);
  blob(ex, c, X - 0.02 * S, ground - 0.03 * S, 0.11 * S, 0.04 * S, 0, pup.coat);
  ell(c, X + 0.06 * S, Y + 0.05 * S, 0.07 * S, 0.15 * S, -0.2);
  setc(c, pup.light, 0.5);
  c.fill();
  leg(ex, c, X + 0.06 * S, Y + 0.12 * S, X + 0.1 * S, ground - 0.04 * S, 0.05 * S, pup);
  leg(ex, c, X + 0.12 * S, Y + 0.1 * S, X + 0.17 * S, ground - 0.04 * S, 0.05 * S, pup);
  blob(ex, c, X + 0.06 * S, Y - 0.1 * S, 0.1 * S, 0.13 * S, 0.3, pup.coat);
  head(ex, c, X + 0.1 * S, Y - 0.22 * S + 0.005 * S * Math.sin(2.6 * t), 0.15 * S, t, seed, feel, pup, { jaw: 0.25 * pant * (0.5 + 0.5 * a), tongue: 0.5 * pant * a, shut: false, tilt: 0.05 * Math.sin(0.8 * t) });
}

const NAMES = ['golden_labrador_puppy', 'labrador_puppy'];
const ARGS = 'c, x, y, s, t, pose, amount, seed, emotion, look';

registerSubject(
  'golden_labrador_puppy',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawPup(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
