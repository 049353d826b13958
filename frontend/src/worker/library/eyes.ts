// A subject's own eye, drawn truthfully (iris, pupil of its species' shape, lids, catch light),
// with the feeling a moment gives it: `emotion` opens or narrows the lids and tilts the brow
// line, `look` moves the pupil within the iris, and it blinks on a seeded clock.
import type { Context } from '../cairo';
import { isNone } from '../py';
import { Random } from '../pyrandom';
import { mix, setc } from '../drawkit/basics';
import { emotionOf, type Emotion } from '../drawkit/bioface';

// How each feeling sets the lids: upper lid closure (0 open .. 1 shut), lower lid rise, brow
// tilt (positive = inner end down, as in anger), pupil scale. Eyes drawn their own way (the
// cats') read it too, so every eye in a moment feels alike.
export const LIDS: Record<Emotion, { upper: number; lower: number; brow: number; pupil: number }> = {
  calm: { upper: 0.15, lower: 0.05, brow: 0, pupil: 1 },
  happy: { upper: 0.1, lower: 0.3, brow: -0.1, pupil: 1.05 },
  joy: { upper: 0.05, lower: 0.45, brow: -0.15, pupil: 1.1 },
  scared: { upper: 0, lower: 0, brow: -0.35, pupil: 0.6 },
  angry: { upper: 0.35, lower: 0.15, brow: 0.45, pupil: 0.8 },
  surprised: { upper: 0, lower: 0, brow: -0.25, pupil: 0.75 },
  sad: { upper: 0.35, lower: 0.05, brow: -0.4, pupil: 1 },
  sly: { upper: 0.5, lower: 0.2, brow: 0.2, pupil: 0.9 },
  determined: { upper: 0.3, lower: 0.1, brow: 0.3, pupil: 0.9 },
};

export type EyeFeel = { emotion: Emotion; amount: number; look: [number, number] };

// The `emotion` and `look` arguments as a drawing function received them; an unknown feeling
// fails like an unknown pose.
export function eyeFeel(name: string, emotion: unknown, look: unknown, amount = 1): EyeFeel {
  const e: Emotion = isNone(emotion) ? 'calm' : emotionOf(name, emotion);
  let l: [number, number] = [0, 0];
  if (!isNone(look)) {
    const v = look as ArrayLike<unknown>;
    const lx = Number(v?.[0]), ly = Number(v?.[1]);
    l = [Number.isFinite(lx) ? Math.max(-1, Math.min(1, lx)) : 0, Number.isFinite(ly) ? Math.max(-1, Math.min(1, ly)) : 0];
  }
  return { emotion: e, amount: Math.max(0, Math.min(1, amount)), look: l };
}

// 0 open .. 1 shut: a quick blink every few seconds, its rhythm set by the seed.
export function blinkAt(t: number, seed: number): number {
  const r = new Random(seed * 7919 + 13);
  const period = r.uniform(2.6, 4.4), phase = r.uniform(0, period);
  const u = (t + phase) % period;
  return u < 0.16 ? Math.sin((Math.PI * u) / 0.16) : 0;
}

export type EyeStyle = {
  iris: string; // iris colour (the whole visible eye for dark-eyed animals)
  pupil?: 'round' | 'slit' | 'bar'; // slit: cats, geckos, pythons; bar: goats, octopus
  white?: string | null; // the white round the iris (people, some dogs); null for none
  lid?: string; // lid / skin colour round the eye
  ratio?: number; // eye height over width
  dilate?: number; // pupil size as part of the iris, 0..1
  brow?: boolean; // false for faces that draw brows of their own (see `browTilt`)
};

