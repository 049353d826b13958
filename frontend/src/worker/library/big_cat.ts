// A big cat side on, facing right, for the cheetah and the leopard: the torso, legs, tail and a
// round-skulled head with a short muzzle, its coat marked with solid spots or rosettes. The
// species set the proportions, the colours and the markings; the gaits come from the rig.
import type { Context } from '../cairo';
import { Random } from '../pyrandom';
import { bez, mix, setc, smooth, tone, type Pt } from '../drawkit/basics';
import { curve_through } from '../drawkit/film';
import { limb, solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import type { PyModule } from '../pymodules';
import { subjectEye, type EyeFeel } from './eyes';
import { drawLeg, extension, gaitAt, placeLegs, type Gait, type Rig } from './quadruped';
import { catFace } from './cat_face';

export type Cat = {
  rig: Rig;
  torso: Pt[];
  shoulder: Pt;
  hip: Pt;
  ground: number;
  head: number; // head length, body units
  neck: number;
  tail: number; // tail length
  coat: string;
  belly: string;
  mark: string; // spots, rosettes, tear line
  nose: string;
  iris: string;
  pattern: 'spots' | 'rosettes';
  spotR: number;
  tear: boolean; // the black line from the eye to the mouth
  rings: boolean; // black rings and a white tip at the end of the tail
  mantle: string | null; // a cub's long grey mane along the back
  fit: number; // scale and shift (body units) that keep nose and tail tip inside the box
  dx: number;
};

export type CatPose = { gait: string; speed: number; amp: number; crouch: number; neck: number; tailUp: number };

const torsoAt = (cat: Cat, ext: number, arch: number): Pt[] =>
  cat.torso.map(([x, y]) => [x * (1 + 0.1 * ext), y < -0.1 ? y - arch * 0.035 * (1 - (x / 0.26) ** 2) : y]);

// Marks in body-local places (x along the body, y down from the top line), seeded.
function marksOf(r: Random, cat: Cat): { x: number; y: number; r: number; ang: number }[] {
  const out = [];
  const step = cat.pattern === 'rosettes' ? 0.055 : 0.032;
  for (let x = -0.27; x < 0.24; x += step) {
    for (let y = 0.0; y < 0.3; y += step * 0.9) {
      out.push({ x: x + r.uniform(-0.3, 0.3) * step, y: y + r.uniform(-0.3, 0.3) * step, r: cat.spotR * r.uniform(0.75, 1.2), ang: r.uniform(0, 2 * Math.PI) });
    }
  }
  return out;
}

function mark(c: Context, cat: Cat, x: number, y: number, R: number, ang: number, alpha = 1): void {
  if (cat.pattern === 'spots') {
    c.new_path();
    c.arc(x, y, R, 0, 2 * Math.PI);
    setc(c, cat.mark, 0.92 * alpha);
    c.fill();
    return;
  }
  // a rosette: a broken ring of dark blotches round a centre a shade darker than the coat
  c.new_path();
  c.arc(x, y, 1.1 * R, 0, 2 * Math.PI);
  setc(c, tone(cat.coat, -0.12), 0.8 * alpha);
  c.fill();
  for (let k = 0; k < 5; k++) {
    const a = ang + (k * 2 * Math.PI) / 5;
    c.new_path();
    c.save();
    c.translate(x + 1.35 * R * Math.cos(a), y + 1.35 * R * Math.sin(a));
    c.rotate(a + Math.PI / 2);
    c.scale(0.62 * R, 0.34 * R);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, cat.mark, 0.9 * alpha);
    c.fill();
  }
}

