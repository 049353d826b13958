// The sweet taste receptor on a taste cell: two partner proteins, TAS1R2 (teal) and TAS1R3
// (violet), each a big two-lobed "Venus flytrap" head outside the cell on a short
// cysteine-rich neck and a seven-helix anchor through the membrane. Sugar lodges in TAS1R2's
// cleft, the lobes close and the G protein (gustducin) under the membrane lights up. In cats
// the TAS1R2 gene is broken: only a faded, broken partner is left and sugar drifts past.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp, truth } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, roundedRect, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  tas1r2: '#3fb7a8', tas1r3: '#8c6fd1', head: '#f2c9a8', tail: '#e8b48a', water: '#14222c', inside: '#2b1f2a', gprotein: '#f2b84a',
  carbon: '#454a52', oxygen: '#e0352c', spark: '#fff2a8', broken: '#5a6e6b',
});
const POSES = ['rest', 'bind', 'cat', 'close'];

// A small sucrose: its six-ring and five-ring of atoms joined by the bridging oxygen.
function sugarGlyph(c: Context, x: number, y: number, r: number, rot: number): void {
  const pts: [number, number, boolean][] = [];
  for (let i = 0; i < 6; i++) pts.push([x - 0.9 * r + r * 0.6 * Math.cos(rot + (i * Math.PI) / 3), y + r * 0.6 * Math.sin(rot + (i * Math.PI) / 3), i === 0]);
  for (let i = 0; i < 5; i++) pts.push([x + 0.9 * r + r * 0.5 * Math.cos(rot + Math.PI + (i * 2 * Math.PI) / 5), y + r * 0.5 * Math.sin(rot + Math.PI + (i * 2 * Math.PI) / 5), i === 1]);
  c.new_path();
  for (let i = 0; i < 6; i++) c.line_to(pts[i][0], pts[i][1]);
  c.close_path();
  c.new_sub_path();
  for (let i = 6; i < 11; i++) c.line_to(pts[i][0], pts[i][1]);
  c.close_path();
  c.move_to(pts[0][0], pts[0][1]);
  c.line_to(pts[6][0], pts[6][1]);
  setc(c, '#c8ccd2', 1);
  c.set_line_width(Math.max(1, 0.12 * r));
  c.stroke();
  for (const [px, py, o] of pts) {
    c.new_path();
    c.arc(px, py, 0.2 * r, 0, 2 * Math.PI);
    c.set_source(radial(px - 0.06 * r, py - 0.07 * r, 0, px, py, 0.2 * r, [[0, '#ffffff', 1], [0.4, o ? CAST.oxygen : CAST.carbon, 1], [1, tone(o ? CAST.oxygen : CAST.carbon, -0.3), 1]]));
    c.fill();
  }
}

// A Venus flytrap head: two lobes hinged at the bottom, `close` 0 open .. 1 shut.
function flytrap(c: Context, x: number, y: number, r: number, col: string, close: number, side: number, alpha: number): void {
  const open = 0.55 * (1 - close);
  for (const lobe of [-1, 1]) {
    c.save();
    c.translate(x, y + 0.9 * r);
    c.rotate(lobe * open * (lobe === side ? 1 : 0.6));
    c.new_path();
    c.save();
    c.translate(lobe * 0.42 * r, -0.9 * r);
    c.scale(0.5 * r, 0.85 * r);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    c.set_source(linear(-r, -r, r, 0, [[0, tone(col, 0.2), alpha], [1, tone(col, -0.2), alpha]]));
    c.fill_preserve();
    setc(c, tone(col, -0.4), 0.7 * alpha);
    c.set_line_width(Math.max(1, 0.05 * r));
    c.stroke();
    c.restore();
  }
}

function sevenHelix(c: Context, x: number, y: number, w: number, h: number, col: string, alpha: number, t: number): void {
  for (let i = 0; i < 7; i++) {
    const hx = x - w / 2 + (w * (i + 0.5)) / 7, tilt = 0.02 * h * Math.sin(1.2 * t + i);
    c.new_path();
    roundedRect(c, hx - w / 18 + tilt, y - h / 2, w / 9, h, w / 18);
    c.set_source(linear(hx - w / 18, 0, hx + w / 18, 0, [[0, tone(col, 0.2), alpha], [1, tone(col, -0.25), alpha]]));
    c.fill();
  }
}

function membrane(c: Context, x0: number, x1: number, y: number, h: number, t: number): void {
  const n = Math.round((x1 - x0) / (0.28 * h));
  for (const layer of [-1, 1]) {
    for (let i = 0; i <= n; i++) {
      const hx = x0 + ((x1 - x0) * i) / n, hy = y + layer * 0.4 * h + 0.03 * h * Math.sin(2 * t + i * 0.7);
      c.new_path();
      c.move_to(hx - 0.04 * h, hy);
      c.line_to(hx - 0.04 * h, hy - layer * 0.35 * h);
      c.move_to(hx + 0.04 * h, hy);
      c.line_to(hx + 0.04 * h, hy - layer * 0.35 * h);
      setc(c, CAST.tail, 0.8);
      c.set_line_width(Math.max(0.5, 0.03 * h));
      c.stroke();
      c.new_path();
      c.arc(hx, hy, 0.12 * h, 0, 2 * Math.PI);
      setc(c, CAST.head, 1);
      c.fill();
    }
  }
}

