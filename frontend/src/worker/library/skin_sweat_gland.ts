// A sweat gland in a block of human skin cut open: the layered epidermis, the pink dermis with
// its capillaries and a hair follicle, the yellow fat below; the gland's coiled secretory tube
// sits deep in the dermis and its duct corkscrews up through the epidermis to a pore.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  horn: '#efd9c2', epidermis: '#e8b8a0', basal: '#b9735e', dermis: '#f1a8a6', fibre: '#f7c9c3', fat: '#f4d77a',
  fatEdge: '#d9b34e', gland: '#c46a8e', lumen: '#fbe4ec', sweat: '#9fd8f2', artery: '#d8333a', vein: '#4a5fb8',
  hair: '#3a2a22', follicle: '#d9907e', sebum: '#f2e2a0', nucleus: '#6a3a78',
});
const POSES = ['rest', 'sweat', 'close'];
const TOP = -30;

// The duct from the pore down to the coil, as points: a corkscrew through the epidermis, then
// a gently bending tube through the dermis.
function ductPoints(px: number): [number, number][] {
  const pts: [number, number][] = [];
  for (let i = 0; i <= 40; i++) {
    const u = i / 40, y = TOP + 52 * u;
    const x = u < 0.18 ? px + 2.4 * Math.sin(u * 70) : px + 3 * Math.sin(u * 6) - 4 * (u - 0.18);
    pts.push([x, y]);
  }
  return pts;
}

function stroke(c: Context, pts: [number, number][], col: string, w: number, a = 1): void {
  c.new_path();
  pts.forEach(([x, y], i) => (i ? c.line_to(x, y) : c.move_to(x, y)));
  setc(c, col, a);
  c.set_line_width(w);
  c.set_line_cap('round');
  c.set_line_join('round');
  c.stroke();
}

// The secretory coil: a tube wound round itself in loops, drawn as a wandering closed path.
function coilPoints(x: number, y: number, r: Random): [number, number][] {
  const pts: [number, number][] = [];
  const turns = 5;
  for (let i = 0; i <= 160; i++) {
    const u = i / 160, ang = u * turns * 2 * Math.PI;
    const rad = 6 + 4 * Math.sin(u * 9 + r.uniform(0, 0.2));
    pts.push([x + rad * Math.cos(ang) + 5 * Math.sin(u * 3.1), y + 0.6 * rad * Math.sin(ang) + 3 * Math.cos(u * 4.3)]);
  }
  return pts;
}

