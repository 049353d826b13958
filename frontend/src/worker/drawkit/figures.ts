// Figures of the kit's scenery: a palm, and a crowd of little people.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp, toList } from '../py';
import { deviceVersion, registerDevice, type PyModule } from '../pymodules';
import { Random } from '../pyrandom';
import { bez, bez_d, clamp, mix, quad, setc, tone, tube, type Pt, numOr as num } from './basics';

export function palm(c: Context, x: unknown, y: unknown, h: unknown, trunkCol: unknown, leafCol: unknown, lean: unknown, seed: unknown, alpha: unknown): void {
  const X = Number(x), Y = Number(y), Hh = Number(h), a = num(alpha, 1), ln = num(lean, 0);
  if (!(Hh > 0) || !(a > 0)) return;
  const trunk = isNone(trunkCol) ? '#8a6a48' : String(trunkCol), leaf = isNone(leafCol) ? '#3f8f4a' : String(leafCol);
  const top: Pt = [X + ln * Hh, Y - Hh];
  const P: Pt[] = [[X, Y], [X + 0.1 * ln * Hh, Y - 0.35 * Hh], [X + 0.6 * ln * Hh, Y - 0.75 * Hh], top];
  c.save();
  tube(c, P, 0.05 * Hh, 0.025 * Hh, 30);
  setc(c, trunk, a);
  c.fill();
  // rings round the trunk
  c.new_path();
  for (let i = 1; i < 14; i++) {
    const u = i / 14, [px, py] = bez(P, u), [dx, dy] = bez_d(P, u);
    const d = Math.hypot(dx, dy) || 1, hw = 0.05 * Hh * (1 - 0.5 * u);
    c.move_to(px - (dy / d) * hw, py + (dx / d) * hw);
    c.line_to(px + (dy / d) * hw, py - (dx / d) * hw);
  }
  setc(c, tone(trunk, -0.18), 0.7 * a);
  c.set_line_width(Math.max(1, 0.008 * Hh));
  c.stroke();
  const rnd = new Random(isNone(seed) ? 1 : seed);
  c.set_line_cap('round');
  for (let i = 0; i < 10; i++) {
    // fronds fan out over the top and droop under their own weight
    const ang = -Math.PI / 2 + ((i - 4.5) / 4.5) * 2.5 + rnd.uniform(-0.15, 0.15);
    const L = Hh * rnd.uniform(0.3, 0.45), droop = L * (0.25 + 0.35 * Math.abs(Math.cos(ang)));
    const mid: Pt = [top[0] + Math.cos(ang) * 0.6 * L, top[1] + Math.sin(ang) * 0.6 * L - 0.12 * L];
    const end: Pt = [top[0] + Math.cos(ang) * L, top[1] + Math.sin(ang) * L + droop];
    c.new_path();
    c.move_to(...top);
    for (let j = 1; j <= 16; j++) c.line_to(...quad(top, mid, end, j / 16));
    for (let j = 2; j <= 15; j++) {
      const u = j / 16, p = quad(top, mid, end, u), q = quad(top, mid, end, u + 0.02);
      const ta = Math.atan2(q[1] - p[1], q[0] - p[0]), ll = 0.2 * L * Math.sqrt(Math.sin(Math.PI * u));
      for (const side of [-1, 1]) {
        const la = ta + side * 1.05;
        c.move_to(...p);
        c.line_to(p[0] + Math.cos(la) * ll, p[1] + Math.sin(la) * ll + 0.3 * ll);
      }
    }
    setc(c, i % 2 ? leaf : tone(leaf, -0.08), a);
    c.set_line_width(Math.max(1, 0.012 * Hh));
    c.stroke();
  }
  for (const [dx, dy] of [[-0.025, 0.02], [0.02, 0.025], [0, 0.04]]) {
    c.new_path();
    c.arc(top[0] + dx * Hh, top[1] + dy * Hh, 0.022 * Hh, 0, 2 * Math.PI);
    setc(c, '#5a3a1e', a);
    c.fill();
  }
  c.restore();
}

// n people on a jittered grid over the box, row by row from the back, each with its own angle.
export function crowdPoints(n: number, x0: number, y0: number, x1: number, y1: number, seed: unknown): [number, number, number][] {
  const N = Math.max(0, Math.round(n));
  const w = Math.abs(x1 - x0), h = Math.abs(y1 - y0) || 1;
  const cols = Math.max(1, Math.round(Math.sqrt((N * w) / h)));
  const rows = Math.max(1, Math.ceil(N / cols));
  const cw = w / cols, ch = h / rows;
  const rnd = new Random(isNone(seed) ? 5 : seed);
  const out: [number, number, number][] = [];
  for (let i = 0; i < N; i++) {
    const col = i % cols, row = Math.floor(i / cols);
    out.push([Math.min(x0, x1) + (col + 0.5 + rnd.uniform(-0.35, 0.35)) * cw, Math.min(y0, y1) + (row + 0.5 + rnd.uniform(-0.35, 0.35)) * ch, rnd.uniform(0, 2 * Math.PI)]);
  }
  return out;
}

export function drawCrowd(c: Context, pts: unknown, t: unknown, col: unknown, r: unknown, fill: unknown, body: unknown): void {
  const P = toList(pts).map((p) => toList(p).map(Number));
  const k = isNone(col) ? '#ffd8b0' : String(col), R = num(r, 6), tt = Number(t) || 0;
  const B = isNone(body) ? mix(k, '#1a1030', 0.35) : String(body);
  const shown = Math.round(P.length * clamp(num(fill, 1)));
  if (!(R > 0)) return;
  for (const [x, y, ang] of P.slice(0, shown)) {
    const yy = y + 0.22 * R * Math.sin(2.4 * tt + ang);
    c.save();
    c.translate(x, yy + 1.7 * R);
    c.scale(1, 1.35);
    c.new_path();
    c.arc(0, 0, 1.1 * R, 0, 2 * Math.PI);
    c.restore();
    setc(c, B);
    c.fill();
    c.new_path();
    c.arc(x, yy, 0.8 * R, 0, 2 * Math.PI);
    setc(c, k);
    c.fill();
  }
}

registerDevice('kit.crowd', () => pyfunc('n, x0, y0, x1, y1, seed', (n: unknown, x0: unknown, y0: unknown, x1: unknown, y1: unknown, seed?: unknown) => crowdPoints(Number(n), Number(x0), Number(y0), Number(x1), Number(y1), seed)));
registerDevice('kit.draw_crowd', () => pyfunc('c, pts, t, col, r, fill, body', drawCrowd));

export function installFigures(kit: PyModule): void {
  const members: Record<string, unknown> = {
    palm: pyfunc('c, x, y, h, trunk_col, leaf_col, lean, seed, alpha', palm),
    crowd: deviceVersion(kit, 'crowd'),
    draw_crowd: deviceVersion(kit, 'draw_crowd'),
  };
  for (const k of Object.keys(members)) setProp(kit, k, members[k]);
}
