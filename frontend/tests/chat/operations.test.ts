// Chat operations on a small edit: four pieces of 10 s, a B-roll, a title and music.
import fc from 'fast-check';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../src/bridge/transport';
import { applyOperations, chatMediaFinder, readOps, type ChatOp } from '../../src/chat/operations';
import { resetLessons } from '../../src/edit/lessons';
import type { Timeline } from '../../src/edit/model';
import { presetOptions, type StyleOptions } from '../../src/edit/options';
import type { MediaItem } from '../../src/make/rights';
import { installFakeCore } from '../media/fakecore';
import { mainClip, timelineOf } from '../edit/helpers';

const op = (o: Partial<ChatOp> & { op: ChatOp['op'] }): ChatOp => ({ clip: -1, to: -1, at: 0, dur: 0, text: '', value: 0, ...o });

function edit(): Timeline {
  return timelineOf(
    [mainClip('p0', 0, 10), mainClip('p1', 10, 10), mainClip('p2', 20, 10), mainClip('p3', 30, 10)],
    {
      broll: [{ id: 'b1', kind: 'image', src: 'pool:beach.jpg', at: 22, dur: 3 }],
      text: [{ id: 't1', kind: 'text', tkind: 'free', text: 'Hello', at: 31, dur: 2 }],
      music: [{ id: 'm1', kind: 'audio', src: 'music:a', at: 0, dur: 40, vol: 0.35, auto: true }],
    },
  );
}
const opts = (): StyleOptions => presetOptions('clean', 'reel');
const pic = (key: string, name: string): MediaItem => ({ key, name, type: 'image' });
const run = (ops: ChatOp[], tl = edit(), o = opts(), find = chatMediaFinder([pic('pool:coffee.jpg', 'coffee cup')], null), media: Record<string, unknown> = {}) =>
  applyOperations(ops, tl, o, find, media);
const order = (tl: Timeline) => tl.tracks[0].clips.map((c) => c.id);

let stored: unknown = null;
beforeEach(() => {
  resetLessons();
  stored = null;
  const core = installFakeCore();
  core.handlers.store_get = () => (stored === null ? null : JSON.stringify(stored));
  core.handlers.store_put = (args) => {
    stored = JSON.parse(args!.json as string);
    return null;
  };
});
afterEach(() => setTransport(null));

describe('cuts', () => {
  it('carries out the latest cut first, so both remove what the model meant', async () => {
    const r = await run([op({ op: 'cut', at: 10, dur: 2 }), op({ op: 'cut', at: 30, dur: 1 })]);
    expect(r.done).toBe(2);
    expect(r.tl.duration).toBeCloseTo(37);
    // the source kept: 0-10, 12-30, 31-40
    const spans = r.tl.tracks[0].clips.map((c) => [c.in, (c.in ?? 0) + c.dur].map((x) => Math.round(x! * 100) / 100));
    expect(spans).toEqual([[0, 10], [12, 20], [20, 30], [31, 40]]);
    // the title at 31 s sat in the cut second and closes up with it; music runs the new length
    const title = r.tl.tracks[2].clips[0];
    expect(title.at).toBeCloseTo(28);
    expect(title.dur).toBeCloseTo(2);
    expect(r.tl.tracks[3].clips[0].dur).toBeCloseTo(37);
  });

  it('maps a clip straddling the cut through it and removes one lying inside', async () => {
    const tl = edit();
    tl.tracks[1].clips = [
      { id: 'in', kind: 'image', src: 'pool:a', at: 12, dur: 2 },
      { id: 'across', kind: 'image', src: 'pool:b', at: 9, dur: 3 },
    ];
    const r = await run([op({ op: 'cut', at: 11, dur: 4 })], tl);
    const b = r.tl.tracks[1].clips;
    expect(b.map((c) => c.id)).toEqual(['across']);
    expect(b[0].at).toBeCloseTo(9);
    expect(b[0].dur).toBeCloseTo(2);
  });

  it.each([
    ['too short', 5, 0.2],
    ['at the end', 40, 2],
    ['past the end', 45, 2],
    ['before 0', -1, 2],
    ['not finite', NaN, 2],
    ['infinite length', 3, Infinity],
  ])('skips a cut %s', async (_, at, dur) => {
    const r = await run([op({ op: 'cut', at, dur })]);
    expect(r.done).toBe(0);
    expect(r.skipped).toEqual(['cut']);
    expect(r.tl).toEqual(edit());
  });

  it('skips a cut or a delete that would leave no piece', async () => {
    const one = timelineOf([mainClip('p0', 0, 10)]);
    const r = await run([op({ op: 'cut', at: 0, dur: 10 }), op({ op: 'delete', clip: 0 })], one);
    expect(r.skipped).toEqual(['cut', 'delete']);
    expect(r.tl.tracks[0].clips).toHaveLength(1);
  });
});

