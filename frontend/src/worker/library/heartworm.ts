// Heartworm (Dirofilaria immitis): long, thread-thin, creamy-white roundworms - females up to
// about 30 cm, males shorter with a tightly coiled tail - living in the pulmonary arteries and
// the right side of the heart of dogs and cats; their young (microfilariae), tiny wriggling
// threads thinner than a red blood cell is wide, swim in the blood, where a mosquito picks
// them up.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { importModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { clipCloseUp } from './paths';

const CAST = castOf({ worm: '#f1e8d2', wormShade: '#c9b894', gut: '#d8c7a0', heart: '#a8313a', heartDark: '#6e1c24', artery: '#c45a62', blood: '#5a0f16', rbc: '#d2333c', plasma: '#f0d2a0' });
const POSES = ['rest', 'heart', 'microfilaria', 'close'];

type Pt = [number, number];

// A worm as a wavy line along a guide curve, its wave travelling as it swims.
function wormPoints(guide: (u: number) => Pt, n: number, amp: number, waves: number, phase: number): Pt[] {
  const pts: Pt[] = [];
  for (let i = 0; i <= n; i++) {
    const u = i / n;
    const [x, y] = guide(u), [x2, y2] = guide(Math.min(1, u + 1e-3));
    const [x0, y0] = guide(Math.max(0, u - 1e-3));
    const dx = x2 - x0, dy = y2 - y0, L = Math.hypot(dx, dy) || 1;
    const off = amp * Math.sin(2 * Math.PI * waves * u - phase) * Math.sin(Math.PI * Math.min(1, u * 4, (1 - u) * 4));
    pts.push([x - (dy / L) * off, y + (dx / L) * off]);
  }
  return pts;
}

function strokeWorm(c: Context, pts: Pt[], w: number, coil: boolean): void {
  const path = () => {
    c.new_path();
    pts.forEach(([x, y], i) => (i ? c.line_to(x, y) : c.move_to(x, y)));
  };
  c.set_line_cap('round');
  c.set_line_join('round');
  path();
  setc(c, tone(CAST.wormShade, -0.25), 1);
  c.set_line_width(w + 1.2);
  c.stroke();
  path();
  setc(c, CAST.worm, 1);
  c.set_line_width(w);
  c.stroke();
  // the gut showing faintly down the middle
  path();
  setc(c, CAST.gut, 0.6);
  c.set_line_width(Math.max(0.5, 0.3 * w));
  c.stroke();
  if (coil) {
    // the male's tail coils in a tight spiral
    const [x, y] = pts[pts.length - 1];
    c.new_path();
    for (let i = 0; i <= 30; i++) {
      const ang = (i / 30) * 4 * Math.PI, r = 2.2 * w * (1 - i / 36);
      c.line_to(x + r * Math.cos(ang) - 2.2 * w, y + r * Math.sin(ang));
    }
    setc(c, CAST.worm, 1);
    c.set_line_width(0.8 * w);
    c.stroke();
  }
}

function tangle(c: Context, X: number, Y: number, S: number, t: number, n: number, w: number, rnd: Random, clip?: (g: Context) => void): void {
  c.save();
  if (clip) {
    clip(c);
    c.clip();
  }
  for (let i = 0; i < n; i++) {
    const x0 = X + rnd.uniform(-0.15, 0.15) * S, y0 = Y + rnd.uniform(-0.15, 0.15) * S;
    const ang = rnd.uniform(0, 2 * Math.PI), bend = rnd.uniform(-1.6, 1.6), len = rnd.uniform(0.55, 0.7) * S;
    const sp = rnd.uniform(0.8, 1.4), male = i % 3 === 2;
    const guide = (u: number): Pt => {
      const a2 = ang + bend * (u - 0.5) + 0.2 * Math.sin(0.7 * t + i);
      const r = len * (u - 0.5) * (male ? 0.65 : 1);
      return [x0 + r * Math.cos(a2) + 0.05 * S * Math.sin(3 * u + i), y0 + r * Math.sin(a2)];
    };
    strokeWorm(c, wormPoints(guide, 80, 0.025 * S, 3.5, sp * 2.2 * t + i), w, male);
  }
  c.restore();
}

