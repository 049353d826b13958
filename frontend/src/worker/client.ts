// The page's side of the drawing worker: programs loaded by key, one request in flight at a time
// (so a time-out blames the request that ran), the worker restarted when it hangs, crashes or
// answers out of turn, and the newest preview frame of every program kept for the player.
import type { ResolvedLook } from '../graphics/looks';
import { fnv1a, programFrame, round30 } from './frame';

export interface DrawingSource {
  id: string;
  code: string;
  look: ResolvedLook;
  W: number;
  H: number;
  scale: number;
}

export type LoadAnswer = { T: number } | { error: string };

export const TOO_LONG_TO_START = 'the drawing took too long to start';
export const FRAME_TOO_LONG = 'a frame of the drawing took too long';
export const STOPPED = 'the drawing stopped';
export const WRONG_ANSWER = 'the drawing answered out of turn';

const WORKER_PATH = 'sandbox/drawing.js';
const LOAD_MS = 8000;
const FRAME_MS = 4000;
const MAX_PROGRAMS = 6;
const MAX_PREVIEWS = 32;
const MAX_ERROR = 600;

interface LoadJob {
  kind: 'load';
  key: string;
  src: DrawingSource;
  tries: number;
  resolve: (a: LoadAnswer) => void;
}
interface FrameJob {
  kind: 'frame';
  key: string;
  t: number;
  req: number;
  tries: number;
  resolve: (b: ImageBitmap | null) => void;
  reject: (e: Error) => void;
  // Told how long the worker took to draw the frame.
  took?: (ms: number) => void;
}
type Job = LoadJob | FrameJob;

interface Preview {
  bmp: ImageBitmap | null;
  t: number;
  want: number | null;
  busy: boolean;
}

const state = {
  worker: null as Worker | null,
  answered: false,
  counter: 0,
  queue: [] as Job[],
  flight: null as Job | null,
  timer: null as ReturnType<typeof setTimeout> | null,
  loads: new Map<string, Promise<LoadAnswer>>(),
  sources: new Map<string, DrawingSource>(),
  // Programs loaded in the current worker, least recently used first.
  loaded: new Map<string, number>(),
  errors: new Map<string, string>(),
  previews: new Map<string, Preview>(),
  listeners: new Set<() => void>(),
};

const cap = (text: unknown) => String(text).slice(0, MAX_ERROR);

// ---- keys

const codeHashes = new Map<string, number>();

// The signed 32-bit h = 31 h + unit over the program text.
export function codeHash(code: string): number {
  let h = codeHashes.get(code);
  if (h !== undefined) return h;
  h = 0;
  for (let i = 0; i < code.length; i++) h = (Math.imul(h, 31) + code.charCodeAt(i)) | 0;
  if (codeHashes.size > 32) codeHashes.clear();
  codeHashes.set(code, h);
  return h;
}

const lookHashes = new WeakMap<object, string>();

// Every field of the look reaches the worker (the stage palette, the background painter), so
// the key covers them all.
function lookHash(L: ResolvedLook): string {
  let h = lookHashes.get(L);
  if (h === undefined) lookHashes.set(L, (h = fnv1a(JSON.stringify(L)).toString(36)));
  return h;
}

export function drawingKey(src: DrawingSource): string {
  const L = src.look;
  const p = L.pal;
  return [src.id, codeHash(src.code), L.id, L.bg, L.tone, p.bg1, p.accent, p.hot, lookHash(L)].join('|') + `|${src.W}x${src.H}@${Number(src.scale).toFixed(3)}`;
}

export const drawingIdOf = (code: string) => 'draw-' + fnv1a(code).toString(36);

// ---- the worker

function workerUrl(): string {
  return typeof document !== 'undefined' ? new URL(WORKER_PATH, document.baseURI).href : WORKER_PATH;
}

function ensureWorker(): Worker {
  if (state.worker) return state.worker;
  const w = new Worker(workerUrl(), { type: 'module' });
  state.worker = w;
  state.answered = false;
  w.addEventListener('message', (e) => onAnswer(w, e.data));
  w.addEventListener('error', (e) => {
    if (w !== state.worker) return;
    console.warn('drawing worker', (e as ErrorEvent).message ?? '');
    e.preventDefault?.();
    restart(STOPPED, state.answered);
  });
  w.addEventListener('messageerror', () => w === state.worker && restart(WRONG_ANSWER, true));
  return w;
}

const isBitmap = (b: unknown): b is ImageBitmap => typeof ImageBitmap !== 'undefined' && b instanceof ImageBitmap;
const closeIf = (b: unknown) => {
  if (isBitmap(b)) b.close();
};

function touch(key: string): void {
  const v = state.loaded.get(key);
  if (v === undefined) return;
  state.loaded.delete(key);
  state.loaded.set(key, v);
}