describe('moves and deletes', () => {
  it.each([
    ['piece 0 to position 2 of four', 0, 2, ['p1', 'p2', 'p0', 'p3']],
    ['past the end goes last', 1, 9, ['p0', 'p2', 'p3', 'p1']],
    ['to the start', 3, 0, ['p3', 'p0', 'p1', 'p2']],
  ])('moves %s', async (_, clip, to, want) => {
    const r = await run([op({ op: 'move', clip, to })]);
    expect(order(r.tl)).toEqual(want);
    expect(r.done).toBe(1);
  });

  it('finds pieces by their first numbers after a delete, and the B-roll travels with its piece', async () => {
    // deletes run before moves; the moved piece is still found by its first number
    const r = await run([op({ op: 'move', clip: 2, to: 0 }), op({ op: 'delete', clip: 3 })]);
    expect(order(r.tl)).toEqual(['p2', 'p0', 'p1']);
    expect(r.tl.duration).toBe(30);
    expect(r.tl.tracks[1].clips[0].at).toBeCloseTo(2);
  });

  it.each([
    ['not an integer', 1.5],
    ['negative', -1],
    ['too large', 4],
    ['not a number', NaN],
  ])('skips a piece number that is %s', async (_, clip) => {
    const r = await run([op({ op: 'delete', clip }), op({ op: 'zoom', clip, value: 1.2 })]);
    expect(r.skipped).toEqual(['zoom', 'delete']);
    expect(r.done).toBe(0);
  });
});

describe('pictures and titles', () => {
  it('lays a found picture over the range, replacing what overlapped, and adds it to the media', async () => {
    const media: Record<string, unknown> = {};
    const r = await run([op({ op: 'broll', at: 21, dur: 3, text: 'a coffee cup' })], edit(), opts(), undefined, media);
    expect(r.tl.tracks[1].clips.map((c) => [c.src, c.at, c.dur, c.kind, c.fit])).toEqual([['pool:coffee.jpg', 21, 3, 'image', 'fill']]);
    expect(Object.keys(media)).toEqual(['pool:coffee.jpg']);
  });

  it('reports a B-roll without a picture in its own words', async () => {
    const r = await run([op({ op: 'broll', at: 5, dur: 2, text: 'rocket' })], edit(), opts(), () => null);
    expect(r.skipped).toEqual(['no picture found for "rocket"']);
    expect(r.done).toBe(0);
  });

  it.each([
    ['a 20-s title is shortened to 8 s', 5, 20, 8],
    ['near the end to what is left', 37, 20, 3],
    ['a half-second one lasts a second', 5, 0.5, 1],
  ])('titles: %s', async (_, at, dur, want) => {
    const r = await run([op({ op: 'text', at, dur, text: '  Big news  ' })]);
    const added = r.tl.tracks[2].clips.find((c) => c.id !== 't1');
    expect([added?.text, added?.dur, added?.tkind]).toEqual(['Big news', want, 'free']);
  });

  it('clears what is laid over a range but keeps what only touches it, and the music', async () => {
    const r = await run([op({ op: 'clear', at: 24, dur: 7 })]);
    expect(r.tl.tracks[1].clips).toHaveLength(0);
    expect(r.tl.tracks[2].clips).toHaveLength(1);
    expect(r.tl.tracks[3].clips).toHaveLength(1);
  });
});

