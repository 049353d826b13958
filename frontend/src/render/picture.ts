// Preparing a clip's picture (colour pass, filter text, blur stand-in, crop) and drawing it into a rectangle.
import type { ClipFx } from '../edit/model';
import { blurRadius, canvasFilterSupported, filterText, hasColourAdjust, makeCanvas, type AnyCanvas } from '../media/filters';
import { clamp } from './ease';
import { colourPass, type KeySettings } from './colourpass';
import { stage } from './profile';
import type { ClipPicture, Ctx2D, Drawable } from './scene';

export interface Prepared {
  img: Drawable;
  // The source window in img pixels, and its size in source pixels (for aspect and framing).
  sx: number;
  sy: number;
  sw: number;
  sh: number;
  w: number;
  h: number;
  filter: string;
  keyed: boolean;
  // Cropped at its left or top edge (presentation hands such pictures to the window, not the device).
  croppedLT: boolean;
}

let filterOff = false;
// Tests switch the canvas filter off to check the fall-backs.
export function setFilterDisabled(off: boolean): void {
  filterOff = off;
}

export function filterWorks(g: Ctx2D): boolean {
  return !filterOff && canvasFilterSupported(g);
}

let blurScratch: AnyCanvas | null = null;
function scratch(w: number, h: number): AnyCanvas {
  if (!blurScratch) blurScratch = makeCanvas(w, h);
  if (blurScratch.width !== w || blurScratch.height !== h) {
    blurScratch.width = w;
    blurScratch.height = h;
  }
  return blurScratch;
}

const num = (v: unknown, d: number) => (typeof v === 'number' && Number.isFinite(v) ? v : d);

export function keyOf(fx: ClipFx | undefined): KeySettings | null {
  const k = fx?.key as Partial<KeySettings> | undefined;
  if (!k || typeof k !== 'object') return null;
  return {
    color: typeof k.color === 'string' && /^#[0-9a-fA-F]{6}$/.test(k.color) ? k.color : '#00ff00',
    similarity: num(k.similarity, 0.4),
    smooth: num(k.smooth, 0.08),
    spill: num(k.spill, 0.1),
  };
}

const out: Prepared = { img: null as unknown as Drawable, sx: 0, sy: 0, sw: 1, sh: 1, w: 1, h: 1, filter: 'none', keyed: false, croppedLT: false };

// Reuses one record: read it before preparing the next picture.
export function preparePicture(g: Ctx2D, pic: ClipPicture, fx: ClipFx | undefined, W: number, H: number, bare = false): Prepared {
  let img: Drawable = pic.img;
  let iw = pic.w;
  let ih = pic.h;
  out.filter = 'none';
  out.keyed = false;
  out.croppedLT = false;
  if (fx && !bare) {
    const key = keyOf(fx);
    const filterOk = filterWorks(g);
    const adjust = hasColourAdjust(fx);
    let colourDone = false;
    if (key || (adjust && !filterOk)) {
      const layer = stage(g, 'colour pass');
      const pass = colourPass(img, iw, ih, Math.max(W, H), { key, bright: num(fx.bright, 0), contrast: num(fx.contrast, 0), sat: num(fx.sat, 0) });
      stage(null, layer);
      if (pass) {
        img = pass;
        iw = pass.width;
        ih = pass.height;
        colourDone = true;
        out.keyed = !!key;
      }
    }
    const r = blurRadius(fx, W, H);
    if (filterOk) out.filter = filterText(fx, r, !colourDone);
    else if (r > 0.5) {
      const step = Math.max(1, (0.9 * r * iw) / W);
      const sw = Math.max(2, Math.round(iw / step));
      const sh = Math.max(2, Math.round(ih / step));
      const s = scratch(sw, sh);
      const sg = s.getContext('2d') as Ctx2D;
      sg.imageSmoothingEnabled = true;
      sg.imageSmoothingQuality = 'high';
      sg.clearRect(0, 0, sw, sh);
      sg.drawImage(img, 0, 0, iw, ih, 0, 0, sw, sh);
      img = s;
      iw = sw;
      ih = sh;
    }
  }
  const c = fx?.crop;
  const l = clamp(num(c?.l, 0), 0, 0.9);
  const r = clamp(num(c?.r, 0), 0, 0.9);
  const t = clamp(num(c?.t, 0), 0, 0.9);
  const b = clamp(num(c?.b, 0), 0, 0.9);
  out.croppedLT = l > 0 || t > 0;
  const kx = iw / pic.w;
  const ky = ih / pic.h;
  const w = Math.max(2, pic.w * (1 - l - r));
  const h = Math.max(2, pic.h * (1 - t - b));
  out.img = img;
  out.sx = l * pic.w * kx;
  out.sy = t * pic.h * ky;
  out.sw = w * kx;
  out.sh = h * ky;
  out.w = w;
  out.h = h;
  return out;
}

// Draws the window part (fractions fx0, fy0, fw, fh of the prepared window) into a rectangle.
export function drawPart(g: Ctx2D, P: Prepared, fx0: number, fy0: number, fw: number, fh: number, x: number, y: number, w: number, h: number): void {
  g.drawImage(P.img, P.sx + fx0 * P.sw, P.sy + fy0 * P.sh, fw * P.sw, fh * P.sh, x, y, w, h);
}

// Covers the rectangle with the picture at `zoom`, centred on the focus (fractions) clamped inside.
export function drawCover(g: Ctx2D, P: Prepared, x: number, y: number, w: number, h: number, focusX: number, focusY: number, zoom: number): void {
  const s = Math.max(w / P.w, h / P.h) * Math.max(1, zoom);
  const fw = Math.min(1, w / s / P.w);
  const fh = Math.min(1, h / s / P.h);
  const cx = clamp(focusX, fw / 2, 1 - fw / 2);
  const cy = clamp(focusY, fh / 2, 1 - fh / 2);
  drawPart(g, P, cx - fw / 2, cy - fh / 2, fw, fh, x, y, w, h);
}

let backdrop: AnyCanvas | null = null;

// The soft backdrop behind a fitted picture: a tiny covering copy stretched over the frame, darkened.
export function drawBackdrop(g: Ctx2D, P: Prepared, W: number, H: number): void {
  const bw = 24;
  const bh = Math.max(8, Math.round((24 * H) / W));
  if (!backdrop) backdrop = makeCanvas(bw, bh);
  if (backdrop.width !== bw || backdrop.height !== bh) {
    backdrop.width = bw;
    backdrop.height = bh;
  }
  const b = backdrop.getContext('2d') as Ctx2D;
  b.imageSmoothingEnabled = true;
  drawCover(b, P, 0, 0, bw, bh, 0.5, 0.5, 1);
  g.save();
  g.filter = 'none';
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'high';
  g.drawImage(backdrop, 0, 0, bw, bh, 0, 0, W, H);
  g.globalAlpha = 0.25;
  g.fillStyle = '#000000';
  g.fillRect(0, 0, W, H);
  g.restore();
}

export function fitRect(P: Prepared, W: number, H: number, zoom: number): [number, number, number, number] {
  const s = Math.min(W / P.w, H / P.h) * zoom;
  const w = P.w * s;
  const h = P.h * s;
  return [(W - w) / 2, (H - h) / 2, w, h];
}