function settle(job: Job, answer: { T?: number; bmp?: ImageBitmap; error?: string; ms?: number }): void {
  if (job.kind === 'load') {
    if (typeof answer.error === 'string') {
      state.errors.set(job.key, answer.error);
      state.loaded.delete(job.key);
      job.resolve({ error: answer.error });
    } else {
      state.loaded.set(job.key, answer.T!);
      job.resolve({ T: answer.T! });
    }
  } else if (typeof answer.error === 'string') job.reject(new Error(answer.error));
  else {
    if (typeof answer.ms === 'number') job.took?.(answer.ms);
    job.resolve(answer.bmp ?? null);
  }
}

const failJob = (job: Job, reason: string) => settle(job, { error: reason });

// Room for one more program: the least recently used one not waited for is dropped first.
function makeRoom(w: Worker, keep: string): void {
  while (state.loaded.size >= MAX_PROGRAMS) {
    const waiting = new Set(state.queue.map((j) => j.key));
    const keys = [...state.loaded.keys()].filter((k) => k !== keep);
    const victim = keys.find((k) => !waiting.has(k)) ?? keys[0];
    if (victim === undefined) return;
    state.loaded.delete(victim);
    state.loads.delete(victim);
    w.postMessage({ type: 'drop', key: victim });
  }
}

function pump(): void {
  while (!state.flight && state.queue.length) {
    const job = state.queue.shift()!;
    if (job.kind === 'frame') {
      const error = state.errors.get(job.key);
      if (error !== undefined) {
        failJob(job, error);
        continue;
      }
      const src = state.sources.get(job.key);
      if (!state.loaded.has(job.key) && src) {
        // The worker lost the program (a restart or a drop): it is loaded again first.
        state.queue.unshift(job);
        void loadDrawing(src, true);
        continue;
      }
    } else if (state.loaded.has(job.key)) {
      settle(job, { T: state.loaded.get(job.key) });
      continue;
    }
    const w = ensureWorker();
    state.flight = job;
    state.timer = setTimeout(() => restart(job.kind === 'load' ? TOO_LONG_TO_START : FRAME_TOO_LONG, true), job.kind === 'load' ? LOAD_MS : FRAME_MS);
    if (job.kind === 'load') {
      makeRoom(w, job.key);
      const s = job.src;
      w.postMessage({ type: 'load', key: job.key, code: s.code, W: s.W, H: s.H, scale: s.scale, look: s.look, sceneId: s.id });
    } else w.postMessage({ type: 'frame', key: job.key, t: job.t, req: job.req });
  }
}

// Ends the worker. The request in flight fails with `reason`, which is remembered for its
// program when it is to blame; the other waiting requests are tried once more in a new worker.
export function restartDrawingWorker(reason: string, blame = true): void {
  restart(reason, blame);
}

function restart(reason: string, blame: boolean): void {
  const w = state.worker;
  state.worker = null;
  w?.terminate();
  if (state.timer) clearTimeout(state.timer);
  state.timer = null;
  const job = state.flight;
  state.flight = null;
  state.loaded.clear();
  if (job) {
    if (blame) state.errors.set(job.key, reason);
    failJob(job, reason);
  }
  const again: Job[] = [];
  for (const q of state.queue) {
    if ((job && blame && q.key === job.key) || q.tries >= 1) failJob(q, reason);
    else {
      q.tries++;
      again.push(q);
    }
  }
  state.queue = again;
  const pending = new Set(again.filter((q) => q.kind === 'load').map((q) => q.key));
  for (const k of [...state.loads.keys()]) if (!pending.has(k)) state.loads.delete(k);
  pump();
}

function onAnswer(w: Worker, d: unknown): void {
  const m = (d ?? {}) as { type?: unknown; key?: unknown; req?: unknown; T?: unknown; t?: unknown; bmp?: unknown; error?: unknown; ms?: unknown };
  if (w !== state.worker) {
    closeIf(m.bmp);
    return;
  }
  const job = state.flight;
  if (!job || !valid(job, m)) {
    closeIf(m.bmp);
    restart(WRONG_ANSWER, true);
    return;
  }
  state.answered = true;
  if (state.timer) clearTimeout(state.timer);
  state.timer = null;
  state.flight = null;
  settle(job, typeof m.error === 'string' ? { error: cap(m.error) } : { T: m.T as number, bmp: m.bmp as ImageBitmap, ms: typeof m.ms === 'number' ? m.ms : undefined });
  pump();
}

