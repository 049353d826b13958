// A wooden baby (and puppy) safety gate across a doorway: a frame of top and bottom rails with
// round wooden spindles set closer than a small head or paw can pass, in natural beech with its
// grain, hung on two hinges on the left post and closed by a metal latch on the right.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { contact } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  wood: '#d9b27a', grain: '#a87a48', post: '#ece6dc', postEdge: '#b8b0a4', metal: '#b8bec6', metalDark: '#6a7078', floor: '#8a6a4a', shadow: '#140e08',
});
const POSES = ['shut', 'open', 'close'];

type Pt = [number, number];

// A wooden bar from a to b of width w, lit along its length, with a few grain lines.
function bar(c: Context, a: Pt, b: Pt, w: number, col: string, grain: number[]): void {
  const dx = b[0] - a[0], dy = b[1] - a[1], L = Math.hypot(dx, dy) || 1, nx = -dy / L, ny = dx / L;
  c.new_path();
  c.move_to(a[0] + nx * w, a[1] + ny * w);
  c.line_to(b[0] + nx * w, b[1] + ny * w);
  c.line_to(b[0] - nx * w, b[1] - ny * w);
  c.line_to(a[0] - nx * w, a[1] - ny * w);
  c.close_path();
  c.set_source(linear(a[0] + nx * w, a[1] + ny * w, a[0] - nx * w, a[1] - ny * w, [[0, tone(col, 0.2), 1], [0.45, col, 1], [1, tone(col, -0.25), 1]]));
  c.fill_preserve();
  setc(c, tone(col, -0.45), 0.6);
  c.set_line_width(Math.max(0.6, 0.12 * w));
  c.stroke();
  for (const g of grain) {
    c.new_path();
    c.move_to(a[0] + nx * w * g + dx * 0.1, a[1] + ny * w * g + dy * 0.1);
    c.curve_to(a[0] + nx * w * (g + 0.2) + dx * 0.4, a[1] + ny * w * (g + 0.2) + dy * 0.4, a[0] + nx * w * (g - 0.2) + dx * 0.6, a[1] + ny * w * (g - 0.2) + dy * 0.6, a[0] + nx * w * g + dx * 0.9, a[1] + ny * w * g + dy * 0.9);
    setc(c, CAST.grain, 0.35);
    c.set_line_width(Math.max(0.5, 0.08 * w));
    c.stroke();
  }
}

