import { describe, expect, it } from 'vitest';
import { applyMix, autoMix, coverage, coverageNote, effectiveMix, explicitMix, isAutoMix, isCoverageNote, isExplaining, pickSlots, pictureSeconds, shownMix, type MixFacts } from '../../src/edit/mix';
import type { Timeline, TimelineClip } from '../../src/edit/model';

describe('explicit and effective mix', () => {
  it.each([
    [{ ownShare: 0.7 }, null, null],
    [{ ownShare: 0.7, animShare: 0.4, mixAuto: true }, null, null],
    [{ ownShare: 1.4, animShare: 'x' as unknown as number }, { talk: 1, anim: 0, where: 'spread' }, { talk: 1, anim: 0, where: 'spread' }],
    [{ ownShare: 0.6, animShare: 0.3, picWhere: 'explain' as const }, { talk: 0.6, anim: 0.3, where: 'explain' }, { talk: 0.6, anim: 0.3, where: 'explain' }],
    [{ picAuto: { talk: -1, anim: 2, where: 'opening' as const } }, null, { talk: 0, anim: 1, where: 'opening' }],
  ])('%j', (o, explicit, effective) => {
    expect(explicitMix(o)).toEqual(explicit);
    expect(effectiveMix(o)).toEqual(effective);
    expect(isAutoMix(o)).toBe(explicit === null);
  });

  it.each([
    [{ broll: true, graphics: true, ownShare: 0.7 }, { talk: 0.7, anim: 0.35 }],
    [{ broll: true, graphics: true, ownShare: 0.7, gfxMode: 'off' }, { talk: 0.7, anim: 0 }],
    [{ broll: true, graphics: false, ownShare: 0.7 }, { talk: 0.7, anim: 0 }],
    [{ broll: false, graphics: true, ownShare: 0.7 }, { talk: 0.7, anim: 1 }],
    [{ broll: false, graphics: false, ownShare: 0.7 }, { talk: 1, anim: 1 }],
  ])('shownMix of %j', (o, want) => expect(shownMix(o)).toEqual({ ...want, where: 'spread' }));

  it.each([
    [{ talk: 1, anim: 0.5 }, { broll: false, graphics: false }],
    [{ talk: 0.6, anim: 0 }, { broll: true, graphics: false }],
    [{ talk: 0.6, anim: 1 }, { broll: false, graphics: true, gfxMode: 'both' }],
    [{ talk: 0.555, anim: 0.333 }, { broll: true, graphics: true, gfxMode: 'both', ownShare: 0.56, animShare: 0.33 }],
  ])('applyMix %j', (mix, want) => {
    const o = applyMix({ broll: false, graphics: false, gfxMode: 'off' }, { ...mix, where: 'explain' });
    expect(o).toMatchObject({ mixAuto: false, picWhere: 'explain', ...want });
    if (!('gfxMode' in want)) expect(o.gfxMode).toBe('off');
  });

  it('turns a mix into seconds of pictures', () => {
    expect(pictureSeconds(100, { ownShare: 0.6, animShare: 0.25 })).toEqual({ pics: 40, anim: 10, broll: 30 });
    expect(pictureSeconds(-5, { ownShare: 0.6, animShare: 0.25 })).toEqual({ pics: 0, anim: 0, broll: 0 });
    expect(pictureSeconds(100, {})).toBeNull();
  });
});

const clip = (kind: TimelineClip['kind'], at: number, dur: number, extra: Partial<TimelineClip> = {}): TimelineClip => ({ id: `${kind}${at}`, kind, at, dur, ...extra });

function timeline(duration: number, tracks: Timeline['tracks']): Timeline {
  return { duration, tracks: [{ id: 'main', kind: 'video', name: 'Your video', clips: [clip('main', 0, duration)] }, ...tracks] };
}

