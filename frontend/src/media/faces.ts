// Face tracks over a video, the face-following crop and keeping text off faces.
import { CanvasSink } from 'mediabunny';
import { invoke } from '../bridge/ipc';
import { openMediaInput, type MediaSource, type VideoInfo } from './input';
import { makeCanvas, type AnyCanvas } from './filters';

export interface FaceBox {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface FaceTrack {
  step: number;
  boxes: (FaceBox | null)[];
  by: 'native';
}

export type FaceDetect = (canvas: AnyCanvas) => Promise<FaceBox[]>;

async function jpegBase64(canvas: AnyCanvas): Promise<string> {
  let blob: Blob;
  if ('convertToBlob' in canvas) blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.8 });
  else blob = await new Promise<Blob>((ok, bad) => canvas.toBlob((b) => (b ? ok(b) : bad(new Error('no picture'))), 'image/jpeg', 0.8));
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let bin = '';
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(bin);
}

export function validBoxes(answer: unknown): FaceBox[] {
  if (!Array.isArray(answer)) return [];
  const ok = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
  return answer
    .filter((b) => b && ok(b.x) && ok(b.y) && ok(b.w) && ok(b.h) && b.w > 0 && b.h > 0)
    .map((b) => ({ x: b.x, y: b.y, w: b.w, h: b.h }));
}

const coreDetect: FaceDetect = async (canvas) => validBoxes(await invoke('face_detect', { b64: await jpegBase64(canvas) }));

interface ShapeFaceDetector {
  detect(image: unknown): Promise<{ boundingBox: DOMRectReadOnly }[]>;
}

function webViewDetect(): FaceDetect | null {
  const Ctor = (globalThis as unknown as { FaceDetector?: new (o: object) => ShapeFaceDetector }).FaceDetector;
  if (!Ctor) return null;
  let detector: ShapeFaceDetector;
  try {
    detector = new Ctor({ fastMode: true, maxDetectedFaces: 4 });
  } catch {
    return null;
  }
  return async (canvas) => {
    const faces = await detector.detect(canvas);
    return validBoxes(
      faces.map((f) => ({ x: f.boundingBox.x / canvas.width, y: f.boundingBox.y / canvas.height, w: f.boundingBox.width / canvas.width, h: f.boundingBox.height / canvas.height })),
    );
  };
}

let chosen: Promise<FaceDetect | null> | null = null;

// Chosen once per page: the core's face finder when it answers, else the web view's own.
export function faceDetector(): Promise<FaceDetect | null> {
  chosen ??= (async () => {
    try {
      const probe = makeCanvas(32, 32);
      const g = probe.getContext('2d') as CanvasRenderingContext2D | null;
      if (g) {
        g.fillStyle = '#000';
        g.fillRect(0, 0, 32, 32);
      }
      await coreDetect(probe);
      return coreDetect;
    } catch {
      return webViewDetect();
    }
  })();
  return chosen;
}

export function resetFaceDetector(): void {
  chosen = null;
}

export function largestFace(boxes: FaceBox[]): FaceBox | null {
  let best: FaceBox | null = null;
  for (const b of boxes) if (!best || b.w * b.h > best.w * best.h) best = b;
  return best;
}

export function sampleTimes(duration: number): { step: number; times: number[] } {
  const step = Math.max(0.5, duration / 1800);
  const count = Math.max(1, Math.floor(duration / step));
  return { step, times: Array.from({ length: count }, (_, k) => k * step) };
}

export interface CancelFlag {
  cancelled: boolean;
}

export async function trackFaces(
  source: MediaSource,
  info: VideoInfo,
  onProgress?: (fraction: number) => void,
  cancel?: CancelFlag,
  detect?: FaceDetect | null,
): Promise<FaceTrack | null> {
  const detector = detect === undefined ? await faceDetector() : detect;
  if (!detector) return null;
  const { step, times } = sampleTimes(info.duration);
  const input = openMediaInput(source, source.converted ?? source.path);
  try {
    const video = await input.getPrimaryVideoTrack();
    if (!video) return null;
    const scale = Math.min(1, 480 / Math.max(info.width, info.height, 1));
    const sink = new CanvasSink(video, {
      width: Math.max(2, Math.round(info.width * scale)),
      height: Math.max(2, Math.round(info.height * scale)),
      fit: 'fill',
      poolSize: 1,
    });
    const boxes: (FaceBox | null)[] = [];
    for await (const frame of sink.canvasesAtTimestamps(times)) {
      if (cancel?.cancelled) break;
      let box: FaceBox | null = null;
      if (frame) {
        try {
          box = largestFace(await detector(frame.canvas as AnyCanvas));
        } catch {
          box = null;
        }
      }
      boxes.push(box);
      if (boxes.length % 10 === 0) onProgress?.(boxes.length / times.length);
    }
    return { step, boxes, by: 'native' };
  } finally {
    input.dispose();
  }
}

