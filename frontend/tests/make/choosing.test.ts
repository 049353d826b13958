// Music for a mood, media rights and the licence note, the pool of stock finds and the B-roll fill.
import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import { setTransport } from '../../src/bridge/transport';
import { defaultSettings, type SettingsRecord } from '../../src/bridge';
import { emptyTimeline } from '../../src/edit/model';
import { presetOptions } from '../../src/edit/options';
import { STYLE_PRESETS } from '../../src/edit/formats';
import {
  chooseMusic, fillBroll, findInPool, findStockMedia, kindOfStyle, licenceNote, licenceOf, loadPool, mergeScriptDecisions, projectTag, rankByMood,
  readCatalog, readDecisions, rememberStock, resetMusicCatalog, rightsMessage, rightsProblems, savePool, searchWords, stockToMedia, type MediaItem,
  type MusicTrack,
} from '../../src/make';
import { fakeCore, memoryStorage, tx } from './fake';

const track = (file: string, mood: string, extra: Partial<MusicTrack> = {}): MusicTrack => ({ ...readCatalog([{ file, mood }])[0], ...extra });

beforeEach(() => {
  (globalThis as { localStorage?: Storage }).localStorage = memoryStorage();
});

afterEach(() => {
  setTransport(null);
  resetMusicCatalog();
});

describe('music', () => {
  const lib = [track('a.mp3', 'calm'), track('b.mp3', 'chill'), track('c.mp3', 'chill', { tags: ['vlog'] }), track('d.mp3', 'upbeat')];

  test('the catalogue is read from a list or an object; entries without a file are dropped', () => {
    const doc = { tracks: [{ file: 'x.mp3', title: 'X', mood: 'Chill', genre: 'LoFi', tags: ['Vlog', 3], energy: 0.3, bpm: 'fast', credit: 'X by Snipora' }, { title: 'no file' }] };
    expect(readCatalog(doc)).toEqual([{ key: 'lib:x.mp3', name: 'X', url: '/music/x.mp3', mood: 'chill', genre: 'lofi', tags: ['vlog'], credit: 'X by Snipora', energy: 0.3 }]);
    expect(readCatalog([{ file: 'y.mp3' }])[0].name).toBe('y');
  });

  test('"chill": calm scores 1, chill at least 4; only the chill tracks are candidates', async () => {
    expect(rankByMood(lib, 'chill').map((t) => t.key)).toEqual(['lib:b.mp3', 'lib:c.mp3', 'lib:a.mp3']);
    resetMusicCatalog(lib);
    fakeCore({ library_list: () => [] });
    const picks = new Set<string>();
    for (const r of [0, 0.5, 0.99]) picks.add((await chooseMusic('chill', defaultSettings(), null, () => r))!.key);
    expect([...picks].sort()).toEqual(['lib:b.mp3', 'lib:c.mp3']);
  });

  test('an unknown mood leaves the whole catalogue; a preferred key among the candidates wins', async () => {
    expect(rankByMood(lib, 'spooky')).toBe(lib);
    resetMusicCatalog(lib);
    fakeCore({ library_list: () => [] });
    expect((await chooseMusic('chill', defaultSettings(), 'lib:c.mp3', () => 0))!.key).toBe('lib:c.mp3');
    expect((await chooseMusic('chill', defaultSettings(), 'lib:d.mp3', () => 0))!.key).toBe('lib:b.mp3');
  });

  test('a recent own file wins; a recent library key is not chosen by that rule', async () => {
    resetMusicCatalog(lib);
    fakeCore({ library_list: () => [['song.mp3', '/m/song.mp3', 5]] });
    const s: SettingsRecord = { ...defaultSettings(), recentMusic: ['lib:d.mp3', 'own:/m/song.mp3'] };
    expect((await chooseMusic('chill', s, null, () => 0))!.key).toBe('own:/m/song.mp3');
    const onlyLib: SettingsRecord = { ...defaultSettings(), recentMusic: ['lib:d.mp3'] };
    expect((await chooseMusic('chill', onlyLib, null, () => 0))!.key).toBe('lib:b.mp3');
  });
});