function heartView(c: Context, X: number, Y: number, S: number, t: number, a: number, seed: number): void {
  const explain = importModule('explain');
  const beat = 1 + 0.04 * Math.max(0, Math.sin(2 * Math.PI * 1.8 * t));
  // the heart, its right ventricle opened and the pulmonary artery trunk splitting above
  const heart = (g: Context) => {
    g.new_path();
    g.move_to(X - 0.02 * S, Y - 0.1 * S);
    g.curve_to(X - 0.36 * S * beat, Y - 0.14 * S, X - 0.36 * S * beat, Y + 0.2 * S, X + 0.05 * S, Y + 0.44 * S);
    g.curve_to(X + 0.32 * S * beat, Y + 0.2 * S, X + 0.36 * S * beat, Y - 0.12 * S, X + 0.12 * S, Y - 0.12 * S);
    g.close_path();
  };
  solid(explain, c, heart, CAST.heart, X, Y + 0.12 * S, 0.33 * S, 1, 0.3, 0.3, true);
  const artery = (g: Context) => {
    g.new_path();
    g.move_to(X - 0.12 * S, Y + 0.02 * S);
    g.curve_to(X - 0.12 * S, Y - 0.2 * S, X - 0.08 * S, Y - 0.3 * S, X - 0.3 * S, Y - 0.4 * S);
    g.line_to(X - 0.24 * S, Y - 0.47 * S);
    g.curve_to(X - 0.1 * S, Y - 0.4 * S, X, Y - 0.4 * S, X + 0.14 * S, Y - 0.47 * S);
    g.line_to(X + 0.2 * S, Y - 0.4 * S);
    g.curve_to(X + 0.05 * S, Y - 0.3 * S, X + 0.06 * S, Y - 0.2 * S, X + 0.06 * S, Y + 0.02 * S);
    g.close_path();
  };
  artery(c);
  setc(c, CAST.artery, 1);
  c.fill();
  // the opened chamber and the vessel's inside, dark with blood
  const inside = (g: Context) => {
    g.new_path();
    g.move_to(X - 0.1 * S, Y + 0.0 * S);
    g.curve_to(X - 0.1 * S, Y - 0.2 * S, X - 0.06 * S, Y - 0.28 * S, X - 0.27 * S, Y - 0.4 * S);
    g.line_to(X - 0.25 * S, Y - 0.43 * S);
    g.curve_to(X - 0.1 * S, Y - 0.36 * S, X - 0.0 * S, Y - 0.36 * S, X + 0.15 * S, Y - 0.44 * S);
    g.line_to(X + 0.17 * S, Y - 0.41 * S);
    g.curve_to(X + 0.03 * S, Y - 0.3 * S, X + 0.04 * S, Y - 0.2 * S, X + 0.04 * S, Y + 0.0 * S);
    g.curve_to(X + 0.12 * S, Y + 0.1 * S, X + 0.02 * S, Y + 0.3 * S, X - 0.1 * S, Y + 0.2 * S);
    g.curve_to(X - 0.2 * S, Y + 0.1 * S, X - 0.16 * S, Y + 0.02 * S, X - 0.1 * S, Y + 0.0 * S);
    g.close_path();
  };
  inside(c);
  c.set_source(radial(X - 0.05 * S, Y - 0.05 * S, 0, X - 0.05 * S, Y - 0.05 * S, 0.4 * S, [[0, CAST.blood, 1], [1, CAST.heartDark, 1]]));
  c.fill();
  // the worms, more of them as amount grows, lying along the vessel and down into the chamber
  const n = 2 + Math.round(6 * smooth(a));
  const rnd = new Random(seed * 13 + 1);
  c.save();
  inside(c);
  c.clip();
  for (let i = 0; i < n; i++) {
    const side = rnd.uniform(-1, 1), male = i % 3 === 2;
    const guide = (u: number): Pt => {
      // from one branch of the artery down the trunk and into the ventricle
      const v = u;
      const bx = side > 0 ? X + 0.14 * S : X - 0.25 * S;
      if (v < 0.35) {
        const k = v / 0.35;
        return [bx + (X - 0.03 * S - bx) * k, Y - 0.42 * S + 0.14 * S * k];
      }
      const k = (v - 0.35) / 0.65;
      return [X - 0.03 * S + 0.03 * S * side + 0.05 * S * Math.sin(3 * k + i), Y - 0.28 * S + 0.45 * S * k];
    };
    strokeWorm(c, wormPoints(guide, 90, 0.012 * S, 5, 2 * t + i * 1.3), Math.max(1.2, 0.011 * S), male);
  }
  c.restore();
}

