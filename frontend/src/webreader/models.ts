// The analyser's three models in the bundled ONNX runtime (WebAssembly, one thread): face
// boxes (YuNet), face prints (SFace) and content labels (CLIP ViT-B/32 against the built-in
// label rows). What is fed in and read out is here; the arithmetic is in plain functions.
import type { InferenceSession, Tensor } from 'onnxruntime-web';
import { fileClose, fileSize, openWorkFile, readFileRange } from '../bridge/commands';
import { KIND, PACK } from './pack';

type Ort = typeof import('onnxruntime-web');

export interface Models {
  ort: Ort;
  faces: InferenceSession;
  who: InferenceSession;
  what: InferenceSession;
  words: string[];
  // one unit-length row of `dim` values per word
  labels: Float32Array;
  dim: number;
}

export interface FaceFound {
  x: number;
  y: number;
  w: number;
  h: number;
  score: number;
  // five landmarks: two eyes, nose, two mouth corners
  marks: [number, number][];
}

export type Picture = CanvasImageSource;

let shared: Promise<Models> | null = null;

async function packFile(id: string): Promise<Uint8Array> {
  const handle = await openWorkFile(KIND, id);
  if (!handle.done) throw new Error('missing');
  try {
    const size = await fileSize(handle.path);
    const out = new Uint8Array(size);
    const STEP = 16 * 1024 * 1024;
    for (let pos = 0; pos < size; pos += STEP) out.set(await readFileRange(handle.path, pos, Math.min(STEP, size - pos)), pos);
    return out;
  } finally {
    fileClose(handle.path).catch(() => {});
  }
}

export interface ClipLabels {
  v: number;
  model: string;
  dim: number;
  words: string[];
  emb: string;
}

export function labelRows(doc: ClipLabels): Float32Array {
  const bin = atob(doc.emb);
  const rows = new Float32Array(doc.words.length * doc.dim);
  for (let r = 0; r < doc.words.length; r++) {
    let sum = 0;
    for (let i = 0; i < doc.dim; i++) {
      const b = bin.charCodeAt(r * doc.dim + i);
      const v = b > 127 ? b - 256 : b;
      rows[r * doc.dim + i] = Number.isFinite(v) ? v : 0;
      sum += v * v;
    }
    const k = sum > 0 ? 1 / Math.sqrt(sum) : 0;
    for (let i = 0; i < doc.dim; i++) rows[r * doc.dim + i] *= k;
  }
  return rows;
}

async function load(): Promise<Models> {
  const bytes = new Map<string, Uint8Array>();
  for (const e of PACK) bytes.set(e.id, await packFile(e.id));
  const ort: Ort = await import('onnxruntime-web/wasm');
  ort.env.wasm.numThreads = 1;
  ort.env.wasm.proxy = false;
  ort.env.wasm.wasmBinary = bytes.get('ortw.wasm')!;
  const options: InferenceSession.SessionOptions = { executionProviders: ['wasm'], graphOptimizationLevel: 'all' };
  const faces = await ort.InferenceSession.create(bytes.get('faces.onnx')!, options);
  const who = await ort.InferenceSession.create(bytes.get('who.onnx')!, options);
  const what = await ort.InferenceSession.create(bytes.get('what.onnx')!, options);
  bytes.clear();
  let words: string[] = [];
  let labels: Float32Array = new Float32Array(0);
  let dim = 0;
  // Without the label rows the analyser still finds faces; it gives no labels.
  try {
    const res = await fetch('/gallery/clip-labels.json');
    if (res.ok) {
      const doc = (await res.json()) as ClipLabels;
      if (Array.isArray(doc.words) && doc.dim > 0 && typeof doc.emb === 'string') {
        labels = labelRows(doc);
        words = doc.words;
        dim = doc.dim;
      }
    }
  } catch {
    // no labels
  }
  return { ort, faces, who, what, words, labels, dim };
}

// The models, loaded once; a failure lets the next use try again.
export function modelsForTest(): Promise<Models> {
  shared ??= load().catch((e) => {
    shared = null;
    throw e;
  });
  return shared;
}

// ---- drawing helpers

function canvas(w: number, h: number): OffscreenCanvas {
  return new OffscreenCanvas(w, h);
}

function context(c: OffscreenCanvas): OffscreenCanvasRenderingContext2D {
  const g = c.getContext('2d', { willReadFrequently: true });
  if (!g) throw new Error('no canvas');
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'high';
  return g;
}

