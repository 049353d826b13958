import { describe, expect, it } from 'vitest';
import type { Timeline, Transcript } from '../../src/edit/model';
import { graphicsLane } from '../../src/gfx/lanes';
import { placeGraphics } from '../../src/gfx/place';
import { makeReadable } from '../../src/gfx/readable';

// Sentences every 5 s of source, one main clip from 0 to `duration` (source = timeline time).
function project(duration: number, texts: string[]): { tl: Timeline; tr: Transcript } {
  const sentences = texts.map((text, i) => ({ id: i, a: i, b: i, s: 5 * i + 1, e: 5 * i + 4, text }));
  const words = texts.map((w, i) => ({ w, s: 5 * i + 1, e: 5 * i + 4 }));
  const tl: Timeline = {
    duration,
    tracks: [
      { id: 'main', kind: 'video', name: 'Your video', clips: [{ id: 'm', kind: 'main', at: 0, dur: duration, in: 0 }] },
      { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [{ id: 'bw', kind: 'text', tkind: 'bigword', text: 'WOW', at: 6, dur: 1.7, auto: true }] },
    ],
  };
  return { tl, tr: { words, sentences, language: 'en' } };
}

const readable = () => [];
const chart = (said: number, values = [3, 5]) => ({ kind: 'bars', said, items: values.map((value, i) => ({ label: `item ${i}`, value })) });
const gfxOf = (tl: Timeline) => tl.tracks.find((t) => t.id === 'gfx')!.clips;

describe('placing planned graphics', () => {
  it('puts a graphic on its sentence, before the text lane, and clears the big words under it', () => {
    const { tl, tr } = project(60, ['intro', 'we grew from three to five stores']);
    expect(placeGraphics(tl, tr, [chart(1)], { check: readable })).toEqual([]);
    expect(tl.tracks.map((t) => t.id)).toEqual(['main', 'gfx', 'text']);
    const [c] = gfxOf(tl);
    expect([c.at, c.dur, c.auto, c.text]).toEqual([5.7, 4, true, 'Bar chart: item 0']);
    expect(c.gfx).toMatchObject({ said: 1, until: 1 });
    expect(tl.tracks[2].clips).toEqual([]);
  });

  it('leaves out a graphic whose numbers were not said, naming them', () => {
    const { tl, tr } = project(60, ['intro', 'about thirty people came']);
    const notes = placeGraphics(tl, tr, [{ kind: 'counter', value: 37, said: 1 }], { check: readable });
    expect(notes).toEqual(['A counter at 0:06 was left out: 37 was not said there.']);
    expect(gfxOf(tl)).toEqual([]);
  });

  it('shortens a graphic at the end of the video and skips it when too little is left', () => {
    // The chart would start at 5.7 s; ending 0.3 s before a 9.2 s video leaves 3.2 s of a 4 s chart.
    const short = project(9.2, ['intro', 'three and five']);
    expect(placeGraphics(short.tl, short.tr, [chart(1)], { check: readable })).toEqual(['1 graphic idea was skipped (no room, too short, or not enough to show).']);
    // A sentence to 11.9 s asks for 5.7 to 12.1 s; a 12 s video cuts it at 11.7 s.
    const cut = project(12, ['intro', 'three and five']);
    cut.tr.sentences[1].e = 11.9;
    placeGraphics(cut.tl, cut.tr, [chart(1)], { check: readable });
    expect(gfxOf(cut.tl)[0].dur).toBeCloseTo(6, 6);
  });

  it('moves a second graphic on the same sentence after the first, or skips it', () => {
    // A counter on sentence 1 (5.7 to 9.2 s) and a chart over sentences 1 and 2 (to 14.2 s).
    const long = project(60, ['intro', 'three', 'and five']);
    placeGraphics(long.tl, long.tr, [{ kind: 'counter', value: 3, said: 1 }, { ...chart(1), until: 2 }], { check: readable });
    const [a, b] = gfxOf(long.tl);
    expect([a.at, a.dur]).toEqual([5.7, 3.5]);
    expect([b.at, b.dur]).toEqual([9.6, 4.6]);
    const tight = project(60, ['intro', 'three and five']);
    const notes = placeGraphics(tight.tl, tight.tr, [chart(1), chart(1)], { check: readable });
    expect(gfxOf(tight.tl)).toHaveLength(1);
    expect(notes).toEqual(['1 graphic idea was skipped (no room, too short, or not enough to show).']);
  });

  it('keeps the user\'s graphics and notes one that cannot be made readable', () => {
    const { tl, tr } = project(60, ['intro', 'three and five']);
    placeGraphics(tl, tr, [], { check: readable });
    gfxOf(tl).push({ id: 'mine', kind: 'gfx', at: 30, dur: 4, gfx: { kind: 'quote', text: 'Mine' } });
    const notes = placeGraphics(tl, tr, [chart(1)], { check: () => ['"item 0" is too small'] });
    expect(notes).toEqual(['A bars at 0:05 was left out: it could not be made readable ("item 0" is too small).']);
    expect(gfxOf(tl).map((c) => c.id)).toEqual(['mine']);
  });
});

