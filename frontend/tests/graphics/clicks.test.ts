import { describe, expect, it } from 'vitest';
import type { Timeline, TimelineClip } from '../../src/edit/model';
import { appName, applyClicks, clickMarks, compareGrey, demoSubtitle, deviceOf, lookTimes, presentAsDemo, tapsOf, type Change } from '../../src/gfx/clicks';

const W = 160;
const H = 90;

describe('finding clicks', () => {
  it('locates a small change at its centroid', () => {
    const a = new Uint8Array(W * H).fill(40);
    const b = a.slice();
    for (let y = 60; y < 66; y++) for (let x = 120; x < 130; x++) b[y * W + x] = 200;
    // A change of 24 grey levels or less is noise.
    for (let i = 0; i < 200; i++) b[i] = 64;
    const c = compareGrey(a, b, W, H, 3);
    expect(c.frac).toBeCloseTo(60 / (W * H), 9);
    expect(c.x).toBeCloseTo(125 / W, 6);
    expect(c.y).toBeCloseTo(63 / H, 6);
  });

  it('keeps sudden small changes over a quiet picture, strongest first and 2.5 s apart', () => {
    const quiet = (t: number): Change => ({ t, frac: 0.0001, x: 0.5, y: 0.5 });
    const changes = Array.from({ length: 40 }, (_, i) => quiet(i * 0.2));
    changes[10] = { t: 2, frac: 0.01, x: 0.2, y: 0.3 };
    // Four times the 2 s change, so a candidate, but weaker against what came before it.
    changes[12] = { t: 2.4, frac: 0.05, x: 0.7, y: 0.7 };
    changes[30] = { t: 6, frac: 0.6, x: 0.5, y: 0.5 }; // a scene change, not a click
    changes[35] = { t: 7, frac: 0.005, x: 0.1, y: 0.9 };
    changes[2] = { t: 0.4, frac: 0.05, x: 0.1, y: 0.1 }; // too early: fewer than three before it
    expect(tapsOf(changes).map((t) => [t.t, t.x])).toEqual([[2, 0.2], [7, 0.1]]);
    // Busy frames before a change hide it.
    const busy = changes.map((c, i) => (i >= 32 && i <= 34 ? { ...c, frac: 0.004 } : c));
    expect(tapsOf(busy).map((t) => t.t)).toEqual([2]);
  });
});

const main: TimelineClip = { id: 'm', kind: 'main', at: 0, dur: 20, in: 5 };
const tl = (): Timeline => ({
  duration: 20,
  tracks: [
    { id: 'main', kind: 'video', name: 'Your video', clips: [structuredClone(main)] },
    { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [{ id: 'cta', kind: 'text', tkind: 'cta', text: 'Get it free', at: 17.2, dur: 2.8, auto: true }] },
  ],
});