describe('piece and music levels', () => {
  it.each([
    ['zoom', 0, 'zoom', 1],
    ['zoom', 2, 'zoom', 1.4],
    ['zoom', 1.2, 'zoom', 1.2],
    ['volume', 3, 'vol', 2],
    ['volume', -1, 'vol', 0],
  ])('%s %d gives %s', async (name, value, field, want) => {
    const tl = edit();
    tl.tracks[0].clips[1].auto = true;
    const r = await run([op({ op: name as 'zoom', clip: 1, value })], tl);
    const c = r.tl.tracks[0].clips[1];
    expect(c[field]).toBe(want);
    expect(c.auto).toBeUndefined();
  });

  it('sets the music level on the options and every music clip', async () => {
    const r = await run([op({ op: 'music', value: 1.7 })]);
    expect(r.opts.musicVol).toBe(1);
    expect(r.tl.tracks[3].clips[0].vol).toBe(1);
  });
});

describe('look options', () => {
  it.each<[string, Partial<StyleOptions>, Partial<StyleOptions>]>([
    ['captions=on', { caption: 'none' }, { caption: 'clean' }],
    ['captions=ON', { caption: 'bold' }, { caption: 'bold' }],
    ['captions=off', {}, { caption: 'none' }],
    ['capSize=3', {}, { capSize: 1.6 }],
    ['capPos = -2', {}, { capPos: 0 }],
    ['caption=karaoke', { capPreset: 'x' }, { caption: 'karaoke', capPreset: undefined }],
    ['accent=#00ff00', {}, { accent: '#00ff00' }],
    ['zoom=off', { zoom: true }, { zoom: false }],
    ['cta=' + 'x'.repeat(50), {}, { cta: 'x'.repeat(40) }],
    ['talking=70', {}, { ownShare: 0.7, mixAuto: false }],
    ['mix=auto', { animShare: 0.2 }, { mixAuto: true }],
  ])('%s', async (text, before, want) => {
    const r = await run([op({ op: 'set', text })], edit(), { ...opts(), ...before });
    expect(r.done).toBe(1);
    for (const [k, v] of Object.entries(want)) expect(r.opts[k]).toBe(v);
  });

  it('keeps the animation share and placement when the talking share changes', async () => {
    const r = await run([op({ op: 'set', text: 'talking=70' })], edit(), { ...opts(), ownShare: 0.5, animShare: 0.4, picWhere: 'opening', mixAuto: false });
    expect([r.opts.ownShare, r.opts.animShare, r.opts.picWhere, r.opts.broll, r.opts.graphics]).toEqual([0.7, 0.4, 'opening', true, true]);
  });

  it.each(['speed=2', 'caption=sparkly', 'font=comic', 'accent=red', 'capSize=0', 'zoom=maybe', 'where=everywhere', 'no equals'])('skips %s', async (text) => {
    const r = await run([op({ op: 'set', text })]);
    expect(r.skipped).toEqual(['set']);
    expect(r.opts).toEqual(opts());
  });
});

