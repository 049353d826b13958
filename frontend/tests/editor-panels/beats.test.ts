import { describe, expect, it } from 'vitest';
import { addBeat, beatLine, beatTitle, changeKind, moveBeat, nextTap, removeBeat, tenths } from '../../src/editor-panels/beatlist';
import type { PromoBeat } from '../../src/promo/beats';

const beats: PromoBeat[] = [
  { id: 'a', kind: 'open', dur: 2, words: 'Hi' },
  { id: 'b', kind: 'shot', dur: 3, shot: 'beans', media: ['own:/x.jpg'] },
  { id: 'c', kind: 'endcard', dur: 3 },
];

describe('beat list', () => {
  it('adds a device beat after the second as the third, 7.5 s on a phone, made by hand', () => {
    const r = addBeat(beats, 'device', 1);
    expect(r.index).toBe(2);
    expect(r.beats.map((b) => b.kind)).toEqual(['open', 'shot', 'device', 'endcard']);
    expect(r.beats[2]).toMatchObject({ kind: 'device', dur: 7.5, device: 'phone', hand: true });
    expect(addBeat(beats, 'endcard', null).beats[3]).toMatchObject({ words: 'This whole video was edited with Snipora', dur: 3.75 });
    expect(addBeat(beats, 'typing', null).beats[3].words).toBe('Done');
    expect(beats).toHaveLength(3);
  });

  it('changes the kind: media go, the length fits, a device beat gets a phone', () => {
    const out = changeKind(beats, 1, 'device');
    expect(out[1]).toMatchObject({ kind: 'device', media: [], dur: 3, device: 'phone', hand: true });
    expect(changeKind(beats, 0, 'montage')[0].dur).toBe(2);
    expect(changeKind([{ id: 'd', kind: 'device', dur: 12, device: 'laptop' }], 0, 'title')[0]).toMatchObject({ dur: 4, device: 'laptop' });
  });

  it('moves beats within the list and deletes them', () => {
    expect(moveBeat(beats, 0, 1).map((b) => b.id)).toEqual(['b', 'a', 'c']);
    expect(moveBeat(beats, 0, -1)).toBe(beats);
    expect(moveBeat(beats, 2, 1)).toBe(beats);
    expect(removeBeat(beats, 1).map((b) => b.id)).toEqual(['a', 'c']);
  });

  it('adds taps a second and a half apart, never in the last half second', () => {
    const d: PromoBeat = { id: 'd', kind: 'device', dur: 4, taps: [] };
    expect(nextTap(d)).toEqual({ t: 1, x: 0.5, y: 0.5 });
    expect(nextTap({ ...d, taps: [{ t: 1, x: 0, y: 0 }] }).t).toBe(2.5);
    expect(nextTap({ ...d, taps: [{ t: 1, x: 0, y: 0 }, { t: 2.5, x: 0, y: 0 }] }).t).toBe(3.5);
  });

  it('writes a beat as its kind, device and timed span', () => {
    expect(tenths(65.25)).toBe('1:05.3');
    expect(tenths(3)).toBe('0:03.0');
    expect(beatTitle({ id: 'd', kind: 'device', dur: 5, device: 'tablet' })).toBe('App on a device · tablet');
    expect(beatLine({ ...beats[1], at: 2, end: 5 })).toBe('0:02.0 – 0:05.0 · beans');
    expect(beatLine({ ...beats[2], at: 5, end: 8 })).toBe('0:05.0 – 0:08.0');
  });
});
