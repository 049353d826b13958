// A cut through a hen's eggshell, outside at the top: the thin cuticle, the tall calcite
// palisade columns crossed by pore canals, the cone-shaped mammillary knobs, then the outer and
// inner shell membranes of tangled fibres over the egg white.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  air: '#1c2a33', cuticle: '#e8c9a8', palisade: '#f0e4cc', column: '#d9c8a8', mammillary: '#e3cfae', outerMembrane: '#efe9dc', innerMembrane: '#f6f2ea',
  fibre: '#c9bca6', albumen: '#dfe6d0', pore: '#3a4a52', oxygen: '#66d1ff', carbon: '#ff9a5c',
});
const POSES = ['section', 'breathe', 'close'];

// Where the layers lie, as parts of the block's height from its top.
const LAYERS = { cuticle: 0.04, palisade: 0.52, mammillary: 0.66, outer: 0.8, inner: 0.88 };

function fibres(c: Context, x0: number, y0: number, w: number, h: number, r: Random, n: number, col: string, width: number, t: number): void {
  c.save();
  c.new_path();
  c.rectangle(x0, y0, w, h);
  c.clip();
  for (let i = 0; i < n; i++) {
    const sx = x0 + r.uniform(-0.1, 1) * w, sy = y0 + r.uniform(0, 1) * h;
    const len = r.uniform(0.15, 0.35) * w, ang = r.uniform(-0.35, 0.35), bend = r.uniform(-0.5, 0.5) * h;
    c.new_path();
    c.move_to(sx, sy);
    c.curve_to(sx + 0.33 * len, sy + bend + 0.02 * h * Math.sin(t + i), sx + 0.66 * len, sy - bend, sx + len * Math.cos(ang), sy + len * Math.sin(ang) * 0.3);
    setc(c, col, 0.8);
    c.set_line_width(width);
    c.stroke();
  }
  c.restore();
}

function block(c: Context, X: number, Y: number, S: number, t: number, seed: number, gas: number): void {
  const r = new Random(seed);
  const w = 0.92 * S, h = 0.8 * S, x0 = X - w / 2, y0 = Y - h / 2 + 0.04 * S;
  const yAt = (k: number) => y0 + k * h;
  // the air above the shell
  c.new_path();
  c.rectangle(x0, Y - 0.46 * S, w, y0 - (Y - 0.46 * S));
  setc(c, CAST.air, 0.6);
  c.fill();
  // palisade: tall crystal columns side by side
  const cols = 9 + Math.round(r.uniform(0, 2));
  const cw = w / cols;
  for (let i = 0; i < cols; i++) {
    const cx = x0 + i * cw;
    c.new_path();
    c.rectangle(cx, yAt(LAYERS.cuticle), cw, yAt(LAYERS.palisade) - yAt(LAYERS.cuticle));
    c.set_source(linear(cx, 0, cx + cw, 0, [[0, tone(CAST.palisade, 0.06), 1], [0.5, mix(CAST.palisade, CAST.column, r.uniform(0, 0.6)), 1], [1, tone(CAST.column, -0.06), 1]]));
    c.fill();
  }
  // the two membranes of tangled fibres, the inner one finer, the egg white beneath
  c.new_path();
  c.rectangle(x0, yAt(LAYERS.palisade), w, yAt(LAYERS.outer) - yAt(LAYERS.palisade));
  setc(c, CAST.outerMembrane, 0.95);
  c.fill();
  fibres(c, x0, yAt(LAYERS.palisade), w, yAt(LAYERS.outer) - yAt(LAYERS.palisade), r, 40, CAST.fibre, Math.max(1, 0.007 * S), 0.4 * t);
  c.new_path();
  c.rectangle(x0, yAt(LAYERS.outer), w, yAt(LAYERS.inner) - yAt(LAYERS.outer));
  setc(c, CAST.innerMembrane, 1);
  c.fill();
  fibres(c, x0, yAt(LAYERS.outer), w, yAt(LAYERS.inner) - yAt(LAYERS.outer), r, 30, CAST.fibre, Math.max(0.7, 0.004 * S), 0.4 * t);
  c.new_path();
  c.rectangle(x0, yAt(LAYERS.inner), w, y0 + h - yAt(LAYERS.inner));
  setc(c, CAST.albumen, 0.9);
  c.fill();
  // mammillary knobs: cones pointing inward, where the shell grew from the membrane
  const knobs = cols * 2;
  const kw = w / knobs;
  c.new_path();
  c.move_to(x0, yAt(LAYERS.palisade));
  for (let i = 0; i < knobs; i++) {
    const kx = x0 + i * kw;
    c.curve_to(kx + 0.1 * kw, yAt(LAYERS.mammillary), kx + 0.9 * kw, yAt(LAYERS.mammillary), kx + kw, yAt(LAYERS.palisade));
  }
  c.close_path();
  setc(c, CAST.mammillary, 1);
  c.fill_preserve();
  setc(c, tone(CAST.mammillary, -0.2), 0.6);
  c.set_line_width(Math.max(1, 0.004 * S));
  c.stroke();
  // the cuticle: a thin waxy skin over the top, plugging the pore mouths
  c.new_path();
  c.rectangle(x0, y0, w, yAt(LAYERS.cuticle) - y0);
  setc(c, CAST.cuticle, 1);
  c.fill();
  // pore canals: narrow funnels through the palisade down between knobs
  const pores = [0.22, 0.63].map((u) => x0 + (u + r.uniform(-0.06, 0.06)) * w);
  for (const px of pores) {
    c.new_path();
    c.move_to(px - 0.025 * S, yAt(LAYERS.cuticle));
    c.curve_to(px - 0.008 * S, yAt(0.2), px - 0.01 * S, yAt(0.45), px - 0.012 * S, yAt(LAYERS.mammillary) - 0.01 * h);
    c.line_to(px + 0.012 * S, yAt(LAYERS.mammillary) - 0.01 * h);
    c.curve_to(px + 0.01 * S, yAt(0.45), px + 0.008 * S, yAt(0.2), px + 0.025 * S, yAt(LAYERS.cuticle));
    c.close_path();
    setc(c, CAST.pore, 0.9);
    c.fill();
  }
  c.new_path();
  c.rectangle(x0, y0, w, h);
  setc(c, tone(CAST.palisade, -0.45), 0.6);
  c.set_line_width(Math.max(1, 0.006 * S));
  c.stroke();
  if (gas <= 0) return;
  // oxygen seeps in through the pores and carbon dioxide and water vapour out
  const n = Math.max(1, Math.round(4 * gas));
  for (const px of pores) {
    for (let i = 0; i < n; i++) {
      for (const [col, dir, ph] of [[CAST.oxygen, 1, 0], [CAST.carbon, -1, 0.5]] as const) {
        const u = (((0.25 * t + i / n + ph) % 1) + 1) % 1;
        const yy = dir > 0 ? yAt(-0.04) + u * (yAt(LAYERS.inner) - yAt(-0.04)) : yAt(LAYERS.inner) - u * (yAt(LAYERS.inner) - yAt(-0.04));
        const xx = px + (dir > 0 ? -0.004 : 0.004) * S;
        const fade = Math.sin(Math.PI * u);
        glow(c, xx, yy, 0.03 * S, col, 0.5 * fade * gas);
        c.new_path();
        c.arc(xx, yy, 0.014 * S, 0, 2 * Math.PI);
        setc(c, col, fade);
        c.fill();
      }
    }
  }
}

