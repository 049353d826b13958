// The footage watcher: small decoded frames measured for movement, brightness and shot changes,
// then up to 24 telling moments sent as pictures in one request to a model that describes them.
import { CanvasSink, VideoSampleSink, type InputVideoTrack, type VideoSample } from 'mediabunny';
import { pictureProvider, type SettingsRecord } from '../bridge';
import { canvasJpeg } from '../gfx/frames';
import { openMediaInput, type MediaSource } from '../media/input';
import { isPlanar, lumaOfPlanes } from './frameluma';
import { askJsonWithPictures } from './prompts';
import {
  addFrame, fallbackReport, finishMeasure, lumaOf, pickFrameTimes, readSight, sampleTimes, startMeasure, watchUser, WATCH_SCHEMA, WATCH_SYSTEM,
  type FootageSignals, type SightReport,
} from './sight';

type Progress = (fraction: number) => void;
type AnyCanvas = HTMLCanvasElement | OffscreenCanvas;

const MEASURE_WIDTH = 64;
const PICTURE_SIDE = 384;

async function displaySize(track: InputVideoTrack): Promise<[number, number]> {
  const w = await track.getDisplayWidth();
  const h = await track.getDisplayHeight();
  return [w > 0 ? w : 16, h > 0 ? h : 9];
}

// A canvas of the given size whose pixels are read back on the CPU.
function readableCanvas(w: number, h: number): [AnyCanvas, CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D] | null {
  const canvas: AnyCanvas = typeof document !== 'undefined' ? Object.assign(document.createElement('canvas'), { width: w, height: h }) : new OffscreenCanvas(w, h);
  const g = canvas.getContext('2d', { alpha: false, willReadFrequently: true }) as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
  return g ? [canvas, g] : null;
}

// Opens the source's video track (its converted copy when there is one) and hands it to `use`;
// the input is released whatever happens.
async function withVideo<T>(source: MediaSource, use: (track: InputVideoTrack) => Promise<T>): Promise<T | null> {
  const input = openMediaInput(source, source.converted ?? source.path);
  try {
    const track = await input.getPrimaryVideoTrack();
    if (!track) return null;
    return await use(track);
  } finally {
    input.dispose();
  }
}

// The brightness cells of a planar frame, read from its planes; null for other formats.
async function planesLuma(sample: VideoSample, buffer: { bytes: Uint8Array }, w: number, h: number): Promise<Uint8Array | null> {
  const format = sample.format;
  if (!isPlanar(format)) return null;
  const size = sample.allocationSize();
  if (buffer.bytes.length < size) buffer.bytes = new Uint8Array(size);
  const layout = await sample.copyTo(buffer.bytes);
  const [cols, rows] = sample.rotation % 180 ? [h, w] : [w, h];
  const { width, height } = sample.visibleRect;
  return lumaOfPlanes({ format, data: buffer.bytes, layout, width, height, matrix: sample.colorSpace.matrix, fullRange: sample.colorSpace.fullRange }, cols, rows);
}

// The footage signals, or null when the source has no video track or no frame of it decodes.
export async function measureFootage(source: MediaSource, duration: number, progress?: Progress): Promise<FootageSignals | null> {
  if (!(Number.isFinite(duration) && duration > 0)) return null;
  const { step, times } = sampleTimes(duration);
  return withVideo(source, async (track) => {
    const [dw, dh] = await displaySize(track);
    const w = MEASURE_WIDTH;
    const h = Math.max(2, Math.round((MEASURE_WIDTH * dh) / dw));
    const target = readableCanvas(w, h);
    if (!target) return null;
    const [, g] = target;
    // Planar frames are read from their planes; others are drawn with plain bilinear scaling
    // (the sink's canvases step down through half sizes at high quality, which costs more
    // than decoding at 64 pixels wide: bench/footage-watch.mjs). The signals count pixels,
    // so a rotated frame's cells need not be turned upright: only their number matters.
    g.imageSmoothingQuality = 'low';
    const buffer = { bytes: new Uint8Array(0) };
    const m = startMeasure(step);
    let decoded = 0;
    try {
      for await (const sample of new VideoSampleSink(track).samplesAtTimestamps(times)) {
        let luma: Uint8Array | null = null;
        if (sample) {
          try {
            luma = await planesLuma(sample, buffer, w, h).catch(() => null);
            if (!luma) {
              sample.drawWithFit(g, { fit: 'fill' });
              luma = lumaOf(g.getImageData(0, 0, w, h).data);
            }
            decoded++;
          } catch {
            // a frame that does not draw counts as one that did not decode
          } finally {
            sample.close();
          }
        }
        addFrame(m, luma);
        if (m.motion.length % 30 === 0) progress?.(m.motion.length / times.length);
      }
    } catch {
      // the decoder gave up: the times it did not reach count as frames that did not decode
    }
    if (!decoded) return null;
    while (m.motion.length < times.length) addFrame(m, null);
    progress?.(1);
    return finishMeasure(m);
  });
}

export interface Picture {
  t: number;
  url: string;
}

const jpegOf = (canvas: AnyCanvas) => canvasJpeg(canvas, 0.6);

// JPEG data URLs of the frames at the times, long side 384; frames that do not decode are left out.
export async function grabFrames(source: MediaSource, times: number[]): Promise<Picture[]> {
  if (!times.length) return [];
  const out = await withVideo(source, async (track) => {
    const [dw, dh] = await displaySize(track);
    const s = PICTURE_SIDE / Math.max(dw, dh);
    const sink = new CanvasSink(track, { width: Math.max(2, Math.round(dw * s)), height: Math.max(2, Math.round(dh * s)), fit: 'fill', poolSize: 1 });
    const pictures: Picture[] = [];
    let i = 0;
    try {
      for await (const frame of sink.canvasesAtTimestamps(times)) {
        const t = times[i++];
        if (!frame) continue;
        try {
          pictures.push({ t, url: await jpegOf(frame.canvas as AnyCanvas) });
        } catch {
          // this one stays out
        }
      }
    } catch {
      // the frames decoded so far are kept
    }
    return pictures;
  });
  return out ?? [];
}

export interface WatchInput {
  source: MediaSource;
  duration: number;
  settings: SettingsRecord;
  // what is said: the sentences of the transcript joined by spaces
  said: string;
  instructions: string;
  progress?: Progress;
}

// The report of the footage: measured signals, and the model's moments when a pictures provider
// answers; null when the footage cannot be measured.
export async function watchFootage(input: WatchInput): Promise<SightReport | null> {
  const { source, duration, settings, progress } = input;
  const signals = await measureFootage(source, duration, (f) => progress?.(0.6 * f));
  if (!signals) return null;
  progress?.(0.6);
  const fallback = fallbackReport(signals);
  const provider = pictureProvider(settings);
  if (!provider) return fallback;
  try {
    const pictures = await grabFrames(source, pickFrameTimes(signals, duration));
    progress?.(0.75);
    if (!pictures.length) return fallback;
    const times = pictures.map((p) => p.t);
    const answer = await askJsonWithPictures(
      provider,
      WATCH_SYSTEM,
      watchUser(times, input.said, input.instructions),
      pictures.map((p) => p.url),
      WATCH_SCHEMA,
    );
    return readSight(answer, times, signals);
  } catch {
    return fallback;
  }
}
