// The New World screwworm fly (Cochliomyia hominivorax), seen from above: a blowfly with a
// metallic blue-green body, three dark stripes down the back of the thorax, a yellow-orange
// face and large red-orange compound eyes, clear wings with brown veins and dark legs.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ell } from './paths';

const CAST = castOf({
  metal: '#1f8a7a', metalHi: '#58d0c0', blue: '#2a5fa8', stripe: '#0c2a2a', face: '#e8a040', eye: '#c8401e',
  eyeHi: '#ff8a5a', wing: '#dfe8f0', vein: '#7a5a3a', leg: '#5a5048', egg: '#f4ecd4', hair: '#101818', shadow: '#0a0c0c',
});
const POSES = ['rest', 'flight', 'lay', 'close'];

function legs(c: Context, t: number, walk: number, tucked: number): void {
  // root on the thorax, foot on the ground: fore legs reach forward, hind legs back
  const roots: [number, number, number, number][] = [[6, -14, 22, -28], [8, -8, 27, -3], [6, -2, 23, 24]];
  c.set_line_cap('round');
  c.set_line_join('round');
  for (const s of [-1, 1]) {
    roots.forEach(([rx, ry, fx, fy], i) => {
      const step = walk * 2.5 * Math.sin(8 * t + i * 2.1 + (s > 0 ? Math.PI : 0));
      const k = 1 - 0.45 * tucked;
      const tx = s * (rx + (fx - rx) * k), ty = ry + (fy - ry) * k + step;
      const kx = s * (rx + (fx - rx) * 0.55 * k + 3), ky = ry + (fy - ry) * 0.3 * k - 5;
      c.new_path();
      c.move_to(s * rx, ry);
      c.line_to(kx, ky);
      c.line_to(tx, ty);
      setc(c, CAST.leg, 1);
      c.set_line_width(1.8);
      c.stroke_preserve();
      setc(c, tone(CAST.leg, 0.25), 0.6);
      c.set_line_width(0.6);
      c.stroke();
      c.new_path();
      c.move_to(kx, ky);
      c.line_to(kx + s * 2, ky - 2);
      c.set_line_width(0.5);
      c.stroke();
    });
  }
}

function wing(c: Context, s: number, spread: number, beat: number, a: number): void {
  c.save();
  c.translate(s * 7, -10);
  c.rotate(s * (0.35 + spread) + s * beat);
  c.new_path();
  c.move_to(0, 0);
  c.curve_to(s * 8, 6, s * 10, 30, s * 3, 40);
  c.curve_to(s * -3, 42, s * -5, 26, 0, 0);
  c.close_path();
  setc(c, CAST.wing, 0.32 * a);
  c.fill_preserve();
  setc(c, CAST.vein, 0.55 * a);
  c.set_line_width(0.5);
  c.stroke();
  for (const [x1, y1] of [[s * 6, 36], [s * 2, 38], [s * -2, 34]]) {
    c.new_path();
    c.move_to(0, 2);
    c.curve_to(s * 2, 12, x1, 24, x1, y1);
    setc(c, CAST.vein, 0.5 * a);
    c.stroke();
  }
  c.restore();
}

function fly(c: Context, t: number, P: string, k: number, r: Random): void {
  const metal = mix(CAST.metal, CAST.blue, r.uniform(0, 0.45));
  const flight = P === 'flight';
  legs(c, t, P === 'rest' ? 0.5 : 0, flight ? 1 : 0);
  // abdomen: a metallic blue-green dome with dark bands at its segment edges and fine hairs
  ell(c, 0, 16, 12, 16);
  c.set_source(radial(-4, 10, 1, 0, 16, 18, [[0, CAST.metalHi, 1], [0.45, metal, 1], [1, tone(metal, -0.3), 1]]));
  c.fill();
  c.save();
  ell(c, 0, 16, 12, 16);
  c.clip();
  for (const y of [8, 16, 24]) {
    c.new_path();
    c.move_to(-13, y);
    c.curve_to(-6, y + 3, 6, y + 3, 13, y);
    setc(c, CAST.stripe, 0.55);
    c.set_line_width(1.6);
    c.stroke();
  }
  c.restore();
  // the egg mass laid at the tip, shingled layers of white eggs growing with amount
  if (P === 'lay' && k > 0.02) {
    const n = Math.round(40 * k);
    for (let i = 0; i < n; i++) {
      const row = Math.floor(i / 8), col = i % 8;
      const ex = -9 + col * 2.6 + (row % 2) * 1.3, ey = 34 + row * 2.4;
      ell(c, ex, ey, 0.9, 2, 0.1);
      setc(c, CAST.egg, 1);
      c.fill_preserve();
      setc(c, tone(CAST.egg, -0.25), 0.6);
      c.set_line_width(0.3);
      c.stroke();
    }
    // the ovipositor pulsing at the tip
    ell(c, 0, 32 + 0.6 * Math.sin(6 * t), 2, 2.5);
    setc(c, tone(metal, -0.2), 1);
    c.fill();
  }
  // wings: folded flat over the abdomen at rest, a blur of beats in flight
  if (flight) {
    for (const b of [-0.5, 0, 0.5]) {
      const beat = 0.5 * Math.sin(60 * t + b);
      for (const s of [-1, 1]) wing(c, s, 0.35, beat + b * 0.4, 0.5);
    }
  } else for (const s of [-1, 1]) wing(c, s, 0.2 + 0.05 * Math.sin(0.8 * t), 0, 1);
  // thorax: three dark stripes lengthwise on the metallic back, with black bristles
  ell(c, 0, -8, 12.5, 12);
  c.set_source(radial(-4, -12, 1, 0, -8, 14, [[0, CAST.metalHi, 1], [0.5, metal, 1], [1, tone(metal, -0.3), 1]]));
  c.fill();
  c.save();
  ell(c, 0, -8, 12.5, 12);
  c.clip();
  for (const x of [-5, 0, 5]) {
    c.new_path();
    c.move_to(x, -20);
    c.line_to(x * 1.1, 4);
    setc(c, CAST.stripe, 0.85);
    c.set_line_width(2.2);
    c.stroke();
  }
  c.restore();
  for (let i = 0; i < 10; i++) {
    const bx = r.uniform(-10, 10), by = r.uniform(-17, 1);
    c.new_path();
    c.move_to(bx, by);
    c.line_to(bx * 1.15, by + 2.5);
    setc(c, CAST.hair, 0.8);
    c.set_line_width(0.5);
    c.stroke();
  }
  head(c, 0, -25, t);
}

