// The German cockroach, Blattella germanica, from above: a small tan-brown cockroach about
// 1.3 cm long, two dark parallel stripes down its pale shield (pronotum), the head tucked
// beneath it with long thin antennae, tan wings folded over the abdomen, six spiny legs and a
// pair of cerci at the rear.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone } from '../drawkit/basics';
import { limb, solid } from '../drawkit/bodies';
import { contact, glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ wing: '#b98a4e', shield: '#d7b07a', stripe: '#4a2e18', head: '#8a5e34', leg: '#a77a48', spine: '#5a3a1e', antenna: '#7a5230', eye: '#2a1a10', bait: '#c98a2a', shade: '#140e08' });
const POSES = ['rest', 'run', 'feed', 'close'];

type Pose = { x: number; y: number; s: number; t: number; gait: number; step: number; feed: number; col: string; r: Random };

// A jointed leg from the body: femur then tibia with its spines, then a thin tarsus.
function leg(explain: PyModule, c: Context, hx: number, hy: number, a1: number, a2: number, l1: number, l2: number, s: number): void {
  const kx = hx + Math.cos(a1) * l1, ky = hy + Math.sin(a1) * l1;
  const fx = kx + Math.cos(a2) * l2, fy = ky + Math.sin(a2) * l2;
  limb(explain, c, [[hx, hy], [(2 * hx + kx) / 3, (2 * hy + ky) / 3], [(hx + 2 * kx) / 3, (hy + 2 * ky) / 3], [kx, ky]], 0.012 * s, 0.008 * s, CAST.leg, 1, 0.2, true, 10);
  limb(explain, c, [[kx, ky], [(2 * kx + fx) / 3, (2 * ky + fy) / 3], [(kx + 2 * fx) / 3, (ky + 2 * fy) / 3], [fx, fy]], 0.007 * s, 0.004 * s, CAST.leg, 1, 0.2, true, 10);
  c.set_line_width(Math.max(0.6, 0.003 * s));
  c.set_line_cap('round');
  for (let i = 1; i < 6; i++) {
    const u = i / 6, px = kx + (fx - kx) * u, py = ky + (fy - ky) * u;
    for (const side of [-1, 1]) {
      const sa = a2 + side * 0.6;
      c.new_path();
      c.move_to(px, py);
      c.line_to(px + Math.cos(sa) * 0.012 * s, py + Math.sin(sa) * 0.012 * s);
      setc(c, CAST.spine, 0.9);
      c.stroke();
    }
  }
  const tx = fx + Math.cos(a2 + 0.2) * 0.05 * s, ty = fy + Math.sin(a2 + 0.2) * 0.05 * s;
  c.new_path();
  c.move_to(fx, fy);
  c.line_to(tx, ty);
  setc(c, tone(CAST.leg, -0.15), 1);
  c.set_line_width(Math.max(0.8, 0.005 * s));
  c.stroke();
}

// A long thin antenna: swept out and back while it stands or runs, curled in toward the food
// while it feeds.
function antenna(c: Context, x: number, y: number, s: number, side: number, t: number, sweep: number, feed: boolean): void {
  c.new_path();
  c.move_to(x, y);
  const n = 24, L = (feed ? 0.3 : 0.42) * s;
  let ang = -Math.PI / 2 + side * (feed ? 0.55 + 0.1 * Math.sin(3 * t + side) : 0.35 + 0.25 * sweep), px = x, py = y;
  for (let i = 1; i <= n; i++) {
    const u = i / n;
    ang += feed ? -side * 0.045 : side * (0.06 + 0.02 * Math.sin(2.5 * t + side + u * 4));
    px += (Math.cos(ang) * L) / n;
    py += (Math.sin(ang) * L) / n;
    c.line_to(px, py);
  }
  setc(c, CAST.antenna, 0.95);
  c.set_line_width(Math.max(0.8, 0.005 * s));
  c.stroke();
}

