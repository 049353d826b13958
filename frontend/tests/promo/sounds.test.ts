import { describe, expect, it } from 'vitest';
import { effectClips, keepEffects, placeInMedium, type WantedEffect } from '../../src/promo';

describe('promo sound effects', () => {
  it('drops effects within 0.3 s of a kept one, except risers and booms', () => {
    const wanted: WantedEffect[] = [
      { t: 1, id: 'whoosh1', rank: 2 },
      { t: 1.1, id: 'click', rank: 0 },
      { t: 1.2, id: 'riser', rank: 0 },
      { t: 1.22, id: 'boom', rank: 1 },
      { t: 1.35, id: 'hit', rank: 0 },
      { t: 1.45, id: 'tick', rank: 1 },
      { t: 0.05, id: 'hit', rank: 0 },
      { t: 9.9, id: 'pop', rank: 0 },
    ];
    expect(keepEffects(wanted, 10).map((e) => `${e.id}@${e.t}`)).toEqual(['click@1.1', 'riser@1.2', 'boom@1.22', 'tick@1.45']);
    expect(keepEffects(wanted, 10, 'few').map((e) => e.id)).toEqual(['click', 'riser']);
  });

  it('starts each effect its lead before the moment and stops at the end', () => {
    const [riser, boom] = effectClips([{ t: 0.5, id: 'riser', rank: 0 }, { t: 9.6, id: 'boom', rank: 1 }], 10);
    expect(riser).toMatchObject({ id: 'fx0riser', at: 0, src: 'sfx:riser', dur: 1.2, auto: true });
    expect(boom).toMatchObject({ id: 'fx9588boom', at: 9.588, dur: 0.412 });
  });
});

describe('placing device beats in one recording', () => {
  it('moves the recording forward and never shows a part twice', () => {
    // The second beat asks to go back; with taps the third pulls harder.
    const placed = placeInMedium([{ from: 4, len: 3 }, { from: 2, len: 3 }, { from: 9.5, len: 2, taps: true }], 30);
    expect(placed[0].start).toBeLessThanOrEqual(placed[1].start - 0.6);
    expect(placed[1].start + placed[1].play).toBeLessThanOrEqual(placed[2].start + 1e-9);
    expect(placed[2]).toEqual({ start: 9.5, play: 2 });
    // A small gap after the previous end is closed.
    expect(placeInMedium([{ from: 0, len: 3 }, { from: 3.5, len: 3 }])).toEqual([{ start: 0, play: 3 }, { start: 3, play: 3 }]);
  });

  it('follows on without wishes, keeps inside the medium, and treats an unknown length as unbounded', () => {
    expect(placeInMedium([{ len: 4 }, { len: 4 }], 6)).toEqual([{ start: 0, play: 4 }, { start: 4, play: 2 }]);
    expect(placeInMedium([{ from: 50, len: 4 }], 10)).toEqual([{ start: 9.4, play: 0.6 }]);
    expect(placeInMedium([{ from: 50, len: 4 }], NaN)).toEqual([{ start: 50, play: 4 }]);
  });
});
