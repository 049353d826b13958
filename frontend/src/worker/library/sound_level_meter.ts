// A handheld sound level meter: a dark grey body tapering up to a slim neck that holds the
// measuring microphone under a grey foam windscreen ball, a green-backlit display reading the
// level in decibels as seven-segment digits over a bar graph, and a few buttons below. `level`
// (0..1) is the sound it reads, 30 to 130 dB.
import type { Context } from '../cairo';
import { PyError, isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { clamp, linear, mix, radial, roundedRect, setc, smooth } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ body: '#34383d', bodyLight: '#4b5056', grip: '#22252a', foam: '#6f7378', foamDark: '#4d5156', lcd: '#a9d98a', lcdDark: '#6fa257', digit: '#1a2a14', bar: '#1f3a18', warn: '#d8402e', button: '#1b1d20', label: '#f0c419', wave: '#9fd0ff' });
const POSES = ['rest', 'measure', 'close'];

// Which of the seven segments (a b c d e f g) light for each digit.
const SEGMENTS: Record<string, string> = { '0': 'abcdef', '1': 'bc', '2': 'abged', '3': 'abgcd', '4': 'fgbc', '5': 'afgcd', '6': 'afgedc', '7': 'abc', '8': 'abcdefg', '9': 'abcdfg' };

// One seven-segment digit in a box w x h at (x, y) (its top-left corner).
function digit(c: Context, x: number, y: number, w: number, h: number, lit: string, on: string, off: string): void {
  const th = 0.16 * w, m = 0.5 * h;
  const seg: Record<string, [number, number, number, number]> = {
    a: [x + th, y, w - 2 * th, th],
    b: [x + w - th, y + th, th, m - 1.5 * th],
    c: [x + w - th, y + m + 0.5 * th, th, m - 1.5 * th],
    d: [x + th, y + h - th, w - 2 * th, th],
    e: [x, y + m + 0.5 * th, th, m - 1.5 * th],
    f: [x, y + th, th, m - 1.5 * th],
    g: [x + th, y + m - 0.5 * th, w - 2 * th, th],
  };
  for (const k of 'abcdefg') {
    const [sx, sy, sw, sh] = seg[k];
    c.new_path();
    c.rectangle(sx, sy, sw, sh);
    setc(c, lit.includes(k) ? on : off, lit.includes(k) ? 1 : 0.12);
    c.fill();
  }
}

// The display: the reading to one decimal and the bar graph under it.
function display(c: Context, x: number, y: number, w: number, h: number, db: number): void {
  roundedRect(c, x, y, w, h, 0.06 * w);
  c.set_source(linear(x, y, x, y + h, [[0, CAST.lcd, 1], [1, CAST.lcdDark, 1]]));
  c.fill();
  const tenths = Math.round(db * 10);
  const text = String(Math.floor(tenths / 10)).padStart(3, ' ') + String(tenths % 10);
  const dw = 0.17 * w, dh = 0.5 * h, gap = 0.04 * w;
  [...text].forEach((ch, i) => {
    const dx = x + 0.08 * w + i * (dw + gap) + (i === 3 ? 0.04 * w : 0);
    digit(c, dx, y + 0.1 * h, i === 3 ? 0.8 * dw : dw, i === 3 ? 0.8 * dh : dh, SEGMENTS[ch] ?? '', CAST.digit, CAST.digit);
  });
  c.new_path();
  c.arc(x + 0.08 * w + 3 * (dw + gap) + 0.015 * w, y + 0.1 * h + 0.92 * dh, 0.02 * w, 0, 2 * Math.PI);
  setc(c, CAST.digit, 1);
  c.fill();
  // the bar graph: a segment per 5 dB from 30 to 130, the loud end marked
  const n = 20, on = Math.round(((db - 30) / 100) * n);
  for (let i = 0; i < n; i++) {
    c.new_path();
    c.rectangle(x + 0.08 * w + (i * 0.84 * w) / n, y + 0.72 * h, (0.84 * w) / n - 0.008 * w, 0.14 * h);
    setc(c, i >= 17 ? CAST.warn : CAST.bar, i < on ? 1 : 0.12);
    c.fill();
  }
}

