// A project into an MP4: every frame composed at the exact source times the timeline asks
// for, the sound mixed one second ahead, H.264/HEVC/AV1/VP9 + AAC through the web view's
// encoders, the bytes streamed into a file the core makes in the videos folder.
import {
  AudioBufferSource,
  BufferTarget,
  CanvasSink,
  CanvasSource,
  EncodedPacketSink,
  Mp4OutputFormat,
  Output,
  StreamTarget,
  canEncodeAudio,
  canEncodeVideo,
  getFirstEncodableVideoCodec,
  type Input,
  type InputVideoTrack,
  type VideoCodec,
  type WrappedCanvas,
} from 'mediabunny';
import { openExport, type ExportHandle } from '../bridge/commands';
import { mediaUrl } from '../bridge/files';
import { insideApp } from '../bridge/ipc';
import { usePlatformAacInWebKit } from './aac';
import { formatById } from '../edit/formats';
import type { Timeline, TimelineClip, TimelineTrack } from '../edit/model';
import { openMediaInput, packetRate, type MediaSource } from '../media/input';
import { currentTier } from '../media/tier';
import type { AudioMixer } from '../mix/mixer';

export type Quality = 'best' | 'hd' | 'small';

export const NO_ENCODER = 'This device cannot encode video. Please update your system or try another device.';
export const TOO_BIG = 'This device cannot save at this size. Try "HD" quality.';
export const NO_PICTURE_LAYER = 'A video layer has no picture.';
export const CANCELLED = 'CANCELLED';

export interface ClipPicture {
  img: CanvasImageSource;
  w: number;
  h: number;
}

// The compositor's scene without its picture source; the encoder supplies `frame`.
export interface SceneBase {
  tl: Timeline;
  opts: { format?: string; [k: string]: unknown };
  srcDur: number;
  [k: string]: unknown;
}

export type Frame = (clip: TimelineClip, track: TimelineTrack, t: number) => ClipPicture | null;

// What the encoder uses of the compositor and the drawing worker.
export interface Compositor {
  composeFrame(g: OffscreenCanvasRenderingContext2D, W: number, H: number, t: number, scene: SceneBase & { frame: Frame }): void;
  clipWindow(track: TimelineTrack, i: number, srcDur: number): [number, number];
  overlapAt(track: TimelineTrack, t: number, srcDur: number): { a: TimelineClip; b: TimelineClip } | null;
  prefetchDrawingFrames?(scene: SceneBase, t: number, W: number, H: number): Promise<void>;
  clearDrawingFrames?(): void;
}

export interface ExportRequest {
  scene: SceneBase;
  mainSrc: MediaSource & { videoPath?: string };
  media: Record<string, unknown>;
  mixer: AudioMixer | null;
  name: string;
  quality: Quality;
  fps: number | null | undefined;
  srcLong: number;
  signal: { cancelled: boolean };
  onProgress?: (fraction: number) => void;
  // Told the new file's path as soon as the core made it.
  onFile?: (path: string) => void;
}

export interface ExportResult {
  path?: string;
  blob?: Blob;
  name: string;
  width: number;
  height: number;
  fps: number;
  codec: string;
}

const even = (v: number) => Math.max(2, Math.round(v / 2) * 2);

export function outputSize(format: string | undefined, quality: Quality, srcLong: number): { W: number; H: number } {
  const f = formatById(format);
  const r = Math.max(f.w, f.h);
  let target = r;
  if (quality === 'small') target = 1280;
  else if (quality === 'best') target = Math.min(3840, Math.max(r, srcLong >= 3800 ? 3840 : srcLong >= 2500 ? 2560 : r));
  return { W: even((f.w * target) / r), H: even((f.h * target) / r) };
}

export function exportFps(fps: number | null | undefined): number {
  return Math.min(60, typeof fps === 'number' && fps > 0 ? fps : 30);
}

export function codecOrder(W: number, H: number): VideoCodec[] {
  return Math.max(W, H) > 1920 ? ['hevc', 'avc', 'av1', 'vp9'] : ['avc', 'hevc', 'av1', 'vp9'];
}

export function videoBitrate(W: number, H: number, c: number, codec: string, quality: Quality): number {
  const k = codec === 'avc' ? 0.22 : 0.13;
  const q = quality === 'small' ? 0.55 : 1;
  return Math.round(Math.min(120_000_000, W * H * Math.min(c, 60) * k * q));
}

