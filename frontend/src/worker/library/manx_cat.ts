// A Manx cat: a domestic cat born without a tail (a "rumpy"), its round rump standing higher
// than its shoulders on long hind legs, with a short back, a broad round head and round
// copper-gold eyes; it stands, walks, hops like a rabbit, sits, or shows its tailless rump.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { importModule, type PyModule } from '../pymodules';
import { catSide, type CatLook } from './cat_side';
import { EYE_ARGS, eyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ grey: '#6f7278', black: '#2b2826', ginger: '#cf8a45', cream: '#e3d4b8', white: '#f3f0ea', iris: '#d49a2a', nose: '#c98a8a', pawPad: '#b87a7a' });
const POSES = ['stand', 'walk', 'hop', 'sit', 'close'];
const COATS = [CAST.grey, CAST.black, CAST.ginger, CAST.cream];

function lookOf(seed: number): CatLook {
  const r = new Random(seed);
  const coat = tone(COATS[Math.floor(r.uniform(0, COATS.length))], r.uniform(-0.04, 0.04));
  const nose = coat === CAST.black ? '#3a3030' : CAST.nose;
  return { coat, belly: CAST.white, paws: CAST.white, iris: CAST.iris, nose, tail: false, rump: 1.3 };
}

function drawManx(ex: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('manx_cat', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('manx_cat', args[7], args[8]);
  if (!(S > 0)) return;
  const L = lookOf(seed);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  if (P === 'close') {
    // the rump from behind and above: round haunches and only a dimple where a tail would be
    const bre = 1 + 0.015 * Math.sin(2.4 * t);
    // the back narrowing away up the box, then the broad round rump
    c.new_path();
    c.move_to(-20, -50);
    c.curve_to(-26, -30, -44, -14, -42, 8);
    c.curve_to(-40, 30, -20, 40, 0, 40);
    c.curve_to(20, 40, 40, 30, 42, 8);
    c.curve_to(44, -14, 26, -30, 20, -50);
    c.close_path();
    c.set_source(radial(-12, -6, 4, 0, 6, 52, [[0, tone(L.coat, 0.16), 1], [0.6, L.coat, 1], [1, tone(L.coat, -0.3), 1]]));
    c.fill();
    // the crease between the haunches, below the dimple
    c.new_path();
    c.move_to(0, 14);
    c.curve_to(-1, 24, 1, 32, 0, 40);
    setc(c, tone(L.coat, -0.3), 0.6);
    c.set_line_width(1.4);
    c.stroke();
    // the fur parting down the spine into the tailless dimple
    c.new_path();
    c.move_to(0, -48);
    c.curve_to(-1, -26, 1, -8, 0, 2 + 20 * (bre - 1));
    setc(c, tone(L.coat, -0.25), 0.8);
    c.set_line_width(1.6);
    c.stroke();
    c.new_path();
    c.arc(0, 4 + 0.5 * Math.sin(1.2 * t), 4.5, 0, 2 * Math.PI);
    c.set_source(radial(0, 4, 0, 0, 4, 4.5, [[0, tone(L.coat, -0.4), 1], [1, tone(L.coat, -0.1), 0.3]]));
    c.fill();
    // fur strokes fanning out round the dimple, ruffled by a breath of wind as amount grows
    c.set_line_width(0.8);
    for (let i = 0; i < 36; i++) {
      const ang = (i / 36) * 2 * Math.PI, w = 0.15 * a * Math.sin(3 * t + i);
      c.new_path();
      c.move_to(7 * Math.cos(ang), 4 + 7 * Math.sin(ang));
      c.line_to(16 * Math.cos(ang + 0.3 + w), 4 + 16 * Math.sin(ang + 0.3 + w));
      setc(c, mix(L.coat, '#000000', 0.25), 0.5);
      c.stroke();
    }
    c.restore();
    return;
  }
  const k = smooth(a);
  const gait = P === 'walk' ? { phase: 6 * t, stride: 0.32 } : P === 'hop' ? { phase: 5 * t, stride: 0.3 } : { phase: 0, stride: 0 };
  c.translate(0, -2);
  catSide(ex, c, L, { kind: P as 'stand' | 'walk' | 'hop' | 'sit', gait, tailUp: 0, arch: P === 'hop' ? 0.6 * k : 0 }, t, seed, feel);
  c.restore();
}

registerSubject(
  'manx_cat',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_manx_cat', pyfunc(DRAW_ARGS + ', ' + EYE_ARGS, (c: Context, ...args: unknown[]) => drawManx(importModule('explain'), c, args)));
  },
  [{ name: 'manx_cat', fn: 'draw_manx_cat' }],
);
