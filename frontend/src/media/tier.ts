// How strong this machine is, measured once and kept in local storage.
import { deviceInfo } from '../bridge/commands';
import { preferHardware } from './codecs';

export type TierName = 'low' | 'mid' | 'high';

export interface DeviceTier {
  tier: TierName;
  previewLong: number;
  proxyAbove: number;
  parallelSaves: number;
  readCacheMB: number;
  decodePool: number;
  cores: number;
  ramGB: number;
  encodeFps: number;
}

const STORE_KEY = 'zq.perf.v1';

const TABLE: Record<TierName, Omit<DeviceTier, 'tier' | 'cores' | 'ramGB' | 'encodeFps' | 'parallelSaves'>> = {
  low: { previewLong: 640, proxyAbove: 1280, readCacheMB: 16, decodePool: 2 },
  mid: { previewLong: 960, proxyAbove: 1920, readCacheMB: 32, decodePool: 3 },
  high: { previewLong: 1280, proxyAbove: 3840, readCacheMB: 64, decodePool: 4 },
};

export function tierName(cores: number, ramGB: number, encodeFps: number): TierName {
  if (ramGB < 5 || cores <= 4 || (encodeFps > 0 && encodeFps < 45)) return 'low';
  if (ramGB >= 12 && cores >= 8 && encodeFps >= 90) return 'high';
  return 'mid';
}

export function tierRecord(tier: TierName, cores: number, ramGB: number, encodeFps: number): DeviceTier {
  const parallelSaves = tier === 'high' ? (ramGB >= 32 && cores >= 12 ? 3 : 2) : 1;
  return { tier, ...TABLE[tier], parallelSaves, cores, ramGB, encodeFps };
}

let measured: DeviceTier | null = null;
let measuring: Promise<DeviceTier> | null = null;

function reportedCores(): number {
  const n = typeof navigator !== 'undefined' ? navigator.hardwareConcurrency : 0;
  return n > 0 ? n : 4;
}

function reportedMemory(): number {
  const m = typeof navigator !== 'undefined' ? (navigator as Navigator & { deviceMemory?: number }).deviceMemory : undefined;
  return typeof m === 'number' && m > 0 ? m : 8;
}

export function currentTier(): DeviceTier {
  return measured ?? tierRecord('mid', reportedCores(), 8, 0);
}

function storedTier(): DeviceTier | null {
  try {
    const text = localStorage.getItem(STORE_KEY);
    if (!text) return null;
    const rec = JSON.parse(text) as DeviceTier;
    return rec && typeof rec === 'object' && typeof rec.tier === 'string' && rec.tier in TABLE ? rec : null;
  } catch {
    return null;
  }
}

export function getDeviceTier(): Promise<DeviceTier> {
  if (measured) return Promise.resolve(measured);
  measuring ??= (async () => {
    const stored = storedTier();
    if (stored) return (measured = stored);
    let cores = reportedCores();
    let ramGB = reportedMemory();
    try {
      const info = await deviceInfo();
      if (Number.isFinite(info.cores) && info.cores > 0) cores = info.cores;
      if (Number.isFinite(info.ram_gb) && info.ram_gb > 0) ramGB = info.ram_gb;
    } catch {
      // the web view's figures stand
    }
    const fps = await encodeBenchmark();
    measured = tierRecord(tierName(cores, ramGB, fps), cores, ramGB, fps);
    try {
      localStorage.setItem(STORE_KEY, JSON.stringify(measured));
    } catch {
      // storage full or missing: measured again next time
    }
    return measured;
  })();
  return measuring;
}

// Test hook: forget the measurement.
export function resetTier(tier: DeviceTier | null = null): void {
  measured = tier;
  measuring = null;
}

const BENCH_CONFIG: VideoEncoderConfig = {
  codec: 'avc1.640028',
  width: 1920,
  height: 1080,
  bitrate: 12_000_000,
  framerate: 30,
  hardwareAcceleration: 'prefer-hardware',
  latencyMode: 'quality',
};

// Frames per second of a 1080p AVC encode; 0 when it cannot run.
export async function encodeBenchmark(): Promise<number> {
  try {
    if (typeof VideoEncoder === 'undefined' || typeof OffscreenCanvas === 'undefined') return 0;
    const config = await preferHardware(BENCH_CONFIG);
    if (!config) return 0;
    let chunks = 0;
    let failure: unknown = null;
    const encoder = new VideoEncoder({ output: () => void chunks++, error: (e) => void (failure = e) });
    encoder.configure(config);
    const canvas = new OffscreenCanvas(1920, 1080);
    const g = canvas.getContext('2d');
    if (!g) return 0;
    const began = performance.now();
    for (let a = 0; performance.now() - began < 900 && a < 120; a++) {
      g.fillStyle = `hsl(${(a * 7) % 360}, 60%, 50%)`;
      g.fillRect(0, 0, 1920, 1080);
      g.fillStyle = '#fff';
      g.fillRect((a * 37) % 1800, (a * 23) % 1000, 120, 80);
      const frame = new VideoFrame(canvas, { timestamp: Math.round((a / 30) * 1e6) });
      encoder.encode(frame, { keyFrame: a % 60 === 0 });
      frame.close();
      if (encoder.encodeQueueSize > 8) await new Promise((r) => setTimeout(r, 0));
      if (failure) throw failure;
    }
    await encoder.flush();
    encoder.close();
    if (failure) return 0;
    const secs = (performance.now() - began) / 1000;
    return secs > 0 ? chunks / secs : 0;
  } catch {
    return 0;
  }
}
