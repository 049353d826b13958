import { describe, expect, it } from 'vitest';
import { faceAt, faceBoxOnOutput, followX, largestFace, placeTextAwayFromFace, sampleTimes, textKeepOut, validBoxes, type FaceBox, type FaceTrack } from '../../src/media/faces';

const box = (x: number, w = 0.2): FaceBox => ({ x, y: 0.2, w, h: 0.3 });
const track = (boxes: (FaceBox | null)[], step = 0.5): FaceTrack => ({ step, boxes, by: 'native' });

describe('faceAt', () => {
  const t = track([null, null, null, box(0.1), null, null, null, null, null, null, box(0.7)]);
  it.each([
    [1.5, 0.1],
    [2.5, 0.1], // 1 s away, the earlier sample first
    [0.6, 0.1], // 0.9 s away
    [4.5, null], // the nearest faces are 3 s and 0.5 s... no: 5 s is 0.5 s away
    [2.6, null],
    [4.9, 0.7],
  ])('at %d s', (time, x) => {
    const got = faceAt(t, time);
    if (time === 4.5) {
      expect(got?.x).toBe(0.7);
      return;
    }
    expect(got ? got.x : null).toBe(x);
  });

  it('prefers the earlier of two samples at the same distance', () => {
    expect(faceAt(track([box(0.1), null, box(0.9)]), 0.5)?.x).toBe(0.1);
  });

  it('never answers a box more than 1 s away', () => {
    const boxes = Array.from({ length: 200 }, (_, i) => (i % 7 === 0 ? box(i / 200) : null));
    const tr = track(boxes, 0.25);
    for (let time = -3; time < 55; time += 0.05) {
      const got = faceAt(tr, time);
      if (got) expect(Math.abs(boxes.indexOf(got) * 0.25 - time)).toBeLessThanOrEqual(1 + 1e-9);
    }
    expect(faceAt(null, 1)).toBeNull();
  });
});

describe('followX', () => {
  it('centres at 0.5 without any face', () => {
    expect(followX(track([null, null, null]), 1, 0.3)).toBe(0.5);
    expect(followX(null, 1, 0.3)).toBe(0.5);
  });

  it('holds still inside the dead zone and moves smoothly towards a jump', () => {
    const still = track([box(0.4), box(0.41), box(0.39), box(0.4)]);
    expect(followX(still, 1, 0.5)).toBeCloseTo(0.5, 9);
    const boxes = [...Array(10).fill(box(0.1)), ...Array(30).fill(box(0.6))];
    const tr = track(boxes);
    const xs = Array.from({ length: 40 }, (_, i) => followX(tr, i * 0.5, 0.3));
    expect(xs[0]).toBeCloseTo(0.2, 9);
    for (let i = 1; i < xs.length; i++) expect(xs[i]).toBeGreaterThanOrEqual(xs[i - 1] - 1e-12);
    expect(xs[39]).toBeGreaterThan(0.6);
    expect(xs[39]).toBeLessThan(0.7); // stops near the edge of the dead zone
    // between samples: linear
    expect(followX(tr, 5.25, 0.3)).toBeCloseTo((xs[10] + xs[11]) / 2, 9);
  });

  it('keeps the crop inside the picture', () => {
    const tr = track(Array(20).fill(box(0.9, 0.1)));
    expect(followX(tr, 9, 0.5)).toBe(0.75);
  });
});

describe('face tracking helpers', () => {
  it('samples every 0.5 s, at most about 1800 times', () => {
    expect(sampleTimes(3)).toEqual({ step: 0.5, times: [0, 0.5, 1, 1.5, 2, 2.5] });
    expect(sampleTimes(3600).times.length).toBe(1800);
    expect(sampleTimes(0.2).times).toEqual([0]);
  });

  it('keeps only usable boxes and picks the largest', () => {
    const boxes = validBoxes([{ x: 0, y: 0, w: 0.1, h: 0.1 }, { x: NaN, y: 0, w: 1, h: 1 }, { x: 0, y: 0, w: 0, h: 1 }, { x: 0.5, y: 0.5, w: 0.3, h: 0.2 }, null]);
    expect(boxes.length).toBe(2);
    expect(largestFace(boxes)?.x).toBe(0.5);
    expect(validBoxes('nope')).toEqual([]);
    expect(largestFace([])).toBeNull();
  });
});

describe('keeping text off the face', () => {
  it('maps a face box onto a covered, zoomed output', () => {
    // 1920x1080 into 1080x1920: scale 1920/1080, visible width 1080 / s = 607.5 source px
    const o = faceBoxOnOutput({ x: 0.5, y: 0.25, w: 0.1, h: 0.2 }, 1920, 1080, 1080, 1920, 1, 0.5, 0.5);
    const s = 1920 / 1080;
    expect(o.x0).toBeCloseTo((960 - (960 - 303.75)) * s, 6);
    expect(o.y0).toBeCloseTo(270 * s, 6);
    expect(o.y1 - o.y0).toBeCloseTo(216 * s, 6);
    const edge = faceBoxOnOutput({ x: 0, y: 0, w: 0.1, h: 0.1 }, 1920, 1080, 1080, 1920, 1, 0, 0);
    expect(edge.x0).toBeCloseTo(0, 9); // focus kept inside the picture
  });

  it.each([
    ['face', { x: 0.4, y: 0.2, w: 0.2, h: 0.2 }, true, 100, 100, { x0: 35, x1: 65, y0: 13, y1: 49, fy0: 20, fy1: 40 }],
    ['no face, tracked', null, true, 100, 100, null],
    ['no face, upright', null, false, 100, 200, { x0: 18, x1: 82, y0: 28, y1: 110 }],
    ['no face, wide', null, false, 200, 100, { x0: 60, x1: 140, y0: 8, y1: 62 }],
  ])('keep-out with %s', (_, face, tracked, w, h, want) => {
    const map = (b: FaceBox) => ({ x0: b.x * w, y0: b.y * h, x1: (b.x + b.w) * w, y1: (b.y + b.h) * h });
    const zone = textKeepOut(face, tracked, map, w, h);
    if (!want) return expect(zone).toBeNull();
    for (const [k, v] of Object.entries(want)) expect((zone as unknown as Record<string, number>)[k]).toBeCloseTo(v, 9);
  });

  const zone = { x0: 300, x1: 700, y0: 400, y1: 800, fy0: 450, fy1: 700 };
  it.each([
    ['no zone', null, 600, 100, 1000, 2000, 600],
    ['beside the zone', zone, 600, 100, 800, 2000, 600],
    ['clear above by half the gap', zone, 330, 100, 400, 2000, 330],
    ['nearer below', zone, 700, 100, 400, 2000, 890],
    ['nearer above', zone, 500, 100, 400, 2000, 310],
    ['only above fits', zone, 700, 100, 400, 900, 310],
    ['only below fits', zone, 500, 100, 400, 2000, 890, 380],
  ])('text box %s', (_, z, cy, height, x0, bottom, want, top = 0) => {
    expect(placeTextAwayFromFace(z, cy, height, x0, x0 + 200, top, bottom, 40)).toBe(want);
  });

  it('when neither side fits, covers less of the upper face', () => {
    // frame 350..850: below clamps to 800 (covers 0 of 450..625), above clamps to 400
    expect(placeTextAwayFromFace(zone, 600, 100, 400, 600, 350, 850, 40)).toBe(800);
    const high = { ...zone, fy0: 720, fy1: 900 }; // upper face 720..846
    expect(placeTextAwayFromFace(high, 600, 100, 400, 600, 350, 850, 40)).toBe(400);
  });
});
