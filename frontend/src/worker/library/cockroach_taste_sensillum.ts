// A cockroach taste sensillum cut open: a tapering hair of amber cuticle on a mouthpart with a
// single pore at its tip, filled with pale lymph, and inside it the dendrites of taste neurons
// (a sweet one, a bitter one and a touch one) running from their cell bodies below up to the
// pore. A sugar molecule that drifts into the pore sets one neuron firing: spikes run down its
// axon. In glucose-averse cockroaches the glucose sets off the bitter neuron instead.
import type { Context } from '../cairo';
import { isNone, PyError, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ cuticle: '#a8763e', cuticleDark: '#6a4522', lymph: '#f3e7c8', sweet: '#5fcf6a', bitter: '#e0566a', touch: '#9aa3ad', carbon: '#4a4f55', oxygen: '#e04a3a', bond: '#d8dde2', spike: '#fff6b0' });
const POSES = ['rest', 'taste', 'close'];
const SUGARS = ['glucose', 'fructose'];
const KINDS = ['sweet', 'bitter'];

// The hair's outline: wide at the socket, tapering to the pore, leaning a little.
function hairPath(g: Context, X: number, Y: number, S: number): void {
  const base = Y + 0.3 * S, tip = Y - 0.36 * S;
  g.new_path();
  g.move_to(X - 0.13 * S, base);
  g.curve_to(X - 0.12 * S, Y, X - 0.04 * S, Y - 0.2 * S, X - 0.005 * S, tip);
  g.line_to(X + 0.04 * S, tip);
  g.curve_to(X + 0.07 * S, Y - 0.2 * S, X + 0.13 * S, Y, X + 0.13 * S, base);
  g.close_path();
}

// A sugar ring as ball-and-stick: six-membered for glucose, five for fructose, the ring's
// oxygen red, and its OH groups as red stubs.
function sugarRing(explain: PyModule, c: Context, x: number, y: number, r: number, sugar: string, spin: number): void {
  const n = sugar === 'fructose' ? 5 : 6;
  const pts: [number, number][] = [];
  for (let i = 0; i < n; i++) {
    const a = spin + (2 * Math.PI * i) / n;
    pts.push([x + Math.cos(a) * r, y + Math.sin(a) * r * 0.8]);
  }
  c.set_line_width(Math.max(1, 0.16 * r));
  c.set_line_cap('round');
  pts.forEach((p, i) => {
    const q = pts[(i + 1) % n];
    c.new_path();
    c.move_to(p[0], p[1]);
    c.line_to(q[0], q[1]);
    setc(c, CAST.bond, 0.9);
    c.stroke();
    if (i > 0) {
      const ox = p[0] + (p[0] - x) * 0.6, oy = p[1] + (p[1] - y) * 0.6;
      c.new_path();
      c.move_to(p[0], p[1]);
      c.line_to(ox, oy);
      c.stroke();
      solid(explain, c, (g: Context) => g.arc(ox, oy, 0.2 * r, 0, 2 * Math.PI), CAST.oxygen, ox, oy, 0.2 * r, 1, 0.1, 0.6, false);
    }
  });
  pts.forEach((p, i) => {
    const col = i === 0 ? CAST.oxygen : CAST.carbon, rr = (i === 0 ? 0.26 : 0.24) * r;
    solid(explain, c, (g: Context) => g.arc(p[0], p[1], rr, 0, 2 * Math.PI), col, p[0], p[1], rr, 1, 0.1, 0.6, false);
  });
}

type Nerve = { col: string; dx: number; bodyY: number };

