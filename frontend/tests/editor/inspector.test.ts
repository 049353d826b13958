import { describe, expect, it } from 'vitest';
import type { TimelineClip } from '../../src/edit/model';
import * as V from '../../src/editor/inspector/values';
import { mainClip, timelineOf } from '../edit/helpers';

const pip = (over: Partial<TimelineClip> = {}): TimelineClip => ({ id: 'p', kind: 'video', src: 'cam', in: 0, at: 0, dur: 60, fit: 'pip', ...over });

describe('inspector values', () => {
  it.each([
    [-120, -90, 150],
    [90, 90, 180],
    [180, 90, -90],
    [-90, -90, 180],
    [0, 90, 90],
  ])('turning %s by %s gives %s', (from, by, want) => {
    expect(V.turned(from, by)).toBe(want);
  });

  it.each([
    ['tilt 1 stores 0', V.tiltStored(1), 0],
    ['tilt -2 stores 0', V.tiltStored(-2), 0],
    ['tilt 3 stays', V.tiltStored(3), 3],
    ['colour 0.02 stores 0', V.colourStored(0.02), 0],
    ['colour 0.03 stays', V.colourStored(0.03), 0.03],
    ['loudness 1.02 stores 1', V.loudnessStored(1.02), 1],
    ['loudness 1.05 stays', V.loudnessStored(1.05), 1.05],
  ])('%s', (_name, got, want) => {
    expect(got).toBe(want);
  });

  it.each([
    [V.offsetText(0.004, 'x'), 'Middle'],
    [V.offsetText(-0.25, 'x'), 'Left 25'],
    [V.offsetText(0.1, 'y'), 'Down 10'],
    [V.colourText(0.3), '+30'],
    [V.colourText(-0.3), '\u221230'],
    [V.colourText(-1, true), 'Black and white'],
    [V.loudnessText(0), 'Silent'],
    [V.blurText(0), 'Sharp'],
    [V.leadText(0.35, 'lead'), '0.3 s before the picture'],
    [V.leadText(0, 'lag'), 'Off'],
  ])('shows %s', (got, want) => {
    expect(got).toBe(want);
  });

  it('the main lane offers no corner, side by side, green screen or blend', () => {
    expect(V.offMainSections(true, mainClip('m', 0, 5))).toEqual({ corner: false, nextTo: false, greenScreen: false, blend: false });
    expect(V.offMainSections(false, pip({ fit: 'fill' }))).toEqual({ corner: true, nextTo: true, greenScreen: true, blend: true });
    expect(V.inspectorTabs({ ...pip(), kind: 'audio' })).toEqual(['Sound']);
  });

  it('a speed shows chosen within 0.06 s, Normal also when unset', () => {
    expect(V.SPEEDS.filter((s) => V.speedChosen(undefined, s.s)).map((s) => s.label)).toEqual(['Normal']);
    expect(V.SPEEDS.filter((s) => V.speedChosen(0.3, s.s)).map((s) => s.label)).toEqual(['Quick']);
  });
});

describe('corner camera swaps', () => {
  it('big from the playhead adds up to 3 s, and nothing 0.3 s before the end', () => {
    const c = pip({ at: 10, dur: 20 });
    expect(V.swapAtPlayhead(c, 15, [[12, 14]])).toEqual([
      [5, 8],
      [12, 14],
    ]);
    expect(V.swapAtPlayhead(c, 29.7, [])).toBeNull();
    expect(V.swapAtPlayhead(c, 10, [])).toBeNull();
    expect(V.swapAtPlayhead(c, 28.4, [])).toEqual([[18.4, 20]]);
  });

  it('overlapping swaps merge', () => {
    expect(V.mergeSwaps([[5, 8], [1, 3], [7, 10], [10, 11]])).toEqual([
      [1, 3],
      [5, 11],
    ]);
  });

  it('finds at most 3 big moments in 60 s, about 8 s apart, from the loudest reactions', () => {
    // Speech at a steady level with bursts at 10, 14, 30, 31 and 50 s of the source.
    const summary = new Uint8Array(6000).map((_, i) => 60 + (i % 7));
    for (const [at, level] of [[10, 250], [14, 240], [30, 245], [31, 230], [50, 235]]) for (let i = at * 100; i < at * 100 + 40; i++) summary[i] = level;
    const main = timelineOf([mainClip('m', 0, 60)]).tracks[0];
    const got = V.bigMoments(pip(), main, summary);
    expect(Array.isArray(got)).toBe(true);
    const w = got as [number, number][];
    expect(w.length).toBeLessThanOrEqual(3);
    expect(w.length).toBeGreaterThanOrEqual(2);
    for (let i = 1; i < w.length; i++) expect(w[i][0] - w[i - 1][0]).toBeGreaterThanOrEqual(7.9);
    for (const [a, b] of w) expect(b - a).toBeGreaterThanOrEqual(2);
    expect(w.some(([a]) => Math.abs(a - 9.6) < 1)).toBe(true);
  });

  it('not ready without the waveform; none for a clip under 2 s', () => {
    const main = timelineOf([mainClip('m', 0, 60)]).tracks[0];
    expect(V.bigMoments(pip(), main, null)).toBe('not ready');
    expect(V.bigMoments(pip({ dur: 1.9 }), main, new Uint8Array(6000))).toEqual([]);
  });
});
