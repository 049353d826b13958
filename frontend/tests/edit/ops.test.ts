import { describe, expect, it } from 'vitest';
import { cleanupSuggestions } from '../../src/edit/cleanup';
import { ClipEdit, addClip, addTrack, cleanFx, deleteClip, duplicateClip, moveClip, nearestValue, patchClip, removeRanges, reorderMain, repackMain, setTrackRole, splitClip, splitClipClean, toggleTrack } from '../../src/edit/ops';
import type { Timeline } from '../../src/edit/model';
import { mainClip, timelineOf, transcript, words } from './helpers';

const fx = { inT: { kind: 'fade' }, outT: { kind: 'fade' } };

function sample(): Timeline {
  return timelineOf([mainClip('a', 0, 4, { in: 0, auto: true, fx: { ...fx } }), mainClip('b', 4, 4, { in: 10, fx: { ...fx } })], {
    text: [
      { id: 't1', kind: 'text', tkind: 'lower', at: 6, dur: 1 },
      { id: 't2', kind: 'text', tkind: 'bigword', at: 3.5, dur: 1 },
      { id: 'cta', kind: 'text', tkind: 'cta', at: 5.2, dur: 2.8, auto: true },
    ],
    music: [{ id: 'm', kind: 'audio', src: 'song', in: 0, at: 0, dur: 8, auto: true }],
  });
}

const mainOf = (tl: Timeline) => tl.tracks[0].clips.map((c) => [c.id.length > 2 ? 'new' : c.id, +c.at.toFixed(6), +(c.in ?? 0).toFixed(6), +c.dur.toFixed(6)]);

describe('removeRanges', () => {
  it('cuts across a clip border and closes up the other lanes', () => {
    const tl = sample();
    const out = removeRanges(tl, [[3, 5]]);
    expect(mainOf(out)).toEqual([
      ['a', 0, 0, 3],
      ['b', 3, 11, 3],
    ]);
    expect(out.duration).toBeCloseTo(6, 9);
    const text = Object.fromEntries(out.tracks[2].clips.map((c) => [c.id, [+c.at.toFixed(6), +c.dur.toFixed(6)]]));
    expect(text.t1).toEqual([4, 1]);
    expect(text.t2).toEqual([3, 0.1]); // shrunk to the shortest length
    expect(text.cta).toEqual([3.2, 2.8]); // ended at the old end: moved to the new end
    expect(out.tracks[3].clips[0].dur).toBeCloseTo(6, 9); // automatic music follows the length
    expect(tl.duration).toBe(8);
  });

  it('splits a clip around a range inside it, keeping transitions at the outer ends', () => {
    const out = removeRanges(sample(), [[1, 2]]);
    const [p1, p2] = out.tracks[0].clips;
    expect(mainOf(out).slice(0, 2)).toEqual([
      ['a', 0, 0, 1],
      ['new', 1, 2, 2],
    ]);
    expect(p1.fx).toEqual({ inT: fx.inT });
    expect(p2.fx).toEqual({ outT: fx.outT });
  });

  it('merges ranges closer than 0.06 s and drops pieces of 0.04 s or less', () => {
    expect(mainOf(removeRanges(sample(), [[1, 2], [2.05, 3]]))[1]).toEqual(['new', 1, 3, 1]);
    expect(mainOf(removeRanges(sample(), [[0.04, 4]]))).toEqual([['b', 0, 10, 4]]);
  });
});

