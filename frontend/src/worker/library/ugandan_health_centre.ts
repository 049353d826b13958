// A rural Ugandan health centre: a single-storey plastered brick building painted cream with
// a deep blue band along its base, a corrugated iron roof running out over a veranda on
// posts, steel-framed windows and a green steel door, a black rain-water tank at the corner and
// a white signboard on two posts, on red murram ground; the national flag (black, yellow, red
// stripes, the crested crane on a white disc) flies beside it.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ wall: '#efe4c8', band: '#2d5b9a', roof: '#b9bec2', rust: '#9a5a34', post: '#6b5a48', window: '#3b4752', frame: '#d9dcdf', door: '#2f7a4a', tank: '#1b1c1e', murram: '#b5562c', grass: '#6f8f38', sign: '#f6f6f2', lettering: '#1d3f86', black: '#111111', yellow: '#f7d417', red: '#d21f1b', crane: '#8a8a8a', sky: '#9fc7e6' });
const POSES = ['rest', 'open', 'close'];
const CLOTHES = ['#d8343a', '#f0b323', '#3b7dd8', '#7b3fa0', '#1f9e7a', '#e86f2b'];

// The national flag with its six stripes and the crane's white disc, rippling at time t.
function flag(c: Context, x: number, y: number, w: number, t: number): void {
  const h = 0.66 * w, cols = [CAST.black, CAST.yellow, CAST.red, CAST.black, CAST.yellow, CAST.red];
  const wave = (u: number) => 0.06 * w * Math.sin(6 * u - 4 * t) * u;
  for (let k = 0; k < 6; k++) {
    c.new_path();
    for (let i = 0; i <= 10; i++) c.line_to(x + (w * i) / 10, y + (h * k) / 6 + wave(i / 10));
    for (let i = 10; i >= 0; i--) c.line_to(x + (w * i) / 10, y + (h * (k + 1)) / 6 + wave(i / 10) + 0.3);
    c.close_path();
    setc(c, tone(cols[k], -0.12 * Math.cos(6 * 0.5 - 4 * t)), 1);
    c.fill();
  }
  c.new_path();
  c.arc(x + 0.5 * w, y + 0.5 * h + wave(0.5), 0.17 * w, 0, 2 * Math.PI);
  setc(c, '#ffffff', 1);
  c.fill();
  c.new_path();
  c.arc(x + 0.5 * w, y + 0.5 * h + wave(0.5), 0.07 * w, 0, 2 * Math.PI);
  setc(c, CAST.crane, 1);
  c.fill();
  c.new_path();
  c.arc(x + 0.47 * w, y + 0.41 * h + wave(0.5), 0.035 * w, 0, 2 * Math.PI);
  setc(c, CAST.yellow, 1);
  c.fill();
}

// A patient waiting: a small figure in bright clothes, swaying a little.
function person(c: Context, x: number, y: number, h: number, col: string, t: number, i: number): void {
  const sway = 0.03 * h * Math.sin(1.5 * t + i);
  c.new_path();
  c.move_to(x - 0.16 * h, y);
  c.line_to(x - 0.12 * h + sway, y - 0.68 * h);
  c.line_to(x + 0.12 * h + sway, y - 0.68 * h);
  c.line_to(x + 0.16 * h, y);
  c.close_path();
  setc(c, col, 1);
  c.fill();
  c.new_path();
  c.arc(x + sway, y - 0.8 * h, 0.12 * h, 0, 2 * Math.PI);
  setc(c, '#4a2c1c', 1);
  c.fill();
}

