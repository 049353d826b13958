import { describe, expect, it } from 'vitest';
import type { ProjectRecord, TimelineClip } from '../../src/edit/model';
import { presetOptions } from '../../src/edit/options';
import { carryOver, mainShapedByHand, rebuildWith, styleOptions } from '../../src/editor/rebuild';
import { graphicsLane } from '../../src/gfx/lanes';
import { setGraphicsPlacer } from '../../src/make/broll';
import { ANGLES_TRACK } from '../../src/mix/angles';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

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

describe('rebuilding with new options', () => {
  // A 30 s talk cut by the make: its planned graphic, a synchronised second camera and the
  // placer the graphics catalogue registers at start (here: one clip on the planned sentence).
  function made(opts: Record<string, unknown>): ProjectRecord {
    const ws = words('we grew the shop by forty percent this year and then we opened a second one in town', 0.5, 1.4, 1.2);
    return {
      id: 'p1', tl: timelineOf([mainClip('a', 0, 30, { auto: true })], { text: [{ id: 'mine', kind: 'text', at: 2, dur: 2 }] }),
      transcript: transcript(ws), ai: { gfx: [{ kind: 'bignum', said: 'forty percent' }] },
      media: { cam2: { type: 'video', sync: 0.4, dur: 40 } }, layers: {}, sound: null, faces: null,
      info: { width: 1080, height: 1920, duration: 30 }, opts,
    } as unknown as ProjectRecord;
  }
  setGraphicsPlacer((tl) => {
    graphicsLane(tl).clips.push({ id: 'g', kind: 'text', at: 3, dur: 4, auto: true, gfx: { kind: 'bignum' } } as TimelineClip);
    return tl;
  });
  const lane = (p: ProjectRecord, id: string) => p.tl.tracks.find((t) => t.id === id)?.clips ?? [];

  it('lays the planned graphics, the second camera and the sound effects on the new cut', () => {
    const opts = presetOptions('talking', 'reel', null);
    const out = rebuildWith(made(opts), { ...opts, graphics: true, gfxMode: 'auto', sfx: true });
    expect(lane(out, 'gfx').map((c) => c.id)).toEqual(['g']);
    expect(lane(out, 'text').some((c) => c.id === 'mine')).toBe(true);
    expect(lane(out, ANGLES_TRACK).length).toBeGreaterThan(0);
    const sfx = lane(out, 'sfx');
    expect(sfx.length).toBeGreaterThan(0);
    expect(sfx.every((c) => c.auto && String(c.src).startsWith('sfx:'))).toBe(true);
  });

  it('leaves the graphics out when they are off, and sound effects when those are', () => {
    const opts = presetOptions('talking', 'reel', null);
    const out = rebuildWith(made(opts), { ...opts, graphics: true, gfxMode: 'off', sfx: false });
    expect(lane(out, 'gfx')).toEqual([]);
    expect(lane(out, 'sfx')).toEqual([]);
  });

  it('keeps a mix the user set on top of the new style, else works it out again', () => {
    const own = made({ ...presetOptions('talking', 'reel', null), ownShare: 0.6, animShare: 0.4, picWhere: 'explain', mixAuto: false });
    const kept = styleOptions(own, presetOptions('educational', 'reel', own.opts));
    expect([kept.ownShare, kept.animShare, kept.picWhere, kept.mixAuto]).toEqual([0.6, 0.4, 'explain', false]);
    const auto = made({ ...presetOptions('talking', 'reel', null), mixAuto: true });
    const redone = styleOptions(auto, presetOptions('educational', 'reel', auto.opts));
    expect(redone.mixAuto).toBe(true);
    expect(redone.picAuto).toBeTruthy();
  });
});
