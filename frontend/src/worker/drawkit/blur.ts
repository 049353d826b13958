// Blurred copies of layers and pre-drawn pictures (sprites): drawn and blurred once, then only
// painted each frame, which is what keeps soft shapes cheap.
import { Context, Surface, canvasOf, rawContext } from '../cairo';
import { PyDict, pyfunc, setProp } from '../py';
import type { PyModule } from '../pymodules';
import { numOr as num } from './basics';

// One box pass along rows (step 1) or columns (step w) of premultiplied RGBA, edges clamped.
function boxPass(src: Float32Array, dst: Float32Array, w: number, h: number, r: number, rows: boolean): void {
  const lines = rows ? h : w, len = rows ? w : h;
  const stride = rows ? 4 : 4 * w, start = rows ? 4 * w : 4;
  const span = 2 * r + 1;
  for (let l = 0; l < lines; l++) {
    const base = l * start;
    for (let ch = 0; ch < 4; ch++) {
      const at = (i: number) => src[base + Math.min(len - 1, Math.max(0, i)) * stride + ch];
      let sum = 0;
      for (let i = -r; i <= r; i++) sum += at(i);
      for (let i = 0; i < len; i++) {
        dst[base + i * stride + ch] = sum / span;
        sum += at(i + r + 1) - at(i - r);
      }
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
  let a = new Float32Array(data.length), b = new Float32Array(data.length);
  for (let i = 0; i < data.length; i += 4) {
    const al = data[i + 3] / 255;
    a[i] = data[i] * al;
    a[i + 1] = data[i + 1] * al;
    a[i + 2] = data[i + 2] * al;
    a[i + 3] = data[i + 3];
  }
  for (let round = 0; round < 3; round++) {
    boxPass(a, b, w, h, r, true);
    boxPass(b, a, w, h, r, false);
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
