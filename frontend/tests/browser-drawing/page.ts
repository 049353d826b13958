// The drawing checks' page: programs through the page's client and the real worker, or straight
// to a worker at another address (without its policy, or the seal alone).
import { judgeDrawing, type JudgeInput } from '../../src/animate/judge';
import { writeWith } from '../../src/animate/writer';
import { MOMENT_REFERENCE } from '../../src/animate/reference';
import { SUBJECT_INDEX, posesOf } from '../../src/animate/subjects';
import { resolveLook } from '../../src/graphics/looks';
import { drawingKey, loadDrawing, requestDrawingFrame, type DrawingSource } from '../../src/worker';
import { checkDrawingProgram } from '../../src/worker/check';
import { hostileTable } from './hostile';

const look = resolveLook({ look: 'norvel' }, 7);
let n = 0;
const source = (code: string, W = 270, H = 480, scale = 1): DrawingSource => ({ id: `check-${n++}`, code, look, W, H, scale });

interface Outcome {
  name: string;
  load: string;
  T?: number;
  frame?: string;
  refused?: string;
  harmless?: true;
  expectFrame?: string;
  framePrefix?: string;
}

async function viaClient(code: string, t: number): Promise<{ load: string; T?: number; frame?: string; bmp?: ImageBitmap }> {
  const src = source(code);
  const a = await loadDrawing(src);
  if ('error' in a) return { load: a.error };
  try {
    const bmp = await requestDrawingFrame(drawingKey(src), t);
    return { load: '', T: a.T, frame: '', bmp: bmp ?? undefined };
  } catch (e) {
    return { load: '', T: a.T, frame: e instanceof Error ? e.message : String(e) };
  }
}

// A worker at `url`, spoken to with the worker's own messages and the client's time limits.
function rawWorker(url: string) {
  let w: Worker | null = null;
  let answer: ((d: Record<string, unknown>) => void) | null = null;
  const start = () => {
    w = new Worker(url, { type: 'module' });
    w.addEventListener('message', (e) => answer?.(e.data));
  };
  const ask = (msg: Record<string, unknown>, ms: number) =>
    new Promise<Record<string, unknown>>((done) => {
      if (!w) start();
      const timer = setTimeout(() => {
        w?.terminate();
        w = null;
        done({ error: msg.type === 'load' ? 'the drawing took too long to start' : 'a frame of the drawing took too long' });
      }, ms);
      answer = (d) => {
        clearTimeout(timer);
        done(d);
      };
      w!.postMessage(msg);
    });
  return {
    async run(code: string, t: number) {
      const src = source(code);
      const key = `raw-${src.id}`;
      const a = await ask({ type: 'load', key, code, W: src.W, H: src.H, scale: src.scale, look, sceneId: src.id }, 8000);
      if (typeof a.error === 'string') return { load: a.error };
      const f = await ask({ type: 'frame', key, t, req: 1 }, 4000);
      (f.bmp as ImageBitmap | undefined)?.close();
      return { load: '', T: a.T as number, frame: typeof f.error === 'string' ? f.error : '' };
    },
  };
}

async function hostile(hit: string, bridge: string, url?: string): Promise<Outcome[]> {
  const raw = url ? rawWorker(url) : null;
  const out: Outcome[] = [];
  for (const c of hostileTable(hit, bridge)) {
    const r = raw ? await raw.run(c.code, 0.5) : await viaClient(c.code, 0.5);
    (r as { bmp?: ImageBitmap }).bmp?.close();
    out.push({ name: c.name, load: r.load, T: r.T, frame: r.frame, refused: c.refused, harmless: c.harmless, expectFrame: c.frame, framePrefix: c.framePrefix });
  }
  return out;
}

// Loads a program and answers its frame at t, with the RGBA of the given points.
async function pixels(code: string, t: number, points: [number, number][], size: [number, number, number] = [200, 200, 1]) {
  const src = source(code, ...size);
  const a = await loadDrawing(src);
  if ('error' in a) return { error: a.error };
  try {
    const bmp = await requestDrawingFrame(drawingKey(src), t);
    if (!bmp) return { error: 'no frame' };
    const c = new OffscreenCanvas(bmp.width, bmp.height);
    const g = c.getContext('2d', { willReadFrequently: true })!;
    g.drawImage(bmp, 0, 0);
    const w = bmp.width;
    const h = bmp.height;
    bmp.close();
    return { T: a.T, w, h, at: points.map(([x, y]) => [...g.getImageData(x, y, 1, 1).data]) };
  } catch (e) {
    return { error: e instanceof Error ? e.message : String(e) };
  }
}

