// The surface of a pig cell: a lipid bilayer membrane studded with proteins and lipids whose sugar
// chains end in the alpha-gal tag (galactose joined alpha-1,3 to galactose). People have no such
// tag and carry antibodies against it, which latch on and set off rejection; knocking out the
// pig's GGTA1 gene leaves the chains without it.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { radial, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  head: '#e8a25a', tail: '#e9d7a8', inside: '#e9b8a8', protein: '#8a6fc8', galactose: '#f2d13a', glcnac: '#3a6fd8', alphaGal: '#ffd21e', antibody: '#e9edf3', antibodyEdge: '#7b8796', danger: '#ff5a4a',
});
const POSES = ['surface', 'bind', 'knockout', 'close'];

function galactose(c: Context, x: number, y: number, q: number, col: string, alpha: number): void {
  c.new_path();
  c.arc(x, y, q, 0, 2 * Math.PI);
  setc(c, col, alpha);
  c.fill_preserve();
  setc(c, tone(col, -0.45), alpha);
  c.set_line_width(Math.max(0.8, 0.18 * q));
  c.stroke();
}

function glcnac(c: Context, x: number, y: number, q: number): void {
  c.new_path();
  c.rectangle(x - q, y - q, 2 * q, 2 * q);
  setc(c, CAST.glcnac, 1);
  c.fill_preserve();
  setc(c, tone(CAST.glcnac, -0.45), 1);
  c.set_line_width(Math.max(0.8, 0.18 * q));
  c.stroke();
}

// A Y-shaped antibody with its two arm tips at (x, y), stem pointing up.
function antibody(c: Context, x: number, y: number, q: number, ang: number): void {
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  c.set_line_cap('round');
  const seg = (x0: number, y0: number, x1: number, y1: number, w: number) => {
    c.new_path();
    c.move_to(x0, y0);
    c.line_to(x1, y1);
    setc(c, CAST.antibodyEdge, 1);
    c.set_line_width(w + Math.max(1, 0.15 * w));
    c.stroke();
    c.new_path();
    c.move_to(x0, y0);
    c.line_to(x1, y1);
    setc(c, CAST.antibody, 1);
    c.set_line_width(w);
    c.stroke();
  };
  seg(-0.9 * q, 0, -0.1 * q, -1.1 * q, 0.45 * q);
  seg(0.9 * q, 0, 0.1 * q, -1.1 * q, 0.45 * q);
  seg(0, -1.1 * q, 0, -2.4 * q, 0.55 * q);
  c.restore();
}

type Tag = { x: number; h: number; branch: boolean; sway: number; lipid: boolean };

function tags(seed: number): Tag[] {
  const r = new Random(seed);
  return Array.from({ length: 6 }, (_, i) => ({ x: -0.4 + 0.16 * i + r.uniform(-0.03, 0.03), h: r.uniform(0.22, 0.34), branch: r.uniform(0, 1) < 0.4, sway: r.uniform(0, 6), lipid: i % 3 === 1 }));
}

function membrane(c: Context, X: number, y0: number, S: number, t: number): void {
  const n = 22, w = 0.96 * S, x0 = X - w / 2, th = 0.12 * S;
  for (const layer of [0, 1]) {
    for (let i = 0; i < n; i++) {
      const hx = x0 + (i + 0.5) * (w / n), hy = layer ? y0 + th : y0, dir = layer ? -1 : 1;
      const wig = 0.006 * S * Math.sin(3 * t + i + layer);
      for (const k of [-0.25, 0.25]) {
        c.new_path();
        c.move_to(hx + k * (w / n) * 0.6, hy);
        c.curve_to(hx + k * (w / n) + wig, hy + dir * 0.02 * S, hx - k * (w / n) * 0.4 - wig, hy + dir * 0.035 * S, hx + k * (w / n) * 0.5, hy + dir * 0.05 * S);
        setc(c, CAST.tail, 0.9);
        c.set_line_width(Math.max(1, 0.006 * S));
        c.stroke();
      }
      c.new_path();
      c.arc(hx, hy + 0.003 * S * Math.sin(2 * t + i * 1.7), 0.45 * (w / n), 0, 2 * Math.PI);
      c.set_source(radial(hx - 0.01 * S, hy - 0.01 * S, 0, hx, hy, 0.45 * (w / n), [[0, tone(CAST.head, 0.25), 1], [1, tone(CAST.head, -0.15), 1]]));
      c.fill();
    }
  }
}

