// A cat's small airway (bronchiole) cut across: round lumen lined by a ciliated epithelium
// with a few goblet cells, a thin layer under it, a ring of smooth muscle, then loose outer
// tissue with a small artery beside it, set in the lung's spongy alveoli. In feline asthma
// the muscle squeezes, the lining swells and folds, mucus fills the lumen and eosinophils
// gather in the wall.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';
import { clipCloseUp } from './paths';

const CAST = castOf({
  alveolus: '#f2b8bf', septum: '#d98a96', adventitia: '#f0c9c4', muscle: '#b9464e', muscleLine: '#8a2a34', submucosa: '#f4d6d6',
  epithelium: '#e7a0b8', nucleus: '#7a3a6a', cilia: '#f6e6f0', goblet: '#dfe6f4', mucus: '#e9e6b4', lumen: '#1c1f26', eosinophil: '#f0604a', artery: '#c8323c',
});
const POSES = ['rest', 'constrict', 'close'];

// A closed ring path at radius r(ang) round (x, y).
function ringPath(c: Context, x: number, y: number, r: (ang: number) => number, n = 96): void {
  c.new_path();
  for (let i = 0; i <= n; i++) {
    const ang = (2 * Math.PI * i) / n, rr = r(ang);
    if (i) c.line_to(x + rr * Math.cos(ang), y + rr * Math.sin(ang));
    else c.move_to(x + rr * Math.cos(ang), y + rr * Math.sin(ang));
  }
  c.close_path();
}

function section(c: Context, X: number, Y: number, S: number, t: number, sq: number, seed: number): void {
  const rnd = new Random(19);
  const breath = 0.01 * S * Math.sin(2 * Math.PI * (0.45 + 0.8 * sq) * t);
  // the spongy alveoli all round
  c.save();
  clipCloseUp(c, X, Y, S);
  c.new_path();
  c.arc(X, Y, 0.48 * S, 0, 2 * Math.PI);
  setc(c, CAST.septum, 1);
  c.fill();
  for (let i = 0; i < 70; i++) {
    const ang = rnd.uniform(0, 2 * Math.PI), d = rnd.uniform(0.3, 0.5) * S, r = rnd.uniform(0.035, 0.06) * S;
    c.new_path();
    c.arc(X + d * Math.cos(ang), Y + d * Math.sin(ang), r + 0.2 * breath, 0, 2 * Math.PI);
    setc(c, CAST.alveolus, 1);
    c.fill();
    c.new_path();
    c.arc(X + d * Math.cos(ang), Y + d * Math.sin(ang), 0.75 * r, 0, 2 * Math.PI);
    setc(c, '#2a1f26', 0.35);
    c.fill();
  }
  c.restore();
  // the small artery that runs beside every bronchiole
  c.new_path();
  c.arc(X + 0.34 * S, Y - 0.26 * S, 0.07 * S, 0, 2 * Math.PI);
  setc(c, CAST.artery, 1);
  c.fill();
  c.new_path();
  c.arc(X + 0.34 * S, Y - 0.26 * S, 0.04 * S, 0, 2 * Math.PI);
  setc(c, '#5a1a20', 1);
  c.fill();
  // the wall from outside in; squeezing thickens it and folds the lining
  const outer = 0.33 * S;
  const musOut = (0.27 - 0.02 * sq) * S, musIn = (0.23 - 0.05 * sq) * S;
  const subIn = (0.21 - 0.07 * sq) * S;
  const folds = 8, foldAmp = 0.035 * S * sq;
  const lining = (ang: number) => subIn - foldAmp * (0.5 + 0.5 * Math.cos(folds * ang));
  const epiIn = (ang: number) => lining(ang) - (0.05 + 0.015 * sq) * S;
  ringPath(c, X, Y, () => outer + 0.2 * breath);
  setc(c, CAST.adventitia, 1);
  c.fill();
  ringPath(c, X, Y, () => musOut + 0.2 * breath);
  setc(c, mix(CAST.muscle, '#d0303a', 0.3 * sq), 1);
  c.fill();
  // the muscle's spindle cells running round the ring
  c.set_line_width(Math.max(0.6, 0.006 * S));
  for (let i = 0; i < 36; i++) {
    const ang = (2 * Math.PI * i) / 36, r = (musOut + musIn) / 2 + ((i % 3) - 1) * 0.012 * S;
    c.new_path();
    c.arc(X, Y, r, ang, ang + 0.12);
    setc(c, CAST.muscleLine, 0.8);
    c.stroke();
  }
  ringPath(c, X, Y, () => musIn);
  setc(c, CAST.submucosa, 1);
  c.fill();
  // eosinophils crowding into the wall in asthma
  const r2 = new Random(seed + 2);
  for (let i = 0; i < Math.round(22 * sq); i++) {
    const ang = r2.uniform(0, 2 * Math.PI), d = r2.uniform(musIn + 0.01 * S, outer - 0.01 * S);
    c.new_path();
    c.arc(X + d * Math.cos(ang), Y + d * Math.sin(ang), 0.012 * S, 0, 2 * Math.PI);
    setc(c, CAST.eosinophil, 0.9);
    c.fill();
  }
  ringPath(c, X, Y, lining);
  setc(c, CAST.epithelium, 1);
  c.fill();
  // the epithelium's tall cells with their nuclei, goblet cells among them
  for (let i = 0; i < 40; i++) {
    const ang = (2 * Math.PI * i) / 40, r = (lining(ang) + epiIn(ang)) / 2;
    c.new_path();
    c.arc(X + r * Math.cos(ang), Y + r * Math.sin(ang), 0.009 * S, 0, 2 * Math.PI);
    setc(c, i % 5 === 0 ? CAST.goblet : CAST.nucleus, 0.9);
    c.fill();
  }
  // the lumen, edged by beating cilia
  ringPath(c, X, Y, epiIn);
  setc(c, CAST.lumen, 1);
  c.fill();
  c.set_line_width(Math.max(0.5, 0.004 * S));
  for (let i = 0; i < 120; i++) {
    const ang = (2 * Math.PI * i) / 120, r = epiIn(ang), beat = 0.3 * Math.sin(8 * t - i * 0.5);
    const L = 0.02 * S;
    c.new_path();
    c.move_to(X + r * Math.cos(ang), Y + r * Math.sin(ang));
    c.line_to(X + (r - L) * Math.cos(ang + beat * 0.05), Y + (r - L) * Math.sin(ang + beat * 0.05));
    setc(c, CAST.cilia, 0.8);
    c.stroke();
  }
  // mucus filling the narrowed lumen
  if (sq > 0.05) {
    const m = new Random(seed + 9);
    for (let i = 0; i < 9; i++) {
      const ang = m.uniform(0, 2 * Math.PI), d = m.uniform(0, 0.6) * epiIn(ang) * 0.7;
      c.new_path();
      c.arc(X + d * Math.cos(ang) + 0.004 * S * Math.sin(t + i), Y + d * Math.sin(ang), (0.02 + 0.04 * sq) * S * m.uniform(0.6, 1.1), 0, 2 * Math.PI);
      setc(c, CAST.mucus, 0.75 * sq);
      c.fill();
    }
  }
}