describe('the picture budget', () => {
  // 60 s at 92 % talk: 4.8 s of pictures, all of them animations: room for one 4 s chart.
  const mix = { ownShare: 0.92, animShare: 1, mixAuto: false, picWhere: 'spread' as const };
  const lower = (said: number) => ({ kind: 'lower', said, text: 'Ana Ruiz', by: 'Founder' });
  const texts = Array.from({ length: 10 }, (_, i) => `we grew from three to five stores ${i}`);

  it('keeps only the full-frame graphics that fit the animation seconds, after the user\'s, and every lower third', () => {
    const cases: [string, number, number][] = [
      // [case, seconds of the user's full-frame graphics, full-frame graphics kept]
      ['no graphics of the user', 0, 1],
      ['the user took the seconds', 6, 0],
    ];
    for (const [name, own, kept] of cases) {
      const { tl, tr } = project(60, texts);
      if (own) graphicsLane(tl).clips.push({ id: 'mine', kind: 'gfx', at: 40, dur: own, gfx: { kind: 'quote', text: 'Mine' } });
      placeGraphics(tl, tr, [chart(1), chart(3), chart(5), lower(7)], { ...mix, check: readable });
      const auto = gfxOf(tl).filter((c) => c.auto);
      expect(auto.filter((c) => c.gfx!.kind === 'bars').length, name).toBe(kept);
      expect(auto.filter((c) => c.gfx!.kind === 'lower').length, name).toBe(1);
    }
  });

  it('places everything when the options set no share of pictures', () => {
    const { tl, tr } = project(60, texts);
    placeGraphics(tl, tr, [chart(1), chart(3), chart(5)], { check: readable });
    expect(gfxOf(tl)).toHaveLength(3);
  });
});

describe('making a graphic readable', () => {
  it('shortens labels, then items and title, then drops the title, keeping what still shows', () => {
    const spec = { kind: 'list', title: 'The five things every new founder gets wrong', items: ['one two three four five', 'a b c d', 'x y z w', 'p q r s', 'k l m n'].map((label) => ({ label })) };
    const seen: unknown[] = [];
    const failing = (s: typeof spec) => (seen.push(structuredClone(s)), ['"x" is too small']);
    expect(makeReadable(spec, null, 1080, 1920, 6, failing as never)).toEqual({ g: null, faults: ['"x" is too small'] });
    expect(seen).toHaveLength(4);
    const [, labels, fewer, bare] = seen as (typeof spec)[];
    expect(labels.items[0].label).toBe('one two three');
    expect([fewer.items.length, fewer.title]).toEqual([4, 'The five things every']);
    expect([bare.title, bare.items[0].label]).toEqual([undefined, 'one two']);
    const fine = makeReadable(spec, null, 1080, 1920, 6, ((s: typeof spec) => (s.items.length <= 4 ? [] : ['crowded'])) as never);
    expect(fine.g!.items).toHaveLength(4);
  });
});
