// The export's pictures: one decoder per source, frames at the exact source times each clip
// asks for, each turned into a picture the compositor draws. The decoding runs in a worker
// that sends every clip's pictures a few ahead of use; where the web view cannot run it there,
// the page decodes itself.
import { VideoSampleSink, type Input, type VideoSample } from 'mediabunny';
import { fileSize } from '../bridge/commands';
import { makeCanvas, type AnyCanvas } from '../media/filters';
import { openMediaInput, readCacheBytes, timedRead, type MediaSource } from '../media/input';
import type { Laps } from '../media/laps';
import { canvasContext, convertFrame, sourceFacts, type ConvertState, type SourceFacts } from './convert';
import type { FromFrames, ToFrames } from './frameswire';

export const NO_PICTURE_LAYER = 'A video layer has no picture.';
// A worker that fails outside its own error handling takes every clip's pictures with it: the
// save stops rather than going on with empty frames.
export const DECODER_STOPPED = 'The video decoder stopped unexpectedly. Please save again.';

// Pictures a worker may send ahead of use, per clip: enough to ride out a slow frame.
const AHEAD = 4;

export interface ClipPicture {
  img: CanvasImageSource;
  w: number;
  h: number;
}

export interface ClipFrames {
  // The picture for the next output frame that needs the clip; the last one once its times ran out.
  next(): Promise<ClipPicture | null>;
  close(): Promise<void>;
}

export interface Pictures {
  // Where the decoding runs, for the benchmarks.
  readonly where: 'worker' | 'page';
  open(key: string, source: MediaSource | null, path?: string): Promise<SourceFacts>;
  clip(key: string, times: number[]): ClipFrames;
  close(): Promise<void>;
}

// `where` 'page' keeps the decoding in the page (benchmarks compare the two).
// Sources read by URL or from a file object stay in the page: the worker reads only local
// files, through the page's own bridge.
export async function openPictures(outLong: number, clock: Laps, where?: 'worker' | 'page'): Promise<Pictures> {
  const page = pagePictures(outLong, clock);
  const worker = where === 'page' ? null : await workerPictures(outLong, clock);
  if (!worker) return page;
  const inPage = new Set<string>();
  return {
    where: 'worker',
    open(key, source, path) {
      if (source && !path && !source.path) {
        inPage.add(key);
        return page.open(key, source, path);
      }
      return worker.open(key, source, path ?? source?.path);
    },
    clip: (key, times) => (inPage.has(key) ? page.clip(key, times) : worker.clip(key, times)),
    async close() {
      await worker.close();
      await page.close();
    },
  };
}

// ---- in the page

function pagePictures(outLong: number, clock: Laps): Pictures {
  const opened = new Map<string, Promise<{ input: Input; sink: VideoSampleSink; facts: SourceFacts }>>();
  const open = (key: string, source: MediaSource | null, path?: string) => {
    let o = opened.get(key);
    if (!o) {
      o = (async () => {
        if (!source) throw new Error(NO_PICTURE_LAYER);
        const input = openMediaInput(source, path);
        try {
          const track = await input.getPrimaryVideoTrack();
          if (!track) throw new Error(NO_PICTURE_LAYER);
          const duration = await input.computeDuration().catch(() => 0);
          return { input, sink: new VideoSampleSink(track), facts: await sourceFacts(track, duration, outLong) };
        } catch (e) {
          input.dispose();
          throw e;
        }
      })();
      opened.set(key, o);
    }
    return o;
  };
  return {
    where: 'page',
    open: async (key, source, path) => (await open(key, source, path)).facts,
    clip(key, times) {
      const o = opened.get(key)!;
      let samples: AsyncGenerator<VideoSample | null, void, unknown> | null = null;
      const canvas = makeCanvas(2, 2);
      const state: ConvertState = { rgba: null };
      let last: ClipPicture | null = null;
      let done = false;
      // Calls run in order.
      let tail: Promise<unknown> = Promise.resolve();
      return {
        next() {
          const step = tail.then(async () => {
            if (done) return last;
            const { sink, facts } = await o;
            samples ??= sink.samplesAtTimestamps(times) as AsyncGenerator<VideoSample | null, void, unknown>;
            const r = await samples.next();
            clock.lap('decode (waiting for frames)');
            if (r.done) {
              done = true;
              return last;
            }
            if (r.value) {
              try {
                await convertFrame(r.value, facts, canvas, state);
                last = { img: canvas, w: canvas.width, h: canvas.height };
              } finally {
                r.value.close();
              }
              clock.lap('picture conversion');
            }
            return last;
          });
          tail = step.catch(() => undefined);
          return step;
        },
        close() {
          done = true;
          const closing = tail.then(() => samples?.return(undefined)).catch(() => undefined);
          tail = closing;
          return closing.then(() => undefined);
        },
      };
    },
    async close() {
      for (const o of opened.values()) (await o.catch(() => null))?.input.dispose();
    },
  };
}

// ---- in a worker

type Arrived = Extract<FromFrames, { op: 'picture' }>;

interface Waiting {
  pictures: Arrived[];
  ended: boolean;
  failure: Error | null;
  wake: (() => void) | null;
}

