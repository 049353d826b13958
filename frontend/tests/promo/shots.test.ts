import { describe, expect, it } from 'vitest';
import { listItems, splitDeviceBeat, stepLabel, stepLabels } from '../../src/promo';

// Words said back to back, 0.3 s each, from `start`.
const spoken = (text: string, start = 0) => text.split(' ').map((w, k) => ({ w, s: start + k * 0.3, e: start + k * 0.3 + 0.25 }));

describe('steps and lists in what is said', () => {
  it('reads step labels', () => {
    const cases: [string, string | null][] = [
      ['Tap the plus button and choose a song.', 'Tap the plus button'],
      ['Then just open my library.', 'Open your library'],
      ['So I tapped the share button to export it.', 'Tap the share button'],
      ['This is great.', null],
    ];
    for (const [sentence, want] of cases) expect(stepLabel(sentence.split(' ')), sentence).toBe(want);
    const labels = stepLabels(spoken('Open the app. It is nice. Pick a clip.'), 3);
    expect(labels).toEqual([
      { t: 0, n: 3, label: 'Open the app' },
      { t: 1.8, n: 4, label: 'Pick a clip' },
    ]);
  });

  it('reads ticked lists', () => {
    expect(listItems(spoken('With photos, music and captions.'))).toEqual([
      { w: 'Photos', t: 0.3 },
      { w: 'Music', t: 0.6 },
      { w: 'Captions', t: 1.2 },
    ]);
    expect(listItems(spoken('I like cats and dogs.'))).toBeNull();
    expect(listItems(spoken('Red, green and blue and more words here.'))).toBeNull();
  });
});

describe('splitting a device beat', () => {
  it('keeps a short wordless beat as one shot of a new view', () => {
    expect(splitDeviceBeat([], 1.2, { prev: 'hero' })).toEqual([{ start: 0, dur: 1.2, view: 'screen', focus: { x: 0.5, y: 0.45 } }]);
    expect(splitDeviceBeat([], 1.2, { prev: 'screen', avoid: ['hero'] })[0].view).toBe('split');
  });

  it('makes clocks of time amounts', () => {
    const two = splitDeviceBeat(spoken('Wait two minutes.', 0.5), 3, { first: true });
    const clock = two.find((s) => s.view === 'clock')!;
    // "minutes." ends at 0.5 + 0.6 + 0.25 = 1.35; the shot starts 0.06 s before "Wait".
    expect(clock.clock).toEqual({ from: 120, to: 120, strike: 0.91 });
    const thirty = splitDeviceBeat(spoken('Wait 30 seconds.', 0.5), 3, { first: true });
    const roll = thirty.find((s) => s.view === 'clock')!;
    // "seconds" starts at 1.1: the roll starts 0.5 s before it, 0.16 s into the shot.
    expect(roll.clock).toEqual({ from: 0, to: 30, roll: [0.16, 0.91] });
    expect(splitDeviceBeat(spoken('Wait 30 seconds.', 0.5), 3, { avoid: ['clock'] }).some((s) => s.view === 'clock')).toBe(false);
  });

  it('covers the beat with neighbouring shots that never share a view', () => {
    const words = spoken('Open the app and pick a clip. Is it good? With photos, music and captions. Then share it with your friends today.', 0.2);
    const L = 8;
    const shots = splitDeviceBeat(words, L, { seed: 1, taps: [{ t: 0.9, x: 0.2, y: 0.3 }] });
    expect(shots[0].start).toBe(0);
    shots.slice(1).forEach((s, i) => {
      expect(s.start).toBeCloseTo(shots[i].start + shots[i].dur, 3);
      expect(s.view === shots[i].view && s.view !== 'word').toBe(false);
    });
    const end = shots.at(-1)!;
    expect(end.start + end.dur).toBeCloseTo(L, 3);
    expect(shots.map((s) => s.view)).toContain('ask');
    expect(shots.find((s) => s.view === 'ticks')?.items?.map((i) => i.w)).toEqual(['Photos', 'Music', 'Captions']);
    // The tap inside the first shot is its focus; later shots far from it look at the middle.
    expect(shots[0]).toMatchObject({ view: 'screen', tap: 0.9, focus: { x: 0.2, y: 0.3 } });
    expect(shots.at(-1)?.focus).toEqual({ x: 0.5, y: 0.45 });
  });
});
