// A New World screwworm larva (third-stage maggot of Cochliomyia hominivorax): a creamy pink,
// cylindrical grub tapering to a pointed head with black mouth hooks, its twelve segments each
// ringed with bands of dark backward-pointing spines that give it its screw look, the blunt rear
// with two brown spiracle plates and dark tracheal trunks showing through the skin.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { slices } from './paths';

const CAST = castOf({ body: '#efd8c8', pink: '#e8b4a8', spine: '#3a2418', hook: '#141010', spiracle: '#7a4a22', trachea: '#5a3a2a', flesh: '#b8323a', fleshDark: '#6a1418', blood: '#d8404a' });
const POSES = ['rest', 'wriggle', 'burrow', 'close'];
const HEAD = 40, TAIL = -38;

function radius(x: number): number {
  const u = (HEAD - x) / (HEAD - TAIL);
  if (u < 0 || u > 1) return 0;
  return 2.2 + 9.5 * Math.min(1, u / 0.45) ** 0.7 - 0.8 * Math.max(0, u - 0.9) * 10;
}

// The larva along a bending midline; `squeeze` runs a crawling wave down the body.
function larva(c: Context, t: number, bend: number, crawl: number, tint: string): void {
  const mid = (x: number) => bend * 9 * Math.sin((x / 26) * Math.PI + 2.4 * t);
  const wave = (x: number) => 1 + crawl * 0.08 * Math.sin(x / 5 + 6 * t);
  const N = 48, xs = Array.from({ length: N + 1 }, (_, i) => HEAD - ((HEAD - TAIL) * i) / N);
  const top = xs.map((x) => [x, mid(x) - radius(x) * wave(x)] as [number, number]);
  const bot = xs.map((x) => [x, mid(x) + radius(x) * wave(x)] as [number, number]);
  const outline = () => {
    c.new_path();
    top.forEach(([x, y], i) => (i ? c.line_to(x, y) : c.move_to(x, y)));
    const r = radius(TAIL) * wave(TAIL);
    c.arc(TAIL, mid(TAIL), r, -Math.PI / 2, Math.PI / 2);
    for (let i = bot.length - 1; i >= 0; i--) c.line_to(bot[i][0], bot[i][1]);
    c.close_path();
  };
  // the blunt rear: a round cap behind the last segment
  c.new_path();
  c.arc(TAIL, mid(TAIL), radius(TAIL) * wave(TAIL), Math.PI / 2, 1.5 * Math.PI);
  setc(c, tone(tint, -0.1), 1);
  c.fill();
  slices(c, top, bot, [[0, tone(tint, -0.12), 1], [0.3, mix(tint, '#ffffff', 0.3), 1], [0.7, tint, 1], [1, tone(tint, -0.22), 1]]);
  c.save();
  outline();
  c.clip();
  // dark tracheal trunks showing through the rear third
  for (const s of [-1, 1]) {
    c.new_path();
    for (let x = TAIL; x <= 4; x += 2) {
      const y = mid(x) + s * 0.35 * radius(x);
      if (x === TAIL) c.move_to(x, y);
      else c.line_to(x, y);
    }
    setc(c, CAST.trachea, 0.3);
    c.set_line_width(1.6);
    c.stroke();
  }
  // segment rings, each with its band of spines pointing back
  for (let k = 1; k <= 11; k++) {
    const x = HEAD - 5 - ((HEAD - TAIL - 6) * k) / 11.5;
    const r = radius(x) * wave(x), y = mid(x);
    c.new_path();
    c.move_to(x - 0.3 * r * 0.2, y - r);
    c.curve_to(x + 0.25 * r, y - 0.5 * r, x + 0.25 * r, y + 0.5 * r, x, y + r);
    setc(c, tone(tint, -0.3), 0.7);
    c.set_line_width(0.7);
    c.stroke();
    const rows = k < 3 ? 1 : 2;
    for (let row = 0; row < rows; row++) {
      for (let j = -5; j <= 5; j++) {
        const v = j / 5.6, sy = y + v * r * 0.95, sx = x + 1.2 + 1.3 * row + 0.25 * r * (1 - v * v);
        c.new_path();
        c.move_to(sx, sy - 0.5);
        c.line_to(sx - 1.6, sy);
        c.line_to(sx, sy + 0.5);
        c.close_path();
        setc(c, CAST.spine, 0.8 * (1 - 0.5 * Math.abs(v)));
        c.fill();
      }
    }
  }
  c.restore();
  // the pointed head with its black mouth hooks working in and out
  const hx = HEAD, hy = mid(HEAD), hk = 1.5 * Math.sin(5 * t);
  for (const s of [-1, 1]) {
    c.new_path();
    c.move_to(hx - 1, hy + s * 0.8);
    c.curve_to(hx + 2 + hk, hy + s * 1.4, hx + 4 + hk, hy + s * 0.4, hx + 4.5 + hk, hy + s * 1.8);
    setc(c, CAST.hook, 1);
    c.set_line_width(1.1);
    c.set_line_cap('round');
    c.stroke();
  }
  // the two spiracle plates on the blunt rear face
  for (const s of [-1, 1]) {
    const sx = TAIL - 0.75 * radius(TAIL), sy = mid(TAIL) + s * 3.2;
    c.save();
    c.translate(sx, sy);
    c.scale(0.8, 2.2);
    c.new_path();
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.spiracle, 1);
    c.fill();
    for (const d of [-0.9, 0, 0.9]) {
      c.new_path();
      c.move_to(sx - 0.6, sy + d - 0.5);
      c.line_to(sx + 0.6, sy + d + 0.5);
      setc(c, '#f0d0a0', 0.7);
      c.set_line_width(0.4);
      c.stroke();
    }
  }
}

