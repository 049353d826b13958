// Gecko toe setae: the microscopic keratin hairs packed in rows on the underside of a gecko's
// toe. Each seta is a curved stalk about a tenth of a millimetre long that splits at its tip
// into branches ending in hundreds of flat, triangular spatulae, the part that touches a surface
// closely enough for van der Waals attraction to hold the gecko up.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { hair, solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ skin: '#9a9384', skinDark: '#5e594f', keratin: '#e6dcc4', spatula: '#f4ecd8', glass: '#8fb8c8', glassEdge: '#d4eef6', bond: '#7fe3ff', shade: '#1d1a16' });
const POSES = ['rest', 'grip', 'peel', 'close'];

// The toe's lamella: a band of scaly skin along the top of the box, setae hanging from it.
function lamella(explain: PyModule, c: Context, x: number, y: number, w: number, h: number, tilt: number): void {
  const path = (g: Context) => {
    g.save();
    g.translate(x, y);
    g.rotate(tilt);
    g.new_path();
    g.move_to(-w / 2, -h / 2);
    g.line_to(w / 2, -h / 2);
    g.line_to(w / 2, h * 0.3);
    g.curve_to(w / 4, h * 0.55, -w / 4, h * 0.55, -w / 2, h * 0.3);
    g.close_path();
    g.restore();
  };
  solid(explain, c, path, CAST.skin, x, y, w / 2, 1, 0.2, 0.2, true);
  // the overlapping scale edges of the skin
  c.save();
  c.translate(x, y);
  c.rotate(tilt);
  c.set_line_width(Math.max(0.8, 0.006 * w));
  for (let i = 0; i < 9; i++) {
    const u = -w / 2 + (i + 0.5) * (w / 9);
    c.new_path();
    c.arc(u, -h * 0.1, w / 20, 0.15 * Math.PI, 0.85 * Math.PI);
    setc(c, CAST.skinDark, 0.45);
    c.stroke();
  }
  c.restore();
}

// A row of setae: where each leaves the skin, where its free tip hangs (swaying), its bend.
type Seta = { rootX: number; tipX: number; bend: number };

function setaRow(n: number, x0: number, x1: number, len: number, t: number, r: Random): Seta[] {
  const out: Seta[] = [];
  for (let i = 0; i < n; i++) {
    const rx = x0 + ((i + 0.5) / n) * (x1 - x0) + r.uniform(-0.15, 0.15) * ((x1 - x0) / n);
    const sway = 0.04 * len * Math.sin(1.3 * t + i * 0.7 + r.uniform(0, 1));
    out.push({ rootX: rx, tipX: rx + 0.22 * len + sway, bend: 0.14 + r.uniform(-0.02, 0.02) });
  }
  return out;
}

// The surface the toe grips: a slab of glass with a pale top edge.
function glassSlab(c: Context, x: number, y: number, w: number, h: number): void {
  c.new_path();
  c.rectangle(x - w / 2, y, w, h);
  c.set_source(linear(x, y, x, y + h, [[0, CAST.glass, 0.75], [1, tone(CAST.glass, -0.25), 0.6]]));
  c.fill();
  c.new_path();
  c.move_to(x - w / 2, y);
  c.line_to(x + w / 2, y);
  setc(c, CAST.glassEdge, 0.9);
  c.set_line_width(Math.max(1, 0.008 * w));
  c.stroke();
}

// Spatulae pressed flat along the surface: short pale pads with a faint glow of attraction.
function pressedTips(c: Context, tx: number, ty: number, s: number, spread: number, hold: number, t: number, i: number): void {
  for (let k = -3; k <= 3; k++) {
    const px = tx + k * spread;
    c.new_path();
    c.move_to(px - 0.012 * s, ty);
    c.line_to(px + 0.012 * s, ty);
    c.line_to(px, ty - 0.018 * s);
    c.close_path();
    setc(c, CAST.spatula, 0.9);
    c.fill();
  }
  if (hold > 0.05) glow(c, tx, ty, 0.05 * s, CAST.bond, 0.35 * hold * (0.75 + 0.25 * Math.sin(4 * t + i)));
}