// The head in profile round (0, 0) at length h: ears, skull, muzzle, eye, tear line, whiskers.
export function catHead(explain: PyModule, c: Context, cat: Cat, x: number, y: number, h: number, ang: number, t: number, seed: number, feel: EyeFeel, earTwitch: number, open: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  const ear = (far: boolean) => {
    // small and rounded: black on the back, tawny at its front edge
    c.save();
    c.translate((far ? -0.16 : -0.09) * h, -0.23 * h);
    c.rotate(-0.2 + (far ? -0.25 : 0) + earTwitch);
    c.new_path();
    c.move_to(-0.08 * h, 0.04 * h);
    c.curve_to(-0.09 * h, -0.08 * h, -0.02 * h, -0.15 * h, 0.03 * h, -0.12 * h);
    c.curve_to(0.07 * h, -0.08 * h, 0.07 * h, 0, 0.06 * h, 0.05 * h);
    c.close_path();
    setc(c, far ? tone(cat.coat, -0.2) : cat.coat, 1);
    c.fill_preserve();
    c.clip();
    c.new_path();
    c.arc(-0.07 * h, -0.06 * h, 0.08 * h, 0, 2 * Math.PI);
    setc(c, cat.mark, far ? 0.7 : 0.9);
    c.fill();
    c.restore();
  };
  ear(true);
  const jaw = 0.1 * open;
  const shape: Pt[] = [[-0.3, 0.02], [-0.26, -0.16], [-0.1, -0.27], [0.1, -0.27], [0.26, -0.2], [0.38, -0.1], [0.46, -0.05], [0.49, 0.02], [0.46, 0.08], [0.38, 0.14], [0.3, 0.2 + jaw], [0.1, 0.22 + 0.6 * jaw], [-0.12, 0.2], [-0.26, 0.12]].map(([px, py]) => [px * h, py * h] as Pt);
  solid(explain, c, (g: Context) => curve_through(g, shape), cat.coat, 0.05 * h, -0.03 * h, 0.42 * h, 1, 0.2, 0.3, true);
  c.save();
  curve_through(c, shape);
  c.clip();
  // pale muzzle, chin and cheek; small spots on the crown
  c.new_path();
  c.save();
  c.translate(0.33 * h, 0.12 * h);
  c.scale(0.17 * h, 0.1 * h);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, cat.belly, 0.85);
  c.fill();
  c.new_path();
  c.save();
  c.translate(0.2 * h, -0.04 * h);
  c.scale(0.08 * h, 0.04 * h);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, cat.belly, 0.6);
  c.fill();
  const r = new Random(seed * 13 + 5);
  for (let i = 0; i < (cat.pattern === 'rosettes' ? 30 : 16); i++) {
    const px = r.uniform(-0.24, 0.16) * h, py = r.uniform(-0.25, -0.15) * h + Math.max(0, px / h) * 0.15 * h;
    c.new_path();
    c.arc(px, py, r.uniform(0.01, 0.018) * h, 0, 2 * Math.PI);
    setc(c, cat.mark, 0.85);
    c.fill();
  }
  if (cat.tear) {
    c.new_path();
    c.move_to(0.26 * h, -0.08 * h);
    c.curve_to(0.28 * h, -0.01 * h, 0.29 * h, 0.08 * h, 0.35 * h, 0.15 * h);
    setc(c, cat.mark, 1);
    c.set_line_width(0.03 * h);
    c.set_line_cap('round');
    c.stroke();
  }
  c.restore();
  // the mouth line, nose leather and whiskers
  c.new_path();
  c.move_to(0.46 * h, 0.09 * h);
  c.curve_to(0.42 * h, 0.13 * h, 0.37 * h, 0.15 * h, 0.3 * h, 0.16 * h + jaw * h);
  setc(c, '#1a1410', 0.8);
  c.set_line_width(Math.max(1, 0.016 * h));
  c.stroke();
  c.new_path();
  c.move_to(0.43 * h, -0.05 * h);
  c.curve_to(0.47 * h, -0.06 * h, 0.5 * h, -0.03 * h, 0.495 * h, 0.02 * h);
  c.line_to(0.45 * h, 0.025 * h);
  c.close_path();
  setc(c, cat.nose, 1);
  c.fill();
  for (let i = 0; i < 3; i++) {
    const wy = (0.06 + 0.025 * i) * h;
    c.new_path();
    c.move_to(0.41 * h, wy);
    c.curve_to(0.5 * h, wy - 0.015 * h, 0.56 * h, wy + 0.005 * h * Math.sin(2 * t + i), 0.62 * h, wy + 0.03 * h);
    setc(c, '#f4efe4', 0.5);
    c.set_line_width(Math.max(0.6, 0.005 * h));
    c.stroke();
  }
  subjectEye(c, 0.19 * h, -0.1 * h, 0.068 * h, t, seed, feel, { iris: cat.iris, pupil: 'round', lid: '#1a1410', ratio: 0.72, dilate: 0.4 }, 0.12);
  ear(false);
  c.restore();
}

