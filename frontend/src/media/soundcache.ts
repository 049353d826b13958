// Sound caches: writing decoded sound into the core and reading it back in 2 s blocks.
import { cacheAppend, cacheNew, cacheRead, type SoundCacheRef } from '../bridge/commands';
import { currentTier } from './tier';

export type { SoundCacheRef };

export const BLOCK_FRAMES = 96_000;

export class SoundCacheWriter {
  private id = '';
  private frames = 0;
  private parts: Float32Array[] = [];
  private held = 0;
  private inFlight: Promise<void> = Promise.resolve();
  private failure: unknown = null;

  private constructor(readonly channels: number) {}

  static async create(channels: number, prefix = 'snd'): Promise<SoundCacheWriter> {
    const w = new SoundCacheWriter(channels);
    w.id = await cacheNew(prefix);
    return w;
  }

  // One append is kept in flight while the caller goes on decoding.
  async write(block: Float32Array): Promise<void> {
    this.frames += Math.floor(block.length / this.channels);
    this.parts.push(block);
    this.held += block.length;
    if (this.held >= BLOCK_FRAMES * this.channels) await this.send();
  }

  private async send(): Promise<void> {
    if (this.held === 0) return;
    const joined = new Float32Array(this.held);
    let at = 0;
    for (const p of this.parts) {
      joined.set(p, at);
      at += p.length;
    }
    this.parts = [];
    this.held = 0;
    await this.inFlight;
    if (this.failure) throw this.failure;
    // Held until the next send or close, which report it.
    this.inFlight = cacheAppend(this.id, joined).catch((e) => void (this.failure = e));
  }

  async close(): Promise<SoundCacheRef> {
    await this.send();
    await this.inFlight;
    if (this.failure) throw this.failure;
    return this.ref();
  }

  ref(): SoundCacheRef {
    return { id: this.id, channels: this.channels, frames: this.frames };
  }
}

// ---- block cache (least recently used first out)

const blocks = new Map<string, Float32Array>();
const loading = new Map<string, Promise<Float32Array>>();

export function blockLimit(readCacheMB = currentTier().readCacheMB): number {
  return Math.max(8, Math.round((readCacheMB * 1_048_576) / 768_000));
}

function loadBlock(ref: SoundCacheRef, index: number): Promise<Float32Array> {
  const key = ref.id + ':' + index;
  const have = blocks.get(key);
  if (have) {
    blocks.delete(key);
    blocks.set(key, have);
    return Promise.resolve(have);
  }
  const pending = loading.get(key);
  if (pending) return pending;
  const bytes = BLOCK_FRAMES * ref.channels * 4;
  const job = cacheRead(ref.id, index * bytes, bytes)
    .then((samples) => {
      blocks.set(key, samples);
      const limit = blockLimit();
      for (const k of blocks.keys()) {
        if (blocks.size <= limit) break;
        blocks.delete(k);
      }
      return samples;
    })
    .finally(() => loading.delete(key));
  loading.set(key, job);
  return job;
}

// Test hook.
export function clearBlockCache(): void {
  blocks.clear();
  loading.clear();
}

export function blockCacheSize(): number {
  return blocks.size;
}

// Interleaved samples of frames start .. start + count; outside the cache reads as silence.
export async function readSoundFrames(ref: SoundCacheRef, start: number, count: number): Promise<Float32Array> {
  const ch = ref.channels;
  const n = Math.max(0, Math.floor(count));
  const out = new Float32Array(n * ch);
  let f = Math.max(0, Math.floor(start));
  const end = Math.min(ref.frames, Math.floor(start) + n);
  while (f < end) {
    const index = Math.floor(f / BLOCK_FRAMES);
    const block = await loadBlock(ref, index);
    const inBlock = f - index * BLOCK_FRAMES;
    const blockFrames = Math.floor(block.length / ch);
    const take = Math.min(end - f, blockFrames - inBlock);
    if (take <= 0) break;
    out.set(block.subarray(inBlock * ch, (inBlock + take) * ch), (f - Math.floor(start)) * ch);
    f += take;
    if (blockFrames < BLOCK_FRAMES) break;
  }
  return out;
}

// Mono at 16 kHz between two times: every three 48 kHz frames averaged into one sample.
export async function readMono16k(ref: SoundCacheRef, from: number, to: number): Promise<Float32Array> {
  const f0 = Math.max(0, Math.floor(from * 48_000));
  const f1 = Math.min(ref.frames, Math.ceil(to * 48_000));
  const total = Math.max(0, f1 - f0);
  const out = new Float32Array(Math.floor(total / 3));
  const ch = ref.channels;
  const PIECE = 480_000;
  let o = 0;
  for (let f = f0; f < f0 + total; f += PIECE) {
    const n = Math.min(PIECE, f0 + total - f);
    const s = await readSoundFrames(ref, f, n);
    for (let k = 0; k + 3 <= n && o < out.length; k += 3) {
      let sum = 0;
      for (let j = 0; j < 3 * ch; j++) sum += s[k * ch + j];
      out[o++] = sum / (3 * ch);
    }
  }
  return out;
}