function drawShell(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('eggshell_section', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  if (P !== 'close') {
    block(c, X, Y, S, t, seed, P === 'breathe' ? smooth(a) : 0.15 + 0.1 * Math.sin(t));
    return;
  }
  // up close: the rounded mammillary knobs sitting on the outer membrane's interwoven fibres
  const r = new Random(seed);
  const x0 = X - 0.46 * S, w = 0.92 * S, top = Y - 0.42 * S, mid = Y - 0.02 * S;
  c.new_path();
  c.rectangle(x0, top, w, mid - top);
  setc(c, CAST.palisade, 1);
  c.fill();
  c.new_path();
  c.rectangle(x0, mid, w, Y + 0.42 * S - mid);
  setc(c, CAST.outerMembrane, 1);
  c.fill();
  fibres(c, x0, mid, w, Y + 0.42 * S - mid, r, 70, CAST.fibre, Math.max(1.2, 0.012 * S), 0.5 * t);
  for (let i = 0; i < 5; i++) {
    const kx = x0 + (i + 0.5) * (w / 5);
    c.new_path();
    c.move_to(kx - 0.1 * S, mid - 0.12 * S);
    c.curve_to(kx - 0.09 * S, mid + 0.04 * S, kx - 0.03 * S, mid + 0.1 * S, kx, mid + 0.1 * S);
    c.curve_to(kx + 0.03 * S, mid + 0.1 * S, kx + 0.09 * S, mid + 0.04 * S, kx + 0.1 * S, mid - 0.12 * S);
    c.close_path();
    c.set_source(linear(kx - 0.1 * S, 0, kx + 0.1 * S, 0, [[0, tone(CAST.mammillary, 0.1), 1], [1, tone(CAST.mammillary, -0.12), 1]]));
    c.fill_preserve();
    setc(c, tone(CAST.mammillary, -0.3), 0.7);
    c.set_line_width(Math.max(1, 0.006 * S));
    c.stroke();
    // fibres caught in each knob's tip
    fibres(c, kx - 0.05 * S, mid + 0.02 * S, 0.1 * S, 0.08 * S, r, 5, tone(CAST.fibre, -0.1), Math.max(1, 0.008 * S), t);
  }
  // one pore canal opening between two knobs, a bubble of air drifting through
  const px = x0 + 0.4 * w;
  c.new_path();
  c.rectangle(px - 0.015 * S, top, 0.03 * S, mid - top - 0.08 * S);
  setc(c, CAST.pore, 0.85);
  c.fill();
  const u = (0.3 * t) % 1;
  c.new_path();
  c.arc(px, top + u * (mid - top - 0.1 * S), 0.01 * S, 0, 2 * Math.PI);
  setc(c, CAST.oxygen, Math.sin(Math.PI * u));
  c.fill();
}

registerSubject(
  'eggshell_section',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_eggshell_section', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawShell(c, args)));
  },
  [{ name: 'eggshell_section', fn: 'draw_eggshell_section' }],
);
