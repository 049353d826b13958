// Kyasanur forest disease virus, a tick-borne flavivirus about 50 nm across: a smooth round
// particle whose lipid envelope is tiled by 90 flat envelope-protein dimers lying in rafts of
// three in a herringbone, drawn in the usual domain colours (domain I red, II yellow, III blue);
// inside, the capsid core holds the single strand of RNA.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ domainI: '#d8463c', domainII: '#f2c23a', domainIII: '#3d7fd0', membrane: '#e9d8b0', head: '#f4e7c6', core: '#7a4fa0', rna: '#ff8a3d', surface: '#6c8aa8', shade: '#101a2a' });
const POSES = ['whole', 'cut', 'close'];

// One flat E dimer at (x, y) along ang, length L: two rods head to tail, each domain II at the
// far end, domain III hanging off the side. Each layer (0 the rod's shadow, then domains I, II,
// III) is added to the current path, so a whole surface fills in four strokes of the brush.
const LAYERS: [number, number, number, number][] = [[0.2, 0.06, 0.36, 0.15], [0.1, 0.04, 0.16, 0.1], [0.33, 0.04, 0.2, 0.1], [0.12, 0.13, 0.16, 0.09]];
const LAYER_COLOURS = ['#1b2434', CAST.domainI, CAST.domainII, CAST.domainIII];

// An ellipse as four cubic arcs, turned by the angle whose cosine and sine are given: far
// cheaper to build by the hundred than transformed circles.
function ellipse(c: Context, x: number, y: number, rx: number, ry: number, ca: number, sa: number): void {
  const k = 0.5523;
  const p = (u: number, v: number): [number, number] => [x + u * ca - v * sa, y + u * sa + v * ca];
  c.move_to(...p(rx, 0));
  c.curve_to(...p(rx, k * ry), ...p(k * rx, ry), ...p(0, ry));
  c.curve_to(...p(-k * rx, ry), ...p(-rx, k * ry), ...p(-rx, 0));
  c.curve_to(...p(-rx, -k * ry), ...p(-k * rx, -ry), ...p(0, -ry));
  c.curve_to(...p(k * rx, -ry), ...p(rx, -k * ry), ...p(rx, 0));
  c.close_path();
}

function dimerPath(c: Context, x: number, y: number, ang: number, L: number, fore: number, layer: number): void {
  const [px, py, w, h] = LAYERS[layer];
  const ca = Math.cos(ang), sa = Math.sin(ang);
  for (const side of [-1, 1]) {
    const lx = side * px * L, ly = side * py * L * fore;
    const cx = x + lx * ca - ly * sa, cy = y + lx * sa + ly * ca;
    ellipse(c, cx, cy, w * L, h * L * fore, ca, sa);
  }
}

type Dimer = [number, number, number, number, number];

function dimers(c: Context, list: Dimer[]): void {
  for (let layer = 0; layer < 4; layer++) {
    c.new_path();
    for (const [x, y, ang, L, fore] of list) dimerPath(c, x, y, ang, L, fore, layer);
    setc(c, LAYER_COLOURS[layer], layer ? 1 : 0.35);
    c.fill();
  }
}

// The tiled surface of a sphere of radius R turned by spin: rafts of three dimers alternating
// direction, foreshortened toward the rim.
function surface(c: Context, X: number, Y: number, R: number, spin: number, tilt: number): void {
  c.save();
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  c.clip_preserve();
  c.set_source(radial(X - 0.3 * R, Y - 0.35 * R, 0, X, Y, R, [[0, '#c9d6e2', 1], [0.7, CAST.surface, 1], [1, '#33465c', 1]]));
  c.fill();
  const list: Dimer[] = [];
  for (let i = 0; i < 9; i++) {
    const lat = -Math.PI / 2 + (Math.PI * (i + 0.5)) / 9;
    const n = Math.max(1, Math.round(12 * Math.cos(lat)));
    for (let j = 0; j < n; j++) {
      const lon = (2 * Math.PI * j) / n + spin + (i % 2) * (Math.PI / n);
      let px = Math.cos(lat) * Math.sin(lon), py = Math.sin(lat), pz = Math.cos(lat) * Math.cos(lon);
      const qy = py * Math.cos(tilt) - pz * Math.sin(tilt), qz = py * Math.sin(tilt) + pz * Math.cos(tilt);
      py = qy;
      pz = qz;
      if (pz <= 0.05) continue;
      const ang = ((i + j) % 2 ? 1 : -1) * 0.6 + Math.atan2(py, px);
      for (let k = -1; k <= 1; k++) {
        const ox = Math.cos(ang + Math.PI / 2) * 0.085 * k, oy = Math.sin(ang + Math.PI / 2) * 0.085 * k;
        list.push([X + R * (px + ox * pz), Y + R * (py + oy * pz), ang, 0.4 * R * (0.45 + 0.55 * pz), 0.4 + 0.6 * pz]);
      }
    }
  }
  dimers(c, list);
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  c.set_source(radial(X - 0.3 * R, Y - 0.35 * R, 0, X, Y, R, [[0, '#ffffff', 0.18], [0.6, '#ffffff', 0], [1, CAST.shade, 0.55]]));
  c.fill();
  c.restore();
}

