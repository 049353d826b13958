// Solid shaded bodies: lit shapes round an outline, tapered limbs along a curve, the
// magnifier and the breathing particle cloud.
import type { Context } from '../cairo';
import { PyDict, isNone, pyfunc, setProp, toList } from '../py';
import { Random } from '../pyrandom';
import type { PyModule } from '../pymodules';
import { bez, bez_d, clamp, linear, mix, radial, setc, smooth, tone, type Pt, numOr as num, colOr as colOf } from './basics';
import { glow } from './devices';

const MINT = '#8ff0d6';
const LIT = new Set(['lab', 'deep', 'night']);

type Path = (c: Context) => unknown;
const call = (path: unknown, c: Context) => {
  if (typeof path !== 'function') throw new TypeError('solid: path must be a function that builds the outline');
  (path as Path)(c);
};

export function solid(explain: PyModule, c: Context, path: unknown, base: unknown, x: unknown, y: unknown, r: unknown, alpha: unknown, shadow: unknown, gloss: unknown, line: unknown, hex?: unknown): void {
  const B = colOf(base, hex, '#c8a46a'), X = Number(x), Y = Number(y), R = Number(r);
  const a = num(alpha, 1), sh = num(shadow, 0.3), gl = num(gloss, 0.5);
  if (!(R > 0) || a <= 0) return;
  const shade = String(explain._shade ?? '#11242d');
  const dx = 0.07 * R + 0.02 * R, dy = 0.12 * R + 0.03 * R;
  [[1, 0.1], [0.6, 0.12], [0.3, 0.1]].forEach(([k, al]) => {
    c.save();
    c.translate(k * dx, k * dy);
    c.new_path();
    call(path, c);
    setc(c, shade, ((al * sh) / 0.3) * a);
    c.fill();
    c.restore();
  });
  c.save();
  c.new_path();
  call(path, c);
  c.clip_preserve();
  c.set_source(linear(X - R, Y - R, X + R, Y + R, [[0, tone(B, 0.16), a], [0.5, B, a], [1, tone(B, -0.2), a]]));
  c.fill_preserve();
  // the far side falls into shade, a gloss spot sits toward the light
  c.set_source(radial(X - 0.2 * R, Y - 0.25 * R, 0, X - 0.2 * R, Y - 0.25 * R, 1.45 * R, [[0, shade, 0], [0.62, shade, 0], [1, shade, 0.32 * a]]));
  c.fill_preserve();
  c.set_source(radial(X - 0.35 * R, Y - 0.42 * R, 0, X - 0.35 * R, Y - 0.42 * R, 0.5 * R, [[0, '#ffffff', 0.3 * gl * a], [1, '#ffffff', 0]]));
  c.fill_preserve();
  c.set_source(linear(X - R, Y - R, X, Y, [[0, tone(B, 0.32), 0.5 * a], [1, tone(B, 0.32), 0]]));
  c.set_line_width(Math.max(1.5, 0.08 * R));
  c.stroke_preserve();
  if (LIT.has(String(explain._stage_kind))) {
    c.set_source(linear(X + R, Y + R, X, Y, [[0, MINT, 0.6 * a], [1, MINT, 0]]));
    c.set_line_width(Math.max(2, 0.12 * R));
    c.stroke_preserve();
    c.restore();
    c.save();
    setc(c, tone(B, 0.36), 0.3 * a);
    c.set_line_width(Math.max(1, 0.02 * R));
    c.stroke();
  } else if (isNone(line) || line) {
    c.restore();
    c.save();
    setc(c, tone(B, -0.42), 0.55 * a);
    c.set_line_width(Math.max(1.5, 0.035 * R));
    c.stroke();
  }
  c.new_path();
  c.restore();
}

type Sample = { x: number; y: number; nx: number; ny: number; w: number };

function samplesOf(P: unknown, w0: number, w1: number, n: number): Sample[] {
  const out: Sample[] = [];
  for (let i = 0; i <= n; i++) {
    const u = i / n;
    const [x, y] = bez(P, u);
    const [dx, dy] = bez_d(P, u);
    const len = Math.hypot(dx, dy) || 1;
    out.push({ x, y, nx: -dy / len, ny: dx / len, w: w0 + (w1 - w0) * u });
  }
  return out;
}