describe('media rights', () => {
  const credits = (key: string) => (key === 'lib:song.mp3' ? 'Song by Snipora' : null);
  const stock = (credit: string): MediaItem => ({ key: 'stock:https://x/1.mp4', name: 'beach', type: 'video', credit });

  test('licences derived from the key', () => {
    expect(licenceOf(stock('Photo by Jane Doe on Pexels'), credits)).toMatchObject({ source: 'pexels', by: 'Jane Doe', people: 'unknown' });
    expect(licenceOf(stock('Video by Max on Pixabay'), credits)).toMatchObject({ source: 'pixabay', by: 'Max' });
    expect(licenceOf(stock('somewhere'), credits)).toBeNull();
    expect(licenceOf({ key: 'lib:song.mp3' }, credits)).toMatchObject({ source: 'library', by: 'Song by Snipora', people: 'none' });
    expect(licenceOf({ key: 'lib:gone.mp3' }, credits)).toBeNull();
    expect(licenceOf({ key: 'sfx:whoosh' }, credits)).toMatchObject({ source: 'drawn', terms: 'Sound effect made by Snipora.' });
    expect(licenceOf({ key: 'pool:/a.jpg' }, credits)?.source).toBe('own');
  });

  test('a library key missing from the catalogue blocks the save; unjudged stock blocks "brand" but not "vlog"; exempt keys pass', () => {
    const items = [{ key: 'lib:gone.mp3', name: 'gone', type: 'audio' as const }, stock('Photo by Jane on Pexels')];
    expect(rightsProblems(items, 'vlog', credits).map((p) => p.item.name)).toEqual(['gone']);
    const brand = rightsProblems(items, 'brand', credits);
    expect(brand.map((p) => p.item.name)).toEqual(['gone', 'beach']);
    expect(rightsMessage(brand)).toBe('Not saved: gone: we do not know where it came from or its licence. Replace it, or add it again from your own files. (and 1 more)');
    expect(rightsProblems([items[1]], 'brand', credits, new Set([items[1].key]))).toEqual([]);
  });

  test('the licence note lists each item once', () => {
    const s = stock('Photo by Jane on Pexels');
    const note = licenceNote('My video', [s, s, { key: 'lib:song.mp3', name: 'Song', type: 'audio' }], credits, new Date(Date.UTC(2026, 0, 2)));
    expect(note).toBe(
      [
        'Licences for "My video"',
        'Made with Snipora on 2026-01-02.',
        '',
        '- beach (video)',
        '  Source: pexels, by Jane',
        '  Terms: Pexels licence: free for commercial use, no attribution required. Recognisable people must not appear to endorse a product.',
        '- Song (audio)',
        '  Source: library, by Song by Snipora',
        '  Terms: Snipora music library: licensed for commercial use in videos made with Snipora.',
        '',
        'Graphics, captions and animations were drawn by Snipora inside this video.',
      ].join('\n'),
    );
  });
});

