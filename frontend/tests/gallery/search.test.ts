import { describe, expect, it } from 'vitest';
import { findMoments } from '../../src/gallery/moments';
import { byTaken } from '../../src/gallery/order';
import { parseQuestion } from '../../src/gallery/question';
import { askGallery, findItems, mergeFollowUp } from '../../src/gallery/search';
import { emptyIndex, type GalleryItem, type GalleryPerson } from '../../src/gallery/types';

const NOW = Date.UTC(2026, 2, 10, 12);
const H = 3_600_000;
const D = 24 * H;
let seq = 0;
const item = (o: Partial<GalleryItem> = {}): GalleryItem => {
  const id = `i${++seq}`;
  return { id, path: `/p/${id}.jpg`, name: `${id}.jpg`, kind: 'photo', size: 2000, mtime: 0, seen: 1, ...o };
};

describe('mergeFollowUp', () => {
  const ask = (text: string) => parseQuestion(text, NOW);
  it.each([
    ['my wife at the beach', 'also my son', true, { who: ['wife', 'son'], labels: ['beach'] }],
    ['beach in goa', 'only videos', true, { kind: 'video', labels: ['beach'], regions: ['Goa'] }],
    ['beach in goa', 'christmas 2023', false, { occasion: 'christmas', labels: undefined, regions: undefined }],
    ['my wife at the beach', 'my son', false, { who: ['son'], labels: undefined }],
    ['my wife at the beach', 'start over with dogs', false, { who: undefined, labels: ['dogs'] }],
  ])('%s, then %s', (first, then, merged, want) => {
    const out = mergeFollowUp(ask(first), ask(then), then);
    expect(out.merged).toBe(merged);
    expect(out.q).toMatchObject(Object.fromEntries(Object.entries(want).filter(([, v]) => v !== undefined)));
    for (const [k, v] of Object.entries(want)) if (v === undefined) expect((out.q as Record<string, unknown>)[k], k).toBeUndefined();
  });
});

describe('findItems', () => {
  it('needs a left-over word only when some item carries it', () => {
    const board = item({ labels: [['snowboard', 0.6]] });
    const weak = item({ labels: [['snowboard', 0.1]] });
    const other = item({ labels: [['dog', 0.9]] });
    const f = findItems([board, weak, other], parseQuestion('snowboard', NOW), []);
    expect(f.items).toEqual([board]);
    expect(f.unused).toEqual([]);
    const g = findItems([board, other], parseQuestion('zorbing', NOW), []);
    expect(g.unused).toEqual(['zorbing']);
    expect(g.items.length).toBe(2);
  });

  it('asks about roles that name nobody and matches named people together', () => {
    const people: GalleryPerson[] = [
      { id: 'pa', name: 'Anna', faces: 2 }, { id: 'pb', name: 'Ben', faces: 2 }, { id: 'pc', name: 'Cleo', faces: 2 },
      { id: 'pw', name: 'my wife', faces: 1 },
    ];
    const face = (person: string) => ({ x: 0, y: 0, w: 0.2, h: 0.2, person });
    const items = [item({ faces: [face('pa'), face('pb')] }), item({ faces: [face('pb'), face('pc')] }), item({ faces: [face('pw')] })];
    const index = { ...emptyIndex(), items, people, updated: 1 };
    expect(askGallery(index, 'my husband', NOW).found.missing).toEqual(['husband']);
    expect(askGallery(index, 'my wife', NOW).found.items).toEqual([items[2]]);
    expect(askGallery(index, 'anna and ben', NOW).found.items).toEqual([items[0]]);
    expect(askGallery(index, 'anna, ben and cleo', NOW).found.items).toEqual([]);
  });

  it('filters by date, kind, camera and nearness to a named city', () => {
    const goa = item({ taken: Date.UTC(2025, 5, 3), kind: 'video', lat: 15.5, lon: 73.83, make: 'Apple', model: 'iPhone 15' });
    const late = item({ taken: Date.UTC(2025, 6, 3), kind: 'video', cc: 'IN', make: 'Apple', model: 'iPhone 15' });
    const photo = item({ taken: Date.UTC(2025, 5, 4), cc: 'IN' });
    const f = findItems([late, photo, goa], parseQuestion('videos only in june on my iphone', NOW), []);
    expect(f.items).toEqual([goa]);
  });
});

describe('findMoments', () => {
  const trip = (count: number) => {
    // home is Pune; two away sessions in Goa a day apart
    const homeItems = Array.from({ length: 20 }, (_, k) => item({ taken: Date.UTC(2025, 0, 1) + k * 3 * D, city: 'Pune' }));
    const away = Array.from({ length: count }, (_, k) => item({ taken: Date.UTC(2025, 9, 4, 9) + (k < count / 2 ? k * H / 4 : D + k * H / 4), city: 'Goa' }));
    return [...homeItems, ...away];
  };
  it('needs twelve dated items', () => {
    expect(findMoments(Array.from({ length: 11 }, (_, k) => item({ taken: NOW - k * D })), NOW)).toEqual([]);
  });
  it.each([[14, 0], [15, 1]])('a trip of %i pictures gives %i trip cards', (count, cards) => {
    const trips = findMoments(trip(count), NOW).filter((m) => m.kind === 'trip');
    expect(trips.length).toBe(cards);
    if (cards) expect(trips[0]).toMatchObject({ title: 'Trip to Goa', place: 'Goa' });
  });
  it('offers the same days three years ago', () => {
    const filler = Array.from({ length: 12 }, (_, k) => item({ taken: Date.UTC(2020, 0, 1) + k * 10 * D }));
    const back = Array.from({ length: 8 }, (_, k) => item({ taken: Date.UTC(2023, 2, 10, 8) + k * H }));
    const card = findMoments([...filler, ...back], NOW).find((m) => m.kind === 'onthisday');
    expect(card).toMatchObject({ id: 'otd:2023', title: '3 years ago', sub: '10 March 2023 · 8 photos and videos' });
  });
});

describe('ordering by time', () => {
  it('matches a plain stable sort: milliseconds within a second, ties and undated items', () => {
    const base = Date.UTC(2024, 5, 1, 10);
    const times = [base + 900, base + 100, base + 100, undefined, base - 5 * D, base + 1000, base + 999, Date.UTC(1960, 0, 1)];
    const items = times.map((taken) => item({ taken }));
    const plain = [...items].sort((a, b) => (a.taken ?? 0) - (b.taken ?? 0));
    expect(byTaken(items).map((i) => i.id)).toEqual(plain.map((i) => i.id));
    // a span too long to pack still sorts
    const far = [item({ taken: 8e15 }), item({ taken: -8e15 }), item({ taken: 0 })];
    expect(byTaken(far).map((i) => i.taken)).toEqual([-8e15, 0, 8e15]);
  });
});
