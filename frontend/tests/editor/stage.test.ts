import { describe, expect, it } from 'vitest';
import { clampScale, hitTest, snapAngle, snapMove, type LayerBox } from '../../src/editor/stage/geometry';

const W = 1920;
const H = 1080;
const box = (over: Partial<LayerBox>): LayerBox => ({ clip: 'b', track: 'broll', x: 0.5, y: 0.5, w: 0.25, h: 0.25, rot: 0, ...over });

describe('stage hit test', () => {
  const main = box({ clip: 'm', track: 'main', w: 1, h: 1, main: true });
  const a = box({ clip: 'a', x: 0.3 });
  const b = box({ clip: 'b', x: 0.4 });
  it('picks the topmost layer, never the main video, and the selected box first', () => {
    expect(hitTest([main, a, b], null, 0.35 * W, 0.5 * H, W, H, 1)?.clip).toBe('b');
    expect(hitTest([main, a, b], 'a', 0.35 * W, 0.5 * H, W, H, 1)?.clip).toBe('a');
    expect(hitTest([main, a, b], null, 0.9 * W, 0.9 * H, W, H, 1)).toBeNull();
  });
  it('a turned box is hit in its own frame', () => {
    const tall = box({ w: 0.05, h: 0.5, rot: 90 });
    // Turned a quarter, the tall box lies across: a point left of centre hits, one above misses.
    expect(hitTest([tall], null, 0.5 * W - 0.2 * H, 0.5 * H, W, H, 1)?.clip).toBe('b');
    expect(hitTest([tall], null, 0.5 * W, 0.5 * H - 0.2 * H, W, H, 1)).toBeNull();
  });
});

describe('stage gestures settle', () => {
  it.each([
    [88, 90],
    [-93, -90],
    [178, 180],
    [-179, 180],
    [45, 45],
    [365, 5],
  ])('a twist to %s° stores %s°', (deg, want) => {
    expect(snapAngle(deg)).toBe(want);
  });

  it.each([
    [1.03, 1],
    [0.05, 0.08],
    [9, 8],
    [1.5, 1.5],
  ])('scale %s settles at %s', (s, want) => {
    expect(clampScale(s)).toBe(want);
  });

  it('a left edge within 9 px of the frame edge snaps there with a guide', () => {
    // Box 0.25 wide: its left edge at x - 0.125; 8 px from the edge.
    const near = box({ x: 0.125 + 8 / W });
    const s = snapMove(near, W, H, 1);
    expect(near.x + s.dx - 0.125).toBeCloseTo(0, 9);
    expect(s.guides).toContainEqual({ axis: 'x', at: 0 });
    const far = snapMove(box({ x: 0.125 + 12 / W, y: 0.3 }), W, H, 1);
    expect(far.dx).toBe(0);
    expect(far.guides).toEqual([]);
  });
});