// An eye of width 2r at (x, y), turned by `ang`, for a subject at time t.
export function subjectEye(c: Context, x: number, y: number, r: number, t: number, seed: number, feel: EyeFeel, style: EyeStyle, ang = 0): void {
  if (!(r > 0)) return;
  const k = LIDS[feel.emotion], a = feel.amount;
  const ratio = style.ratio ?? 0.8, ry = r * ratio;
  const upper = Math.min(1, (k.upper * a + LIDS.calm.upper * (1 - a)) + (1 - k.upper * a) * blinkAt(t, seed));
  const lower = k.lower * a;
  c.save();
  c.translate(x, y);
  c.rotate(ang);
  // the eye's opening, clipped by the lids
  const top = -ry + 2 * ry * upper, bottom = ry - 2 * ry * lower * 0.5;
  c.new_path();
  c.save();
  c.scale(1, ratio);
  c.arc(0, 0, r, 0, 2 * Math.PI);
  c.restore();
  setc(c, style.lid ?? '#2a1c12', 1);
  c.fill_preserve();
  c.set_line_width(Math.max(0.6, 0.12 * r));
  setc(c, mix(style.lid ?? '#2a1c12', '#000000', 0.5), 1);
  c.stroke();
  if (bottom - top > 0.04 * r) {
    c.save();
    c.new_path();
    c.rectangle(-r, top, 2 * r, bottom - top);
    c.clip();
    c.new_path();
    c.save();
    c.scale(1, ratio);
    c.arc(0, 0, 0.92 * r, 0, 2 * Math.PI);
    c.restore();
    setc(c, style.white ?? style.iris, 1);
    c.fill();
    const ir = (style.white ? 0.58 : 0.92) * r;
    const lx = feel.look[0] * (r - ir) * 0.9 + feel.look[0] * 0.12 * r, ly = feel.look[1] * 0.25 * ry;
    if (style.white) {
      c.new_path();
      c.arc(lx, ly, ir, 0, 2 * Math.PI);
      setc(c, style.iris, 1);
      c.fill();
    }
    // a darker ring at the iris's edge, then the pupil of the species' shape
    c.new_path();
    c.arc(lx, ly, ir, 0, 2 * Math.PI);
    c.set_line_width(0.12 * ir);
    setc(c, mix(style.iris, '#000000', 0.45), 0.8);
    c.stroke();
    const p = Math.max(0.15, Math.min(0.95, (style.dilate ?? 0.45) * k.pupil * (1 - 0.3 * a) + (style.dilate ?? 0.45) * 0.3 * a));
    c.new_path();
    c.save();
    c.translate(lx, ly);
    if (style.pupil === 'slit') c.scale(0.28 * p + 0.08, 1.05);
    else if (style.pupil === 'bar') c.scale(1.1, 0.32 * p + 0.08);
    else c.scale(p, p);
    c.arc(0, 0, ir, 0, 2 * Math.PI);
    c.restore();
    setc(c, '#050505', 1);
    c.fill();
    // the catch light
    c.new_path();
    c.arc(lx - 0.3 * ir, ly - 0.35 * ir, 0.16 * ir, 0, 2 * Math.PI);
    setc(c, '#ffffff', 0.85);
    c.fill();
    c.restore();
  }
  // the brow line above, tilted by the feeling
  if (style.brow !== false && Math.abs(k.brow * a) > 0.02) {
    const b = k.brow * a;
    c.new_path();
    c.move_to(-1.1 * r, -1.25 * ry - b * 0.35 * r);
    c.line_to(1.1 * r, -1.25 * ry + b * 0.35 * r);
    c.set_line_width(Math.max(0.8, 0.18 * r));
    setc(c, mix(style.lid ?? '#2a1c12', '#000000', 0.3), 0.8);
    c.stroke();
  }
  c.restore();
}

// How far a feeling tilts a face's own brows (positive: inner ends down, as in anger), as the
// eye's brow line would, and how far it lifts them.
const BROW_LIFT: Record<Emotion, number> = {
  calm: 0, happy: 0.1, joy: 0.2, scared: 0.6, angry: -0.2, surprised: 0.9, sad: 0.1, sly: -0.1, determined: -0.15,
};

export function browTilt(feel: EyeFeel): { tilt: number; lift: number } {
  return { tilt: LIDS[feel.emotion].brow * feel.amount, lift: BROW_LIFT[feel.emotion] * feel.amount };
}

// The pair of named extras every eyed subject takes, as a pyfunc signature tail.
export const EYE_ARGS = 'emotion, look';