async function workerPictures(outLong: number, clock: Laps): Promise<Pictures | null> {
  if (typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined') return null;
  let worker: Worker;
  try {
    worker = new Worker(new URL('./frames.worker.ts', import.meta.url));
  } catch {
    return null;
  }
  const send = (m: ToFrames, transfer: Transferable[] = []) => worker.postMessage(m, transfer);
  const opened = new Map<string, { ok: (f: SourceFacts) => void; bad: (e: Error) => void; p: Promise<SourceFacts> }>();
  const clips = new Map<number, Waiting>();
  let clipCount = 0;
  const ready = await new Promise<boolean>((ok) => {
    worker.onerror = () => ok(false);
    worker.onmessage = (e: MessageEvent<FromFrames>) => {
      const m = e.data;
      if (m.op === 'ready') ok(true);
      else if (m.op === 'failed' && m.key === undefined && m.id === undefined) ok(false);
      else onMessage(m);
    };
  });
  if (!ready) {
    worker.terminate();
    return null;
  }
  let dead = false;
  worker.onerror = () => {
    dead = true;
    for (const w of clips.values()) {
      w.failure = new Error(DECODER_STOPPED);
      w.wake?.();
    }
    for (const o of opened.values()) o.bad(new Error(DECODER_STOPPED));
  };

  function onMessage(m: FromFrames): void {
    switch (m.op) {
      case 'opened':
        opened.get(m.key)?.ok(m.facts);
        break;
      case 'failed':
        if (m.key !== undefined) opened.get(m.key)?.bad(new Error(m.message));
        else if (m.id !== undefined) {
          const w = clips.get(m.id);
          if (w) {
            w.failure = new Error(m.message);
            w.wake?.();
          }
        }
        break;
      case 'picture':
      case 'end': {
        const w = clips.get(m.id);
        if (!w) {
          if (m.op === 'picture') m.bitmap?.close();
          break;
        }
        if (m.op === 'picture') w.pictures.push(m);
        else w.ended = true;
        w.wake?.();
        break;
      }
      case 'size':
        fileSize(m.path).then(
          (value) => send({ op: 'answer', id: m.id, value }),
          (e) => send({ op: 'answer', id: m.id, error: String((e as Error)?.message ?? e) }),
        );
        break;
      case 'read':
        timedRead(m.path, m.start, m.end).then(
          (value) => send({ op: 'answer', id: m.id, value }, [value.buffer]),
          (e) => send({ op: 'answer', id: m.id, error: String((e as Error)?.message ?? e) }),
        );
        break;
    }
  }

  return {
    where: 'worker',
    open(key, source, path) {
      let o = opened.get(key);
      if (!o) {
        let ok!: (f: SourceFacts) => void;
        let bad!: (e: Error) => void;
        const p = new Promise<SourceFacts>((a, b) => ((ok = a), (bad = b)));
        o = { ok, bad, p };
        opened.set(key, o);
        if (dead) bad(new Error(DECODER_STOPPED));
        else if (!source) bad(new Error(NO_PICTURE_LAYER));
        else send({ op: 'open', key, path, cacheBytes: readCacheBytes(), outLong, noPicture: NO_PICTURE_LAYER });
      }
      return o.p;
    },
    clip(key, times) {
      const id = ++clipCount;
      const w: Waiting = { pictures: [], ended: false, failure: dead ? new Error(DECODER_STOPPED) : null, wake: null };
      clips.set(id, w);
      send({ op: 'clip', id, key, times, ahead: AHEAD });
      let last: ImageBitmap | null = null;
      let lastPicture: ClipPicture | null = null;
      let canvas: AnyCanvas | null = null;
      let done = false;
      let tail: Promise<unknown> = Promise.resolve();
      return {
        next() {
          const step = tail.then(async () => {
            if (done) return lastPicture;
            while (!w.pictures.length && !w.ended && !w.failure) await new Promise<void>((r) => (w.wake = r));
            w.wake = null;
            clock.lap('decode (waiting for frames)');
            if (w.pictures.length) {
              const m = w.pictures.shift()!;
              // The picture before it was drawn into the frame already composed.
              if (m.rgba) {
                const g = canvasContext((canvas ??= makeCanvas(m.w!, m.h!)), m.w!, m.h!);
                g.putImageData(new ImageData(new Uint8ClampedArray(m.rgba), m.w!, m.h!), 0, 0);
                send({ op: 'took', id, buffer: m.rgba }, [m.rgba]);
                last?.close();
                last = null;
                lastPicture = { img: canvas, w: m.w!, h: m.h! };
                clock.lap('picture hand-over');
              } else {
                send({ op: 'took', id });
                if (m.bitmap) {
                  last?.close();
                  last = m.bitmap;
                  lastPicture = { img: m.bitmap, w: m.bitmap.width, h: m.bitmap.height };
                }
              }
              return lastPicture;
            }
            done = true;
            if (w.failure) throw w.failure;
            return lastPicture;
          });
          tail = step.catch(() => undefined);
          return step;
        },
        async close() {
          done = true;
          await tail;
          send({ op: 'stop', id });
          clips.delete(id);
          for (const m of w.pictures) m.bitmap?.close();
          last?.close();
          last = null;
        },
      };
    },
    async close() {
      worker.terminate();
      for (const w of clips.values()) for (const m of w.pictures) m.bitmap?.close();
      clips.clear();
    },
  };
}
