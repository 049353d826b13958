import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../src/bridge/transport';
import { BLOCK_FRAMES, SoundCacheWriter, blockCacheSize, clearBlockCache, readMono16k, readSoundFrames } from '../../src/media/soundcache';
import { installFakeCore, putCache, type FakeCore } from './fakecore';

let core: FakeCore;
beforeEach(() => {
  clearBlockCache();
  core = installFakeCore();
});
afterEach(() => setTransport(null));

const ramp = (n: number, ch = 1) => Float32Array.from({ length: n * ch }, (_, i) => i + 1);

describe('sound cache writer', () => {
  it('sends pieces of at least 2 s and the rest at close', async () => {
    const w = await SoundCacheWriter.create(2);
    for (let i = 0; i < 25; i++) await w.write(new Float32Array(10_000 * 2).fill(i));
    const ref = await w.close();
    expect(ref).toEqual({ id: expect.stringMatching(/^snd-/), channels: 2, frames: 250_000 });
    const sizes = core.calls.filter((c) => c.command === 'cache_append').map((c) => c.bytes! / 8);
    expect(sizes).toEqual([100_000, 100_000, 50_000]);
    expect(core.caches.get(ref.id)!.length).toBe(500_000);
    expect(core.calls.find((c) => c.command === 'cache_new')!.args).toEqual({ prefix: 'snd' });
  });

  it('reports a failed append at the next write or at close', async () => {
    const w = await SoundCacheWriter.create(1);
    core.handlers.cache_append = () => {
      throw new Error('No space left on device (os error 28)');
    };
    await w.write(new Float32Array(96_000));
    await expect(w.close()).rejects.toThrow('No space left on device');
  });
});

describe('reading sound frames', () => {
  it('reads frames before the start as silence', async () => {
    putCache(core, 'a', ramp(1000));
    const out = await readSoundFrames({ id: 'a', channels: 1, frames: 1000 }, -100, 200);
    expect(out.length).toBe(200);
    expect(Array.from(out.subarray(0, 100)).every((v) => v === 0)).toBe(true);
    expect(Array.from(out.subarray(100))).toEqual(Array.from({ length: 100 }, (_, i) => i + 1));
  });

  it('reads across block borders, stereo, and past the end as silence', async () => {
    const frames = BLOCK_FRAMES + 500;
    putCache(core, 'b', ramp(frames, 2));
    const ref = { id: 'b', channels: 2, frames };
    const out = await readSoundFrames(ref, BLOCK_FRAMES - 2, 4);
    expect(Array.from(out)).toEqual(Array.from({ length: 8 }, (_, i) => (BLOCK_FRAMES - 2) * 2 + i + 1));
    const tail = await readSoundFrames(ref, frames - 1, 3);
    expect(Array.from(tail)).toEqual([frames * 2 - 1, frames * 2, 0, 0, 0, 0]);
    expect(core.count('cache_read')).toBe(2);
    const first = core.calls.find((c) => c.command === 'cache_read')!.args;
    expect(first).toEqual({ id: 'b', start: 0, len: BLOCK_FRAMES * 2 * 4 });
  });

  it('stops at a short block', async () => {
    putCache(core, 'c', ramp(300));
    const out = await readSoundFrames({ id: 'c', channels: 1, frames: 1000 }, 0, 600);
    expect(out[299]).toBe(300);
    expect(out[300]).toBe(0);
  });

  it('loads a block once under concurrent reads', async () => {
    core = installFakeCore(20);
    putCache(core, 'd', ramp(BLOCK_FRAMES * 2));
    const ref = { id: 'd', channels: 1, frames: BLOCK_FRAMES * 2 };
    const reads = await Promise.all(Array.from({ length: 12 }, (_, i) => readSoundFrames(ref, i * 1000, 10)));
    expect(core.count('cache_read')).toBe(1);
    reads.forEach((r, i) => expect(r[0]).toBe(i * 1000 + 1));
    await readSoundFrames(ref, 5, 5);
    expect(core.count('cache_read')).toBe(1);
  });

  it('keeps at most the tier budget of blocks, least recently used out', async () => {
    const frames = BLOCK_FRAMES * 50;
    putCache(core, 'e', new Float32Array(frames));
    const ref = { id: 'e', channels: 1, frames };
    for (let b = 0; b < 46; b++) await readSoundFrames(ref, b * BLOCK_FRAMES, 1);
    expect(blockCacheSize()).toBe(44); // the default tier is "mid"
    await readSoundFrames(ref, 45 * BLOCK_FRAMES, 1); // kept
    await readSoundFrames(ref, 0, 1); // dropped earlier: read again
    expect(core.count('cache_read')).toBe(47);
  });

  it('reduces to mono 16 kHz by averaging three frames over all channels', async () => {
    putCache(core, 'f', ramp(12, 2));
    const out = await readMono16k({ id: 'f', channels: 2, frames: 12 }, 0, 1);
    expect(Array.from(out)).toEqual([3.5, 9.5, 15.5, 21.5]);
    const part = await readMono16k({ id: 'f', channels: 2, frames: 12 }, 3 / 48_000, 8 / 48_000);
    expect(Array.from(part)).toEqual([9.5]);
  });
});
