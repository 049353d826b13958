// A human face from the front: an oval face in one of the true range of skin tones, hair, brows,
// eyes with whites and irises, the nose's bridge and nostrils, lips whose shape follows the
// feeling, ears, neck and shoulders; it breathes, blinks, turns and speaks.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { importModule, type PyModule } from '../pymodules';
import { browTilt, eyeFeel, subjectEye, type EyeFeel } from './eyes';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ skin: '#d9a57a', hair: '#2a1c12', iris: '#5a3a1e', white: '#f6f2ea', lips: '#b86a62', teeth: '#f7f3ea', mouth: '#4a1a18', shirt: '#4a6a8a', shadow: '#1a120c' });
const SKINS = ['#f3d2b4', '#e6b48c', '#cf9468', '#a96e45', '#80502f', '#5c3822'];
const HAIRS = ['#17110d', '#2e1e12', '#5a3a20', '#8a6236', '#1f1a17'];
const IRISES = ['#4a2c16', '#6a4422', '#5a6a3a', '#4a6a8a', '#2e1e12'];
const POSES = ['front', 'turn', 'speak', 'close'];

// The lips' curve for a feeling: how far the corners lift and how far the mouth opens.
const MOUTH: Record<string, [number, number]> = { calm: [0.2, 0], happy: [0.8, 0], joy: [1, 0.5], scared: [-0.3, 0.6], angry: [-0.5, 0], surprised: [0, 0.9], sad: [-0.8, 0], sly: [0.5, 0], determined: [-0.1, 0] };

function mouth(c: Context, x: number, y: number, w: number, lift: number, open: number, lips: string): void {
  const h = 0.5 * w;
  if (open > 0.05) {
    c.new_path();
    c.move_to(x - w / 2, y - 0.1 * lift * h);
    c.curve_to(x - w / 4, y - 0.3 * h * open, x + w / 4, y - 0.3 * h * open, x + w / 2, y - 0.1 * lift * h);
    c.curve_to(x + w / 4, y + (1.5 * open - 0.3 * lift) * h, x - w / 4, y + (1.5 * open - 0.3 * lift) * h, x - w / 2, y - 0.1 * lift * h);
    c.close_path();
    setc(c, CAST.mouth, 1);
    c.fill_preserve();
    c.save();
    c.clip();
    c.new_path();
    c.rectangle(x - w / 2, y - 0.3 * h * open - 0.1 * h, w, 0.22 * h);
    setc(c, CAST.teeth, 0.95);
    c.fill();
    c.restore();
    c.new_path();
    c.move_to(x - w / 2, y - 0.1 * lift * h);
    c.curve_to(x - w / 4, y - 0.3 * h * open, x + w / 4, y - 0.3 * h * open, x + w / 2, y - 0.1 * lift * h);
    c.curve_to(x + w / 4, y + (1.5 * open - 0.3 * lift) * h, x - w / 4, y + (1.5 * open - 0.3 * lift) * h, x - w / 2, y - 0.1 * lift * h);
    setc(c, lips, 1);
    c.set_line_width(0.12 * w);
    c.stroke();
    return;
  }
  // closed: the upper lip with its bow, the fuller lower lip, the line between following the feeling
  c.new_path();
  c.move_to(x - w / 2, y - 0.25 * lift * h);
  c.curve_to(x - w / 4, y - 0.35 * h, x - 0.05 * w, y - 0.3 * h, x, y - 0.22 * h);
  c.curve_to(x + 0.05 * w, y - 0.3 * h, x + w / 4, y - 0.35 * h, x + w / 2, y - 0.25 * lift * h);
  c.curve_to(x + w / 4, y + 0.45 * h, x - w / 4, y + 0.45 * h, x - w / 2, y - 0.25 * lift * h);
  c.close_path();
  setc(c, lips, 1);
  c.fill();
  c.new_path();
  c.move_to(x - w / 2, y - 0.25 * lift * h);
  c.curve_to(x - w / 4, y + 0.2 * lift * h, x + w / 4, y + 0.2 * lift * h, x + w / 2, y - 0.25 * lift * h);
  setc(c, tone(lips, -0.35), 1);
  c.set_line_width(Math.max(1, 0.05 * w));
  c.stroke();
}

