// One way to draw something blurred: the canvas filter where it works, else (WebKitGTK has no canvas
// filter) a shadow cast from a copy drawn off the canvas, or a down-scaled scratch for many colours.
import { makeCanvas, type AnyCanvas } from '../media/filters';
import { filterWorks } from '../render/picture';
import type { Ctx2D } from '../render/scene';

let down: AnyCanvas | null = null;
let full: AnyCanvas | null = null;

// Scratches only grow: resizing a canvas for every word would reallocate it every draw.
function atLeast(c: AnyCanvas | null, w: number, h: number): AnyCanvas {
  if (!c) return makeCanvas(Math.max(64, w), Math.max(64, h));
  if (c.width < w || c.height < h) {
    c.width = Math.max(c.width, w);
    c.height = Math.max(c.height, h);
  }
  return c;
}

export interface DeviceRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

// paint draws with the context's transform; radius is in device pixels (a CSS blur radius).
// area: the device rectangle paint covers (a word, a block), so the scratch stays that small.
// tint: the one colour of what paint draws, which lets a cast shadow carry it exactly.
export function drawBlurred(g: Ctx2D, radius: number, paint: (c: Ctx2D) => void, tint?: string, area?: DeviceRect): void {
  if (!(radius > 0.4)) {
    paint(g);
    return;
  }
  const useFilter = filterWorks(g);
  if (useFilter && !area) {
    g.save();
    g.filter = `blur(${radius.toFixed(1)}px)`;
    paint(g);
    g.restore();
    return;
  }
  const canvas = g.canvas as { width: number; height: number };
  const r = area ?? { x: 0, y: 0, w: canvas.width, h: canvas.height };
  const pad = Math.ceil(3 * radius);
  const x0 = Math.max(-pad, Math.floor(r.x - pad));
  const y0 = Math.max(-pad, Math.floor(r.y - pad));
  const x1 = Math.min(canvas.width + pad, Math.ceil(r.x + r.w + pad));
  const y1 = Math.min(canvas.height + pad, Math.ceil(r.y + r.h + pad));
  const w = x1 - x0;
  const h = y1 - y0;
  if (w < 1 || h < 1) return;
  // Sharp first, into a scratch of the area's size.
  full = atLeast(full, w, h);
  const f = full.getContext('2d') as Ctx2D;
  f.setTransform(1, 0, 0, 1, 0, 0);
  f.globalAlpha = 1;
  f.globalCompositeOperation = 'source-over';
  f.filter = 'none';
  f.clearRect(0, 0, w + 2, h + 2);
  const m = g.getTransform();
  f.setTransform(m.a, m.b, m.c, m.d, m.e - x0, m.f - y0);
  paint(f);
  f.setTransform(1, 0, 0, 1, 0, 0);
  g.save();
  g.setTransform(1, 0, 0, 1, 0, 0);
  if (useFilter) {
    g.filter = `blur(${radius.toFixed(1)}px)`;
    g.drawImage(full as CanvasImageSource, 0, 0, w, h, x0, y0, w, h);
  } else if (tint) {
    // The copy goes far left of the canvas and its shadow lands where it belongs.
    const off = canvas.width + w + 8 * radius + 1000;
    g.shadowColor = tint;
    g.shadowBlur = 2 * radius;
    g.shadowOffsetX = off;
    g.shadowOffsetY = 0;
    g.drawImage(full as CanvasImageSource, 0, 0, w, h, x0 - off, y0, w, h);
  } else {
    // Several colours: shrink by about the radius and stretch back.
    const step = Math.max(1, 0.9 * radius);
    const dw = Math.max(2, Math.round(w / step));
    const dh = Math.max(2, Math.round(h / step));
    down = atLeast(down, dw, dh);
    const d = down.getContext('2d') as Ctx2D;
    d.setTransform(1, 0, 0, 1, 0, 0);
    d.clearRect(0, 0, dw + 2, dh + 2);
    d.imageSmoothingEnabled = true;
    d.imageSmoothingQuality = 'high';
    d.drawImage(full as CanvasImageSource, 0, 0, w, h, 0, 0, dw, dh);
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'high';
    g.drawImage(down as CanvasImageSource, 0, 0, dw, dh, x0, y0, w, h);
  }
  g.restore();
}
