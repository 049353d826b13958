// An early embryo's cell in a female cat: a round cell, pale cytoplasm with a few
// mitochondria, a nucleus holding her two X chromosomes, one carrying the orange allele and
// one the black. In X inactivation, Xist RNA coats one X (chosen by chance - the seed's
// choice) and it folds up into a dense Barr body against the nuclear envelope, silent, while
// the other X stays open and active; every daughter cell keeps that choice.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { importModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ellipse } from './paths';

const CAST = castOf({
  membrane: '#e9a9c0', cytoplasm: '#f6dce6', nucleus: '#c9b6e4', envelope: '#8e72b8', chromatin: '#b48ad6', band: '#5e3a80',
  orange: '#f28a1e', black: '#231c22', xist: '#53d39a', barr: '#4a2a6a', mito: '#e9915a', nucleolus: '#7a5aa0',
});
const POSES = ['rest', 'inactivate', 'divide', 'close'];

// An X in the nucleus as a loose, banded rod (its two chromatids drawn as one); `fold` 0..1
// packs it into the Barr body at (bx, by); `coat` is how much Xist RNA covers it.
function nuclearX(c: Context, x: number, y: number, L: number, rot: number, allele: 'orange' | 'black', fold: number, coat: number, bx: number, by: number, t: number): void {
  const cx = x + (bx - x) * fold, cy = y + (by - y) * fold;
  const len = L * (1 - 0.75 * fold), w = 0.16 * L * (1 + 0.6 * fold);
  c.save();
  c.translate(cx, cy);
  c.rotate(rot * (1 - fold) + 0.2 * Math.sin(0.6 * t) * (1 - fold));
  // loose chromatin loops round the active X; none once folded
  if (fold < 0.9) {
    c.set_line_width(Math.max(0.6, 0.015 * L));
    for (let i = 0; i < 8; i++) {
      const yy = -len / 2 + (len * (i + 0.5)) / 8, side = i % 2 ? 1 : -1;
      c.new_path();
      c.move_to(0, yy - 0.04 * L);
      c.curve_to(side * 0.3 * L, yy - 0.06 * L, side * 0.32 * L + 0.03 * L * Math.sin(2 * t + i), yy + 0.06 * L, 0, yy + 0.04 * L);
      setc(c, CAST.chromatin, 0.5 * (1 - fold));
      c.stroke();
    }
  }
  const body = () => {
    c.new_path();
    c.move_to(-w / 2, -len / 2);
    c.curve_to(-w / 2, -len / 2 - w / 2, w / 2, -len / 2 - w / 2, w / 2, -len / 2);
    c.line_to(w / 2, len / 2);
    c.curve_to(w / 2, len / 2 + w / 2, -w / 2, len / 2 + w / 2, -w / 2, len / 2);
    c.close_path();
  };
  body();
  setc(c, mix(CAST.chromatin, CAST.barr, fold), 1);
  c.fill_preserve();
  c.save();
  c.clip();
  for (const u of [0.1, 0.3, 0.5, 0.62, 0.8]) {
    c.new_path();
    c.rectangle(-w, -len / 2 + len * u, 2 * w, 0.05 * len);
    setc(c, CAST.band, 0.7 * (1 - fold));
    c.fill();
  }
  c.new_path();
  c.rectangle(-w, -len / 2 + len * 0.17, 2 * w, 0.07 * len);
  setc(c, allele === 'orange' ? CAST.orange : CAST.black, 1 - 0.6 * fold);
  c.fill();
  c.restore();
  setc(c, tone(CAST.chromatin, -0.4), 0.7);
  c.set_line_width(Math.max(0.6, 0.012 * L));
  c.stroke();
  c.restore();
  // the Xist RNA: a cloud of green strands settling over the chosen X
  if (coat > 0.01) {
    const rnd = new Random(17);
    for (let i = 0; i < 40; i++) {
      const u = rnd.uniform(-0.5, 0.5), off = rnd.uniform(-1, 1);
      const spread = (1 - fold) * 0.22 * L + 0.35 * w;
      const px = cx + Math.sin(rot * (1 - fold)) * -u * len + off * spread + 0.01 * L * Math.sin(3 * t + i);
      const py = cy + Math.cos(rot * (1 - fold)) * u * len + rnd.uniform(-0.5, 0.5) * spread * 0.6;
      c.new_path();
      c.arc(px, py, 0.018 * L, 0, 2 * Math.PI);
      setc(c, CAST.xist, 0.7 * coat * (i / 40 < coat ? 1 : 0.2));
      c.fill();
    }
  }
}

