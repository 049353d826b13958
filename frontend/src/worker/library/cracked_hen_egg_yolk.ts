// A hen's egg cracked open: the raw egg spread out (a domed orange-yellow yolk in a ring of thick
// white, the thin white running wider) beside the two broken shell halves.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { contact } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { eggPath } from './hen_egg';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { ell } from './paths';

const CAST = castOf({
  shell: '#efe2cc', brownShell: '#c48a5a', membrane: '#f8f3ea', thin: '#eef0e2', thick: '#e4e6c6', yolk: '#f5a81c', yolkLight: '#ffd45c', yolkDeep: '#dc7a0a',
  disc: '#fbe7a8', chalaza: '#f4f2e4', crack: '#3a2a1c', shadow: '#2a1c12',
});
const POSES = ['open', 'crack', 'close'];

// A wobbly closed outline round (x, y) for the running white.
function pool(c: Context, x: number, y: number, rx: number, ry: number, lobes: number[], t: number): void {
  c.new_path();
  const n = 40;
  for (let i = 0; i <= n; i++) {
    const u = (2 * Math.PI * i) / n;
    let k = 1;
    lobes.forEach((l, j) => (k += l * Math.sin((j + 2) * u + j + 0.15 * Math.sin(t + j))));
    const px = x + rx * k * Math.cos(u), py = y + ry * k * Math.sin(u);
    if (i) c.line_to(px, py);
    else c.move_to(px, py);
  }
  c.close_path();
}

// The raw egg lying flat, spread to `spread` (0..1) of its full size.
function rawEgg(c: Context, x: number, y: number, S: number, t: number, lobes: number[], spread: number, yolkTone: string): void {
  const k = 0.35 + 0.65 * smooth(spread);
  pool(c, x, y, 0.44 * S * k, 0.17 * S * k, lobes, t);
  setc(c, CAST.thin, 0.9);
  c.fill_preserve();
  setc(c, tone(CAST.thin, -0.15), 0.5);
  c.set_line_width(Math.max(1, 0.005 * S));
  c.stroke();
  pool(c, x + 0.01 * S, y - 0.005 * S, 0.24 * S * k, 0.1 * S * k, lobes.map((l) => 0.5 * l), t + 1);
  setc(c, CAST.thick, 0.9);
  c.fill();
  // a gloss on the white, and the domed yolk with its shine, wobbling a little
  ell(c, x - 0.16 * S * k, y - 0.05 * S * k, 0.08 * S * k, 0.02 * S * k);
  setc(c, '#ffffff', 0.35);
  c.fill();
  const wob = 1 + 0.03 * Math.sin(5 * t);
  const yr = 0.12 * S;
  contact(c, x + 0.02 * S, y + 0.03 * S, 2.3 * yr, 0.25, CAST.yolkDeep, CAST.yolkDeep);
  ell(c, x + 0.02 * S, y - 0.02 * S, yr * wob, 0.8 * yr / wob);
  c.set_source(radial(x - 0.03 * S, y - 0.07 * S, 0, x + 0.02 * S, y - 0.02 * S, yr, [[0, CAST.yolkLight, 1], [0.55, yolkTone, 1], [1, CAST.yolkDeep, 1]]));
  c.fill();
  ell(c, x - 0.02 * S, y - 0.07 * S, 0.035 * S, 0.018 * S);
  setc(c, '#ffffff', 0.7 + 0.2 * Math.sin(2 * t));
  c.fill();
}

// Half a shell lying on its side, its broken rim jagged, the white membrane showing inside.
function shellHalf(ex: PyModule, c: Context, x: number, y: number, h: number, rot: number, top: boolean, col: string, jag: number[]): void {
  c.save();
  c.translate(x, y);
  c.rotate(rot);
  const edge = (g: Context) => {
    g.new_path();
    const w = 0.4 * h;
    g.move_to(-w, 0);
    jag.forEach((j, i) => g.line_to(-w + (2 * w * (i + 1)) / (jag.length + 1), (top ? 1 : -1) * 0.04 * h * j));
    g.line_to(w, 0);
    g.line_to(w, top ? -h : h);
    g.line_to(-w, top ? -h : h);
    g.close_path();
  };
  c.save();
  edge(c);
  c.clip();
  solid(ex, c, (g: Context) => eggPath(g, 0, top ? 0.12 * h : -0.12 * h, h, 0), col, 0, 0, 0.42 * h, 1, 0.3, 0.4, true);
  c.restore();
  // the open face of the half: the membrane-lined inside seen through the rim
  ell(c, 0, 0, 0.36 * h, 0.08 * h);
  setc(c, CAST.membrane, 1);
  c.fill_preserve();
  setc(c, tone(CAST.membrane, -0.25), 0.8);
  c.set_line_width(Math.max(1, 0.012 * h));
  c.stroke();
  c.restore();
}