function drawSensillum(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const sugar = isNone(args[7]) ? 'glucose' : String(args[7]);
  if (!SUGARS.includes(sugar)) throw new PyError('ValueError', `${name}: no sugar '${sugar}' (${SUGARS.join(', ')})`);
  const kind = isNone(args[8]) ? 'sweet' : String(args[8]);
  if (!KINDS.includes(kind)) throw new PyError('ValueError', `${name}: no kind '${kind}' (${KINDS.join(', ')})`);
  if (!(S > 0)) return;
  const r = new Random(seed);
  const firing = kind === 'sweet' ? CAST.sweet : CAST.bitter;
  if (P === 'close') {
    // the pore up close: the dendrite tips in the lymph, the sugar docking on them
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    c.new_path();
    c.move_to(X - 0.4 * S, Y + 0.5 * S);
    c.curve_to(X - 0.3 * S, Y - 0.1 * S, X - 0.2 * S, Y - 0.3 * S, X - 0.12 * S, Y - 0.34 * S);
    c.line_to(X + 0.12 * S, Y - 0.34 * S);
    c.curve_to(X + 0.2 * S, Y - 0.3 * S, X + 0.3 * S, Y - 0.1 * S, X + 0.4 * S, Y + 0.5 * S);
    c.close_path();
    c.set_source(linear(X - 0.4 * S, 0, X + 0.4 * S, 0, [[0, CAST.cuticleDark, 1], [0.12, CAST.cuticle, 1], [0.2, CAST.lymph, 0.95], [0.8, CAST.lymph, 0.95], [0.88, CAST.cuticle, 1], [1, CAST.cuticleDark, 1]]));
    c.fill();
    const ends: [string, number][] = [[CAST.sweet, -0.06], [CAST.bitter, 0.02], [CAST.touch, 0.1]];
    for (const [col, dx] of ends) {
      c.new_path();
      c.move_to(X + dx * S, Y + 0.5 * S);
      c.curve_to(X + dx * S, Y + 0.1 * S, X + 0.5 * dx * S, Y - 0.1 * S, X + 0.3 * dx * S, Y - 0.26 * S);
      setc(c, col, 0.95);
      c.set_line_width(0.03 * S);
      c.set_line_cap('round');
      c.stroke();
    }
    const dock = smooth(0.5 + 0.5 * Math.sin(0.8 * t));
    sugarRing(explain, c, X - 0.02 * S, Y - 0.42 * S + 0.14 * S * dock, 0.07 * S, sugar, 0.4 * t);
    if (dock > 0.8) glow(c, X - 0.01 * S, Y - 0.25 * S, 0.12 * S, firing, 0.5 * (dock - 0.8) * 5);
    c.restore();
    return;
  }
  // the mouthpart's cuticle with the socket, and the neuron cell bodies under it
  const floor = Y + 0.3 * S;
  c.new_path();
  c.rectangle(X - 0.48 * S, floor, 0.96 * S, 0.18 * S);
  c.set_source(linear(0, floor, 0, floor + 0.18 * S, [[0, CAST.cuticle, 1], [1, CAST.cuticleDark, 1]]));
  c.fill();
  solid(explain, c, (g: Context) => hairPath(g, X, Y, S), CAST.cuticle, X, Y, 0.3 * S, 1, 0.2, 0.3, true);
  // the lymph inside the hair
  c.save();
  c.translate(X, floor);
  c.scale(0.62, 0.985);
  c.translate(-X, -floor);
  hairPath(c, X + 0.005 * S, Y, S);
  c.restore();
  setc(c, CAST.lymph, 0.9);
  c.fill();
  const nerves: Nerve[] = [
    { col: CAST.sweet, dx: -0.07, bodyY: 0.38 },
    { col: CAST.bitter, dx: 0, bodyY: 0.4 },
    { col: CAST.touch, dx: 0.07, bodyY: 0.37 },
  ];
  const tipY = Y - 0.35 * S, tipX = X + 0.017 * S;
  // the sugar drifts toward the pore; arriving, it sets its neuron firing
  const arrive = P === 'taste' ? smooth(Math.min(1, a / 0.7)) : 0;
  const fire = P === 'taste' ? Math.max(0, (a - 0.65) / 0.35) : 0;
  for (const nv of nerves) {
    const bx = X + nv.dx * S, by = Y + nv.bodyY * S;
    const lit = fire > 0 && nv.col === firing;
    c.new_path();
    c.move_to(bx, by);
    c.curve_to(bx, Y + 0.1 * S, tipX + nv.dx * 0.3 * S, Y - 0.15 * S, tipX + nv.dx * 0.08 * S, tipY + 0.02 * S);
    setc(c, lit ? tone(nv.col, 0.15) : nv.col, 0.95);
    c.set_line_width(Math.max(1, 0.009 * S));
    c.set_line_cap('round');
    c.stroke();
    // the axon leaving the bottom
    c.new_path();
    c.move_to(bx, by);
    c.line_to(bx + nv.dx * 0.5 * S, Y + 0.48 * S);
    c.stroke();
    solid(explain, c, (g: Context) => g.arc(bx, by, 0.028 * S, 0, 2 * Math.PI), nv.col, bx, by, 0.028 * S, 1, 0.15, 0.5, true);
    // spikes: bright pulses running down from the pore; a rare one even at rest
    const rate = lit ? 2.5 + 2 * fire : 0.25;
    for (let k = 0; k < 4; k++) {
      const u = (t * rate + k / 4 + r.uniform(0, 0.02)) % 1;
      if (!lit && k > 0) break;
      const sy = tipY + (by - tipY) * u;
      const sx = tipX + (bx - tipX) * smooth(u);
      const k2 = lit ? 1 : 0.5 * Math.max(0, Math.sin(Math.PI * u));
      glow(c, sx, sy, 0.05 * S, CAST.spike, 0.8 * k2);
      c.new_path();
      c.arc(sx, sy, 0.01 * S, 0, 2 * Math.PI);
      setc(c, '#ffffff', k2);
      c.fill();
    }
  }
  // the pore at the tip
  c.new_path();
  c.arc(tipX, tipY - 0.005 * S, 0.008 * S, 0, 2 * Math.PI);
  setc(c, CAST.cuticleDark, 1);
  c.fill();
  // sugars in the fluid round the tip, one of them heading into the pore
  for (let i = 0; i < 2; i++) {
    const hx = X - 0.3 * S + i * 0.55 * S + 0.02 * S * Math.sin(t + i), hy = Y - 0.25 * S + 0.1 * S * i + 0.02 * S * Math.cos(1.3 * t + i);
    sugarRing(explain, c, hx, hy, 0.04 * S, sugar, 0.5 * t + i);
  }
  const sx0 = X - 0.25 * S, sy0 = Y - 0.44 * S;
  const mx = sx0 + (tipX - sx0) * arrive + (1 - arrive) * 0.02 * S * Math.sin(1.7 * t);
  const my = sy0 + (tipY - 0.045 * S - sy0) * arrive;
  sugarRing(explain, c, mx, my, 0.04 * S, sugar, 0.7 * t);
  if (fire > 0) glow(c, tipX, tipY, 0.06 * S, mix(firing, '#ffffff', 0.3), 0.6 * fire);
}

const ARGS = 'c, x, y, s, t, pose, amount, seed, sugar, kind';

registerSubject(
  'cockroach_taste_sensillum',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_cockroach_taste_sensillum', pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawSensillum('cockroach_taste_sensillum', importModule('explain'), c, args)));
  },
  [{ name: 'cockroach_taste_sensillum', fn: 'draw_cockroach_taste_sensillum' }],
);
