// A subject's eye without the brow line the eye draws for a feeling: faces that draw brows of
// their own (people, monkeys) clip the eye to its lids and tilt their brows with `browTilt`.
import type { Context } from '../cairo';
import { subjectEye, type EyeFeel, type EyeStyle } from './eyes';

// How far each feeling tilts the brows (positive: inner ends down, as in anger) and lifts them.
const BROW: Record<string, [number, number]> = {
  calm: [0, 0], happy: [-0.1, 0.1], joy: [-0.15, 0.2], scared: [-0.35, 0.6], angry: [0.45, -0.2],
  surprised: [-0.25, 0.9], sad: [-0.4, 0.1], sly: [0.2, -0.1], determined: [0.3, -0.15],
};

export function browTilt(feel: EyeFeel): { tilt: number; lift: number } {
  const [tilt, lift] = BROW[feel.emotion] ?? [0, 0];
  return { tilt: tilt * feel.amount, lift: lift * feel.amount };
}

export function eyeOnly(c: Context, x: number, y: number, r: number, t: number, seed: number, feel: EyeFeel, style: EyeStyle): void {
  const ry = r * (style.ratio ?? 0.8);
  c.save();
  c.new_path();
  c.save();
  c.translate(x, y);
  c.scale(1.07 * r, ry + 0.07 * r);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
  c.clip();
  subjectEye(c, x, y, r, t, seed, feel, style, 0);
  c.restore();
}
