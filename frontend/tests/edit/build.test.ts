import { describe, expect, it } from 'vitest';
import { addCallToAction, buildTimeline, seededRandom, setMusic, sourceToTimeline } from '../../src/edit/build';
import { presetOptions } from '../../src/edit/options';
import { mainClip, timelineOf, transcript, words } from './helpers';
import type { CompactWord } from '../../src/edit/model';

const talking = presetOptions('talking', 'reel'); // tight, zoom 0.14, hook first, title card
const six: [number, number][] = [[0, 1], [2, 3], [4, 5], [6, 7], [8, 9], [10, 11]];

describe('punch-in zooms', () => {
  it.each([
    ['range 3 starts a sentence', 'w0@0-0.9 w1.@2-2.9 w2@4-4.9 w3@6-6.9 w4@8-8.9 w5@10-10.9', [1, 1, 1.14]],
    ['range 3 does not: range 4 is zoomed', 'w0@0-0.9 w1@2-2.9 w2@4-4.9 w3.@6-6.9 w4@8-8.9 w5@10-10.9', [1, 1, 1, 1.14]],
  ])('seed 0 opens with a run of two plain ranges; %s', (_, wordsText, zooms) => {
    const tl = buildTimeline({ transcript: transcript(words(wordsText)), decisions: null, options: talking, duration: 12, envelope: null, seed: 0, ranges: six });
    expect(tl.tracks[0].clips.slice(0, zooms.length).map((c) => +c.zoom!.toFixed(6))).toEqual(zooms);
  });

  it('starts the pattern at the seed and zooms nothing when the preset has no punch', () => {
    const tl = buildTimeline({ transcript: null, decisions: null, options: talking, duration: 12, envelope: null, seed: 1, ranges: six });
    expect(tl.tracks[0].clips.map((c) => +c.zoom!.toFixed(6))).toEqual([1, 1, 1, 1.14, 1.14, 1]); // runs 3, 2, ...
    const travel = buildTimeline({ transcript: null, decisions: null, options: presetOptions('travel', 'reel'), duration: 12, envelope: null, seed: 0, ranges: six });
    expect(travel.tracks[0].clips.every((c) => c.zoom === 1 && c.push === 0.06)).toBe(true);
  });
});

function speech(until: number, gapAfter = Infinity): CompactWord[] {
  const out: CompactWord[] = [];
  for (let s = 0.1; s + 0.3 < until; s += s < gapAfter ? 0.4 : 0.25) out.push({ w: 'word', s, e: s + 0.3 });
  return out;
}

describe('shots', () => {
  it('cuts a 20 s clip of a tight reel at gaps between words, every shot but the last under 4 s', () => {
    const ws = speech(20);
    const tl = buildTimeline({ transcript: transcript(ws), decisions: null, options: talking, duration: 20, envelope: null, ranges: [[0, 20]], seed: 7 });
    const shots = tl.tracks[0].clips;
    expect(shots.length).toBeGreaterThan(4);
    const mids = ws.slice(1).map((w, i) => (ws[i].e + w.s) / 2);
    for (const c of shots.slice(1)) expect(mids.some((m) => Math.abs(m - c.in!) < 1e-9)).toBe(true);
    for (const c of shots.slice(0, -1)) expect(c.dur).toBeLessThan(4);
    expect(shots.reduce((s, c) => s + c.dur, 0)).toBeCloseTo(20, 9);
    expect(new Set(shots.map((c) => c.id)).size).toBe(shots.length);
    // no two zoomed shots in a row without a hit
    for (let i = 1; i < shots.length; i++) if (shots[i - 1].zoom! > 1.01) expect(shots[i].zoom).toBe(1);
  });

  it('leaves the rest as one shot where no gap qualifies', () => {
    const ws = speech(20, 8); // words overlap after 8 s
    const tl = buildTimeline({ transcript: transcript(ws), decisions: null, options: talking, duration: 20, envelope: null, ranges: [[0, 20]], seed: 7 });
    const shots = tl.tracks[0].clips;
    const last = shots[shots.length - 1];
    expect(last.dur).toBeGreaterThan(4);
    expect(last.in!).toBeLessThan(10);
  });

  it('is repeatable for a seed', () => {
    const r = seededRandom(5);
    expect([r(), r()]).toEqual([(6 * 48271) / 2147483647, ((6 * 48271 * 48271) % 2147483647) / 2147483647]);
  });
});

