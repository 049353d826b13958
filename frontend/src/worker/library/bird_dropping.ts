// A bird dropping (a pigeon's): a dark olive-brown coil of faeces capped and ringed with chalky
// white urate paste, the uric acid birds pass instead of liquid urine, with a clear wet rim,
// splashed on grey paving; it glistens fresh and dries to a cracked, chalky crust.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ paving: '#8a8c90', pavingDark: '#5a5c62', urate: '#f6f4ec', urateShade: '#cfcabc', faeces: '#4a4a22', green: '#5a6a2a', wet: '#c8d4dc', crack: '#9a9484' });
const POSES = ['rest', 'splat', 'dry', 'close'];

// The splash's wavy outline round (0, 0): a few seeded harmonics on a circle.
type Edge = [number, number, number][];
function splash(r: Random, n: number): Edge {
  return Array.from({ length: n }, (_, i) => [i + 2, r.uniform(0.03, 0.14) / (1 + 0.3 * i), r.uniform(0, 6.28)]);
}

function outline(c: Context, x: number, y: number, R: number, k: Edge, sy = 0.7): void {
  c.new_path();
  for (let i = 0; i <= 72; i++) {
    const ang = (i / 72) * 2 * Math.PI;
    let f = 1;
    for (const [h, amp, ph] of k) f += amp * Math.sin(h * ang + ph);
    const px = x + R * f * Math.cos(ang), py = y + sy * R * f * Math.sin(ang);
    if (i) c.line_to(px, py);
    else c.move_to(px, py);
  }
  c.close_path();
}

function paving(c: Context, r: Random): void {
  c.new_path();
  c.rectangle(-48, -48, 96, 96);
  c.set_source(linear(-48, -48, 48, 48, [[0, tone(CAST.paving, 0.06), 1], [1, CAST.pavingDark, 1]]));
  c.fill();
  for (let i = 0; i < 160; i++) {
    c.new_path();
    c.arc(r.uniform(-48, 48), r.uniform(-48, 48), r.uniform(0.3, 0.9), 0, 2 * Math.PI);
    setc(c, i % 2 ? '#ffffff' : '#202226', 0.12);
    c.fill();
  }
  c.new_path();
  c.move_to(-48, 30);
  c.line_to(48, 26);
  setc(c, '#2a2c30', 0.5);
  c.set_line_width(1.2);
  c.stroke();
}

function dropping(c: Context, R: number, t: number, dry: number, r: Random, faeces: string): void {
  const ring = splash(r, 5), cap = splash(r, 4), flecks = Array.from({ length: 9 }, () => [r.uniform(0, 6.28), r.uniform(1.2, 1.6), r.uniform(0.04, 0.09)]);
  // the clear wet rim, shrinking as it dries
  if (dry < 0.98) {
    outline(c, 0, 0, R * (1.25 - 0.2 * dry), ring);
    setc(c, CAST.wet, 0.3 * (1 - dry));
    c.fill();
  }
  // white urate splash, flecks flung round it
  outline(c, 0, 0, R, ring);
  c.set_source(radial(-0.3 * R, -0.3 * R, 0.05 * R, 0, 0, R * 1.1, [[0, CAST.urate, 1], [0.8, mix(CAST.urate, CAST.urateShade, 0.4 + 0.3 * dry), 1], [1, CAST.urateShade, 1]]));
  c.fill();
  for (const [ang, d, q] of flecks) {
    c.new_path();
    c.arc(d * R * Math.cos(ang), 0.7 * d * R * Math.sin(ang), q * R, 0, 2 * Math.PI);
    setc(c, CAST.urate, 0.9);
    c.fill();
  }
  // the dark coil in the middle, and white paste over part of it
  outline(c, 0.1 * R, 0.05 * R, 0.5 * R, cap, 0.75);
  c.set_source(radial(0, 0, 0.05 * R, 0.1 * R, 0.05 * R, 0.55 * R, [[0, tone(faeces, 0.1), 1], [1, tone(faeces, -0.15), 1]]));
  c.fill();
  c.new_path();
  c.move_to(-0.1 * R, 0.2 * R);
  c.curve_to(0.1 * R, 0.3 * R, 0.35 * R, 0.2 * R, 0.4 * R, 0);
  setc(c, tone(faeces, -0.25), 0.7);
  c.set_line_width(0.04 * R);
  c.stroke();
  outline(c, -0.08 * R, -0.12 * R, 0.24 * R, cap.map(([h, amp, ph]) => [h, amp, ph + 1.3] as [number, number, number]), 0.6);
  setc(c, CAST.urate, 0.95);
  c.fill();
  // a wet glint while fresh; cracks in the crust once dry
  const gl = (1 - dry) * (0.5 + 0.5 * Math.sin(1.6 * t));
  c.new_path();
  c.arc(-0.15 * R, -0.2 * R, 0.08 * R, 0, 2 * Math.PI);
  setc(c, '#ffffff', 0.7 * gl);
  c.fill();
  if (dry > 0.1) {
    c.set_line_width(0.025 * R);
    for (let i = 0; i < 7; i++) {
      const ang = (i / 7) * 6.28 + 0.3;
      c.new_path();
      c.move_to(0.55 * R * Math.cos(ang), 0.4 * R * Math.sin(ang));
      c.line_to(0.95 * R * Math.cos(ang + 0.12), 0.65 * R * Math.sin(ang + 0.12));
      setc(c, CAST.crack, 0.8 * dry);
      c.stroke();
    }
  }
}

