// A cat's vertebral column in side view, neck to tail tip: 7 cervical vertebrae, 13 thoracic
// with tall backward-leaning spines, 7 big lumbar with forward-reaching processes, the 3 fused
// sacral, then about 22 tail vertebrae shrinking to the tip, pale discs between the bodies.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { bez, linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ bone: '#ece0c4', boneDark: '#b49c72', disc: '#cfe2ea', cord: '#f2cf5a', nerve: '#e8b84a', marrow: '#d9a88a', outline: '#6a5434' });
const POSES = ['rest', 'flex', 'manx', 'close'];

type Seg = { kind: 'cervical' | 'thoracic' | 'lumbar' | 'sacral' | 'caudal'; len: number; h: number };

function segments(caudal: number): Seg[] {
  const out: Seg[] = [];
  for (let i = 0; i < 7; i++) out.push({ kind: 'cervical', len: 4.2, h: 3.6 });
  for (let i = 0; i < 13; i++) out.push({ kind: 'thoracic', len: 3.1, h: 3.4 });
  for (let i = 0; i < 7; i++) out.push({ kind: 'lumbar', len: 4.6, h: 4.4 });
  out.push({ kind: 'sacral', len: 7.5, h: 4 });
  for (let i = 0; i < caudal; i++) out.push({ kind: 'caudal', len: 3.8 - 2.3 * (i / 22), h: 2.8 - 1.9 * (i / 22) });
  // sized so the neck-to-sacrum run fits the body curve
  return out.map((g) => ({ ...g, len: 0.62 * g.len, h: 1.35 * g.h }));
}

// The curve the column follows, neck to tail tip, as samples with their running length.
function curvePoints(arch: number, breathe: number): { p: [number, number]; s: number }[] {
  const body: [number, number][] = [[46, -22], [26, -10 - arch], [-2, -12 - 2 * arch + breathe], [-18, -2]];
  const tail: [number, number][] = [[-18, -2], [-32, 6], [-40, 22], [-32, 34]];
  const out: { p: [number, number]; s: number }[] = [];
  let s = 0, last: [number, number] | null = null;
  for (const P of [body, tail]) {
    for (let i = 0; i <= 80; i++) {
      const p = bez(P, i / 80) as [number, number];
      if (last) s += Math.hypot(p[0] - last[0], p[1] - last[1]);
      out.push({ p, s });
      last = p;
    }
  }
  return out;
}

function at(pts: { p: [number, number]; s: number }[], s: number): { x: number; y: number; ang: number } {
  let i = 1;
  while (i < pts.length - 1 && pts[i].s < s) i++;
  const a = pts[i - 1], b = pts[i];
  const u = Math.min(1, Math.max(0, (s - a.s) / (b.s - a.s || 1)));
  return { x: a.p[0] + (b.p[0] - a.p[0]) * u, y: a.p[1] + (b.p[1] - a.p[1]) * u, ang: Math.atan2(b.p[1] - a.p[1], b.p[0] - a.p[0]) };
}