// RGBA pixels as planar float32 planes in the given channel order, each value mapped by f.
export function planes(rgba: Uint8ClampedArray, n: number, order: [number, number, number], f: (v: number, c: number) => number = (v) => v): Float32Array {
  const out = new Float32Array(3 * n);
  for (let c = 0; c < 3; c++) {
    const ch = order[c];
    for (let i = 0; i < n; i++) out[c * n + i] = f(rgba[4 * i + ch], c);
  }
  return out;
}

// ---- YuNet

const clamp01 = (v: number) => Math.min(1, Math.max(0, v));

export function iou(a: FaceFound, b: FaceFound): number {
  const x0 = Math.max(a.x, b.x);
  const y0 = Math.max(a.y, b.y);
  const x1 = Math.min(a.x + a.w, b.x + b.w);
  const y1 = Math.min(a.y + a.h, b.y + b.h);
  const inter = Math.max(0, x1 - x0) * Math.max(0, y1 - y0);
  const union = a.w * a.h + b.w * b.h - inter;
  return union > 0 ? inter / union : 0;
}

// The detector's outputs as boxes in picture pixels: scored anchors of strides 8, 16 and 32,
// kept over 0.9, then the best of overlapping ones; at most 12.
export function yunetBoxes(out: Record<string, ArrayLike<number>>, s: number, w: number, h: number): FaceFound[] {
  const found: FaceFound[] = [];
  for (const stride of [8, 16, 32]) {
    const cls = out[`cls_${stride}`];
    const obj = out[`obj_${stride}`];
    const bbox = out[`bbox_${stride}`];
    const kps = out[`kps_${stride}`];
    if (!cls || !obj || !bbox || !kps) continue;
    const cols = 640 / stride;
    for (let k = 0; k < cls.length; k++) {
      const score = Math.sqrt(clamp01(cls[k]) * clamp01(obj[k]));
      if (!(score >= 0.9)) continue;
      const row = Math.floor(k / cols);
      const col = k % cols;
      const cx = (col + bbox[4 * k]) * stride;
      const cy = (row + bbox[4 * k + 1]) * stride;
      const bw = Math.exp(bbox[4 * k + 2]) * stride;
      const bh = Math.exp(bbox[4 * k + 3]) * stride;
      const marks: [number, number][] = [];
      for (let j = 0; j < 5; j++) marks.push([((col + kps[10 * k + 2 * j]) * stride) / s, ((row + kps[10 * k + 2 * j + 1]) * stride) / s]);
      found.push({ x: (cx - bw / 2) / s, y: (cy - bh / 2) / s, w: bw / s, h: bh / s, score, marks });
    }
  }
  found.sort((a, b) => b.score - a.score);
  const kept: FaceFound[] = [];
  for (const f of found) {
    if (kept.some((k) => iou(k, f) >= 0.3)) continue;
    if (f.x + f.w <= 0 || f.y + f.h <= 0 || f.x >= w || f.y >= h) continue;
    kept.push(f);
  }
  return kept.slice(0, 12);
}

export async function findFaces(models: Models, picture: Picture, w: number, h: number): Promise<FaceFound[]> {
  const s = 640 / Math.max(w, h);
  const c = canvas(640, 640);
  const g = context(c);
  g.fillStyle = '#000';
  g.fillRect(0, 0, 640, 640);
  g.drawImage(picture, 0, 0, Math.round(w * s), Math.round(h * s));
  const data = planes(g.getImageData(0, 0, 640, 640).data, 640 * 640, [2, 1, 0]);
  const input = new models.ort.Tensor('float32', data, [1, 3, 640, 640]);
  const result = await models.faces.run({ [models.faces.inputNames[0]]: input });
  const out: Record<string, ArrayLike<number>> = {};
  for (const [k, t] of Object.entries(result)) out[k] = (t as Tensor).data as Float32Array;
  return yunetBoxes(out, s, w, h);
}

// ---- SFace

export const TEMPLATE: [number, number][] = [
  [38.2946, 51.6963], [73.5318, 51.5014], [56.0252, 71.7366], [41.5493, 92.3655], [70.7299, 92.2041],
];

