// A rhesus macaque's face from the front: a bare pink-red face with a heavy brow ridge over
// close-set brown eyes, a flat nose with narrow nostrils over a short, rounded muzzle, small pink
// ears, framed by golden-brown to grey-brown fur swept back from the crown and cheeks.
import type { Context } from '../cairo';
import { isNone, pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone, type Pt } from '../drawkit/basics';
import { curve_through } from '../drawkit/film';
import { solid } from '../drawkit/bodies';
import { importModule, type PyModule } from '../pymodules';
import { eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ fur: '#8f6d45', furLight: '#b08a58', furGrey: '#7f7462', face: '#e2968a', faceDeep: '#cf746c', ear: '#d99088', iris: '#6a4222', lid: '#7a3a34', nostril: '#4a1c1a', mouth: '#3a1412', teeth: '#efe6d2' });
const POSES = ['front', 'turn', 'threat', 'close'];

function macaque(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, turn: number, threat: number, chew: number, feel: EyeFeel, seed: number): void {
  const r = new Random(seed);
  const fur = mix(CAST.fur, r.uniform(0, 1) < 0.5 ? CAST.furLight : CAST.furGrey, r.uniform(0.1, 0.6));
  const face = mix(CAST.face, CAST.faceDeep, r.uniform(0, 0.6));
  const breathe = 0.004 * S * Math.sin(1.5 * t);
  const k = 1 - 0.2 * Math.abs(turn), dx = 0.06 * S * turn;
  const fx = (x: number) => X + x * S * k + dx * (1 - Math.abs(x) * 2);
  const cy = Y + breathe;
  c.save();
  c.new_path();
  c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
  c.clip();
  // the furred head and shoulders, hair lying back from the face
  const head: Pt[] = [[0, -0.44], [0.24, -0.38], [0.36, -0.18], [0.38, 0.06], [0.3, 0.26], [0.44, 0.5], [-0.44, 0.5], [-0.3, 0.26], [-0.38, 0.06], [-0.36, -0.18], [-0.24, -0.38]].map(([x, y]) => [fx(x), cy + y * S] as Pt);
  solid(explain, c, (g: Context) => curve_through(g, head), fur, X + dx, cy - 0.05 * S, 0.42 * S, 1, 0.2, 0.15, true);
  c.save();
  curve_through(c, head);
  c.clip();
  c.set_line_cap('round');
  c.set_line_width(Math.max(0.8, 0.006 * S));
  // the hairs in two shades, each shade one path
  for (const [shade, every] of [[tone(fur, 0.15), 1], [tone(fur, -0.18), 0]] as const) {
    c.new_path();
    for (let i = 0; i < 150; i++) {
      if ((i % 3 ? 1 : 0) !== every) continue;
      const ang = (i / 150) * 2 * Math.PI, d = (0.24 + 0.2 * ((i * 0.618) % 1)) * S;
      const px = fx(Math.cos(ang) * d / S), py = cy + Math.sin(ang) * d * 1.1;
      const out = 0.035 * S, sway = 0.12 * Math.sin(0.8 * t + i);
      c.move_to(px, py);
      c.line_to(px + out * Math.cos(ang + sway), py + out * Math.sin(ang + sway));
    }
    setc(c, shade, 0.55);
    c.stroke();
  }
  c.restore();
  // small, nearly bare ears at the sides
  for (const side of [-1, 1]) {
    if (side * turn < -0.5) continue;
    c.new_path();
    c.save();
    c.translate(fx(side * 0.3), cy - 0.08 * S);
    c.scale(0.05 * S, 0.07 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.ear, 1);
    c.fill_preserve();
    setc(c, tone(CAST.ear, -0.3), 0.7);
    c.set_line_width(Math.max(1, 0.008 * S));
    c.stroke();
  }
  // the bare face: brow ridge, cheeks narrowing to the muzzle
  const brow = 0.02 * S * threat;
  const facePts: Pt[] = [[0, -0.24], [0.13, -0.23], [0.2, -0.13], [0.18, 0.0], [0.13, 0.1], [0.12, 0.2], [0.05, 0.26], [-0.05, 0.26], [-0.12, 0.2], [-0.13, 0.1], [-0.18, 0.0], [-0.2, -0.13], [-0.13, -0.23]].map(([x, y]) => [fx(x), cy + y * S] as Pt);
  solid(explain, c, (g: Context) => curve_through(g, facePts), face, X + dx, cy, 0.26 * S, 1, 0.15, 0.3, true);
  c.save();
  curve_through(c, facePts);
  c.clip();
  c.new_path();
  c.move_to(fx(-0.2), cy - 0.1 * S - brow);
  c.curve_to(fx(-0.1), cy - 0.16 * S - brow, fx(0.1), cy - 0.16 * S - brow, fx(0.2), cy - 0.1 * S - brow);
  setc(c, tone(face, 0.1), 0.55);
  c.set_line_width(0.03 * S);
  c.stroke();
  // deep sockets in the shade of the brow ridge
  for (const side of [-1, 1]) {
    c.new_path();
    c.save();
    c.translate(fx(side * 0.07), cy - 0.075 * S);
    c.scale(0.058 * S * k, 0.042 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    c.set_source(radial(fx(side * 0.07), cy - 0.075 * S, 0, fx(side * 0.07), cy - 0.075 * S, 0.058 * S, [[0, tone(face, -0.35), 0.6], [1, tone(face, -0.35), 0]]));
    c.fill();
  }
  // the muzzle's rounded front, a little paler where it catches the light
  c.new_path();
  c.save();
  c.translate(fx(0), cy + 0.12 * S);
  c.scale(0.11 * S * k, 0.1 * S);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  c.set_source(radial(fx(-0.02), cy + 0.09 * S, 0, fx(0), cy + 0.12 * S, 0.12 * S, [[0, tone(face, 0.12), 1], [1, face, 0]]));
  c.fill();
  c.restore();
  for (const side of [-1, 1]) {
    // close-set eyes, dark-lidded, the sclera hidden as in most monkeys
    subjectEye(c, fx(side * 0.07), cy - 0.07 * S, 0.036 * S * (1 - 0.3 * Math.max(0, -side * turn)), t, seed, { ...feel, look: [Math.max(-1, Math.min(1, feel.look[0] + 0.6 * turn)), feel.look[1]] }, { iris: CAST.iris, pupil: 'round', lid: CAST.lid, ratio: 0.8, dilate: 0.45, brow: false });
    c.new_path();
    c.save();
    c.translate(fx(side * 0.018), cy + 0.06 * S);
    c.rotate(side * 0.5);
    c.scale(0.008 * S, 0.014 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.nostril, 0.9);
    c.fill();
  }
  // the flat nose bridge between the eyes
  c.new_path();
  c.move_to(fx(0), cy - 0.06 * S);
  c.line_to(fx(0), cy + 0.04 * S);
  setc(c, tone(face, -0.18), 0.35);
  c.set_line_width(0.012 * S);
  c.stroke();
  // the mouth: a thin line, chewing; in the open-mouth threat an O with the teeth covered
  const open = Math.max(threat, 0.12 * chew);
  c.new_path();
  c.save();
  c.translate(fx(0), cy + 0.17 * S + 0.02 * S * open);
  c.scale(0.055 * S * k * (1 - 0.3 * open), 0.006 * S + 0.05 * S * open);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, CAST.mouth, 1);
  c.fill_preserve();
  setc(c, tone(face, -0.3), 1);
  c.set_line_width(Math.max(1, 0.012 * S));
  c.stroke();
  c.restore();
}

function drawMacaqueFace(explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('rhesus_macaque_face', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const threat = P === 'threat' ? smooth(a) : 0;
  const feel = eyeFeel('rhesus_macaque_face', threat > 0.3 && isNone(args[7]) ? 'angry' : args[7], args[8], P === 'threat' ? Math.max(0.5, threat) : 1);
  if (!(S > 0)) return;
  const turn = P === 'turn' ? 0.85 * smooth(a) : 0.05 * Math.sin(0.6 * t);
  const chew = 0.5 + 0.5 * Math.sin(5 * t);
  if (P === 'close') {
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    macaque(explain, c, X, Y + 0.05 * S * 2.3, S * 2.3, t, turn, 0, chew, feel, seed);
    c.restore();
    return;
  }
  macaque(explain, c, X, Y, S, t, turn, threat, P === 'threat' ? 0 : chew, feel, seed);
}

registerSubject(
  'rhesus_macaque_face',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_rhesus_macaque_face', pyfunc(DRAW_ARGS + ', emotion, look', (c: Context, ...args: unknown[]) => drawMacaqueFace(importModule('explain'), c, args)));
  },
  [{ name: 'rhesus_macaque_face', fn: 'draw_rhesus_macaque_face' }],
);
