import { describe, expect, it } from 'vitest';
import type { Timeline } from '../../src/edit/model';
import { cleanGraphic, GRAPHIC_KINDS, graphicLabel } from '../../src/gfx/catalogue';
import { addGraphicAt, defaultLength, STARTERS, starterOf } from '../../src/editor-graphics/starters';

const timeline = (duration: number, lanes = true): Timeline => ({
  duration,
  tracks: [
    { id: 'main', kind: 'video', name: 'Your video', clips: [{ id: 'm', kind: 'main', src: 'main', in: 0, at: 0, dur: duration }] },
    ...(lanes ? [{ id: 'text', kind: 'text' as const, name: 'Titles', clips: [] }] : []),
  ],
});

describe('starters', () => {
  it('has one drawable starter for every kind but drawings', () => {
    const kinds = GRAPHIC_KINDS.map((k) => k.id).filter((k) => k !== 'draw');
    expect(Object.keys(STARTERS).sort()).toEqual(kinds.sort());
    for (const kind of kinds) expect(cleanGraphic(starterOf(kind)), kind).not.toBeNull();
  });

  it.each([
    ['type with one rising line', { kind: 'type', motion: { mode: 'rise', lines: ['Edit'] } }, 1.5],
    ['type with no lines counts two', { kind: 'type', motion: { mode: 'rise' } }, 2.4],
    ['type cards go 0.7 s a line', { kind: 'type', motion: { mode: 'cards', lines: ['a', 'b', 'c'] } }, 2.1],
    ['type never over 5 s', { kind: 'type', motion: { mode: 'slam', lines: ['1', '2', '3', '4', '5', '6'] } }, 5],
    ['callout', { kind: 'callout' }, 2.5],
    ['board', { kind: 'board' }, 14],
    ['drawing with its length', { kind: 'draw', drawT: 4.2 }, 4.2],
    ['drawing without one', { kind: 'draw' }, 7],
    ['bars', { kind: 'bars' }, 5],
  ])('default length: %s', (_name, spec, want) => {
    expect(defaultLength(spec)).toBeCloseTo(want, 9);
  });

  // [what, kind, duration, playhead, start or error, length]
  it.each([
    ['a board in a 6 s video', 'board', 6, 0, 'This graphic needs 8 seconds to be read; the video is shorter.', 0],
    ['a big number at 9 s of 10 s', 'counter', 10, 9, 5, 5],
    ['a board at 0 s of 10 s is cut to the video', 'board', 10, 0, 0, 10],
    ['a quote in a 4 s video takes the whole video', 'quote', 4, 3, 0, 4],
    ['a callout keeps its minimum over its default', 'callout', 30, 12, 12, 2.5],
    ['a chart at 2 s starts there', 'bars', 30, 2, 2, 5],
  ])('%s', (_what, kind, duration, playhead, want, length) => {
    const tl = timeline(duration);
    const before = structuredClone(tl);
    const r = addGraphicAt(tl, starterOf(kind)!, playhead);
    expect(tl, 'the timeline given is not changed').toEqual(before);
    if (typeof want === 'string') return expect(r).toEqual({ error: want });
    if ('error' in r) throw new Error(r.error);
    expect([r.clip.at, r.clip.dur]).toEqual([want, length]);
    const lane = r.tl.tracks.find((t) => t.id === 'gfx');
    expect(lane?.clips.map((c) => c.id)).toEqual([r.clip.id]);
    expect(r.clip.kind).toBe('gfx');
    expect(r.clip.text).toBe(graphicLabel(r.clip.gfx!));
    expect(r.clip.gfx!.seed).toBe(Math.round(playhead * 100) % 9973);
  });

  it('adds the graphics lane just before the titles, and keeps the lane in time order', () => {
    const first = addGraphicAt(timeline(60), starterOf('quote')!, 30);
    if ('error' in first) throw new Error(first.error);
    expect(first.tl.tracks.map((t) => t.id)).toEqual(['main', 'gfx', 'text']);
    const second = addGraphicAt(first.tl, starterOf('list')!, 10);
    if ('error' in second) throw new Error(second.error);
    expect(second.tl.tracks.find((t) => t.id === 'gfx')!.clips.map((c) => c.at)).toEqual([10, 30]);
  });

  it('hands out copies: editing an added graphic leaves the starter as it was', () => {
    const r = addGraphicAt(timeline(20), starterOf('board')!, 0);
    if ('error' in r) throw new Error(r.error);
    (r.clip.gfx!.items as { label: string }[])[0].label = 'Changed';
    expect(STARTERS.board.items![0].label).toBe('Main idea');
  });
});