describe('split and move at the ends of a clip', () => {
  it.each([
    [0.05, false],
    [3.95, false],
    [0.06, true],
    [4, false],
    [-1, false],
  ])('splitClip at %d s splits: %s', (t, splits) => {
    const tl = sample();
    const out = splitClip(tl, 'main', t);
    expect(out === tl).toBe(!splits);
    if (!splits) return;
    const [first, second] = out.tracks[0].clips;
    expect(first).toMatchObject({ id: 'a', dur: t, fx: { inT: fx.inT } });
    expect(first.auto).toBeUndefined();
    expect(second).toMatchObject({ at: t, in: t, fx: { outT: fx.outT } });
    expect(second.dur).toBeCloseTo(4 - t, 9);
  });

  it('splitClip drops the flash of the second piece; splitClipClean drops neutral fx', () => {
    const tl = timelineOf([mainClip('a', 0, 4, { fx: { flash: true, scale: 1, opacity: 0.5 } })]);
    const out = splitClip(tl, 'main', 2);
    expect(out.tracks[0].clips[1].fx).toEqual({ scale: 1, opacity: 0.5 });
    const clean = splitClipClean(tl, 'main', 2);
    expect(clean.tracks[0].clips.map((c) => c.fx)).toEqual([{ flash: true, opacity: 0.5 }, { opacity: 0.5 }]);
  });

  it.each([
    ['to the start', 0, 0],
    ['near the new end', 3.5, 3.5],
    ['before zero', -3, 0],
  ])('moveClip from the main lane to B-roll %s', (_, time, at) => {
    const tl = sample();
    const out = moveClip(tl, 'main', 'broll', 'a', time);
    expect(out.tracks[1].clips[0]).toMatchObject({ id: 'a', at });
    expect(out.tracks[1].clips[0].auto).toBeUndefined();
    expect(mainOf(out)).toEqual([['b', 0, 10, 4]]);
    expect(out.duration).toBe(4);
  });

  it('moveClip back onto the main lane repacks it', () => {
    const out = moveClip(sample(), 'text', 'main', 't1', 100);
    expect(out.tracks[0].clips.map((c) => c.id)).toEqual(['a', 'b', 't1']);
    expect(out.duration).toBe(9);
  });
});

describe('other operations', () => {
  it('repackMain after deleting the last main clip shortens the music and moves the call to action', () => {
    const out = deleteClip(sample(), 'main', 'b');
    expect(out.duration).toBe(4);
    expect(out.tracks[3].clips[0].dur).toBe(4);
    expect(out.tracks[2].clips.find((c) => c.id === 'cta')!.at).toBeCloseTo(1.2, 9);
    expect(out.tracks[2].clips.find((c) => c.id === 't1')).toBeUndefined(); // started after the end
    expect(out.tracks[2].clips.find((c) => c.id === 't2')).toMatchObject({ at: 3.5, dur: 0.5 });
  });

  it('patchClip clears auto; missing tracks or clips leave the timeline as it is', () => {
    const tl = sample();
    const out = patchClip(tl, 'main', 'a', { zoom: 1.2 });
    expect(out.tracks[0].clips[0]).toMatchObject({ zoom: 1.2 });
    expect(out.tracks[0].clips[0].auto).toBeUndefined();
    expect(patchClip(tl, 'nope', 'a', { zoom: 2 })).toBe(tl);
    expect(deleteClip(tl, 'main', 'zzz')).toBe(tl);
  });

  it('reorderMain moves a clip and the clips that sat over it', () => {
    const tl = sample();
    tl.tracks[1].clips = [{ id: 'r', kind: 'video', at: 1, dur: 1 }];
    const out = reorderMain(tl, 'a', 2);
    expect(mainOf(out)).toEqual([
      ['b', 0, 10, 4],
      ['a', 4, 0, 4],
    ]);
    expect(out.tracks[1].clips[0].at).toBe(5);
    expect(out.tracks[2].clips.find((c) => c.id === 't1')!.at).toBe(2);
    expect(out.tracks[3].clips[0].at).toBe(0); // music stays
  });

  it('adds tracks with numbered names', () => {
    let tl = sample();
    tl = addTrack(tl, 'video');
    tl = addTrack(tl, 'audio', 'voice');
    tl = addTrack(tl, 'audio', 'music');
    tl = addTrack(tl, 'text');
    expect(tl.tracks.slice(4).map((t) => [t.name, t.role ?? null])).toEqual([
      ['Video 3', null],
      ['Voiceover 1', 'voice'],
      ['Music 2', 'music'],
      ['Text 2', null],
    ]);
    expect(tl.tracks[4].id).toMatch(/^t/);
  });

  it('setTrackRole sets the volume of the user\'s clips when the role changes', () => {
    const tl = sample();
    tl.tracks[3].clips.push({ id: 'mine', kind: 'audio', at: 1, dur: 1, vol: 0.7 });
    const voice = setTrackRole(tl, 'music', 'voice');
    expect(voice.tracks[3].clips.map((c) => c.vol ?? null)).toEqual([null, 1]);
    expect(setTrackRole(tl, 'music', 'music').tracks[3].clips[1].vol).toBe(0.7);
    expect(setTrackRole(tl, 'text', 'voice')).toBe(tl);
  });

  it('duplicates on the main lane right after the clip, elsewhere inside the timeline', () => {
    const tl = sample();
    const main = duplicateClip(tl, 'main', 'a', 'copy');
    expect(main.tracks[0].clips.map((c) => [c.id, c.at])).toEqual([['a', 0], ['copy', 4], ['b', 8]]);
    const text = duplicateClip(tl, 'text', 'cta', 'copy');
    expect(text.tracks[2].clips.find((c) => c.id === 'copy')!.at).toBeCloseTo(5.2, 9);
    const t1 = duplicateClip(tl, 'text', 't1', 'copy');
    expect(t1.tracks[2].clips.find((c) => c.id === 'copy')!.at).toBe(7);
  });

  it('adds clips in time order with new ids and toggles tracks', () => {
    const out = addClip(sample(), 'text', { id: 'x', kind: 'text', at: 0.5, dur: 1 });
    expect(out.tracks[2].clips[0].at).toBe(0.5);
    expect(out.tracks[2].clips[0].id).not.toBe('x');
    const hidden = toggleTrack(out, 'broll', 'hidden');
    expect(hidden.tracks[1].hidden).toBe(true);
    expect(toggleTrack(hidden, 'broll', 'hidden').tracks[1].hidden).toBe(false);
  });
});

