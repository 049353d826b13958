// Opening and probing media through the container library.
import { ALL_FORMATS, BlobSource, CustomSource, EncodedPacketSink, Input, UrlSource, type Source } from 'mediabunny';
import { fileSize, readFileRange } from '../bridge/commands';
import { canDecodeSound } from './decode';
import { currentTier } from './tier';

// What the engine needs of a source video: a local path (read through the core), the
// converted copy of an undecodable one, a file object or a URL.
export interface MediaSource {
  path?: string;
  converted?: string;
  file?: Blob;
  url?: string;
  name?: string;
  playUrl?: string;
}

export interface VideoInfo {
  width: number;
  height: number;
  duration: number;
  hasAudio: boolean;
  fps: number;
}

export interface Probe {
  input: Input;
  codec: string;
  decodable: boolean;
  audioDecodable: boolean;
  info: VideoInfo;
}

export const NO_PICTURE = 'This file has no picture.';

// What the file reads through the core cost, for the benchmarks.
export const fileReads = { calls: 0, bytes: 0, ms: 0 };

// A byte range of a local file through the core, counted in `fileReads`.
export async function timedRead(path: string, start: number, end: number): Promise<Uint8Array> {
  const began = performance.now();
  const data = await readFileRange(path, start, end - start);
  fileReads.calls++;
  fileReads.bytes += data.byteLength;
  fileReads.ms += performance.now() - began;
  return data;
}

// A source read piece by piece through a reader (the core's file reads, or a worker's
// requests to the page), with a read cache and the prefetch meant for slow sources.
export function readerSource(size: () => Promise<number>, read: (start: number, end: number) => Promise<Uint8Array>, cacheBytes: number): Source {
  return new CustomSource({ getSize: size, read, maxCacheSize: cacheBytes, prefetchProfile: 'network' });
}

export function readCacheBytes(): number {
  return currentTier().readCacheMB * 1024 * 1024;
}

function coreSource(path: string): Source {
  return readerSource(() => fileSize(path), (start, end) => timedRead(path, start, end), readCacheBytes());
}

export function openMediaInput(source: MediaSource, path: string | undefined = source.path): Input {
  let from: Source;
  if (path) from = coreSource(path);
  else if (source.file) from = new BlobSource(source.file);
  else if (source.url) from = new UrlSource(source.url);
  else throw new Error('Cannot open the file: no path');
  return new Input({ source: from, formats: ALL_FORMATS });
}

const RATES = [23.976, 24, 25, 29.97, 30, 48, 50, 59.94, 60, 100, 119.88, 120];

// A measured frame rate snapped to a common one when it is less than 1 fps away.
export function snapFps(measured: number): number {
  const rate = measured > 5 ? measured : 30;
  let best = 30;
  let bestDist = Math.abs(30 - rate);
  for (const c of RATES) {
    const d = Math.abs(c - rate);
    if (d < bestDist || (d === bestDist && RATES.indexOf(c) < RATES.indexOf(best))) {
      best = c;
      bestDist = d;
    }
  }
  return bestDist < 1 ? best : Math.round(rate);
}

// Packets per second over a run of presentation time stamps (any order).
export function packetRate(timestamps: number[]): number {
  if (timestamps.length < 2) return 0;
  let lo = Infinity;
  let hi = -Infinity;
  for (const t of timestamps) {
    if (t < lo) lo = t;
    if (t > hi) hi = t;
  }
  return hi > lo ? (timestamps.length - 1) / (hi - lo) : 0;
}

export async function probeMedia(source: MediaSource, path?: string): Promise<Probe> {
  const from = path ?? source.converted ?? source.path;
  const input = openMediaInput(source, from);
  try {
    const video = await input.getPrimaryVideoTrack();
    if (!video) throw new Error(NO_PICTURE);
    const codec = (await video.getCodec()) ?? 'unknown';
    const decodable = await video.canDecode().catch(() => false);
    const audio = await input.getPrimaryAudioTrack();
    const audioDecodable = audio ? await canDecodeSound(audio, from) : false;
    const stamps: number[] = [];
    const sink = new EncodedPacketSink(video);
    for await (const packet of sink.packets(undefined, undefined, { metadataOnly: true })) {
      stamps.push(packet.timestamp);
      if (stamps.length >= 90) break;
    }
    const duration = await input.computeDuration();
    const info: VideoInfo = {
      width: await video.getDisplayWidth(),
      height: await video.getDisplayHeight(),
      duration,
      hasAudio: audioDecodable,
      fps: snapFps(packetRate(stamps)),
    };
    return { input, codec, decodable, audioDecodable, info };
  } catch (e) {
    input.dispose();
    throw e;
  }
}
