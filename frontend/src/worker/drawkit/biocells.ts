// Cells of the blood and the immune system: the T cell with its receptors and arms, the B cell,
// macrophage, neutrophil, platelet, red cell and antibody, and small drawings of them for
// filling a bloodstream.
import type { Context } from '../cairo';
import { isNone, truth } from '../py';
import { Random } from '../pyrandom';
import type { PyModule } from '../pymodules';
import { mix, radial, setc, tone, numOr as num, type Pt } from './basics';
import { solid, limb } from './bodies';
import { glow } from './devices';
import { blobPoints, curve_through } from './film';
import { feelOf } from './bioface';
import { drawFace, emotionShape, lookOf } from './faces';

export const T_BODY = '#5fb8ff', T_NUC = '#2c3f9e', T_ARMS = '#8fd4ff', T_CD4 = '#ffd84d';
const B_BODY = '#8c9cff', B_NUC = '#3b2c8f';
const MAC_BODY = '#f0a860', MAC_NUC = '#8a4a2a';
const NEU_BODY = '#f4d3e4', NEU_NUC = '#7b3fa0';
const PLATELET = '#f6c36a';

const blobPath = (pts: Pt[]) => (g: Context) => curve_through(g, pts);

export function tCell(
  explain: PyModule, c: Context, x: unknown, y: unknown, r: unknown, t: unknown, seed: unknown, face: unknown, look: unknown, mood: unknown,
  arms: unknown, receptors: unknown, glowA: unknown, body: unknown, nucleus: unknown, emotion: unknown, amount: unknown,
): void {
  const X = Number(x), Y = Number(y), R = Number(r), T = num(t, 0), sd = isNone(seed) ? 1 : seed;
  if (!(R > 0)) return;
  const B = isNone(body) ? T_BODY : String(body), N = isNone(nucleus) ? T_NUC : String(nucleus);
  const feel = feelOf('t_cell', emotion, mood, amount);
  const F = num(face, 0), gl = num(glowA, 0);
  const rnd = new Random(sd);
  if (gl > 0) glow(c, X, Y, 1.8 * R, tone(B, 0.15), 0.5 * gl);
  // the arms: a few pseudopods that reach out and draw back
  const nArms = 4;
  const armAt = Array.from({ length: nArms }, (_, i) => ({ a: (2 * Math.PI * i) / nArms + rnd.uniform(-0.4, 0.4), ph: rnd.uniform(0, 6.28) }));
  if (isNone(arms) || truth(arms)) {
    for (const { a, ph } of armAt) {
      const ang = a + 0.18 * Math.sin(0.9 * T + ph), L = R * (0.5 + 0.18 * Math.sin(1.3 * T + ph));
      const ux = Math.cos(ang), uy = Math.sin(ang), bend = 0.25 * L * Math.sin(1.1 * T + ph);
      const P: Pt[] = [
        [X + ux * 0.75 * R, Y + uy * 0.75 * R],
        [X + ux * (R + 0.3 * L) - uy * bend, Y + uy * (R + 0.3 * L) + ux * bend],
        [X + ux * (R + 0.65 * L) - uy * bend, Y + uy * (R + 0.65 * L) + ux * bend],
        [X + ux * (R + L), Y + uy * (R + L)],
      ];
      limb(explain, c, P, 0.22 * R, 0.07 * R, T_ARMS, 1, 0.15, true, 16);
    }
  }
  // receptors: stalks with knobbed heads round the rim
  const nr = Math.max(0, Math.round(num(receptors, 8))), off = rnd.uniform(0, 6.28);
  for (let i = 0; i < nr; i++) {
    const a = off + (2 * Math.PI * i) / nr + 0.06 * Math.sin(1.7 * T + i);
    const ux = Math.cos(a), uy = Math.sin(a);
    c.new_path();
    c.move_to(X + ux * 0.9 * R, Y + uy * 0.9 * R);
    c.line_to(X + ux * 1.2 * R, Y + uy * 1.2 * R);
    setc(c, tone(B, -0.25), 1);
    c.set_line_width(Math.max(1, 0.05 * R));
    c.set_line_cap('round');
    c.stroke();
    c.new_path();
    c.arc(X + ux * 1.22 * R, Y + uy * 1.22 * R, 0.08 * R, 0, 2 * Math.PI);
    setc(c, T_CD4, 1);
    c.fill_preserve();
    setc(c, tone(T_CD4, -0.3), 1);
    c.set_line_width(Math.max(0.8, 0.02 * R));
    c.stroke();
  }
  const outline = blobPoints(X, Y, R, T, sd, 0.05, 1, 1, 0, 0.8);
  solid(explain, c, blobPath(outline), B, X, Y, R, 1, 0.3, 0.5, true);
  // a textured membrane, then the nucleus (fainter behind a face)
  for (let i = 0; i < 14; i++) {
    const a = rnd.uniform(0, 6.28), d = Math.sqrt(rnd.uniform(0.1, 0.85)) * R;
    c.new_path();
    c.arc(X + Math.cos(a) * d, Y + Math.sin(a) * d, 0.045 * R, 0, 2 * Math.PI);
    setc(c, tone(B, 0.14), 0.35);
    c.fill();
  }
  const nx = X - 0.12 * R, ny = Y + 0.1 * R;
  curve_through(c, blobPoints(nx, ny, 0.5 * R, T, (Number(sd) || 0) + 3, 0.08, 1, 0.9, 0.3, 0.6));
  c.set_source(radial(nx - 0.15 * R, ny - 0.15 * R, 0, nx, ny, 0.55 * R, [[0, tone(N, 0.15), F > 0 ? 0.35 : 0.85], [1, N, F > 0 ? 0.3 : 0.8]]));
  c.fill();
  if (F > 0) drawFace(c, X, Y - 0.05 * R, 1.25 * R * F, T, emotionShape(feel.emotion, feel.amount), lookOf(look), sd, true, null);
}