// The round-ended outline round the samples: one side forward, a cap, the other side back.
function limbPath(c: Context, S: Sample[], grow = 0): void {
  const first = S[0], last = S[S.length - 1];
  c.new_path();
  S.forEach((s, i) => (i ? c.line_to(s.x + s.nx * (s.w + grow), s.y + s.ny * (s.w + grow)) : c.move_to(s.x + s.nx * (s.w + grow), s.y + s.ny * (s.w + grow))));
  const aEnd = Math.atan2(last.ny, last.nx);
  c.arc_negative(last.x, last.y, last.w + grow, aEnd, aEnd - Math.PI);
  for (let i = S.length - 1; i >= 0; i--) c.line_to(S[i].x - S[i].nx * (S[i].w + grow), S[i].y - S[i].ny * (S[i].w + grow));
  const aStart = Math.atan2(first.ny, first.nx);
  c.arc_negative(first.x, first.y, first.w + grow, aStart + Math.PI, aStart);
  c.close_path();
}

function sideLine(c: Context, S: Sample[], k: number): void {
  c.new_path();
  S.forEach((s, i) => (i ? c.line_to(s.x + s.nx * s.w * k, s.y + s.ny * s.w * k) : c.move_to(s.x + s.nx * s.w * k, s.y + s.ny * s.w * k)));
}

export function limb(explain: PyModule, c: Context, P: unknown, w0: unknown, w1: unknown, col: unknown, alpha: unknown, shadow: unknown, line: unknown, n: unknown, hex?: unknown): void {
  const k = colOf(col, hex, '#c8a46a'), a = num(alpha, 1), sh = num(shadow, 0.25);
  const W0 = Math.abs(Number(w0)), W1 = Math.abs(Number(w1));
  if (!(W0 + W1 > 0) || a <= 0) return;
  const S = samplesOf(P, W0, W1, Math.max(2, Math.round(num(n, 30))));
  const wm = Math.max(W0, W1);
  const shade = String(explain._shade ?? '#11242d');
  c.save();
  c.translate(0.25 * wm, 0.45 * wm);
  limbPath(c, S);
  setc(c, shade, 1.2 * sh * a);
  c.fill();
  c.restore();
  // the cross gradient runs across the middle of the limb, lit on its upper side
  const m = S[Math.floor(S.length / 2)];
  const lightSide = m.ny <= 0 ? 1 : -1;
  c.save();
  limbPath(c, S);
  c.set_source(
    linear(m.x + lightSide * m.nx * wm, m.y + lightSide * m.ny * wm, m.x - lightSide * m.nx * wm, m.y - lightSide * m.ny * wm, [
      [0, tone(k, 0.18), a],
      [0.45, k, a],
      [1, tone(k, -0.24), a],
    ]),
  );
  c.fill();
  c.set_line_cap('round');
  sideLine(c, S, 0.45 * lightSide);
  setc(c, tone(k, 0.34), 0.45 * a);
  c.set_line_width(Math.max(1, 0.18 * wm));
  c.stroke();
  if (LIT.has(String(explain._stage_kind))) {
    sideLine(c, S, -0.72 * lightSide);
    setc(c, MINT, 0.5 * a);
    c.set_line_width(Math.max(1, 0.14 * wm));
    c.stroke();
    limbPath(c, S);
    setc(c, tone(k, 0.36), 0.22 * a);
    c.set_line_width(Math.max(1, 0.05 * wm));
    c.stroke();
  } else if (isNone(line) || line) {
    limbPath(c, S);
    setc(c, tone(k, -0.45), 0.55 * a);
    c.set_line_width(Math.max(1.5, 0.08 * wm));
    c.stroke();
  }
  c.restore();
}