// The inside: envelope proteins flat on the double lipid layer, the capsid core, the RNA.
function section(c: Context, X: number, Y: number, R: number, t: number, r: Random): void {
  c.new_path();
  c.arc(X, Y, R, 0, 2 * Math.PI);
  setc(c, '#1c2538', 1);
  c.fill();
  dimers(
    c,
    Array.from({ length: 30 }, (_, i) => {
      const ang = (2 * Math.PI * i) / 30 + 0.02 * Math.sin(t + i);
      return [X + 0.93 * R * Math.cos(ang), Y + 0.93 * R * Math.sin(ang), ang + Math.PI / 2, 0.2 * R, 0.6] as Dimer;
    }),
  );
  for (const k of [0.8, 0.72]) {
    c.new_path();
    c.arc(X, Y, k * R, 0, 2 * Math.PI);
    c.set_line_width(0.035 * R);
    setc(c, CAST.membrane, 0.9);
    c.stroke();
    for (let i = 0; i < 48; i++) {
      const ang = (2 * Math.PI * i) / 48;
      c.new_path();
      c.arc(X + k * R * Math.cos(ang), Y + k * R * Math.sin(ang), 0.025 * R, 0, 2 * Math.PI);
      setc(c, CAST.head, 1);
      c.fill();
    }
  }
  c.new_path();
  c.arc(X, Y, 0.55 * R, 0, 2 * Math.PI);
  c.set_source(radial(X - 0.15 * R, Y - 0.15 * R, 0, X, Y, 0.55 * R, [[0, mix(CAST.core, '#ffffff', 0.3), 1], [1, CAST.core, 1]]));
  c.fill();
  // the genome: one long strand coiled inside the core, stirring slowly
  const ph = r.uniform(0, 6);
  c.new_path();
  for (let i = 0; i <= 160; i++) {
    const u = i / 160, ang = 14 * u * Math.PI + 0.4 * Math.sin(t * 0.8), rr = 0.42 * R * (0.25 + 0.75 * Math.abs(Math.sin(5.3 * u * Math.PI + ph)));
    const px = X + rr * Math.cos(ang), py = Y + rr * Math.sin(ang);
    if (i) c.line_to(px, py);
    else c.move_to(px, py);
  }
  c.set_line_width(Math.max(1, 0.025 * R));
  setc(c, CAST.rna, 0.9);
  c.stroke();
}

export function drawKfdVirus(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('kyasanur_forest_disease_virus', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const spin0 = r.uniform(0, 2 * Math.PI), tilt = r.uniform(-0.4, 0.4);
  const R = 0.44 * S * (1 + 0.01 * Math.sin(1.4 * t));
  const dx = 0.01 * S * Math.sin(0.7 * t), dy = 0.01 * S * Math.cos(0.9 * t);
  if (P === 'close') {
    // a patch of the surface up close: rafts of three dimers in a herringbone
    c.save();
    c.new_path();
    c.arc(X, Y, 0.48 * S, 0, 2 * Math.PI);
    c.clip_preserve();
    setc(c, '#3b4e66', 1);
    c.fill();
    const L = 0.2 * S, drift = (0.02 * t) % 1;
    const list: Dimer[] = [];
    for (let i = -3; i <= 2; i++) {
      for (let j = -3; j <= 3; j++) {
        const ang = (i + j) % 2 ? 0.55 : -0.55;
        const cx = X + (i + 0.5 * (j % 2) + drift) * 0.24 * S, cy = Y + j * 0.16 * S;
        for (let k = -1; k <= 1; k++) list.push([cx + Math.cos(ang + Math.PI / 2) * 0.05 * S * k, cy + Math.sin(ang + Math.PI / 2) * 0.05 * S * k, ang, L * (1 + 0.02 * Math.sin(2 * t + i + j)), 1]);
      }
    }
    dimers(c, list);
    c.restore();
    return;
  }
  glow(c, X + dx, Y + dy, 0.5 * S, '#6fa8ff', 0.12);
  if (P === 'whole') return surface(c, X + dx, Y + dy, R, spin0 + 0.25 * t, tilt);
  // cut: the near half lifts away like a lid as amount grows, showing the layers inside
  section(c, X + dx, Y + dy, R, t, r);
  const open = smooth(a);
  c.save();
  c.new_path();
  c.move_to(X + dx, Y + dy);
  c.arc(X + dx, Y + dy, 1.01 * R, -Math.PI / 2 + 2 * Math.PI * open, 1.5 * Math.PI);
  c.close_path();
  c.clip();
  surface(c, X + dx, Y + dy, R, spin0 + 0.25 * t, tilt);
  c.restore();
}

registerSubject(
  'kyasanur_forest_disease_virus',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_kyasanur_forest_disease_virus', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawKfdVirus(c, ...args)));
  },
  [{ name: 'kyasanur_forest_disease_virus', fn: 'draw_kyasanur_forest_disease_virus' }],
);