// A Y-shaped antibody s tall round (x, y), its arms up when ang is 0.
export function antibody(c: Context, x: unknown, y: unknown, s: unknown, ang: unknown, col: unknown, t: unknown): void {
  const S = Number(s);
  if (!(S > 0)) return;
  const k = isNone(col) ? '#ff5a8a' : String(col), light = mix(k, '#ffffff', 0.45), T = num(t, 0);
  const flex = 0.07 * Math.sin(1.7 * T);
  c.save();
  c.translate(Number(x), Number(y));
  c.rotate(num(ang, 0));
  const bar = (pts: Pt[], col2: string, w: number) => {
    c.new_path();
    pts.forEach((p, i) => (i ? c.line_to(p[0] * S, p[1] * S) : c.move_to(p[0] * S, p[1] * S)));
    setc(c, tone(col2, -0.35), 1);
    c.set_line_width(w * S * 1.3);
    c.set_line_cap('round');
    c.set_line_join('round');
    c.stroke_preserve();
    setc(c, col2, 1);
    c.set_line_width(w * S);
    c.stroke();
  };
  // the stem of two heavy chains, then each arm: a heavy chain inside, a light chain outside
  bar([[-0.04, 0.05], [-0.04, 0.48]], k, 0.08);
  bar([[0.04, 0.05], [0.04, 0.48]], k, 0.08);
  for (const side of [-1, 1]) {
    const a = side * (0.62 + flex);
    const ux = Math.sin(a), uy = -Math.cos(a);
    bar([[side * 0.03, 0.02], [side * 0.03 + ux * 0.48, 0.02 + uy * 0.48]], k, 0.08);
    const ox = side * 0.085 * Math.cos(a), oy = 0.085 * Math.abs(Math.sin(a));
    bar([[side * 0.03 + ux * 0.12 + ox, 0.02 + uy * 0.12 + oy], [side * 0.03 + ux * 0.46 + ox, 0.02 + uy * 0.46 + oy]], light, 0.065);
  }
  c.restore();
}

// A red cell: a biconcave disc, seen face on at tilt 1 and edge on toward 0.
export function redCell(c: Context, x: unknown, y: unknown, r: unknown, ang: unknown, tilt: unknown, col: unknown): void {
  const R = Number(r);
  if (!(R > 0)) return;
  const k = isNone(col) ? '#e8364f' : String(col), tl = Math.max(0.18, Math.min(1, Math.abs(num(tilt, 1))));
  c.save();
  c.translate(Number(x), Number(y));
  c.rotate(num(ang, 0));
  c.scale(1, tl);
  c.new_path();
  c.arc(0, 0, R, 0, 2 * Math.PI);
  c.set_source(radial(-0.3 * R, -0.35 * R, 0, 0, 0, R, [[0, tone(k, 0.12)], [0.75, k], [1, tone(k, -0.18)]]));
  c.fill();
  // the dimple: a darker hollow in the middle with a lit lower lip
  c.new_path();
  c.arc(0, 0, 0.55 * R, 0, 2 * Math.PI);
  c.set_source(radial(0, 0, 0, 0, 0, 0.55 * R, [[0, tone(k, -0.16), 0.85], [0.7, tone(k, -0.1), 0.5], [1, k, 0]]));
  c.fill();
  c.new_path();
  c.arc(0, 0, 0.5 * R, 0.15 * Math.PI, 0.85 * Math.PI);
  setc(c, tone(k, 0.2), 0.5);
  c.set_line_width(0.08 * R);
  c.set_line_cap('round');
  c.stroke();
  c.new_path();
  c.arc(0, 0, 0.97 * R, 0, 2 * Math.PI);
  setc(c, tone(k, -0.25), 0.7);
  c.set_line_width(0.05 * R);
  c.stroke();
  c.restore();
}

