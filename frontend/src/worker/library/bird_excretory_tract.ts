// A bird's excretory system from below: two three-lobed dark red kidneys tucked against the
// spine, a pale ureter from each running straight down to the cloaca (birds have no bladder),
// the rectum joining it from above; white uric-acid paste flows down the ureters and leaves with
// the faeces through the vent as a dropping with a white cap. Beside it, for comparison, a
// mammal's bean-shaped kidneys, ureters, bladder of yellow urine and urethra.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ell } from './paths';

const CAST = castOf({
  body: '#c8b8a8', kidney: '#8a2a2e', kidneyHi: '#c0504a', ureter: '#efe4c8', urate: '#fbfbf6', rectum: '#c4866a', faeces: '#5a4a2a',
  cloaca: '#d88a8a', urine: '#f0cc3a', bladder: '#e8b0a0', spine: '#e8e0d0', line: '#f0f0f0',
});
const POSES = ['rest', 'flow', 'void', 'close'];

function organ(c: Context, x: number, y: number, rx: number, ry: number, col: string, rot = 0): void {
  ell(c, x, y, rx, ry, rot);
  c.set_source(radial(x - 0.3 * rx, y - 0.3 * ry, 0.1 * rx, x, y, 1.2 * Math.max(rx, ry), [[0, tone(col, 0.22), 1], [0.6, col, 1], [1, tone(col, -0.25), 1]]));
  c.fill_preserve();
  setc(c, tone(col, -0.4), 0.7);
  c.set_line_width(0.7);
  c.stroke();
}

type Pt = [number, number];
function tube(c: Context, P: Pt[], w: number, col: string): void {
  for (const [k, ww] of [[-0.35, w + 1], [0, w]] as const) {
    c.new_path();
    c.move_to(P[0][0], P[0][1]);
    c.curve_to(P[1][0], P[1][1], P[2][0], P[2][1], P[3][0], P[3][1]);
    setc(c, tone(col, k), 1);
    c.set_line_width(ww);
    c.set_line_cap('round');
    c.stroke();
  }
}

function along(P: Pt[], u: number): Pt {
  const v = 1 - u;
  return [
    v * v * v * P[0][0] + 3 * v * v * u * P[1][0] + 3 * v * u * u * P[2][0] + u * u * u * P[3][0],
    v * v * v * P[0][1] + 3 * v * v * u * P[1][1] + 3 * v * u * u * P[2][1] + u * u * u * P[3][1],
  ];
}

function beads(c: Context, P: Pt[], t: number, n: number, speed: number, r: number, col: string, a = 1): void {
  for (let k = 0; k < n; k++) {
    const [x, y] = along(P, (t * speed + k / n) % 1);
    c.new_path();
    c.arc(x, y, r, 0, 2 * Math.PI);
    setc(c, col, a);
    c.fill();
  }
}

// A dropping: a dark coil of faeces capped with white urate paste.
function dropping(c: Context, x: number, y: number, r: number): void {
  ell(c, x, y, r, 0.7 * r);
  setc(c, CAST.faeces, 1);
  c.fill();
  ell(c, x - 0.15 * r, y - 0.35 * r, 0.75 * r, 0.45 * r, -0.2);
  setc(c, CAST.urate, 1);
  c.fill();
}

// The bird's system in its 100-unit box, flow and voiding 0..1.
function birdSystem(c: Context, t: number, flow: number, voiding: number, tint: number): void {
  ell(c, 0, -2, 38, 46);
  setc(c, CAST.body, 0.1);
  c.fill();
  c.new_path();
  c.move_to(0, -48);
  c.line_to(0, 14);
  setc(c, CAST.spine, 0.3);
  c.set_line_width(3);
  c.stroke();
  const kid = tone(CAST.kidney, tint);
  const rect: Pt[] = [[0, -40], [-6, -20], [6, 0], [0, 22]];
  tube(c, rect, 6, CAST.rectum);
  beads(c, rect, t, 2, 0.08 + 0.12 * flow, 2.2, CAST.faeces, 0.9);
  for (const s of [-1, 1]) {
    // the three lobes: cranial, middle, caudal
    organ(c, s * 11, -34, 7, 7.5, kid, s * 0.2);
    organ(c, s * 13, -20, 6.5, 6.5, kid);
    organ(c, s * 12, -5, 7, 9, kid, -s * 0.15);
    const ur: Pt[] = [[s * 6, -30], [s * 5, -10], [s * 5, 10], [s * 3, 22]];
    tube(c, ur, 2.4, CAST.ureter);
    beads(c, ur, t, 4, 0.15 + 0.55 * flow, 1.1, CAST.urate, 0.5 + 0.5 * flow);
  }
  // the cloaca: urates collect here with the faeces, then leave through the vent
  organ(c, 0, 25, 9, 6, CAST.cloaca);
  const fill = 0.3 + 0.7 * flow * (1 - voiding);
  ell(c, 0, 25.5, 6 * fill, 3.6 * fill);
  setc(c, CAST.urate, 0.9);
  c.fill();
  c.new_path();
  c.move_to(-2, 31);
  c.line_to(2, 31);
  setc(c, tone(CAST.cloaca, -0.4), 1);
  c.set_line_width(1.2);
  c.stroke();
  if (voiding > 0.02) dropping(c, 0, 31 + 12 * voiding, 3 + 2.5 * voiding);
}

