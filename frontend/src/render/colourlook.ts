// Colour looks laid over every video layer: full-frame fills and self-overlays.
import { sizedCanvas, type AnyCanvas } from '../media/filters';
import type { Ctx2D } from './scene';

type Step = [GlobalCompositeOperation, string, number] | ['self', number];

export const COLOUR_LOOKS: Record<string, Step[]> = {
  bright: [['soft-light', '#ffffff', 0.28], ['screen', '#fff6e6', 0.06]],
  warm: [['soft-light', '#ff9a45', 0.32], ['screen', '#2a1400', 0.05]],
  cool: [['soft-light', '#3d8fff', 0.28]],
  punchy: [['self', 0.32], ['soft-light', '#ffb070', 0.08]],
  teal: [['soft-light', '#1e7a86', 0.28], ['soft-light', '#ffae5c', 0.16], ['self', 0.15]],
  film: [['lighten', '#1d1d1a', 1], ['soft-light', '#c9a66b', 0.22], ['saturation', '#808080', 0.18]],
  mono: [['saturation', '#000000', 1], ['self', 0.25]],
};

// The frame copied aside for a self-overlay. Drawing a canvas over itself makes the engine take a
// snapshot and copy the surface on the next write: at 1080p on a CPU canvas that costs three
// times an exact copy into a canvas kept for it.
let aside: AnyCanvas | null = null;

function copyAside(g: Ctx2D): AnyCanvas {
  aside = sizedCanvas(aside, g.canvas.width, g.canvas.height);
  const a = aside.getContext('2d') as Ctx2D;
  a.globalCompositeOperation = 'copy';
  a.drawImage(g.canvas as CanvasImageSource, 0, 0);
  return aside;
}

export function applyColourLook(g: Ctx2D, W: number, H: number, look: unknown): void {
  const steps = typeof look === 'string' ? COLOUR_LOOKS[look] : undefined;
  if (!steps) return;
  g.save();
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.filter = 'none';
  for (const step of steps) {
    if (step[0] === 'self') {
      const copy = copyAside(g);
      g.globalCompositeOperation = 'overlay';
      g.globalAlpha = step[1];
      g.drawImage(copy, 0, 0, W, H);
    } else {
      g.globalCompositeOperation = step[0];
      g.globalAlpha = step[2];
      g.fillStyle = step[1];
      g.fillRect(0, 0, W, H);
    }
  }
  g.restore();
}