function block(ex: PyModule, c: Context, t: number, a: number, P: string, r: Random): void {
  const L = -48, R = 48, B = 46;
  const wave = (x: number) => TOP + 0.8 * Math.sin(x * 0.2);
  // fat lobules at the bottom, then the dermis, then the epidermis layers, all cut at the block
  c.save();
  c.new_path();
  c.rectangle(L, -50, R - L, B + 50);
  c.clip();
  c.new_path();
  c.rectangle(L, 14, R - L, B - 14);
  setc(c, CAST.fatEdge, 1);
  c.fill();
  for (let i = 0; i < 14; i++) {
    const fx = L + 6 + (i % 7) * 14 + (Math.floor(i / 7) % 2) * 6, fy = 22 + Math.floor(i / 7) * 14;
    c.new_path();
    c.arc(fx, fy, 6.4, 0, 2 * Math.PI);
    setc(c, CAST.fat, 1);
    c.fill();
  }
  c.new_path();
  c.move_to(L, wave(L) + 6);
  for (let x = L; x <= R; x += 4) c.line_to(x, wave(x) + 7 + 1.6 * Math.sin(x * 0.5));
  c.line_to(R, 15);
  c.curve_to(20, 12, -20, 18, L, 14);
  c.close_path();
  c.set_source(linear(0, TOP, 0, 16, [[0, tone(CAST.dermis, 0.04), 1], [1, tone(CAST.dermis, -0.06), 1]]));
  c.fill();
  c.set_line_width(0.6);
  for (let i = 0; i < 16; i++) {
    const fx = r.uniform(L, R), fy = r.uniform(-18, 10);
    c.new_path();
    c.move_to(fx, fy);
    c.curve_to(fx + 4, fy - 2, fx + 8, fy + 2, fx + 12, fy);
    setc(c, CAST.fibre, 0.7);
    c.stroke();
  }
  // capillary loops: arteriole red, venule blue, up into the dermal papillae
  for (const [col, dy] of [[CAST.artery, 0], [CAST.vein, 3]] as const) {
    const pts: [number, number][] = [];
    for (let x = L; x <= R; x += 2) pts.push([x, -12 + dy + 1.6 * Math.sin(x * 0.3 + dy)]);
    stroke(c, pts, col, 1.1, 0.85);
  }
  c.new_path();
  c.move_to(L, TOP + 8);
  for (let x = L; x <= R; x += 4) c.line_to(x, wave(x) + 7 + 1.6 * Math.sin(x * 0.5));
  c.line_to(R, wave(R));
  for (let x = R; x >= L; x -= 4) c.line_to(x, wave(x));
  c.close_path();
  setc(c, CAST.epidermis, 1);
  c.fill();
  const basal: [number, number][] = [];
  for (let x = L; x <= R; x += 2) basal.push([x, wave(x) + 6.6 + 1.6 * Math.sin(x * 0.5)]);
  stroke(c, basal, CAST.basal, 1.4, 0.9);
  const horn: [number, number][] = [];
  for (let x = L; x <= R; x += 2) horn.push([x, wave(x) + 0.8]);
  stroke(c, horn, CAST.horn, 2, 1);
  // a hair follicle with its sebaceous gland beside the sweat gland
  const fx = -24;
  c.new_path();
  c.move_to(fx - 3, wave(fx));
  c.curve_to(fx - 5, -10, fx - 6, 2, fx - 4, 8);
  c.curve_to(fx - 2, 11, fx + 2, 11, fx + 4, 8);
  c.curve_to(fx + 5, 2, fx + 4, -10, fx + 3, wave(fx));
  c.close_path();
  setc(c, CAST.follicle, 1);
  c.fill();
  solid(ex, c, (g: Context) => { g.new_path(); g.arc(fx + 8, -14, 4.5, 0, 2 * Math.PI); }, CAST.sebum, fx + 8, -14, 4.5, 1, 0.1, 0.3, true);
  stroke(c, [[fx, 8], [fx, wave(fx)], [fx + 3 + 1.5 * Math.sin(1.1 * t), TOP - 16]], CAST.hair, 1.8);
  // the gland: coil deep in the dermis, duct up to the pore
  const px = 14;
  const coil = coilPoints(px - 6, 20, r);
  stroke(c, coil, tone(CAST.gland, -0.2), 4.2);
  stroke(c, coil, CAST.gland, 3.2);
  stroke(c, coil, CAST.lumen, 0.8, 0.8);
  const duct = ductPoints(px);
  stroke(c, duct, tone(CAST.gland, -0.2), 3.4);
  stroke(c, duct, mix(CAST.gland, CAST.epidermis, 0.3), 2.4);
  stroke(c, duct, CAST.lumen, 0.8, 0.9);
  // sweat moving up the duct: slow at rest, streaming when sweating
  const sweating = P === 'sweat' ? smooth(a) : 0.15;
  const n = P === 'sweat' ? 6 : 2;
  for (let k = 0; k < n; k++) {
    const u = 1 - ((t * (0.15 + 0.35 * sweating) + k / n) % 1);
    const i = Math.min(duct.length - 1, Math.floor(u * (duct.length - 1)));
    c.new_path();
    c.arc(duct[i][0], duct[i][1], 1.1, 0, 2 * Math.PI);
    setc(c, CAST.sweat, 0.95);
    c.fill();
  }
  // the bead at the pore swells with the sweating, then runs
  const bead = 1.2 + 5 * sweating * (0.85 + 0.15 * Math.sin(2 * t));
  glow(c, px, TOP - bead * 0.6, bead * 2.2, CAST.sweat, 0.18 * sweating);
  c.new_path();
  c.move_to(px - bead, TOP + 0.5);
  c.curve_to(px - bead, TOP - 1.4 * bead, px + bead, TOP - 1.4 * bead, px + bead, TOP + 0.5);
  c.close_path();
  c.set_source(linear(px, TOP - 1.4 * bead, px, TOP, [[0, '#e8f8ff', 0.95], [1, CAST.sweat, 0.9]]));
  c.fill();
  c.new_path();
  c.arc(px - 0.35 * bead, TOP - 0.75 * bead, 0.25 * bead, 0, 2 * Math.PI);
  setc(c, '#ffffff', 0.8);
  c.fill();
  // cut faces: a darker line round the block
  c.new_path();
  c.move_to(L, wave(L));
  c.line_to(L, B);
  c.line_to(R, B);
  c.line_to(R, wave(R));
  setc(c, '#5a2a2a', 0.5);
  c.set_line_width(1);
  c.stroke();
  c.restore();
}

