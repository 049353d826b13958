import { describe, expect, it } from 'vitest';
import type { TimelineClip } from '../../src/edit/model';
import { carryOver, mainShapedByHand } from '../../src/editor/rebuild';
import { mainClip, timelineOf } from '../edit/helpers';

const b = (id: string, at: number, auto: boolean): TimelineClip => ({ id, kind: 'video', src: 'x', in: 0, at, dur: 1, ...(auto ? { auto: true } : {}) });

describe('style change', () => {
  it('asks first only when the main lane was shaped by hand', () => {
    expect(mainShapedByHand(timelineOf([mainClip('a', 0, 5, { auto: true })]))).toBe(false);
    expect(mainShapedByHand(timelineOf([mainClip('a', 0, 5, { auto: true }), mainClip('b', 5, 2)]))).toBe(true);
  });

  it('keeps user clips on every lane, and automatic B-roll only inside the new cut', () => {
    const old = timelineOf([mainClip('a', 0, 20, { auto: true })], { broll: [b('user', 15, false), b('autoIn', 3, true), b('autoPast', 12, true)], text: [{ id: 'title', kind: 'text', at: 1, dur: 2, auto: true }] });
    old.tracks.push({ id: 'v2', kind: 'video', name: 'Video 2', clips: [b('mine', 2, false)] });
    const fresh = timelineOf([mainClip('n', 0, 10, { auto: true })], { broll: [b('fresh', 5, true)] });
    const out = carryOver(old, fresh);
    const ids = (id: string) => out.tracks.find((t) => t.id === id)?.clips.map((c) => c.id);
    expect(ids('broll')).toEqual(['autoIn', 'fresh', 'user']);
    expect(ids('text')).toEqual([]);
    expect(ids('v2')).toEqual(['mine']);
    expect(ids('main')).toEqual(['n']);
  });
});