export function lens(c: Context, x: unknown, y: unknown, r: unknown, inside: unknown, src: unknown, col: unknown, open: unknown, dark: unknown, shade: string): void {
  const o = smooth(num(open, 1));
  const R = Number(r) * o, X = Number(x), Y = Number(y), k = isNone(col) ? '#ffffff' : String(col);
  if (!(R > 0.5)) return;
  if (!isNone(src)) {
    const [sx, sy, sr] = toList(src).map(Number);
    const d = Math.hypot(X - sx, Y - sy) || 1;
    const nx = -(Y - sy) / d, ny = (X - sx) / d;
    c.new_path();
    c.move_to(sx + nx * sr, sy + ny * sr);
    c.line_to(X + nx * R, Y + ny * R);
    c.line_to(X - nx * R, Y - ny * R);
    c.line_to(sx - nx * sr, sy - ny * sr);
    c.close_path();
    c.set_source(linear(sx, sy, X, Y, [[0, k, 0.28 * o], [1, k, 0.08 * o]]));
    c.fill();
    c.new_path();
    c.arc(sx, sy, sr, 0, 2 * Math.PI);
    setc(c, k, 0.85 * o);
    c.set_line_width(Math.max(2, 0.04 * R));
    c.stroke();
  }
  c.save();
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  setc(c, isNone(dark) ? mix(shade, '#000000', 0.3) : String(dark), 0.94);
  c.fill_preserve();
  c.clip();
  if (typeof inside === 'function') (inside as Path)(c);
  c.set_source(radial(X, Y, 0.7 * R, X, Y, R, [[0, '#000000', 0], [1, '#000000', 0.35]]));
  c.paint();
  c.restore();
  c.save();
  glow(c, X, Y, 1.25 * R, k, 0.12 * o);
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  setc(c, k, 0.95 * o);
  c.set_line_width(Math.max(3, 0.055 * R));
  c.stroke();
  c.new_path();
  c.arc(X, Y, 0.84 * R, Math.PI * 1.08, Math.PI * 1.42);
  setc(c, '#ffffff', 0.45 * o);
  c.set_line_width(Math.max(2, 0.035 * R));
  c.set_line_cap('round');
  c.stroke();
  c.restore();
}

// ---- the particle cloud

interface Particle {
  ang: number;
  rad: number;
  speed: number;
  phase: number;
  size: number;
}

export function cloudParticles(n: number, seed: unknown): Particle[] {
  const rnd = new Random(seed);
  const out: Particle[] = [];
  for (let i = 0; i < n; i++) {
    const ang = rnd.uniform(0, 2 * Math.PI);
    const rad = Math.sqrt(rnd.uniform(0, 1)) * rnd.uniform(0.55, 1);
    const speed = rnd.uniform(0.5, 1.6) * (rnd.random() < 0.5 ? -1 : 1);
    const phase = rnd.uniform(0, 2 * Math.PI);
    out.push({ ang, rad, speed, phase, size: rnd.uniform(0.6, 1.5) });
  }
  return out;
}

// Where the particles are at t: turning, breathing by 10 %, squeezed, crowded toward `shift`.
export function cloudPoints(ps: Particle[], x: number, y: number, r: number, t: number, shift: [number, number], squeeze: number): [number, number, number][] {
  const [sx, sy] = shift;
  return ps.map((p) => {
    const a = p.ang + p.speed * t * 1.3;
    const rr = r * p.rad * (1 + 0.1 * Math.sin(1.7 * t + p.phase));
    let px = Math.cos(a) * rr, py = Math.sin(a) * rr * squeeze;
    const k = clamp(1 - (0.55 * (px * sx + py * sy)) / (r || 1), 0.35, 1.5);
    px = px * k + 0.42 * sx * r;
    py = py * k + 0.42 * sy * r;
    return [x + px, y + py, p.size];
  });
}

const pair = (v: unknown): [number, number] => {
  if (isNone(v)) return [0, 0];
  const [a, b] = toList(v).map(Number);
  return [a || 0, b || 0];
};

export function makeCloud(n: unknown, seed: unknown): PyDict {
  const ps = cloudParticles(Math.max(0, Math.round(num(n, 160))), isNone(seed) ? 5 : seed);
  const cloud = new PyDict();
  const points = (x: unknown, y: unknown, r: unknown, t: unknown, shift?: unknown, squeeze?: unknown) =>
    cloudPoints(ps, Number(x), Number(y), Number(r), Number(t) || 0, pair(shift), num(squeeze, 1));
  setProp(cloud, 'points', pyfunc('x, y, r, t, shift, squeeze', points));
  setProp(
    cloud,
    'draw',
    pyfunc('c, x, y, r, t, col, shift, squeeze, alpha, size, haze', (c: Context, x: unknown, y: unknown, r: unknown, t: unknown, col?: unknown, shift?: unknown, squeeze?: unknown, alpha?: unknown, size?: unknown, haze?: unknown) => {
      const k = isNone(col) ? '#7ae0ff' : String(col), a = num(alpha, 1), R = Number(r), hz = num(haze, 0.5);
      if (!(R > 0) || a <= 0) return;
      const [sx, sy] = pair(shift);
      const cx = Number(x) + 0.42 * sx * R, cy = Number(y) + 0.42 * sy * R;
      c.new_path();
      c.arc(cx, cy, R, 0, 2 * Math.PI);
      c.set_source(radial(cx, cy, 0, cx, cy, R, [[0, k, 0.75 * hz * a], [0.6, k, 0.34 * hz * a], [1, k, 0]]));
      c.fill();
      const core = mix(k, '#ffffff', 0.55), base = Math.max(2, 0.022 * R) * num(size, 1);
      for (const [px, py, s] of points(x, y, r, t, shift, squeeze)) {
        const pr = base * s;
        glow(c, px, py, 2.2 * pr, k, 0.3 * a);
        c.new_path();
        c.arc(px, py, pr, 0, 2 * Math.PI);
        setc(c, core, 0.95 * a);
        c.fill();
      }
    }),
  );
  return cloud;
}

