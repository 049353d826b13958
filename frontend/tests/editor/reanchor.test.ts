import { describe, expect, it } from 'vitest';
import type { ProjectRecord, Timeline, TimelineClip } from '../../src/edit/model';
import { patchClip, reorderMain } from '../../src/edit/ops';
import { mainSignature, reanchor } from '../../src/editor/reanchor';
import { settleProject } from '../../src/editor/setter';
import { mainClip, timelineOf } from '../edit/helpers';

const broll = (id: string, at: number, dur: number, auto = false): TimelineClip => ({ id, kind: 'video', src: 'b', in: 0, at, dur, ...(auto ? { auto: true } : {}) });
const lane = (tl: Timeline, id: string) => tl.tracks.find((t) => t.id === id)!.clips;

// Source 0..10 s; the next version cuts the words at 3..5 s out by hand.
function cutWords(overlays: TimelineClip[], text: TimelineClip[] = []): { prev: Timeline; next: Timeline } {
  const prev = timelineOf([mainClip('m1', 0, 10)], { broll: overlays, text });
  const next = structuredClone(prev);
  next.tracks[0].clips = [mainClip('m1', 0, 3), { ...mainClip('m2', 3, 5), in: 5 }];
  next.duration = 8;
  return { prev, next };
}

describe('re-anchoring overlay clips', () => {
  it('keeps B-roll on its words when words are cut, drops an automatic clip whose words went, keeps a user one', () => {
    const { prev, next } = cutWords([broll('early', 1, 1.5), broll('gone-auto', 3.2, 1.5, true), broll('gone-user', 3.3, 1.4), broll('late', 7, 1)]);
    expect(reanchor(prev, next)).toBe(true);
    const got = Object.fromEntries(lane(next, 'broll').map((c) => [c.id, [c.at, c.dur]]));
    expect(got.early).toEqual([1, 1.5]);
    expect(got.late).toEqual([5, 1]); // source 7 s now plays at 5 s
    expect(got['gone-auto']).toBeUndefined();
    expect(got['gone-user']).toEqual([3.3, 1.4]);
  });

  it('a clip whose head was cut moves to its first kept word and loses the head', () => {
    const { prev, next } = cutWords([broll('head', 4, 3)]);
    reanchor(prev, next);
    const [c] = lane(next, 'broll');
    expect(c.at).toBeCloseTo(3, 6);
    expect(c.dur).toBeCloseTo(2, 6);
  });

  it('leaves a lane alone that was edited in the same change', () => {
    const { prev, next } = cutWords([broll('a', 6, 1)]);
    lane(next, 'broll')[0].at = 2; // the change itself moved it
    expect(reanchor(prev, next)).toBe(false);
    expect(lane(next, 'broll')[0].at).toBe(2);
  });

  it('hook and call-to-action texts keep the new version', () => {
    const hook: TimelineClip = { id: 'h', kind: 'text', tkind: 'hook', text: 'Hi', at: 0.15, dur: 2.6, auto: true };
    const { prev, next } = cutWords([], [hook, { id: 't', kind: 'text', text: 'x', at: 6, dur: 1 }]);
    reanchor(prev, next);
    expect(lane(next, 'text').map((c) => [c.id, c.at])).toEqual([
      ['h', 0.15],
      ['t', 4],
    ]);
  });

  // Source 5 s lands at 3 s after the cut; each case is [user start, other start in the source, other automatic?].
  it.each([
    ['a clip is shortened to end where the next begins', 2, 5, true, [['user', 2, 1], ['o', 3, 1]]],
    ['the automatic one goes when too close', 2.9, 5.1, true, [['user', 2.9, 1]]],
    ['two user clips both stay', 2.9, 5.1, false, [['user', 2.9, 1], ['o', 3.1, 1]]],
  ] as const)('overlaps after moving: %s', (_name, userAt, otherAt, auto, want) => {
    const { prev, next } = cutWords([broll('user', userAt, 1), broll('o', otherAt, 1, auto)]);
    reanchor(prev, next);
    expect(lane(next, 'broll').map((c) => [c.id, +c.at.toFixed(3), +c.dur.toFixed(3)])).toEqual(want);
  });

  it('of two automatic clips too close the earlier goes', () => {
    const { prev, next } = cutWords([broll('a1', 2.9, 1, true), broll('a2', 5.2, 1, true)]);
    reanchor(prev, next);
    expect(lane(next, 'broll').map((c) => c.id)).toEqual(['a2']);
  });

  it('a user clip past the new end is kept inside the timeline', () => {
    const prev = timelineOf([mainClip('m1', 0, 10)], { broll: [broll('end', 9, 1), broll('endauto', 9.2, 0.8, true)] });
    const next = patchClip(prev, 'main', 'm1', { dur: 6 });
    reanchor(prev, next);
    const got = lane(next, 'broll');
    expect(got.map((c) => c.id)).toEqual(['end']);
    expect(got[0].at + got[0].dur).toBeLessThanOrEqual(next.duration + 1e-9);
  });
});

describe('project setter', () => {
  const project = (tl: Timeline, extra: Partial<ProjectRecord> = {}) => ({ id: 'p', tl, media: {}, ...extra }) as unknown as ProjectRecord;

  it('passes a change through untouched when the main lane is the same', () => {
    const prev = project(timelineOf([mainClip('m1', 0, 10)], { broll: [broll('a', 2, 1)] }));
    const next = { ...prev, tl: patchClip(prev.tl, 'broll', 'a', { at: 4 }) };
    expect(settleProject(prev, next)).toBe(next);
  });

  it('re-anchors after a main-clip reorder without losing a user clip', () => {
    const tl = timelineOf([mainClip('m1', 0, 4), mainClip('m2', 4, 4)], { broll: [broll('a', 5, 1), broll('b', 1, 1, true)] });
    const prev = project(tl);
    const moved = reorderMain(tl, 'm2', 0);
    const out = settleProject(prev, { ...prev, tl: moved });
    expect(mainSignature(out.tl)).toBe(mainSignature(moved));
    const ids = lane(out.tl, 'broll').map((c) => c.id).sort();
    expect(ids).toContain('a');
  });

  it('promo projects are passed on unchanged', () => {
    const prev = project(timelineOf([mainClip('m1', 0, 10)], { broll: [broll('a', 6, 1)] }), { promo: {} });
    const next = { ...prev, tl: cutWords([broll('a', 6, 1)]).next };
    expect(settleProject(prev, next)).toBe(next);
  });
});