function signboard(c: Context, x: number, y: number, w: number, h: number): void {
  c.set_line_width(Math.max(1, 0.06 * w));
  setc(c, CAST.post, 1);
  for (const px of [x - 0.35 * w, x + 0.35 * w]) {
    c.new_path();
    c.move_to(px, y);
    c.line_to(px, y + 1.6 * h);
    c.stroke();
  }
  c.new_path();
  c.rectangle(x - 0.5 * w, y - 0.5 * h, w, h);
  setc(c, CAST.sign, 1);
  c.fill_preserve();
  setc(c, CAST.lettering, 1);
  c.set_line_width(Math.max(0.8, 0.02 * w));
  c.stroke();
  // the painted lettering: a bold name line and two smaller lines under it
  for (const [dy, k, lw] of [[-0.22, 0.8, 0.14], [0.06, 0.62, 0.08], [0.26, 0.5, 0.07]]) {
    c.new_path();
    c.move_to(x - 0.5 * k * w, y + dy * h);
    c.line_to(x + 0.5 * k * w, y + dy * h);
    c.set_dash([0.05 * w, 0.015 * w]);
    c.set_line_width(lw * h);
    setc(c, dy < 0 ? CAST.red : CAST.lettering, 1);
    c.stroke();
    c.set_dash([]);
  }
}