describe('the pool', () => {
  const item = (url: string, w = 1080, h = 1920) => stockToMedia({ url, type: 'video', w, h, credit: 'Video by A on Pexels' }, 'coffee', 'none');

  test('search words drop short and common words', () => {
    expect(searchWords('The B-roll shot of a Coffee-cup, coffee!')).toEqual(['coffee-cup', 'coffee']);
  });

  test('a used entry loses 0.02 a use, at most 0.2', () => {
    rememberStock(item('u1'), 'fresh coffee beans', 'none', 0);
    rememberStock(item('u2'), 'fresh coffee beans', 'none', 0);
    const pool = loadPool();
    Object.assign(pool.find((e) => e.media.url === 'u1')!, { used: 10, added: 1 });
    Object.assign(pool.find((e) => e.media.url === 'u2')!, { used: 20, added: 2 });
    savePool(pool);
    // Both lose 0.2: the first of equal scores (newest first) wins.
    const first = findInPool('fresh coffee beans', { people: 'any', shape: 'portrait' }, new Set())!;
    expect(first.url).toBe('u2');
    expect(loadPool().find((e) => e.media.url === 'u2')!.used).toBe(21);
  });

  test('a query needs two of its words; "none" refuses entries with people; used keys are skipped', () => {
    rememberStock(item('u1'), 'fresh coffee beans', 'stock-free', 2);
    expect(findInPool('coffee', { people: 'any', shape: 'portrait' }, new Set())?.url).toBe('u1');
    expect(findInPool('coffee tea', { people: 'any', shape: 'portrait' }, new Set())).toBeNull();
    expect(findInPool('fresh coffee', { people: 'none', shape: 'portrait' }, new Set())).toBeNull();
    expect(findInPool('fresh coffee', { people: 'any', shape: 'portrait' }, new Set(['stock:u1']))).toBeNull();
  });

  test('with no stock keys and no account only the pool answers, and no search is sent', async () => {
    const core = fakeCore({ stock_file: (a) => '/cache/stock/' + String(a.url) + '.mp4' });
    rememberStock(item('u1'), 'fresh coffee beans', 'none', 0);
    expect(await findStockMedia(defaultSettings(), 'coffee beans', { people: 'any', shape: 'portrait' }, new Set())).toMatchObject({ url: 'u1', path: '/cache/stock/u1.mp4' });
    expect(await findStockMedia(defaultSettings(), 'mountain lake', { people: 'any', shape: 'portrait' }, new Set())).toBeNull();
    expect(core.calls.map((c) => c.command)).toEqual(['stock_file']);
  });

  test('a pooled clip that cannot be fetched again gives way to a search', async () => {
    fakeCore({
      stock_file: (a) => {
        if (a.url === 'u1') throw new Error('Could not download the stock clip (status 404)');
        return '/cache/stock/fresh.mp4';
      },
      stock_search: () => JSON.stringify({ items: [{ url: 'https://v/fresh.mp4', type: 'video', credit: 'Video by B on Pexels' }] }),
    });
    rememberStock(item('u1'), 'fresh coffee beans', 'none', 0);
    const s: SettingsRecord = { ...defaultSettings(), stockKeys: { pexels: 'px' } };
    expect(await findStockMedia(s, 'coffee beans', { people: 'any', shape: 'portrait' }, new Set())).toMatchObject({ url: 'https://v/fresh.mp4', path: '/cache/stock/fresh.mp4' });
  });
});

describe('the B-roll fill', () => {
  const t = tx([...Array(8)].map((_, i) => `This is sentence ${i} about the big coffee machine here.`), 0.5);
  const mainOnly = () => {
    const tl = emptyTimeline();
    const d = t.words[t.words.length - 1].e;
    tl.tracks[0].clips = [{ id: 'm', kind: 'main', src: 'main', in: 0, at: 0, dur: d }];
    tl.duration = d;
    return tl;
  };
  const decisions = readDecisions({ broll: [{ id: 1, query: 'coffee machine' }, { id: 4, query: 'coffee machine' }] }, t.sentences.length, t);

  test('two slots with the same query get two different items; the user\'s clips stay; product style asks for no people', async () => {
    const asked: Record<string, unknown>[] = [];
    let n = 0;
    const fetched: unknown[] = [];
    fakeCore({
      stock_search: (a) => {
        asked.push(a);
        return JSON.stringify({ items: [{ url: `https://v/${n++}.mp4`, type: 'video', w: 1080, h: 1920, credit: 'Video by A on Pexels' }, { url: `https://v/${n++}.mp4`, type: 'video', credit: 'Video by B on Pexels' }] });
      },
      // The first find cannot be downloaded: the next one takes its place.
      stock_file: (a) => {
        fetched.push(a.url);
        if (a.url === 'https://v/0.mp4') throw new Error('Could not download the stock clip (status 404)');
        return '/cache/stock/' + String(a.url).slice(10);
      },
    });
    const s: SettingsRecord = { ...defaultSettings(), stockKeys: { pexels: 'px' } };
    const tl = mainOnly();
    tl.tracks[1].clips = [{ id: 'mine', kind: 'image', src: 'add:/me.jpg', at: 20, dur: 2 }];
    const media: Record<string, unknown> = {};
    const placed = await fillBroll({ timeline: tl, transcript: t, decisions, options: presetOptions('talking', 'reel'), settings: s, pool: [], media });
    const auto = tl.tracks[1].clips.filter((c) => c.auto);
    expect(placed).toBe(2);
    expect(new Set(auto.map((c) => c.src)).size).toBe(2);
    expect(tl.tracks[1].clips.some((c) => c.id === 'mine')).toBe(true);
    expect(auto[0]).toMatchObject({ kind: 'video', fit: 'fill', q: 'coffee machine', credit: 'Video by B on Pexels', in: 0 });
    expect(media[auto[0].src!]).toMatchObject({ url: 'https://v/1.mp4', path: '/cache/stock/1.mp4', lic: { source: 'pexels', people: 'unknown' } });
    expect(fetched.slice(0, 2)).toEqual(['https://v/0.mp4', 'https://v/1.mp4']);
    expect(auto.map((c) => c.src)).not.toContain('stock:https://v/0.mp4');
    expect(asked[0]).toMatchObject({ provider: 'pexels', key: 'px', query: 'coffee machine', orientation: 'portrait', kind: 'video', n: 3 });

    await fillBroll({ timeline: mainOnly(), transcript: t, decisions, options: presetOptions('product', 'youtube'), settings: s, pool: [], media: {} });
    expect(asked[asked.length - 1]).toMatchObject({ orientation: 'landscape', n: 8 });
  });

  test('a query seen in the previous fill reuses its item once; the own pool is taken in turn', async () => {
    fakeCore({});
    const pool: MediaItem[] = [{ key: 'pool:/1.jpg', name: '1', type: 'image' }, { key: 'pool:/2.jpg', name: '2', type: 'image' }];
    const tl = mainOnly();
    const media: Record<string, unknown> = { 'stock:old': { key: 'stock:old', name: 'old', type: 'video', credit: 'Video by A on Pexels' } };
    tl.tracks[1].clips = [{ id: 'x', kind: 'video', src: 'stock:old', at: 3, dur: 2, auto: true, q: 'coffee machine' }];
    await fillBroll({ timeline: tl, transcript: t, decisions, options: presetOptions('talking', 'reel'), settings: defaultSettings(), pool, media });
    expect(tl.tracks[1].clips.map((c) => c.src)).toEqual(['stock:old', 'pool:/1.jpg']);
    expect(tl.tracks[1].clips[1].kind).toBe('image');
  });
});

