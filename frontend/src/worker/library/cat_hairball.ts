// A cat's hairball (trichobezoar): swallowed loose hair matted into a damp wad in the stomach
// and brought up as a sausage-shaped plug - narrow like the gullet it came through - about
// the cat's own fur colour, glistening with mucus and a little yellowish bile.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact, glow } from '../drawkit/devices';
import { importModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ fur: '#8a6a4c', grey: '#7b7670', ginger: '#c0803e', mucus: '#e8efe0', bile: '#c9b642', stomach: '#e49aa0', lining: '#c96a78', juice: '#d8c07a', shadow: '#1a120c' });
const POSES = ['rest', 'form', 'close'];

// The plug's outline: a lumpy sausage lying along x, length L, thickness h.
function plugPath(c: Context, x: number, y: number, L: number, h: number, rnd: Random, k: number): void {
  const n = 40, top: [number, number][] = [], bot: [number, number][] = [];
  const bumps = Array.from({ length: 6 }, () => rnd.uniform(-0.12, 0.12));
  for (let i = 0; i <= n; i++) {
    const u = i / n, end = Math.sqrt(Math.max(0, 1 - (2 * u - 1) ** 4));
    // smooth lumps: the seeded bumps blended along the length
    const f = u * 5, j = Math.min(4, Math.floor(f)), w = f - j;
    const b = (bumps[j] * (1 - w) + bumps[j + 1] * w) * h * end;
    top.push([x - L / 2 + L * u, y - (h / 2) * end * k - b]);
    bot.push([x - L / 2 + L * u, y + (h / 2) * end * k + 0.5 * b]);
  }
  c.new_path();
  top.forEach(([px, py], i) => (i ? c.line_to(px, py) : c.move_to(px, py)));
  for (let i = n; i >= 0; i--) c.line_to(bot[i][0], bot[i][1]);
  c.close_path();
}

// Matted hairs: short curved strokes mostly along the plug, in the fur's tones.
function hairs(c: Context, x: number, y: number, L: number, h: number, col: string, rnd: Random, n: number, along: number): void {
  c.set_line_cap('round');
  for (let i = 0; i < n; i++) {
    const px = x + rnd.uniform(-0.48, 0.48) * L, py = y + rnd.uniform(-0.45, 0.45) * h;
    const ang = along * rnd.uniform(-0.5, 0.5) + (1 - along) * rnd.uniform(0, Math.PI), len = rnd.uniform(0.08, 0.2) * L;
    c.new_path();
    c.move_to(px - 0.5 * len * Math.cos(ang), py - 0.5 * len * Math.sin(ang));
    c.curve_to(px, py - 0.1 * len, px, py + 0.1 * len, px + 0.5 * len * Math.cos(ang), py + 0.5 * len * Math.sin(ang));
    setc(c, tone(col, rnd.uniform(-0.25, 0.25)), 0.85);
    c.set_line_width(Math.max(0.6, 0.006 * L));
    c.stroke();
  }
}

function glisten(c: Context, x: number, y: number, L: number, h: number, t: number, rnd: Random): void {
  for (let i = 0; i < 7; i++) {
    const px = x + rnd.uniform(-0.4, 0.4) * L, py = y - rnd.uniform(0.05, 0.35) * h;
    c.new_path();
    c.arc(px, py, rnd.uniform(0.01, 0.02) * L, 0, 2 * Math.PI);
    setc(c, CAST.mucus, 0.35 + 0.3 * Math.sin(2 * t + i));
    c.fill();
  }
}