export function faceAt(track: FaceTrack | null | undefined, t: number): FaceBox | null {
  if (!track || track.boxes.length === 0 || !(track.step > 0)) return null;
  const n = track.boxes.length;
  const k = Math.max(0, Math.min(n - 1, Math.round(t / track.step)));
  for (let d = 0; d < n; d++) {
    let near = false;
    for (const j of d === 0 ? [k] : [k - d, k + d]) {
      if (j < 0 || j >= n || Math.abs(j * track.step - t) > 1) continue;
      near = true;
      const b = track.boxes[j];
      if (b) return b;
    }
    // Distances only grow from here on.
    if (!near && d > 0) return null;
  }
  return null;
}

const paths = new WeakMap<FaceTrack, Map<number, Float64Array>>();

function followPath(track: FaceTrack, cw: number): Float64Array {
  let byWidth = paths.get(track);
  if (!byWidth) paths.set(track, (byWidth = new Map()));
  const have = byWidth.get(cw);
  if (have) return have;
  const n = track.boxes.length;
  const raw = new Float64Array(n);
  let last = 0.5;
  for (let i = 0; i < n; i++) {
    const b = track.boxes[i];
    if (b) last = b.x + b.w / 2;
    raw[i] = last;
  }
  const c = 1 - Math.exp(-track.step / 0.7);
  const dead = 0.18 * cw;
  const lo = cw / 2;
  const hi = 1 - cw / 2;
  const path = new Float64Array(n);
  let f = n ? raw[0] : 0.5;
  for (let i = 0; i < n; i++) {
    const target = raw[Math.min(i + 1, n - 1)];
    const d = target - f;
    if (Math.abs(d) > dead) f += Math.sign(d) * (Math.abs(d) - dead) * c * 2;
    f = Math.max(lo, Math.min(hi, f));
    path[i] = f;
  }
  byWidth.set(cw, path);
  return path;
}

// The centre (fraction of the source width) of a crop cw wide that follows the face.
export function followX(track: FaceTrack | null | undefined, t: number, cw: number): number {
  const lo = cw / 2;
  const hi = 1 - cw / 2;
  if (!track || track.boxes.length === 0 || !(track.step > 0)) return Math.max(lo, Math.min(hi, 0.5));
  const path = followPath(track, cw);
  const x = Math.max(0, t / track.step);
  const i = Math.min(path.length - 1, Math.floor(x));
  const j = Math.min(path.length - 1, i + 1);
  const r = Math.min(1, x - i);
  return path[i] + (path[j] - path[i]) * r;
}

export interface OutputBox {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export function faceBoxOnOutput(box: FaceBox, W: number, H: number, w: number, h: number, zoom: number, focusX: number, focusY: number): OutputBox {
  const s = Math.max(w / W, h / H) * Math.max(1, zoom);
  const vw = w / s;
  const vh = h / s;
  const cx = Math.max(vw / 2, Math.min(W - vw / 2, focusX * W));
  const cy = Math.max(vh / 2, Math.min(H - vh / 2, focusY * H));
  const left = cx - vw / 2;
  const top = cy - vh / 2;
  return {
    x0: (box.x * W - left) * s,
    y0: (box.y * H - top) * s,
    x1: ((box.x + box.w) * W - left) * s,
    y1: ((box.y + box.h) * H - top) * s,
  };
}

export interface KeepOut extends OutputBox {
  fy0?: number;
  fy1?: number;
}

export function textKeepOut(face: FaceBox | null, tracked: boolean, map: (b: FaceBox) => OutputBox, w: number, h: number): KeepOut | null {
  if (face) {
    const o = map(face);
    const bw = o.x1 - o.x0;
    const bh = o.y1 - o.y0;
    return { x0: o.x0 - 0.25 * bw, x1: o.x1 + 0.25 * bw, y0: o.y0 - 0.35 * bh, y1: o.y1 + 0.45 * bh, fy0: o.y0, fy1: o.y1 };
  }
  if (tracked) return null;
  if (h > w) return { x0: 0.18 * w, x1: 0.82 * w, y0: 0.14 * h, y1: 0.55 * h };
  return { x0: 0.3 * w, x1: 0.7 * w, y0: 0.08 * h, y1: 0.62 * h };
}

// The centre y of a text box moved off the zone when it would cover it.
export function placeTextAwayFromFace(zone: KeepOut | null, cy: number, height: number, x0: number, x1: number, top: number, bottom: number, gap: number): number {
  if (!zone) return cy;
  if (x1 <= zone.x0 || x0 >= zone.x1) return cy;
  const half = height / 2;
  if (cy + half <= zone.y0 - gap / 2 || cy - half >= zone.y1 + gap / 2) return cy;
  const below = zone.y1 + gap + half;
  const above = zone.y0 - gap - half;
  const fits = (c: number) => c - half >= top && c + half <= bottom;
  const b = fits(below);
  const a = fits(above);
  if (b && a) return Math.abs(above - cy) < Math.abs(below - cy) ? above : below;
  if (b) return below;
  if (a) return above;
  const clamp = (c: number) => Math.max(top + half, Math.min(bottom - half, c));
  const cb = clamp(below);
  const ca = clamp(above);
  const f0 = zone.fy0 ?? zone.y0;
  const f1 = zone.fy1 ?? zone.y1;
  const band0 = f0;
  const band1 = f0 + 0.7 * (f1 - f0);
  const cover = (c: number) => Math.max(0, Math.min(c + half, band1) - Math.max(c - half, band0));
  return cover(ca) < cover(cb) - 1 ? ca : cb;
}