export function drawUgandanHealthCentre(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('ugandan_health_centre', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const wall = mix(CAST.wall, '#e8d9b8', r.uniform(0, 1));
  const band = r.uniform(0, 1) < 0.5 ? CAST.band : '#7a2a2a';
  if (P === 'close') {
    // the signboard up close, the flag behind it
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip_preserve();
    c.set_source(linear(X, Y - 0.48 * S, X, Y + 0.48 * S, [[0, CAST.sky, 1], [0.78, '#d7e6ef', 1], [0.78, CAST.grass, 1], [1, CAST.murram, 1]]));
    c.fill();
    c.new_path();
    c.move_to(X + 0.3 * S, Y + 0.45 * S);
    c.line_to(X + 0.3 * S, Y - 0.42 * S);
    c.set_line_width(Math.max(1, 0.012 * S));
    setc(c, '#d0d0d0', 1);
    c.stroke();
    flag(c, X + 0.3 * S, Y - 0.42 * S, 0.17 * S, t);
    signboard(c, X - 0.05 * S, Y - 0.02 * S, 0.8 * S, 0.34 * S);
    c.restore();
    return;
  }
  const gy = Y + 0.26 * S;
  // ground, then the tank, the building, the veranda roof
  c.new_path();
  c.rectangle(X - 0.48 * S, gy - 0.02 * S, 0.96 * S, 0.14 * S);
  c.set_source(linear(X, gy, X, gy + 0.12 * S, [[0, tone(CAST.murram, 0.1), 1], [1, CAST.murram, 0]]));
  c.fill();
  contact(c, X - 0.06 * S, gy, 0.9 * S, 0.35, '#2a1208', '#2a1208');
  const bx0 = X - 0.4 * S, bx1 = X + 0.26 * S, top = Y - 0.06 * S;
  c.new_path();
  c.rectangle(bx0, top, bx1 - bx0, gy - top);
  c.set_source(linear(bx0, top, bx1, gy, [[0, tone(wall, 0.04), 1], [1, tone(wall, -0.1), 1]]));
  c.fill();
  c.new_path();
  c.rectangle(bx0, gy - 0.06 * S, bx1 - bx0, 0.06 * S);
  setc(c, band, 1);
  c.fill();
  // windows with their steel frames and bars, the door that swings open
  for (const wx of [X - 0.32 * S, X - 0.2 * S, X + 0.1 * S]) {
    c.new_path();
    c.rectangle(wx, Y + 0.02 * S, 0.08 * S, 0.1 * S);
    setc(c, CAST.window, 1);
    c.fill_preserve();
    setc(c, CAST.frame, 1);
    c.set_line_width(Math.max(1, 0.006 * S));
    c.stroke();
    for (let k = 1; k < 3; k++) {
      c.new_path();
      c.move_to(wx, Y + 0.02 * S + (0.1 * S * k) / 3);
      c.line_to(wx + 0.08 * S, Y + 0.02 * S + (0.1 * S * k) / 3);
      c.stroke();
    }
  }
  const open = P === 'open' ? smooth(a) : 0;
  const dx = X - 0.07 * S, dw = 0.1 * S, dh = 0.19 * S;
  c.new_path();
  c.rectangle(dx, gy - dh, dw, dh);
  setc(c, '#1a1410', 1);
  c.fill();
  c.new_path();
  c.rectangle(dx, gy - dh, dw * (1 - 0.8 * open), dh);
  setc(c, CAST.door, 1);
  c.fill_preserve();
  setc(c, tone(CAST.door, -0.3), 1);
  c.set_line_width(Math.max(1, 0.005 * S));
  c.stroke();
  // the roof: corrugations as light and dark ribs, a rust streak, over the veranda posts
  const ry0 = Y - 0.16 * S, ry1 = top + 0.01 * S;
  c.new_path();
  c.move_to(bx0 - 0.04 * S, ry1 + 0.02 * S);
  c.line_to(bx0 + 0.04 * S, ry0);
  c.line_to(bx1 - 0.04 * S, ry0);
  c.line_to(bx1 + 0.05 * S, ry1 + 0.02 * S);
  c.close_path();
  setc(c, CAST.roof, 1);
  c.fill_preserve();
  c.save();
  c.clip();
  for (let i = 0; i < 34; i++) {
    const px = bx0 - 0.04 * S + i * 0.022 * S;
    c.new_path();
    c.move_to(px, ry0);
    c.line_to(px + 0.004 * S, ry1 + 0.03 * S);
    c.set_line_width(0.006 * S);
    setc(c, i % 2 ? '#ffffff' : '#5b6166', 0.35);
    c.stroke();
  }
  const rx = X + r.uniform(-0.3, 0.1) * S;
  c.new_path();
  c.rectangle(rx, ry0, 0.07 * S, ry1 - ry0 + 0.03 * S);
  setc(c, CAST.rust, 0.35);
  c.fill();
  // sunlight moving slowly over the iron
  const gx = bx0 + (bx1 - bx0) * ((0.12 * t) % 1);
  c.new_path();
  c.rectangle(gx, ry0, 0.05 * S, ry1 - ry0 + 0.03 * S);
  setc(c, '#ffffff', 0.25);
  c.fill();
  c.restore();
  c.new_path();
  c.rectangle(bx0 - 0.04 * S, ry1 + 0.015 * S, bx1 - bx0 + 0.09 * S, 0.012 * S);
  setc(c, '#3b3f42', 0.6);
  c.fill();
  setc(c, CAST.post, 1);
  c.set_line_width(Math.max(1, 0.01 * S));
  for (const px of [bx0 - 0.02 * S, X - 0.12 * S, X + 0.06 * S, bx1 + 0.03 * S]) {
    c.new_path();
    c.move_to(px, ry1 + 0.03 * S);
    c.line_to(px, gy);
    c.stroke();
  }
  // the water tank at the corner
  c.new_path();
  c.rectangle(bx0 - 0.07 * S, gy - 0.15 * S, 0.09 * S, 0.15 * S);
  c.set_source(linear(bx0 - 0.07 * S, 0, bx0 + 0.02 * S, 0, [[0, '#3a3c40', 1], [0.4, CAST.tank, 1], [1, '#000000', 1]]));
  c.fill();
  // patients come to the veranda as the door opens
  const n = Math.round(5 * open);
  for (let i = 0; i < n; i++) person(c, X - 0.14 * S - i * 0.05 * S, gy, 0.11 * S, CLOTHES[(i + Math.floor(r.uniform(0, 6))) % 6], t, i);
  signboard(c, X + 0.33 * S, gy - 0.13 * S, 0.2 * S, 0.07 * S);
  c.new_path();
  c.move_to(X + 0.44 * S, gy);
  c.line_to(X + 0.44 * S, Y - 0.4 * S);
  c.set_line_width(Math.max(1, 0.008 * S));
  setc(c, '#d0d0d0', 1);
  c.stroke();
  c.save();
  c.translate(X + 0.44 * S, Y - 0.4 * S);
  c.scale(-1, 1);
  flag(c, 0, 0, 0.14 * S, t);
  c.restore();
}

registerSubject(
  'ugandan_health_centre',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_ugandan_health_centre', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawUgandanHealthCentre(c, ...args)));
  },
  [{ name: 'ugandan_health_centre', fn: 'draw_ugandan_health_centre' }],
);