export function bCell(explain: PyModule, c: Context, x: unknown, y: unknown, r: unknown, t: unknown, seed: unknown): void {
  const X = Number(x), Y = Number(y), R = Number(r), T = num(t, 0), sd = isNone(seed) ? 1 : seed;
  if (!(R > 0)) return;
  const rnd = new Random(sd), off = rnd.uniform(0, 6.28);
  // receptors: antibodies held in the membrane, pointing out
  for (let i = 0; i < 7; i++) {
    const a = off + (2 * Math.PI * i) / 7;
    antibody(c, Number(x) + Math.cos(a) * 1.08 * R, Number(y) + Math.sin(a) * 1.08 * R, 0.32 * R, a + Math.PI / 2, '#ffd84d', T + i);
  }
  solid(explain, c, blobPath(blobPoints(X, Y, R, T, sd, 0.03, 1, 1, 0, 0.7)), B_BODY, X, Y, R, 1, 0.3, 0.5, true);
  for (let i = 0; i < 18; i++) {
    const a = (2 * Math.PI * i) / 18;
    c.new_path();
    c.arc(X + Math.cos(a) * 0.93 * R, Y + Math.sin(a) * 0.93 * R, 0.05 * R, 0, 2 * Math.PI);
    setc(c, tone(B_BODY, 0.15), 0.6);
    c.fill();
  }
  c.new_path();
  c.arc(X + 0.05 * R, Y + 0.05 * R, 0.66 * R, 0, 2 * Math.PI);
  c.set_source(radial(X - 0.1 * R, Y - 0.1 * R, 0, X, Y, 0.7 * R, [[0, tone(B_NUC, 0.18), 0.9], [1, B_NUC, 0.9]]));
  c.fill();
}

export function macrophage(explain: PyModule, c: Context, x: unknown, y: unknown, r: unknown, t: unknown, seed: unknown): void {
  const X = Number(x), Y = Number(y), R = Number(r), T = num(t, 0), sd = isNone(seed) ? 1 : seed;
  if (!(R > 0)) return;
  const rnd = new Random(sd);
  // reaching pseudopods first, then the ruffled body over their roots
  for (let i = 0; i < 4; i++) {
    const a = rnd.uniform(0, 6.28) + 0.2 * Math.sin(0.6 * T + i), L = R * rnd.uniform(0.45, 0.75) * (0.85 + 0.15 * Math.sin(0.8 * T + 2 * i));
    const ux = Math.cos(a), uy = Math.sin(a);
    limb(explain, c, [[X + ux * 0.6 * R, Y + uy * 0.6 * R], [X + ux * (R + 0.3 * L), Y + uy * (R + 0.3 * L)], [X + ux * (R + 0.7 * L) + uy * 0.1 * L, Y + uy * (R + 0.7 * L) - ux * 0.1 * L], [X + ux * (R + L), Y + uy * (R + L)]], 0.26 * R, 0.09 * R, MAC_BODY, 1, 0.15, true, 14);
  }
  solid(explain, c, blobPath(blobPoints(X, Y, R, T, sd, 0.16, 1.05, 0.95, 0, 0.5)), MAC_BODY, X, Y, R, 1, 0.3, 0.4, true);
  for (let i = 0; i < 7; i++) {
    const a = rnd.uniform(0, 6.28), d = rnd.uniform(0.25, 0.7) * R, vr = rnd.uniform(0.07, 0.14) * R;
    c.new_path();
    c.arc(X + Math.cos(a) * d, Y + Math.sin(a) * d, vr, 0, 2 * Math.PI);
    setc(c, tone(MAC_BODY, 0.2), 0.7);
    c.fill_preserve();
    setc(c, tone(MAC_BODY, -0.2), 0.5);
    c.set_line_width(Math.max(0.6, 0.02 * R));
    c.stroke();
  }
  // a kidney-shaped nucleus
  c.save();
  c.translate(X - 0.1 * R, Y + 0.05 * R);
  c.rotate(rnd.uniform(0, 6.28));
  c.new_path();
  c.arc(0, 0, 0.36 * R, 0.25 * Math.PI, 1.75 * Math.PI);
  c.arc_negative(0.3 * R, 0, 0.15 * R, 1.25 * Math.PI, 0.75 * Math.PI);
  c.close_path();
  setc(c, MAC_NUC, 0.85);
  c.fill();
  c.restore();
}

