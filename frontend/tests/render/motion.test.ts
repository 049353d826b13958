import { describe, expect, it } from 'vitest';
import type { TimelineClip, TimelineTrack } from '../../src/edit/model';
import { applyClipMotion, applyCutTransitions, applyOverlayTransitions, clipWindow, newMotion, overlapAt } from '../../src/render/motion';
import { backOut, easeInOutCubic, easeOutCubic, smoothstep } from '../../src/render/ease';

const clip = (id: string, at: number, dur: number, extra: Partial<TimelineClip> = {}): TimelineClip => ({ id, kind: 'main', src: 'main', in: at, at, dur, ...extra });
const track = (clips: TimelineClip[]): TimelineTrack => ({ id: 'main', kind: 'video', name: 'Your video', clips });

describe('easing', () => {
  it('clamps and hits the ends', () => {
    for (const f of [easeOutCubic, smoothstep, backOut, easeInOutCubic]) {
      expect(f(-1)).toBeCloseTo(0, 12);
      expect(f(0)).toBeCloseTo(0, 12);
      expect(f(1)).toBeCloseTo(1, 12);
      expect(f(2)).toBeCloseTo(1, 12);
    }
    expect(backOut(0.8)).toBeGreaterThan(1);
  });
});

describe('main-track overlaps', () => {
  it('overlaps a dissolve around the cut by half the transition on each side', () => {
    const tr = track([clip('a', 0, 3, { in: 10 }), clip('b', 3, 3, { in: 20, fx: { inT: 'dissolve' } })]);
    const ov = overlapAt(tr, 3, 100)!;
    expect(ov.id).toBe('dissolve');
    expect(ov.p).toBeCloseTo(0.5, 12);
    expect(overlapAt(tr, 2.79, 100)).toBeNull();
    expect(overlapAt(tr, 2.81, 100)?.a.id).toBe('a');
    expect(overlapAt(tr, 3.2, 100)).toBeNull();
    expect(clipWindow(tr, 0, 100)).toEqual([0, 3.2]);
    expect(clipWindow(tr, 1, 100)).toEqual([2.8, 6]);
  });

  it('makes no overlap without source material past the out point', () => {
    // Clip a ends exactly at the end of the recording.
    const tr = track([clip('a', 0, 3, { in: 7, fx: { outT: 'dissolve' } }), clip('b', 3, 3, { in: 0.5 })]);
    expect(overlapAt(tr, 3, 10)).toBeNull();
    expect(clipWindow(tr, 0, 10)).toEqual([0, 3]);
    // ...and the cut draws no fade either, because a neighbour exists.
    const m = newMotion();
    applyCutTransitions(m, tr.clips, 0, 2.99, 100);
    expect(m.colourA).toBe(0);
    expect(m.alpha).toBe(1);
  });

  it('limits the overlap by the material before the incoming clip and by short clips', () => {
    const tr = track([clip('a', 0, 3, { in: 0 }), clip('b', 3, 0.2, { in: 0.05, fx: { inT: 'slide-left', tDur: 1 } })]);
    const ov = overlapAt(tr, 3, 100)!;
    expect(ov.h).toBeCloseTo(0.05, 12);
    const none = track([clip('a', 0, 3), clip('b', 3, 3, { in: 0.01, fx: { inT: 'dissolve' } })]);
    expect(overlapAt(none, 3, 100)).toBeNull();
  });

  it('prefers the incoming clip own setting, even "none"', () => {
    const tr = track([clip('a', 0, 3, { fx: { outT: 'dissolve' } }), clip('b', 3, 3, { fx: { inT: 'none' } })]);
    expect(overlapAt(tr, 3, 100)).toBeNull();
  });
});

