import { describe, expect, it } from 'vitest';
import type { TimelineClip } from '../../src/edit/model';
import { captionsShown, editScore, withAiScore, type EditScore } from '../../src/editor-panels/score';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

const reel = { format: 'reel', caption: 'bold' };
const broll = (id: string, at: number, dur = 1): TimelineClip => ({ id, kind: 'video', src: 'x', in: 0, at, dur });
const part = (s: EditScore, id: string) => s.parts.find((p) => p.id === id)!;

describe('edit score: opening', () => {
  it('marks a late first word down and says how much to cut', () => {
    // the recording starts talking at 2.4 s; nothing else happens early
    const tl = timelineOf([mainClip('a', 0, 20)]);
    const t = transcript(words('Hello@2.4-2.8 there@2.9-3.2 friends.@3.3-19'));
    const hook = part(editScore(tl, t, reel, true), 'hook');
    expect(hook.score).toBe(10 - 4);
    expect(hook.fix).toBe('Start on the first word: cut the first 2.4 s.');
  });

  it('gives the full 25 to a quick first word with two changes in the first 3 s', () => {
    const tl = timelineOf([mainClip('a', 0, 2), mainClip('b', 2, 18)], { broll: [broll('x', 1)] });
    const t = transcript(words('So@0.3-0.6 here@0.7-1 it@1.1-1.4 is.@1.5-19'));
    expect(part(editScore(tl, t, reel, true), 'hook').score).toBe(25);
  });

  it('counts the first word on the cut, not in the recording', () => {
    // the cut starts at 5 s of the recording, where the first kept word is said at once
    const tl = timelineOf([mainClip('a', 0, 10, { in: 5 })]);
    const t = transcript(words('um@1-1.3 Right@5.1-5.4 now.@5.5-14'));
    const hook = part(editScore(tl, t, reel, true), 'hook');
    expect(hook.score).toBe(15);
    expect(hook.fix).toBe('Put a short title or a cutaway in the first 2 seconds.');
  });

  it('does not count a name title as something new on screen', () => {
    const tl = timelineOf([mainClip('a', 0, 20)]);
    tl.tracks.splice(2, 0, { id: 'gfx', kind: 'text', name: 'Graphics', clips: [{ id: 'n', kind: 'gfx', at: 1, dur: 3, gfx: { kind: 'lower' } }] });
    const t = transcript(words('Hi@0.1-0.4 all.@0.5-19'));
    expect(part(editScore(tl, t, reel, true), 'hook').score).toBe(15);
  });
});