// The lining up close: tall ciliated cells with a goblet cell, cilia beating in waves and
// sweeping a mucus blanket along.
function lining(c: Context, X: number, Y: number, S: number, t: number, a: number): void {
  const base = Y + 0.35 * S, top = Y - 0.05 * S;
  c.new_path();
  c.rectangle(X - 0.48 * S, base, 0.96 * S, 0.13 * S);
  setc(c, CAST.submucosa, 1);
  c.fill();
  for (let i = 0; i < 8; i++) {
    const x0 = X - 0.48 * S + i * 0.12 * S, goblet = i === 3;
    c.new_path();
    c.rectangle(x0 + 0.004 * S, top, 0.112 * S, base - top);
    c.set_source(radial(x0 + 0.06 * S, top + 0.1 * S, 0, x0 + 0.06 * S, top + 0.2 * S, 0.3 * S, [[0, tone(goblet ? CAST.goblet : CAST.epithelium, 0.1), 1], [1, goblet ? CAST.goblet : CAST.epithelium, 1]]));
    c.fill();
    c.new_path();
    c.save();
    c.translate(x0 + 0.06 * S, base - 0.1 * S);
    c.scale(0.035 * S, 0.055 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.nucleus, 0.9);
    c.fill();
    if (goblet) {
      // mucus droplets packed in the goblet cell's cup, one leaving at the top
      for (let k = 0; k < 6; k++) {
        c.new_path();
        c.arc(x0 + 0.06 * S + ((k % 2) - 0.5) * 0.04 * S, top + 0.06 * S + Math.floor(k / 2) * 0.045 * S, 0.022 * S, 0, 2 * Math.PI);
        setc(c, CAST.mucus, 0.8);
        c.fill();
      }
      continue;
    }
    c.set_line_width(Math.max(0.6, 0.006 * S));
    for (let k = 0; k < 7; k++) {
      const cx = x0 + 0.015 * S + k * 0.015 * S, ph = 6 * t - (x0 + k * 0.015 * S) / (0.05 * S);
      const bend = 0.05 * S * Math.sin(ph);
      c.new_path();
      c.move_to(cx, top);
      c.curve_to(cx, top - 0.05 * S, cx + bend, top - 0.08 * S, cx + 1.3 * bend, top - 0.12 * S);
      setc(c, CAST.cilia, 0.9);
      c.stroke();
    }
  }
  // the mucus blanket riding on the cilia tips, carried along
  const thick = (0.05 + 0.08 * smooth(a)) * S;
  const shift = (t * 0.05 * S) % (0.2 * S);
  c.new_path();
  c.move_to(X - 0.48 * S, top - 0.13 * S);
  for (let i = 0; i <= 24; i++) {
    const x = X - 0.48 * S + (0.96 * S * i) / 24;
    c.line_to(x, top - 0.13 * S - thick - 0.01 * S * Math.sin((x + shift) / (0.03 * S)));
  }
  c.line_to(X + 0.48 * S, top - 0.13 * S);
  c.close_path();
  setc(c, CAST.mucus, 0.75);
  c.fill();
  for (let i = 0; i < 5; i++) {
    const px = X - 0.45 * S + ((i * 0.2 * S + t * 0.05 * S) % (0.9 * S));
    c.new_path();
    c.arc(px, top - 0.13 * S - 0.5 * thick, 0.012 * S, 0, 2 * Math.PI);
    setc(c, '#6a5a3a', 0.8);
    c.fill();
  }
}

function drawBronchiole(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  if (P === 'close') {
    c.save();
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    c.clip();
    lining(c, X, Y, S, t, a);
    c.restore();
    return;
  }
  section(c, X, Y, S, t, P === 'constrict' ? smooth(a) * (0.9 + 0.1 * Math.sin(3 * t)) : 0, seed);
}

const NAMES = ['cat_bronchiole_cross_section', 'cat_bronchiole_wall'];

registerSubject(
  'cat_bronchiole',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const name of NAMES) setProp(m, 'draw_' + name, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawBronchiole(name, c, args)));
  },
  NAMES.map((name) => ({ name, fn: 'draw_' + name })),
);