function cell(c: Context, X: number, Y: number, R: number, t: number, P: string, a: number, choose: number, rnd: Random, tint: string): void {
  const explain = importModule('explain');
  const breath = 1 + 0.015 * Math.sin(1.3 * t);
  solid(explain, c, (g: Context) => { g.new_path(); ellipse(g, X, Y, R * breath, R * breath * 0.96); }, tint, X, Y, R, 1, 0.25, 0.35, true);
  c.new_path();
  ellipse(c, X, Y, R * breath * 0.96, R * breath * 0.92);
  setc(c, CAST.cytoplasm, 0.55);
  c.fill();
  for (let i = 0; i < 7; i++) {
    const ang = rnd.uniform(0, 2 * Math.PI), d = rnd.uniform(0.68, 0.82) * R;
    c.new_path();
    ellipse(c, X + d * Math.cos(ang + 0.05 * Math.sin(t + i)), Y + d * Math.sin(ang + 0.05 * Math.sin(t + i)), 0.08 * R, 0.035 * R, ang + 1.2);
    setc(c, CAST.mito, 0.8);
    c.fill();
  }
  const NR = 0.56 * R, nx = X, ny = Y;
  c.new_path();
  ellipse(c, nx, ny, NR, NR * 0.95);
  c.set_source(radial(nx - 0.2 * NR, ny - 0.25 * NR, 0, nx, ny, NR, [[0, tone(CAST.nucleus, 0.12), 1], [1, CAST.nucleus, 1]]));
  c.fill_preserve();
  setc(c, CAST.envelope, 0.9);
  c.set_line_width(Math.max(1, 0.03 * R));
  c.stroke();
  c.new_path();
  c.arc(nx + 0.25 * NR, ny + 0.3 * NR, 0.13 * NR, 0, 2 * Math.PI);
  setc(c, CAST.nucleolus, 0.8);
  c.fill();
  const act = P === 'inactivate' || P === 'close' ? smooth(a) : P === 'divide' ? 1 : 0;
  const coat = Math.min(1, act * 1.6), fold = smooth(Math.max(0, (act - 0.3) / 0.7));
  const L = 0.9 * NR;
  const xs: ['orange' | 'black', number, number, number][] = [['orange', nx - 0.33 * NR, ny - 0.05 * NR, -0.25], ['black', nx + 0.05 * NR, ny - 0.1 * NR, 0.3]];
  xs.forEach(([al, x, y, rot], i) => {
    const chosen = i === choose;
    const side = i === 0 ? -1 : 1;
    nuclearX(c, x, y, L, rot, al, chosen ? fold : 0, chosen ? coat : 0, nx + side * 0.5 * NR, ny - 0.55 * NR, t + i);
  });
}

function drawCell(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const v = new Random(seed);
  const choose = v.uniform(0, 1) < 0.5 ? 0 : 1;
  const tint = mix(CAST.membrane, '#f0b9a0', v.uniform(0, 0.5));
  if (P === 'close') {
    // the nucleus up close, the chosen X folding into its Barr body
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    cell(c, X, Y + 0.05 * S, 0.85 * S, t, P, a, choose, new Random(3), tint);
    c.restore();
    return;
  }
  if (P === 'divide') {
    // the cell splits in two; both daughters keep the same X silent
    const k = smooth(a), d = 0.25 * S * k, R = 0.44 * S * (1 - 0.42 * k);
    if (k < 0.05) {
      cell(c, X, Y, 0.44 * S, t, P, 1, choose, new Random(3), tint);
      return;
    }
    cell(c, X - d, Y, R, t, P, 1, choose, new Random(3), tint);
    cell(c, X + d, Y, R, t + 0.4, P, 1, choose, new Random(4), tint);
    return;
  }
  cell(c, X, Y, 0.44 * S, t, P, a, choose, new Random(3), tint);
}

const NAMES = ['cell_with_two_x_chromosomes', 'embryonic_cell_x_inactivation'];

registerSubject(
  'x_inactivation_cell',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawCell(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