describe('fx and live edits', () => {
  it.each([
    [{ x: 0, scale: 1, opacity: 1, blend: 'normal', crop: { l: 0, r: 0, t: 0, b: 0 }, inT: undefined }, undefined],
    [{ x: 0.1, flipX: false, crop: { l: 0.1, r: 0, t: 0, b: 0 } }, { x: 0.1, crop: { l: 0.1, r: 0, t: 0, b: 0 } }],
    [{ flash: true, blur: 0 }, { flash: true }],
    [null, undefined],
  ])('cleanFx(%j)', (input, want) => expect(cleanFx(input)).toEqual(want));

  it('previews in place, cancels back and commits the collected patch', () => {
    const tl = sample();
    const clip = tl.tracks[0].clips[1];
    const edit = new ClipEdit(clip, 'main');
    edit.set({ zoom: 1.3 });
    edit.set({ zoom: 1.5 });
    edit.fx({ bright: 0.2, scale: 1 });
    expect(clip.zoom).toBe(1.5);
    expect(clip.fx).toEqual({ ...fx, bright: 0.2 });
    let applied: Timeline | null = null;
    edit.commit((_, next) => (applied = next), tl);
    expect(clip.zoom).toBeUndefined();
    expect(clip.fx).toEqual(fx);
    expect(applied!.tracks[0].clips[1]).toMatchObject({ zoom: 1.5, fx: { ...fx, bright: 0.2 } });
    let calls = 0;
    new ClipEdit(clip, 'main').commit(() => calls++, tl);
    expect(calls).toBe(0);
  });

  it.each([
    [2.1, 0.2, 2],
    [2.6, 0.2, null],
    [2.5, 0.5, 2],
    [9, 1, 8],
    [-1, 2, 0],
  ])('nearestValue of %d within %d', (v, tol, want) => expect(nearestValue([0, 2, 3, 5, 8], v, tol)).toBe(want));
});

describe('clean-up suggestions', () => {
  const t = transcript(words('so@0-0.3 um@0.4-0.6 I@0.7-0.8 went@0.9-1.1 went@1.2-1.4 home.@2.6-3 Okay@3.1-3.4'));
  it('finds fillers, repeats and long pauses with stable ids', () => {
    const tl = timelineOf([mainClip('c1', 0, 3.2, { in: 0 }), mainClip('c2', 3.2, 0.4, { in: 3.05 })]);
    const got = cleanupSuggestions(tl, t);
    expect(got.map((s) => [s.id, s.kind, s.label, +s.a.toFixed(6), +s.b.toFixed(6)])).toEqual([
      ['fc1-1', 'filler', 'so [um] I', 0.36, 0.64],
      ['rc1-3', 'repeat', 'I [went went] home.', 0.87, 1.18],
      ['pc1-4', 'pause', '1.2 s pause after "went"', 1.52, 2.45],
    ]);
    expect(tl.tracks[0].clips[0].in).toBe(0);
  });

  it('skips the teaser and maps ranges onto the timeline', () => {
    const tl = timelineOf([mainClip('t', 0, 1, { in: 0, teaser: true }), mainClip('c', 1, 3.5, { in: 0 })]);
    const got = cleanupSuggestions(tl, t, 2);
    expect(got.map((s) => [s.id, +s.a.toFixed(6)])).toEqual([
      ['fc-1', 1.36],
      ['rc-3', 1.87],
    ]);
  });
});
