// Items in order of when they were taken (no date first), without a comparator: a numeric
// sort of packed keys is several times quicker on a whole gallery.
import type { GalleryItem } from './types';

export interface Sorted {
  items: GalleryItem[];
  // the items' taken times (0 without), in the same order: typed reads beat reading the items
  taken: Float64Array;
}

// With datedOnly, items without a time (or with NaN) are left out.
export function sortTaken(given: GalleryItem[], datedOnly = false): Sorted {
  // one read of every item's time: items of many shapes make property reads dear
  let times = new Float64Array(given.length);
  let items = given;
  let n = 0;
  let min = Infinity;
  let max = -Infinity;
  if (datedOnly) items = [];
  for (const i of given) {
    const taken = i.taken;
    let t: number;
    if (typeof taken === 'number' && taken === taken) t = taken;
    else if (datedOnly) continue;
    else t = 0; // NaN sorts as undated
    if (datedOnly) items.push(i);
    times[n++] = t;
    if (t < min) min = t;
    if (t > max) max = t;
  }
  if (n < times.length) times = times.subarray(0, n);
  const bits = Math.ceil(Math.log2(n + 1));
  const span = Math.floor((max - min) / 1000);
  // seconds and position must fit the 53 bits of a double; else the plain sort
  if (n < 2 || !Number.isFinite(span) || span * 2 ** bits >= 2 ** 52) {
    const order = Array.from({ length: n }, (_, k) => k).sort((a, b) => times[a] - times[b]);
    return { items: order.map((k) => items[k]), taken: Float64Array.from(order, (k) => times[k]) };
  }
  const keys = new Float64Array(n);
  const mask = 2 ** bits;
  for (let k = 0; k < n; k++) keys[k] = Math.floor((times[k] - min) / 1000) * mask + k;
  keys.sort();
  const out = new Array<GalleryItem>(n);
  const taken = new Float64Array(n);
  for (let k = 0; k < n; k++) {
    const at = keys[k] % mask;
    out[k] = items[at];
    taken[k] = times[at];
  }
  // within a second the milliseconds decide; equal times keep their given order
  for (let k = 1; k < n; k++) {
    const t = taken[k];
    if (taken[k - 1] <= t) continue;
    const cur = out[k];
    let j = k - 1;
    while (j >= 0 && taken[j] > t) {
      out[j + 1] = out[j];
      taken[j + 1] = taken[j];
      j--;
    }
    out[j + 1] = cur;
    taken[j + 1] = t;
  }
  return { items: out, taken };
}

export const byTaken = (items: GalleryItem[]): GalleryItem[] => sortTaken(items).items;

// The first position whose time is at least t (or, with after, above t).
export function firstAt(taken: Float64Array, t: number, after = false): number {
  let [lo, hi] = [0, taken.length];
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (after ? taken[mid] <= t : taken[mid] < t) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
