import { describe, expect, it } from 'vitest';
import { voiceSegments } from '../../src/edit/voice_segments';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

const F = 48_000;

describe('voice segments', () => {
  it('gives one span per main clip in frames with the clip volume', () => {
    const tl = timelineOf([mainClip('a', 0, 2), { ...mainClip('b', 2, 3), in: 5, vol: 0.5 }]);
    expect(voiceSegments(tl, null)).toEqual([
      { a: 0, b: 2 * F, src: 0, vol: 1 },
      { a: 2 * F, b: 5 * F, src: 5 * F, vol: 0.5 },
    ]);
  });

  it('limits a lead so the previous word stays out', () => {
    const t = transcript(words('one@3.2-3.7 two@4.0-4.5'));
    const tl = timelineOf([{ ...mainClip('a', 1, 2), in: 4, lead: 0.5 }]);
    const [s] = voiceSegments(tl, t);
    expect(s.a).toBe(Math.round((1 - 0.24) * F));
    expect(s.src).toBe(Math.round((4 - 0.24) * F));
  });

  it('limits a lag before the next word and never lets spans overlap', () => {
    const t = transcript(words('a@0.1-0.9 b@1.2-1.9 c@5.1-5.8 d@6.3-6.9'));
    const tl = timelineOf([
      { ...mainClip('x', 0, 2), in: 0, lag: 1 },
      { ...mainClip('y', 2, 2), in: 5, lead: 1 },
    ]);
    const s = voiceSegments(tl, t);
    expect(s).toHaveLength(2);
    expect(s[0].b).toBeLessThanOrEqual(s[1].a);
    // the next lead starts 0.06 s after this clip's last word (1.9); this lag gives way to it
    expect(s[1]).toMatchObject({ a: Math.round(1.96 * F), src: Math.round(4.96 * F) });
    expect(s[0].b).toBe(Math.round(1.96 * F));
  });

  it('moves a following span without lead past an overlapping one', () => {
    const t = transcript(words('a@0.1-1.5 b@5.0-5.5'));
    const tl = timelineOf([mainClip('x', 0, 2.5), { ...mainClip('y', 2, 2), in: 5 }]);
    const s = voiceSegments(tl, t);
    expect(s[0].b).toBe(Math.round(2.5 * F));
    expect(s[1].a).toBe(s[0].b);
    expect(s[1].src).toBe(Math.round(5.5 * F));
  });

  it('drops spans of 0.01 s or less', () => {
    expect(voiceSegments(timelineOf([mainClip('a', 0, 0.005), mainClip('b', 1, 1)]), null)).toHaveLength(1);
  });
});
