import { describe, expect, it } from 'vitest';
import type { MediaItem } from '../../src/make/rights';
import { beatGrid } from '../../src/mix/tempo';
import { beatHash, beatsFromBrief, promoTimeline, readBeats, type BeatCard } from '../../src/promo';

const spoken = (text: string, start = 0) => text.split(' ').map((w, k) => ({ w, s: start + k * 0.3, e: start + k * 0.3 + 0.25 }));
const cardsOf = (tl: ReturnType<typeof promoTimeline>['tl'], id: string) => tl.tracks.find((t) => t.id === id)?.clips ?? [];

describe('the promo timeline', () => {
  it('lays out a brief with voice and music in the promo tracks', () => {
    const beats = beatsFromBrief('1. music alone 3s\n2. voiceover: "Meet the editor that cuts for you. Drop a clip and it is done."\n3. end card');
    const words = spoken('Meet the editor that cuts for you. Drop a clip and it is done.', 0.3);
    const { tl, timed } = promoTimeline(beats, { media: {}, voice: { key: 'voice:vo.m4a', words, dur: 5 }, music: { key: 'music:a' }, grid: beatGrid(120, 30) });
    expect(tl.tracks.map((t) => t.id)).toEqual(['main', 'cards', 'voice', 'sfx', 'music']);
    // With a voice-over, a wordless opening before a voiced beat gives way to the voice.
    expect(timed.map((b) => b.kind)).toEqual(['shot', 'shot', 'endcard']);
    const voice = cardsOf(tl, 'voice');
    // The two voiced beats play on from one another: one clip reading from the first word.
    expect(voice).toHaveLength(1);
    expect(voice[0]).toMatchObject({ src: 'voice:vo.m4a', at: 0, in: 0.18 });
    expect(cardsOf(tl, 'music')).toEqual([expect.objectContaining({ at: 0, dur: tl.duration })]);
    const end = cardsOf(tl, 'cards').at(-1)!;
    expect((end.beat as BeatCard).kind).toBe('endcard');
    // An end card more than 2.5 s in gets the riser and the boom.
    expect(cardsOf(tl, 'sfx').map((c) => c.src)).toEqual(expect.arrayContaining(['sfx:riser', 'sfx:boom']));
  });

  it('splits a voiced device beat into shots on the recording, with steps', () => {
    const media: Record<string, MediaItem> = { rec: { key: 'rec', name: 'screen.mov', type: 'video', dur: 20 } };
    const beats = readBeats([
      { kind: 'device', say: 'Tap the plus button and choose a song. Wait 30 seconds. Then share it with your friends.', media: ['rec'], from: 2 },
      { kind: 'endcard', words: 'Try it' },
    ]);
    const words = spoken('Tap the plus button and choose a song. Wait 30 seconds. Then share it with your friends.', 0.2);
    const { tl } = promoTimeline(beats, { media, voice: { key: 'voice:v', words, dur: 6 }, music: null, grid: [] });
    const shots = cardsOf(tl, 'beats');
    expect(shots.length).toBeGreaterThan(2);
    const cards = shots.map((c) => c.beat as BeatCard);
    expect(cards.some((c) => c.view === 'clock')).toBe(true);
    expect(cards[0].steps?.[0]).toMatchObject({ n: 1, label: 'Tap the plus button' });
    // Shots read the recording onwards from the beat's wanted start and form one run.
    expect(shots[0].in).toBe(2);
    expect(shots[1].in).toBeCloseTo(2 + shots[1].at, 3);
    expect(cards.every((c) => c.run && c.run.at.length === shots.length)).toBe(true);
    // The staged end card cuts out at its end.
    expect((cardsOf(tl, 'cards').at(-1)!.beat as BeatCard).xout).toBe(0.001);
  });

  it('hashes beat ids as unsigned 32-bit numbers', () => {
    const beats = readBeats(Array.from({ length: 40 }, (_, k) => ({ kind: 'title', id: 'bzzzzzzzzzzzz' + k, words: 'x' })));
    const h = beatHash(beats, 7, 31);
    expect(Number.isInteger(h) && h >= 0 && h < 2 ** 32).toBe(true);
  });
});

describe('device words beside a title', () => {
  it('drops the words a neighbouring title repeats at the start or end', async () => {
    const { withoutTitleWords } = await import('../../src/promo');
    const words = spoken('Big news. Tap the button. One tap!');
    expect(withoutTitleWords(words, 'Big news', 'One tap').map((w) => w.w)).toEqual(['Tap', 'the', 'button.']);
    expect(withoutTitleWords(words, 'Other words').length).toBe(words.length);
  });
});

describe('card colours from a saved graphics style', () => {
  it('lights the staged cards in the style’s accent, on its ground or the promo’s dark one', async () => {
    const { rebuildPromo, styleTheme } = await import('../../src/promo');
    const { resolveLook } = await import('../../src/graphics/looks');
    const dark = resolveLook({ look: 'minimal' }, 0);
    const light = resolveLook({ look: 'flat' }, 0);
    expect(styleTheme({ look: 'minimal' })).toEqual({ bg: dark.pal.bg1, glow: dark.pal.accent });
    expect(styleTheme({ look: 'flat' })).toEqual({ bg: '#101117', glow: light.pal.accent });
    expect(styleTheme(null)).toBeNull();

    // A restyle rebuilds the promo's title card in the new colours; without a style and without
    // device beats a title is not staged at all.
    const beats = readBeats([{ kind: 'title', words: 'Big news', dur: 2 }]);
    const project = { id: 'p', tl: { tracks: [], duration: 0 }, media: {}, layers: {}, info: {}, opts: {}, promo: { brief: '', beats, bpm: 120, grid: beatGrid(120, 30), look: {} } };
    const titleOf = (p: typeof project) => cardsOf(rebuildPromo(p as never, beats).tl, 'cards')[0].beat as BeatCard;
    expect(titleOf(project).theme).toBeUndefined();
    expect(titleOf({ ...project, opts: { gfxStyle: { look: 'minimal' } } })).toMatchObject({ theme: { bg: dark.pal.bg1, glow: dark.pal.accent }, stage: expect.any(String) });
  });
});
