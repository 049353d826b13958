// Blurred copies of layers and pre-drawn pictures (sprites): drawn and blurred once, then only
// painted each frame, which is what keeps soft shapes cheap.
import { Context, Surface, canvasOf, rawContext } from '../cairo';
import { PyDict, pyfunc, setProp } from '../py';
import type { PyModule } from '../pymodules';
import { numOr as num } from './basics';

// Box passes over premultiplied RGBA with edges clamped, as running sums so the cost does not
// grow with the radius. Along rows, one sum per channel.
function rowPass(src: Float32Array, dst: Float32Array, w: number, h: number, r: number): void {
  const k = 1 / (2 * r + 1), last = 4 * (w - 1);
  for (let y = 0; y < h; y++) {
    const base = 4 * w * y;
    let s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (let i = -r; i <= r; i++) {
      const at = base + (i < 0 ? 0 : i > w - 1 ? last : 4 * i);
      s0 += src[at];
      s1 += src[at + 1];
      s2 += src[at + 2];
      s3 += src[at + 3];
    }
    for (let i = 0, o = base; i < w; i++, o += 4) {
      dst[o] = s0 * k;
      dst[o + 1] = s1 * k;
      dst[o + 2] = s2 * k;
      dst[o + 3] = s3 * k;
      const inn = i + r + 1, out = i - r;
      const a = base + (inn > w - 1 ? last : 4 * inn), b = base + (out < 0 ? 0 : 4 * out);
      s0 += src[a] - src[b];
      s1 += src[a + 1] - src[b + 1];
      s2 += src[a + 2] - src[b + 2];
      s3 += src[a + 3] - src[b + 3];
    }
  }
}

// Down columns: a whole row of sums at once, which reads memory in order.
function columnPass(src: Float32Array, dst: Float32Array, w: number, h: number, r: number, sums: Float64Array): void {
  const k = 1 / (2 * r + 1), row = 4 * w;
  const rowAt = (y: number) => row * (y < 0 ? 0 : y > h - 1 ? h - 1 : y);
  sums.fill(0);
  for (let y = -r; y <= r; y++) {
    const at = rowAt(y);
    for (let j = 0; j < row; j++) sums[j] += src[at + j];
  }
  for (let y = 0; y < h; y++) {
    const o = row * y, a = rowAt(y + r + 1), b = rowAt(y - r);
    for (let j = 0; j < row; j++) {
      dst[o + j] = sums[j] * k;
      sums[j] += src[a + j] - src[b + j];
    }
  }
}

// Three rounds of horizontal and vertical box blur of radius r (pixels) over RGBA bytes. Colour
// is blurred premultiplied, so transparent pixels do not darken a soft edge.
export function boxBlur(data: Uint8ClampedArray, w: number, h: number, radius: number): Uint8ClampedArray {
  const r = Math.round(radius);
  const out = new Uint8ClampedArray(data.length);
  if (!(r >= 1) || w < 1 || h < 1) {
    out.set(data);
    return out;
  }
  const a = new Float32Array(data.length), b = new Float32Array(data.length);
  for (let i = 0; i < data.length; i += 4) {
    const al = data[i + 3] / 255;
    a[i] = data[i] * al;
    a[i + 1] = data[i + 1] * al;
    a[i + 2] = data[i + 2] * al;
    a[i + 3] = data[i + 3];
  }
  const sums = new Float64Array(4 * w);
  for (let round = 0; round < 3; round++) {
    rowPass(a, b, w, h, r);
    columnPass(b, a, w, h, r, sums);
  }
  for (let i = 0; i < data.length; i += 4) {
    const al = a[i + 3];
    const k = al > 0 ? 255 / al : 0;
    out[i] = a[i] * k;
    out[i + 1] = a[i + 1] * k;
    out[i + 2] = a[i + 2] * k;
    out[i + 3] = al;
  }
  return out;
}

function blurInto(from: Surface, to: Surface, radius: number): void {
  const pw = from.get_width(), ph = from.get_height();
  const img = (canvasOf(from).getContext('2d') as OffscreenCanvasRenderingContext2D).getImageData(0, 0, pw, ph);
  const g = rawContext(new Context(to));
  const blurred = g.createImageData(pw, ph);
  blurred.data.set(boxBlur(img.data, pw, ph, radius * from.get_device_scale()[0]));
  g.putImageData(blurred, 0, 0);
}

// A new surface holding a blurred copy of s; the radius is in units at the surface's scale.
export function blurSurface(s: unknown, radius: unknown): Surface {
  if (!(s instanceof Surface)) throw new TypeError('blur_surface: the first argument must be a surface');
  const out = new Surface(s.w, s.h, s.get_device_scale()[0]);
  blurInto(s, out, num(radius, 0));
  return out;
}

// The kit's own layers blur where they are, so a layer does not cost its pixels twice.
export function blurInPlace(s: Surface, radius: number): Surface {
  if (radius > 0) blurInto(s, s, radius);
  return s;
}

export interface Sprite {
  surface: Surface;
  w: number;
  h: number;
  pad: number;
}

// draw(c) paints into a w x h box; a blurred sprite gets room round it for the blur to spread.
export function makeSprite(kit: PyModule, w: unknown, h: unknown, draw: unknown, blur: unknown): Sprite {
  if (typeof draw !== 'function') throw new TypeError('Sprite: draw must be a function that paints the picture');
  const W = Number(w), H = Number(h), B = Math.max(0, num(blur, 0));
  const pad = Math.ceil(3 * B);
  const s = new Surface(W + 2 * pad, H + 2 * pad, Number(kit.SCALE) || 1);
  const c = new Context(s);
  c.translate(pad, pad);
  (draw as (c: Context) => unknown)(c);
  return { surface: blurInPlace(s, B), w: W, h: H, pad };
}

export function paintSprite(sp: Sprite, c: Context, x: unknown, y: unknown, s: unknown, a: unknown, rot: unknown): void {
  const k = num(s, 1), al = num(a, 1);
  if (!(al > 0) || k === 0) return;
  c.save();
  c.translate(Number(x), Number(y));
  c.rotate(num(rot, 0));
  c.scale(k);
  c.set_source_surface(sp.surface, -(sp.w / 2 + sp.pad), -(sp.h / 2 + sp.pad));
  c.paint_with_alpha(Math.min(1, al));
  c.restore();
}

// The program's face of a sprite: its size and `paint`.
export function spriteObject(sp: Sprite): PyDict {
  const o = new PyDict();
  setProp(o, 'w', sp.w);
  setProp(o, 'h', sp.h);
  setProp(o, 'surface', sp.surface);
  setProp(o, 'paint', pyfunc('c, x, y, s, a, rot', (c: Context, x: unknown, y: unknown, s?: unknown, a?: unknown, rot?: unknown) => paintSprite(sp, c, x, y, s, a, rot)));
  return o;
}