describe('coverage', () => {
  it('counts covering graphics, full-frame B-roll and cameras', () => {
    const tl = timeline(100, [
      { id: 'broll', kind: 'video', name: 'B-roll', clips: [clip('video', 10, 10), clip('image', 15, 10), clip('video', 40, 5, { fit: 'pip' }), clip('video', 50, 5, { fx: { scale: 0.9 } }), clip('video', 95, 10)] },
      {
        id: 'gfx',
        kind: 'text',
        name: 'Animations & graphics',
        clips: [
          clip('gfx', 20, 10, { gfx: { kind: 'bars' } }),
          clip('gfx', 60, 5, { gfx: { kind: 'lower' } }),
          clip('gfx', 66, 5, { gfx: { kind: 'callout' } }),
          clip('gfx', 72, 5, { gfx: { kind: 'counter', over: true } }),
          clip('gfx', 78, 5, { gfx: { kind: 'type', motion: { backdrop: 'none' } } }),
          clip('gfx', 84, 2, { gfx: { kind: 'type', motion: { backdrop: 'studio' } } }),
        ],
      },
      { id: 'hidden', kind: 'video', name: 'x', hidden: true, clips: [clip('video', 0, 100)] },
      { id: 'angles', kind: 'video', name: 'Cameras', clips: [clip('video', 30, 10, { src: 'cam2' }), clip('video', 88, 4, { src: 'cam3' })] },
    ]);
    const c = coverage(tl);
    expect(c.anim).toBe(12);
    expect(c.broll).toBeCloseTo(15, 9); // 10..20 and 20..25 less the graphic from 20, and 95..100
    expect(c.talk).toBeCloseTo(100 - 27, 9);
    expect(c.cams).toEqual([
      { key: 'main', sec: 59 },
      { key: 'cam2', sec: 10 },
      { key: 'cam3', sec: 4 },
    ]);
  });
});

describe('pickSlots', () => {
  const cands = (list: [number, number][]) => list.map(([at, dur], i) => ({ at, dur, i }));
  it.each([
    ['a budget of 0.05 s picks nothing', cands([[1, 2]]), 0.05, 'spread', [], undefined],
    ['skips a candidate 0.3 s from a taken one', cands([[1, 2], [3.3, 2]]), 10, 'opening', [0], undefined],
    ['takes one 0.4 s away', cands([[1, 2], [3.4, 2]]), 10, 'opening', [0, 1], undefined],
    ['keeps clear of blocked intervals', cands([[1, 2], [6, 2]]), 10, 'opening', [1], [[3.2, 5]]],
    ['stops near the budget', cands([[0, 2], [5, 2], [10, 2], [15, 2]]), 4, 'opening', [0, 1], undefined],
    ['allows a little over the budget', cands([[0, 2], [5, 3]]), 4, 'opening', [0, 1], undefined],
    ['spreads over the video', cands([[0, 2], [10, 2], [20, 2], [50, 2], [80, 2], [95, 2]]), 6, 'spread', [2, 3, 4], undefined],
  ] as const)('%s', (_, list, secs, where, want, blocked) => {
    const got = pickSlots([...list], secs, where, 100, { blocked: blocked ? [...blocked].map((b) => [...b] as [number, number]) : [] });
    expect(got.map((c) => c.i)).toEqual(want);
  });

  it('uses only explaining moments for "explain"', () => {
    const got = pickSlots(cands([[0, 2], [10, 2], [20, 2]]), 10, 'explain', 30, { ok: (c) => c.i !== 1 });
    expect(got.map((c) => c.i)).toEqual([0, 2]);
  });
});

describe('coverageNote', () => {
  const withPictures = (broll: [number, number][], anim: [number, number][]) =>
    timeline(100, [
      { id: 'broll', kind: 'video', name: 'B-roll', clips: broll.map(([a, d]) => clip('video', a, d)) },
      { id: 'gfx', kind: 'text', name: 'g', clips: anim.map(([a, d]) => clip('gfx', a, d, { gfx: { kind: 'bars' } })) },
    ]);
  const opts = (talk: number, anim: number) => ({ ownShare: talk, animShare: anim });
  it.each([
    ['short of both', withPictures([[0, 10]], []), opts(0.6, 0.5), 'Pictures cover 10% of the video, not the 40% you chose: there were not enough fitting B-roll shots and animations, so the rest shows you talking.'],
    ['short of animations', withPictures([], [[0, 25]]), opts(0.6, 1), 'Pictures cover 25% of the video, not the 40% you chose: there were not enough fitting animations, so the rest shows you talking.'],
    ['short of B-roll', withPictures([[0, 10]], []), opts(0.6, 0), 'Pictures cover 10% of the video, not the 40% you chose: there were not enough fitting B-roll shots, so the rest shows you talking.'],
    ['more than chosen', withPictures([[0, 60]], []), opts(0.6, 0), 'Pictures cover 60% of the video, more than the 40% you chose, because of pictures you placed yourself.'],
    ['fewer animations', withPictures([[0, 38]], [[50, 2]]), opts(0.6, 0.5), 'There were fewer animations than you chose (5% of the pictures), so B-roll filled in.'],
    ['on target', withPictures([[0, 20]], [[50, 20]]), opts(0.6, 0.5), null],
    ['automatic mix', withPictures([[0, 10]], []), { ownShare: 0.6 }, null],
  ])('%s', (_, tl, o, want) => {
    const note = coverageNote(tl, o);
    expect(note).toBe(want);
    if (note) expect(isCoverageNote(note)).toBe(true);
  });

  it('recognises only its own notes', () => {
    expect(isCoverageNote('Pictures cover 5% of the video, more than')).toBe(true);
    expect(isCoverageNote('Pictures cover most of the video')).toBe(false);
    expect(isCoverageNote('The music was skipped.')).toBe(false);
  });
});

