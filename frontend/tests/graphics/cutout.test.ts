import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Timeline, TimelineClip } from '../../src/edit/model';
import type { SubjectMask } from '../../src/bridge/commands';
import { findSubjectMasks, maskSlotAt, neededSlots, onSubjectMasks, resetCutout, setRecordingSource, subjectFinderReady } from '../../src/gfx/cutout';

const invoke = vi.hoisted(() => vi.fn());
vi.mock('../../src/bridge/ipc', async (real) => ({ ...(await real<object>()), invoke }));
const { subjectMask } = await import('../../src/bridge/commands');

const main = (at: number, dur: number, src: number): TimelineClip => ({ id: `m${at}`, kind: 'main', at, dur, in: src });
const behind = (at: number, dur: number): TimelineClip => ({ id: `g${at}`, kind: 'gfx', at, dur, gfx: { kind: 'type', motion: { behind: true, lines: ['Big'] } } });

function timeline(mains: TimelineClip[], gfx: TimelineClip[]): Timeline {
  return {
    duration: 60,
    tracks: [
      { id: 'main', kind: 'video', name: 'Your video', clips: mains },
      { id: 'gfx', kind: 'text', name: 'Animations & graphics', clips: gfx },
    ],
  };
}

const mask = (w = 2, h = 1): SubjectMask => ({ w, h, alpha: new Uint8Array(w * h).fill(255) });
const canvas = {} as OffscreenCanvas;

function machine(answer: (call: number) => SubjectMask | null | Error) {
  const asked: number[] = [];
  const framesAsked: number[][] = [];
  resetCutout({
    inApp: () => true,
    blank: async () => 'data:image/jpeg;base64,Ymxhbms=',
    jpeg: async () => 'data:image/jpeg;base64,ZnJhbWU=',
    ask: async (_b64, max) => {
      asked.push(max);
      const a = answer(asked.length);
      if (a instanceof Error) throw a;
      return a;
    },
    frames: async (_src, times, _size, use) => {
      framesAsked.push(times);
      for (const t of times) await use(t, canvas, 1920, 1080);
      return true;
    },
  });
  return { asked, framesAsked };
}

beforeEach(() => resetCutout());

describe('the subject mask reply', () => {
  const b64 = (n: number) => btoa(String.fromCharCode(...new Array(n).fill(200)));
  it.each([
    ['a well-formed mask', { w: 3, h: 2, a: b64(6) }, true],
    ['no subject', { none: true }, false],
    ['too few bytes', { w: 3, h: 2, a: b64(5) }, false],
    ['a side over 1024', { w: 1025, h: 1, a: b64(1025) }, false],
    ['a fractional side', { w: 1.5, h: 2, a: b64(3) }, false],
    ['broken base64', { w: 1, h: 1, a: '%%%' }, false],
    ['nothing', null, false],
  ])('reads %s', async (_, reply, ok) => {
    invoke.mockResolvedValueOnce(reply);
    const m = await subjectMask('eA==', 320);
    expect(m !== null).toBe(ok);
    if (m) expect([m.w, m.h, m.alpha.length, m.alpha[0]]).toEqual([3, 2, 6, 200]);
  });
});

describe('the subject cut-out', () => {
  it('asks for the source times under graphics behind the speaker, ten a second, at most 900', () => {
    expect(neededSlots(timeline([main(0, 5, 10)], [behind(1, 1)]))).toEqual([110, 111, 112, 113, 114, 115, 116, 117, 118, 119]);
    // A graphic over two main clips asks for both sides of the cut.
    expect(neededSlots(timeline([main(0, 2, 0), main(2, 5, 30)], [behind(1.5, 1)]))).toEqual([15, 16, 17, 18, 19, 300, 301, 302, 303, 304]);
    expect(neededSlots(timeline([main(0, 200, 0)], [behind(0, 150)]))).toHaveLength(900);
    expect(neededSlots(timeline([main(0, 5, 0)], [{ ...behind(1, 1), gfx: { kind: 'type' } }]))).toEqual([]);
  });

  it('gives up for the session only when the finder is missing from this build', async () => {
    let calls = 0;
    machine(() => (calls++, new Error('The subject finder is busy.')));
    expect(await subjectFinderReady()).toBe(false);
    expect(await subjectFinderReady()).toBe(false);
    expect(calls).toBe(2);
    calls = 0;
    machine(() => (calls++, new Error('The subject finder is missing from this build.')));
    expect(await subjectFinderReady()).toBe(false);
    expect(await subjectFinderReady()).toBe(false);
    expect(calls).toBe(1);
    resetCutout({ inApp: () => false });
    expect(await subjectFinderReady()).toBe(false);
  });

  it('caches answers, failures as none, and finds the nearest cached slot', async () => {
    const { asked } = machine((n) => (n === 1 ? mask() : n === 3 ? new Error('crashed') : n === 4 ? null : mask(4, 4)));
    const tl = timeline([main(0, 10, 0)], [behind(2, 0.5)]);
    const src = { path: '/v/a.mp4' };
    // The readiness check, then five frames: 20 (mask), 21 (error), 22 (none), 23, 24 (masks).
    expect(await findSubjectMasks(tl, src)).toBe(4);
    expect(asked).toEqual([64, 320, 320, 320, 320, 320]);
    const clip = tl.tracks[0].clips[0];
    expect(maskSlotAt(clip, 2.0)?.slot).toBe(20);
    expect(maskSlotAt(clip, 2.1)).toBeNull();
    expect(maskSlotAt(clip, 2.4)?.mask.w).toBe(4);
    expect(maskSlotAt(clip, 1.85)?.slot).toBe(20);
    expect(maskSlotAt(clip, 5)).toBeNull();
    // A second pass over the same timeline asks for nothing new.
    expect(await findSubjectMasks(tl, src)).toBe(0);
  });

  it('runs one pass at a time, with a later round for the newest timeline, and forgets another video\'s masks', async () => {
    const { framesAsked } = machine(() => mask());
    const src = { path: '/v/a.mp4' };
    const first = findSubjectMasks(timeline([main(0, 10, 0)], [behind(1, 0.2)]), src);
    const second = findSubjectMasks(timeline([main(0, 10, 0)], [behind(1, 0.2), behind(4, 0.2)]), src);
    expect(second).toBe(first);
    await first;
    expect(framesAsked).toEqual([[1, 1.1], [4, 4.1]]);
    setRecordingSource({ path: '/v/b.mp4' });
    expect(maskSlotAt(main(0, 10, 0), 1)).toBeNull();
  });

  it('tells its listeners as each mask of the current video lands, so a paused preview draws it', async () => {
    const src = { path: '/v/a.mp4' };
    // The video changes while its second frame is asked about: that mask and the next are not kept.
    machine((n) => (n === 3 && setRecordingSource({ path: '/v/b.mp4' }), n === 2 ? mask() : null));
    let told = 0;
    const stop = onSubjectMasks(() => told++);
    await findSubjectMasks(timeline([main(0, 10, 0)], [behind(1, 0.3)]), src);
    expect(told).toBe(1);
    stop();
    setRecordingSource(src);
    await findSubjectMasks(timeline([main(0, 10, 0)], [behind(1, 0.3)]), src);
    expect(told).toBe(1);
  });
});