describe('edit score: pace, showing it, length', () => {
  it('holds the longest stretch against the shape of the video', () => {
    // upright 20 s with one B-roll at 2 s: the longest stretch is 2..20 = 18 s
    const tl = timelineOf([mainClip('a', 0, 20)], { broll: [broll('x', 2)] });
    const flow = part(editScore(tl, null, reel, true), 'flow');
    // 25 - (18 - 4) x 2.2 - 4 (3 changes a minute is slow for upright) → clamped to 0
    expect(flow.score).toBe(0);
    expect(flow.fix).toBe('The longest stretch with nothing new on screen is 18 s. Add a cutaway, graphic or zoom there (under 4 s holds people).');
    // landscape forgives twice as long a hold, at half the cost a second; 3 a minute is still slow
    const wide = part(editScore(tl, null, { format: 'youtube' }, true), 'flow');
    expect(wide.score).toBe(Math.round(25 - (18 - 8) * 1.1 - 4));
    // six B-roll shots 3 s apart in 20 s: nothing held long, and often enough
    const busy = timelineOf([mainClip('a', 0, 20)], { broll: [1, 4, 7, 10, 13, 16].map((t, i) => broll('b' + i, t)) });
    expect(part(editScore(busy, null, { format: 'youtube' }, true), 'flow').score).toBe(25);
  });

  it('adds captions and the share of pictures', () => {
    const tl = timelineOf([mainClip('a', 0, 30)], { broll: [broll('x', 5, 3)] });
    expect(part(editScore(tl, null, reel, true), 'value').score).toBe(Math.round(9 + 8 + Math.min(8, (30 * 3) / 30)));
    const off = part(editScore(tl, null, reel, false), 'value');
    expect(off.score).toBe(12);
    expect(off.fix).toBe('Turn captions on: most people watch without sound.');
    expect(captionsShown({ caption: 'none' })).toBe(false);
    expect(captionsShown({ caption: 'bold', capMode: 'off' })).toBe(false);
    expect(captionsShown({ caption: 'bold', capMode: 'always' })).toBe(true);
  });

  it.each([
    ['reel', 40, 25, 'Trim to under 45 s: short videos are watched to the end.'],
    ['reel', 58, 20, 'Trim to under 45 s: short videos are watched to the end.'],
    ['reel', 80, 12, 'Trim to under 60 s: short videos are watched to the end.'],
    ['reel', 120, 6, 'Trim to under 60 s: short videos are watched to the end.'],
    ['youtube', 100, 18, 'Keep the ending tight: end right after the last point.'],
    ['youtube', 300, 22, 'Keep the ending tight: end right after the last point.'],
    ['youtube', 1000, 15, 'Keep the ending tight: end right after the last point.'],
  ])('%s of %d s scores %d for its length', (format, D, want, fix) => {
    const tl = timelineOf([mainClip('a', 0, D)]);
    const share = part(editScore(tl, null, { format }, true), 'share');
    expect(share.score).toBe(want);
    expect(share.fix).toBe(fix);
  });

  it('takes 5 off for more than 2 s after the last word, and says how much', () => {
    const tl = timelineOf([mainClip('a', 0, 30)]);
    const t = transcript(words('Start@0.1-0.4 and@0.5-0.8 done.@0.9-26.5'));
    const share = part(editScore(tl, t, reel, true), 'share');
    expect(share.score).toBe(20);
    expect(share.fix).toBe('Trim the last 3.5 s after your final word.');
  });

  it('sums the parts and raises the weakest, the earlier one on a tie', () => {
    const tl = timelineOf([mainClip('a', 0, 30)]);
    const s = editScore(tl, null, reel, true);
    expect(s.total).toBe(s.parts.reduce((n, p) => n + p.score, 0));
    const low = Math.min(...s.parts.map((p) => p.score));
    expect(s.raise).toBe(s.parts.find((p) => p.score === low)!.fix);
    expect(s.by).toBe('edit');
  });
});

describe('edit score with the words judged', () => {
  const base: EditScore = {
    total: 80,
    by: 'edit',
    raise: '',
    parts: [
      { id: 'hook', name: 'Opening', score: 20, fix: 'edit hook' },
      { id: 'flow', name: 'Pace', score: 20, fix: 'edit flow' },
      { id: 'value', name: 'Showing it', score: 20, fix: 'edit value' },
      { id: 'share', name: 'Length', score: 20, fix: 'edit share' },
    ],
  };

  it('weighs a lower judgement double and a higher one single, and leaves pace alone', () => {
    const s = withAiScore(base, { hook: 5, value: 25, share: 20, weakest: 'hook', fix: 'Open on the result.' });
    expect(s.parts.map((p) => p.score)).toEqual([Math.round((10 + 20) / 3), 20, Math.round((25 + 40) / 3), 20]);
    expect(s.parts[0].fix).toBe('Open on the result.');
    expect(s.parts[2].fix).toBe('edit value');
    expect(s.total).toBe(10 + 20 + 22 + 20);
    expect(s.raise).toBe('Open on the result.');
    expect(s.by).toBe('edit+ai');
  });

  it('keeps its own hint for a lower part that the judgement did not call weakest', () => {
    const s = withAiScore(base, { hook: 10, value: 10, share: 20, weakest: 'value', fix: 'Say the number.' });
    expect(s.parts[0].fix).toBe('edit hook');
    expect(s.parts[2].fix).toBe('Say the number.');
    expect(withAiScore(base, null)).toBe(base);
  });
});
