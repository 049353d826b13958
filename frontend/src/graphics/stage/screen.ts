// The picture on a device's screen: the footage frame redrawn no larger than the screen is shown
// (and at most 1280 px on its long side), with a touch indicator where the user tapped.
import { makeCanvas, type AnyCanvas } from '../../media/filters';
import type { ClipPicture, Ctx2D } from '../../render/scene';
import type { Tap } from './camera';

let canvas: AnyCanvas | null = null;

// The size the screen picture is drawn at: shown x shown pixels on the frame, rounded up to 32.
export function screenSize(pw: number, ph: number, shownW: number, shownH: number): [number, number] {
  const cap = Math.min(1, 1280 / Math.max(pw, ph));
  const want = Number.isFinite(shownW) && Number.isFinite(shownH) ? Math.max(shownW / pw, shownH / ph) : cap;
  const s = Math.max(16 / Math.max(pw, ph), Math.min(cap, want));
  const up = (v: number, lim: number) => Math.min(lim, Math.max(16, Math.ceil(v / 32) * 32));
  return [up(pw * s, Math.ceil(pw * cap)), up(ph * s, Math.ceil(ph * cap))];
}

export function screenPicture(pic: ClipPicture, w: number, h: number, taps: Tap[], clock: number, phone: boolean): AnyCanvas {
  if (!canvas) canvas = makeCanvas(w, h);
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  const g = canvas.getContext('2d') as Ctx2D;
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.globalAlpha = 1;
  g.globalCompositeOperation = 'copy';
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'high';
  g.drawImage(pic.img, 0, 0, pic.w, pic.h, 0, 0, w, h);
  g.globalCompositeOperation = 'source-over';
  const l = (phone ? 0.07 : 0.03) * w;
  for (const tap of taps) {
    const phase = (clock - tap.t) / 0.55;
    if (!(phase >= -0.05 && phase <= 1)) continue;
    const x = tap.x * w;
    const y = tap.y * h;
    g.globalAlpha = phase < 0 ? 0.8 : 0.9 * (1 - phase);
    g.beginPath();
    g.arc(x, y, 0.55 * l, 0, 2 * Math.PI);
    g.fillStyle = 'rgba(244,244,245,0.45)';
    g.fill();
    g.beginPath();
    g.arc(x, y, l * (0.55 + 0.9 * Math.max(0, phase)), 0, 2 * Math.PI);
    g.strokeStyle = '#f4f4f5';
    g.lineWidth = 0.14 * l;
    g.stroke();
  }
  g.globalAlpha = 1;
  return canvas;
}
