import { describe, expect, it } from 'vitest';
import type { SettingsRecord } from '../../src/bridge';
import type { MediaItem } from '../../src/make/rights';
import { addedText, brollSeconds, canPlaceBroll, notFoundText, placeShot, poolItem, shotSearcher, shotWant } from '../../src/editor-panels/shots';
import { mainClip, timelineOf } from '../edit/helpers';

const settings = (over: Partial<SettingsRecord> = {}): SettingsRecord => ({ keys: {}, language: '', vocab: '', quality: 'best', theme: 'dark', bigText: false, recentMusic: [], ...over });
const item = (over: Partial<MediaItem> = {}): MediaItem => ({ key: 'stock:1', name: 'Beans', type: 'video', ...over });

describe('a shot at the playhead', () => {
  it.each([
    // playhead, item length, → start, length
    [2, 8, 2, 4],
    [2, undefined, 2, 3],
    [2, 1, 2, 1.5],
    // near the end the shot starts earlier so all of it plays inside the video
    [9.5, 8, 8.5, 1.5],
    [10, 8, 8.5, 1.5],
    [8.8, 2, 8.5, 1.5],
  ])('at %d s with a %s s item starts at %d s for %d s', (playhead, dur, at, len) => {
    const tl = timelineOf([mainClip('a', 0, 10)]);
    const { tl: out, clip } = placeShot(tl, item({ dur }), playhead);
    expect(clip.at).toBeCloseTo(at, 9);
    expect(clip.dur).toBeCloseTo(len, 9);
    expect(clip.at + clip.dur).toBeLessThanOrEqual(out.duration + 1e-9);
    expect(out.tracks.find((t) => t.id === 'broll')!.clips).toContainEqual(clip);
    expect(tl.tracks[1].clips).toEqual([]);
  });

  it('takes the kind and the credit of the item', () => {
    const tl = timelineOf([mainClip('a', 0, 10)]);
    const { clip } = placeShot(tl, item({ type: 'image', lic: { source: 'pexels', terms: '', by: 'Ana', at: 0, people: 'none' } }), 1);
    expect(clip).toMatchObject({ kind: 'image', in: 0, fit: 'fill', credit: 'by Ana' });
    expect(clip.auto).toBeUndefined();
    expect(brollSeconds(placeShot(tl, item({ dur: 2.6 }), 1).tl)).toBe(3);
  });

  it('says where the shot came from, and why nothing was found', () => {
    expect(addedText(65, item({ lic: { source: 'own', terms: '', at: 0, people: 'own' } }))).toBe('Added at 1:05: from your Gallery');
    expect(addedText(3, item({ lic: { source: 'pixabay', terms: '', by: 'Li', at: 0, people: 'none' } }))).toBe('Added at 0:03: free from Pixabay, by Li');
    expect(addedText(3, item({ lic: { source: 'pexels', terms: '', at: 0, people: 'none' } }))).toBe('Added at 0:03: free from Pexels');
    expect(addedText(3, item())).toBe('Added at 0:03: from your shots');
    const keyed = settings({ stockKeys: { pexels: 'k' } });
    expect(notFoundText('beans', keyed, 'talking')).toBe('Nothing found for "beans". Try other words.');
    expect(notFoundText('beans', settings({ licence: 'L' }), 'promo')).toBe('Nothing found for "beans". Adverts only use free stock with nobody in it, so try a scene or an object.');
    expect(notFoundText('beans', settings(), 'talking')).toBe('Nothing in your Gallery. Add a free Pexels or Pixabay key in Profile → Advanced for stock.');
    expect(shotWant('youtube', 'product')).toEqual({ shape: 'landscape', people: 'none' });
    expect(shotWant('square', 'vlog')).toEqual({ shape: 'square', people: 'any' });
    expect(shotWant('reel', 'talking').shape).toBe('portrait');
  });

  it('keeps the newest search when an older one answers later', async () => {
    const answers = new Map<string, (m: MediaItem | null) => void>();
    const search = shotSearcher((q) => new Promise((ok) => answers.set(q, ok)));
    const old = search('city');
    const fresh = search('beach');
    answers.get('beach')!(item({ key: 'stock:beach' }));
    answers.get('city')!(item({ key: 'stock:city' }));
    expect(await fresh).toEqual({ item: item({ key: 'stock:beach' }) });
    expect(await old).toBeNull();
  });

  it('drops the failure of an older search but reports the newest one', async () => {
    const search = shotSearcher(async (q) => {
      if (q === 'bad') throw new Error('Could not reach the stock site');
      return null;
    });
    const old = search('bad');
    const fresh = search('ok');
    expect(await old).toBeNull();
    expect(await fresh).toEqual({ item: null });
    await expect(search('bad')).rejects.toThrow('Could not reach the stock site');
  });

  it.each([
    ['signed out with no keys and no clips', 0, {}, false],
    ['with own clips', 2, {}, true],
    ['with a Pixabay key', 0, { stockKeys: { pixabay: 'k' } }, true],
    ['signed in', 0, { licence: 'L' }, true],
    ['with only a model key', 0, { keys: { openai: 'sk' } }, false],
  ])('offers "Place B-roll" %s: %s', (_what, pool, over, want) => {
    expect(canPlaceBroll(pool as number, settings(over as Partial<SettingsRecord>))).toBe(want);
  });

  it('adds own files as pictures or videos by their extension', () => {
    expect(poolItem('/a/b/Shot.HEIC', 'Shot.HEIC', 'u').type).toBe('image');
    expect(poolItem('/a/b/clip.mov', 'clip.mov', 'u')).toEqual({ key: 'pool:/a/b/clip.mov', name: 'clip.mov', path: '/a/b/clip.mov', url: 'u', type: 'video' });
  });
});
