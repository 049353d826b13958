// Hemocyanin, the copper-based oxygen carrier that floats free in the blood of octopuses and other
// molluscs: a huge hollow cylinder whose wall is ten subunits, each a string of globular
// functional units with an inner collar at one end. Every unit holds one oxygen molecule between
// two copper atoms; the protein is nearly colourless without oxygen and blue with it.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  bare: '#cfd4dc', blue: '#2d6fe8', deep: '#1a3f9a', hollow: '#10151e', copper: '#d9823a', histidine: '#6a7a8c', nitrogen: '#4a78d8', oxygen: '#ff4a3a',
});
const POSES = ['rest', 'bind', 'release', 'close'];

const TIERS = 3, PER = 20;

function bead(c: Context, x: number, y: number, r: number, col: string, back: boolean): void {
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  const k = back ? tone(col, -0.3) : col;
  c.set_source(radial(x - 0.35 * r, y - 0.35 * r, 0, x, y, r, [[0, tone(k, 0.25), 1], [0.7, k, 1], [1, tone(k, -0.25), 1]]));
  c.fill();
}

function drawHc(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const spin0 = r.uniform(0, 2 * Math.PI), tint = r.uniform(-0.05, 0.05);
  if (P === 'close') {
    // the copper site: two copper atoms, each held by three histidines, with an oxygen molecule
    // lying between them; the site glows blue while it is loaded
    const loaded = 0.5 + 0.5 * Math.sin(0.8 * t);
    glow(c, X, Y, 0.45 * S, CAST.blue, 0.35 * loaded);
    const cu = 0.17 * S;
    for (const side of [-1, 1]) {
      const cx = X + side * cu, cy = Y;
      for (let k = 0; k < 3; k++) {
        // each histidine: an imidazole ring on a short stalk, its nitrogen on the copper
        const ang = (side < 0 ? Math.PI : 0) + (k - 1) * 0.9 + 0.04 * Math.sin(t + k);
        const nx = cx + 0.1 * S * Math.cos(ang), ny = cy + 0.1 * S * Math.sin(ang);
        const rx = cx + 0.2 * S * Math.cos(ang), ry = cy + 0.2 * S * Math.sin(ang);
        c.new_path();
        c.move_to(cx, cy);
        c.line_to(nx, ny);
        setc(c, CAST.copper, 0.8);
        c.set_line_width(Math.max(1, 0.012 * S));
        c.stroke();
        c.new_path();
        for (let j = 0; j < 5; j++) {
          const b = ang + Math.PI + (j * 2 * Math.PI) / 5;
          const px = rx + 0.07 * S * Math.cos(b), py = ry + 0.07 * S * Math.sin(b);
          if (j) c.line_to(px, py);
          else c.move_to(px, py);
        }
        c.close_path();
        setc(c, CAST.histidine, 1);
        c.set_line_width(Math.max(1.5, 0.014 * S));
        c.stroke();
        c.new_path();
        c.move_to(rx + 0.07 * S * Math.cos(ang), ry + 0.07 * S * Math.sin(ang));
        c.line_to(rx + 0.14 * S * Math.cos(ang), ry + 0.14 * S * Math.sin(ang));
        c.stroke();
        c.new_path();
        c.arc(nx, ny, 0.025 * S, 0, 2 * Math.PI);
        setc(c, CAST.nitrogen, 1);
        c.fill();
      }
    }
    // the oxygen pair bridging the coppers, side-on
    for (const k of [-0.035, 0.035]) {
      c.new_path();
      c.arc(X, Y + k * S * 1.2 + 0.004 * S * Math.sin(3 * t), 0.042 * S, 0, 2 * Math.PI);
      setc(c, CAST.oxygen, loaded);
      c.fill_preserve();
      setc(c, '#ffffff', 0.7 * loaded);
      c.set_line_width(Math.max(0.8, 0.006 * S));
      c.stroke();
    }
    for (const side of [-1, 1]) {
      c.new_path();
      c.arc(X + side * cu, Y, 0.05 * S, 0, 2 * Math.PI);
      c.set_source(radial(X + side * cu - 0.015 * S, Y - 0.015 * S, 0, X + side * cu, Y, 0.05 * S, [[0, '#ffc890', 1], [1, CAST.copper, 1]]));
      c.fill();
    }
    return;
  }
  const k = P === 'bind' ? smooth(a) : P === 'release' ? 1 - smooth(a) : 0.05;
  const spin = spin0 + 0.25 * t;
  const R = 0.4 * S, tilt = 0.36, H = 0.42 * S, br = 0.058 * S;
  const top = Y - H / 2 + 0.04 * S;
  const order = Array.from({ length: TIERS * PER }, (_, i) => i);
  const lot = order.map(() => r.uniform(0.05, 0.95));
  const colOf = (i: number) => tone(mix(CAST.bare, CAST.blue, Math.max(0, Math.min(1, (1.1 * k - lot[i]) * 10))), tint);
  const place = (i: number) => {
    const tier = Math.floor(i / PER), j = i % PER;
    const ang = spin + (2 * Math.PI * j) / PER + (tier % 2 ? Math.PI / PER : 0);
    return { x: X + R * Math.cos(ang), y: top + (tier + 0.5) * (H / TIERS) + tilt * R * Math.sin(ang), z: Math.sin(ang) };
  };
  // the far wall first, then the hollow's mouth with the inner collar, then the near wall
  for (const i of order.filter((i) => place(i).z < 0).sort((p, q) => place(p).y - place(q).y)) {
    const p = place(i);
    bead(c, p.x, p.y, br, colOf(i), true);
  }
  c.new_path();
  c.save();
  c.translate(X, top);
  c.scale(0.86 * R, 0.86 * R * tilt);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.hollow, 0.85);
  c.fill();
  for (let j = 0; j < 10; j++) {
    const ang = -spin * 0.8 + (2 * Math.PI * j) / 10;
    bead(c, X + 0.5 * R * Math.cos(ang), top + 0.06 * S + 0.5 * R * tilt * Math.sin(ang), 0.8 * br, colOf(j * 3), Math.sin(ang) < 0);
  }
  for (const i of order.filter((i) => place(i).z >= 0).sort((p, q) => place(p).y - place(q).y)) {
    const p = place(i);
    bead(c, p.x, p.y, br, colOf(i), false);
  }
  if (k > 0.6) glow(c, X, Y, 0.55 * S, CAST.blue, 0.25 * (k - 0.6));
}

const NAMES = ['hemocyanin_oxygen_carrier', 'haemocyanin', 'octopus_hemocyanin'];

registerSubject(
  'hemocyanin_oxygen_carrier',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawHc(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
