// Stock faces for a montage: the finder's face point lines each face up; without one the
// montage's default eye is used.
import { describe, expect, it } from 'vitest';
import { judgeStock, type PeopleSeen } from '../../src/make/stock';
import { promoTimeline, readBeats, type BeatCard } from '../../src/promo';
import { beatGrid } from '../../src/mix/tempo';
import { fakeCore } from '../make/fake';

const faces = { people: 'faces' as const, type: 'image' as const, shape: 'portrait' };

describe('stock faces for a montage', () => {
  it('keeps the one big face’s point, and drops pictures of no face or a crowd', async () => {
    fakeCore({ stock_preview: (a) => 'p' + String(a.url), stock_file: (a) => '/cache/' + String(a.url).split('/').pop() });
    const seen: Record<string, PeopleSeen | null> = {
      'data:image/jpeg;base64,pa': { n: 1, big: true, face: { x: 0.3, y: 0.2, w: 0.4, h: 0.5 } },
      'data:image/jpeg;base64,pb': { n: 0, big: false },
      'data:image/jpeg;base64,pc': { n: 3, big: false },
      'data:image/jpeg;base64,pd': { n: 1, big: true },
    };
    const items = ['a', 'b', 'c', 'd'].map((k) => ({ url: `https://s/${k}.jpg`, type: 'image', preview: k, credit: 'Photo by A on Pexels' }));
    const got = await judgeStock(items, 'face portrait', faces, new Set(), 16, async (url) => seen[url] ?? null);
    expect(got.map((m) => m.url)).toEqual(['https://s/a.jpg', 'https://s/d.jpg']);
    expect(got[0].face).toEqual({ x: 0.5, y: 0.4, w: 0.4 });
    expect(got[1].face).toBeUndefined();
    // Shots with people asked for "none" never carry a face point.
    const shots = await judgeStock(items.slice(1, 2), 'beach', { people: 'none', shape: 'portrait' }, new Set(), 1, async (url) => seen[url] ?? null);
    expect(shots[0].face).toBeUndefined();
  });

  it('puts each face’s point on its montage frame, and none where the default eye stands in', () => {
    const beats = readBeats([{ kind: 'montage', dur: 3, media: ['a', 'd'] }]);
    const media = {
      a: { key: 'a', name: 'a', type: 'image' as const, face: { x: 0.5, y: 0.4, w: 0.4 } },
      d: { key: 'd', name: 'd', type: 'image' as const },
    };
    const { tl } = promoTimeline(beats, { media, voice: null, music: null, grid: beatGrid(120, 30) });
    const frames = tl.tracks.find((t) => t.id === 'beats')!.clips;
    expect(frames.length).toBeGreaterThan(2);
    for (const c of frames) expect((c.beat as BeatCard).eye).toEqual(c.src === 'a' ? { x: 0.5, y: 0.4, w: 0.4 } : undefined);
  });
});
