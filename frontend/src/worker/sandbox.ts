// The drawing worker: checks each program, runs it against a fixed scope in a sealed global,
// and answers frame requests with image bitmaps. One message at a time.
import type { ResolvedLook } from '../graphics/looks';
import { Context, Gradient, Matrix, Surface, canvasOf, endFrame, outputSurface, resetSurface, setSurfaceBudget, type SurfaceBudget } from './cairo';
import { checkDrawingProgram } from './check';
import { programFrame } from './frame';
import { applyLookToKit, library } from './kit';
import './drawkit';
import './library';
import { Kw, PyDict, PyError, PyIterator, setProp, str } from './py';
import { BUILTINS, PROGRAM_BUILTINS, Slice, dictOf } from './pybuiltins';
import { Random } from './pyrandom';
import { PyModule, importModule, resetModules } from './pymodules';
import { canCompile, faultPlace, lockDownWorker, programGlobals, runProgram } from './seal';

export const NOT_SEALED = 'the drawing sandbox is not sealed here';

// Taken before the lock-down: how long each frame takes to draw goes back with it.
const now: () => number = typeof performance !== 'undefined' ? performance.now.bind(performance) : Date.now;

interface Loaded {
  render: (t: number, out: Surface) => unknown;
  out: Surface;
  T: number;
  budget: SurfaceBudget;
}

export interface LoadMessage {
  type: 'load';
  key: string;
  code: string;
  W: number;
  H: number;
  scale: number;
  look: ResolvedLook;
  sceneId: string;
}

type Send = (msg: unknown, transfer?: Transferable[]) => void;

const programs = new Map<string, Loaded>();
// Off only in the checks of the seal by itself.
let checking = true;

// The error of a failed load or frame as one text: its message cut to 400 characters and the
// place in the program it came from.
export function errorText(e: unknown): string {
  let text: string;
  try {
    text = e instanceof Error ? String(e.message) : typeof e === 'string' ? e : str(e);
  } catch {
    text = 'the drawing failed';
  }
  if (!text) text = e instanceof Error ? e.name : 'the drawing failed';
  const place = faultPlace(e);
  return text.slice(0, 400) + (place ? ' ' + place : '');
}

function scopeFor(kit: PyModule): Record<string, unknown> {
  const scope: Record<string, unknown> = Object.create(null);
  for (const k of Object.keys(kit)) if (!k.startsWith('_')) scope[k] = kit[k];
  for (const k of PROGRAM_BUILTINS) scope[k] = BUILTINS[k];
  scope.kw = BUILTINS.kw;
  scope.library = library;
  scope.dictOf = dictOf;
  return scope;
}

export function loadProgram(m: LoadMessage): number {
  const { W, H, scale } = programFrame(m.W, m.H, m.scale);
  resetModules();
  const kit = importModule('kit');
  for (const [k, v] of Object.entries({ W, H, FPS: 30, SCALE: scale, SCENE_ID: String(m.sceneId ?? ''), HOST: null })) setProp(kit, k, v);
  applyLookToKit(kit, m.look);
  const scope = scopeFor(kit);
  const faults = checking ? checkDrawingProgram(String(m.code ?? ''), Object.keys(scope)) : [];
  if (faults.length) throw new Error(faults.join('\n'));
  const out = outputSurface(W, H, scale);
  const budget: SurfaceBudget = { frameW: out.get_width(), frameH: out.get_height(), live: 0 };
  setSurfaceBudget(budget);
  let result: { T: unknown; render: unknown };
  try {
    result = runProgram(m.code, scope);
  } finally {
    setSurfaceBudget(null);
  }
  if (typeof result.render !== 'function') throw new Error('the program has no render(t, out)');
  const T = typeof result.T === 'number' ? result.T : 0;
  if (!(T >= 0.5 && T <= 60)) throw new Error(`T must be the moment's length in seconds (0.5 - 60), not ${str(T)}`);
  programs.set(m.key, { render: result.render as Loaded['render'], out, T, budget });
  return T;
}

// One frame of a loaded program as an image bitmap.
export function drawFrame(key: string, t: unknown): { t: number; bmp: ImageBitmap; ms: number } {
  const p = programs.get(key);
  if (!p) throw new Error('not loaded');
  const at = Math.min(Math.max(Number(t) || 0, 0), p.T - 0.001);
  const start = now();
  resetSurface(p.out);
  setSurfaceBudget(p.budget);
  try {
    p.render(at, p.out);
  } finally {
    setSurfaceBudget(null);
    endFrame();
  }
  const bmp = canvasOf(p.out).transferToImageBitmap();
  return { t: at, bmp, ms: now() - start };
}

export const dropProgram = (key: string) => programs.delete(key);

// The run time's own classes are frozen with the language's objects, so one program cannot
// change what another one draws with.
const OWN_CLASSES = [Context, Surface, Gradient, Matrix, PyDict, PyModule, PyError, PyIterator, Kw, Slice, Random, BUILTINS, programGlobals()];

function handle(data: unknown, send: Send, sealed: boolean): void {
  const m = (data ?? {}) as { type?: unknown; key?: unknown; t?: unknown; req?: unknown };
  const key = String(m.key ?? '');
  if (m.type === 'drop') {
    dropProgram(key);
    return;
  }
  if (m.type === 'load') {
    try {
      if (!sealed) throw new Error(NOT_SEALED);
      send({ type: 'loaded', key, T: loadProgram(data as LoadMessage) });
    } catch (e) {
      programs.delete(key);
      send({ type: 'loaded', key, error: errorText(e) });
    }
    return;
  }
  if (m.type === 'frame') {
    const req = Number(m.req);
    try {
      const { t, bmp, ms } = drawFrame(key, m.t);
      send({ type: 'frame', key, req, t, bmp, ms }, [bmp]);
    } catch (e) {
      send({ type: 'frame', key, req, error: errorText(e) });
    }
  }
}

export interface WorkerOptions {
  // Ask the browser whether the worker's own policy holds (the shipped worker always does).
  probe: boolean;
  // Check programs before they run (the shipped worker always does).
  check?: boolean;
}

// Starts the worker: takes what it needs from the global object, checks that its policy refuses
// network requests and allows compiling, locks the global down and answers messages.
export function startDrawingWorker(options: WorkerOptions): void {
  const g = globalThis as unknown as {
    postMessage: (m: unknown, t?: Transferable[]) => void;
    addEventListener: (type: string, f: (e: MessageEvent) => void) => void;
    fetch: typeof fetch;
    setTimeout: typeof setTimeout;
    location: { href: string };
  };
  checking = options.check ?? true;
  const post = g.postMessage.bind(g);
  const send: Send = (msg, transfer) => post(msg, transfer ?? []);
  const listen = g.addEventListener.bind(g);
  const probe = options.probe ? probeSeal(g.fetch.bind(g), g.setTimeout.bind(g), g.location.href) : Promise.resolve(true);
  const queue: unknown[] = [];
  let sealed: boolean | null = null;
  listen('message', (e: MessageEvent) => {
    if (sealed === null) queue.push(e.data);
    else handle(e.data, send, sealed);
  });
  lockDownWorker(OWN_CLASSES);
  void probe.then((ok) => {
    sealed = ok && canCompile();
    for (const d of queue.splice(0)) handle(d, send, sealed);
  });
}

// A fetch that answers means the worker's policy is missing.
function probeSeal(f: typeof fetch, later: typeof setTimeout, url: string): Promise<boolean> {
  return new Promise((done) => {
    later(() => done(false), 3000);
    f(url, { cache: 'no-store', credentials: 'omit' }).then(
      () => done(false),
      () => done(true),
    );
  });
}