// ---- ground and fibres

// A surface in cross-section: six seeded waves, scaled by rough, and `pits` pits in every
// 4000 units. y(x) is the surface's drop below its base line in units of amp (about -1..2).
export function groundShape(seed: unknown, rough: number, pits: number): (x: number) => number {
  const r = new Random(isNone(seed) ? 4 : seed);
  const waves = Array.from({ length: 6 }, (_, k) => ({ f: r.uniform(0.003, 0.012) * (k + 1), a: r.uniform(0.3, 1) / (k + 1), ph: r.uniform(0, 2 * Math.PI) }));
  const norm = waves.reduce((s, w) => s + w.a, 0) || 1;
  const holes = Array.from({ length: Math.max(0, Math.round(pits)) }, (_, j) => ({
    at: ((j + r.uniform(0.25, 0.75)) * 4000) / Math.max(1, Math.round(pits)),
    w: r.uniform(70, 180),
    d: r.uniform(0.6, 1.2),
  }));
  return (x) => {
    let y = 0;
    for (const w of waves) y += w.a * Math.sin(w.f * x + w.ph);
    y = (rough * y) / norm;
    const m = ((x % 4000) + 4000) % 4000;
    for (const h of holes) y += h.d * Math.exp(-(((m - h.at) / h.w) ** 2));
    return y;
  };
}

export function makeGround(explain: PyModule, seed: unknown, rough: unknown, pits: unknown): PyDict {
  const shape = groundShape(seed, num(rough, 0.6), num(pits, 3));
  const grains = new Random(isNone(seed) ? 4 : seed);
  const g = new PyDict();
  setProp(g, 'y', pyfunc('x', (x: unknown) => shape(Number(x))));
  setProp(
    g,
    'draw',
    pyfunc('c, x0, x1, base, bottom, col, amp, t, step, layers, lit', (c: Context, x0: unknown, x1: unknown, base: unknown, bottom: unknown, col: unknown, amp?: unknown, t?: unknown, step?: unknown, layers?: unknown, lit?: unknown) => {
      const a = Number(x0), b = Number(x1), B = Number(base), bot = Number(bottom), A = num(amp, 60), st = Math.max(1, num(step, 6));
      const k = isNone(col) ? '#8a6a4a' : String(col), L = Math.max(0, Math.round(num(layers, 3)));
      const top = (x: number) => B + A * shape(x);
      const surface = (dy: number) => {
        c.new_path();
        c.move_to(a, bot);
        for (let x = a; x <= b + st; x += st) c.line_to(Math.min(x, b), top(Math.min(x, b)) + dy);
        c.line_to(b, bot);
        c.close_path();
      };
      surface(0);
      c.set_source(linear(0, B - A, 0, bot, [[0, tone(k, 0.08)], [1, tone(k, -0.22)]]));
      c.fill();
      // strata: bands that follow the surface, each a little darker
      for (let i = 1; i <= L; i++) {
        surface(((bot - B) * i) / (L + 1));
        setc(c, tone(k, -0.06 * i), 0.35);
        c.fill();
      }
      const gr = new Random(grains.random());
      for (let i = 0; i < 260; i++) {
        const x = gr.uniform(a, b), y = top(x) + gr.uniform(0.02, 1) * (bot - top(x));
        c.new_path();
        c.arc(x, y, gr.uniform(1, 3.2), 0, 2 * Math.PI);
        setc(c, gr.random() < 0.5 ? tone(k, 0.18) : tone(k, -0.3), 0.35);
        c.fill();
      }
      c.new_path();
      for (let x = a; x <= b + st; x += st) (x === a ? c.move_to : c.line_to).call(c, Math.min(x, b), top(Math.min(x, b)));
      setc(c, isNone(lit) ? '#ffffff' : String(lit), 0.55);
      c.set_line_width(3);
      c.set_line_cap('round');
      c.stroke();
    }),
  );
  return g;
}

