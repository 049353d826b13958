import { describe, expect, it } from 'vitest';
import { emptyTimeline } from '../../src/edit/model';
import { addTitleHook, pickBestShots, placement, planMontage, shotStarts } from '../../src/gallery/montage';
import type { GalleryItem } from '../../src/gallery/types';

const item = (id: string, o: Partial<GalleryItem> = {}): GalleryItem => ({
  id, path: `/p/${id}.jpg`, name: `${id}.jpg`, kind: 'photo', size: 2000, mtime: 0, seen: 1, ...o,
});
const found = (items: GalleryItem[]) => ({ asked: 'beach in goa', q: { words: [] }, items });

describe('montage timing', () => {
  it('five photos for a reel last 11.2 s with 0.45 s cross-fades', () => {
    const { shots } = planMontage(found([1, 2, 3, 4, 5].map((k) => item(`i${k}`, { taken: k * 1e9 }))), 'reel', false, '');
    expect(shots.map((s) => s.dur)).toEqual([2.6, 2.6, 2.6, 2.6, 2.6]);
    expect(shotStarts(shots, 0.45).total).toBeCloseTo(11.2, 6);
  });

  it('a 3 s video among photos plays whole from its start', () => {
    const items = [item('a'), item('v', { kind: 'video', dur: 3 }), item('b'), item('c'), item('d')];
    const v = planMontage(found(items), 'reel', false, '').shots[1];
    expect(v).toMatchObject({ dur: 3, from: 0 });
  });

  it('unticked items stay out and the name comes from the question', () => {
    const { shots, meta } = planMontage({ ...found([item('a'), item('b')]), unticked: new Set(['a']) }, 'reel', false, '');
    expect(shots.map((s) => s.item.id)).toEqual(['b']);
    expect(meta).toMatchObject({ name: 'Beach in goa', style: 'travel' });
    expect(meta.note).toContain('(beach in goa)');
  });
});

describe('placement', () => {
  it.each([
    ['4:3 in 16:9 gets the blurred background', 1600, 1200, 1920, 1080, false],
    ['3:2 in 16:9 is cropped to cover', 1800, 1200, 1920, 1080, true],
    ['portrait in 16:9 gets the blurred background', 1080, 1920, 1920, 1080, false],
    ['portrait in a reel covers', 1080, 1920, 1080, 1920, true],
  ])('%s', (_, iw, ih, W, H, cover) => {
    expect(placement(iw, ih, W, H).cover).toBe(cover);
  });
});

describe('pickBestShots', () => {
  it('keeps one of each burst, then at most 24', () => {
    // 100 shots a minute apart, in bursts of four near-identical frames
    const hashes = ['0000000000000000', 'ffffffffffffffff', '00000000ffffffff', 'ffffffff00000000'];
    const items = Array.from({ length: 100 }, (_, k) =>
      item(`s${k}`, { taken: k * 60_000, dh: hashes[Math.floor(k / 4) % 4], sharp: 0.3 + (k % 4) * 0.1 }),
    );
    const { keep, dropped } = pickBestShots(items, 24);
    expect(keep.length).toBe(24);
    expect(dropped.filter((d) => d.why === 'same as another shot').length).toBe(75);
    // the sharpest of each burst survived the grouping
    expect(keep.every((k) => Number(k.id.slice(1)) % 4 === 3)).toBe(true);
  });

  it('drops blurry pictures and closed eyes with their reasons', () => {
    const { keep, dropped } = pickBestShots(
      [item('blur', { sharp: 0.05 }), item('shut', { faces: [{ x: 0, y: 0, w: 0.2, h: 0.2, eyes: 0.1 }] }), item('ok', { sharp: 0.6 })],
      24,
    );
    expect(keep.map((k) => k.id)).toEqual(['ok']);
    expect(dropped.map((d) => [d.item.id, d.why])).toEqual([['blur', 'blurry'], ['shut', 'eyes closed']]);
  });
});

describe('addTitleHook', () => {
  it('replaces an early automatic hook with the title', () => {
    const tl = emptyTimeline();
    tl.duration = 5;
    tl.tracks.find((t) => t.kind === 'text')!.clips.push({ id: 'h', kind: 'text', tkind: 'hook', text: 'Old', at: 0.15, dur: 2.6, auto: true });
    const out = addTitleHook(tl, '  Goa 2025 ');
    const texts = out.tracks.find((t) => t.kind === 'text')!.clips;
    expect(texts).toEqual([expect.objectContaining({ tkind: 'hook', text: 'Goa 2025', at: 0.3, dur: 2 })]);
    expect(addTitleHook(tl, '  ')).toBe(tl);
  });
});