function mammalSystem(c: Context, t: number, flow: number, voiding: number, tint: number): void {
  ell(c, 0, -2, 38, 46);
  setc(c, CAST.body, 0.1);
  c.fill();
  const kid = tone(CAST.kidney, tint + 0.05);
  for (const s of [-1, 1]) {
    // bean-shaped kidney, its hilum facing in
    organ(c, s * 16, -26, 8, 12, kid);
    ell(c, s * 10, -26, 2.6, 3.6);
    setc(c, '#f4d8c0', 1);
    c.fill();
    const ur: Pt[] = [[s * 10, -24], [s * 8, -6], [s * 7, 6], [s * 4, 14]];
    tube(c, ur, 2.2, CAST.ureter);
    beads(c, ur, t, 4, 0.2 + 0.5 * flow, 1, CAST.urine, 0.9);
  }
  // the bladder swells with yellow urine, then empties down the urethra
  const full = 0.35 + 0.65 * flow * (1 - voiding);
  organ(c, 0, 20, 8 + 4 * full, 7 + 4 * full, CAST.bladder);
  ell(c, 0, 21, (6 + 3 * full) * 0.9, (5 + 3 * full) * 0.9);
  c.set_source(linear(0, 14, 0, 30, [[0, mix(CAST.urine, '#ffffff', 0.3), 0.9], [1, CAST.urine, 0.95]]));
  c.fill();
  tube(c, [[0, 28], [0, 31], [0, 33], [0, 36]], 2.2, CAST.bladder);
  if (voiding > 0.02) {
    for (let i = 0; i < 4; i++) {
      const u = (t * 1.6 + i / 4) % 1;
      c.new_path();
      c.arc(0, 37 + 10 * u, 1.2, 0, 2 * Math.PI);
      setc(c, CAST.urine, voiding);
      c.fill();
    }
  }
}

function closeCloaca(c: Context, t: number, a: number): void {
  // the cloaca up close: the rectum into the coprodeum, the ureters opening into the urodeum,
  // white urate paste coating the faeces before the vent
  c.save();
  c.new_path();
  c.arc(0, 0, 47, 0, 2 * Math.PI);
  c.clip();
  setc(c, '#3a1a1e', 1);
  c.paint();
  tube(c, [[0, -50], [0, -36], [0, -26], [0, -14]], 18, CAST.rectum);
  for (const s of [-1, 1]) tube(c, [[s * 40, -46], [s * 32, -20], [s * 24, 0], [s * 13, 6]], 6, CAST.ureter);
  organ(c, 0, 8, 30, 22, CAST.cloaca);
  ell(c, 0, 8, 24, 16);
  setc(c, tone(CAST.cloaca, -0.15), 1);
  c.fill();
  // the forming dropping: faeces sliding down, urates smeared over it
  const slide = 6 * Math.sin(0.8 * t) * (0.3 + 0.7 * a);
  dropping(c, 0, 6 + slide, 12);
  for (const s of [-1, 1]) {
    for (let k = 0; k < 4; k++) {
      const u = (t * 0.4 + k / 4) % 1;
      const [x, y] = along([[s * 40, -46], [s * 32, -20], [s * 24, 0], [s * 13, 6]], u);
      c.new_path();
      c.arc(x, y, 2.2, 0, 2 * Math.PI);
      setc(c, CAST.urate, 0.95);
      c.fill();
    }
  }
  c.new_path();
  c.move_to(-7, 31);
  c.curve_to(-3, 34, 3, 34, 7, 31);
  setc(c, tone(CAST.cloaca, -0.45), 1);
  c.set_line_width(2.5);
  c.stroke();
  c.restore();
}

function comparison(c: Context, t: number, P: string, k: number, tint: number): void {
  const flow = P === 'flow' ? k : P === 'void' ? 1 : 0.25, voiding = P === 'void' ? k : 0;
  if (P === 'close') {
    // what leaves each: a white urate paste on a dropping, and a drop of yellow urine
    c.save();
    c.translate(-24, 0);
    c.scale(1.9, 1.9);
    dropping(c, 0, 2 + 0.6 * Math.sin(1.2 * t), 10);
    c.restore();
    const sw = 1 + 0.04 * Math.sin(2 * t) * (0.5 + k);
    c.new_path();
    c.move_to(24, -20 * sw);
    c.curve_to(36, 0, 36, 18, 24, 18);
    c.curve_to(12, 18, 12, 0, 24, -20 * sw);
    c.close_path();
    c.set_source(linear(16, -10, 32, 18, [[0, mix(CAST.urine, '#ffffff', 0.5), 0.95], [1, CAST.urine, 0.95]]));
    c.fill();
    c.new_path();
    c.arc(20, 4, 3, 0, 2 * Math.PI);
    setc(c, '#ffffff', 0.6);
    c.fill();
  } else {
    for (const [dx, fn] of [[-25, birdSystem], [25, mammalSystem]] as const) {
      c.save();
      c.translate(dx, 0);
      c.scale(0.55, 0.95);
      fn(c, t, flow, voiding, tint);
      c.restore();
    }
  }
  c.new_path();
  c.move_to(0, -44);
  c.line_to(0, 44);
  setc(c, CAST.line, 0.25);
  c.set_line_width(0.6);
  c.stroke();
}

function drawBird(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const tint = new Random(seed).uniform(-0.06, 0.06);
  const k = smooth(a);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (name === 'bird_and_mammal_excretory_system') comparison(c, t, P, k, tint);
  else if (P === 'close') closeCloaca(c, t, a);
  else birdSystem(c, t, P === 'flow' ? k : P === 'void' ? 1 : 0.25, P === 'void' ? k : 0, tint);
  c.restore();
}

const NAMES = ['bird_excretory_tract', 'bird_excretory_system', 'bird_and_mammal_excretory_system'];

registerSubject(
  'bird_excretory_tract',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawBird(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
