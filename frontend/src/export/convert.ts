// A decoded video frame into the canvas picture the compositor draws, at the decoding size.
// Shared by the page and the frames worker.
import { EncodedPacketSink, type InputVideoTrack, type VideoSample } from 'mediabunny';
import { packetRate } from '../media/input';
import { makeCanvas, type AnyCanvas } from '../media/filters';

// What the export knows of one source: the packet rate (0 when unknown), its duration, the
// decoding size (the display size scaled to at most 1.3 times the output's long side) and
// the track's rotation and flip.
export interface SourceFacts {
  rate: number;
  duration: number;
  w: number;
  h: number;
  rotation: number;
  flip: boolean;
}

const even = (v: number) => Math.max(2, Math.round(v / 2) * 2);

export async function sourceFacts(track: InputVideoTrack, duration: number, outLong: number): Promise<SourceFacts> {
  const stamps: number[] = [];
  for await (const p of new EncodedPacketSink(track).packets(undefined, undefined, { metadataOnly: true })) {
    stamps.push(p.timestamp);
    if (stamps.length >= 90) break;
  }
  const measured = packetRate(stamps);
  const dw = await track.getDisplayWidth();
  const dh = await track.getDisplayHeight();
  const scale = Math.min(1, (1.3 * outLong) / Math.max(1, dw, dh));
  return {
    rate: measured > 5 && measured < 250 ? measured : 0,
    duration,
    w: even(dw * scale),
    h: even(dh * scale),
    rotation: await track.getRotation(),
    flip: await track.getFlip(),
  };
}

type Ctx = OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D;

// Whether the web view converts frames to RGBA in `copyTo` (no longer asked once it refused).
let rgbaCopies = typeof VideoFrame !== 'undefined';

// Reused between frames of one clip: its RGBA buffer.
export interface ConvertState {
  rgba: ImageData | null;
}

// A frame that needs no scaling, rotation or flip can be copied out as RGBA by the codec
// layer, several times faster than drawing it and the same pixels.
export function plainFrame(sample: VideoSample, f: SourceFacts): boolean {
  return rgbaCopies && f.rotation === 0 && !f.flip && sample.rotation === 0 && !sample.flip && sample.squarePixelWidth === f.w && sample.squarePixelHeight === f.h && sample.visibleRect.width === f.w && sample.visibleRect.height === f.h;
}

// Copies a plain frame's pixels out; false when the web view cannot (then draw it instead).
// WebKitGTK takes the format option without complaint and copies the frame's own planes: only
// one tightly packed plane is RGBA.
export async function copyRgba(sample: VideoSample, into: Uint8ClampedArray | Uint8Array): Promise<boolean> {
  try {
    const planes = await sample.copyTo(into, { format: 'RGBA', colorSpace: 'srgb' });
    if (planes.length === 1 && planes[0].offset === 0 && planes[0].stride === sample.visibleRect.width * 4) return true;
  } catch {
    // Refused: drawn from now on.
  }
  rgbaCopies = false;
  return false;
}

export function canvasContext(canvas: AnyCanvas, w: number, h: number): Ctx {
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  // Kept in memory: its pixels come from the CPU and go to the CPU-side frame canvas.
  return canvas.getContext('2d', { alpha: false, willReadFrequently: true }) as Ctx;
}

// Plain frames are copied out, anything else is drawn with the container library's fit,
// halving in steps on strong downscales.
export async function convertFrame(sample: VideoSample, f: SourceFacts, canvas: AnyCanvas, state: ConvertState): Promise<void> {
  const g = canvasContext(canvas, f.w, f.h);
  if (plainFrame(sample, f)) {
    state.rgba ??= new ImageData(f.w, f.h);
    if (await copyRgba(sample, state.rgba.data)) {
      g.putImageData(state.rgba, 0, 0);
      return;
    }
  }
  drawScaled(sample, f, canvas, g);
}

let mipCanvas: AnyCanvas | null = null;

export function drawScaled(sample: VideoSample, f: SourceFacts, target: AnyCanvas, tg: Ctx): void {
  const [rw, rh] = f.rotation % 180 === 0 ? [sample.squarePixelWidth, sample.squarePixelHeight] : [sample.squarePixelHeight, sample.squarePixelWidth];
  // Bilinear filtering skips pixels beyond a 2x downscale: draw larger, then halve.
  const levels = 2 * f.w < rw && 2 * f.h < rh ? Math.floor(Math.log2(Math.min(rw / f.w, rh / f.h))) : 0;
  let canvas = target;
  let g = tg;
  if (levels > 0) {
    const w = f.w * 2 ** levels;
    const h = f.h * 2 ** levels;
    if (!mipCanvas) mipCanvas = makeCanvas(w, h);
    else if (mipCanvas.width !== w || mipCanvas.height !== h) {
      mipCanvas.width = w;
      mipCanvas.height = h;
    }
    canvas = mipCanvas;
    g = mipCanvas.getContext('2d') as Ctx;
  }
  g.imageSmoothingQuality = 'high';
  g.clearRect(0, 0, canvas.width, canvas.height);
  sample.drawWithFit(g, { fit: 'fill', rotation: f.rotation as 0 | 90 | 180 | 270, flip: f.flip });
  g.globalCompositeOperation = 'copy';
  for (let i = levels; i > 1; i--) {
    const lw = f.w * 2 ** i;
    const lh = f.h * 2 ** i;
    g.drawImage(canvas, 0, 0, lw, lh, 0, 0, lw / 2, lh / 2);
  }
  g.globalCompositeOperation = 'source-over';
  if (levels > 0) {
    tg.imageSmoothingQuality = 'high';
    tg.globalCompositeOperation = 'copy';
    tg.drawImage(canvas, 0, 0, 2 * f.w, 2 * f.h, 0, 0, f.w, f.h);
    tg.globalCompositeOperation = 'source-over';
  }
}
