// A big cat's face from the front for the close-ups: a broad rounded head with small round ears
// set wide, amber eyes over pale patches, the muzzle's pale pads and nose leather, a cheetah's
// black tear lines down to the mouth, crown spots, whiskers, and the spotted ruff of the neck.
import type { Context } from '../cairo';
import { Random } from '../pyrandom';
import { mix, radial, setc, tone, type Pt } from '../drawkit/basics';
import { curve_through } from '../drawkit/film';
import { solid } from '../drawkit/bodies';
import type { PyModule } from '../pymodules';
import { subjectEye, type EyeFeel } from './eyes';
import type { Cat } from './big_cat';

export function catFace(explain: PyModule, c: Context, cat: Cat, X: number, Y: number, S: number, t: number, seed: number, feel: EyeFeel, open: number): void {
  const r = new Random(seed * 17 + 3);
  const coat = cat.coat, pale = cat.belly;
  const P = (x: number, y: number): Pt => [X + x * S, Y + y * S];
  const breathe = 0.004 * S * Math.sin(1.6 * t);
  c.save();
  c.new_path();
  c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
  c.clip();
  // the neck's ruff below the head
  const ruff: Pt[] = [P(-0.3, 0.1), P(-0.44, 0.5), P(0.44, 0.5), P(0.3, 0.1), P(0, 0.2)];
  solid(explain, c, (g: Context) => curve_through(g, ruff), tone(coat, -0.08), X, Y + 0.35 * S, 0.4 * S, 1, 0.2, 0.1, false);
  for (let i = 0; i < 24; i++) {
    const [px, py] = P(r.uniform(-0.38, 0.38), r.uniform(0.32, 0.5));
    c.new_path();
    c.arc(px, py, r.uniform(0.012, 0.02) * S, 0, 2 * Math.PI);
    setc(c, cat.mark, 0.8);
    c.fill();
  }
  // ears: small, round, set wide; dark backs rim the pale inside
  const twitch = 0.08 * Math.max(0, Math.sin(2.4 * t + 1)) ** 10;
  for (const sd of [-1, 1]) {
    const [ex, ey] = P(sd * 0.25, -0.3);
    c.save();
    c.translate(ex, ey + breathe);
    c.rotate(sd * (0.35 + (sd > 0 ? twitch : 0)));
    c.new_path();
    c.save();
    c.scale(0.1 * S, 0.09 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, cat.mark, 1);
    c.fill();
    c.new_path();
    c.save();
    c.translate(0, 0.015 * S);
    c.scale(0.065 * S, 0.06 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, mix(pale, coat, 0.3), 1);
    c.fill();
    c.restore();
  }
  // the head
  const head: Pt[] = [P(0, -0.36), P(0.22, -0.33), P(0.34, -0.14), P(0.35, 0.06), P(0.26, 0.24), P(0.12, 0.33), P(0, 0.35), P(-0.12, 0.33), P(-0.26, 0.24), P(-0.35, 0.06), P(-0.34, -0.14), P(-0.22, -0.33)].map(([x, y]) => [x, y + breathe] as Pt);
  solid(explain, c, (g: Context) => curve_through(g, head), coat, X, Y - 0.02 * S, 0.36 * S, 1, 0.2, 0.2, true);
  c.save();
  curve_through(c, head);
  c.clip();
  // pale patches under the eyes, the muzzle pads and the chin
  for (const sd of [-1, 1]) {
    c.new_path();
    c.save();
    c.translate(...P(sd * 0.14, 0.0));
    c.scale(0.085 * S, 0.045 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, pale, 0.5);
    c.fill();
    c.new_path();
    c.arc(...P(sd * 0.065, 0.19), 0.075 * S, 0, 2 * Math.PI);
    c.set_source(radial(...P(sd * 0.065, 0.18), 0, ...P(sd * 0.065, 0.19), 0.075 * S, [[0, tone(pale, 0.05), 1], [0.8, pale, 0.95], [1, pale, 0]]));
    c.fill();
  }
  c.new_path();
  c.arc(...P(0, 0.3), 0.08 * S, 0, 2 * Math.PI);
  setc(c, pale, 0.9);
  c.fill();
  // spots over the crown and down the cheeks, more on a rosetted cat
  const n = cat.pattern === 'rosettes' ? 46 : 30;
  for (let i = 0; i < n; i++) {
    let x = r.uniform(-0.3, 0.3), y = r.uniform(-0.34, -0.12);
    if (i % 3 === 0) [x, y] = [(r.uniform(0, 1) < 0.5 ? -1 : 1) * r.uniform(0.22, 0.33), r.uniform(-0.05, 0.2)];
    c.new_path();
    c.arc(...P(x, y), r.uniform(0.007, 0.014) * S * (cat.pattern === 'rosettes' ? 1.2 : 1), 0, 2 * Math.PI);
    setc(c, cat.mark, 0.85);
    c.fill();
  }
  if (cat.tear) {
    for (const sd of [-1, 1]) {
      c.new_path();
      c.move_to(...P(sd * 0.075, -0.035));
      c.curve_to(...P(sd * 0.09, 0.06), ...P(sd * 0.11, 0.14), ...P(sd * 0.15, 0.23));
      setc(c, cat.mark, 1);
      c.set_line_width(0.022 * S);
      c.set_line_cap('round');
      c.stroke();
    }
  }
  c.restore();
  // eyes: amber, round pupils, dark-rimmed lids
  for (const sd of [-1, 1]) {
    subjectEye(c, X + sd * 0.13 * S, Y - 0.07 * S + breathe, 0.062 * S, t, seed, feel, { iris: cat.iris, pupil: 'round', lid: '#15100c', ratio: 0.8, dilate: 0.38, brow: false });
  }
  // the bridge of the nose, the nose leather, the mouth
  c.new_path();
  c.move_to(...P(-0.05, 0.07));
  c.line_to(...P(0.05, 0.07));
  c.curve_to(...P(0.05, 0.1), ...P(0.02, 0.12), ...P(0, 0.13));
  c.curve_to(...P(-0.02, 0.12), ...P(-0.05, 0.1), ...P(-0.05, 0.07));
  c.close_path();
  setc(c, cat.nose, 1);
  c.fill();
  c.set_line_width(Math.max(1, 0.008 * S));
  setc(c, '#15100c', 0.9);
  c.new_path();
  c.move_to(...P(0, 0.13));
  c.line_to(...P(0, 0.2));
  c.move_to(...P(-0.08, 0.215));
  c.curve_to(...P(-0.04, 0.235), ...P(-0.01, 0.22), ...P(0, 0.2));
  c.curve_to(...P(0.01, 0.22), ...P(0.04, 0.235), ...P(0.08, 0.215));
  c.stroke();
  if (open > 0.02) {
    c.new_path();
    c.save();
    c.translate(...P(0, 0.245));
    c.scale(0.05 * S, 0.035 * S * open);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, '#3a1614', 1);
    c.fill();
  }
  // whiskers from the pads, quivering a little
  c.set_line_width(Math.max(0.6, 0.003 * S));
  for (const sd of [-1, 1]) {
    for (let i = 0; i < 4; i++) {
      const [wx, wy] = P(sd * 0.1, 0.17 + 0.02 * i);
      const q = 0.006 * S * Math.sin(2.2 * t + i + sd);
      c.new_path();
      c.move_to(wx, wy);
      c.curve_to(wx + sd * 0.12 * S, wy - 0.02 * S + q, wx + sd * 0.22 * S, wy + q, wx + sd * 0.32 * S, wy + (0.02 + 0.025 * i) * S + q);
      setc(c, '#f6f2ea', 0.6);
      c.stroke();
    }
  }
  c.restore();
}