describe('isExplaining', () => {
  it.each([
    ['It costs 5 dollars', true],
    ['That is BECAUSE of the rain', true],
    ['For  example, this one', true],
    ['We went there so that we could rest', true],
    ['It works like a charm', true],
    ['Somehow we made it', false],
    ['Workshop day', false],
    ['The howl of wolves', false],
    ['Nice shoes', false],
  ])('%s', (text, want) => expect(isExplaining(text)).toBe(want));
});

describe('autoMix', () => {
  const base: MixFacts = { duration: 100, speech: 80, sentences: ['Hello there', 'Nice to see you'], broll: true, graphics: true };
  const explain = ['Because it works', 'The first step', 'Just chatting', 'Hello'];
  it.each([
    ['10 % speech, any style', { speech: 10, style: 'podcast', kind: 'gaming' }, { talk: 1, anim: 0.5, where: 'spread' }],
    ['10 % speech with B-roll off', { speech: 10, broll: false }, { talk: 1, anim: 0.5, where: 'spread' }],
    ['a screen recording', { screen: true, sentences: explain }, { talk: 0.85, anim: 1, where: 'explain' }],
    ['screen moments', { moments: [{ shot: 'screen' }, { shot: 'text' }, { shot: 'wide', face: true }, { shot: 'close', face: true }] }, { talk: 0.9, anim: 1, where: 'explain' }],
    ['gameplay', { kind: 'gaming' }, { talk: 0.9, anim: 0.5, where: 'spread' }],
    ['nobody on camera', { faceShare: 0.1, kind: 'podcast' }, { talk: 0.85, anim: 0.6, where: 'explain' }],
    ['a product demo', { kind: 'product', sentences: explain }, { talk: 0.8, anim: 0.7, where: 'explain' }],
    ['a podcast style', { style: 'podcast' }, { talk: 0.85, anim: 0.3, where: 'spread' }],
    ['lively footage', { moments: [{ shot: 'wide', interest: 0.6 }, { shot: 'close', face: true }] }, { talk: 0.85, anim: 0.2, where: 'spread' }],
    ['an event', { style: 'event' }, { talk: 0.85, anim: 0.2, where: 'spread' }],
    ['entertainment', { kind: 'entertainment' }, { talk: 0.8, anim: 0.3, where: 'spread' }],
    ['a lesson', { kind: 'educational', sentences: explain }, { talk: 0.5, anim: 0.6, where: 'explain' }],
    ['a plain talk', { style: 'vlog' }, { talk: 0.8, anim: 0.35, where: 'spread' }],
    ['a talking head', { style: 'talking' }, { talk: 0.8, anim: 0.35, where: 'opening' }],
    ['lots of explaining', { sentences: explain }, { talk: 0.55, anim: 0.5, where: 'explain' }],
    ['B-roll off', { broll: false }, { talk: 0.8, anim: 1 }],
    ['graphics off', { graphics: false }, { talk: 0.8, anim: 0 }],
    ['both off', { broll: false, graphics: false }, { talk: 1, anim: 0.35 }],
  ] as const)('%s', (_, facts, want) => expect(autoMix({ ...base, ...(facts as Partial<MixFacts>) })).toMatchObject(want));

  it('explains its choice', () => {
    expect(autoMix({ ...base, sentences: explain }).why).toBe('You explain a lot, so more pictures show what you say.');
    expect(autoMix(base).why).toBe('Mostly you talking to camera, with pictures to keep it moving.');
  });
});