// The head from above: the orange face between two large red-orange eyes.
function head(c: Context, x: number, y: number, t: number): void {
  ell(c, x, y, 10, 6.5);
  setc(c, CAST.face, 1);
  c.fill();
  for (const s of [-1, 1]) {
    ell(c, x + s * 6.2, y - 0.6, 5.2, 6.2, s * 0.2);
    c.set_source(radial(x + s * 5 - 1.4, y - 2.6, 0.5, x + s * 6.2, y - 0.6, 6.4, [[0, CAST.eyeHi, 1], [0.6, CAST.eye, 1], [1, tone(CAST.eye, -0.3), 1]]));
    c.fill();
  }
  // antennae twitching between the eyes
  for (const s of [-1, 1]) {
    c.new_path();
    c.move_to(x + s * 1, y - 4);
    c.line_to(x + s * (2 + 0.6 * Math.sin(3 * t + s)), y - 8.5);
    setc(c, '#5a3a1a', 1);
    c.set_line_width(1);
    c.stroke();
  }
}

function closeHead(c: Context, t: number, a: number): void {
  // front view of the head: the orange face, facetted red eyes, antennae, the sponging mouthparts
  c.save();
  c.new_path();
  c.rectangle(-48, -48, 96, 96);
  c.clip();
  for (const s of [-1, 1]) {
    ell(c, s * 22, -4, 20, 27, s * 0.15);
    c.set_source(radial(s * 16, -16, 2, s * 22, -4, 28, [[0, CAST.eyeHi, 1], [0.55, CAST.eye, 1], [1, tone(CAST.eye, -0.35), 1]]));
    c.fill();
    c.save();
    ell(c, s * 22, -4, 20, 27, s * 0.15);
    c.clip();
    c.set_line_width(0.35);
    for (let i = -12; i <= 12; i++) {
      for (let j = -14; j <= 14; j++) {
        c.new_path();
        c.arc(s * 22 + i * 1.8 + (j % 2) * 0.9, -4 + j * 1.6, 0.9, 0, 2 * Math.PI);
        setc(c, tone(CAST.eye, -0.35), 0.35);
        c.stroke();
      }
    }
    c.restore();
  }
  c.new_path();
  c.move_to(-6, -30);
  c.curve_to(-10, 0, -10, 20, -6, 30);
  c.line_to(6, 30);
  c.curve_to(10, 20, 10, 0, 6, -30);
  c.close_path();
  c.set_source(linear(0, -30, 0, 30, [[0, tone(CAST.face, 0.1), 1], [1, tone(CAST.face, -0.12), 1]]));
  c.fill();
  for (const s of [-1, 1]) {
    const tw = 0.12 * Math.sin(2.4 * t + s) * (0.5 + a);
    c.save();
    c.translate(s * 2.5, -12);
    c.rotate(s * 0.15 + tw);
    ell(c, 0, 8, 2, 8);
    setc(c, '#7a4a1e', 1);
    c.fill();
    c.new_path();
    c.move_to(0, 6);
    c.curve_to(s * 6, 0, s * 8, -6, s * 7, -14);
    setc(c, '#3a2414', 1);
    c.set_line_width(0.6);
    c.stroke();
    c.restore();
  }
  // the proboscis dabbing up and down
  const dab = 3 * Math.max(0, Math.sin(1.8 * t));
  ell(c, 0, 36 + dab, 6, 7);
  setc(c, '#4a3420', 1);
  c.fill();
  ell(c, 0, 42 + dab, 8, 3.5);
  setc(c, '#6a4a2a', 1);
  c.fill();
  c.restore();
}

function drawFly(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('screwworm_fly', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'close') closeHead(c, t, a);
  else {
    if (P === 'flight') {
      contact(c, 0, 44, 50, 0.2, CAST.shadow, CAST.shadow);
      c.translate(3 * Math.sin(1.7 * t), -4 + 2.5 * Math.sin(2.3 * t));
      c.rotate(0.08 * Math.sin(1.1 * t));
    } else c.rotate(0.05 * Math.sin(0.5 * t));
    c.translate(0, -2);
    c.scale(1.3, 1.3);
    fly(c, t, P, smooth(a), r);
  }
  c.restore();
}

registerSubject(
  'screwworm_fly',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_screwworm_fly', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawFly(c, args)));
  },
  [{ name: 'screwworm_fly', fn: 'draw_screwworm_fly' }],
);
