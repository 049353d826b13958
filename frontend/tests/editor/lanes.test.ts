import { describe, expect, it } from 'vitest';
import type { TimelineClip, TimelineTrack } from '../../src/edit/model';
import { edgeSpeed, followScroll, laneBlocks, visibleWindow, laneMoveUpdate, mainMoveUpdate, rulerLabel, rulerStep, sameMainPlace, snapPoints, targetLane, trimUpdate, zoomFloor } from '../../src/editor/lanes/geometry';
import { mainClip, timelineOf } from '../edit/helpers';

const clip = (over: Partial<TimelineClip>): TimelineClip => ({ id: 'c', kind: 'video', src: 's', in: 1, at: 2, dur: 3, ...over });

describe('trimming', () => {
  const duration = 20;
  const zoom = 40;
  // Snap points far from every case below.
  const points = [100];
  it.each([
    ['start stops at 0', clip({ at: 0.5, in: 5 }), 'start', -3, { at: 0, dur: 3.5, in: 4.5 }],
    ['start stops at the source start', clip({ at: 4, in: 1 }), 'start', -3, { at: 3, dur: 4, in: 0 }],
    ['a picture ignores its in-point', clip({ kind: 'image', at: 4, in: 1 }), 'start', -3, { at: 1, dur: 6, in: 1 }],
    ['start leaves 0.2 s', clip({}), 'start', 9, { at: 4.8, dur: 0.2, in: 3.8 }],
    ['end leaves 0.2 s', clip({}), 'end', -9, { at: 2, dur: 0.2 }],
    ['end stops at the timeline end', clip({ at: 18, dur: 1 }), 'end', 9, { at: 18, dur: 2 }],
  ] as const)('%s', (_name, c, edge, d, want) => {
    const r = trimUpdate({ edge, clip: c, main: false, grab: 10, points }, 10 + d, zoom, duration);
    expect(r.at).toBeCloseTo(want.at, 6);
    expect(r.dur).toBeCloseTo(want.dur, 6);
    if ('in' in want) expect(r.in).toBeCloseTo(want.in, 6);
  });

  it('a main clip end never runs past its source', () => {
    const r = trimUpdate({ edge: 'end', clip: mainClip('m', 0, 5, { in: 8 }), main: true, grab: 5, points, srcLength: 10 }, 12, zoom, duration);
    expect(r.dur).toBeCloseTo(2, 6);
  });

  it('an overlay start snaps to a nearby clip edge within 10 px, and shows its first frame', () => {
    const r = trimUpdate({ edge: 'start', clip: clip({}), main: false, grab: 2, points: [0, 2.9, 20] }, 2.78, zoom, duration);
    expect(r.at).toBe(2.9);
    expect(r.snap).toBe(2.9);
    expect(r.seek).toBe(2.9);
  });
});

describe('moving', () => {
  const main = [mainClip('a', 0, 4), mainClip('b', 4, 4), mainClip('c', 8, 4)];
  it.each([
    [1, 0, 0],
    [5, 1, 4],
    [11, 3, 12],
  ])('a main clip over %s s inserts at index %s (%s s)', (pointer, index, at) => {
    const m = mainMoveUpdate(main, pointer, 1, 0, 12);
    expect([m.index, m.at]).toEqual([index, at]);
  });

  it('dropping a main clip on itself or right after it is no change', () => {
    expect(sameMainPlace(main, 'b', 1)).toBe(true);
    expect(sameMainPlace(main, 'b', 2)).toBe(true);
    expect(sameMainPlace(main, 'b', 0)).toBe(false);
    expect(sameMainPlace(main, 'b', 3)).toBe(false);
  });

  it('an overlay move stays inside the timeline and snaps by start, else end', () => {
    expect(laneMoveUpdate({ at: 2, dur: 3 }, 50, 3, [], 40, 20).at).toBe(17);
    expect(laneMoveUpdate({ at: 2, dur: 3 }, -50, 3, [], 40, 20).at).toBe(0);
    expect(laneMoveUpdate({ at: 2, dur: 3 }, 4.1, 3, [3.2, 10], 40, 20)).toEqual({ at: 3.2, snap: 3.2 });
    expect(laneMoveUpdate({ at: 2, dur: 3 }, 5, 3, [7.1], 40, 20)).toEqual({ at: expect.closeTo(4.1, 6), snap: 7.1 });
  });

  it('snap points leave out the dragged clip', () => {
    const tl = timelineOf([mainClip('a', 0, 4)], { broll: [clip({ id: 'x', at: 1, dur: 1 })] });
    expect(snapPoints(tl, 2.5, 'x')).toEqual([0, 0, 2.5, 4, 4]);
  });

  it('B-roll onto the text lane stays; onto a second video lane moves', () => {
    const tl = timelineOf([mainClip('a', 0, 4)]);
    const video2 = { id: 'v2', kind: 'video' as const, name: 'Video 2', clips: [] };
    tl.tracks.push(video2);
    const [mainT, broll, text] = tl.tracks;
    const b = clip({});
    expect(targetLane(tl.tracks, broll, text, b)).toBe(broll);
    expect(targetLane(tl.tracks, broll, mainT, b)).toBe(broll);
    expect(targetLane(tl.tracks, broll, video2, b)).toBe(video2);
    expect(targetLane(tl.tracks, mainT, video2, mainClip('a', 0, 4))).toBe(mainT);
  });
});

