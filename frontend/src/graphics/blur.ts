// One way to draw something blurred. Something of one colour is blurred as the shadow of a copy
// drawn off the canvas: an exact Gaussian, and far cheaper than a canvas filter (measured about
// 25 ms a use in chromium). Several colours take the canvas filter where it works and, where it
// does not (WebKitGTK), a shrunk and stretched copy. What is blurred is painted into a scratch of
// its own area first, so the blur runs once however many shapes it holds; wide blurs run on a copy
// of a few pixels per radius.
import { makeCanvas, type AnyCanvas } from '../media/filters';
import { filterWorks } from '../render/picture';
import type { Ctx2D } from '../render/scene';

export interface DeviceRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

// A rectangle of the context's space in device pixels.
export function deviceArea(g: Ctx2D, x: number, y: number, w: number, h: number): DeviceRect {
  const m = g.getTransform();
  const xs = [x, x + w].flatMap((px) => [y, y + h].map((py) => m.a * px + m.c * py + m.e));
  const ys = [x, x + w].flatMap((px) => [y, y + h].map((py) => m.b * px + m.d * py + m.f));
  const x0 = Math.min(...xs);
  const y0 = Math.min(...ys);
  return { x: x0, y: y0, w: Math.max(...xs) - x0, h: Math.max(...ys) - y0 };
}

// Two scratches per level: painting a blurred thing may blur again (a shadowed word blurring in).
const scratches: (AnyCanvas | null)[] = [];
let depth = 0;

// Scratches only grow: resizing a canvas for every word would reallocate it every draw.
function scratch(i: number, w: number, h: number): Ctx2D {
  let c = scratches[i] ?? null;
  if (!c) c = scratches[i] = makeCanvas(Math.max(64, w), Math.max(64, h));
  else if (c.width < w || c.height < h) {
    c.width = Math.max(c.width, w);
    c.height = Math.max(c.height, h);
  }
  // A scratch kept in memory: a filter on a canvas the GPU holds pays a round trip every use.
  const g = c.getContext('2d', { willReadFrequently: true }) as Ctx2D;
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.globalAlpha = 1;
  g.globalCompositeOperation = 'source-over';
  g.filter = 'none';
  g.shadowColor = 'rgba(0,0,0,0)';
  g.shadowBlur = 0;
  g.shadowOffsetX = 0;
  g.clearRect(0, 0, w + 2, h + 2);
  return g;
}

// Above this radius the blur runs on a copy shrunk to about this many pixels per radius.
const WIDE = 12;
const SMALL_RADIUS = 4;

