// A picture's fingerprint from its thumbnail: a 64-bit difference hash and a sharpness value.
import { thumbBlob } from './thumbs';
import type { GalleryItem } from './types';
import { SEEN_PRINT } from './types';

// Luma of RGBA pixels: (77 R + 150 G + 29 B) >> 8.
export function lumaOf(rgba: Uint8ClampedArray | Uint8Array, w: number, h: number): Uint8Array {
  const out = new Uint8Array(w * h);
  for (let i = 0, p = 0; i < out.length; i++, p += 4) out[i] = (77 * rgba[p] + 150 * rgba[p + 1] + 29 * rgba[p + 2]) >> 8;
  return out;
}

const cellSpan = (c: number, n: number, size: number): [number, number] => {
  const start = Math.floor((c * size) / n);
  return [start, Math.max(start + 1, Math.floor(((c + 1) * size) / n))];
};

export function differenceHash(luma: Uint8Array, w: number, h: number): string {
  const means: number[] = [];
  for (let r = 0; r < 8; r++) {
    const [y0, y1] = cellSpan(r, 8, h);
    for (let c = 0; c < 9; c++) {
      const [x0, x1] = cellSpan(c, 9, w);
      let sum = 0;
      let n = 0;
      for (let y = y0; y < Math.min(y1, h); y++) for (let x = x0; x < Math.min(x1, w); x++, n++) sum += luma[y * w + x];
      means.push(n ? sum / n : 0);
    }
  }
  let hex = '';
  for (let r = 0; r < 8; r++) {
    let byte = 0;
    for (let c = 0; c < 8; c++) byte = (byte << 1) | (means[r * 9 + c] > means[r * 9 + c + 1] ? 1 : 0);
    hex += byte.toString(16).padStart(2, '0');
  }
  return hex;
}

export function hashDistance(a: string | undefined, b: string | undefined): number {
  if (!a || !b || a.length !== b.length) return 64;
  let d = 0;
  for (let i = 0; i < a.length; i += 8) {
    let x = (parseInt(a.slice(i, i + 8), 16) ^ parseInt(b.slice(i, i + 8), 16)) >>> 0;
    while (x) {
      x &= x - 1;
      d++;
    }
  }
  return d;
}

export function sharpness(luma: Uint8Array, w: number, h: number): number {
  let n = 0;
  let sum = 0;
  let sq = 0;
  for (let y = 1; y < h - 1; y++) {
    for (let x = 1; x < w - 1; x++) {
      const i = y * w + x;
      const v = luma[i - 1] + luma[i + 1] + luma[i - w] + luma[i + w] - 4 * luma[i];
      sum += v;
      sq += v * v;
      n++;
    }
  }
  const variance = n ? sq / n - (sum / n) ** 2 : 0;
  return Math.round(100 * (1 - Math.exp(-variance / 300))) / 100;
}

// Adds dh, sharp and the fingerprint bit from the item's thumbnail; any failure leaves it as it was.
export async function fingerprintItem(item: GalleryItem): Promise<void> {
  if (!item.thumb) return;
  let bitmap: ImageBitmap | null = null;
  try {
    const blob = await thumbBlob(item.thumb);
    if (!blob) return;
    bitmap = await createImageBitmap(blob);
    const f = Math.min(1, 256 / Math.max(bitmap.width, bitmap.height));
    const W = Math.max(9, Math.round(bitmap.width * f));
    const H = Math.max(8, Math.round(bitmap.height * f));
    const canvas = new OffscreenCanvas(W, H);
    const g = canvas.getContext('2d', { willReadFrequently: true });
    if (!g) return;
    g.drawImage(bitmap, 0, 0, W, H);
    const luma = lumaOf(g.getImageData(0, 0, W, H).data, W, H);
    item.dh = differenceHash(luma, W, H);
    item.sharp = sharpness(luma, W, H);
    item.seen |= SEEN_PRINT;
  } catch {
    // no fingerprint for this one
  } finally {
    bitmap?.close();
  }
}