function drawGate(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('wooden_baby_gate', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const wood = mix(CAST.wood, r.uniform(0, 1) < 0.5 ? '#c89a62' : '#e8cc9a', r.uniform(0, 0.7));
  const grain = [r.uniform(-0.5, 0.5), r.uniform(-0.5, 0.5)];
  if (P === 'close') {
    // the latch up close: a lever on the gate's end stile dropping into its keeper on the post
    const lift = Math.max(0, Math.sin(1.2 * t)) * 0.06 * S;
    c.new_path();
    c.rectangle(X + 0.16 * S, Y - 0.48 * S, 0.3 * S, 0.96 * S);
    setc(c, CAST.post, 1);
    c.fill_preserve();
    setc(c, CAST.postEdge, 1);
    c.set_line_width(Math.max(1, 0.006 * S));
    c.stroke();
    bar(c, [X - 0.05 * S, Y - 0.48 * S], [X - 0.05 * S, Y + 0.48 * S], 0.1 * S, wood, grain);
    bar(c, [X - 0.5 * S, Y - 0.3 * S], [X - 0.15 * S, Y - 0.3 * S], 0.06 * S, wood, grain);
    for (const bx of [-0.4, -0.25]) bar(c, [X + bx * S, Y - 0.24 * S], [X + bx * S, Y + 0.48 * S], 0.035 * S, wood, grain);
    c.new_path();
    c.rectangle(X + 0.14 * S, Y - 0.18 * S, 0.14 * S, 0.12 * S);
    setc(c, CAST.metalDark, 1);
    c.fill();
    c.new_path();
    c.rectangle(X + 0.18 * S, Y - 0.16 * S, 0.06 * S, 0.07 * S);
    setc(c, '#2a2e34', 1);
    c.fill();
    c.save();
    c.translate(X, Y - 0.12 * S - lift);
    c.new_path();
    c.rectangle(-0.04 * S, -0.03 * S, 0.28 * S, 0.06 * S);
    c.set_source(linear(0, -0.03 * S, 0, 0.03 * S, [[0, '#eef2f6', 1], [1, CAST.metalDark, 1]]));
    c.fill();
    c.new_path();
    c.rectangle(0.16 * S, 0.0, 0.05 * S, 0.05 * S);
    setc(c, CAST.metal, 1);
    c.fill();
    c.restore();
    for (const sy of [-0.3, 0.06]) {
      c.new_path();
      c.arc(X - 0.05 * S, Y + sy * S, 0.015 * S, 0, 2 * Math.PI);
      setc(c, CAST.metalDark, 1);
      c.fill();
    }
    return;
  }
  const floor = Y + 0.4 * S;
  // the door posts and the floor
  c.new_path();
  c.rectangle(X - 0.48 * S, floor, 0.96 * S, 0.06 * S);
  setc(c, CAST.floor, 0.6);
  c.fill();
  for (const px of [-0.48, 0.4]) {
    c.new_path();
    c.rectangle(X + px * S, Y - 0.46 * S, 0.08 * S, 0.86 * S);
    c.set_source(linear(X + px * S, 0, X + (px + 0.08) * S, 0, [[0, CAST.post, 1], [1, tone(CAST.post, -0.15), 1]]));
    c.fill_preserve();
    setc(c, CAST.postEdge, 1);
    c.set_line_width(Math.max(1, 0.004 * S));
    c.stroke();
  }
  // the gate swings about its hinge stile; seen from the front, its width shortens as it turns
  const swing = P === 'open' ? smooth(a) * 1.25 : 0;
  const rattle = P === 'shut' ? 0.004 * S * Math.sin(11 * t) * (0.4 + 0.6 * Math.max(0, Math.sin(0.9 * t))) : 0.006 * S * Math.sin(3 * t) * (0.3 + smooth(a));
  const hx = X - 0.39 * S, W = 0.78 * S * Math.cos(swing), lift = 0.05 * S * Math.sin(swing);
  const top = Y - 0.26 * S, bot = floor - 0.04 * S;
  const at = (u: number, v: number): Pt => [hx + W * u + rattle, top + (bot - top) * v - lift * u * (1 - v) + lift * u * v * 0.6];
  contact(c, hx + W / 2, floor, Math.abs(W) + 0.1 * S, 0.25, CAST.shadow, CAST.shadow);
  const n = 10;
  for (let i = 1; i < n; i++) {
    const u = i / n;
    bar(c, at(u, 0.05), at(u, 0.95), 0.018 * S, tone(wood, (i % 3) * 0.02), grain);
  }
  bar(c, at(0, 0), at(1, 0), 0.035 * S, wood, grain);
  bar(c, at(0, 1), at(1, 1), 0.035 * S, wood, grain);
  bar(c, at(0, -0.02), at(0, 1.02), 0.03 * S, tone(wood, -0.04), grain);
  bar(c, at(1, -0.02), at(1, 1.02), 0.03 * S, tone(wood, -0.04), grain);
  // hinges on the left post, the latch lever on the right end
  for (const v of [0.1, 0.88]) {
    const [px, py] = at(0, v);
    c.new_path();
    c.rectangle(px - 0.05 * S, py - 0.02 * S, 0.06 * S, 0.04 * S);
    setc(c, CAST.metal, 1);
    c.fill();
  }
  const [lx, ly] = at(1, 0.1);
  c.new_path();
  c.rectangle(lx - 0.02 * S, ly - 0.015 * S, 0.07 * S * Math.max(0.3, Math.cos(swing)), 0.03 * S);
  setc(c, CAST.metal, 1);
  c.fill();
}

registerSubject(
  'wooden_baby_gate',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_wooden_baby_gate', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawGate(c, args)));
  },
  [{ name: 'wooden_baby_gate', fn: 'draw_wooden_baby_gate' }],
);
