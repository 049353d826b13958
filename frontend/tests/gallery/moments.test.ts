import { describe, expect, it } from 'vitest';
import { findMoments, type Moment } from '../../src/gallery/moments';
import type { GalleryItem } from '../../src/gallery/types';
import { plainMoments } from './plainmoments';

const H = 3_600_000;
const D = 24 * H;

// A seeded gallery that looks lived in: bursts of pictures at home, trips of a few days
// elsewhere, some big days, undated and placeless items, given in shuffled order.
function lived(seed: number, now: number): GalleryItem[] {
  const rand = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32);
  const pick = <T>(list: T[]) => list[Math.floor(rand() * list.length)];
  const homes = ['Pune', 'Pune', 'Pune', ''];
  const away = [{ city: 'Goa' }, { city: 'Paris' }, { region: 'Kerala' }, { cc: 'JP' }, { country: 'Italy' }];
  const items: GalleryItem[] = [];
  const add = (taken: number | undefined, place: Partial<GalleryItem>) => {
    const id = `i${items.length}`;
    items.push({
      id, path: `/p/${id}.jpg`, name: `${id}.jpg`, kind: rand() < 0.1 ? 'video' : 'photo', size: 2000, mtime: 0, seen: 1, taken,
      sharp: rand() < 0.2 ? undefined : Math.round(rand() * 10) / 10, thumb: rand() < 0.95 ? `/t/${id}` : undefined,
      faces: rand() < 0.3 ? [{ x: 0, y: 0, w: 0.1, h: 0.1 }] : [], ...place,
    });
  };
  let t = now - 11 * 365 * D;
  while (t < now) {
    const r = rand();
    if (r < 0.08) {
      // a trip: sessions on 2 to 6 days, sometimes with a home picture among them
      const place = pick(away);
      for (let d = 0, days = 2 + Math.floor(rand() * 5); d < days; d++)
        for (let k = 0, n = Math.floor(rand() * 14); k < n; k++) add(t + d * D + k * 20 * 60_000, rand() < 0.1 ? { city: 'Pune' } : place);
      t += 7 * D;
    } else if (r < 0.12) {
      // a big day at home, or a wedding somewhere near
      const place = rand() < 0.7 ? { city: pick(homes) } : pick(away);
      for (let k = 0, n = 25 + Math.floor(rand() * 30); k < n; k++) add(t + k * 9 * 60_000, place);
      t += D;
    } else {
      for (let k = 0, n = Math.floor(rand() * 6); k < n; k++) add(t + k * 30 * 60_000 + Math.floor(rand() * 1000), rand() < 0.6 ? { city: pick(homes) } : {});
      t += Math.floor(rand() * 3 * D);
    }
  }
  for (let k = 0; k < 30; k++) add(undefined, {});
  // exact repeats of one moment and items on the same millisecond
  for (let k = 0; k < 20; k++) add(now - 365 * D + 3 * H, { city: 'Pune' });
  for (let k = items.length - 1; k > 0; k--) {
    const j = Math.floor(rand() * (k + 1));
    [items[k], items[j]] = [items[j], items[k]];
  }
  return items;
}

const flat = (ms: Moment[]) => ms.map((m) => ({ ...m, items: m.items.map((i) => i.id), cover: m.cover.id }));

describe('findMoments matches its plain version', () => {
  // early March, mid-January (the year is last year) and a leap day
  const nows = [Date.UTC(2026, 2, 10, 12), Date.UTC(2025, 0, 15, 8), Date.UTC(2024, 1, 29, 20)];
  it.each([1, 7, 42, 1234, 99999])('on lived-in gallery %i', (seed) => {
    for (const now of nows) {
      const items = lived(seed, now);
      const quick = findMoments(items, now, 1000);
      expect(flat(quick)).toEqual(flat(plainMoments(items, now, 1000)));
      expect(new Set(quick.map((m) => m.kind)).size).toBeGreaterThanOrEqual(3);
    }
  });
  it('on a gallery sorted newest first, as the reader keeps it', () => {
    const now = Date.UTC(2026, 2, 10, 12);
    const items = lived(5, now).sort((a, b) => (b.taken ?? 0) - (a.taken ?? 0));
    expect(flat(findMoments(items, now, 1000))).toEqual(flat(plainMoments(items, now, 1000)));
  });
  it('leaves out an item whose time is not a number instead of failing', () => {
    const now = Date.UTC(2026, 2, 10, 12);
    const items = lived(3, now);
    const bad = { ...items[0], id: 'bad', taken: Number.NaN };
    expect(flat(findMoments([bad, ...items], now, 1000))).toEqual(flat(plainMoments(items, now, 1000)));
  });
});