function drawLarva(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('new_world_screwworm_larva', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const tint = mix(CAST.body, CAST.pink, r.uniform(0, 0.8));
  const k = smooth(a);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'rest') larva(c, t, 0.08, 0.6, tint);
  else if (P === 'wriggle') larva(c, t, 0.35 + 0.5 * k, 1, tint);
  else if (P === 'burrow') {
    // head down into a wound: the flesh below, the body sliding into it as amount grows
    const surf = 14;
    c.new_path();
    c.move_to(-50, surf);
    for (let x = -50; x <= 50; x += 5) c.line_to(x, surf + 1.5 * Math.sin(x * 0.3));
    c.line_to(50, 48);
    c.line_to(-50, 48);
    c.close_path();
    c.set_source(linear(0, surf, 0, 48, [[0, CAST.blood, 1], [0.3, CAST.flesh, 1], [1, CAST.fleshDark, 1]]));
    c.fill();
    c.save();
    c.new_path();
    c.rectangle(-50, -50, 100, surf + 50);
    c.clip();
    c.translate(-4 + 10 * k, surf - 30 + 30 * k + 1.5 * Math.sin(3 * t));
    c.rotate(0.9);
    c.scale(0.9, 0.9);
    larva(c, t, 0.1, 1, tint);
    c.restore();
    // the wound's edge bulging where the larva went in
    c.new_path();
    c.arc(10 * k, surf + 1, 6 + 3 * k, Math.PI, 2 * Math.PI);
    setc(c, CAST.fleshDark, 0.6 * k);
    c.set_line_width(1.5);
    c.stroke();
  } else {
    // the spine bands up close: a few fat segments filling the box, crawling
    c.save();
    c.new_path();
    c.rectangle(-48, -48, 96, 96);
    c.clip();
    c.scale(3.2, 3.2);
    c.translate(-2, 0);
    larva(c, t, 0, 1 + a, tint);
    c.restore();
  }
  c.restore();
}

registerSubject(
  'new_world_screwworm_larva',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_new_world_screwworm_larva', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawLarva(c, args)));
  },
  [{ name: 'new_world_screwworm_larva', fn: 'draw_new_world_screwworm_larva' }],
);
