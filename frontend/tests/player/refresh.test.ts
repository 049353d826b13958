// The display loop of a paused preview: it stops drawing once nothing changes, and draws again at
// once when something outside the scene does (a drawing's new frame, a subject mask landing).
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SceneBase } from '../../src/render/project';

const composeFrame = vi.hoisted(() => vi.fn());
vi.mock('../../src/render/compose', () => ({ composeFrame }));
const { Player } = await import('../../src/player/player');

let now = 0;
let frame: (() => void) | null = null;

beforeEach(() => {
  now = 0;
  composeFrame.mockClear();
  vi.spyOn(performance, 'now').mockImplementation(() => now);
  vi.stubGlobal('requestAnimationFrame', (fn: () => void) => ((frame = fn), 1));
  vi.stubGlobal('cancelAnimationFrame', () => (frame = null));
  vi.stubGlobal('document', { visibilityState: 'visible', addEventListener() {}, removeEventListener() {} });
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

// Display refreshes every 16 ms up to `until`; answers how many frames were composed.
function refreshesUntil(until: number): number {
  const before = composeFrame.mock.calls.length;
  while (now + 16 <= until) {
    now += 16;
    frame?.();
  }
  return composeFrame.mock.calls.length - before;
}

function pausedPlayer() {
  const canvas = { width: 64, height: 64, getContext: () => ({}) } as unknown as HTMLCanvasElement;
  const clock = { context: () => { throw new Error('no sound here'); }, wallNow: () => now, every: () => 0, cancel() {}, delayMs: () => 0 };
  const p = new Player(canvas, { pictures: 'elements', clock });
  p.scene = { tl: { duration: 10, tracks: [] }, srcDur: 10 } as unknown as SceneBase;
  return p;
}

describe('a paused preview', () => {
  it('goes idle after 1.5 s without a change, and draws again on the next refresh once told', () => {
    const p = pausedPlayer();
    expect(refreshesUntil(1000)).toBeGreaterThan(50);
    // idle: one frame every 0.5 s at most
    refreshesUntil(3000);
    expect(refreshesUntil(3400)).toBeLessThanOrEqual(1);
    while (refreshesUntil(now + 16) === 0);
    // just after an idle frame the next refresh draws nothing, unless told
    expect(refreshesUntil(now + 16)).toBe(0);
    p.refresh();
    expect(refreshesUntil(now + 16)).toBe(1);
    // and it counts as a change: the loop draws on for a while
    expect(refreshesUntil(now + 1000)).toBeGreaterThan(50);
    p.destroy();
  });
});
