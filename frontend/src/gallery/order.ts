// Items in order of when they were taken (no date first), without a comparator: a numeric
// sort of packed keys is several times quicker on a whole gallery.
import type { GalleryItem } from './types';

export function byTaken(items: GalleryItem[]): GalleryItem[] {
  const n = items.length;
  if (n < 2) return items.slice();
  let min = Infinity;
  let max = -Infinity;
  for (const i of items) {
    const t = i.taken ?? 0;
    if (t < min) min = t;
    if (t > max) max = t;
  }
  const bits = Math.ceil(Math.log2(n + 1));
  const span = Math.floor((max - min) / 1000);
  // seconds and position must fit the 53 bits of a double; else the plain sort
  if (!Number.isFinite(span) || span * 2 ** bits >= 2 ** 52) return items.slice().sort((a, b) => (a.taken ?? 0) - (b.taken ?? 0));
  const keys = new Float64Array(n);
  for (let k = 0; k < n; k++) keys[k] = Math.floor(((items[k].taken ?? 0) - min) / 1000) * 2 ** bits + k;
  keys.sort();
  const mask = 2 ** bits;
  const out = new Array<GalleryItem>(n);
  for (let k = 0; k < n; k++) out[k] = items[keys[k] % mask];
  // within a second the milliseconds decide; equal times keep their given order
  for (let k = 1; k < n; k++) {
    const cur = out[k];
    const t = cur.taken ?? 0;
    let j = k - 1;
    while (j >= 0 && (out[j].taken ?? 0) > t) {
      out[j + 1] = out[j];
      j--;
    }
    out[j + 1] = cur;
  }
  return out;
}