function drawHairball(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const explain = importModule('explain');
  const v = new Random(seed);
  const col = [CAST.fur, CAST.grey, CAST.ginger][Math.floor(v.uniform(0, 3))];
  if (P === 'form') {
    // the stomach: loose swallowed hairs gather and mat into a wad as amount grows
    const k = smooth(a);
    const sq = 1 + 0.03 * Math.sin(2 * Math.PI * 0.3 * t);
    const stomach = (g: Context) => {
      g.new_path();
      g.move_to(X - 0.3 * S, Y - 0.38 * S);
      g.curve_to(X - 0.44 * S * sq, Y - 0.1 * S, X - 0.3 * S, Y + 0.4 * S, X + 0.05 * S, Y + 0.36 * S);
      g.curve_to(X + 0.34 * S, Y + 0.33 * S, X + 0.46 * S * sq, Y + 0.05 * S, X + 0.38 * S, Y - 0.12 * S);
      g.curve_to(X + 0.3 * S, Y - 0.22 * S, X + 0.1 * S, Y - 0.2 * S, X - 0.05 * S, Y - 0.08 * S);
      g.curve_to(X - 0.14 * S, Y - 0.02 * S, X - 0.16 * S, Y - 0.2 * S, X - 0.18 * S, Y - 0.38 * S);
      g.close_path();
    };
    solid(explain, c, stomach, CAST.stomach, X, Y, 0.4 * S, 1, 0.25, 0.2, true);
    c.save();
    stomach(c);
    c.clip();
    // folds of the lining (rugae) and the pool of stomach juice
    c.set_line_width(Math.max(1, 0.01 * S));
    for (let i = 0; i < 6; i++) {
      c.new_path();
      c.move_to(X - 0.3 * S, Y - 0.05 * S + i * 0.06 * S);
      c.curve_to(X - 0.1 * S, Y + i * 0.06 * S, X + 0.1 * S, Y - 0.1 * S + i * 0.06 * S, X + 0.4 * S, Y - 0.05 * S + i * 0.05 * S);
      setc(c, CAST.lining, 0.5);
      c.stroke();
    }
    c.new_path();
    c.rectangle(X - 0.5 * S, Y + 0.18 * S + 0.01 * S * Math.sin(1.5 * t), S, 0.3 * S);
    setc(c, CAST.juice, 0.45);
    c.fill();
    const r = new Random(seed + 3);
    const cx = X + 0.02 * S, cy = Y + 0.12 * S;
    c.set_line_cap('round');
    for (let i = 0; i < 60; i++) {
      const fx = X + r.uniform(-0.3, 0.35) * S, fy = Y + r.uniform(-0.05, 0.3) * S;
      const px = fx + (cx - fx) * k * r.uniform(0.7, 1), py = fy + (cy - fy) * k * r.uniform(0.7, 1) + 0.01 * S * Math.sin(t + i);
      const ang = r.uniform(0, Math.PI) * (1 - k), len = r.uniform(0.04, 0.07) * S;
      c.new_path();
      c.move_to(px - len * Math.cos(ang), py - len * Math.sin(ang));
      c.line_to(px + len * Math.cos(ang), py + len * Math.sin(ang));
      setc(c, tone(col, r.uniform(-0.2, 0.2)), 0.9);
      c.set_line_width(Math.max(0.6, 0.006 * S));
      c.stroke();
    }
    if (k > 0.4) {
      const g = (k - 0.4) / 0.6;
      plugPath(c, cx, cy, 0.32 * S * g, 0.12 * S * g, new Random(5), 1);
      setc(c, tone(col, -0.1), 0.85 * g);
      c.fill();
    }
    c.restore();
    return;
  }
  if (P === 'close') {
    // the matted wad up close: hairs felted every which way, wet highlights shifting
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.set_source(radial(X - 0.1 * S, Y - 0.1 * S, 0, X, Y, 0.7 * S, [[0, tone(col, 0.05), 1], [1, tone(col, -0.3), 1]]));
    c.fill();
    hairs(c, X, Y, S, S, col, new Random(9), 260, 0.3);
    glow(c, X + 0.15 * S, Y + 0.2 * S, 0.18 * S, CAST.bile, 0.35);
    glisten(c, X, Y + 0.3 * S, S * (0.9 + 0.1 * a), S, t, new Random(4));
    c.restore();
    return;
  }
  // on the floor: the plug lying damp, a smear of bile, its wet sheen catching the light
  const L = 0.78 * S, h = 0.24 * S, breathe = 1 + 0.01 * Math.sin(1.2 * t);
  contact(c, X, Y + 0.14 * S, 0.9 * S, 0.4, CAST.shadow, CAST.shadow);
  c.save();
  c.translate(X, Y);
  c.scale(1, 0.45);
  glow(c, 0.05 * S, 0.26 * S, 0.4 * S, mix(CAST.bile, CAST.mucus, 0.5), 0.35);
  c.restore();
  const shape = new Random(11);
  solid(explain, c, (g: Context) => plugPath(g, X, Y, L, h, new Random(11), breathe), col, X, Y, 0.3 * S, 1, 0.3, 0.5, true);
  c.save();
  plugPath(c, X, Y, L, h, shape, breathe);
  c.clip();
  hairs(c, X, Y, L, h, col, new Random(seed + 20), 120, 1);
  glow(c, X + 0.15 * S, Y + 0.03 * S, 0.09 * S, CAST.bile, 0.4);
  c.restore();
  glisten(c, X, Y, L, h, t, new Random(seed + 30));
}

registerSubject(
  'cat_hairball',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_cat_hairball_trichobezoar', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawHairball('cat_hairball_trichobezoar', c, args)));
  },
  [{ name: 'cat_hairball_trichobezoar', fn: 'draw_cat_hairball_trichobezoar' }],
);
