// The cartoon face the cells, the virus and the people wear: blinking eyes whose pupils follow
// `look`, brows and a mouth shaped by the emotion and how far it has gone.
// TODO(look): once look's `face` is in, person and the cells should call it instead.
import type { Context } from '../cairo';
import { PyError, isNone, toList } from '../py';
import { Random } from '../pyrandom';
import { clamp, mix, radial, setc, type Pt } from './basics';

export const EMOTION_NAMES = ['calm', 'happy', 'joy', 'scared', 'angry', 'surprised', 'sad', 'sly', 'determined'] as const;
export type Emotion = (typeof EMOTION_NAMES)[number];

// brow: tilt (+ pulls the inner ends down, as in anger); raise: brows up; open: eye height;
// smile: -1 frown .. 1 grin; gape: how open the mouth is; width: the mouth's width; skew: a
// smirk's lift of one corner.
type Feature = { brow: number; raise: number; open: number; smile: number; gape: number; width: number; skew: number };
const FEATURES: Record<Emotion, Feature> = {
  calm: { brow: 0, raise: 0, open: 1, smile: 0.25, gape: 0, width: 0.3, skew: 0 },
  happy: { brow: -0.05, raise: 0.05, open: 0.95, smile: 0.8, gape: 0.15, width: 0.38, skew: 0 },
  joy: { brow: -0.1, raise: 0.18, open: 0.45, smile: 1, gape: 0.75, width: 0.44, skew: 0 },
  scared: { brow: -0.5, raise: 0.25, open: 1.3, smile: -0.45, gape: 0.45, width: 0.28, skew: 0 },
  angry: { brow: 0.6, raise: -0.12, open: 0.7, smile: -0.6, gape: 0.2, width: 0.32, skew: 0 },
  surprised: { brow: -0.1, raise: 0.4, open: 1.35, smile: 0, gape: 0.95, width: 0.18, skew: 0 },
  sad: { brow: -0.55, raise: 0.05, open: 0.7, smile: -0.75, gape: 0, width: 0.28, skew: 0 },
  sly: { brow: 0.3, raise: 0, open: 0.55, smile: 0.45, gape: 0, width: 0.3, skew: 0.6 },
  determined: { brow: 0.4, raise: -0.05, open: 0.8, smile: 0.05, gape: 0, width: 0.32, skew: 0 },
};

export function emotionOf(where: string, emotion: unknown): Emotion {
  const e = String(emotion);
  if (!(EMOTION_NAMES as readonly string[]).includes(e)) throw new PyError('ValueError', `${where}: no emotion '${e}' (${EMOTION_NAMES.join(', ')})`);
  return e as Emotion;
}

// A look given as (x, y), each held to -1..1.
export function lookOf(look: unknown): Pt {
  if (isNone(look)) return [0, 0];
  const [a, b] = toList(look).map(Number);
  return [Number.isFinite(a) ? clamp(a, -1, 1) : 0, Number.isFinite(b) ? clamp(b, -1, 1) : 0];
}

export function featuresOf(e: Emotion, amount: number): Feature {
  const k = clamp(amount), a = FEATURES.calm, b = FEATURES[e];
  const out = {} as Feature;
  for (const key of Object.keys(a) as (keyof Feature)[]) out[key] = a[key] + (b[key] - a[key]) * k;
  return out;
}

// 0 open .. 1 shut: a quick blink every few seconds on a clock set by the seed.
export function blink(t: number, seed: unknown): number {
  const r = new Random(isNone(seed) ? 0 : seed);
  const period = r.uniform(2.8, 4.6), phase = r.uniform(0, period);
  const u = (((t + phase) % period) + period) % period;
  return u < 0.18 ? Math.sin((Math.PI * u) / 0.18) : 0;
}

// Where the eyes sit on a face s across, centred on (0, 0).
export const eyeSpots = (s: number, look: Pt): [Pt, Pt] => [
  [-0.19 * s + 0.03 * s * look[0], -0.03 * s + 0.02 * s * look[1]],
  [0.19 * s + 0.03 * s * look[0], -0.03 * s + 0.02 * s * look[1]],
];

export type FaceOpts = { emotion: Emotion; amount: number; look: Pt; seed: unknown; mouth: boolean; skin: string | null; brows?: string; talk?: number };