// The size and codec to encode with, or the user-facing refusal.
export async function chooseVideo(format: string | undefined, quality: Quality, srcLong: number, c: number) {
  let { W, H } = outputSize(format, quality, srcLong);
  let codec = await getFirstEncodableVideoCodec(codecOrder(W, H), { width: W, height: H });
  if (!codec && Math.max(W, H) > 1920) {
    ({ W, H } = outputSize(format, 'hd', srcLong));
    codec = await getFirstEncodableVideoCodec(['avc', 'hevc'], { width: W, height: H });
  }
  if (!codec) throw new Error(NO_ENCODER);
  const bitrate = videoBitrate(W, H, c, codec, quality);
  if (!(await canEncodeVideo(codec, { width: W, height: H, bitrate }))) throw new Error(TOO_BIG);
  return { W, H, codec, bitrate };
}

async function chooseAudio(): Promise<number> {
  usePlatformAacInWebKit();
  const at = (bitrate: number) => canEncodeAudio('aac', { numberOfChannels: 2, sampleRate: 48_000, bitrate }).catch(() => false);
  if (await at(320_000)) return 320_000;
  if (await at(256_000)) return 256_000;
  const { registerAacEncoder } = await import('@mediabunny/aac-encoder');
  registerAacEncoder();
  return 256_000;
}

interface Decoder {
  input: Input;
  track: InputVideoTrack;
  sink: CanvasSink;
  rate: number;
  duration: number;
}

// The k-th picture time of a clip first needed at output frame y (see the frame loop).
export function clipTimes(opts: {
  y: number;
  c: number;
  window: [number, number];
  offset: number;
  rate: number;
  freezeAt?: number;
  loop?: number;
  mainEnd?: number;
}): Generator<number> {
  const { y, c, window: [a, b], rate, freezeAt, loop, mainEnd } = opts;
  const offset = rate > 0 ? Math.round(opts.offset * rate) / rate : opts.offset;
  const half = rate > 0 ? 0.5 / rate : 0.5 / c;
  const last = Math.ceil(b * c - 1e-6) - y;
  return (function* () {
    for (let k = 0; k <= last; k++) {
      let s = offset + Math.min(b, Math.max(a, (y + k) / c)) + half;
      if (typeof freezeAt === 'number' && Number.isFinite(freezeAt)) s = Math.min(s, freezeAt);
      if (loop && loop > 0) s %= loop;
      if (mainEnd !== undefined) s = Math.min(s, mainEnd - 0.5 / c);
      yield Math.max(0, s);
    }
  })();
}

class ClipFrames {
  private last: ClipPicture | null = null;
  private done = false;
  constructor(private readonly gen: AsyncGenerator<WrappedCanvas | null>) {}
  async next(): Promise<ClipPicture | null> {
    if (this.done) return this.last;
    const r = await this.gen.next();
    if (r.done) this.done = true;
    else if (r.value) this.last = { img: r.value.canvas, w: r.value.canvas.width, h: r.value.canvas.height };
    return this.last;
  }
  async close(): Promise<void> {
    this.done = true;
    await this.gen.return(undefined).catch(() => undefined);
  }
}

const visible = (c: TimelineClip, t: number) => c.at <= t && t < c.at + c.dur;

function mediaSource(item: unknown): MediaSource | null {
  const m = item as { path?: unknown; url?: unknown; file?: unknown; name?: unknown } | null;
  if (!m) return null;
  const src: MediaSource = {};
  if (typeof m.path === 'string' && m.path) src.path = m.path;
  if (typeof m.url === 'string' && m.url) src.url = m.url;
  if (typeof Blob !== 'undefined' && m.file instanceof Blob) src.file = m.file;
  return src.path || src.url || src.file ? src : null;
}