// paint draws with the context's transform; radius is in device pixels (a CSS blur radius).
// area: the device rectangle paint covers (a word, a block), so the scratch stays that small.
// tint: the one colour of what paint draws, which lets a cast shadow carry it exactly.
export function drawBlurred(g: Ctx2D, radius: number, paint: (c: Ctx2D) => void, tint?: string, area?: DeviceRect): void {
  if (!(radius > 0.4)) {
    paint(g);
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
  const useFilter = filterWorks(g);
  const k = radius > WIDE ? SMALL_RADIUS / radius : 1;
  const sw = Math.max(2, Math.ceil(w * k));
  const sh = Math.max(2, Math.ceil(h * k));
  const m = g.getTransform();
  const level = 2 * depth;
  // Sharp first (shrunk for a wide blur).
  const a = scratch(level, sw, sh);
  a.setTransform(m.a * k, m.b * k, m.c * k, m.d * k, (m.e - x0) * k, (m.f - y0) * k);
  depth++;
  try {
    paint(a);
  } finally {
    depth--;
  }
  a.setTransform(1, 0, 0, 1, 0, 0);
  const src = a.canvas as CanvasImageSource;
  const rad = radius * k;
  g.save();
  g.setTransform(1, 0, 0, 1, 0, 0);
  // Stretching a blurred copy needs no better than bilinear smoothing, which is far cheaper.
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'low';
  if (tint) {
    // One colour: a cast shadow is an exact Gaussian and costs far less than a filter.
    if (k === 1) castShadow(g, src, w, h, x0, y0, rad, tint, canvas.width);
    else {
      const b = scratch(level + 1, sw, sh);
      castShadow(b, src, sw, sh, 0, 0, rad, tint, sw);
      stretch(g, b.canvas as CanvasImageSource, sw / w, sh / h, x0, y0, w, h, canvas);
    }
  } else if (useFilter && k === 1) {
    g.filter = `blur(${rad.toFixed(1)}px)`;
    g.drawImage(src, 0, 0, sw, sh, x0, y0, w, h);
  } else if (useFilter) {
    const b = scratch(level + 1, sw, sh);
    b.filter = `blur(${rad.toFixed(1)}px)`;
    b.drawImage(src, 0, 0, sw, sh, 0, 0, sw, sh);
    stretch(g, b.canvas as CanvasImageSource, sw / w, sh / h, x0, y0, w, h, canvas);
  } else {
    // Several colours without a filter: shrink by twice the radius and stretch back.
    const step = Math.max(1, 2 * rad);
    const dw = Math.max(2, Math.round(sw / step));
    const dh = Math.max(2, Math.round(sh / step));
    const d = scratch(level + 1, dw, dh);
    d.imageSmoothingEnabled = true;
    d.imageSmoothingQuality = 'high';
    d.drawImage(src, 0, 0, sw, sh, 0, 0, dw, dh);
    stretch(g, d.canvas as CanvasImageSource, dw / w, dh / h, x0, y0, w, h, canvas);
  }
  g.restore();
}

// Draws the part of a shrunk copy (scales sx, sy of the area x0, y0, w, h) that falls on the canvas.
function stretch(g: Ctx2D, src: CanvasImageSource, sx: number, sy: number, x0: number, y0: number, w: number, h: number, canvas: { width: number; height: number }): void {
  const a = Math.max(0, x0);
  const b = Math.max(0, y0);
  const c = Math.min(canvas.width, x0 + w);
  const d = Math.min(canvas.height, y0 + h);
  if (c <= a || d <= b) return;
  g.drawImage(src, (a - x0) * sx, (b - y0) * sy, (c - a) * sx, (d - b) * sy, a, b, c - a, d - b);
}

// Draws the image far left of the canvas so that only its shadow, cast back into place, shows.
function castShadow(g: Ctx2D, src: CanvasImageSource, w: number, h: number, x: number, y: number, radius: number, tint: string, span: number): void {
  const off = span + w + 8 * radius + 1000;
  g.shadowColor = tint;
  g.shadowBlur = 2 * radius;
  g.shadowOffsetX = off;
  g.shadowOffsetY = 0;
  g.drawImage(src, 0, 0, w, h, x - off, y, w, h);
  g.shadowColor = 'rgba(0,0,0,0)';
  g.shadowBlur = 0;
  g.shadowOffsetX = 0;
}

const opaque = (colour: string) => {
  const m = /^rgba\(([^,]+),([^,]+),([^,]+),[^)]+\)$/.exec(colour.replace(/\s+/g, ''));
  return m ? `rgb(${m[1]},${m[2]},${m[3]})` : colour;
};

// Draws what `draw` paints with a soft shadow (a canvas shadow's colour, blur and offset) under it.
// A wide canvas shadow costs tens of milliseconds at 1080p, so wide ones are blurred copies instead.
// In the shadow pass (second argument true) draw must paint with the fill and stroke it is given.
export function drawWithShadow(g: Ctx2D, colour: string, blur: number, dx: number, dy: number, draw: (c: Ctx2D, shadowPass: boolean) => void): void {
  if (!(blur > 16)) {
    g.save();
    g.shadowColor = colour;
    g.shadowBlur = blur;
    g.shadowOffsetX = dx;
    g.shadowOffsetY = dy;
    draw(g, false);
    g.restore();
    return;
  }
  const m = g.getTransform();
  g.save();
  g.setTransform(m.a, m.b, m.c, m.d, m.e + dx, m.f + dy);
  drawBlurred(g, blur / 2, (c) => {
    c.fillStyle = colour;
    c.strokeStyle = colour;
    draw(c, true);
  }, opaque(colour));
  g.restore();
  draw(g, false);
}

export function fillTextWithShadow(g: Ctx2D, text: string, x: number, y: number, fill: string | CanvasGradient, colour: string, blur: number, dx: number, dy: number): void {
  drawWithShadow(g, colour, blur, dx, dy, (c, shadowPass) => {
    if (!shadowPass) c.fillStyle = fill;
    c.fillText(text, x, y);
  });
}