// A face s across at (x, y). With a skin it draws its own round head first.
export function drawFace(c: Context, x: number, y: number, s: number, t: number, o: FaceOpts): void {
  if (!(s > 0)) return;
  const f = featuresOf(o.emotion, o.amount);
  const ink = o.brows ?? (o.skin ? mix(o.skin, '#1a0d08', 0.72) : '#1a1030');
  c.save();
  c.translate(x, y);
  if (o.skin) {
    c.new_path();
    c.arc(0, 0, 0.5 * s, 0, 2 * Math.PI);
    c.set_source(radial(-0.15 * s, -0.2 * s, 0, 0, 0, 0.55 * s, [[0, mix(o.skin, '#ffffff', 0.18), 1], [0.7, o.skin, 1], [1, mix(o.skin, '#000000', 0.18), 1]]));
    c.fill();
  }
  const shut = blink(t, o.seed);
  const spots = eyeSpots(s, o.look);
  spots.forEach(([ex, ey], i) => {
    const side = i ? 1 : -1;
    const rx = 0.085 * s, ry = 0.1 * s * Math.max(0.08, f.open * (1 - 0.92 * shut));
    if (f.open < 0.55 && f.smile > 0.6 && shut < 0.5) {
      // laughing eyes: closed upward arcs
      c.new_path();
      c.arc(ex, ey + 0.03 * s, rx, Math.PI * 1.1, Math.PI * 1.9);
      setc(c, ink, 1);
      c.set_line_width(0.035 * s);
      c.set_line_cap('round');
      c.stroke();
    } else {
      c.save();
      c.translate(ex, ey);
      c.scale(1, ry / rx);
      c.new_path();
      c.arc(0, 0, rx, 0, 2 * Math.PI);
      c.restore();
      setc(c, '#ffffff', 1);
      c.fill_preserve();
      setc(c, ink, 0.9);
      c.set_line_width(0.018 * s);
      c.stroke();
      if (ry > 0.03 * s) {
        const pr = 0.052 * s * (o.emotion === 'scared' || o.emotion === 'surprised' ? 1 - 0.3 * o.amount : 1);
        const px = ex + o.look[0] * (rx - pr) * 0.85, py = ey + o.look[1] * Math.max(0, ry - pr) * 0.7;
        c.save();
        c.new_path();
        c.save();
        c.translate(ex, ey);
        c.scale(1, ry / rx);
        c.arc(0, 0, rx, 0, 2 * Math.PI);
        c.restore();
        c.clip();
        c.new_path();
        c.arc(px, py, pr, 0, 2 * Math.PI);
        setc(c, '#1a1020', 1);
        c.fill();
        c.new_path();
        c.arc(px - 0.35 * pr, py - 0.4 * pr, 0.32 * pr, 0, 2 * Math.PI);
        setc(c, '#ffffff', 0.9);
        c.fill();
        c.restore();
      }
    }
    // the brow: inner end near the nose, tilted by the feeling; a sly face lifts one
    const lift = o.emotion === 'sly' && side > 0 ? 0.05 * s * o.amount : 0;
    const by = ey - 0.16 * s - f.raise * 0.08 * s - lift;
    c.new_path();
    c.move_to(ex - side * 0.09 * s, by + f.brow * 0.055 * s);
    c.line_to(ex + side * 0.1 * s, by - f.brow * 0.025 * s);
    setc(c, ink, 1);
    c.set_line_width(0.034 * s);
    c.set_line_cap('round');
    c.stroke();
  });
  if (f.smile > 0.5) {
    for (const side of [-1, 1]) {
      c.new_path();
      c.arc(side * 0.3 * s, 0.13 * s, 0.07 * s, 0, 2 * Math.PI);
      setc(c, '#ff6b8a', 0.22 * (f.smile - 0.4));
      c.fill();
    }
  }
  if (o.mouth) {
    const talk = o.talk ? o.talk * (0.5 + 0.5 * Math.sin(15 * t) * Math.sin(4.3 * t + 1)) : 0;
    const gape = Math.min(1, f.gape + 0.55 * Math.max(0, talk));
    const w = f.width * s, my = 0.2 * s, bend = f.smile * 0.09 * s, lift = f.skew * 0.05 * s;
    const left: Pt = [-w / 2, my - (f.smile > 0 ? 0.2 * bend : 0)], right: Pt = [w / 2, my - lift - (f.smile > 0 ? 0.2 * bend : 0)];
    c.new_path();
    c.move_to(...left);
    c.curve_to(-w / 4, my + bend, w / 4, my + bend - lift / 2, ...right);
    if (gape > 0.06) {
      const h = gape * 0.13 * s;
      c.curve_to(w / 4, my + bend + h * 1.4, -w / 4, my + bend + h * 1.4, ...left);
      c.close_path();
      setc(c, '#5a1724', 1);
      c.fill_preserve();
      c.save();
      c.clip();
      c.new_path();
      c.arc(0, my + bend + h * 1.2, 0.3 * w, 0, 2 * Math.PI);
      setc(c, '#e86a7a', 1);
      c.fill();
      c.restore();
      setc(c, ink, 0.9);
      c.set_line_width(0.02 * s);
      c.stroke();
    } else {
      setc(c, ink, 1);
      c.set_line_width(0.03 * s);
      c.set_line_cap('round');
      c.stroke();
    }
  }
  c.restore();
}

// The face of something that takes `emotion` (or, without one, a mood: above 0 happy, below
// 0 angry) and `amount`.
export function feelOf(where: string, emotion: unknown, mood: unknown, amount: unknown): { emotion: Emotion; amount: number } {
  const a = isNone(amount) ? 1 : clamp(Number(amount));
  if (!isNone(emotion)) return { emotion: emotionOf(where, emotion), amount: a };
  const m = isNone(mood) ? 0 : Number(mood) || 0;
  if (m > 0) return { emotion: 'happy', amount: clamp(m) * a };
  if (m < 0) return { emotion: 'angry', amount: clamp(-m) * a };
  return { emotion: 'calm', amount: a };
}
