import { afterEach, describe, expect, it } from 'vitest';
import type { SoundCacheRef } from '../../src/bridge/commands';
import { onSummary, requestSummary, setSummaryReader, SLICE } from '../../src/editor/lanes/waveforms';

const until = async (ok: () => boolean) => {
  for (let i = 0; i < 2000 && !ok(); i++) await new Promise((r) => setTimeout(r, 1));
};

afterEach(() => setSummaryReader(null));

describe('waveform summaries', () => {
  it('one byte per 10 ms: the square root of the slice peak, over all channels', async () => {
    const reads: number[] = [];
    // Stereo, 25 s: silence, then the right channel at 0.25 from 1 s; the last slice is short.
    setSummaryReader(async (ref, frame, frames) => {
      reads.push(frame);
      const out = new Float32Array(frames * 2);
      for (let f = 0; f < frames; f++) if (frame + f >= 48_000) out[f * 2 + 1] = f % 2 ? 0.9 : -0.25;
      return out;
    });
    const ref: SoundCacheRef = { id: 'stereo', channels: 2, frames: 25 * 48_000 + 100 };
    let told = 0;
    requestSummary(ref);
    onSummary(ref, () => told++);
    await until(() => requestSummary(ref)!.done);
    const s = requestSummary(ref)!;
    expect(s.data.length).toBe(2501);
    expect(s.data[50]).toBe(0);
    // Only every second frame is looked at: the 0.9 samples on odd frames are skipped.
    expect(s.data[150]).toBe(128);
    expect(s.data[2500]).toBe(128);
    expect(reads).toEqual([0, 500, 1000, 1500, 2000, 2500].map((k) => k * SLICE));
    expect(told).toBeGreaterThan(0);
  });

  it('keeps the 32 most recently used summaries', async () => {
    let reads = 0;
    setSummaryReader(async (_ref, _frame, frames) => {
      reads++;
      return new Float32Array(frames);
    });
    const ref = (i: number): SoundCacheRef => ({ id: 'r' + i, channels: 1, frames: 4800 });
    for (let i = 0; i < 33; i++) {
      requestSummary(ref(i));
      await until(() => requestSummary(ref(i))!.done);
    }
    expect(reads).toBe(33);
    requestSummary(ref(32));
    expect(reads).toBe(33);
    requestSummary(ref(0)); // the oldest went
    expect(reads).toBe(34);
  });

  it('a cache that cannot be read gives a flat summary, not an error', async () => {
    setSummaryReader(async () => {
      throw new Error('gone');
    });
    const ref: SoundCacheRef = { id: 'bad', channels: 1, frames: 48_000 };
    requestSummary(ref);
    await until(() => requestSummary(ref)!.done);
    expect([...requestSummary(ref)!.data].every((v) => v === 0)).toBe(true);
  });

  it('a block that cannot be read stays flat and the blocks after it are still read', async () => {
    // 17 s at 0.25 in four blocks: the second throws as it is asked for, the third fails later.
    setSummaryReader((ref, frame, frames) => {
      if (frame === 500 * SLICE) throw new Error('gone');
      if (frame === 1000 * SLICE) return Promise.reject(new Error('gone'));
      return Promise.resolve(new Float32Array(frames).fill(0.25));
    });
    const ref: SoundCacheRef = { id: 'holes', channels: 1, frames: 17 * 48_000 };
    requestSummary(ref);
    await until(() => requestSummary(ref)!.done);
    const d = requestSummary(ref)!.data;
    expect([d[0], d[499], d[500], d[999], d[1000], d[1499], d[1500], d[1699]]).toEqual([128, 128, 0, 0, 0, 0, 128, 128]);
  });
});
