// A rock pigeon (feral pigeon, Columba livia): blue-grey body, a darker grey head, a neck
// glossed iridescent green and purple, two black bars across each pale grey wing, a black band
// at the tail's tip, an orange-red eye, a dark bill with a white cere and pinkish-red feet.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { EYE_ARGS, eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { ell } from './paths';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  body: '#8e97a6', wing: '#b4bcc8', head: '#6e7686', bar: '#1c1e24', tailBand: '#26282e', green: '#3aa87a', purple: '#8a4a9a',
  rump: '#e8ecf0', bill: '#2a2a2e', cere: '#f2f0ea', iris: '#e8641e', leg: '#d86a6a', shadow: '#0e1014', crumb: '#d8b878',
});
const POSES = ['stand', 'walk', 'peck', 'flight', 'close'];

function wingFolded(c: Context, body: string): void {
  // the folded wing: pale grey coverts with two black bars, dark primaries to the tail
  c.new_path();
  c.move_to(10, -32);
  c.curve_to(-4, -36, -22, -30, -36, -18);
  c.curve_to(-24, -14, -6, -14, 6, -20);
  c.close_path();
  setc(c, mix(CAST.wing, body, 0.2), 1);
  c.fill();
  c.new_path();
  c.move_to(-18, -27);
  c.curve_to(-26, -24, -32, -20, -37, -17);
  c.line_to(-28, -17);
  c.curve_to(-24, -20, -20, -22, -16, -24);
  c.close_path();
  setc(c, tone(CAST.head, -0.15), 1);
  c.fill();
  for (const [x0, x1] of [[-2, -8], [-10, -16]]) {
    c.new_path();
    c.move_to(x0, -31);
    c.curve_to(x0 - 2, -26, x1, -21, x1 - 1, -17);
    setc(c, CAST.bar, 0.95);
    c.set_line_width(2.2);
    c.set_line_cap('round');
    c.stroke();
  }
}

function wingSpread(c: Context, flap: number, far: boolean): void {
  c.save();
  c.translate(4, -30);
  c.rotate(-0.3 - flap);
  const k = far ? -0.12 : 0;
  c.new_path();
  c.move_to(0, -4);
  c.curve_to(-14, -12, -34, -10, -46, -2);
  c.curve_to(-38, 2, -20, 6, 0, 6);
  c.close_path();
  setc(c, tone(CAST.wing, k), 1);
  c.fill();
  c.new_path();
  c.move_to(-30, -8);
  c.curve_to(-38, -6, -44, -4, -46, -2);
  c.curve_to(-40, 1, -34, 2, -28, 3);
  c.close_path();
  setc(c, tone(CAST.head, k - 0.12), 1);
  c.fill();
  for (const x of [-10, -18]) {
    c.new_path();
    c.move_to(x, -6);
    c.line_to(x - 3, 5);
    setc(c, CAST.bar, far ? 0.6 : 0.95);
    c.set_line_width(2);
    c.stroke();
  }
  c.restore();
}