describe('say and remember', () => {
  it('joins what was said, stores a lesson with a confirmation, and counts neither', async () => {
    const r = await run([op({ op: 'say', text: 'Made them bigger.' }), op({ op: 'remember', text: '  Captions   bigger. ' }), op({ op: 'say', text: '  ' })]);
    expect(r.said).toBe('Made them bigger. I\'ll remember this for your next videos: "Captions bigger." (Profile > What Snipora learned).');
    expect(r.done).toBe(0);
    expect((stored as { text: string }[]).map((l) => l.text)).toEqual(['Captions bigger.']);
  });

  it('stores nothing for a three-letter lesson', async () => {
    const r = await run([op({ op: 'remember', text: 'Yes' })]);
    expect(r.said).toBe('');
    expect(stored).toBeNull();
  });

  it('reports every failed operation and changes nothing when all fail', async () => {
    const r = await run([op({ op: 'cut', at: 99, dur: 1 }), op({ op: 'zoom', clip: 9, value: 1.2 }), op({ op: 'set', text: 'speed=2' })]);
    expect([r.done, r.skipped.sort()]).toEqual([0, ['cut', 'set', 'zoom']]);
    expect(r.tl).toEqual(edit());
  });
});

describe('reading an answer', () => {
  it('drops unknown ops and fills missing fields with their unused values', () => {
    expect(readOps({ ops: [{ op: 'explode' }, { op: 'zoom', clip: 1, value: 1.2 }, 'x', null] })).toEqual([op({ op: 'zoom', clip: 1, value: 1.2 })]);
    expect(readOps({ ops: 'cut' })).toEqual([]);
    expect(readOps(null)).toEqual([]);
  });
});

describe('the media finder', () => {
  const pool = [pic('pool:1', 'Red car'), pic('pool:2', 'car on a beach'), pic('pool:3', 'dog')];

  it('takes the pool picture naming the most words, then stock, then the pool in turn', async () => {
    const stock = async (w: string) => (w === 'rocket launch' ? pic('stock:r', w) : null);
    const find = chatMediaFinder(pool, stock);
    expect((await find('a car at the beach'))?.key).toBe('pool:2');
    expect((await find('RED car'))?.key).toBe('pool:1');
    expect((await find('rocket launch'))?.key).toBe('stock:r');
    expect([(await find('zebra'))?.key, (await find('zebra'))?.key, (await find('zebra'))?.key, (await find('zebra'))?.key]).toEqual(['pool:1', 'pool:2', 'pool:3', 'pool:1']);
    expect(await chatMediaFinder([], null)('car')).toBeNull();
  });
});

describe('any answer', () => {
  const anyNum = fc.oneof(fc.double(), fc.integer({ min: -3, max: 50 }), fc.constantFrom(NaN, Infinity, -Infinity, 0, 1.4));
  const anyOp = fc.record({
    op: fc.constantFrom('move', 'delete', 'cut', 'broll', 'text', 'clear', 'zoom', 'volume', 'music', 'set', 'say'),
    clip: anyNum,
    to: anyNum,
    at: anyNum,
    dur: anyNum,
    text: fc.constantFrom('', 'car', 'capSize=2', 'talking=40', 'caption=bold'),
    value: anyNum,
  }) as fc.Arbitrary<ChatOp>;

  it('never changes its input and never leaves a number that is not finite', async () => {
    await fc.assert(
      fc.asyncProperty(fc.array(anyOp, { maxLength: 12 }), async (ops) => {
        const tl = edit();
        const o = opts();
        const before = structuredClone([tl, o]);
        const r = await applyOperations(ops, tl, o, chatMediaFinder([pic('pool:c', 'car')], null), {});
        expect([tl, o]).toEqual(before);
        const nums: number[] = [r.tl.duration];
        for (const t of r.tl.tracks) for (const c of t.clips) nums.push(c.at, c.dur, ...(['in', 'zoom', 'vol'] as const).map((k) => c[k]).filter((v): v is number => typeof v === 'number'));
        for (const v of Object.values(r.opts)) if (typeof v === 'number') nums.push(v);
        expect(nums.every(Number.isFinite)).toBe(true);
        expect(r.tl.tracks[0].clips.length).toBeGreaterThan(0);
        expect(r.tl.duration).toBeCloseTo(r.tl.tracks[0].clips.reduce((s, c) => s + c.dur, 0), 6);
      }),
      { numRuns: 300 },
    );
  });
});
