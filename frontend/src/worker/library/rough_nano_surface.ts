// A surface at the nanometre scale: what looks smooth to the eye is a landscape of peaks
// (asperities) and valleys of every size, shown as a cut block of grey mineral whose rough top
// recedes in ridges; a stiff flat block touching it meets only the highest peaks, while a soft
// pad of fine tips follows the bumps down into the valleys.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { clamp, linear, mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ rock: '#8a8f96', rockDark: '#50555c', ridge: '#b9bec4', atom: '#a9b3bd', block: '#6f8fa8', pad: '#e6dcc4', touch: '#7fe3ff', shade: '#15181c' });
const POSES = ['rest', 'zoom', 'touch', 'close'];

// The rough profile: a few waves of falling size and growing number, their phases from the
// seed, so every surface has the same kind of roughness in a different place.
function profile(seed: number, rough: number, n = 5): (u: number) => number {
  const r = new Random(seed * 31 + 7);
  const waves = [1.5, 3.7, 8.3, 17.9, 37.1].slice(0, n).map((f, i) => ({ f, ph: r.uniform(0, 2 * Math.PI), a: 0.5 ** i }));
  return (u: number) => rough * waves.reduce((acc, w) => acc + w.a * Math.sin(w.f * 2 * Math.PI * u + w.ph), 0) / 1.9;
}

function blockPath(c: Context, x0: number, x1: number, top: number, bottom: number, amp: number, f: (u: number) => number): void {
  c.new_path();
  c.move_to(x0, bottom);
  for (let i = 0; i <= 120; i++) {
    const u = i / 120;
    c.line_to(x0 + (x1 - x0) * u, top - amp * f(u));
  }
  c.line_to(x1, bottom);
  c.close_path();
}

// The block with its rough top receding: fainter ridges behind the front edge give depth.
function roughBlock(explain: PyModule, c: Context, X: number, Y: number, S: number, amp: number, f: (u: number) => number, t: number, depth: boolean): void {
  const x0 = X - 0.48 * S, x1 = X + 0.48 * S, top = Y + 0.02 * S, bottom = Y + 0.42 * S;
  for (let k = depth ? 4 : 0; k >= 1; k--) {
    const dy = -0.045 * S * k, dx = 0.02 * S * k;
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    c.new_path();
    c.move_to(x0 + dx, bottom + dy);
    for (let i = 0; i <= 100; i++) {
      const u = i / 100;
      c.line_to(x0 + dx + (x1 - x0 - dx) * u, top + dy - amp * f((u + 0.13 * k) % 1));
    }
    c.line_to(x1, bottom + dy);
    c.close_path();
    setc(c, mix(CAST.ridge, CAST.rockDark, 0.15 * k), 0.9);
    c.fill();
    c.restore();
  }
  solid(explain, c, (g: Context) => blockPath(g, x0, x1, top, bottom, amp, f), CAST.rock, X, Y + 0.2 * S, 0.45 * S, 1, 0.25, 0.2, true);
  // a slow sheen across the face, so the surface is never still
  const sx = X - 0.6 * S + ((0.25 * t) % 1) * 1.2 * S;
  c.save();
  blockPath(c, x0, x1, top, bottom, amp, f);
  c.clip();
  c.new_path();
  c.rectangle(x0, top - 0.3 * S, x1 - x0, 0.8 * S);
  c.set_source(linear(sx - 0.15 * S, 0, sx + 0.15 * S, 0, [[0, '#ffffff', 0], [0.5, '#ffffff', 0.1], [1, '#ffffff', 0]]));
  c.fill();
  c.restore();
}

// The peaks of the profile: where a flat stiff block resting on top would touch.
function peaks(f: (u: number) => number, n = 200): { u: number; h: number }[] {
  const out: { u: number; h: number }[] = [];
  for (let i = 1; i < n; i++) {
    const u = i / n, h = f(u);
    if (h > f((i - 1) / n) && h >= f((i + 1) / n)) out.push({ u, h });
  }
  return out;
}

// A cheap lit sphere: the crystal has hundreds of atoms, too many for full solid bodies.
function ball(c: Context, x: number, y: number, r: number, col: string): void {
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  c.set_source(radial(x - 0.35 * r, y - 0.4 * r, 0, x, y, r, [[0, tone(col, 0.3), 1], [0.6, col, 1], [1, tone(col, -0.3), 1]]));
  c.fill();
}