function face(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, turn: number, talk: number, feel: EyeFeel, seed: number): void {
  const r = new Random(seed);
  const skin = r.choice(SKINS) as string, hair = r.choice(HAIRS) as string, iris = r.choice(IRISES) as string;
  const lips = mix(CAST.lips, skin, 0.45);
  const breathe = 0.004 * S * Math.sin(1.5 * t);
  const k = 1 - 0.22 * Math.abs(turn), dx = 0.07 * S * turn;
  const fx = (x: number) => X + x * S * k + dx * (1 - Math.abs(x) * 2), cy = Y - 0.08 * S + breathe;
  c.save();
  c.new_path();
  c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
  c.clip();
  // shoulders and neck
  solid(explain, c, (g: Context) => { g.new_path(); g.save(); g.translate(X, Y + 0.56 * S); g.scale(0.46 * S, 0.2 * S); g.arc(0, 0, 1, 0, 2 * Math.PI); g.restore(); }, CAST.shirt, X, Y + 0.45 * S, 0.4 * S, 1, 0.2, 0.2, true);
  solid(explain, c, (g: Context) => { g.new_path(); g.rectangle(X - 0.09 * S, cy + 0.2 * S, 0.18 * S, 0.22 * S); }, tone(skin, -0.12), X, cy + 0.3 * S, 0.12 * S, 1, 0.15, 0.1, false);
  // hair behind, ears, the face
  c.new_path();
  c.save();
  c.translate(X + 0.3 * dx, cy - 0.04 * S);
  c.scale(0.3 * S, 0.37 * S);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  setc(c, hair, 1);
  c.fill();
  for (const side of [-1, 1]) {
    if (side * turn < -0.5) continue;
    const ex = fx(side * 0.265), ey = cy + 0.0 * S;
    c.new_path();
    c.save();
    c.translate(ex, ey);
    c.scale(0.04 * S, 0.07 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, tone(skin, -0.06), 1);
    c.fill();
  }
  const facePath = (g: Context) => {
    g.new_path();
    g.move_to(fx(0), cy - 0.34 * S);
    g.curve_to(fx(0.17), cy - 0.34 * S, fx(0.26), cy - 0.2 * S, fx(0.26), cy - 0.02 * S);
    g.curve_to(fx(0.26), cy + 0.16 * S, fx(0.14), cy + 0.3 * S, fx(0), cy + 0.32 * S);
    g.curve_to(fx(-0.14), cy + 0.3 * S, fx(-0.26), cy + 0.16 * S, fx(-0.26), cy - 0.02 * S);
    g.curve_to(fx(-0.26), cy - 0.2 * S, fx(-0.17), cy - 0.34 * S, fx(0), cy - 0.34 * S);
    g.close_path();
  };
  solid(explain, c, facePath, skin, X + dx, cy, 0.3 * S, 1, 0.2, 0.2, true);
  // the hairline across the forehead
  c.save();
  facePath(c);
  c.clip();
  c.new_path();
  c.move_to(fx(-0.3), cy - 0.06 * S);
  c.curve_to(fx(-0.22), cy - 0.24 * S, fx(0.05), cy - 0.2 * S, fx(0.3), cy - 0.1 * S);
  c.line_to(fx(0.3), cy - 0.5 * S);
  c.line_to(fx(-0.3), cy - 0.5 * S);
  c.close_path();
  setc(c, hair, 1);
  c.fill();
  // cheeks warm a little when happy
  for (const side of [-1, 1]) {
    c.new_path();
    c.arc(fx(side * 0.15), cy + 0.08 * S, 0.06 * S, 0, 2 * Math.PI);
    c.set_source(radial(fx(side * 0.15), cy + 0.08 * S, 0, fx(side * 0.15), cy + 0.08 * S, 0.06 * S, [[0, '#e07a6a', feel.emotion === 'happy' || feel.emotion === 'joy' ? 0.3 : 0.12], [1, '#e07a6a', 0]]));
    c.fill();
  }
  c.restore();
  // eyes, brows (tilted and lifted by the feeling), nose, mouth
  const brow = browTilt(feel);
  for (const side of [-1, 1]) {
    const ex = fx(side * 0.1), ey = cy - 0.06 * S;
    subjectEye(c, ex, ey, 0.048 * S * (1 - 0.3 * Math.max(0, -side * turn)), t, seed, { ...feel, look: [Math.max(-1, Math.min(1, feel.look[0] + 0.6 * turn)), feel.look[1]] }, { iris, pupil: 'round', white: CAST.white, lid: tone(skin, -0.3), ratio: 0.55, dilate: 0.45, brow: false });
    const by = ey - (0.07 + 0.02 * brow.lift) * S, inner = 0.018 * S * brow.tilt;
    c.new_path();
    c.move_to(fx(side * 0.04), by + inner);
    c.curve_to(fx(side * 0.08), by - 0.022 * S + inner * 0.6, fx(side * 0.13), by - 0.022 * S, fx(side * 0.16), by + 0.004 * S);
    setc(c, hair, 0.9);
    c.set_line_width(0.014 * S);
    c.set_line_cap('round');
    c.stroke();
  }
  // the nose: a lit bridge, the rounded tip and the wings round the nostrils
  c.new_path();
  c.move_to(fx(0.012), cy - 0.05 * S);
  c.curve_to(fx(0.02), cy + 0.0 * S, fx(0.03), cy + 0.03 * S, fx(0.035), cy + 0.055 * S);
  setc(c, tone(skin, -0.2), 0.5);
  c.set_line_width(Math.max(1, 0.008 * S));
  c.stroke();
  c.new_path();
  c.arc(fx(0), cy + 0.065 * S, 0.03 * S, 0, 2 * Math.PI);
  c.set_source(radial(fx(-0.01), cy + 0.055 * S, 0, fx(0), cy + 0.065 * S, 0.03 * S, [[0, tone(skin, 0.12), 0.9], [0.7, skin, 0.4], [1, tone(skin, -0.2), 0]]));
  c.fill();
  for (const side of [-1, 1]) {
    c.new_path();
    c.arc(fx(side * 0.032), cy + 0.072 * S, 0.018 * S, side < 0 ? 0.6 * Math.PI : -0.1 * Math.PI, side < 0 ? 1.6 * Math.PI : 0.4 * Math.PI);
    setc(c, tone(skin, -0.28), 0.7);
    c.set_line_width(Math.max(1, 0.006 * S));
    c.stroke();
    c.new_path();
    c.save();
    c.translate(fx(side * 0.018), cy + 0.085 * S);
    c.scale(0.011 * S, 0.006 * S);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, tone(skin, -0.45), 0.85);
    c.fill();
  }
  const [lift, open] = MOUTH[feel.emotion];
  mouth(c, fx(0), cy + 0.17 * S, 0.13 * S * k, lift * feel.amount + MOUTH.calm[0] * (1 - feel.amount), Math.max(open * feel.amount, talk), lips);
  c.restore();
}

function drawHumanFace(explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('human_face', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  const feel = eyeFeel('human_face', args[7], args[8], 1);
  if (!(S > 0)) return;
  const e = smooth(a);
  const turn = P === 'turn' ? 0.85 * e : 0.04 * Math.sin(0.5 * t);
  const talk = P === 'speak' ? (0.25 + 0.45 * e) * (0.5 + 0.5 * Math.sin(9 * t)) * (0.6 + 0.4 * Math.sin(2.3 * t)) : 0;
  if (P === 'close') {
    // the eyes and brows filling the box
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    face(explain, c, X, Y + 0.364 * S, S * 2.6, t, turn, 0, feel, seed);
    c.restore();
    return;
  }
  face(explain, c, X, Y, S, t, turn, talk, feel, seed);
}

registerSubject(
  'human_face',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_human_face', pyfunc(DRAW_ARGS + ', emotion, look', (c: Context, ...args: unknown[]) => drawHumanFace(importModule('explain'), c, args)));
  },
  [{ name: 'human_face', fn: 'draw_human_face' }],
);
