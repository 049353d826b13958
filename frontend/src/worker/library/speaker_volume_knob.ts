// A rotary volume knob: a round, knurled black knob with a brushed aluminium cap and a white
// pointer line, turning clockwise over a scale of ticks from -135 to +135 degrees, the ticks up
// to its level lit.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { clamp, radial, setc, smooth } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ panel: '#26282c', knob: '#141517', knurl: '#3a3c40', cap: '#c9cdd2', capDark: '#8d9298', pointer: '#f4f6f8', tick: '#5b5f66', lit: '#4ad7ff' });
const POSES = ['rest', 'turn', 'close'];
const SWEEP = (270 * Math.PI) / 180;

function knob(c: Context, x: number, y: number, r: number, level: number, t: number, tint: number): void {
  const start = Math.PI / 2 + (45 * Math.PI) / 180;
  // the scale round the knob, lit up to the level
  for (let i = 0; i <= 20; i++) {
    const u = i / 20, ang = start + SWEEP * u;
    const on = u <= level + 1e-9;
    c.new_path();
    c.move_to(x + 1.12 * r * Math.cos(ang), y + 1.12 * r * Math.sin(ang));
    c.line_to(x + (i % 5 ? 1.24 : 1.32) * r * Math.cos(ang), y + (i % 5 ? 1.24 : 1.32) * r * Math.sin(ang));
    setc(c, on ? CAST.lit : CAST.tick, 1);
    c.set_line_width(Math.max(1, 0.05 * r));
    c.stroke();
  }
  if (level > 0) glow(c, x, y, 1.3 * r, CAST.lit, 0.18 * level);
  // knurled skirt, then the cap with its brushed rings and the pointer
  c.new_path();
  for (let i = 0; i <= 72; i++) {
    const ang = (i / 72) * 2 * Math.PI, rr = r * (i % 2 ? 0.97 : 1);
    if (i) c.line_to(x + rr * Math.cos(ang), y + rr * Math.sin(ang));
    else c.move_to(x + rr * Math.cos(ang), y + rr * Math.sin(ang));
  }
  c.close_path();
  setc(c, CAST.knurl, 1);
  c.fill();
  c.new_path();
  c.arc(x, y, 0.9 * r, 0, 2 * Math.PI);
  setc(c, CAST.knob, 1);
  c.fill();
  c.new_path();
  c.arc(x, y, 0.72 * r, 0, 2 * Math.PI);
  c.set_source(radial(x - 0.25 * r, y - 0.3 * r + 0.03 * r * Math.sin(t), 0, x, y, 0.72 * r, [[0, '#f4f6f8', 1], [0.7, CAST.cap, 1], [1, CAST.capDark, 1 - tint]]));
  c.fill();
  c.set_line_width(Math.max(0.5, 0.01 * r));
  for (let k = 1; k < 7; k++) {
    c.new_path();
    c.arc(x, y, (0.1 * k) * r, 0, 2 * Math.PI);
    setc(c, CAST.capDark, 0.25);
    c.stroke();
  }
  const ang = start + SWEEP * level;
  c.new_path();
  c.move_to(x + 0.25 * r * Math.cos(ang), y + 0.25 * r * Math.sin(ang));
  c.line_to(x + 0.66 * r * Math.cos(ang), y + 0.66 * r * Math.sin(ang));
  setc(c, '#202225', 1);
  c.set_line_width(Math.max(1.5, 0.09 * r));
  c.set_line_cap('round');
  c.stroke();
  c.new_path();
  c.move_to(x + 0.95 * r * Math.cos(ang), y + 0.95 * r * Math.sin(ang));
  c.line_to(x + 0.78 * r * Math.cos(ang), y + 0.78 * r * Math.sin(ang));
  setc(c, CAST.pointer, 1);
  c.stroke();
}

function drawKnob(name: string, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const tint = new Random(seed).uniform(0, 0.2);
  const given = args[7];
  const base = isNone(given) ? 0.3 : clamp(Number(given));
  const level = P === 'turn' ? base + (1 - base) * smooth(a) : base;
  if (P === 'close') {
    c.new_path();
    c.rectangle(X - 0.48 * S, Y - 0.48 * S, 0.96 * S, 0.96 * S);
    setc(c, CAST.panel, 1);
    c.fill();
    knob(c, X, Y, 0.34 * S, base + 0.05 * Math.sin(0.8 * t) * a, t, tint);
    return;
  }
  c.new_path();
  c.arc(X, Y, 0.46 * S, 0, 2 * Math.PI);
  setc(c, CAST.panel, 1);
  c.fill();
  knob(c, X, Y, 0.3 * S, clamp(level), t, tint);
}

const ARGS = 'c, x, y, s, t, pose, amount, seed, level';

registerSubject(
  'speaker_volume_knob',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_speaker_volume_knob', pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawKnob('speaker_volume_knob', c, args)));
    setProp(m, 'draw_stereo_volume_knob', pyfunc(ARGS, (c: Context, ...args: unknown[]) => drawKnob('stereo_volume_knob', c, args)));
  },
  [
    { name: 'speaker_volume_knob', fn: 'draw_speaker_volume_knob' },
    { name: 'stereo_volume_knob', fn: 'draw_stereo_volume_knob' },
  ],
);