function roach(explain: PyModule, c: Context, p: Pose): void {
  const { x, y, s, t, gait, step, feed, col } = p;
  const thorax = y - 0.08 * s;
  // six legs from under the thorax: front forward, middle out, hind long and back; a tripod gait
  const legs: [number, number, number, number, number, number][] = [
    // side, attach dy, femur angle, tibia angle, femur, tibia
    [1, -0.02, -0.6, -1.2, 0.1, 0.09],
    [1, 0.04, 0.05, 0.35, 0.12, 0.11],
    [1, 0.09, 0.65, 1.15, 0.14, 0.15],
  ];
  for (const side of [-1, 1]) {
    legs.forEach(([, dy, f, ti, l1, l2], i) => {
      const phase = (i % 2 === 0 ? 1 : -1) * side;
      const sw = gait * 0.35 * Math.sin(step) * phase;
      const a1 = side > 0 ? f + sw : Math.PI - f - sw;
      const a2 = side > 0 ? ti + sw : Math.PI - ti - sw;
      leg(explain, c, x + side * 0.03 * s, thorax + dy * s, a1, a2, l1 * s, l2 * s, s);
    });
  }
  // cerci at the rear
  for (const side of [-1, 1]) {
    c.new_path();
    c.move_to(x + side * 0.02 * s, y + 0.3 * s);
    c.line_to(x + side * 0.045 * s, y + 0.36 * s);
    setc(c, CAST.head, 1);
    c.set_line_width(Math.max(1, 0.008 * s));
    c.set_line_cap('round');
    c.stroke();
  }
  // the folded wings over the abdomen, their edges overlapping down the middle
  const breathe = 1 + 0.015 * Math.sin(2.4 * t);
  const wings = (g: Context) => {
    g.new_path();
    g.save();
    g.translate(x, y + 0.08 * s);
    g.scale(0.085 * s * breathe, 0.23 * s);
    g.arc(0, 0, 1, 0, 2 * Math.PI);
    g.restore();
  };
  solid(explain, c, wings, col, x, y + 0.08 * s, 0.2 * s, 0.96, 0.3, 0.6, true);
  c.new_path();
  c.move_to(x + 0.01 * s, y - 0.12 * s);
  c.curve_to(x - 0.02 * s, y, x - 0.01 * s, y + 0.2 * s, x + 0.005 * s, y + 0.3 * s);
  setc(c, tone(col, -0.3), 0.7);
  c.set_line_width(Math.max(0.8, 0.004 * s));
  c.stroke();
  // wing veins
  c.set_line_width(Math.max(0.5, 0.002 * s));
  for (const side of [-1, 1]) {
    for (let k = 0; k < 4; k++) {
      c.new_path();
      c.move_to(x + side * 0.02 * s, y - 0.1 * s + k * 0.02 * s);
      c.curve_to(x + side * 0.07 * s, y + 0.0 * s + k * 0.03 * s, x + side * 0.06 * s, y + 0.15 * s + k * 0.03 * s, x + side * 0.03 * s, y + 0.26 * s);
      setc(c, tone(col, -0.2), 0.35);
      c.stroke();
    }
  }
  // the head: small, dark, just in front of the shield, tipped down when feeding
  const hy = y - 0.2 * s - 0.015 * s * feed;
  solid(explain, c, (g: Context) => {
    g.new_path();
    g.save();
    g.translate(x, hy);
    g.scale(0.045 * s, 0.04 * s);
    g.arc(0, 0, 1, 0, 2 * Math.PI);
    g.restore();
  }, CAST.head, x, hy, 0.045 * s, 1, 0.2, 0.4, true);
  for (const side of [-1, 1]) {
    c.new_path();
    c.save();
    c.translate(x + side * 0.033 * s, hy - 0.005 * s);
    c.scale(0.012 * s, 0.02 * s);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.eye, 1);
    c.fill();
    // the mouthparts' palps, working while it feeds
    const pw = 0.004 * s * Math.sin(12 * t) * feed;
    c.new_path();
    c.move_to(x + side * 0.012 * s, hy - 0.03 * s);
    c.line_to(x + side * (0.02 * s + pw), hy - 0.055 * s);
    setc(c, CAST.head, 1);
    c.set_line_width(Math.max(0.8, 0.006 * s));
    c.stroke();
    antenna(c, x + side * 0.018 * s, hy - 0.03 * s, s, side, t, gait ? 0.5 + 0.5 * Math.sin(step) : Math.sin(1.3 * t + side), feed > 0);
  }
  // the pronotum: a pale rounded shield with its two dark stripes
  const shield = (g: Context) => {
    g.new_path();
    g.save();
    g.translate(x, y - 0.13 * s);
    g.scale(0.085 * s, 0.065 * s);
    g.arc(0, 0, 1, 0, 2 * Math.PI);
    g.restore();
  };
  solid(explain, c, shield, CAST.shield, x, y - 0.13 * s, 0.085 * s, 1, 0.2, 0.5, true);
  for (const side of [-1, 1]) {
    c.new_path();
    c.save();
    c.translate(x + side * 0.025 * s, y - 0.13 * s);
    c.scale(0.012 * s, 0.055 * s);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.stripe, 0.9);
    c.fill();
  }
}

function drawRoach(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const col = mix(CAST.wing, '#a0703a', r.uniform(0, 0.6));
  const base = { s: S, t, col, r, gait: 0, step: 0, feed: 0 };
  if (P === 'close') {
    // the head and the striped shield up close
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    const k = 2.6;
    c.translate(X, Y);
    c.scale(k, k);
    c.translate(-X, -(Y - 0.15 * S));
    roach(explain, c, { ...base, x: X, y: Y, s: S });
    c.restore();
    return;
  }
  if (P === 'rest') {
    contact(c, X, Y + 0.1 * S, 0.4 * S, 0.3, CAST.shade, CAST.shade);
    return roach(explain, c, { ...base, x: X, y: Y + 0.02 * S });
  }
  if (P === 'run') {
    // scuttling forward in a tripod gait, faster as amount grows, a little jitter in its line
    const speed = 10 + 14 * a;
    const y = Y + 0.04 * S - 0.04 * S * smooth(a) + 0.004 * S * Math.sin(speed * t * 0.5);
    return roach(explain, c, { ...base, x: X + 0.01 * S * Math.sin(0.9 * speed * t), y, gait: 1, step: speed * t, s: 0.95 * S });
  }
  // feed: head down at a bead of bait that shrinks as amount grows
  const br = 0.055 * S * (1 - 0.8 * smooth(a)), bx = X, by = Y - 0.19 * S - br;
  if (br > 0.003 * S) {
    solid(explain, c, (g: Context) => g.arc(bx, by, br, 0, 2 * Math.PI), CAST.bait, bx, by, br, 0.92, 0.2, 0.9, true);
    glow(c, bx - 0.3 * br, by - 0.3 * br, 0.5 * br, '#fff3d0', 0.4);
  }
  roach(explain, c, { ...base, x: X, y: Y + 0.08 * S, feed: 1 });
}

const NAMES = ['german_cockroach_blattella_germanica'];

registerSubject(
  'german_cockroach_blattella_germanica',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const n of NAMES) setProp(m, 'draw_' + n, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawRoach(n, importModule('explain'), c, args)));
  },
  NAMES.map((n) => ({ name: n, fn: 'draw_' + n })),
);
