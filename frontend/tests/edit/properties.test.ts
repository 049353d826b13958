// Properties of the pure timeline operations, over random timelines and edit sequences.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { buildTimeline } from '../../src/edit/build';
import { presetOptions } from '../../src/edit/options';
import { deleteClip, duplicateClip, moveClip, patchClip, removeRanges, reorderMain, repackMain, splitClip } from '../../src/edit/ops';
import type { Timeline } from '../../src/edit/model';
import { mainClip, timelineOf } from './helpers';

// A fixed seed keeps the suite repeatable; change it locally to explore further.
fc.configureGlobal({ seed: 20261219 });
let copies = 0;

const secs = (lo: number, hi: number) => fc.integer({ min: Math.round(lo * 100), max: Math.round(hi * 100) }).map((x) => x / 100);

const timelineArb: fc.Arbitrary<Timeline> = fc
  .record({
    mains: fc.array(fc.record({ dur: secs(0.2, 8), in: secs(0, 60) }), { minLength: 1, maxLength: 7 }),
    others: fc.array(fc.record({ at: secs(0, 30), dur: secs(0.1, 5), lane: fc.constantFrom('broll', 'text') }), { maxLength: 5 }),
  })
  .map(({ mains, others }) => {
    let at = 0;
    const clips = mains.map((m, i) => {
      const c = mainClip(`m${i}`, at, m.dur, { in: m.in, auto: i % 2 === 0 });
      at += m.dur;
      return c;
    });
    const tl = timelineOf(clips, {
      broll: others.filter((o) => o.lane === 'broll').map((o, i) => ({ id: `b${i}`, kind: 'video' as const, at: o.at, dur: o.dur })),
      text: others.filter((o) => o.lane === 'text').map((o, i) => ({ id: `x${i}`, kind: 'text' as const, at: o.at, dur: o.dur })),
      music: [{ id: 'song', kind: 'audio', src: 'lib:a', in: 0, at: 0, dur: at, auto: true }],
    });
    return repackMain(tl);
  });

type Op =
  | { op: 'remove'; ranges: [number, number][] }
  | { op: 'split'; t: number }
  | { op: 'delete'; k: number }
  | { op: 'move'; k: number; t: number }
  | { op: 'back'; t: number }
  | { op: 'reorder'; k: number; to: number }
  | { op: 'duplicate'; k: number }
  | { op: 'patch'; k: number; dur: number };

const opArb: fc.Arbitrary<Op> = fc.oneof(
  fc.record({ op: fc.constant('remove' as const), ranges: fc.array(fc.tuple(secs(0, 40), secs(0, 4)).map(([a, l]) => [a, a + l] as [number, number]), { maxLength: 4 }) }),
  fc.record({ op: fc.constant('split' as const), t: secs(0, 40) }),
  fc.record({ op: fc.constant('delete' as const), k: fc.nat(8) }),
  fc.record({ op: fc.constant('move' as const), k: fc.nat(8), t: secs(0, 20) }),
  fc.record({ op: fc.constant('back' as const), t: secs(0, 20) }),
  fc.record({ op: fc.constant('reorder' as const), k: fc.nat(8), to: fc.nat(9) }),
  fc.record({ op: fc.constant('duplicate' as const), k: fc.nat(8) }),
  fc.record({ op: fc.constant('patch' as const), k: fc.nat(8), dur: secs(0.1, 6) }),
);

function apply(tl: Timeline, o: Op): Timeline {
  const main = tl.tracks[0].clips;
  const id = (k: number) => main[k % Math.max(1, main.length)]?.id ?? 'none';
  switch (o.op) {
    case 'remove':
      return removeRanges(tl, o.ranges);
    case 'split':
      return splitClip(tl, 'main', o.t);
    case 'delete':
      return deleteClip(tl, 'main', id(o.k));
    case 'move':
      return moveClip(tl, 'main', 'broll', id(o.k), o.t);
    case 'back': {
      const b = tl.tracks[1].clips[0];
      return b ? moveClip(tl, 'broll', 'main', b.id, o.t) : tl;
    }
    case 'reorder':
      return reorderMain(tl, id(o.k), o.to);
    case 'duplicate':
      return duplicateClip(tl, 'main', id(o.k), `d${copies++}`);
    case 'patch':
      return patchClip(tl, 'main', id(o.k), { dur: o.dur });
  }
}