// Up close: the crystal's atoms stacked in columns up to the rough top, where single atoms
// and steps stand out; the top atoms jiggle with heat.
function atoms(c: Context, X: number, Y: number, S: number, seed: number, rough: number, t: number): void {
  const f = profile(seed, rough, 3);
  const r = 0.024 * S, cols = 19, top = Y - 0.2 * S, amp = 0.14 * S;
  for (let i = 0; i < cols; i++) {
    const u = i / (cols - 1);
    const px = X - 0.44 * S + 0.88 * S * u;
    const surfY = top - amp * f(u);
    for (let k = 0; k < 40; k++) {
      const py = surfY + k * 1.75 * r + (i % 2) * 0.87 * r;
      if (py > Y + 0.46 * S) break;
      const hot = k === 0 ? 0.1 * r * Math.sin(6 * t + 1.7 * i) : 0;
      const col = mix(CAST.atom, CAST.rockDark, Math.min(1, k / 8));
      ball(c, px + hot, py, r, col);
    }
  }
}

function drawSurface(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const given = args[7];
  const rough = isNone(given) ? 0.6 : clamp(Number(given), 0.05, 1);
  const f = profile(seed, rough);
  if (P === 'close') return atoms(c, X, Y, S, seed, rough, t);
  // zoom: the same surface magnified, its bumps growing from a smooth line
  const amp = (P === 'zoom' ? 0.02 + 0.16 * smooth(a) : 0.16) * S;
  roughBlock(explain, c, X, Y, S, amp, f, t, P !== 'touch');
  if (P !== 'touch') return;
  const x0 = X - 0.48 * S, x1 = X + 0.48 * S, top = Y + 0.02 * S;
  // the block spans the left 0.44 s: its own highest peak is where it rests
  const under = peaks(f).filter((p) => p.u * (x1 - x0) <= 0.44 * S);
  const highest = Math.max(f(0), ...under.map((p) => p.h));
  const come = smooth(a);
  // a stiff flat block above the left half touches only the highest peak...
  const restY = top - amp * highest;
  const by = restY - 0.12 * S * (1 - come);
  solid(explain, c, (g: Context) => g.rectangle(x0, by - 0.24 * S, 0.44 * S, 0.24 * S), CAST.block, x0 + 0.22 * S, by - 0.12 * S, 0.2 * S, 1, 0.25, 0.4, true);
  for (const p of under) {
    const px = x0 + (x1 - x0) * p.u;
    if (p.h > highest - 0.02 && come > 0.95) glow(c, px, restY, 0.03 * S, CAST.touch, 0.6 + 0.2 * Math.sin(5 * t));
  }
  // ...while soft hair-fine tips over the right half follow the bumps down into the valleys
  const padTop = Y - 0.42 * S;
  c.new_path();
  c.rectangle(X + 0.02 * S, padTop, 0.46 * S, 0.08 * S);
  setc(c, tone(CAST.pad, -0.2), 1);
  c.fill();
  for (let i = 0; i < 18; i++) {
    const u = 0.52 + (i / 17) * 0.46;
    const px = x0 + (x1 - x0) * u;
    const ground = top - amp * f(u);
    const reach = padTop + 0.08 * S + (ground - padTop - 0.08 * S) * come;
    c.new_path();
    c.move_to(px, padTop + 0.08 * S);
    c.curve_to(px + 0.02 * S, padTop + 0.2 * S, px - 0.02 * S, reach - 0.1 * S, px, reach);
    setc(c, CAST.pad, 0.95);
    c.set_line_width(Math.max(1, 0.008 * S));
    c.stroke();
    if (come > 0.95) glow(c, px, reach, 0.022 * S, CAST.touch, 0.45 + 0.15 * Math.sin(4 * t + i));
  }
}

const NAMES = ['rough_nano_surface', 'surface', 'microscopically_rough_surface'];
const ARGS = 'c, x, y, s, t, pose, amount, seed, rough';

registerSubject(
  'rough_nano_surface',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const n of NAMES) setProp(m, 'draw_' + n, pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawSurface(n, importModule('explain'), c, args)));
  },
  NAMES.map((n) => ({ name: n, fn: 'draw_' + n })),
);
