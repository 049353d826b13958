// Haemaphysalis spinigera, the hard tick that carries Kyasanur forest disease, from above: a
// flat reddish-brown oval body with no eyes and no ornament, a small glossy shield (scutum)
// behind the mouthparts, eleven festoons notching the rear edge, eight jointed legs, and a short
// capitulum whose second palp segment juts out sideways; fed, the body swells slate grey.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ell } from './paths';

const CAST = castOf({ body: '#7b3f1e', scutum: '#4f2612', leg: '#a5692f', palp: '#8c4f22', fed: '#6b6e78', groove: '#3a1a0a', hypostome: '#c98a4a', shadow: '#120a05' });
const POSES = ['rest', 'quest', 'engorged', 'close'];

// The capitulum at (x, y) pointing up, unit q: the basis, the palps with their salient second
// segments, the toothed hypostome between them.
function capitulum(c: Context, x: number, y: number, q: number, t: number, part: number): void {
  c.new_path();
  c.rectangle(x - 0.5 * q, y - 0.1 * q, q, 0.5 * q);
  c.set_source(linear(x - 0.5 * q, y - 0.1 * q, x + 0.5 * q, y + 0.4 * q, [[0, tone(CAST.palp, 0.15), 1], [1, tone(CAST.palp, -0.2), 1]]));
  c.fill_preserve();
  setc(c, CAST.groove, 0.7);
  c.set_line_width(Math.max(0.6, 0.04 * q));
  c.stroke();
  // the basis's two porose areas, fields of fine pits
  for (const side of [-1, 1]) {
    c.new_path();
    c.save();
    c.translate(x + side * 0.22 * q, y + 0.17 * q);
    c.scale(0.11 * q, 0.08 * q);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.groove, 0.45);
    c.fill();
    for (let k = 0; k < 6; k++) {
      c.new_path();
      c.arc(x + side * 0.22 * q + 0.05 * q * Math.cos(k), y + 0.17 * q + 0.035 * q * Math.sin(2.3 * k), Math.max(0.4, 0.012 * q), 0, 2 * Math.PI);
      setc(c, tone(CAST.palp, 0.3), 0.6);
      c.fill();
    }
  }
  c.new_path();
  c.move_to(x - 0.09 * q, y - 0.1 * q);
  c.line_to(x - 0.06 * q, y - 0.75 * q);
  c.line_to(x + 0.06 * q, y - 0.75 * q);
  c.line_to(x + 0.09 * q, y - 0.1 * q);
  c.close_path();
  setc(c, CAST.hypostome, 1);
  c.fill();
  c.set_line_width(Math.max(0.5, 0.02 * q));
  setc(c, CAST.groove, 0.8);
  for (let k = 0; k < 6; k++) {
    const py = y - 0.2 * q - 0.09 * q * k;
    c.new_path();
    c.move_to(x - 0.08 * q, py);
    c.line_to(x, py + 0.04 * q);
    c.line_to(x + 0.08 * q, py);
    c.stroke();
  }
  for (const side of [-1, 1]) {
    const o = side * (0.12 + 0.06 * part) * q;
    c.new_path();
    c.move_to(x + o, y - 0.1 * q);
    c.line_to(x + o + side * 0.42 * q, y - 0.28 * q);
    c.line_to(x + o + side * 0.12 * q, y - 0.7 * q);
    c.line_to(x + o, y - 0.66 * q);
    c.close_path();
    setc(c, CAST.palp, 1);
    c.fill_preserve();
    setc(c, CAST.groove, 0.8);
    c.stroke();
    c.new_path();
    c.arc(x + o + side * 0.14 * q, y - 0.3 * q + 0.01 * q * Math.sin(3 * t), 0.06 * q, 0, 2 * Math.PI);
    setc(c, tone(CAST.palp, 0.2), 0.7);
    c.fill();
  }
}

// A leg from the body's edge: coxa, femur, tibia and tarsus, bent at the joints.
function leg(explain: PyModule, c: Context, x: number, y: number, ang: number, len: number, bend: number, col: string): void {
  const j1: [number, number] = [x + Math.cos(ang) * 0.38 * len, y + Math.sin(ang) * 0.38 * len];
  const a2 = ang + bend;
  const j2: [number, number] = [j1[0] + Math.cos(a2) * 0.35 * len, j1[1] + Math.sin(a2) * 0.35 * len];
  const a3 = a2 + 0.6 * bend;
  const end: [number, number] = [j2[0] + Math.cos(a3) * 0.3 * len, j2[1] + Math.sin(a3) * 0.3 * len];
  const w = 0.07 * len;
  limb(explain, c, [[x, y], j1, j1, j1], w, 0.85 * w, col, 1, 0.15, true, 8);
  limb(explain, c, [j1, j2, j2, j2], 0.85 * w, 0.7 * w, col, 1, 0.15, true, 8);
  limb(explain, c, [j2, end, end, end], 0.7 * w, 0.4 * w, col, 1, 0.15, true, 8);
}

