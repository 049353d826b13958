import { describe, expect, it } from 'vitest';
import { normalizeItem } from '../../src/gallery/normalize';
import { diffListing, inRange } from '../../src/gallery/reading';
import { timeLeftText } from '../../src/gallery/job';
import type { GalleryIndex, ListingEntry } from '../../src/gallery/types';

const entry = (name: string, mtime = 0, size = 5000): ListingEntry => ({ id: '/p/' + name, path: '/p/' + name, name, size, mtime });

describe('a reply becomes an item', () => {
  const cases: [string, string, Record<string, unknown>, Record<string, unknown>][] = [
    ['turned 90 degrees: width and height swap', 'a.jpg', { kind: 'photo', rot: 90, w: 4032, h: 3024 }, { w: 3024, h: 4032 }],
    ['turned -90 degrees counts as 270', 'a.jpg', { rot: -90, w: 40, h: 30 }, { w: 30, h: 40 }],
    ['a shouting maker and its name in the model', 'a.jpg', { make: 'NIKON CORPORATION', model: 'NIKON D750' }, { make: 'Nikon', model: 'D750' }],
    ['Co., Ltd. and NUL bytes go', 'a.jpg', { make: 'SAMSUNG Co., Ltd.\0', model: 'SM-G991B\0' }, { make: 'Samsung', model: 'SM-G991B' }],
    ['a short capital maker stays', 'a.jpg', { make: 'HTC Inc.', model: 'HTC One' }, { make: 'HTC', model: 'One' }],
    ['a capture time without seconds', 'a.jpg', { taken: '2023:07:14 18:02' }, { taken: Date.UTC(2023, 6, 14, 18, 2, 0) }],
    ['a video time with its zone, the zone ignored', 'a.mov', { taken: '2021-03-04T05:06:07+0530' }, { taken: Date.UTC(2021, 2, 4, 5, 6, 7), kind: 'video' }],
    ['iso6709 with an altitude', 'v.MP4', { iso6709: '+48.8583+002.2945+035.000/' }, { lat: 48.8583, lon: 2.2945, kind: 'video', city: 'Paris', cc: 'FR' }],
    ['(0, 0) is no position', 'a.jpg', { lat: 0, lon: 0 }, { lat: undefined, cc: undefined }],
    ['faces keep only finite boxes; labels only pairs', 'a.jpg', { faces: [{ x: 0.1, y: 0.1, w: 0.2, h: 0.2, emb: 'AQI=', ek: 'rn' }, { x: 'no' }], labels: [['dog', 0.9], ['cat'], [1, 2]] },
      { faces: [{ x: 0.1, y: 0.1, w: 0.2, h: 0.2, emb: 'AQI=', ek: 'rn' }], labels: [['dog', 0.9]] }],
    ['a duration of 0 is none', 'v.mkv', { dur: 0 }, { dur: undefined, kind: 'video' }],
  ];
  it.each(cases)('%s', (_, name, reply, want) => {
    const item = normalizeItem(entry(name), reply) as unknown as Record<string, unknown>;
    for (const [k, v] of Object.entries(want)) {
      if (v === undefined) expect(k in item, k).toBe(false);
      else expect(item[k], k).toEqual(v);
    }
  });

  it('lets the modification time stand in for a capture time out of range, as local wall clock', () => {
    // 12:00 UTC in Athens in July (three hours ahead) is 15:00 on the wall
    const mtime = Date.UTC(2023, 6, 1, 12, 0, 0);
    expect(normalizeItem(entry('a.jpg', mtime), { taken: '1985:01:01 10:00:00' }).taken).toBe(Date.UTC(2023, 6, 1, 15, 0, 0));
    expect(normalizeItem(entry('a.jpg', 0), { taken: '1985:01:01 10:00:00' }).taken).toBeUndefined();
  });
});

describe('what a reading reads again', () => {
  const index = (mtime: number): GalleryIndex => ({
    v: 1, source: null, people: [], updated: 0,
    items: [{ ...normalizeItem(entry('a.jpg', mtime)), seen: 1 }, { ...normalizeItem(entry('gone.jpg', 1)), seen: 1 }],
  });
  it('keeps a file whose time moved 1.5 s and reads one moved 2.5 s', () => {
    const t = 1_700_000_000_000;
    expect([...diffListing(index(t), [entry('a.jpg', t + 1500)]).keep]).toEqual(['/p/a.jpg']);
    expect([...diffListing(index(t), [entry('a.jpg', t + 2500)]).keep]).toEqual([]);
    expect([...diffListing(index(t), [entry('a.jpg', t, 5001)]).keep]).toEqual([]);
    expect([...diffListing(index(t), [entry('a.jpg', t)]).gone]).toEqual(['/p/gone.jpg']);
  });

  it('filters by capture time, else by the local modification time', () => {
    const day = Date.UTC(2024, 0, 10);
    expect(inRange({ ...entry('a.jpg', 0), taken: day }, { from: day, to: day })).toBe(true);
    expect(inRange({ ...entry('a.jpg', 0), taken: day }, { from: day + 1 })).toBe(false);
    expect(inRange(entry('a.jpg', day), { to: day - 1 }, day)).toBe(false);
    expect(inRange(entry('a.jpg', day), {})).toBe(true);
  });
});

describe('time left as text', () => {
  const cases: [number, string][] = [
    [49, 'less than a minute'], [60, 'about 1 minute'], [300, 'about 5 minutes'], [3599, 'about 1 hour'],
    [9000, 'about 2 hours 30 minutes'], [7140, 'about 2 hours'], [3600 * 2 + 56 * 60, 'about 3 hours'],
  ];
  it.each(cases)('%d s: %s', (s, text) => expect(timeLeftText(s)).toBe(text));
});
