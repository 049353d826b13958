import { describe, expect, it } from 'vitest';
import { drawGraphicClip, sidePanel } from '../../src/gfx/drawclip';
import type { TimelineClip } from '../../src/edit/model';

const W = 1920;
const H = 1080;

describe('the side panel beside the face', () => {
  it.each([
    ['a face on the left', { x0: 200, x1: 700 }, 1, true],
    ['a face on the right', { x0: 1200, x1: 1700 }, 1, false],
    ['no face, a look that leans right', null, 1, true],
    ['no face, a look that leans left', null, -1, false],
  ] as const)('goes away from %s', (_, zone, side, right) => {
    const p = sidePanel(W, H, zone, side);
    expect(p.right).toBe(right);
    if (zone) {
      // The panel never covers the face.
      expect(right ? p.rect.x >= zone.x1 : p.rect.x + p.rect.w <= zone.x0).toBe(true);
    }
    expect(p.rect.w).toBeLessThanOrEqual(0.44 * W + 1e-9);
    expect(p.rect.h).toBeCloseTo(0.66 * H, 6);
  });

  it('is centred low in an upright frame and when the face leaves too little room', () => {
    const up = sidePanel(1080, 1920, { x0: 100, x1: 500 }, 1);
    expect(up.rect).toMatchObject({ w: 0.88 * 1080, h: 0.4 * 1920 });
    expect(up.rect.x).toBeCloseTo((1080 - 0.88 * 1080) / 2, 6);
    expect(up.cy).toBeCloseTo(0.66 * 1920, 6);
    const crowded = sidePanel(W, H, { x0: 300, x1: 1500 }, 1);
    expect(crowded.rect.w).toBeCloseTo(0.6 * W, 6);
    expect(crowded.rect.x).toBeCloseTo(0.2 * W, 6);
  });
});

describe('drawing a graphics clip', () => {
  // Any drawing call fails the test.
  const untouched = new Proxy({}, { get: (_, k) => { throw new Error(`drew: ${String(k)}`); } }) as CanvasRenderingContext2D;
  const place = (cy: number, h: number) => cy - h / 2;
  const chart: TimelineClip = { id: 'g', kind: 'gfx', at: 5, dur: 4, gfx: { kind: 'bars', items: [{ label: 'a', value: 1 }, { label: 'b', value: 2 }] } };

  it.each([
    ['before the clip', chart, 4.9],
    ['after the clip', chart, 9.01],
    ['at its very start (faded out)', chart, 5],
    ['a clip shorter than its kind allows', { ...chart, dur: 2 }, 6],
    ['an unknown kind shorter than 2.5 s', { ...chart, dur: 2.4, gfx: { kind: 'mystery' } }, 6],
  ])('draws nothing %s', (_, clip, t) => {
    expect(() => drawGraphicClip(untouched, W, H, t, clip, null, place, null)).not.toThrow();
  });
});