// A tapered fibre, bent by `bend` (a share of its length), splitting at its tip into `split`
// ends fanned over `spread` radians, each with a flat pad of size `pad`. Answers the tips.
export function hair(explain: PyModule, c: Context, x0: unknown, y0: unknown, x1: unknown, y1: unknown, bend: unknown, w0: unknown, w1: unknown, col: unknown, split: unknown, spread: unknown, pad: unknown, alpha: unknown, seed: unknown): [number, number][] {
  const ax = Number(x0), ay = Number(y0), bx = Number(x1), by = Number(y1);
  const L = Math.hypot(bx - ax, by - ay);
  if (!(L > 0)) return [];
  const k = isNone(col) ? '#f2c078' : String(col), a = num(alpha, 1), W0 = num(w0, 10), W1 = num(w1, 3), bd = num(bend, 0) * L;
  const nx = -(by - ay) / L, ny = (bx - ax) / L;
  const P: Pt[] = [[ax, ay], [ax + (bx - ax) / 3 + nx * bd, ay + (by - ay) / 3 + ny * bd], [ax + (2 * (bx - ax)) / 3 + nx * bd, ay + (2 * (by - ay)) / 3 + ny * bd], [bx, by]];
  limb(explain, c, P, W0 / 2, W1 / 2, k, a, 0.12, true, 24);
  const n = Math.max(0, Math.round(num(split, 0)));
  if (!n) return [[bx, by]];
  const [dx, dy] = bez_d(P, 1);
  const ang = Math.atan2(dy, dx), sp = num(spread, 0.5), r = new Random(isNone(seed) ? 0 : seed), pd = num(pad, 0);
  const tips: [number, number][] = [];
  for (let i = 0; i < n; i++) {
    const ai = ang + (n === 1 ? 0 : (i / (n - 1) - 0.5) * sp) + r.uniform(-0.04, 0.04);
    const li = 0.25 * L * r.uniform(0.85, 1.1);
    const tx = bx + Math.cos(ai) * li, ty = by + Math.sin(ai) * li;
    limb(explain, c, [[bx, by], [bx + Math.cos(ai) * li * 0.33, by + Math.sin(ai) * li * 0.33], [bx + Math.cos(ai) * li * 0.66, by + Math.sin(ai) * li * 0.66], [tx, ty]], W1 / 2, Math.max(0.4, W1 / 4), k, a, 0.08, false, 10);
    if (pd > 0) {
      c.save();
      c.translate(tx, ty);
      c.rotate(ai + Math.PI / 2);
      c.scale(1, 0.35);
      c.new_path();
      c.arc(0, 0, pd, 0, 2 * Math.PI);
      c.restore();
      setc(c, tone(k, 0.12), a);
      c.fill();
    }
    tips.push([tx, ty]);
  }
  return tips;
}

export function installBodies(explain: PyModule): void {
  const shade = () => String(explain._shade ?? '#11242d');
  const members: Record<string, unknown> = {
    solid: pyfunc('c, path, base, x, y, r, alpha, shadow, gloss, line, hex', (...a: unknown[]) => (solid as (...x: unknown[]) => void)(explain, ...a)),
    limb: pyfunc('c, P, w0, w1, col, alpha, shadow, line, n, hex', (...a: unknown[]) => (limb as (...x: unknown[]) => void)(explain, ...a)),
    lens: pyfunc('c, x, y, r, inside, src, col, open, dark, t, hex', (c: Context, x: unknown, y: unknown, r: unknown, inside: unknown, src?: unknown, col?: unknown, open?: unknown, dark?: unknown, _t?: unknown, hex?: unknown) =>
      lens(c, x, y, r, inside, src, isNone(col) ? hex : col, open, dark, shade()),
    ),
    Cloud: pyfunc('n, seed', makeCloud),
    Ground: pyfunc('seed, rough, pits', (seed?: unknown, rough?: unknown, pits?: unknown) => makeGround(explain, seed, rough, pits)),
    hair: pyfunc('c, x0, y0, x1, y1, bend, w0, w1, col, split, spread, pad, alpha, seed, hex', (c: Context, x0: unknown, y0: unknown, x1: unknown, y1: unknown, bend?: unknown, w0?: unknown, w1?: unknown, col?: unknown, split?: unknown, spread?: unknown, pad?: unknown, alpha?: unknown, seed?: unknown, hex?: unknown) =>
      hair(explain, c, x0, y0, x1, y1, bend, w0, w1, isNone(col) ? hex : col, split, spread, pad, alpha, seed),
    ),
  };
  for (const k of Object.keys(members)) setProp(explain, k, members[k]);
}