describe('small rules of the make', () => {
  test('the project tag names the file and its length', () => {
    expect(projectTag({ path: '/v/a.mp4' }, 12.34)).toBe(projectTag({ path: '/v/a.mp4', name: 'x' }, 12.3));
    expect(projectTag({ path: '/v/a.mp4' }, 12.34)).not.toBe(projectTag({ path: '/v/b.mp4' }, 12.34));
    expect(projectTag({ name: 'a.mp4' }, 61)).toMatch(/^v[0-9a-z]+1p$/);
  });

  test('kinds of video from every style', () => {
    const kinds = Object.fromEntries(STYLE_PRESETS.map((p) => [p.id, kindOfStyle(p.id)]));
    expect(kinds).toEqual({
      talking: 'talking', reels: 'talking', vlog: 'talking', travel: 'travel', podcast: 'podcast', product: 'product', promo: 'product',
      commercial: 'product', brand: 'talking', event: 'travel', entertainment: 'entertainment', educational: 'educational', gaming: 'gaming', custom: 'talking',
    });
    expect([undefined, 'tutorial', 'unknown'].map(kindOfStyle)).toEqual(['talking', 'talking', 'talking']);
  });

  test('decisions that follow the script', () => {
    const d = readDecisions({ drop: [2, 5], broll: [{ id: 3, query: 'ai' }, { id: 9, query: 'ai far' }], bigwords: [{ id: 6, text: 'big' }] }, 12, null);
    const m = mergeScriptDecisions(d, { broll: [{ id: 4, query: 'script' }], text: [{ id: 5, text: 'SALE' }], gfx: [] });
    expect(m.drop).toEqual([2]);
    expect(m.broll.map((b) => b.id)).toEqual([4, 9]);
    expect(m.bigwords.map((b) => b.id)).toEqual([5]);
  });
});

