// A dog's trunk cut across behind the shoulders, seen from behind: the loose skin and its coat
// round a body wall of fat, muscle and ribs, the backbone at the top, the lungs either side and
// the heart low in the middle. Shaking, the skin swings round the body in a wide arc, twisting
// back and forth faster than the body itself and throwing water off the fur tips.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ellipse } from './paths';

const CAST = castOf({
  fur: '#c08a4e', saddle: '#3a2616', furTip: '#e2b97c', skin: '#e9b3a0', fat: '#f1d79a', muscle: '#b8463e', rib: '#efe6d2',
  bone: '#e8dcc0', cord: '#f3e9a8', lung: '#e79a9a', heart: '#9c2a2e', cavity: '#5a2226', water: '#bfe6ff',
});
const POSES = ['rest', 'shake', 'close'];

// How far the loose skin has turned round the trunk: a twist back and forth while shaking
// (a real dog swings about four times a second; slowed here so the eye can follow it).
function twist(P: string, t: number, a: number): number {
  if (P === 'shake') return 1.2 * smooth(a) * Math.sin(2 * Math.PI * 4.5 * t * 0.25);
  return 0.02 * Math.sin(1.6 * t);
}

// The coat: hairs rooted in the skin ring, leaning back against the way the skin swings.
function coat(c: Context, x: number, y: number, rx: number, ry: number, len: number, turn: number, lean: number, rnd: Random, wet: number, saddle = true): void {
  const n = 260;
  c.set_line_cap('round');
  for (let i = 0; i < n; i++) {
    const ang = (2 * Math.PI * i) / n + turn + rnd.uniform(-0.02, 0.02);
    const bx = x + rx * Math.cos(ang), by = y + ry * Math.sin(ang);
    const L = len * rnd.uniform(0.75, 1.1) * (1 - 0.35 * wet);
    const out = ang - lean * rnd.uniform(0.8, 1.2);
    const ex = bx + L * Math.cos(out + 0.25 * lean), ey = by + L * Math.sin(out + 0.25 * lean);
    c.new_path();
    c.move_to(bx, by);
    c.curve_to(bx + 0.5 * L * Math.cos(ang), by + 0.5 * L * Math.sin(ang), ex, ey, ex, ey);
    // a darker saddle over the back turns with the skin, so the twist shows
    const back = Math.cos(ang - turn + Math.PI / 2);
    const base = saddle && back > 0.6 ? CAST.saddle : CAST.fur;
    setc(c, mix(base, CAST.furTip, rnd.uniform(0, base === CAST.fur ? 0.6 : 0.1)), 1);
    c.set_line_width(Math.max(0.7, 0.1 * len));
    c.stroke();
  }
}

// Drops leave the fur tips along the skin's direction of travel and fly off, fading.
function drops(c: Context, x: number, y: number, R: number, t: number, speed: number, reach: number, rnd: Random): void {
  if (speed <= 0.01) return;
  for (let i = 0; i < 26; i++) {
    const ph = rnd.uniform(0, 1), at = rnd.uniform(0, 2 * Math.PI), dir = i % 2 ? 1 : -1;
    const u = (t * 0.9 + ph) % 1;
    const d = R + u * reach;
    const ang = at + dir * 0.5 * u;
    const px = x + d * Math.cos(ang), py = y + d * Math.sin(ang) + 0.25 * reach * u * u;
    const r = (0.012 + 0.01 * rnd.uniform(0, 1)) * R * 3 * (1 - 0.4 * u);
    c.new_path();
    ellipse(c, px, py, r, r * 1.25);
    setc(c, CAST.water, (0.6 + 0.4 * speed) * (1 - u));
    c.fill();
    c.new_path();
    c.arc(px - 0.3 * r, py - 0.35 * r, 0.3 * r, 0, 2 * Math.PI);
    setc(c, '#ffffff', (0.3 + 0.5 * speed) * (1 - u));
    c.fill();
  }
}