// One vertebra centred at the origin, its length along x (toward the tail) and its back up.
function vertebra(c: Context, seg: Seg, k: number): void {
  const L = seg.len, H = seg.h, bone = tone(CAST.bone, k);
  const fill = () => {
    c.set_source(linear(0, -H, 0, H, [[0, tone(bone, 0.06), 1], [1, tone(bone, -0.16), 1]]));
    c.fill_preserve();
    setc(c, CAST.outline, 0.7);
    c.set_line_width(0.35);
    c.stroke();
  };
  // processes first so the body overlaps their roots
  c.new_path();
  if (seg.kind === 'thoracic') {
    c.move_to(-0.4 * L, -0.3 * H);
    c.line_to(0.9 * L, -2.6 * H);
    c.line_to(1.2 * L, -2.5 * H);
    c.line_to(0.4 * L, -0.3 * H);
  } else if (seg.kind === 'lumbar') {
    c.move_to(-0.3 * L, -0.3 * H);
    c.line_to(-0.55 * L, -1.5 * H);
    c.line_to(0.05 * L, -1.6 * H);
    c.line_to(0.3 * L, -0.3 * H);
    c.move_to(-0.2 * L, 0.2 * H);
    c.line_to(-0.8 * L, 0.9 * H);
    c.line_to(-0.5 * L, 1.05 * H);
    c.line_to(0.3 * L, 0.3 * H);
  } else if (seg.kind === 'cervical') {
    c.move_to(-0.4 * L, -0.2 * H);
    c.line_to(-0.1 * L, -0.9 * H);
    c.line_to(0.4 * L, -0.9 * H);
    c.line_to(0.4 * L, -0.2 * H);
  } else if (seg.kind === 'sacral') {
    c.move_to(-0.45 * L, -0.3 * H);
    for (let i = 0; i < 3; i++) {
      c.line_to((-0.4 + 0.3 * i) * L, -1.2 * H);
      c.line_to((-0.28 + 0.3 * i) * L, -0.4 * H);
    }
  }
  if (seg.kind !== 'caudal') {
    c.close_path();
    fill();
  }
  c.new_path();
  const r = Math.min(0.45 * H, 0.3 * L);
  c.move_to(-L / 2 + r, -H / 2);
  c.line_to(L / 2 - r, -H / 2);
  c.arc(L / 2 - r, -H / 2 + r, r, -Math.PI / 2, 0);
  c.line_to(L / 2, H / 2 - r);
  c.arc(L / 2 - r, H / 2 - r, r, 0, Math.PI / 2);
  c.line_to(-L / 2 + r, H / 2);
  c.arc(-L / 2 + r, H / 2 - r, r, Math.PI / 2, Math.PI);
  c.line_to(-L / 2, -H / 2 + r);
  c.arc(-L / 2 + r, -H / 2 + r, r, Math.PI, 1.5 * Math.PI);
  c.close_path();
  fill();
  if (seg.kind === 'sacral') {
    for (const u of [-0.17, 0.17]) {
      c.new_path();
      c.move_to(u * L, -H / 2);
      c.line_to(u * L, H / 2);
      setc(c, CAST.boneDark, 0.6);
      c.set_line_width(0.4);
      c.stroke();
    }
  }
}

function column(c: Context, t: number, arch: number, caudal: number, k: number): void {
  c.save();
  c.translate(0, 10);
  const pts = curvePoints(arch, 0.8 * Math.sin(2.2 * t));
  const segs = segments(caudal);
  let s = 0;
  for (let i = 0; i < segs.length; i++) {
    const seg = segs[i];
    // a tail sway runs down the tail vertebrae
    const q = at(pts, s + seg.len / 2);
    const sway = seg.kind === 'caudal' ? 0.06 * Math.sin(2 * t - 0.3 * i) : 0;
    c.save();
    c.translate(q.x, q.y);
    // the curve runs head to tail, right to left: flip so the back stays up
    c.rotate(q.ang + sway);
    c.scale(1, -1);
    // disc in front of the body (not between the fused sacral or the smallest tail ones)
    if (i > 0) {
      c.new_path();
      c.rectangle(-seg.len / 2 - 0.7, -seg.h * 0.42, 0.9, seg.h * 0.84);
      setc(c, CAST.disc, 0.95);
      c.fill();
    }
    vertebra(c, { ...seg, len: seg.len - 0.6 }, k);
    c.restore();
    s += seg.len;
  }
  c.restore();
}

