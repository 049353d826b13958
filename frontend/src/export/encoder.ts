// A project into an MP4: every frame composed at the exact source times the timeline asks
// for, the sound mixed one second ahead, H.264/HEVC/AV1/VP9 + AAC through the web view's
// encoders, the bytes streamed into a file the core makes in the videos folder.
//
// The stages overlap: the decoders run ahead of the frame loop, the encoders and the file
// writes behind it, and the next second of sound is mixed while the pictures are composed.
import {
  AudioBufferSource,
  BufferTarget,
  CanvasSource,
  Mp4OutputFormat,
  Output,
  StreamTarget,
  canEncodeAudio,
  canEncodeVideo,
  getFirstEncodableVideoCodec,
  type VideoCodec,
} from 'mediabunny';
import { openExport, type ExportHandle } from '../bridge/commands';
import { mediaUrl } from '../bridge/files';
import { insideApp } from '../bridge/ipc';
import { usePlatformAacInWebKit } from './aac';
import { formatById } from '../edit/formats';
import type { Timeline, TimelineClip, TimelineTrack } from '../edit/model';
import type { MediaSource } from '../media/input';
import { laps, type StageTimes } from '../media/laps';
import type { AudioMixer } from '../mix/mixer';
import type { SourceFacts } from './convert';
import { DECODER_STOPPED, NO_PICTURE_LAYER, openPictures, type ClipFrames, type ClipPicture, type Pictures } from './pictures';

export { DECODER_STOPPED, NO_PICTURE_LAYER, type ClipPicture } from './pictures';

export type Quality = 'best' | 'hd' | 'small';

export const NO_ENCODER = 'This device cannot encode video. Please update your system or try another device.';
export const TOO_BIG = 'This device cannot save at this size. Try "HD" quality.';
export const CANCELLED = 'CANCELLED';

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
  // Answers notes on drawings that could not be drawn in this frame.
  prefetchDrawingFrames?(scene: SceneBase, t: number, W: number, H: number): Promise<string[] | void>;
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
  // Benchmarks: milliseconds per stage of the frame loop are added to `times`; `decoding` asks
  // for the page's own decoding when 'page' and tells where it ran.
  profile?: { times?: StageTimes; decoding?: 'worker' | 'page' };
}