function section(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, turn: number, lean: number, shaking: number, rnd: Random, tint: string): void {
  const breath = 1 + 0.015 * Math.sin(1.6 * t);
  const rx = 0.29 * S * breath, ry = 0.32 * S * breath;
  coat(c, X, Y, rx * 1.04, ry * 1.04, 0.08 * S, turn, lean, rnd, shaking);
  c.new_path();
  ellipse(c, X, Y, rx * 1.05, ry * 1.05);
  setc(c, tone(CAST.skin, -0.05), 1);
  c.fill();
  solid(explain, c, (g: Context) => ellipse(g, X, Y, rx, ry), tint, X, Y, rx, 1, 0.15, 0.2, false);
  // the body wall: fat under the skin, then muscle, then the ribs round the chest cavity
  c.new_path();
  ellipse(c, X, Y, rx * 0.94, ry * 0.94);
  setc(c, CAST.fat, 1);
  c.fill();
  c.new_path();
  ellipse(c, X, Y, rx * 0.86, ry * 0.86);
  c.set_source(radial(X, Y, 0.4 * rx, X, Y, rx, [[0, tone(CAST.muscle, -0.1), 1], [1, CAST.muscle, 1]]));
  c.fill();
  c.new_path();
  ellipse(c, X, Y + 0.03 * S, rx * 0.7, ry * 0.7);
  setc(c, CAST.cavity, 1);
  c.fill();
  for (let k = 0; k < 12; k++) {
    const ang = -Math.PI / 2 + 0.5 + (k / 11) * (2 * Math.PI - 1);
    c.new_path();
    ellipse(c, X + rx * 0.74 * Math.cos(ang), Y + 0.03 * S + ry * 0.74 * Math.sin(ang), 0.022 * S, 0.022 * S);
    setc(c, CAST.rib, 1);
    c.fill();
  }
  // lungs either side, the heart low between them; they swell and settle with each breath
  for (const side of [-1, 1]) {
    c.new_path();
    c.save();
    c.translate(X + side * 0.11 * S, Y + 0.0 * S);
    c.scale(breath * 0.085 * S, breath * 0.15 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    c.set_source(radial(X + side * 0.1 * S, Y - 0.04 * S, 0, X + side * 0.11 * S, Y, 0.15 * S, [[0, tone(CAST.lung, 0.12), 1], [1, CAST.lung, 1]]));
    c.fill();
  }
  const beat = 1 + 0.05 * Math.max(0, Math.sin(7 * t));
  c.new_path();
  ellipse(c, X, Y + 0.1 * S, 0.065 * S * beat, 0.075 * S * beat);
  setc(c, CAST.heart, 1);
  c.fill();
  // the backbone at the top: the vertebra's body, its arch round the cord and the spine above
  const vy = Y - 0.15 * S;
  c.new_path();
  ellipse(c, X, vy + 0.03 * S, 0.05 * S, 0.035 * S);
  setc(c, CAST.bone, 1);
  c.fill();
  c.new_path();
  ellipse(c, X, vy - 0.03 * S, 0.04 * S, 0.035 * S);
  setc(c, CAST.bone, 1);
  c.fill();
  c.new_path();
  ellipse(c, X, vy - 0.03 * S, 0.018 * S, 0.016 * S);
  setc(c, CAST.cord, 1);
  c.fill();
  c.new_path();
  c.move_to(X - 0.015 * S, vy - 0.06 * S);
  c.line_to(X, vy - 0.12 * S);
  c.line_to(X + 0.015 * S, vy - 0.06 * S);
  c.close_path();
  setc(c, CAST.bone, 1);
  c.fill();
}

function drawTrunk(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const explain = importModule('explain');
  const vr = new Random(seed);
  const tint = mix(CAST.skin, '#c98f7e', vr.uniform(0, 0.5));
  const furRnd = new Random(7);
  const turn = twist(P, t, a);
  // the coat lags behind the skin: it leans against the skin's speed
  const speed = P === 'shake' ? Math.cos(2 * Math.PI * 4.5 * t * 0.25) * smooth(a) : 0;
  if (P === 'close') {
    // the skin of the back up close: follicles in the pink skin over fat and muscle, long
    // hairs whipping one way then the other, water flung from their tips
    const x0 = X - 0.48 * S, w = 0.96 * S;
    const skinY = (u: number) => Y + 0.12 * S + 0.05 * S * ((u - 0.5) * 2) ** 2;
    c.save();
    c.new_path();
    c.rectangle(x0, Y - 0.48 * S, w, 0.96 * S);
    c.clip();
    const band = (dy0: number, dy1: number, col: string) => {
      c.new_path();
      for (let i = 0; i <= 24; i++) c.line_to(x0 + (w * i) / 24, skinY(i / 24) + dy0);
      for (let i = 24; i >= 0; i--) c.line_to(x0 + (w * i) / 24, skinY(i / 24) + dy1);
      c.close_path();
      setc(c, col, 1);
      c.fill();
    };
    band(0.16 * S, 0.5 * S, CAST.muscle);
    band(0.06 * S, 0.16 * S, CAST.fat);
    band(0, 0.06 * S, tint);
    const swing = Math.sin(2 * Math.PI * 1.1 * t) * (0.25 + 0.75 * smooth(a));
    const hr = new Random(5);
    c.set_line_cap('round');
    for (let i = 0; i < 46; i++) {
      const u = (i + hr.uniform(0, 0.8)) / 46, bx = x0 + w * u, by = skinY(u) + 0.02 * S;
      c.new_path();
      ellipse(c, bx, by + 0.015 * S, 0.008 * S, 0.02 * S);
      setc(c, tone(tint, -0.3), 0.8);
      c.fill();
      const L = hr.uniform(0.42, 0.55) * S, bend = swing * hr.uniform(0.8, 1.2);
      const ex = bx + L * Math.sin(0.9 * bend), ey = by - L * Math.cos(0.9 * bend);
      c.new_path();
      c.move_to(bx, by);
      c.curve_to(bx, by - 0.4 * L, bx + 0.5 * L * Math.sin(0.5 * bend), by - 0.8 * L, ex, ey);
      setc(c, mix(hr.uniform(0, 1) < 0.4 ? CAST.saddle : CAST.fur, CAST.furTip, hr.uniform(0, 0.5)), 1);
      c.set_line_width(Math.max(1, 0.012 * S));
      c.stroke();
      // a drop clings to every few tips and is flung off when the hair whips
      if (i % 3 === 0) {
        const fly = Math.abs(swing) > 0.6 ? (Math.abs(swing) - 0.6) / 0.4 : 0;
        const dx = ex + Math.sign(swing) * fly * 0.12 * S, dy = ey - fly * 0.05 * S;
        const r = (0.012 + 0.006 * ((i * 7 + seed) % 3)) * S;
        c.new_path();
        ellipse(c, dx, dy, r, 1.2 * r);
        setc(c, CAST.water, 0.85);
        c.fill();
        c.new_path();
        c.arc(dx - 0.35 * r, dy - 0.4 * r, 0.3 * r, 0, 2 * Math.PI);
        setc(c, '#ffffff', 0.8);
        c.fill();
      }
    }
    c.restore();
    return;
  }
  if (P === 'shake' && a > 0.05) {
    // the arc the loose skin sweeps through, either side of the back
    const sw = 1.2 * smooth(a);
    c.new_path();
    c.arc(X, Y, 0.44 * S, -Math.PI / 2 - sw, -Math.PI / 2 + sw);
    setc(c, CAST.furTip, 0.35);
    c.set_line_width(Math.max(1, 0.012 * S));
    c.set_dash([0.03 * S, 0.02 * S], 0);
    c.stroke();
    c.set_dash([], 0);
  }
  section(explain, c, X, Y, S, t, turn, 0.6 * speed, Math.abs(speed), furRnd, tint);
  if (P === 'shake') drops(c, X, Y, 0.38 * S, t, Math.abs(speed) * smooth(a), 0.09 * S, new Random(seed + 11));
}

const NAMES = ['dog_trunk_cross_section', 'animal_trunk_fur_arc'];

registerSubject(
  'dog_trunk_cross_section',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawTrunk(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
