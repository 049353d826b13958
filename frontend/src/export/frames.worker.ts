// The export's decoding beside the page: demuxing, decoding and turning frames into pictures
// here keeps the decoders fed while the page composes and encodes. File bytes are asked of the
// page, which reads them through the core. Each clip's pictures are sent a few ahead of use.
import { ALL_FORMATS, Input, VideoSampleSink, type InputVideoTrack, type Source, type VideoSample } from 'mediabunny';
import { readerSource } from '../media/input';
import { canvasContext, copyRgba, drawScaled, plainFrame, sourceFacts } from './convert';
import type { FromFrames, ToFrames } from './frameswire';

const post = (m: FromFrames, transfer: Transferable[] = []) => (self as unknown as Worker).postMessage(m, transfer);

const asks = new Map<number, { ok: (v: unknown) => void; bad: (e: Error) => void }>();
let askCount = 0;
function ask<T>(m: (id: number) => FromFrames): Promise<T> {
  const id = ++askCount;
  return new Promise<T>((ok, bad) => {
    asks.set(id, { ok: ok as (v: unknown) => void, bad });
    post(m(id));
  });
}

interface Opened {
  input: Input;
  track: InputVideoTrack;
  sink: VideoSampleSink;
  facts: Awaited<ReturnType<typeof sourceFacts>>;
}
const sources = new Map<string, Promise<Opened>>();

interface Stream {
  samples: AsyncGenerator<VideoSample | null, void, unknown> | null;
  credit: number;
  wake: (() => void) | null;
  stopped: boolean;
  // Pixel buffers the page handed back.
  free: ArrayBuffer[];
}
const streams = new Map<number, Stream>();

async function open(key: string, m: Extract<ToFrames, { op: 'open' }>): Promise<Opened> {
  if (!m.path) throw new Error(m.noPicture);
  const path = m.path;
  const source: Source = readerSource(
    () => ask<number>((id) => ({ op: 'size', id, path })),
    (start, end) => ask<Uint8Array>((id) => ({ op: 'read', id, path, start, end })),
    m.cacheBytes,
  );
  const input = new Input({ source, formats: ALL_FORMATS });
  try {
    const track = await input.getPrimaryVideoTrack();
    if (!track) throw new Error(m.noPicture);
    const duration = await input.computeDuration().catch(() => 0);
    return { input, track, sink: new VideoSampleSink(track), facts: await sourceFacts(track, duration, m.outLong) };
  } catch (e) {
    input.dispose();
    throw e;
  }
}

// A clip's pictures in order, at most `credit` ahead of what the page took. The page puts the
// RGBA pixels of plain frames into its canvas itself: that is cheaper there than making a
// bitmap here.
async function run(id: number, key: string, times: number[]): Promise<void> {
  const s = streams.get(id)!;
  let canvas: OffscreenCanvas | null = null;
  try {
    const o = await sources.get(key)!;
    const f = o.facts;
    s.samples = o.sink.samplesAtTimestamps(times) as AsyncGenerator<VideoSample | null, void, unknown>;
    for (;;) {
      while (s.credit <= 0 && !s.stopped) await new Promise<void>((r) => (s.wake = r));
      if (s.stopped) break;
      const r = await s.samples.next();
      if (r.done || s.stopped) {
        r.value?.close();
        break;
      }
      s.credit--;
      const sample = r.value;
      if (!sample) {
        post({ op: 'picture', id });
        continue;
      }
      try {
        if (plainFrame(sample, f)) {
          const size = f.w * f.h * 4;
          let buf = s.free.pop();
          if (!buf || buf.byteLength !== size) buf = new ArrayBuffer(size);
          if (await copyRgba(sample, new Uint8Array(buf))) {
            post({ op: 'picture', id, rgba: buf, w: f.w, h: f.h }, [buf]);
            continue;
          }
        }
        canvas ??= new OffscreenCanvas(f.w, f.h);
        drawScaled(sample, f, canvas, canvasContext(canvas, f.w, f.h));
        const bitmap = await createImageBitmap(canvas);
        post({ op: 'picture', id, bitmap }, [bitmap]);
      } finally {
        sample.close();
      }
    }
    post({ op: 'end', id });
  } catch (e) {
    post({ op: 'failed', id, message: e instanceof Error ? e.message : String(e) });
  } finally {
    await s.samples?.return(undefined).catch(() => undefined);
    streams.delete(id);
  }
}

self.onmessage = (e: MessageEvent<ToFrames>) => {
  const m = e.data;
  switch (m.op) {
    case 'open': {
      const p = open(m.key, m);
      sources.set(m.key, p);
      p.then(
        (o) => post({ op: 'opened', key: m.key, facts: o.facts }),
        (err) => post({ op: 'failed', key: m.key, message: err instanceof Error ? err.message : String(err) }),
      );
      break;
    }
    case 'clip':
      streams.set(m.id, { samples: null, credit: m.ahead, wake: null, stopped: false, free: [] });
      void run(m.id, m.key, m.times);
      break;
    case 'took': {
      const s = streams.get(m.id);
      if (s) {
        s.credit++;
        if (m.buffer) s.free.push(m.buffer);
        s.wake?.();
      }
      break;
    }
    case 'stop': {
      const s = streams.get(m.id);
      if (s) {
        s.stopped = true;
        s.wake?.();
      }
      break;
    }
    case 'answer': {
      const a = asks.get(m.id);
      asks.delete(m.id);
      if (m.error !== undefined) a?.bad(new Error(m.error));
      else a?.ok(m.value);
      break;
    }
  }
};

post({ op: 'ready' });