export async function exportVideo(req: ExportRequest, compositor: Compositor): Promise<ExportResult> {
  const { scene, signal } = req;
  const tl = scene.tl;
  const duration = Math.max(0, tl.duration || 0);
  const c = exportFps(req.fps);
  const N = Math.ceil(duration * c);
  const { W, H, codec, bitrate } = await chooseVideo(scene.opts.format, req.quality, req.srcLong, c);
  const audioBitrate = req.mixer ? await chooseAudio() : 0;

  let handle: ExportHandle | null = null;
  let buffer: BufferTarget | null = null;
  let output: Output | null = null;
  const decoders = new Map<string, Promise<Decoder>>();
  const frames = new Map<string, ClipFrames>();
  const bitmaps = new Map<string, Promise<ImageBitmap | null>>();
  try {
    if (insideApp()) {
      handle = await openExport(req.name);
      req.onFile?.(handle.path);
      const h = handle;
      const writable = new WritableStream<{ type: 'write'; data: Uint8Array; position: number }>({
        write: (chunk) => h.write(chunk.position, chunk.data),
      });
      output = new Output({ format: new Mp4OutputFormat({ fastStart: false }), target: new StreamTarget(writable, { chunked: true, chunkSize: 4_194_304 }) });
    } else {
      buffer = new BufferTarget();
      output = new Output({ format: new Mp4OutputFormat({ fastStart: false }), target: buffer });
    }
    const canvas = new OffscreenCanvas(W, H);
    const g = canvas.getContext('2d', { alpha: false });
    if (!g) throw new Error(NO_ENCODER);
    const video = new CanvasSource(canvas, { codec, bitrate, keyFrameInterval: 2, latencyMode: 'quality', bitrateMode: 'variable' });
    output.addVideoTrack(video, { frameRate: c });
    const audio = req.mixer ? new AudioBufferSource({ codec: 'aac', bitrate: audioBitrate }) : null;
    if (audio) output.addAudioTrack(audio);
    await output.start();

    const mainTrack = tl.tracks[0];
    const mainPath = req.mainSrc.videoPath || req.mainSrc.converted || req.mainSrc.path;
    const pool = currentTier().decodePool;
    const decoderFor = (key: string, source: MediaSource | null, path?: string): Promise<Decoder> => {
      let d = decoders.get(key);
      if (!d) {
        d = (async () => {
          if (!source) throw new Error(NO_PICTURE_LAYER);
          const input = openMediaInput(source, path);
          const track = await input.getPrimaryVideoTrack();
          if (!track) {
            input.dispose();
            throw new Error(NO_PICTURE_LAYER);
          }
          const stamps: number[] = [];
          for await (const p of new EncodedPacketSink(track).packets(undefined, undefined, { metadataOnly: true })) {
            stamps.push(p.timestamp);
            if (stamps.length >= 90) break;
          }
          const measured = packetRate(stamps);
          const rate = measured > 5 && measured < 250 ? measured : 0;
          const long = Math.max(await track.getDisplayWidth(), await track.getDisplayHeight());
          const scale = Math.min(1, (1.3 * Math.max(W, H)) / Math.max(1, long));
          const sink = new CanvasSink(track, {
            width: even((await track.getDisplayWidth()) * scale),
            height: even((await track.getDisplayHeight()) * scale),
            fit: 'fill',
            poolSize: pool,
          });
          return { input, track, sink, rate, duration: await input.computeDuration().catch(() => 0) };
        })();
        decoders.set(key, d);
      }
      return d;
    };

    const decoderOf = (track: TimelineTrack, index: number): Promise<Decoder> => {
      const clip = track.clips[index];
      if (track === mainTrack && clip.kind === 'main' && (!clip.src || clip.src === 'main')) {
        return decoderFor(index % 2 === 0 ? 'main' : 'main:b', req.mainSrc, mainPath);
      }
      const key = clip.src ?? '';
      return decoderFor(key, mediaSource(req.media[key]));
    };

    const picture = async (track: TimelineTrack, index: number, y: number): Promise<ClipPicture | null> => {
      const clip = track.clips[index];
      if (clip.kind === 'image') {
        const key = clip.src ?? '';
        let bm = bitmaps.get(key);
        if (!bm) {
          const item = req.media[key] as { url?: string; path?: string; file?: Blob } | undefined;
          // A local file's address is made now: one stored with the project may be dead.
          const url = item?.path ? mediaUrl(item.path) : item?.url;
          bm = (async () => {
            try {
              const blob = item?.file ?? (url ? await (await fetch(url)).blob() : null);
              return blob ? await createImageBitmap(blob) : null;
            } catch {
              return null;
            }
          })();
          bitmaps.set(key, bm);
        }
        const b = await bm;
        return b ? { img: b, w: b.width, h: b.height } : null;
      }
      if (clip.kind !== 'main' && clip.kind !== 'video') return null;
      let it = frames.get(clip.id);
      if (!it) {
        const d = await decoderOf(track, index);
        const isMain = track === mainTrack;
        const win = isMain ? compositor.clipWindow(track, index, scene.srcDur) : ([clip.at, clip.at + clip.dur] as [number, number]);
        const mediaDur = Number((req.media[clip.src ?? ''] as { dur?: unknown } | undefined)?.dur);
        const loop = !isMain && mediaDur > 0 ? mediaDur : 0;
        const times = clipTimes({
          y,
          c,
          window: win,
          offset: (clip.in ?? 0) - clip.at,
          rate: d.rate,
          freezeAt: typeof clip.freezeAt === 'number' ? clip.freezeAt : undefined,
          loop,
          mainEnd: isMain ? scene.srcDur : undefined,
        });
        it = new ClipFrames(d.sink.canvasesAtTimestamps(times));
        frames.set(clip.id, it);
      }
      return it.next();
    };

    let mixed = 0;
    const pics = new Map<string, ClipPicture>();
    const frame: Frame = (clip) => pics.get(clip.id) ?? null;
    const composed = { ...scene, frame };
    const halfFrame = 0.5 / c;
    for (let n = 0; n < N; n++) {
      if (signal.cancelled) throw new Error(CANCELLED);
      const t = n / c;
      pics.clear();
      for (const track of tl.tracks) {
        if (track.kind !== 'video' || track.hidden) continue;
        const wanted = new Set<number>();
        let i = track.clips.findIndex((x) => visible(x, t));
        if (track === mainTrack) {
          if (i < 0) {
            for (let k = track.clips.length - 1; k >= 0; k--) {
              const x = track.clips[k];
              if (x.at <= t + halfFrame && x.at + x.dur > t - halfFrame) {
                i = k;
                break;
              }
            }
          }
          const ov = compositor.overlapAt(track, t, scene.srcDur);
          if (ov) {
            wanted.add(track.clips.indexOf(ov.a));
            wanted.add(track.clips.indexOf(ov.b));
          } else if (i >= 0) wanted.add(i);
        } else if (i >= 0) wanted.add(i);
        for (const k of wanted) {
          if (k < 0) continue;
          try {
            const p = await picture(track, k, Math.round(t * c));
            if (p) pics.set(track.clips[k].id, p);
          } catch (e) {
            if (e instanceof Error && e.message === NO_PICTURE_LAYER) throw e;
            // A picture the decoder cannot deliver is missing from this frame.
          }
        }
        // Iterators of clips whose interval has ended are closed.
        track.clips.forEach((x, k) => {
          const it = frames.get(x.id);
          if (!it || wanted.has(k)) return;
          const end = track === mainTrack ? compositor.clipWindow(track, k, scene.srcDur)[1] : x.at + x.dur;
          if (end <= t) {
            frames.delete(x.id);
            void it.close();
          }
        });
      }
      await compositor.prefetchDrawingFrames?.(scene, t, W, H);
      compositor.composeFrame(g, W, H, t, composed);

      if (audio && req.mixer) {
        while (mixed < Math.min(duration, t + 1)) {
          const f0 = Math.round(mixed * 48_000);
          const f1 = Math.min(req.mixer.frames, f0 + 48_000);
          if (f1 <= f0) {
            mixed = duration;
            break;
          }
          const [l, r] = await req.mixer.render(f0, f1 - f0);
          const ab = new AudioBuffer({ numberOfChannels: 2, length: f1 - f0, sampleRate: 48_000 });
          ab.copyToChannel(l, 0);
          ab.copyToChannel(r, 1);
          await audio.add(ab);
          mixed = f1 / 48_000;
        }
      }
      await video.add(t, 1 / c);
      if (n % 5 === 0) req.onProgress?.(n / Math.max(1, N));
    }
    if (signal.cancelled) throw new Error(CANCELLED);
    await output.finalize();
    req.onProgress?.(1);
    const result: ExportResult = { name: req.name, width: W, height: H, fps: c, codec };
    if (handle) result.path = handle.path;
    else if (buffer?.buffer) result.blob = new Blob([buffer.buffer], { type: 'video/mp4' });
    return result;
  } catch (e) {
    await output?.cancel().catch(() => undefined);
    await handle?.cancel().catch(() => undefined);
    throw e;
  } finally {
    for (const it of frames.values()) await it.close();
    for (const bm of bitmaps.values()) (await bm.catch(() => null))?.close();
    for (const d of decoders.values()) {
      const dec = await d.catch(() => null);
      dec?.input.dispose();
    }
    compositor.clearDrawingFrames?.();
  }
}
