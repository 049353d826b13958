// The page's drawing client against a scripted worker: one request in flight, time-outs that blame
// the request that ran, the other programs tried again, at most 6 programs, answers checked.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resolveLook } from '../../src/graphics/looks';
import type { Timeline } from '../../src/edit/model';

type Msg = { type: string; key: string; req?: number; t?: number; code?: string; W?: number; H?: number; scale?: number };

class FakeBitmap {
  closed = false;
  constructor(
    readonly width: number,
    readonly height: number,
    readonly t = 0,
  ) {}
  close() {
    this.closed = true;
  }
}

// A worker whose answers the test gives; `auto` answers every load with T = 5 and every frame
// with a bitmap of the program's size, after a microtask.
class FakeWorker {
  static all: FakeWorker[] = [];
  static frameError: string | null = null;
  sent: Msg[] = [];
  ended = false;
  auto = true;
  hang = new Set<string>();
  sizes = new Map<string, [number, number]>();
  private listeners = new Map<string, ((e: unknown) => void)[]>();
  constructor() {
    FakeWorker.all.push(this);
  }
  addEventListener(type: string, f: (e: unknown) => void) {
    this.listeners.set(type, [...(this.listeners.get(type) ?? []), f]);
  }
  postMessage(m: Msg) {
    this.sent.push(m);
    if (m.type === 'load') this.sizes.set(m.key, [Math.ceil(m.W! * m.scale!), Math.ceil(m.H! * m.scale!)]);
    if (!this.auto || this.hang.has(m.code ?? '') || this.hang.has(m.key)) return;
    queueMicrotask(() => {
      if (m.type === 'load') this.answer({ type: 'loaded', key: m.key, T: 5 });
      if (m.type === 'frame' && FakeWorker.frameError) this.answer({ type: 'frame', key: m.key, req: m.req, error: FakeWorker.frameError });
      else if (m.type === 'frame') {
        const [w, h] = this.sizes.get(m.key) ?? [1, 1];
        this.answer({ type: 'frame', key: m.key, req: m.req, t: m.t, bmp: new FakeBitmap(w, h, m.t) });
      }
    });
  }
  answer(data: unknown) {
    if (this.ended) return;
    for (const f of this.listeners.get('message') ?? []) f({ data });
  }
  terminate() {
    this.ended = true;
  }
  get last() {
    return this.sent[this.sent.length - 1];
  }
}

let client: typeof import('../../src/worker/client');
let clips: typeof import('../../src/worker/clips');
const look = resolveLook({ look: 'norvel' }, 7);
const src = (code: string, L = look) => ({ id: 'draw-' + code.length, code, look: L, W: 108, H: 192, scale: 0.1 });
const flush = async () => {
  for (let i = 0; i < 20; i++) await Promise.resolve();
};