describe('cut transitions', () => {
  it('dips to black at the cut of a dip-black, strongest at the cut', () => {
    const clips = [clip('a', 0, 3), clip('b', 3, 3, { fx: { inT: 'dip-black' } })];
    const end = newMotion();
    applyCutTransitions(end, clips, 0, 2.9999, 100);
    expect(end.colour).toBe('#000000');
    expect(end.colourA).toBeGreaterThan(0.99);
    const start = newMotion();
    applyCutTransitions(start, clips, 1, 3.1, 100);
    expect(start.colourA).toBeCloseTo(Math.min(1, 1.05 * 0.5), 6);
    const mid = newMotion();
    applyCutTransitions(mid, clips, 1, 4.5, 100);
    expect(mid.colourA).toBe(0);
  });

  it('turns a dissolve without a neighbour into a fade from black', () => {
    const clips = [clip('a', 0, 3, { fx: { inT: 'dissolve' } })];
    const m = newMotion();
    applyCutTransitions(m, clips, 0, 0.1, 100);
    // n = min(0.4, 1.5) without a neighbour: x = 1 - 0.1 / 0.4.
    expect(m.colourA).toBeCloseTo(1.05 * 0.75, 6);
  });

  it('wipes the outgoing side away and the incoming side in', () => {
    const clips = [clip('a', 0, 3), clip('b', 3, 3, { fx: { inT: 'wipe' } })];
    const out = newMotion();
    applyCutTransitions(out, clips, 0, 2.9, 100);
    expect(out.clipR).toBeCloseTo(1 - easeOutCubic(0.5), 6);
    const inc = newMotion();
    applyCutTransitions(inc, clips, 1, 3.1, 100);
    expect(inc.clipL).toBeCloseTo(easeOutCubic(0.5), 6);
  });
});

describe('overlay transitions and motions', () => {
  const W = 100;
  const H = 200;
  it('fades in over 0.15 s without inT and shows at once with "none"', () => {
    const a = newMotion();
    applyOverlayTransitions(a, clip('o', 1, 4, { kind: 'video' }), 1.075, W, H);
    expect(a.alpha).toBeCloseTo(0.5, 9);
    const b = newMotion();
    applyOverlayTransitions(b, clip('o', 1, 4, { kind: 'video', fx: { inT: 'none' } }), 1.075, W, H);
    expect(b.alpha).toBe(1);
    const c = newMotion();
    applyOverlayTransitions(c, clip('o', 1, 4, { kind: 'video' }), 1.075, W, H, false);
    expect(c.alpha).toBe(1);
  });

  it.each([
    ['slide-left', (m: ReturnType<typeof newMotion>) => expect(m.dx).toBeCloseTo((1 - easeOutCubic(0.5)) * W, 6)],
    ['slide-up', (m: ReturnType<typeof newMotion>) => expect(m.dy).toBeCloseTo((1 - easeOutCubic(0.5)) * H, 6)],
    ['zoom', (m: ReturnType<typeof newMotion>) => expect(m.s).toBeCloseTo(0.55 + 0.45 * easeOutCubic(0.5), 6)],
    ['wipe', (m: ReturnType<typeof newMotion>) => expect(m.clipR).toBeCloseTo(easeOutCubic(0.5), 6)],
    ['invert', (m: ReturnType<typeof newMotion>) => expect(m.inv).toBe(0)],
    ['dip-white', (m: ReturnType<typeof newMotion>) => expect([m.colour, m.colourA, m.alpha]).toEqual(['#ffffff', 1, 1])],
    ['spin', (m: ReturnType<typeof newMotion>) => expect(m.rot).toBeCloseTo(-200 * (1 - easeOutCubic(0.5)), 6)],
  ])('entrance %s at its midpoint', (id, check) => {
    const m = newMotion();
    applyOverlayTransitions(m, clip('o', 0, 4, { kind: 'video', fx: { inT: id, outT: 'none' } }), 0.2, W, H);
    check(m);
  });

  it('exits a stack by dropping down and turning', () => {
    const m = newMotion();
    applyOverlayTransitions(m, clip('o', 0, 4, { kind: 'video', fx: { inT: 'none', outT: 'stack' } }), 3.8, W, H);
    const s = 1 - easeOutCubic(0.5);
    expect(m.dy).toBeCloseTo(0.12 * s * H, 6);
    expect(m.rot).toBeCloseTo(4 * s, 6);
  });

  it('flashes white at the start', () => {
    const m = newMotion();
    applyOverlayTransitions(m, clip('o', 0, 4, { kind: 'video', fx: { inT: 'none', outT: 'none', flash: true } }), 0.15, W, H);
    expect([m.colour, m.colourA]).toEqual(['#ffffff', 0.25]);
  });

  it('moves clips by their motion', () => {
    const k = newMotion();
    applyClipMotion(k, clip('o', 0, 10, { fx: { anim: 'kenburns' } }), 5, H);
    expect(k.kb).toBeCloseTo(1.06, 9);
    const p = newMotion();
    applyClipMotion(p, clip('o', 0, 10, { fx: { anim: 'pop' } }), 0.4, H);
    expect(p.s).toBeCloseTo(1, 9);
    const p0 = newMotion();
    applyClipMotion(p0, clip('o', 0, 10, { fx: { anim: 'pop' } }), 0, H);
    expect(p0.s).toBeCloseTo(0.55, 12);
    expect(p0.alpha).toBe(0);
  });
});