function scene(c: Context, X: number, Y: number, S: number, t: number, P: string, a: number, withSugar: boolean, seed: number): void {
  const my = Y + 0.18 * S, mh = 0.14 * S;
  const rnd = new Random(seed);
  // outside (above) and inside (below) the cell
  c.new_path();
  c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, my - (Y - 0.48 * S));
  c.set_source(linear(0, Y - 0.48 * S, 0, my, [[0, CAST.water, 0], [1, CAST.water, 0.9]]));
  c.fill();
  c.new_path();
  c.rectangle(X - 0.48 * S, my, 0.96 * S, Y + 0.48 * S - my);
  c.set_source(linear(0, my, 0, Y + 0.48 * S, [[0, CAST.inside, 0.9], [1, CAST.inside, 0]]));
  c.fill();
  membrane(c, X - 0.46 * S, X + 0.46 * S, my, mh, t);
  const cat = P === 'cat';
  const bound = P === 'bind' ? smooth(Math.max(0, (a - 0.35) / 0.65)) : 0;
  const breathe = 0.05 * Math.sin(1.5 * t);
  const units: [number, string, number, number][] = [[X - 0.16 * S, CAST.tas1r2, -1, cat ? 0.35 : 1], [X + 0.16 * S, CAST.tas1r3, 1, 1]];
  for (const [ux, col, side, al] of units) {
    const k = side === -1 ? cat ? mix(col, CAST.broken, 0.7) : col : col;
    sevenHelix(c, ux, my, 0.2 * S, 0.2 * S, k, al, t);
    // the cysteine-rich neck
    c.new_path();
    roundedRect(c, ux - 0.025 * S, my - 0.2 * S, 0.05 * S, 0.1 * S, 0.02 * S);
    setc(c, tone(k, -0.1), al);
    c.fill();
    const close = side === -1 ? bound : 0.4 * bound;
    if (cat && side === -1) {
      // the broken partner: a stub of a head that never folds, drawn dashed
      c.save();
      c.set_dash([0.02 * S, 0.015 * S], 0);
      c.new_path();
      c.arc(ux, my - 0.3 * S, 0.1 * S, 0, 2 * Math.PI);
      setc(c, k, 0.6);
      c.set_line_width(Math.max(1, 0.012 * S));
      c.stroke();
      c.restore();
      continue;
    }
    flytrap(c, ux, my - 0.33 * S, 0.12 * S, k, Math.min(1, close + breathe + 0.05), side, al);
  }
  // the sugar: drifting in to TAS1R2's cleft, or past the cat's broken receptor
  if (withSugar) {
    const wob = 0.01 * S * Math.sin(3 * t + seed);
    let sx: number, sy: number;
    if (P === 'bind') {
      const u = smooth(Math.min(1, a / 0.6));
      sx = X - 0.16 * S + (1 - u) * -0.2 * S + wob;
      sy = my - 0.33 * S - (1 - u) * 0.12 * S + wob;
    } else if (cat) {
      const u = (t * 0.15 + rnd.uniform(0, 1)) % 1;
      sx = X - 0.45 * S + 0.9 * S * u;
      sy = Y - 0.4 * S + 0.06 * S * Math.sin(6 * u) + wob;
    } else {
      sx = X - 0.3 * S + wob;
      sy = Y - 0.38 * S + 0.02 * S * Math.sin(1.1 * t);
    }
    sugarGlyph(c, sx, sy, 0.065 * S, 0.3 * Math.sin(0.9 * t));
  }
  // the G protein under the membrane, lighting up once sugar is held
  const gx = X, gy = my + 0.2 * S;
  if (bound > 0) glow(c, gx, gy, 0.2 * S, CAST.spark, 0.5 * bound * (0.8 + 0.2 * Math.sin(8 * t)));
  for (const [dx, dy, r, col] of [[-0.05, 0, 0.06, CAST.gprotein], [0.05, 0.01, 0.045, tone(CAST.gprotein, -0.15)], [0.0, 0.06, 0.035, tone(CAST.gprotein, -0.3)]] as const) {
    c.new_path();
    c.arc(gx + dx * S, gy + dy * S + (bound > 0 ? 0.02 * S * bound * (dx > 0 ? 1 : 0) : 0), r * S, 0, 2 * Math.PI);
    setc(c, mix(col, '#6a5a40', bound > 0 ? 0 : 0.5), 1);
    c.fill();
  }
}

function drawReceptor(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const withSugar = isNone(args[7]) ? true : truth(args[7]);
  if (!(S > 0)) return;
  if (P === 'close') {
    // TAS1R2's cleft up close, closing round the sugar as amount grows
    const shut = smooth(a);
    flytrap(c, X, Y - 0.1 * S, 0.42 * S, CAST.tas1r2, shut * 0.9 + 0.03 * Math.sin(1.5 * t), -1, 1);
    if (withSugar) sugarGlyph(c, X + (1 - shut) * -0.25 * S, Y - 0.12 * S - (1 - shut) * 0.2 * S, 0.1 * S, 0.2 * Math.sin(t));
    if (shut > 0.6) glow(c, X, Y + 0.38 * S, 0.1 * S, CAST.spark, (shut - 0.6) * 1.5);
    return;
  }
  scene(c, X, Y, S, t, P, a, withSugar, seed);
}

registerSubject(
  'sweet_taste_receptor',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_sweet_taste_receptor_tas1r2_tas1r3', pyfunc(DRAW_ARGS + ', sugar', (c: Context, ...args: unknown[]) => drawReceptor('sweet_taste_receptor_tas1r2_tas1r3', c, args)));
  },
  [{ name: 'sweet_taste_receptor_tas1r2_tas1r3', fn: 'draw_sweet_taste_receptor_tas1r2_tas1r3' }],
);