export function neutrophil(explain: PyModule, c: Context, x: unknown, y: unknown, r: unknown, t: unknown, seed: unknown): void {
  const X = Number(x), Y = Number(y), R = Number(r), T = num(t, 0), sd = isNone(seed) ? 1 : seed;
  if (!(R > 0)) return;
  const rnd = new Random(sd);
  solid(explain, c, blobPath(blobPoints(X, Y, R, T, sd, 0.04, 1, 1, 0, 0.6)), NEU_BODY, X, Y, R, 1, 0.3, 0.5, true);
  for (let i = 0; i < 46; i++) {
    const a = rnd.uniform(0, 6.28), d = Math.sqrt(rnd.uniform(0, 0.8)) * R;
    c.new_path();
    c.arc(X + Math.cos(a) * d, Y + Math.sin(a) * d, 0.03 * R, 0, 2 * Math.PI);
    setc(c, '#d08ab6', 0.6);
    c.fill();
  }
  // the nucleus in three or four lobes joined by thin strands
  const n = 3 + (rnd.random() < 0.5 ? 1 : 0), a0 = rnd.uniform(0, 6.28);
  const lobes: Pt[] = Array.from({ length: n }, (_, i) => {
    const a = a0 + (i - (n - 1) / 2) * 0.95;
    return [X + Math.cos(a) * 0.4 * R, Y + Math.sin(a) * 0.4 * R];
  });
  c.new_path();
  lobes.forEach((p, i) => (i ? c.line_to(...p) : c.move_to(...p)));
  setc(c, NEU_NUC, 0.9);
  c.set_line_width(0.08 * R);
  c.stroke();
  for (const [lx, ly] of lobes) {
    c.new_path();
    c.arc(lx, ly, 0.22 * R, 0, 2 * Math.PI);
    c.set_source(radial(lx - 0.06 * R, ly - 0.06 * R, 0, lx, ly, 0.22 * R, [[0, tone(NEU_NUC, 0.15), 0.95], [1, NEU_NUC, 0.95]]));
    c.fill();
  }
}

export function platelet(c: Context, x: unknown, y: unknown, r: unknown, ang: unknown): void {
  const X = Number(x), Y = Number(y), R = Number(r);
  if (!(R > 0)) return;
  curve_through(c, blobPoints(X, Y, R, 0, 3, 0.14, 1, 0.6, num(ang, 0), 0));
  c.set_source(radial(X - 0.3 * R, Y - 0.2 * R, 0, X, Y, R, [[0, tone(PLATELET, 0.15)], [1, tone(PLATELET, -0.12)]]));
  c.fill_preserve();
  setc(c, tone(PLATELET, -0.3), 0.8);
  c.set_line_width(Math.max(0.6, 0.06 * R));
  c.stroke();
  const rnd = new Random(7);
  for (let i = 0; i < 6; i++) {
    c.new_path();
    c.arc(X + rnd.uniform(-0.5, 0.5) * R, Y + rnd.uniform(-0.25, 0.25) * R, 0.1 * R, 0, 2 * Math.PI);
    setc(c, '#9a5ab0', 0.7);
    c.fill();
  }
}

// Small drawings for filling a bloodstream, each drawn into the middle of a w x h picture.
export function bloodExtras(explain: PyModule): ((c: Context, w?: unknown, h?: unknown) => void)[] {
  const box = (w: unknown, h: unknown) => {
    const W = num(w, 200), H = num(h, 200);
    return [W / 2, H / 2, Math.min(W, H)] as const;
  };
  return [
    (c, w, h) => { const [x, y, s] = box(w, h); antibody(c, x, y, 0.8 * s, 0.3, null, 0); },
    (c, w, h) => { const [x, y, s] = box(w, h); bCell(explain, c, x, y, 0.3 * s, 0, 2); },
    (c, w, h) => { const [x, y, s] = box(w, h); macrophage(explain, c, x, y, 0.24 * s, 0, 3); },
    (c, w, h) => { const [x, y, s] = box(w, h); neutrophil(explain, c, x, y, 0.36 * s, 0, 4); },
    (c, w, h) => { const [x, y, s] = box(w, h); platelet(c, x, y, 0.3 * s, 0.4); },
    (c, w, h) => { const [x, y, s] = box(w, h); redCell(c, x, y, 0.42 * s, 0, 1, null); },
    (c, w, h) => { const [x, y, s] = box(w, h); redCell(c, x, y, 0.42 * s, 0.7, 0.35, null); },
  ];
}