// An answer must be the one asked for: its type, program and request, a length in range or a
// bitmap of the program's frame size, or an error text.
function valid(job: Job, m: { type?: unknown; key?: unknown; req?: unknown; T?: unknown; t?: unknown; bmp?: unknown; error?: unknown }): boolean {
  if (m.key !== job.key) return false;
  const error = typeof m.error === 'string' && m.bmp === undefined;
  if (job.kind === 'load') return m.type === 'loaded' && (error || (typeof m.T === 'number' && m.T >= 0.5 && m.T <= 60));
  if (m.type !== 'frame' || m.req !== job.req) return false;
  if (error) return true;
  const src = state.sources.get(job.key);
  if (!src || !isBitmap(m.bmp) || typeof m.t !== 'number') return false;
  const f = programFrame(src.W, src.H, src.scale);
  return m.bmp.width === f.pw && m.bmp.height === f.ph;
}

// ---- loads and frames

// Loads a program (once per key while the worker keeps it). Never rejects.
export function loadDrawing(src: DrawingSource, first = false): Promise<LoadAnswer> {
  const key = drawingKey(src);
  const error = state.errors.get(key);
  if (error !== undefined) return Promise.resolve({ error });
  const known = state.loads.get(key);
  if (known) return known;
  state.sources.set(key, src);
  const p = new Promise<LoadAnswer>((resolve) => {
    const job: LoadJob = { kind: 'load', key, src, tries: 0, resolve };
    if (first) state.queue.unshift(job);
    else state.queue.push(job);
  });
  state.loads.set(key, p);
  pump();
  return p;
}

// One frame of a loaded program at `t`; rejects with the error text.
export function requestDrawingFrame(key: string, t: number, took?: (ms: number) => void): Promise<ImageBitmap | null> {
  return new Promise((resolve, reject) => {
    const error = state.errors.get(key);
    if (error !== undefined) return reject(new Error(error));
    touch(key);
    state.queue.push({ kind: 'frame', key, t, req: ++state.counter, tries: 0, resolve, reject, took });
    pump();
  });
}

export const drawingErrorOf = (src: DrawingSource): string | null => state.errors.get(drawingKey(src)) ?? null;

export const errorMessage = (e: unknown) => cap(e instanceof Error ? e.message : e);

// The bitmap at `t` on the 1/30 s grid, or null when the program or the frame fails.
export async function drawingFrameAt(src: DrawingSource, t: number): Promise<ImageBitmap | null> {
  const a = await loadDrawing(src);
  if ('error' in a) return null;
  return requestDrawingFrame(drawingKey(src), round30(t)).catch(() => null);
}

export type Sample = { ok: true; T: number; frames: ImageBitmap[]; ms: number[] } | { ok: false; error: string };

// Frames at the given times (each at most T - 0.05) and how long each took the worker to
// draw, for judging a program.
export async function sampleDrawing(src: DrawingSource, times: number[]): Promise<Sample> {
  const a = await loadDrawing(src);
  if ('error' in a) return { ok: false, error: a.error };
  const key = drawingKey(src);
  const frames: ImageBitmap[] = [];
  const ms: number[] = [];
  for (const t of times) {
    try {
      const bmp = await requestDrawingFrame(key, Math.min(t, a.T - 0.05), (v) => ms.push(v));
      if (bmp) frames.push(bmp);
    } catch (e) {
      for (const f of frames) f.close();
      return { ok: false, error: errorMessage(e) };
    }
  }
  return { ok: true, T: a.T, frames, ms };
}

// ---- the preview

// The newest frame held for the program (of any time), at once; the frame at `t` is fetched in
// the background and the frame listeners are told when it arrives.
export function drawingFrameNow(src: DrawingSource, t: number): ImageBitmap | null {
  const key = drawingKey(src);
  if (state.errors.has(key)) return null;
  const want = round30(t);
  let p = state.previews.get(key);
  if (!p) {
    if (state.previews.size >= MAX_PREVIEWS) {
      const [oldKey, old] = state.previews.entries().next().value as [string, Preview];
      if (!old.busy) {
        old.bmp?.close();
        state.previews.delete(oldKey);
      }
    }
    state.previews.set(key, (p = { bmp: null, t: -1, want: null, busy: false }));
  }
  if (want !== p.t) {
    p.want = want;
    if (!p.busy) void fetchLoop(src, key, p);
  }
  return p.bmp;
}

async function fetchLoop(src: DrawingSource, key: string, p: Preview): Promise<void> {
  p.busy = true;
  try {
    const a = await loadDrawing(src);
    while (!('error' in a) && p.want !== null && p.want !== p.t) {
      const want = p.want;
      const bmp = await requestDrawingFrame(key, want);
      if (!bmp) break;
      p.bmp?.close();
      p.bmp = bmp;
      p.t = want;
      for (const l of [...state.listeners]) l();
    }
  } catch {
    // A failing preview frame draws nothing; the next paint asks again.
  } finally {
    p.busy = false;
  }
}

export function onDrawingFrame(listener: () => void): () => void {
  state.listeners.add(listener);
  return () => state.listeners.delete(listener);
}