// The pigeon with its feet at (0, 0), facing right.
function pigeon(ex: PyModule, c: Context, t: number, seed: number, feel: EyeFeel, mode: string, k: number, body: string, sheen: number): void {
  const breathe = 1 + 0.02 * Math.sin(2.4 * t);
  // walking: the head thrusts forward, then holds still while the body catches up
  const saw = (t * 1.8) % 1;
  const bob = mode === 'walk' ? (saw < 0.4 ? -4 + 10 * (saw / 0.4) : 6 - 10 * ((saw - 0.4) / 0.6)) : 0;
  const peck = mode === 'peck' ? (0.4 + 0.6 * k) * Math.max(0, Math.sin(4 * t)) ** 0.6 : 0;
  const flight = mode === 'flight';
  const flap = flight ? 1.1 * Math.sin(10 * t) : 0;
  if (flight) wingSpread(c, flap, true);
  // tail with its black terminal band
  c.save();
  c.translate(-24, -20);
  c.rotate(0.22 + (flight ? -0.15 : 0) + 0.25 * peck);
  c.new_path();
  c.move_to(0, -4);
  c.line_to(-24, -5);
  c.line_to(-25, 4);
  c.line_to(0, 4);
  c.close_path();
  setc(c, tone(body, -0.05), 1);
  c.fill();
  c.new_path();
  c.rectangle(-25, -5, 5, 9);
  setc(c, CAST.tailBand, 1);
  c.fill();
  c.restore();
  if (!flight) {
    // short pinkish-red legs, stepping when walking
    for (const [dx, ph] of [[-4, 0], [4, Math.PI]] as const) {
      const step = mode === 'walk' ? 3 * Math.sin(2 * Math.PI * 1.8 * t + ph) : 0;
      limb(ex, c, [[dx, -12], [dx + 1, -8], [dx + step, -4], [dx + step, 0]], 1.6, 1.3, CAST.leg, 1, 0.1, false, 8);
      c.new_path();
      c.move_to(dx + step - 3, 0);
      c.line_to(dx + step + 5, 0);
      setc(c, tone(CAST.leg, -0.15), 1);
      c.set_line_width(1.3);
      c.set_line_cap('round');
      c.stroke();
    }
  }
  // body tipped forward when pecking
  c.save();
  c.translate(4, -12);
  c.rotate(0.45 * peck);
  c.translate(-4, 12);
  solid(ex, c, (g: Context) => ell(g, -4, -24, 27, 15 * breathe, -0.18), body, -4, -24, 24, 1, 0.25, 0.25, true);
  if (!flight) wingFolded(c, body);
  // neck and head: the neck's iridescence shifts between green and purple as the light moves
  const hx = 20 + (mode === 'walk' ? bob : 0), hy = -46 + 22 * peck;
  c.new_path();
  c.move_to(6, -36);
  c.curve_to(10, -44, hx - 6, hy + 2, hx - 2, hy + 4);
  c.line_to(hx + 4, hy + 6);
  c.curve_to(hx + 2, hy + 14, 18, -24, 14, -18);
  c.close_path();
  const sh = 0.5 + 0.5 * Math.sin(1.3 * t + sheen);
  c.set_source(linear(8, -40, hx, hy + 8, [[0, mix(CAST.green, CAST.purple, sh), 1], [0.5, mix(CAST.purple, CAST.green, sh), 1], [1, tone(CAST.head, 0.02), 1]]));
  c.fill();
  solid(ex, c, (g: Context) => ell(g, hx, hy, 8.5, 7.8), CAST.head, hx, hy, 8, 1, 0.2, 0.3, false);
  // the dark bill, the white cere at its base
  c.new_path();
  c.move_to(hx + 6.5, hy - 1.5);
  c.line_to(hx + 13.5, hy + 0.8);
  c.line_to(hx + 6.5, hy + 1.8);
  c.close_path();
  setc(c, CAST.bill, 1);
  c.fill();
  ell(c, hx + 7.2, hy - 1.3, 2.2, 1.4, 0.2);
  setc(c, CAST.cere, 1);
  c.fill();
  subjectEye(c, hx + 2.5, hy - 2, 2.5, t, seed, feel, { iris: CAST.iris, lid: tone(CAST.head, -0.3), ratio: 1, dilate: 0.4 });
  c.restore();
  if (flight) wingSpread(c, flap, false);
}

function drawPigeon(ex: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('rock_pigeon', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('rock_pigeon', args[7], args[8]);
  if (!(S > 0)) return;
  const r = new Random(seed);
  const body = tone(CAST.body, r.uniform(-0.06, 0.06)), sheen = r.uniform(0, 6.28);
  const k = smooth(a);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'close') {
    c.save();
    c.new_path();
    c.rectangle(-48, -48, 96, 96);
    c.clip();
    c.scale(2.6, 2.6);
    c.translate(-16, 44 + 0.5 * Math.sin(1.2 * t));
    pigeon(ex, c, t, seed, feel, 'stand', 0, body, sheen);
    c.restore();
  } else if (P === 'flight') {
    contact(c, 0, 46, 60, 0.22, CAST.shadow, CAST.shadow);
    c.translate(6, 26 + 4 * Math.sin(2.5 * t));
    pigeon(ex, c, t, seed, feel, 'flight', k, body, sheen);
  } else {
    contact(c, 2, 36, 70, 0.3, CAST.shadow, CAST.shadow);
    if (P === 'peck') {
      // a few crumbs on the ground, one fewer as each peck lands
      for (let i = 0; i < 5; i++) {
        c.new_path();
        c.arc(26 + 4 * i - 6 * k, 36, 1.2, 0, 2 * Math.PI);
        setc(c, CAST.crumb, 1);
        c.fill();
      }
    }
    c.translate(4, 36);
    pigeon(ex, c, t, seed, feel, P, k, body, sheen);
  }
  c.restore();
}

registerSubject(
  'rock_pigeon',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_rock_pigeon', pyfunc(DRAW_ARGS + ', ' + EYE_ARGS, (c: Context, ...args: unknown[]) => drawPigeon(importModule('explain'), c, args)));
  },
  [{ name: 'rock_pigeon', fn: 'draw_rock_pigeon' }],
);