// Three lumbar vertebrae up close, cut down the middle: bodies and discs, the spinal cord in its
// canal behind them, nerve roots leaving between; the segment flexes with the breath.
function closeUp(c: Context, t: number, a: number, k: number): void {
  const bend = 0.06 * Math.sin(1.2 * t) * (0.4 + 0.6 * a);
  c.save();
  c.new_path();
  c.rectangle(-48, -48, 96, 96);
  c.clip();
  c.translate(0, 10);
  c.rotate(-bend);
  // the cord and its roots first: it runs over the bodies, under the arches
  c.new_path();
  c.move_to(-50, -10);
  c.curve_to(-20, -10 - 30 * bend, 20, -10 - 30 * bend, 50, -10);
  setc(c, CAST.cord, 1);
  c.set_line_width(8);
  c.stroke();
  for (let i = 0; i < 4; i++) {
    const x = -45 + 30 * i;
    c.new_path();
    c.move_to(x, -8);
    c.curve_to(x + 2, 2, x - 2, 10, x + 3, 22);
    setc(c, CAST.nerve, 0.9);
    c.set_line_width(2.4);
    c.stroke();
  }
  for (let i = 0; i < 3; i++) {
    const x = -30 + 30 * i;
    c.save();
    c.translate(x, 10);
    c.rotate(bend * (i - 1));
    // the arch and spine over the cord, the body under it with its spongy marrow
    c.new_path();
    c.move_to(-11, -14);
    c.curve_to(-10, -26, 8, -26, 10, -14);
    c.line_to(6, -14);
    c.curve_to(4, -21, -6, -21, -7, -14);
    c.close_path();
    setc(c, tone(CAST.bone, k), 1);
    c.fill_preserve();
    setc(c, CAST.outline, 0.7);
    c.set_line_width(0.8);
    c.stroke();
    c.new_path();
    c.move_to(-4, -24);
    c.line_to(-12, -46);
    c.line_to(-2, -46);
    c.line_to(4, -24);
    c.close_path();
    setc(c, tone(CAST.bone, k - 0.03), 1);
    c.fill_preserve();
    setc(c, CAST.outline, 0.7);
    c.stroke();
    c.new_path();
    c.rectangle(-12, -4, 24, 22);
    c.set_source(linear(0, -4, 0, 18, [[0, tone(CAST.bone, k + 0.04), 1], [1, tone(CAST.bone, k - 0.14), 1]]));
    c.fill_preserve();
    setc(c, CAST.outline, 0.7);
    c.stroke();
    const r = new Random(7 + i);
    for (let j = 0; j < 22; j++) {
      c.new_path();
      c.arc(r.uniform(-9, 9), r.uniform(-1, 15), r.uniform(0.6, 1.4), 0, 2 * Math.PI);
      setc(c, CAST.marrow, 0.55);
      c.fill();
    }
    c.restore();
  }
  // the discs between the bodies, squeezed on the side the segment bends toward
  for (let i = 0; i < 4; i++) {
    const x = -45 + 30 * i;
    const sq = 1 + 6 * bend * (i % 2 ? 1 : -1);
    c.new_path();
    c.rectangle(x - 3 * sq, -3, 6 * sq, 20);
    setc(c, mix(CAST.disc, '#ffffff', 0.2), 1);
    c.fill_preserve();
    setc(c, tone(CAST.disc, -0.3), 0.8);
    c.set_line_width(0.6);
    c.stroke();
    c.new_path();
    c.arc(x, 7, 2.6, 0, 2 * Math.PI);
    setc(c, tone(CAST.disc, -0.15), 0.9);
    c.fill();
  }
  c.restore();
}

function drawColumn(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('cat_vertebral_column', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const k = new Random(seed).uniform(-0.06, 0.04);
  const m = smooth(a);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'close') closeUp(c, t, a, k);
  else if (P === 'flex') column(c, t, 22 * m + 2 * Math.sin(1.5 * t) * m, 22, k);
  else if (P === 'manx') column(c, t, 0, Math.round(22 * (1 - m)), k);
  else column(c, t, 0, 22, k);
  c.restore();
}

registerSubject(
  'cat_vertebral_column',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_cat_vertebral_column', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawColumn(c, args)));
  },
  [{ name: 'cat_vertebral_column', fn: 'draw_cat_vertebral_column' }],
);