function drawCracked(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const ex = importModule('explain');
  const r = new Random(seed);
  const lobes = [r.uniform(-0.08, 0.08), r.uniform(-0.06, 0.06), r.uniform(-0.05, 0.05)];
  const jag = Array.from({ length: 7 }, () => r.uniform(-1, 1));
  const shell = mix(CAST.shell, CAST.brownShell, r.uniform(0, 0.9));
  const yolkTone = mix(CAST.yolk, '#f0c030', r.uniform(0, 0.6));
  if (P === 'close') {
    // the yolk up close: its glossy membrane, the pale germinal disc and the twisted chalazae
    // anchoring it in the thick white
    const R = 0.34 * S;
    pool(c, X, Y + 0.06 * S, 0.48 * S, 0.3 * S, lobes, t);
    setc(c, CAST.thick, 0.85);
    c.fill();
    for (const side of [-1, 1]) {
      // a twisted cord: a soft band, with the twist as a thin spiral line over it
      const x0 = X + side * 0.85 * R, x1 = X + side * 1.35 * R, y0 = Y + 0.05 * S;
      c.new_path();
      c.move_to(x0, y0);
      c.curve_to(x0 + side * 0.2 * R, y0 - 0.06 * S, x1 - side * 0.2 * R, y0 + 0.05 * S, x1, y0 + 0.01 * S * Math.sin(1.5 * t));
      setc(c, CAST.chalaza, 0.75);
      c.set_line_width(0.035 * S);
      c.set_line_cap('round');
      c.stroke();
      c.new_path();
      for (let i = 0; i <= 24; i++) {
        const u = i / 24, px = x0 + (x1 - x0) * u;
        const py = y0 + 0.012 * S * Math.sin(u * 5 * Math.PI + 2 * t) - 0.03 * S * Math.sin(u * Math.PI) * (u < 0.5 ? 1 : -0.6);
        if (i) c.line_to(px, py);
        else c.move_to(px, py);
      }
      setc(c, tone(CAST.chalaza, -0.2), 0.8);
      c.set_line_width(Math.max(1, 0.007 * S));
      c.stroke();
    }
    const wob = 1 + 0.02 * Math.sin(4 * t);
    ell(c, X, Y, R * wob, 0.88 * R / wob);
    c.set_source(radial(X - 0.3 * R, Y - 0.35 * R, 0, X, Y, R, [[0, CAST.yolkLight, 1], [0.6, yolkTone, 1], [1, CAST.yolkDeep, 1]]));
    c.fill();
    ell(c, X + 0.25 * R, Y - 0.1 * R, 0.12 * R, 0.09 * R);
    setc(c, CAST.disc, 0.9);
    c.fill();
    ell(c, X - 0.35 * R, Y - 0.45 * R, 0.22 * R, 0.1 * R);
    setc(c, '#ffffff', 0.55 + 0.25 * Math.sin(1.6 * t));
    c.fill();
    return;
  }
  if (P === 'open') {
    rawEgg(c, X, Y + 0.2 * S, S, t, lobes, 1, yolkTone);
    const rock = 0.04 * Math.sin(1.8 * t);
    shellHalf(ex, c, X - 0.22 * S, Y - 0.2 * S, 0.36 * S, -0.5 + rock, true, shell, jag);
    shellHalf(ex, c, X + 0.22 * S, Y - 0.2 * S, 0.36 * S, 0.6 - rock, false, shell, jag);
    return;
  }
  // crack: the egg splits over the pool, the halves part and the raw egg drops and spreads
  const part = smooth(Math.max(0, Math.min(1, (a - 0.25) / 0.25)));
  const drop = smooth(Math.max(0, Math.min(1, (a - 0.35) / 0.35)));
  const spread = Math.max(0, Math.min(1, (a - 0.6) / 0.4));
  const h = 0.36 * S, ey = Y - 0.22 * S;
  if (drop > 0.98) rawEgg(c, X, Y + 0.22 * S, S, t, lobes, spread, yolkTone);
  else if (drop > 0) {
    // the falling egg: a teardrop of white with the yolk in it
    const fy = ey + (Y + 0.2 * S - ey) * drop;
    ell(c, X, fy, 0.12 * S, 0.15 * S * (1 + 0.3 * drop));
    setc(c, CAST.thick, 0.85);
    c.fill();
    ell(c, X, fy + 0.02 * S, 0.08 * S, 0.075 * S);
    setc(c, yolkTone, 1);
    c.fill();
  }
  if (part <= 0.02) {
    solid(ex, c, (g: Context) => eggPath(g, X, ey, h, 0.04 * Math.sin(3 * t)), shell, X, ey, 0.42 * h, 1, 0.3, 0.45, true);
    const n = Math.round(jag.length * Math.min(1, a / 0.2));
    if (n) {
      c.new_path();
      for (let i = 0; i <= n; i++) {
        const px = X - 0.34 * h + ((0.68 * h) / jag.length) * i, py = ey + 0.04 * h * jag[i % jag.length];
        if (i) c.line_to(px, py);
        else c.move_to(px, py);
      }
      setc(c, CAST.crack, 0.85);
      c.set_line_width(Math.max(1, 0.012 * S));
      c.stroke();
    }
    return;
  }
  const d = 0.16 * S * part;
  shellHalf(ex, c, X - d, ey - 0.3 * d, h, -1.2 * part, true, shell, jag);
  shellHalf(ex, c, X + d, ey + 0.3 * d, h, 1.2 * part, false, shell, jag);
}

const NAMES = ['cracked_hen_egg_yolk', 'hen_egg_yolk_and_white'];

registerSubject(
  'cracked_hen_egg_yolk',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawCracked(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