// The coil cut across: tubes of cuboidal cells round a lumen, capillaries between them.
function closeUp(c: Context, t: number, a: number, r: Random): void {
  c.save();
  c.new_path();
  c.arc(0, 0, 48, 0, 2 * Math.PI);
  c.clip();
  setc(c, CAST.dermis, 1);
  c.paint();
  const tubes: [number, number, number][] = [[-18, -14, 14], [16, -20, 12], [22, 12, 14], [-12, 20, 13], [-30, 6, 9], [0, 0, 8]];
  for (const [tx, ty, tr] of tubes) {
    const rr = tr + r.uniform(-1, 1);
    c.new_path();
    c.arc(tx, ty, rr, 0, 2 * Math.PI);
    setc(c, tone(CAST.gland, -0.25), 1);
    c.fill();
    const cells = 12;
    for (let i = 0; i < cells; i++) {
      const a0 = (i / cells) * 2 * Math.PI, a1 = ((i + 1) / cells) * 2 * Math.PI;
      c.new_path();
      c.arc(tx, ty, rr - 0.8, a0 + 0.03, a1 - 0.03);
      c.arc_negative(tx, ty, 0.48 * rr, a1 - 0.03, a0 + 0.03);
      c.close_path();
      setc(c, tone(CAST.gland, 0.12), 1);
      c.fill();
      const am = (a0 + a1) / 2;
      c.new_path();
      c.arc(tx + 0.72 * rr * Math.cos(am), ty + 0.72 * rr * Math.sin(am), 0.09 * rr, 0, 2 * Math.PI);
      setc(c, CAST.nucleus, 0.9);
      c.fill();
    }
    // the lumen fills and empties as the cells secrete
    const fill = 0.38 * rr * (0.85 + 0.15 * Math.sin(2 * t + tx) * (0.3 + 0.7 * a));
    c.new_path();
    c.arc(tx, ty, fill, 0, 2 * Math.PI);
    setc(c, CAST.sweat, 0.9);
    c.fill();
  }
  for (const [cx, cy] of [[4, -34], [-36, -16], [38, -4], [8, 32], [-2, 16]]) {
    c.new_path();
    c.arc(cx, cy, 4, 0, 2 * Math.PI);
    setc(c, '#f6e4e0', 1);
    c.fill();
    c.new_path();
    c.arc(cx + 0.8 * Math.sin(3 * t + cx), cy, 2.2, 0, 2 * Math.PI);
    setc(c, CAST.artery, 1);
    c.fill();
  }
  c.restore();
  c.new_path();
  c.arc(0, 0, 48, 0, 2 * Math.PI);
  setc(c, '#5a2a2a', 0.6);
  c.set_line_width(1.2);
  c.stroke();
}

function drawGland(ex: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('skin_sweat_gland', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'close') closeUp(c, t, a, r);
  else block(ex, c, t, a, P, r);
  c.restore();
}

registerSubject(
  'skin_sweat_gland',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_skin_sweat_gland', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawGland(importModule('explain'), c, args)));
  },
  [{ name: 'skin_sweat_gland', fn: 'draw_skin_sweat_gland' }],
);