function bloodView(c: Context, X: number, Y: number, S: number, t: number, a: number, seed: number): void {
  // plasma with red blood cells drifting by and microfilariae thrashing among them
  c.save();
  clipCloseUp(c, X, Y, S);
  c.new_path();
  c.arc(X, Y, 0.48 * S, 0, 2 * Math.PI);
  setc(c, CAST.plasma, 1);
  c.fill();
  const rnd = new Random(6);
  for (let i = 0; i < 26; i++) {
    const x = X + (((rnd.uniform(0, 1) + 0.05 * t) % 1) - 0.5) * S, y = Y + rnd.uniform(-0.5, 0.5) * S, r = 0.055 * S;
    c.new_path();
    c.arc(x, y, r, 0, 2 * Math.PI);
    c.set_source(radial(x, y, 0.2 * r, x, y, r, [[0, mix(CAST.rbc, '#ffffff', 0.25), 1], [0.7, CAST.rbc, 1], [1, tone(CAST.rbc, -0.25), 1]]));
    c.fill();
  }
  const n = 2 + Math.round(4 * smooth(a));
  const r2 = new Random(seed + 40);
  for (let i = 0; i < n; i++) {
    const x0 = X + r2.uniform(-0.3, 0.3) * S, y0 = Y + r2.uniform(-0.3, 0.3) * S, ang = r2.uniform(0, Math.PI);
    const guide = (u: number): Pt => [x0 + (u - 0.5) * 0.36 * S * Math.cos(ang), y0 + (u - 0.5) * 0.36 * S * Math.sin(ang)];
    strokeWorm(c, wormPoints(guide, 60, 0.03 * S, 2.5, 7 * t + i), Math.max(1, 0.009 * S), false);
  }
  c.restore();
  c.new_path();
  c.arc(X, Y, 0.48 * S, 0, 2 * Math.PI);
  setc(c, '#ffffff', 0.25);
  c.set_line_width(Math.max(1, 0.01 * S));
  c.stroke();
}

function drawHeartworm(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  if (P === 'heart') return heartView(c, X, Y, S, t, a, seed);
  if (P === 'microfilaria') return bloodView(c, X, Y, S, t, a, seed);
  if (P === 'close') {
    // the worm's front end up close: the smooth rounded head with its small mouth
    const guide = (u: number): Pt => [X - 0.55 * S + 0.85 * S * u, Y + 0.15 * S * Math.sin(1.5 * u + 0.5 * t)];
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    const pts = wormPoints(guide, 60, 0.04 * S * (0.4 + 0.6 * a), 1.2, 1.5 * t);
    strokeWorm(c, pts, 0.18 * S, false);
    const [hx, hy] = pts[pts.length - 1];
    c.new_path();
    c.arc(hx, hy, 0.09 * S, 0, 2 * Math.PI);
    c.set_source(radial(hx - 0.03 * S, hy - 0.03 * S, 0, hx, hy, 0.09 * S, [[0, '#ffffff', 1], [1, CAST.worm, 1]]));
    c.fill();
    c.new_path();
    c.arc(hx + 0.07 * S, hy, 0.01 * S, 0, 2 * Math.PI);
    setc(c, tone(CAST.wormShade, -0.4), 1);
    c.fill();
    // its cuticle's fine rings
    c.set_line_width(Math.max(0.5, 0.003 * S));
    for (let i = 4; i < pts.length - 2; i += 2) {
      const [x, y] = pts[i];
      c.new_path();
      c.move_to(x, y - 0.085 * S);
      c.line_to(x, y + 0.085 * S);
      setc(c, CAST.wormShade, 0.5);
      c.stroke();
    }
    c.restore();
    return;
  }
  // the tangle writhes harder as amount grows
  tangle(c, X, Y, S, t * (0.5 + 0.5 * a), 5, Math.max(1.5, 0.018 * S), new Random(seed * 7 + 3));
}

registerSubject(
  'heartworm',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_heartworm_dirofilaria_immitis', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawHeartworm('heartworm_dirofilaria_immitis', c, args)));
  },
  [{ name: 'heartworm_dirofilaria_immitis', fn: 'draw_heartworm_dirofilaria_immitis' }],
);