function checkMainLane(tl: Timeline): void {
  let at = 0;
  for (const c of tl.tracks[0].clips) {
    expect(c.at).toBeCloseTo(at, 6);
    expect(c.dur).toBeGreaterThan(0);
    at += c.dur;
  }
  expect(tl.duration).toBeCloseTo(at, 6);
  for (const track of tl.tracks.slice(1)) for (const c of track.clips) expect(c.at + c.dur).toBeLessThanOrEqual(tl.duration + 1e-6);
}

// The kept time removeRanges should leave, measured independently on a fine grid of each clip.
function keptAfterRemoving(tl: Timeline, ranges: [number, number][]): number {
  const merged: [number, number][] = [];
  for (const [a, b] of ranges.filter(([a, b]) => b > a).sort((x, y) => x[0] - y[0])) {
    const last = merged[merged.length - 1];
    if (last && a - last[1] < 0.06) last[1] = Math.max(last[1], b);
    else merged.push([a, b]);
  }
  let kept = 0;
  for (const c of tl.tracks[0].clips) {
    const cuts = merged.map(([a, b]) => [Math.max(a, c.at), Math.min(b, c.at + c.dur)] as [number, number]).filter(([a, b]) => b > a);
    let from = c.at;
    for (const [a, b] of [...cuts, [c.at + c.dur, c.at + c.dur] as [number, number]]) {
      if (a - from > 0.04 + 1e-9) kept += a - from;
      from = Math.max(from, b);
    }
  }
  return kept;
}

describe('timeline operations', () => {
  it('never change their input and keep the main lane packed, ordered and without overlaps', () => {
    fc.assert(
      fc.property(timelineArb, fc.array(opArb, { minLength: 1, maxLength: 8 }), (start, ops) => {
        let tl = start;
        for (const o of ops) {
          const before = JSON.stringify(tl);
          const next = apply(tl, o);
          expect(JSON.stringify(tl)).toBe(before);
          checkMainLane(next);
          tl = next;
        }
      }),
      { numRuns: 300 },
    );
  });

  it('removeRanges keeps exactly the time outside the ranges', () => {
    fc.assert(
      fc.property(timelineArb, fc.array(fc.tuple(secs(0, 40), secs(0.01, 5)).map(([a, l]) => [a, a + l] as [number, number]), { maxLength: 5 }), (tl, ranges) => {
        const out = removeRanges(tl, ranges);
        expect(out.duration).toBeCloseTo(keptAfterRemoving(tl, ranges), 6);
        for (const c of out.tracks[0].clips) {
          const source = tl.tracks[0].clips.find((o) => (o.in ?? 0) - 1e-9 <= (c.in ?? 0) && (c.in ?? 0) + c.dur <= (o.in ?? 0) + o.dur + 1e-9);
          expect(source).toBeDefined();
        }
      }),
      { numRuns: 300 },
    );
  });

  it('buildTimeline lays the kept ranges end to end', () => {
    const options = { ...presetOptions('vlog', 'reel'), zoom: false, cta: '' };
    fc.assert(
      fc.property(fc.array(fc.tuple(secs(0, 5), secs(0.2, 6)), { minLength: 1, maxLength: 10 }), (parts) => {
        let t = 0;
        const ranges = parts.map(([gap, len]) => {
          const r: [number, number] = [t + gap, t + gap + len];
          t = r[1];
          return r;
        });
        const tl = buildTimeline({ transcript: null, decisions: null, options, duration: t, envelope: null, ranges });
        expect(tl.tracks[0].clips.map((c) => [c.in, c.in! + c.dur])).toEqual(ranges);
        expect(tl.duration).toBeCloseTo(ranges.reduce((s, [a, b]) => s + b - a, 0), 9);
        checkMainLane(tl);
      }),
      { numRuns: 200 },
    );
  });
});
