import { describe, expect, it } from 'vitest';
import { latestPerFrame } from '../../src/editor-panels/frames';

// A hand-driven frame clock.
function clock() {
  const queued = new Map<number, () => void>();
  let n = 0;
  return {
    raf: (cb: () => void) => (queued.set(++n, cb), n),
    caf: (id: number) => void queued.delete(id),
    frame() {
      const due = [...queued.values()];
      queued.clear();
      due.forEach((cb) => cb());
    },
  };
}

describe('slider commits', () => {
  it('takes a burst of moves as one commit of the newest value per frame', () => {
    const c = clock();
    const got: number[] = [];
    const vol = latestPerFrame((v: number) => got.push(v), c.raf, c.caf);
    for (const v of [0.1, 0.2, 0.3, 0.4]) vol.push(v);
    expect(got).toEqual([]);
    c.frame();
    expect(got).toEqual([0.4]);
    c.frame();
    expect(got).toEqual([0.4]);
    // moves across frames: one commit in each
    vol.push(0.5);
    c.frame();
    vol.push(0.6);
    vol.push(0.7);
    c.frame();
    expect(got).toEqual([0.4, 0.5, 0.7]);
  });

  it('drops a queued value when the panel closes', () => {
    const c = clock();
    const got: number[] = [];
    const vol = latestPerFrame((v: number) => got.push(v), c.raf, c.caf);
    vol.push(0.9);
    vol.cancel();
    c.frame();
    expect(got).toEqual([]);
    vol.push(0.2);
    c.frame();
    expect(got).toEqual([0.2]);
  });
});