// The tail along a curve from its root, spotted, ringed toward a white tip on a cheetah.
function tail(explain: PyModule, c: Context, cat: Cat, P: Pt[], w: number, coat: string): void {
  limb(explain, c, P, w, 0.6 * w, coat, 1, 0.15, false, 24);
  for (let i = 1; i < 14; i++) {
    const u = i / 14, [px, py] = bez(P, u);
    if (cat.rings && u > 0.62) {
      if (i % 2) {
        c.new_path();
        c.arc(px, py, 0.72 * w, 0, 2 * Math.PI);
        setc(c, cat.mark, 0.95);
        c.fill();
      }
    } else if (i % 2 === 0) mark(c, cat, px, py - 0.2 * w, 0.38 * w, u * 7, 0.9);
  }
  const [ex, ey] = P[3];
  c.new_path();
  c.arc(ex, ey, 0.62 * w, 0, 2 * Math.PI);
  setc(c, cat.rings ? '#f4efe4' : cat.mark, 1);
  c.fill();
}

// The whole cat at (X, Y) with size S in a pose.
export function drawCat(explain: PyModule, c: Context, cat: Cat, X0: number, Y: number, S0: number, t: number, p: CatPose, seed: number, feel: EyeFeel): void {
  const S = S0 * cat.fit, X = X0 + cat.dx * S0;
  const r = new Random(seed);
  const coat = tone(cat.coat, r.uniform(-0.04, 0.04));
  const body: Cat = { ...cat, coat };
  const g: Gait = p.amp > 0 ? gaitAt(p.gait, t * p.speed, p.amp, p.crouch) : gaitAt('stand', 0, 0, p.crouch);
  const ext = p.amp > 0 ? extension(g) : 0;
  const L = placeLegs(cat.rig, g, cat.shoulder, cat.hip, cat.ground);
  // a gallop lifts the body between strides
  const bob = p.gait === 'gallop' ? -0.02 * p.amp * Math.max(0, Math.sin(2 * Math.PI * t * p.speed)) : 0;
  const breathe = 0.005 * Math.sin(1.7 * t);
  const U = (q: Pt): Pt => [X + q[0] * S, Y + (q[1] + L.lower + bob) * S];
  const T = (q: Pt): Pt => [X + q[0] * S, Y + (q[1] + bob) * S];
  contact(c, X, Y + cat.ground * S, 0.62 * S, 0.32 - 0.12 * (bob ? 1 : 0), '#120c08', '#120c08');
  const paw = (J: Pt[], w: number, far: boolean) => {
    const [fx, fy] = J[J.length - 1];
    c.new_path();
    c.save();
    c.translate(fx + 0.4 * w, fy - 0.2 * w);
    c.scale(1.4 * w, 0.85 * w);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, far ? tone(coat, -0.16) : mix(coat, cat.belly, 0.3), 1);
    c.fill();
  };
  const legs = (i: 0 | 1, far: boolean) => {
    for (const [J, w] of [[L.hind[i], cat.rig.hindW], [L.fore[i], cat.rig.foreW]] as const) {
      const M = J.map(T);
      drawLeg(explain, c, M, w.map((v) => v * S), coat, far);
      if (!far) {
        // spots down the outside of the near legs
        for (let k = 0; k < 2; k++) {
          for (const u of [0.3, 0.65]) {
            const [ax, ay] = M[k], [bx, by] = M[k + 1];
            mark(c, body, ax + (bx - ax) * u, ay + (by - ay) * u, 0.24 * w[k] * S * (cat.pattern === 'rosettes' ? 0.7 : 1), u * 5 + k, 0.9);
          }
        }
      }
      paw(M, w[2] * S, far);
    }
  };
  // the tail: hanging in a curl at rest, held out behind for balance at speed
  const root = U([cat.torso[4][0] * (1 + 0.1 * ext) + 0.02, -0.13]);
  const L0 = cat.tail * S, sw = 0.1 * Math.sin(1.3 * t + r.uniform(0, 6)), up = p.tailUp;
  const tP: Pt[] = [
    root,
    [root[0] - 0.35 * L0, root[1] + (0.45 - 0.5 * up) * L0],
    [root[0] - (0.65 + 0.15 * up) * L0, root[1] + (0.85 - 0.95 * up) * L0],
    [root[0] - (0.8 + 0.15 * up) * L0 + sw * L0, root[1] + (0.62 - 0.75 * up) * L0 + 0.5 * sw * L0],
  ];
  legs(1, true);
  tail(explain, c, body, tP, 0.022 * S, coat);
  const outline = torsoAt(body, ext, -ext).map(([x, y]) => U([x, y + breathe * (y < -0.05 ? -1 : 1)]));
  const mid = U([0, -0.06]);
  solid(explain, c, (gc: Context) => curve_through(gc, outline), coat, mid[0], mid[1], 0.28 * S, 1, 0.25, 0.25, true);
  c.save();
  curve_through(c, outline);
  c.clip();
  c.new_path();
  c.save();
  c.translate(...U([-0.02, 0.06]));
  c.scale(0.24 * S, 0.05 * S);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, cat.belly, 0.85);
  c.fill();
  const top = Math.min(...cat.torso.map((q) => q[1]));
  for (const m of marksOf(new Random(seed * 31 + 11), body)) {
    const [mx, my] = U([m.x * (1 + 0.1 * ext), top + m.y]);
    mark(c, body, mx, my, m.r * S, m.ang, m.y > 0.2 ? 0.5 : 1);
  }
  c.restore();
  if (cat.mantle) {
    // the cub's mantle: long, soft silvery hair lying back along the neck and back
    c.set_line_cap('round');
    c.new_path();
    c.move_to(...outline[0]);
    for (const q of outline.slice(1, 4)) c.line_to(q[0], q[1]);
    setc(c, cat.mantle, 0.45);
    c.set_line_width(0.035 * S);
    c.set_line_join('round');
    c.stroke();
    for (let i = 0; i < 60; i++) {
      const u = i / 59, k = Math.min(2, Math.floor(u * 3)), f = u * 3 - k;
      const [bx, by] = outline[k], [ex, ey] = outline[k + 1];
      const px = bx + (ex - bx) * f, py = by + (ey - by) * f;
      const len = (0.045 + 0.02 * Math.sin(i * 2.3)) * S, sway = 0.006 * S * Math.sin(2 * t + i * 0.7);
      c.new_path();
      c.move_to(px, py + 0.01 * S);
      c.curve_to(px - 0.2 * len, py - 0.5 * len, px - 0.6 * len + sway, py - 0.7 * len, px - len + sway, py - 0.55 * len);
      setc(c, i % 3 ? cat.mantle : tone(cat.mantle, -0.12), 0.7);
      c.set_line_width(Math.max(0.8, 0.006 * S));
      c.stroke();
    }
  }
  legs(0, false);
  // the neck and head: level at a run, low and forward in a stalk
  const nb = U([cat.shoulder[0] + 0.06, cat.shoulder[1] - 0.04]);
  const hx = nb[0] + cat.neck * S * Math.cos(p.neck), hy = nb[1] + cat.neck * S * Math.sin(p.neck);
  limb(explain, c, [nb, [nb[0] + 0.4 * (hx - nb[0]), nb[1] + 0.4 * (hy - nb[1])], [nb[0] + 0.7 * (hx - nb[0]), nb[1] + 0.7 * (hy - nb[1])], [hx, hy]], 0.075 * S, 0.055 * S, coat, 1, 0.1, false, 12);
  const twitch = 0.2 * Math.max(0, Math.sin(3 * t + 2)) ** 12;
  catHead(explain, c, body, hx + 0.06 * cat.head * S, hy, cat.head * S, 0.1 + 0.4 * p.neck, t, seed, feel, twitch, 0);
  if (cat.mantle) {
    for (let i = 0; i < 14; i++) {
      const u = i / 13, px = nb[0] + (hx - nb[0]) * u, py = nb[1] + (hy - nb[1]) * u - 0.05 * S;
      const sway = 0.005 * S * Math.sin(2 * t + i);
      c.new_path();
      c.move_to(px, py + 0.015 * S);
      c.curve_to(px - 0.01 * S, py - 0.01 * S, px - 0.025 * S + sway, py - 0.025 * S, px - 0.045 * S + sway, py - 0.02 * S);
      setc(c, cat.mantle, 0.7);
      c.set_line_width(Math.max(0.8, 0.006 * S));
      c.stroke();
    }
  }
}

// The face from the front filling the box: it breathes, blinks, flicks an ear, parts its mouth.
export function drawCatClose(explain: PyModule, c: Context, cat: Cat, X: number, Y: number, S: number, t: number, a: number, seed: number, feel: EyeFeel): void {
  const r = new Random(seed);
  const body: Cat = { ...cat, coat: tone(cat.coat, r.uniform(-0.04, 0.04)) };
  catFace(explain, c, body, X, Y, S, t, seed, feel, smooth(a) * (0.5 + 0.5 * Math.sin(1.2 * t)));
}