function meterBody(c: Context, X: number, Y: number, S: number, db: number, t: number, tint: string): void {
  // the grip and body tapering up to the microphone's neck
  c.new_path();
  c.move_to(X - 0.16 * S, Y + 0.46 * S);
  c.line_to(X - 0.16 * S, Y - 0.12 * S);
  c.curve_to(X - 0.16 * S, Y - 0.2 * S, X - 0.05 * S, Y - 0.24 * S, X - 0.035 * S, Y - 0.3 * S);
  c.line_to(X + 0.035 * S, Y - 0.3 * S);
  c.curve_to(X + 0.05 * S, Y - 0.24 * S, X + 0.16 * S, Y - 0.2 * S, X + 0.16 * S, Y - 0.12 * S);
  c.line_to(X + 0.16 * S, Y + 0.46 * S);
  c.close_path();
  c.set_source(linear(X - 0.16 * S, 0, X + 0.16 * S, 0, [[0, tint, 1], [0.3, CAST.bodyLight, 1], [1, CAST.grip, 1]]));
  c.fill();
  display(c, X - 0.12 * S, Y - 0.12 * S, 0.24 * S, 0.16 * S, db);
  for (const [bx, by] of [[-0.07, 0.1], [0.07, 0.1], [0, 0.17], [-0.07, 0.24], [0.07, 0.24]]) {
    roundedRect(c, X + bx * S - 0.03 * S, Y + by * S - 0.018 * S, 0.06 * S, 0.036 * S, 0.012 * S);
    setc(c, CAST.button, 1);
    c.fill();
  }
  c.new_path();
  c.rectangle(X - 0.12 * S, Y + 0.31 * S, 0.24 * S, 0.012 * S);
  setc(c, CAST.label, 0.9);
  c.fill();
  // the windscreen ball over the microphone, its foam cells stirring with the sound
  const fx = X, fy = Y - 0.37 * S, R = 0.085 * S;
  c.new_path();
  c.arc(fx, fy, R, 0, 2 * Math.PI);
  c.set_source(radial(fx - 0.3 * R, fy - 0.3 * R, 0, fx, fy, R, [[0, mix(CAST.foam, '#ffffff', 0.2), 1], [1, CAST.foamDark, 1]]));
  c.fill();
  const r = new Random(7);
  for (let i = 0; i < 40; i++) {
    const ang = r.uniform(0, 2 * Math.PI), d = Math.sqrt(r.uniform(0, 1)) * 0.9 * R;
    c.new_path();
    c.arc(fx + d * Math.cos(ang), fy + d * Math.sin(ang), 0.06 * R * (1 + 0.2 * Math.sin(12 * t + i)), 0, 2 * Math.PI);
    setc(c, CAST.foamDark, 0.6);
    c.fill();
  }
}

// The level the meter reads: 0..1 (clamped), 0.5 when not given; anything else is refused.
export function levelOf(name: string, given: unknown): number {
  if (isNone(given)) return 0.5;
  const v = typeof given === 'number' || typeof given === 'boolean' ? Number(given) : NaN;
  if (!Number.isFinite(v)) throw new PyError('ValueError', `${name}: level must be a number from 0 to 1, not ${JSON.stringify(String(given))}`);
  return clamp(v);
}

export function drawMeter(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const level = levelOf(name, args[7]);
  if (!(S > 0)) return;
  const tint = mix(CAST.body, '#2b3a4a', new Random(seed).uniform(0, 0.6));
  // the reading wanders a little round the sound it hears; measuring climbs to it from quiet
  const target = 30 + 100 * level;
  const from = 35;
  const heard = P === 'measure' ? from + (target - from) * smooth(a) : target;
  const db = Math.max(30, Math.min(130, heard + 1.2 * Math.sin(5.3 * t) + 0.6 * Math.sin(11.7 * t)));
  if (P === 'close') {
    display(c, X - 0.46 * S, Y - 0.3 * S, 0.92 * S, 0.6 * S, db);
    return;
  }
  contact(c, X, Y + 0.47 * S, 0.45 * S, 0.35, '#000000', '#000000');
  if (P === 'measure') {
    // sound arriving at the microphone from the right
    for (let k = 0; k < 3; k++) {
      const u = (t * 1.1 + k / 3) % 1;
      c.new_path();
      c.arc(X + 0.5 * S, Y - 0.37 * S, (0.36 - 0.24 * u) * S, Math.PI - 0.45, Math.PI + 0.45);
      c.set_line_width(Math.max(1, 0.012 * S));
      setc(c, CAST.wave, 0.7 * smooth(a) * u);
      c.stroke();
    }
  }
  meterBody(c, X, Y, S, db, t, tint);
}

const NAMES = ['sound_level_meter', 'loudness_meter'];
const ARGS = DRAW_ARGS + ', level';

registerSubject(
  'sound_level_meter',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawMeter(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