beforeEach(async () => {
  FakeWorker.all = [];
  FakeWorker.frameError = null;
  vi.stubGlobal('Worker', FakeWorker);
  vi.stubGlobal('ImageBitmap', FakeBitmap);
  vi.useFakeTimers();
  vi.resetModules();
  client = await import('../../src/worker/client');
  clips = await import('../../src/worker/clips');
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('loads', () => {
  it('shares one load per key and loads again for another look', async () => {
    const a = client.loadDrawing(src('one'));
    const b = client.loadDrawing(src('one'));
    expect(a).toBe(b);
    const other = client.loadDrawing(src('one', resolveLook({ look: 'paper' }, 7)));
    expect(await a).toEqual({ T: 5 });
    await other;
    expect(FakeWorker.all[0].sent.filter((m) => m.type === 'load').length).toBe(2);
    // A different seed changes a field the worker reads (the stage's light), so it is another key.
    expect(client.drawingKey(src('one'))).not.toBe(client.drawingKey(src('one', resolveLook({ look: 'norvel' }, 8))));
  });

  it('keeps at most 6 programs, dropping the least recently used', async () => {
    for (let i = 0; i < 6; i++) await client.loadDrawing(src('p' + i));
    await client.requestDrawingFrame(client.drawingKey(src('p0')), 1);
    await client.loadDrawing(src('p6'));
    const w = FakeWorker.all[0];
    expect(w.sent.filter((m) => m.type === 'drop').map((m) => m.key)).toEqual([client.drawingKey(src('p1'))]);
    // The dropped program is loaded again when it is used.
    await client.requestDrawingFrame(client.drawingKey(src('p1')), 1);
    expect(w.sent.filter((m) => m.type === 'load').length).toBe(8);
  });
});

describe('one request in flight', () => {
  it('sends the next request only after the answer', async () => {
    await client.loadDrawing(src('one'));
    const w = FakeWorker.all[0];
    w.auto = false;
    const key = client.drawingKey(src('one'));
    const f1 = client.requestDrawingFrame(key, 1);
    const f2 = client.requestDrawingFrame(key, 2);
    expect(w.sent.filter((m) => m.type === 'frame').length).toBe(1);
    w.answer({ type: 'frame', key, req: w.last.req, t: 1, bmp: new FakeBitmap(11, 20) });
    expect(((await f1) as unknown as FakeBitmap).width).toBe(11);
    expect(w.sent.filter((m) => m.type === 'frame').length).toBe(2);
    w.answer({ type: 'frame', key, req: w.last.req, error: 'ValueError: bad' });
    await expect(f2).rejects.toThrow('ValueError: bad');
  });

  it('blames a frame that runs over 4 s and tries the other programs once more', async () => {
    await client.loadDrawing(src('loop'));
    await client.loadDrawing(src('fine'));
    const first = FakeWorker.all[0];
    first.hang.add(client.drawingKey(src('loop')));
    const looping = client.requestDrawingFrame(client.drawingKey(src('loop')), 1);
    const waiting = client.requestDrawingFrame(client.drawingKey(src('fine')), 2);
    const looped = expect(looping).rejects.toThrow(client.FRAME_TOO_LONG);
    await vi.advanceTimersByTimeAsync(3999);
    expect(first.ended).toBe(false);
    await vi.advanceTimersByTimeAsync(2);
    await looped;
    expect(first.ended).toBe(true);
    // The waiting request was never sent to the hung worker; the new one loads its program first.
    expect(((await waiting) as unknown as FakeBitmap).width).toBe(11);
    const second = FakeWorker.all[1];
    expect(second.sent.map((m) => m.type)).toEqual(['load', 'frame']);
    // The looping program answers its error without another load.
    expect(await client.loadDrawing(src('loop'))).toEqual({ error: client.FRAME_TOO_LONG });
    expect(second.sent.length).toBe(2);
  });

  it('restarts a load that takes over 8 s and remembers it', async () => {
    await client.loadDrawing(src('warm'));
    FakeWorker.all[0].hang.add('slow');
    const slow = client.loadDrawing(src('slow'));
    await vi.advanceTimersByTimeAsync(8001);
    expect(await slow).toEqual({ error: client.TOO_LONG_TO_START });
    expect(client.drawingErrorOf(src('slow'))).toBe(client.TOO_LONG_TO_START);
  });
});

describe('answers', () => {
  const forged = [
    ['an answer to another request', (key: string, req: number) => ({ type: 'frame', key, req: req + 1, t: 1, bmp: new FakeBitmap(11, 20) })],
    ['a bitmap of another size', (key: string, req: number) => ({ type: 'frame', key, req, t: 1, bmp: new FakeBitmap(4000, 4000) })],
    ['an answer of another type', (key: string) => ({ type: 'loaded', key, T: 5 })],
    ['something else than a bitmap', (key: string, req: number) => ({ type: 'frame', key, req, t: 1, bmp: { width: 11, height: 20 } })],
  ] as const;

  it.each(forged)('takes %s as a broken worker', async (_name, make) => {
    await client.loadDrawing(src('one'));
    const w = FakeWorker.all[0];
    w.auto = false;
    const key = client.drawingKey(src('one'));
    const frame = client.requestDrawingFrame(key, 1);
    const bad = make(key, w.last.req!) as { bmp?: FakeBitmap };
    w.answer(bad);
    await expect(frame).rejects.toThrow(client.WRONG_ANSWER);
    expect(w.ended).toBe(true);
    if (bad.bmp instanceof FakeBitmap) expect(bad.bmp.closed).toBe(true);
  });

  it('cuts a long error to a short text', async () => {
    await client.loadDrawing(src('warm'));
    const worker = FakeWorker.all[0];
    worker.auto = false;
    const load = client.loadDrawing(src('long'));
    worker.answer({ type: 'loaded', key: client.drawingKey(src('long')), error: 'x'.repeat(5000) });
    const a = (await load) as { error: string };
    expect(a.error.length).toBe(600);
  });
});

describe('preview and export frames', () => {
  it('shows the newest frame it has and asks once for a still time', async () => {
    const s = src('one');
    let told = 0;
    client.onDrawingFrame(() => told++);
    expect(client.drawingFrameNow(s, 1)).toBeNull();
    await flush();
    const bmp = client.drawingFrameNow(s, 1.01) as unknown as FakeBitmap;
    expect(bmp.t).toBe(1);
    expect(told).toBe(1);
    expect(FakeWorker.all[0].sent.filter((m) => m.type === 'frame').length).toBe(1);
  });

  const timeline = (gfx: Record<string, unknown>): Timeline => ({
    duration: 20,
    tracks: [{ id: 't', kind: 'text', name: 'Text', clips: [{ id: 'c1', kind: 'gfx', at: 2, dur: 10, gfx: { kind: 'draw', code: 'prog', ...gfx } }] }],
  });

  it('holds a clip longer than its program at drawT - 0.04, with the exact frame in the export', async () => {
    const tl = timeline({ drawT: 4 });
    expect(await clips.prefetchDrawingFrames(tl, { look: 'norvel' }, 1080, 1920, 9)).toEqual([]);
    const frame = FakeWorker.all[0].sent.find((m) => m.type === 'frame')!;
    expect(frame.t).toBeCloseTo(Math.round((4 - 0.04) * 30) / 30, 9);
    const clip = tl.tracks[0].clips[0];
    const L = clips.drawingLookOfClip(clip, { look: 'norvel' });
    const exact = clips.drawingFrameForClip(clip, L, 1080, 1920, 9) as unknown as FakeBitmap;
    expect([exact.width, exact.height]).toEqual([1080, 1920]);
    clips.clearDrawingFrames();
    expect(exact.closed).toBe(true);
  });

  it('draws a frame that fails twice as nothing and says so once per frame', async () => {
    const tl = timeline({ drawT: 4 });
    FakeWorker.frameError = 'ValueError: no';
    const notes = await clips.prefetchDrawingFrames(tl, null, 540, 960, 3);
    expect(FakeWorker.all[0].sent.filter((m) => m.type === 'frame').length).toBe(2);
    expect(notes).toEqual(['The drawing at 0:02 could not be drawn (ValueError: no), so it shows the plain background.']);
    const clip = tl.tracks[0].clips[0];
    expect(clips.drawingFrameForClip(clip, clips.drawingLookOfClip(clip, null), 540, 960, 3)).toBeNull();
  });
});
