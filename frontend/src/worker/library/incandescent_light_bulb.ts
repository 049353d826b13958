// An incandescent bulb: a pear-shaped glass globe on a threaded metal screw base with a black
// glass insulator and a brass foot contact; inside, two lead-in wires hold a coiled tungsten
// filament that glows yellow-white when current flows.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ glass: '#dfe9ee', base: '#b9bcc0', thread: '#7d8186', insulator: '#1a1a1a', foot: '#c79a3a', wire: '#9aa0a6', filament: '#ffd98a', hot: '#fff6d8', cold: '#5a4a3a' });
const POSES = ['off', 'on', 'flicker', 'close'];

// The globe: a circle narrowing into the neck that meets the base at y0.
function globe(c: Context, x: number, y: number, r: number, neck: number, y0: number): void {
  c.new_path();
  c.move_to(x - neck, y0);
  c.curve_to(x - neck, y0 - 0.35 * r, x - r, y + 0.55 * r, x - r, y);
  c.arc(x, y, r, Math.PI, 2 * Math.PI);
  c.curve_to(x + r, y + 0.55 * r, x + neck, y0 - 0.35 * r, x + neck, y0);
  c.close_path();
}

// The filament coil between (x0, y) and (x1, y): loops of radius q, glowing by heat 0..1.
function coil(c: Context, x0: number, x1: number, y: number, q: number, heat: number, w: number): void {
  c.new_path();
  const n = 90;
  for (let i = 0; i <= n; i++) {
    const u = i / n, ang = u * 14 * Math.PI;
    const px = x0 + (x1 - x0) * u + 0.5 * q * Math.cos(ang), py = y + q * Math.sin(ang);
    if (i) c.line_to(px, py);
    else c.move_to(px, py);
  }
  setc(c, mix(CAST.cold, CAST.hot, heat), 1);
  c.set_line_width(w);
  c.stroke();
}

function drawBulb(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const ph = new Random(seed).uniform(0, 6.283);
  const heat = P === 'off' ? 0 : P === 'on' ? smooth(a) : a * (0.55 + 0.45 * Math.max(0, Math.sin(23 * t + ph) * Math.sin(7 * t)));
  if (P === 'close') {
    // the coiled filament up close between its two wires, white-hot
    const hh = 0.4 + 0.6 * a;
    glow(c, X, Y, 0.45 * S, CAST.filament, 0.5 * hh);
    for (const sx of [-1, 1]) {
      c.new_path();
      c.move_to(X + sx * 0.34 * S, Y);
      c.line_to(X + sx * 0.3 * S, Y + 0.45 * S);
      setc(c, CAST.wire, 1);
      c.set_line_width(0.02 * S);
      c.stroke();
    }
    coil(c, X - 0.34 * S, X + 0.34 * S, Y, 0.06 * S, hh, Math.max(1, 0.012 * S));
    return;
  }
  const r = 0.3 * S, gy = Y - 0.15 * S, neck = 0.14 * S, y0 = Y + 0.22 * S;
  if (heat > 0) glow(c, X, gy, 0.55 * S, CAST.filament, 0.7 * heat);
  globe(c, X, gy, r, neck, y0);
  c.set_source(radial(X - 0.3 * r, gy - 0.3 * r, 0, X, gy, r, [[0, mix(CAST.glass, CAST.hot, heat), 0.55 + 0.4 * heat], [1, CAST.glass, 0.3 + 0.3 * heat]]));
  c.fill_preserve();
  setc(c, CAST.glass, 0.7);
  c.set_line_width(Math.max(1, 0.012 * S));
  c.stroke();
  // the stem with its lead-in wires and the filament strung across their tips
  c.set_line_width(Math.max(1, 0.01 * S));
  for (const sx of [-1, 1]) {
    c.new_path();
    c.move_to(X + sx * 0.02 * S, y0);
    c.line_to(X + sx * 0.1 * S, gy);
    setc(c, CAST.wire, 0.9);
    c.stroke();
  }
  coil(c, X - 0.1 * S, X + 0.1 * S, gy, 0.025 * S, heat, Math.max(1, 0.008 * S));
  if (heat > 0) glow(c, X, gy, 0.16 * S, CAST.hot, heat);
  // the threaded base, the insulator and the foot contact
  const bw = 2 * neck, bh = 0.16 * S;
  c.new_path();
  c.rectangle(X - neck, y0, bw, bh);
  c.set_source(radial(X - 0.4 * neck, y0 + bh / 2, 0, X, y0 + bh / 2, neck * 1.2, [[0, '#eef0f2', 1], [1, CAST.base, 1]]));
  c.fill();
  c.set_line_width(Math.max(1, 0.012 * S));
  for (let i = 1; i < 5; i++) {
    c.new_path();
    c.move_to(X - neck, y0 + (i * bh) / 5 - 0.012 * S);
    c.line_to(X + neck, y0 + (i * bh) / 5 + 0.012 * S);
    setc(c, CAST.thread, 0.9);
    c.stroke();
  }
  c.new_path();
  c.move_to(X - neck, y0 + bh);
  c.line_to(X + neck, y0 + bh);
  c.line_to(X + 0.5 * neck, y0 + bh + 0.06 * S);
  c.line_to(X - 0.5 * neck, y0 + bh + 0.06 * S);
  c.close_path();
  setc(c, CAST.insulator, 1);
  c.fill();
  c.new_path();
  c.arc(X, y0 + bh + 0.07 * S, 0.035 * S, 0, Math.PI);
  setc(c, CAST.foot, 1);
  c.fill();
}

registerSubject(
  'incandescent_light_bulb',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_incandescent_light_bulb', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawBulb('incandescent_light_bulb', c, args)));
    setProp(m, 'draw_bulb', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawBulb('bulb', c, args)));
  },
  [
    { name: 'incandescent_light_bulb', fn: 'draw_incandescent_light_bulb' },
    { name: 'bulb', fn: 'draw_bulb' },
  ],
);
