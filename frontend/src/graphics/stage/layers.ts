// Cached 2D pictures the stage paints every frame: soft radial lights and gradient strips drawn
// small and stretched (they are smooth, so stretching shows nothing), and layers at frame size
// that never change for a size and a theme. Each cache is small and emptied when it grows.
import { makeCanvas, type AnyCanvas } from '../../media/filters';
import type { Ctx2D } from '../../render/scene';

export type Stops = [number, string][];

const sprites = new Map<string, AnyCanvas>();
const frames = new Map<string, AnyCanvas>();

function remember(cache: Map<string, AnyCanvas>, key: string, limit: number, make: () => AnyCanvas): AnyCanvas {
  let c = cache.get(key);
  if (!c) {
    if (cache.size >= limit) cache.clear();
    c = make();
    cache.set(key, c);
  }
  return c;
}

const stopsKey = (stops: Stops) => stops.map(([o, c]) => `${o}:${c}`).join(',');

function ctx(c: AnyCanvas): Ctx2D {
  return c.getContext('2d') as Ctx2D;
}

// A radial gradient from the centre (offset 0) to the edge (offset 1), 128 px across.
export function radialSprite(stops: Stops): AnyCanvas {
  return remember(sprites, 'r' + stopsKey(stops), 64, () => {
    const c = makeCanvas(128, 128);
    const g = ctx(c);
    const grad = g.createRadialGradient(64, 64, 0, 64, 64, 64);
    for (const [o, col] of stops) grad.addColorStop(o, col);
    g.fillStyle = grad;
    g.fillRect(0, 0, 128, 128);
    return c;
  });
}

// A gradient strip: top to bottom (vertical) or left to right.
export function stripSprite(stops: Stops, vertical: boolean): AnyCanvas {
  return remember(sprites, (vertical ? 'v' : 'h') + stopsKey(stops), 64, () => {
    const c = vertical ? makeCanvas(2, 256) : makeCanvas(256, 2);
    const g = ctx(c);
    const grad = vertical ? g.createLinearGradient(0, 0, 0, 256) : g.createLinearGradient(0, 0, 256, 0);
    for (const [o, col] of stops) grad.addColorStop(o, col);
    g.fillStyle = grad;
    g.fillRect(0, 0, c.width, c.height);
    return c;
  });
}

// A radial light of radius r at (x, y), squashed vertically by `squash`.
export function drawRadial(g: Ctx2D, x: number, y: number, r: number, stops: Stops, squash = 1): void {
  if (!(r > 0)) return;
  const s = radialSprite(stops);
  g.save();
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'low';
  g.translate(x, y);
  g.scale(1, squash);
  g.drawImage(s as CanvasImageSource, -r, -r, 2 * r, 2 * r);
  g.restore();
}

export function drawStrip(g: Ctx2D, x: number, y: number, w: number, h: number, stops: Stops, vertical: boolean): void {
  if (!(w > 0) || !(h > 0)) return;
  const s = stripSprite(stops, vertical);
  g.save();
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'low';
  // Only the inner half-pixel of the strip's ends is sampled, so its edges keep their colours.
  if (vertical) g.drawImage(s as CanvasImageSource, 0.5, 0.5, 1, 255, x, y, w, h);
  else g.drawImage(s as CanvasImageSource, 0.5, 0.5, 255, 1, x, y, w, h);
  g.restore();
}

// A layer at frame size made once per key (size and theme in it) by `paint`.
export function frameLayer(key: string, W: number, H: number, paint: (g: Ctx2D) => void): AnyCanvas {
  return remember(frames, `${W}x${H}|${key}`, 8, () => {
    const c = makeCanvas(W, H);
    paint(ctx(c));
    return c;
  });
}

// A picture of any size made once per key.
export function cachedPicture(key: string, w: number, h: number, paint: (g: Ctx2D) => void): AnyCanvas {
  return remember(sprites, `p${w}x${h}|${key}`, 64, () => {
    const c = makeCanvas(w, h);
    paint(ctx(c));
    return c;
  });
}

export function clearLayers(): void {
  sprites.clear();
  frames.clear();
}