describe('the save-time check', () => {
  const credits = (key: string) => (key === 'lib:song.mp3' ? 'Song by Snipora' : null);
  const tl = (clips: { kind: string; src?: string; credit?: string; montage?: boolean }[], hidden = false) => ({
    tracks: [{ kind: 'video', clips: [{ kind: 'main', src: 'main' }] }, { kind: 'video', hidden, clips }],
  });

  test('a clip whose media is missing from the map stands for an unknown item named by its key', async () => {
    const { saveRightsCheck } = await import('../../src/make');
    expect(saveRightsCheck(tl([{ kind: 'video', src: 'stock:https://x/a/beach.mp4' }]), {}, 'vlog', credits)).toBe(
      'Not saved: beach.mp4: we do not know where it came from or its licence. Replace it, or add it again from your own files.',
    );
    expect(saveRightsCheck(tl([{ kind: 'video', src: 'stock:https://x/a/beach.mp4', credit: 'Video by A on Pexels' }]), {}, 'vlog', credits)).toBeNull();
    expect(saveRightsCheck(tl([{ kind: 'video', src: 'stock:https://x/b.mp4' }], true), {}, 'vlog', credits)).toBeNull();
  });

  test('a montage clip\'s stock source is not checked for people', async () => {
    const { saveRightsCheck } = await import('../../src/make');
    const clip = { kind: 'video', src: 'stock:https://x/b.mp4', credit: 'Video by A on Pexels' };
    expect(saveRightsCheck(tl([clip]), {}, 'brand', credits)).toMatch(/^Not saved: b.mp4: it may show real people/);
    expect(saveRightsCheck(tl([{ ...clip, montage: true }]), {}, 'brand', credits)).toBeNull();
  });
});

describe('picture-mix rebuilds', () => {
  const t = tx([...Array(8)].map((_, i) => `This is sentence ${i} about the big coffee machine here.`), 0.5);
  const project = () => {
    const tl = emptyTimeline();
    const d = t.words[t.words.length - 1].e;
    tl.tracks[0].clips = [{ id: 'm', kind: 'main', src: 'main', in: 0, at: 0, dur: d }];
    tl.tracks[1].clips = [{ id: 'b', kind: 'video', src: 'stock:x', at: 4, dur: 2, auto: true, q: 'coffee machine' }];
    tl.duration = d;
    return {
      id: 'p1', name: 'P', created: 0, updated: 0, src: {}, info: { width: 1080, height: 1920, duration: d, hasAudio: true, fps: 30 },
      opts: presetOptions('talking', 'reel'), sound: { raw: null, clean: null, env: null }, transcript: t,
      ai: readDecisions({ broll: [{ id: 1, query: 'coffee machine' }] }, t.sentences.length, t), tl, media: { 'stock:x': { key: 'stock:x', name: 'x', type: 'video' } },
      layers: {}, notes: ['Pictures cover 10% of the video, not the 40% you chose: there were not enough fitting B-roll shots, so the rest shows you talking.', 'Kept note.'], faces: null,
    };
  };

  test('no choice keeps B-roll as it is and only refreshes the notes', async () => {
    const { applyPictureMix } = await import('../../src/make');
    const core = fakeCore({});
    const p = project();
    const out = await applyPictureMix(p as never, defaultSettings(), null);
    expect(out.tl).toEqual(p.tl);
    expect(out.notes).toEqual(['Kept note.']);
    expect(core.calls).toEqual([]);
  });

  test('an explicit mix refills B-roll and says when animations need the Graphics panel', async () => {
    const { applyPictureMix } = await import('../../src/make');
    fakeCore({});
    const out = await applyPictureMix(project() as never, defaultSettings(), { talk: 0.6, anim: 0.5, where: 'spread' });
    expect(out.opts).toMatchObject({ ownShare: 0.6, animShare: 0.5, mixAuto: false });
    expect(out.notes).toContain('For animations, tap Make graphics in Graphics.');
    expect(out.notes.filter((n) => n.startsWith('Pictures cover')).length).toBeLessThanOrEqual(1);
  });

  test('the automatic mix of a talking video with nobody on camera', async () => {
    const { chooseAutoMix } = await import('../../src/make');
    const o = chooseAutoMix(presetOptions('talking', 'reel'), { duration: 40, transcript: t, faces: { step: 0.5, boxes: [null, null, null, null], by: 'native' } });
    expect(o.picAuto).toMatchObject({ talk: 0.85, anim: 0.6, where: 'explain' });
    const explicit = { ...presetOptions('talking', 'reel'), animShare: 0.2, ownShare: 0.9 };
    expect(chooseAutoMix(explicit, { duration: 40, transcript: t })).toBe(explicit);
    // An educational video gets the lesson's mix, a vlog the talking one.
    expect(chooseAutoMix(presetOptions('educational', 'reel'), { duration: 40, transcript: t }).picAuto?.why).toBe('A lesson: animations and pictures show each idea while you explain.');
    expect(chooseAutoMix(presetOptions('vlog', 'reel'), { duration: 40, transcript: t }).picAuto?.why).toMatch(/^(Mostly you talking|You explain a lot)/);
  });
});
