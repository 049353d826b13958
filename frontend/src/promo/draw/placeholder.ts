// Drawn screens that stand in for footage a promo beat does not have yet: a made-up app screen,
// and the "before" and "after" of a before-and-after beat. Each is drawn once per kind and shape.
import { makeCanvas } from '../../media/filters';
import type { ClipPicture } from '../../render/scene';
import type { DeviceKind } from '../beats';
import { PROMO } from './state';

export type PlaceholderKind = 'screen' | 'before' | 'after';
export type ScreenShape = 'wide' | 'tall' | 'phone';

const SIZES: Record<ScreenShape, [number, number]> = { wide: [1280, 800], tall: [768, 1024], phone: [390, 844] };
const cache = new Map<string, ClipPicture>();

export const screenShapeOf = (device: DeviceKind | undefined): ScreenShape =>
  device === 'laptop' || device === 'desktop' ? 'wide' : device === 'tablet' ? 'tall' : 'phone';

// Where a drawn screen is tapped when the card names no tap.
export const defaultTap = (shape: ScreenShape) => ({ t: 1.4, ...(shape === 'wide' ? { x: 0.78, y: 0.695 } : { x: 0.5, y: 0.913 }) });

type G = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

function figure(g: G, w: number, h: number): void {
  g.fillStyle = 'rgba(255,255,255,0.08)';
  g.beginPath();
  g.arc(w * 0.5, h * 0.36, Math.min(w, h) * 0.12, 0, Math.PI * 2);
  g.fill();
  g.beginPath();
  g.ellipse(w * 0.5, h * 0.72, Math.min(w, h) * 0.24, h * 0.2, 0, Math.PI, 0);
  g.fill();
}

function panel(g: G, x: number, y: number, w: number, h: number): void {
  const grad = g.createLinearGradient(x, y, x + w, y + h);
  grad.addColorStop(0, '#3a2a4f');
  grad.addColorStop(0.6, '#7a3b3b');
  grad.addColorStop(1, '#ff6b4a');
  g.fillStyle = grad;
  g.fillRect(x, y, w, h);
  g.save();
  g.translate(x, y);
  figure(g, w, h);
  g.restore();
}

function paint(g: G, kind: PlaceholderKind, shape: ScreenShape, w: number, h: number): void {
  if (kind === 'before') {
    const grad = g.createLinearGradient(0, 0, w, h);
    grad.addColorStop(0, '#5b5d63');
    grad.addColorStop(1, '#3d3f44');
    g.fillStyle = grad;
    g.fillRect(0, 0, w, h);
    figure(g, w, h);
    return;
  }
  if (kind === 'after') {
    panel(g, 0, 0, w, h);
    return;
  }
  g.fillStyle = PROMO.bg;
  g.fillRect(0, 0, w, h);
  const wide = shape === 'wide';
  const left = wide ? 0.24 * w : 0.05 * w;
  const inner = w - left - 0.05 * w;
  if (wide)
    for (let k = 0; k < 5; k++) {
      g.fillStyle = PROMO.panel;
      g.fillRect(0.03 * w, 0.08 * h + k * 0.15 * h, 0.17 * w, 0.11 * h);
    }
  panel(g, left, 0.08 * h, inner, 0.3 * h);
  g.fillStyle = PROMO.accent;
  g.fillRect(left, 0.41 * h, inner * 0.45, 0.022 * h);
  g.fillStyle = PROMO.ink;
  g.fillRect(left, 0.45 * h, inner * 0.7, 0.016 * h);
  g.globalAlpha = 0.85;
  ['#4f7cff', '#c6f432', '#a78bfa', PROMO.accent].forEach((col, k) => {
    g.fillStyle = col;
    g.fillRect(left, 0.5 * h + k * 0.085 * h, inner, 0.06 * h);
  });
  g.globalAlpha = 1;
  // The button a default tap lands on.
  const tap = defaultTap(shape);
  g.fillStyle = PROMO.accent;
  g.beginPath();
  g.arc(tap.x * w, tap.y * h, Math.min(w, h) * (wide ? 0.035 : 0.07), 0, Math.PI * 2);
  g.fill();
}

export function placeholderScreen(kind: PlaceholderKind, shape: ScreenShape): ClipPicture {
  const key = kind + ':' + shape;
  const hit = cache.get(key);
  if (hit) return hit;
  const [w, h] = SIZES[shape];
  const canvas = makeCanvas(w, h);
  const g = canvas.getContext('2d') as G | null;
  if (g) paint(g, kind, shape, w, h);
  const pic = { img: canvas as ClipPicture['img'], w, h };
  cache.set(key, pic);
  return pic;
}