describe('teaser, titles and call to action', () => {
  const t = transcript(words('Hello all. This is a video. The best part is here. Bye now.', 0, 1, 0.8));
  const decisions = { hook: 2, hookTitle: 'Watch this', bigwords: [{ id: 1, text: 'VIDEO' }, { id: 3, text: 'BYE' }] };
  it('opens on the hook sentence, zoomed', () => {
    const tl = buildTimeline({ transcript: t, decisions, options: { ...talking, zoom: false }, duration: 14, envelope: null, ranges: [[0, 14]] });
    const [teaser, first] = tl.tracks[0].clips;
    expect(teaser).toMatchObject({ teaser: true, in: 5.95 });
    expect(teaser.zoom).toBeCloseTo(1.14, 9);
    expect(teaser.dur).toBeCloseTo(4.8 + 0.15, 9);
    expect(first.at).toBeCloseTo(teaser.dur, 9);
    const text = tl.tracks[2].clips;
    expect(text.map((c) => [c.tkind, c.text])).toEqual([
      ['hook', 'Watch this'],
      ['bigword', 'VIDEO'],
      ['cta', 'Follow for more'],
    ]); // the second big word would land in the last 4 s
    expect(text[1].at).toBeCloseTo(teaser.dur + 2, 9);
  });

  it('places big words at their sentences, 10 s apart, not in the last 4 s', () => {
    const long = transcript(words(Array.from({ length: 40 }, (_, i) => `w${i}.`).join(' '), 0, 1, 0.8));
    const d = { bigwords: [2, 5, 13, 20, 24, 37].map((id) => ({ id, text: `B${id}` })) };
    const tl = buildTimeline({ transcript: long, decisions: d, options: { ...talking, zoom: false, hookFirst: false }, duration: 40, envelope: null, ranges: [[0, 40]] });
    expect(tl.tracks[2].clips.filter((c) => c.tkind === 'bigword').map((c) => [c.text, c.at])).toEqual([
      ['B5', 5],
      ['B20', 20],
    ]);
  });

  it('adds the brand name for brand styles only', () => {
    const brand = { ...presetOptions('brand', 'reel'), brandName: 'Acme', zoom: false };
    const tl = buildTimeline({ transcript: t, decisions: {}, options: brand, duration: 14, envelope: null, ranges: [[0, 14]] });
    expect(tl.tracks[2].clips.find((c) => c.tkind === 'lower')).toMatchObject({ text: 'Acme', at: 3.2, dur: 3.2 });
    const vlog = buildTimeline({ transcript: t, decisions: {}, options: { ...presetOptions('vlog', 'reel'), brandName: 'Acme' }, duration: 14, envelope: null, ranges: [[0, 14]] });
    expect(vlog.tracks[2].clips.some((c) => c.tkind === 'lower')).toBe(false);
  });

  it.each([
    [5.9, null],
    [6, 3.2],
  ])('a %d s timeline gets the call to action at %s', (dur, at) => {
    const tl = addCallToAction(timelineOf([mainClip('a', 0, dur)]), talking);
    expect(tl.tracks[2].clips.find((c) => c.tkind === 'cta')?.at ?? null).toBe(at);
  });
});

describe('music and source times', () => {
  it('replaces the automatic music clip and keeps the user\'s', () => {
    const tl = timelineOf([mainClip('a', 0, 10)], { music: [{ id: 'm1', kind: 'audio', src: 'old', at: 0, dur: 10, auto: true }, { id: 'm2', kind: 'audio', src: 'mine', at: 2, dur: 3 }] });
    const out = setMusic(tl, 'lib:track', 0.35);
    expect(out.tracks[3].clips.map((c) => [c.src, c.dur, c.vol ?? null])).toEqual([
      ['lib:track', 10, 0.35],
      ['mine', 3, null],
    ]);
    expect(setMusic(tl, null, 0.35).tracks[3].clips.map((c) => c.id)).toEqual(['m2']);
    expect(tl.tracks[3].clips.length).toBe(2);
  });

  it('maps a source moment through the first clip that holds it', () => {
    const tl = timelineOf([mainClip('t', 0, 2, { in: 8, teaser: true }), mainClip('a', 2, 3, { in: 0 }), mainClip('b', 5, 4, { in: 6 })]);
    expect(sourceToTimeline(tl, 1)).toBe(3);
    expect(sourceToTimeline(tl, 8.5)).toBe(7.5);
    expect(sourceToTimeline(tl, 8.5, false)).toBe(0.5);
    expect(sourceToTimeline(tl, 3.01)).toBe(5);
    expect(sourceToTimeline(tl, 4.5)).toBeNull();
  });
});
