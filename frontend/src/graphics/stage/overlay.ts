// Putting the GL picture into the 2D frame: the subject at its fade, the bloom of dark scenes, the
// contact shadow of light ones and the vignette.
import { makeCanvas, type AnyCanvas } from '../../media/filters';
import type { Ctx2D } from '../../render/scene';
import type { StagePicture } from './gl';
import { drawRadial } from './layers';
import { projectPoint, type Mat4, type Vec3 } from './matrix';
import { drawVignette, type SceneLook } from './scenes';

type Rect = { x: number; y: number; w: number; h: number };

let copy: AnyCanvas | null = null;
let bloom: AnyCanvas | null = null;
let quarter: AnyCanvas | null = null;

// The GL picture read back once, which the frame and the bloom then both use: a bitmap handed
// over by the GL canvas is that read-back already (copying it again into a canvas only costs a
// snapshot of the copy at each use); a GL canvas itself is copied into a 2D one.
export function readBack(p: StagePicture): StagePicture {
  if (typeof ImageBitmap !== 'undefined' && p.img instanceof ImageBitmap) return p;
  const w = Math.max(1, Math.round(p.sw));
  const h = Math.max(1, Math.round(p.sh));
  copy = shrinkInto(copy, p, w, h, null);
  return { img: copy as CanvasImageSource, sx: 0, sy: 0, sw: w, sh: h };
}

// `p` drawn over the top left w x h of a scratch canvas that only grows; answers the canvas.
function shrinkInto(c: AnyCanvas | null, p: StagePicture, w: number, h: number, quality: ImageSmoothingQuality | null): AnyCanvas {
  if (!c) c = makeCanvas(w, h);
  if (c.width < w || c.height < h) {
    c.width = Math.max(c.width, w);
    c.height = Math.max(c.height, h);
  }
  const g = c.getContext('2d') as Ctx2D;
  g.globalCompositeOperation = 'copy';
  if (quality) {
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = quality;
  }
  g.drawImage(p.img, p.sx, p.sy, p.sw, p.sh, 0, 0, w, h);
  g.globalCompositeOperation = 'source-over';
  return c;
}

export function drawSubject(g: Ctx2D, p: StagePicture, crop: Rect, alpha: number): void {
  if (!(alpha > 0)) return;
  g.save();
  g.globalAlpha = Math.min(1, alpha);
  g.globalCompositeOperation = 'source-over';
  // Drawn one to one (the playing preview) nothing is resampled, and the best filter would only
  // cost time.
  const same = Math.round(p.sw) === crop.w && Math.round(p.sh) === crop.h;
  g.imageSmoothingEnabled = !same;
  g.imageSmoothingQuality = 'high';
  g.drawImage(p.img, p.sx, p.sy, p.sw, p.sh, crop.x, crop.y, crop.w, crop.h);
  g.restore();
}

// The frame's GL picture shrunk to a 28th of the frame (at least 8 px) and laid back 10 % larger
// in lighter mode: a soft glow that fades out before the edges of the subject's crop.
export function drawBloom(g: Ctx2D, W: number, H: number, p: StagePicture, crop: Rect): void {
  const bw = Math.max(8, Math.round(W / 28));
  const bh = Math.max(8, Math.round(H / 28));
  if (!bloom) bloom = makeCanvas(bw, bh);
  if (bloom.width !== bw || bloom.height !== bh) {
    bloom.width = bw;
    bloom.height = bh;
  }
  // Shrunk in two steps: a quarter with a plain filter, then the rest with a smooth one. A smooth
  // filter straight from the full picture builds its whole mipmap chain every frame.
  const qw = Math.max(1, Math.round(p.sw / 4));
  const qh = Math.max(1, Math.round(p.sh / 4));
  quarter = shrinkInto(quarter, p, qw, qh, 'low');
  const b = bloom.getContext('2d') as Ctx2D;
  b.clearRect(0, 0, bw, bh);
  b.imageSmoothingEnabled = true;
  b.imageSmoothingQuality = 'medium';
  b.drawImage(quarter as CanvasImageSource, 0, 0, qw, qh, (crop.x * bw) / W, (crop.y * bh) / H, (crop.w * bw) / W, (crop.h * bh) / H);
  g.save();
  g.globalCompositeOperation = 'lighter';
  g.globalAlpha = 0.06;
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'low';
  g.drawImage(bloom as CanvasImageSource, 0, 0, bw, bh, -0.05 * W, -0.05 * H, 1.1 * W, 1.1 * H);
  g.restore();
}

export function drawVignetteIfDark(g: Ctx2D, W: number, H: number, look: SceneLook): void {
  if (!look.light) drawVignette(g, W, H);
}

const SHADOW: [number, string][] = [[0, 'rgba(0,0,0,1)'], [1, 'rgba(0,0,0,0)']];

// Two soft shadows on the floor under a subject of half width `half` (world units) standing at
// `at`: the wide one at `wide` of its strength, the tight one at `tight`.
export function drawContactShadow(g: Ctx2D, W: number, H: number, viewProj: Mat4, at: Vec3, half: number, tight: number, wide: number): void {
  const c = projectPoint(viewProj, at, W, H);
  const e = projectPoint(viewProj, [at[0] + half, at[1], at[2]], W, H);
  if (!(c.w > 0.001) || !(e.w > 0.001)) return;
  const r = Math.max(4, 1.15 * Math.hypot(e.x - c.x, e.y - c.y));
  g.save();
  if (wide > 0) {
    g.globalAlpha = 0.16 * wide;
    drawRadial(g, c.x, c.y, 1.5 * r, SHADOW, 0.12);
  }
  if (tight > 0) {
    g.globalAlpha = 0.22 * tight;
    drawRadial(g, c.x, c.y, 0.9 * r, SHADOW, 0.12);
  }
  g.restore();
}
