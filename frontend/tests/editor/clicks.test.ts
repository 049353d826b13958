// What "Find the clicks" does with the clicks found in a main clip.
import { describe, expect, it } from 'vitest';
import type { TimelineClip } from '../../src/edit/model';
import { CLICKS_NONE, CLICKS_UNREADABLE, clicksOutcome } from '../../src/editor/inspector/clicks';
import type { Tap } from '../../src/gfx/clicks';
import { mainClip, timelineOf } from '../edit/helpers';

// A main clip showing source 10..20 s at timeline 2..12 s.
const clip = (fx?: TimelineClip['fx']): TimelineClip => mainClip('m1', 2, 10, { in: 10, ...(fx ? { fx } : {}) });
const tap = (t: number, x = 0.41234, y = 0.25678): Tap => ({ t, x, y, strength: 5 });
const callouts = (tl: ReturnType<typeof timelineOf>) => tl.tracks.flatMap((t) => t.clips.filter((c) => c.gfx?.kind === 'callout'));

describe('the clicks of a screen recording', () => {
  it.each<[string, Tap[] | null, string]>([
    ['an unreadable picture', null, CLICKS_UNREADABLE],
    ['no clicks', [], CLICKS_NONE],
    ['clicks only outside the clip as it is now', [tap(4), tap(25)], CLICKS_NONE],
  ])('%s changes nothing and says so', (_, taps, message) => {
    const tl = timelineOf([clip()]);
    expect(clicksOutcome(tl, 'main', tl.tracks[0].clips[0], taps)).toEqual({ tl: null, message });
  });

  it.each<[string, Tap[], string]>([
    ['one', [tap(12.3456)], 'The phone now moves in to 1 tap.'],
    ['two', [tap(12.3456), tap(16)], 'The phone now moves in to 2 taps.'],
  ])('%s click on a clip shown in a phone becomes its taps, rounded', (_, taps, message) => {
    const tl = timelineOf([clip({ present: { kind: 'phone', bg: '#101010' } })]);
    const out = clicksOutcome(tl, 'main', tl.tracks[0].clips[0], taps);
    expect(out.message).toBe(message);
    const present = out.tl!.tracks[0].clips[0].fx!.present as { bg: string; taps: unknown[] };
    expect(present.bg).toBe('#101010');
    expect(present.taps[0]).toEqual({ t: 12.35, x: 0.412, y: 0.257 });
    expect(present.taps).toHaveLength(taps.length);
    expect(callouts(out.tl!)).toEqual([]);
    // the input timeline is left as it was
    expect(tl.tracks[0].clips[0].fx!.present).toEqual({ kind: 'phone', bg: '#101010' });
  });

  it('marks clicks on the graphics lane when the clip is not in a device, counting only the marks placed', () => {
    const tl = timelineOf([clip({ present: { kind: 'window' } })]);
    // the third tap is within 1 s of the second and gets no mark of its own
    const out = clicksOutcome(tl, 'main', tl.tracks[0].clips[0], [tap(12), tap(15), tap(15.5)]);
    expect(out.message).toBe('Marked 2 clicks. Move or delete any on the graphics lane.');
    expect(callouts(out.tl!).map((c) => c.at)).toEqual([2 + 2 - 0.55, 2 + 5 - 0.55]);
    // asked again, every click is marked already
    expect(clicksOutcome(out.tl!, 'main', out.tl!.tracks[0].clips[0], [tap(12)])).toEqual({ tl: null, message: CLICKS_NONE });
    const one = clicksOutcome(tl, 'main', tl.tracks[0].clips[0], [tap(12)]);
    expect(one.message).toBe('Marked 1 click. Move or delete any on the graphics lane.');
  });
});