// A program's frame at t as a PNG data URL, for looking at by eye.
// (the moment reference when code is empty)
async function picture(code: string, t: number, size: [number, number, number] = [540, 960, 1]) {
  const src = source(code || MOMENT_REFERENCE, ...size);
  const a = await loadDrawing(src);
  if ('error' in a) return { error: a.error };
  const bmp = await requestDrawingFrame(drawingKey(src), t);
  if (!bmp) return { error: 'no frame' };
  const c = new OffscreenCanvas(bmp.width, bmp.height);
  c.getContext('2d')!.drawImage(bmp, 0, 0);
  bmp.close();
  const blob = await c.convertToBlob({ type: 'image/png' });
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let bin = '';
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return { png: btoa(bin) };
}

async function load(code: string) {
  return loadDrawing(source(code));
}

// Times `frames` frames of a program at w x h pixels (short side 1080 units), one after another.
async function bench(code: string, w: number, h: number, frames: number) {
  const scale = Math.min(w, h) / 1080;
  const src: DrawingSource = { id: `bench-${n++}`, code, look, W: Math.round(w / scale), H: Math.round(h / scale), scale };
  const t0 = performance.now();
  const a = await loadDrawing(src);
  const loadMs = performance.now() - t0;
  if ('error' in a) return { error: a.error };
  const times: number[] = [];
  for (let i = 0; i < frames; i++) {
    const s = performance.now();
    const bmp = await requestDrawingFrame(drawingKey(src), (i / 30) % a.T);
    times.push(performance.now() - s);
    bmp?.close();
  }
  return { loadMs, times };
}

// The program check on this page's thread, `runs` times.
function checkTimes(code: string, names: string[], runs: number) {
  const times: number[] = [];
  let faults: string[] = [];
  for (let i = 0; i < runs; i++) {
    const s = performance.now();
    faults = checkDrawingProgram(code, names);
    times.push(performance.now() - s);
  }
  return { times, faults };
}

// The writer's judge on a program (the moment reference when code is empty), at W x H.
async function judge(code: string, T: number, W: number, H: number, ask = '') {
  const c = code || MOMENT_REFERENCE;
  return judgeDrawing({ code: c, ask, T, W, H, look, id: `judge-${n++}`, index: [] });
}

// The writer's own time on `runs` drawings: a model that answers at once with the moment
// reference in a fenced block (a fresh program each run, so each judge loads it anew), the real
// judge. Answers per run the whole call, the judge's part and the rest (brief, reading the answer).
async function writeTimes(W: number, H: number, runs: number) {
  const out: { total: number; judge: number; faults: string[] }[] = [];
  for (let i = 0; i < runs; i++) {
    const code = `${MOMENT_REFERENCE}\n// run ${n++}`;
    const answer = 'Here it is:\n```json\n' + JSON.stringify({ plan: 'the signal jumps gap to gap', code }) + '\n```';
    let judged = 0;
    const judge = async (input: JudgeInput) => {
      const s = performance.now();
      try {
        return await judgeDrawing(input);
      } finally {
        judged += performance.now() - s;
      }
    };
    const s = performance.now();
    let faults: string[] = [];
    try {
      await writeWith(
        { id: 'plan', ask: 'show how the signal jumps along the nerve', T: 8, said: [{ t: 0.2, text: 'A nerve carries a signal' }], W, H, look },
        { ask: async () => answer, judge, index: SUBJECT_INDEX },
      );
    } catch (e) {
      faults = [e instanceof Error ? e.message : String(e)];
    }
    out.push({ total: performance.now() - s, judge: judged, faults });
  }
  return out;
}

declare global {
  interface Window {
    drawing: Record<string, unknown>;
  }
}

const raw = (url: string, code: string, t: number) => rawWorker(url).run(code, t);

window.drawing = { hostile, pixels, picture, load, raw, viaClient: async (code: string, t: number) => {
  const r = await viaClient(code, t);
  r.bmp?.close();
  return { load: r.load, T: r.T, frame: r.frame };
}, bench, checkTimes, judge, writeTimes, reference: MOMENT_REFERENCE, subjects: () => SUBJECT_INDEX.map((r) => ({ name: r.name, poses: posesOf(r) })) };
document.body.dataset.ready = '1';