export function drawTick(explain: PyModule, c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('haemaphysalis_spinigera_tick', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const body = mix(CAST.body, '#6a3a22', r.uniform(0, 0.8));
  if (P === 'close') {
    // the mouthparts from above, filling the box; the palps part and close as it probes
    capitulum(c, X, Y + 0.2 * S, 0.75 * S, t, 0.5 + 0.5 * Math.sin(2 * t) * (0.3 + 0.7 * a));
    return;
  }
  const fed = P === 'engorged' ? smooth(a) : 0;
  const quest = P === 'quest' ? smooth(a) : 0;
  const bw = (0.17 + 0.1 * fed) * S, bh = (0.22 + 0.1 * fed) * S;
  const cy = Y + 0.08 * S + 0.04 * S * fed;
  const breathe = 1 + 0.01 * Math.sin(1.5 * t);
  contact(c, X, cy + bh, 1.2 * bw, 0.3, CAST.shadow, CAST.shadow);
  // four pairs of legs from the front half of the body, stepping a little; the first pair reach
  // forward while questing
  const len = 0.26 * S;
  for (let k = 0; k < 4; k++) {
    for (const side of [-1, 1]) {
      const step = 0.08 * Math.sin(3 * t + k * 1.7 + (side > 0 ? Math.PI : 0)) * (P === 'engorged' ? 0.3 : 1);
      let ang = side > 0 ? -0.9 + k * 0.55 : Math.PI + 0.9 - k * 0.55;
      let bend = side * (k < 2 ? -0.35 : 0.45);
      let L = len * (k === 3 ? 1.05 : 1);
      if (k === 0 && quest > 0) {
        ang = side > 0 ? -0.9 - 0.5 * quest : Math.PI + 0.9 + 0.5 * quest;
        bend = side * (-0.35 + 0.3 * quest);
        L = len * (1 + 0.15 * quest);
        ang += side * 0.15 * quest * Math.sin(5 * t);
      }
      const ex = X + side * bw * (0.55 + 0.1 * k) * 0.9, ey = cy - 0.55 * bh + k * 0.16 * bh;
      leg(explain, c, ex, ey, ang + side * step, L * (1 - 0.2 * fed), bend, mix(CAST.leg, body, 0.2));
    }
  }
  capitulum(c, X, cy - bh - 0.02 * S, 0.14 * S, t, 0.2);
  const col = mix(body, CAST.fed, fed);
  solid(explain, c, (g: Context) => ell(g, X, cy, bw * breathe, bh), col, X, cy, bh, 1, 0.3, 0.3 + 0.5 * fed, true);
  // festoons: eleven small panels round the rear edge, split by notches, smoothed out as it fills
  c.set_line_width(Math.max(0.8, 0.006 * S));
  for (let i = 0; i <= 11; i++) {
    const ang = Math.PI * 0.2 + (Math.PI * 0.6 * i) / 11;
    const px = X + Math.cos(ang) * bw * breathe, py = cy + Math.sin(ang) * bh;
    c.new_path();
    c.move_to(px, py);
    c.line_to(X + Math.cos(ang) * 0.84 * bw, cy + Math.sin(ang) * 0.88 * bh);
    setc(c, CAST.groove, 0.85 * (1 - 0.7 * fed));
    c.stroke();
    if (i < 11) {
      const mid = ang + (Math.PI * 0.3) / 11;
      c.new_path();
      c.arc(X + Math.cos(mid) * 0.93 * bw, cy + Math.sin(mid) * 0.95 * bh, 0.012 * S, 0, 2 * Math.PI);
      setc(c, tone(body, 0.12), 0.5 * (1 - fed));
      c.fill();
    }
  }
  // grooves down the back, stretched smooth as it fills
  for (const dx of [-0.35, 0, 0.35]) {
    c.new_path();
    c.move_to(X + dx * bw, cy - 0.3 * bh);
    c.line_to(X + dx * 0.8 * bw, cy + 0.6 * bh);
    setc(c, CAST.groove, 0.45 * (1 - fed));
    c.stroke();
  }
  // the small glossy scutum behind the capitulum keeps its size when the tick feeds
  const sy = cy - bh + 0.07 * S;
  c.new_path();
  c.move_to(X - 0.11 * S, sy - 0.06 * S);
  c.curve_to(X - 0.12 * S, sy + 0.06 * S, X - 0.04 * S, sy + 0.1 * S, X, sy + 0.1 * S);
  c.curve_to(X + 0.04 * S, sy + 0.1 * S, X + 0.12 * S, sy + 0.06 * S, X + 0.11 * S, sy - 0.06 * S);
  c.close_path();
  c.set_source(radial(X - 0.03 * S, sy - 0.03 * S, 0, X, sy, 0.13 * S, [[0, tone(CAST.scutum, 0.35), 1], [0.4, CAST.scutum, 1], [1, tone(CAST.scutum, -0.2), 1]]));
  c.fill();
  for (let i = 0; i < 14; i++) {
    c.new_path();
    c.arc(X + r.uniform(-0.08, 0.08) * S, sy + r.uniform(-0.04, 0.07) * S, 0.004 * S, 0, 2 * Math.PI);
    setc(c, CAST.groove, 0.6);
    c.fill();
  }
}

registerSubject(
  'haemaphysalis_spinigera_tick',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_haemaphysalis_spinigera_tick', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawTick(importModule('explain'), c, ...args)));
  },
  [{ name: 'haemaphysalis_spinigera_tick', fn: 'draw_haemaphysalis_spinigera_tick' }],
);