// One seta at large: a stalk forking into branches, each splitting again into fine stems that
// end in flat triangular spatulae, all turned to face the surface below.
function singleSeta(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, col: string, r: Random): void {
  const sway = 0.015 * S * Math.sin(1.1 * t);
  const top: [number, number] = [X - 0.16 * S, Y - 0.47 * S];
  const fork: [number, number] = [X + sway, Y - 0.08 * S];
  c.new_path();
  c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, 0.04 * S);
  setc(c, CAST.skin, 0.9);
  c.fill();
  hair(explain, c, top[0], top[1], fork[0], fork[1], 0.1, 0.08 * S, 0.05 * S, col, 0, 0, 0, 1, 1);
  const branches = 5;
  for (let b = 0; b < branches; b++) {
    const ang = Math.PI / 2 + (b / (branches - 1) - 0.5) * 1.5 + 0.04 * Math.sin(1.7 * t + b);
    const len = 0.24 * S * r.uniform(0.92, 1.04);
    const bx = fork[0] + Math.cos(ang) * len, by = fork[1] + Math.sin(ang) * len;
    hair(explain, c, fork[0], fork[1], bx, by, 0.06 * (b - 2) / 2, 0.03 * S, 0.016 * S, col, 0, 0, 0, 1, 1);
    for (let k = 0; k < 6; k++) {
      const ak = ang + (k / 5 - 0.5) * 1.1 + 0.06 * Math.sin(2.3 * t + b + k);
      const lk = 0.1 * S * r.uniform(0.85, 1.1);
      const ex = bx + Math.cos(ak) * lk, ey = Math.min(Y + 0.43 * S, by + Math.sin(ak) * lk);
      c.new_path();
      c.move_to(bx, by);
      c.curve_to(bx + Math.cos(ak) * lk * 0.5, by + Math.sin(ak) * lk * 0.5, ex, ey - 0.02 * S, ex, ey);
      setc(c, tone(col, -0.08), 1);
      c.set_line_width(Math.max(1, 0.006 * S));
      c.stroke();
      // the spatula: a thin flat plate, wider than its stem, facing down
      c.new_path();
      c.move_to(ex, ey - 0.006 * S);
      c.line_to(ex - 0.022 * S, ey + 0.016 * S);
      c.line_to(ex + 0.022 * S, ey + 0.016 * S);
      c.close_path();
      setc(c, CAST.spatula, 0.95);
      c.fill_preserve();
      setc(c, tone(col, -0.3), 0.7);
      c.set_line_width(Math.max(0.6, 0.003 * S));
      c.stroke();
      glow(c, ex, ey + 0.01 * S, 0.025 * S, CAST.bond, 0.12 * (0.6 + 0.4 * Math.sin(3 * t + b * 6 + k)));
    }
  }
}

function drawSetae(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const col = mix(CAST.keratin, '#cfd6d8', r.uniform(0, 0.35));
  if (P === 'close') return singleSeta(explain, c, X, Y, S, t, col, r);
  const w = 0.94 * S, top = Y - 0.3 * S, len = 0.44 * S;
  const glassY = Y + 0.3 * S;
  // pressed, the toe comes down past first touch so the setae bend and lay their tips flat
  const press = glassY - (top + 1.2 * len) + 0.1 * S;
  const drop = P === 'grip' ? press * smooth(a) : P === 'peel' ? press - 0.04 * S * smooth(a) : 0;
  const tilt = P === 'peel' ? -0.2 * smooth(a) : 0;
  if (P !== 'rest') glassSlab(c, X, glassY, w, 0.18 * S);
  const breathe = 0.006 * S * Math.sin(1.2 * t);
  const ly = Y - 0.38 * S + drop + breathe;
  const row = setaRow(15, X - 0.46 * S, X + 0.26 * S, len, t, r);
  for (let i = 0; i < row.length; i++) {
    const sd = row[i];
    // the toe's tilt lifts the right end first when it peels
    const rx = sd.rootX;
    const rootY = ly + 0.08 * S + (rx - X) * Math.sin(tilt);
    let tipX = sd.tipX, tipY = rootY + len, held = 0;
    if (P !== 'rest') {
      // the split ends reach a fifth further than the stalk
      const over = 1.2 * len - (glassY - rootY);
      held = Math.max(0, Math.min(1, over / (0.03 * S)));
      if (over > 0) {
        tipY = glassY;
        tipX = Math.min(X + 0.44 * S, sd.tipX + 0.9 * over);
      }
    }
    const flat = held > 0.5;
    if (!flat) tipY = Math.min(rootY + len, P === 'rest' ? Infinity : glassY - 0.2 * len);
    hair(explain, c, rx, rootY, tipX, tipY, sd.bend + (flat ? 0.12 : 0), 0.026 * S, 0.012 * S, col, flat ? 0 : 5, 0.9, flat ? 0 : 0.006 * S, 1, seed * 100 + i);
    if (flat) pressedTips(c, tipX, tipY, S, 0.012 * S, held, t, i);
  }
  lamella(explain, c, X, ly, w, 0.18 * S, tilt);
}

const NAMES = ['gecko_toe_setae', 'gecko_toe_setae_spatulae', 'gecko_seta', 'hair'];

registerSubject(
  'gecko_toe_setae',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const n of NAMES) setProp(m, 'draw_' + n, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawSetae(n, importModule('explain'), c, args)));
  },
  NAMES.map((n) => ({ name: n, fn: 'draw_' + n })),
);
