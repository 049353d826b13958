import { describe, expect, it } from 'vitest';
import { anglesOf, placeAngles, refitAngles } from '../../src/mix/angles';
import { angleAccepted, syncAngle } from '../../src/mix/sync';
import { removeRanges } from '../../src/edit/ops';
import { mainClip, talkEnvelope, timelineOf } from '../edit/helpers';

describe('camera sync', () => {
  it('finds a 3.2 s offset between two recordings of one talk', () => {
    const main = talkEnvelope(120, 7);
    const other = new Float32Array(main.length);
    const shift = Math.round(3.2 / 0.02);
    for (let i = 0; i < other.length; i++) other[i] = i >= shift ? main[i - shift] + 1.5 : -60;
    const r = syncAngle(main, other, 0.02);
    expect(r.offset).toBeCloseTo(3.2, 6);
    expect(r.score).toBeGreaterThanOrEqual(0.6);
    expect(angleAccepted(r)).toBe(true);
  });

  it('refuses a different talk', () => {
    const r = syncAngle(talkEnvelope(120, 7), talkEnvelope(120, 99), 0.02);
    expect(r.margin).toBeLessThan(0.15);
    expect(angleAccepted(r)).toBe(false);
  });

  it('lines up two one-hour takes in seconds', () => {
    const main = talkEnvelope(3600, 3);
    const other = main.slice(500);
    const t0 = performance.now();
    const r = syncAngle(main, other, 0.02);
    expect(performance.now() - t0).toBeLessThan(5000);
    expect(r.offset).toBeCloseTo(-10, 6);
  });
});

describe('other cameras', () => {
  const media = { 'cam:/b.mp4': { type: 'video', sync: 0.5, dur: 100 }, 'cam:/c.mp4': { type: 'video', sync: -1, dur: 100 }, x: { type: 'video', dur: 3 } };

  it('lists only synced videos with a duration', () => {
    expect(anglesOf(media).map((a) => a.key)).toEqual(['cam:/b.mp4', 'cam:/c.mp4']);
  });

  it('cuts a 20 s clip without transcript at thirds and balances the angles', () => {
    const tl = timelineOf([{ ...mainClip('a', 0, 20), in: 10 }]);
    const used = placeAngles(tl, null, anglesOf(media));
    expect(tl.tracks[1]).toMatchObject({ id: 'angles', name: 'Other cameras' });
    const clips = tl.tracks[1].clips;
    expect(clips.map((c) => [c.src, +c.at.toFixed(3), +c.dur.toFixed(3), +c.in!.toFixed(3)])).toEqual([
      ['cam:/b.mp4', 6.667, 6.667, 17.167],
      ['cam:/c.mp4', 13.333, 6.667, 22.333],
    ]);
    expect(used.main).toBeCloseTo(20 / 3, 6);
  });

  it('splits an angle clip that spanned a cut into two', () => {
    const tl = timelineOf([mainClip('a', 0, 20)]);
    tl.tracks.splice(1, 0, { id: 'angles', kind: 'video', name: 'Other cameras', clips: [{ id: 'k', kind: 'video', src: 'cam:/b.mp4', at: 4, dur: 8, in: 4.5, auto: true }] });
    const cut = removeRanges(tl, [[7, 9]]);
    expect(refitAngles(cut, anglesOf(media))).toBe(true);
    const clips = cut.tracks.find((t) => t.id === 'angles')!.clips;
    expect(clips).toHaveLength(2);
    expect(clips[0].id).toBe('k');
    expect(refitAngles(cut, anglesOf(media))).toBe(false);
  });
});