describe('view', () => {
  it('follows the playhead only when it leaves the view', () => {
    expect(followScroll(5, 40, 0, 800)).toBeNull();
    expect(followScroll(30, 40, 0, 800)).toBeCloseTo(92 + 1200 - 92 - 708 * 0.3, 6);
    expect(followScroll(0, 40, 500, 800)).toBe(0);
  });

  it.each([
    [40, 2, '0:02'],
    [200, 0.5, '0:05.5'],
    [0.01, 7200, '1:00:00'],
  ])('at %s px/s the ruler steps %s s and labels like %s', (zoom, step, label) => {
    expect(rulerStep(zoom)).toBe(step);
    const t = step < 1 ? 5.5 : step === 7200 ? 3600 : 2;
    expect(rulerLabel(t, step)).toBe(label);
  });

  it('zoom floor follows the whole video, between 0.005 and 8', () => {
    expect(zoomFloor(1000, 3600)).toBeCloseTo((1000 - 132) / 3600, 9);
    expect(zoomFloor(1000, 10)).toBe(8);
    expect(zoomFloor(100, 1e6)).toBe(0.005);
  });

  it('edge auto-scroll speeds up into each band', () => {
    expect(edgeSpeed(92 + 24, 800)).toBeCloseTo(-0.5, 6);
    expect(edgeSpeed(400, 800)).toBe(0);
    expect(edgeSpeed(800, 800)).toBe(1);
  });

  it('the drawn span keeps a viewport either side of the view and holds still through small scrolls', () => {
    const zoom = 40;
    const view = 800;
    for (let left = 0; left <= 5000; left += 37) {
      const [a, b] = visibleWindow(left, view, zoom);
      expect(a * zoom).toBeLessThanOrEqual(left - 92 - view + 1e-9);
      expect(b * zoom).toBeGreaterThanOrEqual(left + 2 * view - 1e-9);
      // No more than half a viewport past that margin.
      expect(b * zoom - (left + 2 * view)).toBeLessThanOrEqual(view / 2 + 1e-9);
    }
    expect(visibleWindow(410, view, zoom)).toEqual(visibleWindow(790, view, zoom));
    expect(visibleWindow(799, view, zoom)).not.toEqual(visibleWindow(800, view, zoom));
  });

  it('narrow clips merge into dense runs, selected ones stay whole', () => {
    const many = Array.from({ length: 50 }, (_, i) => clip({ id: 'n' + i, at: i * 0.01, dur: 0.01 }));
    const blocks = laneBlocks(many, 40, [0, 100], new Set(['n20']));
    expect(blocks.filter((b) => b.clip).map((b) => b.clip!.id)).toEqual(['n20']);
    expect(blocks.filter((b) => b.dense).reduce((s, b) => s + b.dense!, 0)).toBe(49);
    // Far outside the window nothing is drawn.
    expect(laneBlocks([clip({ at: 500 })], 40, [0, 100], new Set())).toEqual([]);
  });
});

describe('adding to a lane', async () => {
  const { addToLane } = await import('../../src/editor/lanes/add');
  const project = () => ({ id: 'p', tl: timelineOf([mainClip('m', 0, 20)]), media: {}, layers: {} }) as never;
  const deps = (length: number | null) => ({
    pick: async () => ['/v/Clip.MOV'],
    videoLength: async () => length,
    decodeSound: async () => ({ ref: { id: 's' }, duration: 30 }),
    url: (p: string) => '/media/' + encodeURIComponent(p),
  });
  const added = (p: { tl: { tracks: { id: string; clips: TimelineClip[] }[] } }, id: string) => p.tl.tracks.find((t) => t.id === id)!.clips.at(-1)!;

  it.each([
    ['unreadable metadata adds 4 s', null, 5, 5, 4],
    ['at most 8 s', 30, 5, 5, 8],
    ['at most the time left after the playhead', null, 18, 18, 2],
    ['very near the end it still fits', null, 19.9, 19.5, 0.5],
  ])('a video: %s', async (_name, length, playhead, at, dur) => {
    const p = project();
    const out = (await addToLane(p, (p as never as { tl: { tracks: TimelineTrack[] } }).tl.tracks[1], playhead, deps(length)))!;
    const c = added(out as never, 'broll');
    expect([c.kind, c.at, c.dur]).toEqual(['video', at, dur]);
    expect(c.at + c.dur).toBeLessThanOrEqual(20 + 1e-9);
    expect((out.media as Record<string, { name: string }>)['add:/v/Clip.MOV'].name).toBe('Clip.MOV');
  });

  it('a sound on the music lane is quiet and lasts until the end', async () => {
    const p = project();
    const out = (await addToLane(p, (p as never as { tl: { tracks: TimelineTrack[] } }).tl.tracks[3], 12, deps(null)))!;
    const c = added(out as never, 'music');
    expect([c.kind, c.vol, c.dur]).toEqual(['audio', 0.35, 8]);
    expect((out.layers as Record<string, unknown>)['add:/v/Clip.MOV']).toEqual({ id: 's' });
  });

  it('nothing picked adds nothing; the text lane adds "Your text"', async () => {
    const p = project();
    const tracks = (p as never as { tl: { tracks: TimelineTrack[] } }).tl.tracks;
    expect(await addToLane(p, tracks[1], 0, { ...deps(null), pick: async () => [] })).toBeNull();
    const out = (await addToLane(p, tracks[2], 3, deps(null)))!;
    expect(added(out as never, 'text')).toMatchObject({ text: 'Your text', at: 3, dur: 3, tkind: 'free' });
  });
});
