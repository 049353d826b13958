import { describe, expect, it } from 'vitest';
import { findItems, itemLine, removeItems, removeLabel, resultLine, ticked, toggleItem } from '../../src/editor-panels/cleanup';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

// A 12 s take: a filler at 1 s, "the the" at 3 s, a 0.9 s pause at 5 s and a 1.6 s pause at 8 s.
const t = transcript(
  words('So@0.2-0.6 um@1.0-1.4 we@1.6-1.9 start@2.0-2.5 the@3.0-3.2 the@3.3-3.5 plan@3.6-4.1 now.@4.2-4.6 Then@5.5-5.9 we@6.0-6.3 go@6.4-6.8 home.@6.9-7.3 Done@8.9-9.3 here.@9.4-11.8'),
);
const tl = timelineOf([mainClip('a', 0, 12)]);

describe('speech clean-up', () => {
  it('finds fillers, doubled words and pauses over the threshold, live as it moves', () => {
    const at08 = findItems(tl, t, 0.8);
    expect(at08.map((x) => x.kind)).toEqual(['filler', 'repeat', 'pause', 'pause']);
    expect(itemLine(at08[1])).toBe('Said twice · 0:02');
    expect(findItems(tl, t, 1.2).map((x) => x.kind)).toEqual(['filler', 'repeat', 'pause']);
    expect(findItems(tl, null, 0.8)).toEqual([]);
  });

  it('keeps an unticked item unticked by id when the threshold moves', () => {
    const first = findItems(tl, t, 0.8);
    const unticked = new Set([first[0].id]);
    const after = findItems(tl, t, 1.2);
    expect(ticked(after, unticked).map((x) => x.kind)).toEqual(['repeat', 'pause']);
    const chosen = ticked(first, unticked);
    expect(removeLabel(chosen)).toBe(`Remove 3 (${chosen.reduce((s, x) => s + x.b - x.a, 0).toFixed(1)} s)`);
  });

  it('puts items back against the cut before the removal, to the same length when all come back', () => {
    const items = findItems(tl, t, 0.8);
    const r = removeItems(tl, items, items.map((x) => x.id));
    const cutBy = items.reduce((s, x) => s + x.b - x.a, 0);
    expect(r.result.duration).toBeCloseTo(12 - cutBy, 6);
    expect(resultLine(r, r.result)).toBe(`4 removed, ${(12 - r.result.duration).toFixed(1)} s shorter. Put any back:`);
    // one back: the cut is made again from the original, so its length is exact
    const one = toggleItem(r, items[2].id);
    expect(one.result.duration).toBeCloseTo(12 - cutBy + (items[2].b - items[2].a), 6);
    const none = items.reduce((x, item) => toggleItem(x, item.id), r);
    expect(none.removed).toEqual([]);
    expect(none.result.duration).toBeCloseTo(12, 9);
    expect(none.result.tracks[0].clips.map((c) => [c.at, c.in, c.dur])).toEqual(tl.tracks[0].clips.map((c) => [c.at, c.in, c.dur]));
    // and removing again after putting back
    expect(toggleItem(one, items[2].id).result.duration).toBeCloseTo(r.result.duration, 9);
  });
});
