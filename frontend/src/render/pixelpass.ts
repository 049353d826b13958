// The colour pass worked out on the CPU, for web views whose WebGL is drawn in software: there a
// 1080p pass costs 60–130 ms of shader time alone, where this loop over the picture's own bytes
// costs a tenth of that. The same sums as the shader, in the same order.
import { sizedCanvas, type AnyCanvas } from '../media/filters';
import type { PassSettings } from './colourpass';
import type { Drawable } from './scene';

const WR = 0.2126;
const WG = 0.7152;
const WB = 0.0722;
// The key colour's chroma from 0..255 channels.
const U = [-0.169, -0.331, 0.5];
const V = [0.5, -0.419, -0.081];

// Cells of 8 levels per channel that lie wholly outside the key's soft edge (kept as they are)
// or wholly inside it (cut out): only pixels in the other cells need the whole sum.
const KEEP = 1;
const CUT = 2;

interface Cube {
  id: string;
  cells: Uint8Array;
}
let cube: Cube | null = null;

function cubeFor(ku: number, kv: number, sim: number, edge: number): Uint8Array {
  const id = `${ku}|${kv}|${sim}|${edge}`;
  if (cube?.id === id) return cube.cells;
  const cells = new Uint8Array(32 * 32 * 32);
  const cu = 0.5 - ku;
  const cv = 0.5 - kv;
  const lo = [0, 0, 0];
  for (let r = 0; r < 32; r++)
    for (let g = 0; g < 32; g++)
      for (let b = 0; b < 32; b++) {
        lo[0] = r * 8;
        lo[1] = g * 8;
        lo[2] = b * 8;
        let u0 = cu, u1 = cu, v0 = cv, v1 = cv;
        for (let c = 0; c < 3; c++) {
          const a = (U[c] * lo[c]) / 255, z = (U[c] * (lo[c] + 7)) / 255;
          u0 += Math.min(a, z);
          u1 += Math.max(a, z);
          const p = (V[c] * lo[c]) / 255, q = (V[c] * (lo[c] + 7)) / 255;
          v0 += Math.min(p, q);
          v1 += Math.max(p, q);
        }
        // The nearest and farthest chroma distance over the cell's bounding box.
        const nu = u0 > 0 ? u0 : u1 < 0 ? -u1 : 0;
        const nv = v0 > 0 ? v0 : v1 < 0 ? -v1 : 0;
        const fu = Math.max(-u0, u1);
        const fv = Math.max(-v0, v1);
        const near = Math.sqrt(nu * nu + nv * nv) - 1e-6;
        const far = Math.sqrt(fu * fu + fv * fv) + 1e-6;
        cells[(r << 10) | (g << 5) | b] = near - sim >= edge ? KEEP : far - sim <= 0 ? CUT : 0;
      }
  cube = { id, cells };
  return cells;
}

const p15 = (x: number) => x * Math.sqrt(x);
const clamp01 = (x: number) => (x < 0 ? 0 : x > 1 ? 1 : x);

// RGBA (not premultiplied) in, RGBA out: the shader's sums per pixel.
export function passPixels(src: Uint8ClampedArray, dst: Uint8ClampedArray, s: PassSettings, keyPoint: [number, number] | null): void {
  const from = new Uint32Array(src.buffer, src.byteOffset, src.length >> 2);
  const to = new Uint32Array(dst.buffer, dst.byteOffset, dst.length >> 2);
  const k = s.key;
  const adjusted = s.bright !== 0 || s.contrast !== 0 || s.sat !== 0;
  const ku = keyPoint ? keyPoint[0] : 0;
  const kv = keyPoint ? keyPoint[1] : 0;
  const sim = k ? k.similarity : 0;
  const smooth = k ? Math.max(k.smooth, 0.0005) : 1;
  const spill = k ? Math.max(k.spill, 0.0005) : 1;
  const cells = k && !adjusted ? cubeFor(ku, kv, sim, Math.max(smooth, spill)) : null;
  const cu = 0.5 - ku;
  const cv = 0.5 - kv;
  const bright = 1 + s.bright;
  const contrast = 1 + s.contrast;
  const sat = 1 + s.sat;
  const n = from.length;
  for (let i = 0; i < n; i++) {
    const p = from[i];
    if (cells) {
      // The cell of (R >> 3, G >> 3, B >> 3), the bytes read in place.
      const cell = cells[((p << 7) & 0x7c00) | ((p >>> 6) & 0x3e0) | ((p >>> 19) & 31)];
      if (cell === KEEP) {
        to[i] = p;
        continue;
      }
      if (cell === CUT) {
        to[i] = 0;
        continue;
      }
    }
    const R = p & 255;
    const G = (p >>> 8) & 255;
    const B = (p >>> 16) & 255;
    let r = R / 255;
    let g = G / 255;
    let b = B / 255;
    let a = (p >>> 24) / 255;
    if (k) {
      const du = -0.169 * r - 0.331 * g + 0.5 * b + cu;
      const dv = 0.5 * r - 0.419 * g - 0.081 * b + cv;
      const d = Math.sqrt(du * du + dv * dv) - sim;
      a *= p15(clamp01(d / smooth));
      const l = r * WR + g * WG + b * WB;
      const m = 1 - p15(clamp01(d / spill));
      r += (l - r) * m;
      g += (l - g) * m;
      b += (l - b) * m;
    }
    if (adjusted) {
      r = (r * bright - 0.5) * contrast + 0.5;
      g = (g * bright - 0.5) * contrast + 0.5;
      b = (b * bright - 0.5) * contrast + 0.5;
      const l2 = r * WR + g * WG + b * WB;
      r = clamp01(l2 + (r - l2) * sat);
      g = clamp01(l2 + (g - l2) * sat);
      b = clamp01(l2 + (b - l2) * sat);
    }
    to[i] = ((((a * 255 + 0.5) | 0) << 24) | (((b * 255 + 0.5) | 0) << 16) | (((g * 255 + 0.5) | 0) << 8) | ((r * 255 + 0.5) | 0)) >>> 0;
  }
}

// Surfaces reused from frame to frame: one to read a picture that came without its bytes, and
// the answer.
let reader: AnyCanvas | null = null;
let answer: AnyCanvas | null = null;
let answerData: ImageData | null = null;

type Ctx = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

// The pass at w x h over `img` (srcW x srcH); `pixels`, where the decoding kept them, are the
// picture's own bytes at that size and spare reading it back.
export function pixelPass(img: Drawable, srcW: number, srcH: number, w: number, h: number, s: PassSettings, keyPoint: [number, number] | null, pixels?: ImageData | null): AnyCanvas | null {
  let input: ImageData;
  try {
    if (pixels && pixels.width === w && pixels.height === h) input = pixels;
    else {
      reader = sizedCanvas(reader, w, h);
      const rg = reader.getContext('2d', { willReadFrequently: true }) as Ctx;
      rg.globalCompositeOperation = 'copy';
      rg.drawImage(img, 0, 0, srcW, srcH, 0, 0, w, h);
      rg.globalCompositeOperation = 'source-over';
      input = rg.getImageData(0, 0, w, h);
    }
  } catch {
    return null;
  }
  if (!answerData || answerData.width !== w || answerData.height !== h) answerData = new ImageData(w, h);
  passPixels(input.data, answerData.data, s, keyPoint);
  answer = sizedCanvas(answer, w, h);
  (answer.getContext('2d', { willReadFrequently: true }) as Ctx).putImageData(answerData, 0, 0);
  return answer;
}