// The least-squares similarity transform (a, b, -b, a, tx, ty) taking `from` onto `to`.
export function similarity(from: [number, number][], to: [number, number][]): [number, number, number, number, number, number] | null {
  const n = from.length;
  let fx = 0, fy = 0, tx = 0, ty = 0;
  for (let i = 0; i < n; i++) {
    fx += from[i][0]; fy += from[i][1]; tx += to[i][0]; ty += to[i][1];
  }
  fx /= n; fy /= n; tx /= n; ty /= n;
  let u = 0, a = 0, b = 0;
  for (let i = 0; i < n; i++) {
    const dx = from[i][0] - fx, dy = from[i][1] - fy;
    const rx = to[i][0] - tx, ry = to[i][1] - ty;
    u += dx * dx + dy * dy;
    a += dx * rx + dy * ry;
    b += dx * ry - dy * rx;
  }
  if (!(u > 0)) return null;
  a /= u;
  b /= u;
  return [a, b, -b, a, tx - (a * fx - b * fy), ty - (b * fx + a * fy)];
}

// Signed bytes of a print scaled by its largest element, in base64; null for a zero print.
export function quantisePrint(v: ArrayLike<number>): string | null {
  let m = 0;
  for (let i = 0; i < v.length; i++) m = Math.max(m, Math.abs(v[i]));
  if (!(m > 0)) return null;
  let bin = '';
  for (let i = 0; i < v.length; i++) {
    const q = Math.max(-127, Math.min(127, Math.round((v[i] / m) * 127)));
    bin += String.fromCharCode(q & 255);
  }
  return btoa(bin);
}

export function alignmentPoints(face: FaceFound): [number, number][] {
  const eyes = [face.marks[0], face.marks[1]].sort((p, q) => p[0] - q[0]);
  const mouth = [face.marks[3], face.marks[4]].sort((p, q) => p[0] - q[0]);
  return [eyes[0], eyes[1], face.marks[2], mouth[0], mouth[1]];
}

export async function faceFingerprint(models: Models, picture: Picture, face: FaceFound): Promise<string | null> {
  if (face.w < 48) return null;
  const t = similarity(alignmentPoints(face), TEMPLATE);
  if (!t) return null;
  const c = canvas(112, 112);
  const g = context(c);
  g.setTransform(t[0], t[1], t[2], t[3], t[4], t[5]);
  g.drawImage(picture, 0, 0);
  g.setTransform(1, 0, 0, 1, 0, 0);
  const data = planes(g.getImageData(0, 0, 112, 112).data, 112 * 112, [0, 1, 2]);
  const result = await models.who.run({ [models.who.inputNames[0]]: new models.ort.Tensor('float32', data, [1, 3, 112, 112]) });
  const first = result[models.who.outputNames[0]] as Tensor;
  return quantisePrint(first.data as Float32Array);
}

// ---- CLIP

const MEAN = [0.48145466, 0.4578275, 0.40821073];
const STD = [0.26862954, 0.26130258, 0.27577711];

// The best three labels over 0.3 of an image embedding (softmax of 100 x cosine over all rows).
export function labelsOf(embedding: ArrayLike<number>, words: string[], rows: Float32Array, dim: number): [string, number][] {
  let norm = 0;
  for (let i = 0; i < dim; i++) norm += (embedding[i] ?? 0) ** 2;
  const k = norm > 0 ? 1 / Math.sqrt(norm) : 0;
  const logits = words.map((_, r) => {
    let d = 0;
    for (let i = 0; i < dim; i++) d += rows[r * dim + i] * (embedding[i] ?? 0) * k;
    return 100 * d;
  });
  const top = Math.max(...logits);
  const exps = logits.map((l) => Math.exp(l - top));
  const sum = exps.reduce((a, b) => a + b, 0);
  return words
    .map((w, i) => [w, exps[i] / sum] as [string, number])
    .filter(([w, p]) => !w.startsWith('__') && p >= 0.3)
    .sort((a, b) => b[1] - a[1])
    .slice(0, 3)
    .map(([w, p]) => [w, Math.round(p * 100) / 100]);
}

export async function whatIsIn(models: Models, picture: Picture, w: number, h: number): Promise<[string, number][]> {
  if (!models.dim || models.words.length === 0) return [];
  const side = Math.min(w, h);
  const c = canvas(224, 224);
  const g = context(c);
  g.drawImage(picture, (w - side) / 2, (h - side) / 2, side, side, 0, 0, 224, 224);
  const data = planes(g.getImageData(0, 0, 224, 224).data, 224 * 224, [0, 1, 2], (v, ch) => (v / 255 - MEAN[ch]) / STD[ch]);
  const result = await models.what.run({ pixel_values: new models.ort.Tensor('float32', data, [1, 3, 224, 224]) });
  const emb = (result.image_embeds ?? result[models.what.outputNames[0]]) as Tensor;
  return labelsOf(emb.data as Float32Array, models.words, models.labels, models.dim);
}
