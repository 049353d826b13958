// Waveform summaries of sound caches: one byte per 10 ms, built once and shared by the lanes
// and the big-moment finder.
import type { SoundCacheRef } from '../../bridge/commands';
import { cacheRead } from '../../bridge';

export const SLICE = 480; // frames of 10 ms at 48 kHz
// Slices read and published at a time (5 s). The page copies each read's body in one task on
// the main thread, so a larger block costs the lanes a frame now and then.
const BLOCK = 500;
const KEEP = 32;
const PROGRESS_MS = 500;

// Reads frames straight from the cache, past the playback block cache, so a summary does not
// push out the blocks the preview is playing from.
export type ReadRaw = (ref: SoundCacheRef, frame: number, frames: number) => Promise<Float32Array>;
const readRaw: ReadRaw = (ref, frame, frames) => cacheRead(ref.id, frame * ref.channels * 4, frames * ref.channels * 4);

interface Entry {
  data: Uint8Array;
  filled: number;
  done: boolean;
  listeners: Set<() => void>;
  told: number;
}

const summaries = new Map<string, Entry>();
let reader: ReadRaw = readRaw;

// Test hook.
export function setSummaryReader(read: ReadRaw | null): void {
  reader = read ?? readRaw;
  summaries.clear();
}

function touch(id: string, e: Entry): void {
  summaries.delete(id);
  summaries.set(id, e);
  for (const [k, v] of summaries) {
    if (summaries.size <= KEEP) break;
    // A summary being built is kept: dropping it would only start it again.
    if (v.done && k !== id) summaries.delete(k);
  }
}

export function sliceValue(samples: Float32Array, channels: number, from: number, to: number): number {
  let peak = 0;
  for (let f = from; f < to; f += 2) {
    for (let c = 0; c < channels; c++) {
      const v = Math.abs(samples[f * channels + c]);
      if (v > peak) peak = v;
    }
  }
  return Math.min(255, Math.round(Math.sqrt(Math.min(1, peak)) * 255));
}

async function build(ref: SoundCacheRef, e: Entry): Promise<void> {
  const slices = e.data.length;
  const yieldNow = () => new Promise<void>((r) => setTimeout(r, 0));
  // A block that cannot be read stays silent; the next block is asked for while one is worked
  // on, so the reads' round trips overlap the work.
  const count = (s: number) => Math.min(BLOCK, slices - s);
  const read = async (s: number) => {
    try {
      return await reader(ref, s * SLICE, Math.min(count(s) * SLICE, ref.frames - s * SLICE));
    } catch {
      return new Float32Array(0);
    }
  };
  let ahead = slices > 0 ? read(0) : null;
  for (let s = 0; s < slices; s += BLOCK) {
    const n = count(s);
    const samples = await ahead!;
    ahead = s + BLOCK < slices ? read(s + BLOCK) : null;
    const have = Math.floor(samples.length / Math.max(1, ref.channels));
    for (let k = 0; k < n; k++) {
      const a = k * SLICE;
      e.data[s + k] = a < have ? sliceValue(samples, ref.channels, a, Math.min(have, a + SLICE)) : 0;
    }
    e.filled = s + n;
    const now = performance.now();
    if (now - e.told >= PROGRESS_MS || e.filled >= slices) {
      e.told = now;
      for (const fn of [...e.listeners]) fn();
    }
    await yieldNow();
  }
  e.done = true;
  // For the editor benchmark: when a summary was complete.
  performance.mark?.('zq-summary-done', { detail: ref.id });
  for (const fn of [...e.listeners]) fn();
}

// The finished summary, else the part built so far; the first request starts the build.
export function requestSummary(ref: SoundCacheRef | null | undefined): { data: Uint8Array; filled: number; done: boolean } | null {
  if (!ref?.id || !(ref.frames > 0)) return null;
  let e = summaries.get(ref.id);
  if (!e) {
    e = { data: new Uint8Array(Math.ceil(ref.frames / SLICE)), filled: 0, done: false, listeners: new Set(), told: 0 };
    summaries.set(ref.id, e);
    void build(ref, e);
  }
  touch(ref.id, e);
  return { data: e.data, filled: e.done ? e.data.length : e.filled, done: e.done };
}

export function onSummary(ref: SoundCacheRef | null | undefined, listener: () => void): () => void {
  const e = ref?.id ? summaries.get(ref.id) : undefined;
  if (!e) return () => {};
  e.listeners.add(listener);
  return () => e.listeners.delete(listener);
}

// The voice summary the corner camera's moment finder reads, published by the lanes.
let voice: { ref: SoundCacheRef | null } = { ref: null };
export function publishVoice(ref: SoundCacheRef | null): void {
  voice = { ref };
}
export function voiceSummary(): Uint8Array | null {
  const s = voice.ref ? requestSummary(voice.ref) : null;
  return s?.done ? s.data : null;
}