function drawSurface(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const list = tags(seed);
  if (P === 'close') {
    // one chain up close: N-acetylglucosamine (blue square), galactose (yellow circle) and the
    // terminal alpha-linked galactose that makes the tag, glowing
    const bx = X, by = Y + 0.42 * S, q = 0.055 * S, sway = 0.03 * S * Math.sin(0.9 * t);
    c.new_path();
    c.rectangle(X - 0.48 * S, by - 0.02 * S, 0.96 * S, 0.06 * S);
    setc(c, CAST.head, 0.9);
    c.fill();
    c.new_path();
    c.move_to(bx, by);
    c.curve_to(bx, by - 0.15 * S, bx + sway, by - 0.25 * S, bx + sway, by - 0.32 * S);
    setc(c, CAST.protein, 1);
    c.set_line_width(0.07 * S);
    c.set_line_cap('round');
    c.stroke();
    const chain: [number, number][] = [[bx + sway, by - 0.36 * S], [bx + 1.2 * sway, by - 0.5 * S], [bx + 1.4 * sway, by - 0.64 * S], [bx + 1.3 * sway + 0.1 * S, by - 0.76 * S]];
    c.new_path();
    chain.forEach(([px, py], i) => (i ? c.line_to(px, py) : c.move_to(px, py)));
    setc(c, '#c8ccd4', 1);
    c.set_line_width(Math.max(1.5, 0.012 * S));
    c.stroke();
    glcnac(c, chain[0][0], chain[0][1], q);
    galactose(c, chain[1][0], chain[1][1], 1.1 * q, CAST.galactose, 1);
    galactose(c, chain[2][0], chain[2][1], 1.1 * q, CAST.galactose, 1);
    glow(c, chain[3][0], chain[3][1], 0.18 * S, CAST.alphaGal, 0.35 + 0.15 * Math.sin(2 * t));
    galactose(c, chain[3][0], chain[3][1], 1.2 * q, CAST.alphaGal, 1);
    return;
  }
  const my = Y + 0.2 * S;
  // the cell's inside below the membrane
  c.new_path();
  c.rectangle(X - 0.48 * S, my + 0.12 * S, 0.96 * S, 0.34 * S - 0.12 * S + 0.02 * S);
  setc(c, CAST.inside, 0.3);
  c.fill();
  membrane(c, X, my, S, t);
  const gone = P === 'knockout' ? smooth(a) : 0;
  const bound = P === 'bind' ? smooth(a) : 0;
  const q = 0.028 * S;
  list.forEach((tag, i) => {
    const bx = X + tag.x * S, sway = 0.015 * S * Math.sin(1.2 * t + tag.sway);
    const topY = my - tag.h * S;
    if (!tag.lipid) {
      // a protein spanning the membrane
      c.new_path();
      c.rectangle(bx - 0.025 * S, my - 0.03 * S, 0.05 * S, 0.18 * S);
      setc(c, CAST.protein, 1);
      c.fill();
    }
    c.new_path();
    c.move_to(bx, my - 0.02 * S);
    c.curve_to(bx, topY + 0.1 * S, bx + sway, topY + 0.05 * S, bx + sway, topY);
    setc(c, tag.lipid ? '#c8ccd4' : CAST.protein, 1);
    c.set_line_width(tag.lipid ? Math.max(1, 0.008 * S) : 0.03 * S);
    c.stroke();
    const tips: [number, number][] = tag.branch ? [[bx + sway - 0.035 * S, topY - 0.05 * S], [bx + sway + 0.035 * S, topY - 0.05 * S]] : [[bx + sway, topY - 0.05 * S]];
    glcnac(c, bx + sway, topY, q);
    for (const [tx, ty] of tips) {
      c.new_path();
      c.move_to(bx + sway, topY);
      c.line_to(tx, ty - 0.05 * S);
      setc(c, '#c8ccd4', 1);
      c.set_line_width(Math.max(1, 0.006 * S));
      c.stroke();
      galactose(c, tx, ty, q, CAST.galactose, 1);
      const k = 1 - Math.max(0, Math.min(1, gone * 1.6 - i * 0.1));
      if (k > 0) galactose(c, tx, ty - 0.05 * S, q * 1.05, CAST.alphaGal, k);
      // anti-Gal antibodies from the blood settle on the tags, one after another
      const land = Math.max(0, Math.min(1, bound * 1.8 - i * 0.13));
      if (land > 0 && tx === tips[0][0]) {
        antibody(c, tx, ty - 0.07 * S - (1 - land) * 0.3 * S, 0.045 * S, 0.05 * Math.sin(t + i));
        if (land >= 1) glow(c, tx, ty - 0.06 * S, 0.06 * S, CAST.danger, 0.35 + 0.2 * Math.sin(4 * t + i));
      }
    }
  });
}

const NAMES = ['pig_cell_surface_alpha_gal', 'alpha_gal_sugar_tags_on_cell_membrane', 'alpha_gal_cell_surface'];

registerSubject(
  'pig_cell_surface_alpha_gal',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawSurface(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
