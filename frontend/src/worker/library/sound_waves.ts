// Sound waves: pressure fronts spreading from a source, squeezed air bright and stretched air
// dim; loud waves swing wider, and up close the air's particles bunch and spread along the way.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ wave: '#7fe8d6', source: '#ffb84a', air: '#eef8f3', path: '#2a7a73' });
const POSES = ['travel', 'loud', 'quiet', 'close'];
// Fronts open 0.55 rad either side of the way the sound goes, so they stay inside the box.
const SPREAD = 0.55;

export function drawSoundWaves(c: Context, x: unknown, y: unknown, s: unknown, t: unknown, pose: unknown, amount: unknown, seed: unknown): void {
  const { X, Y, S, t: tt, a, P } = subjectArgs('sound_waves', POSES, x, y, s, t, pose, amount, seed);
  if (!(S > 0)) return;
  const rnd = new Random(isNone(seed) ? 1 : seed);
  const phase = rnd.uniform(0, 1);
  if (P === 'close') {
    // longitudinal: each particle swings along the line of travel, so bands of crowding move on
    const x0 = X - 0.45 * S, len = 0.9 * S, wl = 0.3 * S, amp = 0.05 * S * (0.3 + 0.7 * a);
    c.new_path();
    c.rectangle(x0, Y - 0.2 * S, len, 0.4 * S);
    setc(c, CAST.path, 0.45);
    c.fill();
    for (let row = 0; row < 6; row++) {
      const ry = Y - 0.17 * S + (row * 0.34 * S) / 5;
      for (let i = 0; i < 34; i++) {
        const px0 = x0 + ((i + 0.5 + 0.3 * rnd.uniform(-1, 1)) * len) / 34;
        const arg = (2 * Math.PI * (px0 - x0)) / wl - 2 * Math.PI * (1.2 * tt + phase);
        const px = px0 + amp * Math.sin(arg);
        const crowd = 0.5 + 0.5 * Math.cos(arg);
        c.new_path();
        c.arc(px, ry, 0.012 * S, 0, 2 * Math.PI);
        setc(c, mix(CAST.wave, CAST.air, crowd), 0.5 + 0.5 * crowd);
        c.fill();
      }
    }
    return;
  }
  const loud = P === 'loud' ? 1 : P === 'quiet' ? 0.25 : 0.6;
  const sx = X - 0.45 * S, reach = 0.9 * S * (0.15 + 0.85 * a);
  // the way the sound goes, faintly, then the fronts as they spread and fade with distance
  c.new_path();
  c.move_to(sx, Y);
  c.arc(sx, Y, reach, -SPREAD, SPREAD);
  c.close_path();
  c.set_source(radial(sx, Y, 0, sx, Y, reach, [[0, CAST.path, 0.7], [1, CAST.path, 0.35]]));
  c.fill();
  const gap = 0.16 * S;
  c.set_line_cap('round');
  for (let k = 0; k < 8; k++) {
    const r = (((tt * 0.35 * S + k * gap + phase * gap) % (8 * gap)) + 8 * gap) % (8 * gap);
    if (r > reach || r < 0.02 * S) continue;
    const fade = 1 - r / (0.95 * S);
    c.new_path();
    c.arc(sx, Y, r, -SPREAD, SPREAD);
    setc(c, CAST.wave, (0.35 + 0.6 * loud) * fade);
    c.set_line_width(Math.max(1, (0.012 + 0.03 * loud) * S));
    c.stroke();
  }
  glow(c, sx, Y, 0.12 * S * (0.7 + 0.3 * Math.sin(9 * tt)), CAST.source, 0.8);
  c.new_path();
  c.arc(sx, Y, 0.035 * S, 0, 2 * Math.PI);
  setc(c, CAST.source, 1);
  c.fill();
}

registerSubject(
  'sound_waves',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_sound_waves', pyfunc('c, x, y, s, t, pose, amount, seed', drawSoundWaves));
  },
  [{ name: 'sound_waves', fn: 'draw_sound_waves' }],
);