function drawDropping(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const faeces = mix(CAST.faeces, CAST.green, r.uniform(0, 0.8));
  const k = smooth(a);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  c.save();
  c.new_path();
  c.rectangle(-48, -48, 96, 96);
  c.clip();
  const pr = new Random(seed + 1);
  if (P === 'close') {
    // the urate paste up close: packed tiny white spheres of uric acid beside the dark faeces
    setc(c, CAST.urateShade, 1);
    c.paint();
    for (let i = 0; i < 260; i++) {
      const x = pr.uniform(-50, 50), y = pr.uniform(-50, 50), q = pr.uniform(1.5, 4);
      if (x + 0.4 * y > 18) continue;
      c.new_path();
      c.arc(x, y, q, 0, 2 * Math.PI);
      c.set_source(radial(x - 0.3 * q, y - 0.3 * q, 0.1 * q, x, y, q, [[0, '#ffffff', 1], [1, CAST.urateShade, 1]]));
      c.fill();
    }
    c.new_path();
    c.move_to(50, -10);
    c.curve_to(30, 0, 24, 20, 10, 50);
    c.line_to(50, 50);
    c.close_path();
    setc(c, faeces, 1);
    c.fill();
    // a film of moisture sliding over it
    const sx = -50 + ((t * 20) % 120);
    c.set_source(linear(sx - 15, 0, sx + 15, 0, [[0, '#ffffff', 0], [0.5, '#ffffff', 0.18 * (1 - 0.6 * a)], [1, '#ffffff', 0]]));
    c.paint();
  } else {
    paving(c, pr);
    if (P === 'splat') {
      // falling, then splashing flat on the paving
      if (k < 0.45) {
        const u = k / 0.45, y = -44 + 44 * u * u;
        c.save();
        c.translate(0, y);
        c.scale(0.8, 1.15);
        c.new_path();
        c.arc(0, 0, 6, 0, 2 * Math.PI);
        c.restore();
        setc(c, CAST.urate, 1);
        c.fill();
        c.new_path();
        c.arc(0.5, y + 2, 3.5, 0, 2 * Math.PI);
        setc(c, faeces, 1);
        c.fill();
      } else dropping(c, 10 + 24 * ((k - 0.45) / 0.55) ** 0.5, t, 0, r, faeces);
    } else dropping(c, 32, t, P === 'dry' ? k : 0, r, faeces);
    // dappled light drifting slowly over the paving
    const lx = -60 + ((t * 12) % 130);
    c.set_source(linear(lx - 25, -20, lx + 25, 20, [[0, '#fff6e0', 0], [0.5, '#fff6e0', 0.08], [1, '#fff6e0', 0]]));
    c.paint();
  }
  c.restore();
  c.restore();
}

const NAMES = ['bird_dropping', 'pigeon_dropping', 'bird_dropping_urate'];

registerSubject(
  'bird_dropping',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawDropping(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