export interface ExportResult {
  path?: string;
  blob?: Blob;
  name: string;
  width: number;
  height: number;
  fps: number;
  codec: string;
  // Drawings that could not be drawn, each once.
  notes?: string[];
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

// The AAC bitrate to encode with, registering the bundled encoder when the web view has none;
// `only` asks for that one rate.
export async function chooseAudio(only?: number): Promise<number> {
  usePlatformAacInWebKit();
  const at = (bitrate: number) => canEncodeAudio('aac', { numberOfChannels: 2, sampleRate: 48_000, bitrate }).catch(() => false);
  for (const rate of only ? [only] : [320_000, 256_000]) if (await at(rate)) return rate;
  const { registerAacEncoder } = await import('@mediabunny/aac-encoder');
  registerAacEncoder();
  return only ?? 256_000;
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

const visible = (c: TimelineClip, t: number) => c.at <= t && t < c.at + c.dur;

// Seconds of the timeline ahead of the frame loop whose clips already decode.
const LOOK_AHEAD = 3;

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
  const clock = laps(req.profile?.times);

  let handle: ExportHandle | null = null;
  let buffer: BufferTarget | null = null;
  let output: Output | null = null;
  let pictures: Pictures | null = null;
  const frames = new Map<string, ClipFrames>();
  const starting = new Map<string, Promise<ClipFrames>>();
  const bitmaps = new Map<string, Promise<ImageBitmap | null>>();
  const notes = new Set<string>();
  try {
    if (insideApp()) {
      handle = await openExport(req.name);
      req.onFile?.(handle.path);
      const h = handle;
      const writable = new WritableStream<{ type: 'write'; data: Uint8Array; position: number }>({
        // Timed apart from the loop's laps: the writes run beside it.
        write: (chunk) => clock.timed('file writes (beside the loop)', h.write(chunk.position, chunk.data)),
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
    const outLong = Math.max(W, H);
    const pics_ = await openPictures(outLong, clock, req.profile?.decoding);
    pictures = pics_;
    if (req.profile) req.profile.decoding = pics_.where;
    // Main clips alternate between two decoders, so that the two sides of a transition never share one.
    const decoderOf = (track: TimelineTrack, index: number): { key: string; facts: Promise<SourceFacts> } => {
      const clip = track.clips[index];
      if (track === mainTrack && clip.kind === 'main' && (!clip.src || clip.src === 'main')) {
        const key = index % 2 === 0 ? 'main' : 'main:b';
        return { key, facts: pics_.open(key, req.mainSrc, mainPath) };
      }
      const key = clip.src ?? '';
      return { key: 'media:' + key, facts: pics_.open('media:' + key, mediaSource(req.media[key])) };
    };

    const bitmapOf = (key: string): Promise<ImageBitmap | null> => {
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
      return bm;
    };

    // A clip's frame iterator is made the first time a frame needs the clip, at that frame's
    // index y; the look-ahead below makes it that early, so that its decoder has found its
    // key frame and decoded up to the clip's first picture before the loop gets there.
    const framesOf = (track: TimelineTrack, index: number, y: number): Promise<ClipFrames> => {
      const clip = track.clips[index];
      let it = starting.get(clip.id);
      if (!it) {
        it = makeFrames(track, index, y);
        starting.set(clip.id, it);
        // A failure shows when the frame that needs the clip awaits it.
        it.catch(() => undefined);
      }
      return it;
    };
    const makeFrames = async (track: TimelineTrack, index: number, y: number): Promise<ClipFrames> => {
      const clip = track.clips[index];
      {
        const { key, facts } = decoderOf(track, index);
        const d = await facts;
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
        const it = pics_.clip(key, [...times]);
        frames.set(clip.id, it);
        return it;
      }
    };

    const picture = async (track: TimelineTrack, index: number, y: number): Promise<ClipPicture | null> => {
      const clip = track.clips[index];
      if (clip.kind === 'image') {
        const b = await bitmapOf(clip.src ?? '');
        return b ? { img: b, w: b.width, h: b.height } : null;
      }
      if (clip.kind !== 'main' && clip.kind !== 'video') return null;
      const it = await framesOf(track, index, y);
      return it.next();
    };

    // The sound, one block of at most a second at a time, in order; the next block is mixed
    // while the frames before it are composed.
    type Block = Promise<[Float32Array<ArrayBuffer>, Float32Array<ArrayBuffer>]>;
    let mixed = 0;
    let soundAdded: Promise<void> = Promise.resolve();
    let block = null as Block | null;
    const mixNext = () => {
      const f0 = Math.round(mixed * 48_000);
      const f1 = Math.min(req.mixer!.frames, f0 + 48_000);
      block = f1 > f0 ? req.mixer!.render(f0, f1 - f0) : null;
      // A block mixed ahead that is never needed must not fail unheard.
      block?.catch(() => undefined);
    };
    if (audio && req.mixer) mixNext();

    const pics = new Map<string, ClipPicture>();
    const frame: Frame = (clip) => pics.get(clip.id) ?? null;
    const composed = { ...scene, frame };
    const halfFrame = 0.5 / c;
    const videoTracks = tl.tracks.filter((x) => x.kind === 'video' && !x.hidden);
    // The clips of a track whose pictures frame time t needs.
    const wantedAt = (track: TimelineTrack, t: number): Set<number> => {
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
      wanted.delete(-1);
      return wanted;
    };
    let lookedAhead = -1;
    const lookAhead = (upTo: number) => {
      for (; lookedAhead < Math.min(N - 1, upTo); ) {
        const m = ++lookedAhead;
        for (const track of videoTracks)
          for (const k of wantedAt(track, m / c)) {
            const clip = track.clips[k];
            if (clip.kind === 'image') void bitmapOf(clip.src ?? '');
            else if (clip.kind === 'main' || clip.kind === 'video') void framesOf(track, k, m);
          }
      }
    };
    for (let n = 0; n < N; n++) {
      if (signal.cancelled) throw new Error(CANCELLED);
      const t = n / c;
      clock.lap('other');
      lookAhead(n + Math.round(LOOK_AHEAD * c));
      pics.clear();
      for (const track of videoTracks) {
        const wanted = wantedAt(track, t);
        for (const k of wanted) {
          try {
            const p = await picture(track, k, Math.round(t * c));
            if (p) pics.set(track.clips[k].id, p);
          } catch (e) {
            if (e instanceof Error && (e.message === NO_PICTURE_LAYER || e.message === DECODER_STOPPED)) throw e;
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
            starting.delete(x.id);
            void it.close();
          }
        });
      }
      clock.lap('other');
      for (const note of (await compositor.prefetchDrawingFrames?.(scene, t, W, H)) ?? []) notes.add(note);
      clock.lap('drawn graphics');
      compositor.composeFrame(g, W, H, t, composed);
      // The stage clock waits for the canvas, so that its raster time is the compose's.
      if (req.profile?.times) g.getImageData(0, 0, 1, 1);
      clock.lap('compose');

      while (audio && mixed < Math.min(duration, t + 1)) {
        const pending = block as Block | null;
        if (!pending) {
          mixed = duration;
          break;
        }
        const [l, r] = await pending;
        clock.lap('sound (waiting for the mix)');
        const ab = new AudioBuffer({ numberOfChannels: 2, length: l.length, sampleRate: 48_000 });
        ab.copyToChannel(l, 0);
        ab.copyToChannel(r, 1);
        mixed = (Math.round(mixed * 48_000) + l.length) / 48_000;
        mixNext();
        // One block in the sound encoder at a time; its hand-over runs on while the loop goes on.
        await soundAdded;
        soundAdded = audio.add(ab);
        soundAdded.catch(() => undefined);
        clock.lap('sound (encode)');
      }
      await video.add(t, 1 / c);
      clock.lap('encode (frame hand-over and queue)');
      if (n % 5 === 0) req.onProgress?.(n / Math.max(1, N));
    }
    if (signal.cancelled) throw new Error(CANCELLED);
    await soundAdded;
    await output.finalize();
    clock.lap('finish (encoders drained, file closed)');
    req.onProgress?.(1);
    const result: ExportResult = { name: req.name, width: W, height: H, fps: c, codec };
    if (notes.size) result.notes = [...notes];
    if (handle) result.path = handle.path;
    else if (buffer?.buffer) result.blob = new Blob([buffer.buffer], { type: 'video/mp4' });
    return result;
  } catch (e) {
    await output?.cancel().catch(() => undefined);
    await handle?.cancel().catch(() => undefined);
    throw e;
  } finally {
    for (const it of starting.values()) await (await it.catch(() => null))?.close();
    for (const bm of bitmaps.values()) (await bm.catch(() => null))?.close();
    await pictures?.close();
    compositor.clearDrawingFrames?.();
  }
}