describe('screen recordings as product demos', () => {
  it('marks taps with callouts inside the clip, at least 1 s apart', () => {
    const taps = [0.2, 8, 8.5, 12, 24.8].map((t) => ({ t: t + 5, x: 0.4, y: 0.6, strength: 9 }));
    const out = clickMarks(tl(), main, taps);
    const lane = out.tracks.find((t) => t.id === 'gfx')!;
    expect(lane.clips.map((c) => +c.at.toFixed(2))).toEqual([7.45, 11.45]);
    expect(lane.clips[0].gfx).toEqual({ kind: 'callout', motion: { callout: 'click', at: [{ x: 0.4, y: 0.6, t: 0.55 }], zoom: 1.5 } });
    expect(tl().tracks).toHaveLength(2);
  });

  it.each([
    ['phone', [8.12345], 'The phone now moves in to 1 tap.'],
    ['tablet', [8, 12.5], 'The tablet now moves in to 2 taps.'],
    ['window', [8, 12.5], 'Marked 2 clicks. Move or delete any on the graphics lane.'],
    ['', [8, 8.5], 'Marked 1 click. Move or delete any on the graphics lane.'],
    ['phone', [], 'No clicks found in this part. You can add one from Graphics, Click or callout.'],
  ])('clicks found in a clip shown in "%s" at %j: %s', (kind, times, message) => {
    const before = tl();
    if (kind) before.tracks[0].clips[0].fx = { present: { kind, stage: 'night' } };
    const taps = times.map((t) => ({ t, x: 0.123456, y: 0.5, strength: 4 }));
    const got = applyClicks(before, 'm', taps);
    expect(got.message).toBe(message);
    const present = got.tl.tracks[0].clips[0].fx?.present as { taps?: unknown } | undefined;
    const marks = got.tl.tracks.find((t) => t.id === 'gfx')?.clips ?? [];
    if (times.length && (kind === 'phone' || kind === 'tablet')) {
      expect(present).toEqual({ kind, stage: 'night', taps: times.map((t) => ({ t: Math.round(t * 100) / 100, x: 0.123, y: 0.5 })) });
      expect(marks).toEqual([]);
    } else {
      expect(present?.taps).toBeUndefined();
      expect(marks.every((c) => c.gfx?.kind === 'callout' && c.auto)).toBe(true);
    }
    // the timeline given is never changed
    expect(before.tracks.some((t) => t.id === 'gfx')).toBe(false);
    expect((before.tracks[0].clips[0].fx?.present as { taps?: unknown } | undefined)?.taps).toBeUndefined();
  });

  it.each([
    ['screen-recording-0423.mov', 'Our app'],
    ['IMG_2231.MOV', 'Our app'],
    ['Replay of demo.mp4', 'Our app'],
    ['  acme_notes-pro.mp4', 'acme notes pro'],
    ['A very long product name that goes on.mp4', 'A very long product name'],
    ['.mp4', 'Our app'],
  ])('names %s "%s"', (file, name) => {
    expect(appName(file)).toBe(name);
  });

  it('reads the device from the picture size and shortens the subtitle at a word', () => {
    expect([deviceOf({ width: 1080, height: 2340 }), deviceOf({ width: 1920, height: 1200 }), deviceOf({ width: 1024, height: 640 }), deviceOf({ width: 1920, height: 1080 })]).toEqual(['phone', 'laptop', null, null]);
    expect(demoSubtitle('Plan your week in minutes!')).toBe('Plan your week in minutes');
    expect(demoSubtitle('')).toBe('in one tap');
    expect(demoSubtitle('Turn every messy meeting into clear notes and tasks.')).toBe('Turn every messy meeting into clear');
  });

  it('frames the clips on the device, keeps the call to action, and opens and closes with titles', () => {
    const out = presentAsDemo(tl(), 'phone', [{ t: 5.1, x: 0.1234, y: 0.5, strength: 3 }, { t: 9.876, x: 0.25, y: 0.75, strength: 5 }], 'screen-recording-0423.mov', 'Notes that write themselves.');
    expect(out.tracks[0].clips[0].fx?.present).toEqual({ kind: 'phone', tilt: true, taps: [{ t: 9.88, x: 0.25, y: 0.75 }], stage: 'night' });
    expect(out.tracks.find((t) => t.id === 'text')!.clips).toEqual([]);
    const titles = out.tracks.find((t) => t.id === 'gfx')!.clips;
    expect(titles.map((c) => [c.at, c.dur])).toEqual([[0, 2.6], [17.2, 2.8]]);
    expect(titles[0].gfx!.motion).toMatchObject({ kicker: 'Meet', lines: ['Our app'], sub: 'Notes that write themselves' });
    expect(titles[1].gfx!.motion).toMatchObject({ kicker: 'Our app', lines: ['Try it', 'today'], sub: 'Get it free' });
  });

  it('spreads look times after taps and every 3 s', () => {
    expect(lookTimes([{ t: 1, x: 0, y: 0, strength: 1 }], 7)).toEqual([0.3, 1.6, 3.3, 6.3]);
    const many = lookTimes([], 120, 14);
    expect(many).toHaveLength(14);
    expect([many[0], many[13]]).toEqual([0.3, 117.3]);
  });
});
