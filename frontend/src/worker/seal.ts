// The seal around drawing programs: the worker's global object stripped to an allowlist, the
// language's own objects frozen, and programs compiled against a fixed scope inside a `with`
// whose object answers undefined for every other name.
import { MAX_ITEMS } from './py';
import { PROGRAM_GLOBALS } from './check';

// Taken at load, before the lock-down removes them from the global object.
const SavedFunction = Function;
const construct = Reflect.construct;
const apply = Reflect.apply;
const freeze = Object.freeze;
const own = Object.prototype.hasOwnProperty;

// What stays on the worker's global object: the language's own objects and the drawing
// interfaces the 2D layer needs. Everything else (network, messaging, timers, storage, fonts,
// code loading, the function constructor) is redefined as undefined.
const KEEP = new Set<string | symbol>([
  'Object', 'Array', 'Number', 'String', 'Boolean', 'Symbol', 'BigInt', 'Math', 'JSON', 'Date', 'RegExp', 'Promise',
  'Map', 'Set', 'WeakMap', 'WeakSet', 'WeakRef', 'FinalizationRegistry', 'Proxy', 'Reflect', 'Iterator',
  'Error', 'EvalError', 'RangeError', 'ReferenceError', 'SyntaxError', 'TypeError', 'URIError', 'AggregateError',
  'ArrayBuffer', 'DataView', 'Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array',
  'Uint32Array', 'Float16Array', 'Float32Array', 'Float64Array', 'BigInt64Array', 'BigUint64Array',
  'NaN', 'Infinity', 'undefined', 'isFinite', 'isNaN', 'parseFloat', 'parseInt',
  'decodeURI', 'decodeURIComponent', 'encodeURI', 'encodeURIComponent', 'escape', 'unescape',
  'OffscreenCanvas', 'OffscreenCanvasRenderingContext2D', 'CanvasGradient', 'CanvasPattern', 'Path2D', 'ImageBitmap',
  'ImageData', 'TextMetrics', 'DOMMatrix', 'DOMMatrixReadOnly', 'DOMPoint', 'DOMPointReadOnly',
  Symbol.toStringTag,
]);

let locked = false;

const blank = (o: object, k: string | symbol) => {
  try {
    Object.defineProperty(o, k, { value: undefined, writable: false, enumerable: false, configurable: false });
  } catch {
    // A property that cannot be redefined is left as it is.
  }
};

// Freezes everything reachable from `roots` through properties, accessors and prototypes.
export function harden(...roots: unknown[]): void {
  const seen = new Set<unknown>();
  const todo = [...roots];
  while (todo.length) {
    const o = todo.pop();
    if (o === null || (typeof o !== 'object' && typeof o !== 'function') || seen.has(o)) continue;
    seen.add(o);
    try {
      freeze(o);
    } catch {
      // Non-empty typed arrays and a few host objects refuse; their members are still walked.
    }
    todo.push(Object.getPrototypeOf(o));
    for (const k of Reflect.ownKeys(o as object)) {
      const d = Object.getOwnPropertyDescriptor(o as object, k);
      if (!d) continue;
      if ('value' in d) todo.push(d.value);
      else todo.push(d.get, d.set);
    }
  }
}

// The language's objects that no global name leads to.
function hiddenIntrinsics(): unknown[] {
  const proto = Object.getPrototypeOf;
  /* eslint-disable @typescript-eslint/no-empty-function */
  const fns = [function () {}, async function () {}, function* () {}, async function* () {}];
  const it = [[][Symbol.iterator](), new Map()[Symbol.iterator](), new Set()[Symbol.iterator](), ''[Symbol.iterator](), /a/[Symbol.matchAll]('a')];
  return [...fns.map(proto), ...fns.map((f) => (f as { prototype?: unknown }).prototype).map((p) => p && proto(p)), ...it.map(proto), proto(Int8Array), proto(Int8Array.prototype), (function () {
    'use strict';
    return Object.getOwnPropertyDescriptor(Function.prototype, 'caller')?.get;
  })()];
}

// Once per worker: strips the global object to the allowlist, takes the function constructor
// from every kind of function, and freezes the language's objects and `extra` (the run time's
// own classes). Answers false when it had run already.
export function lockDownWorker(extra: unknown[] = []): boolean {
  if (locked) return false;
  locked = true;
  const g = globalThis as unknown as Record<string, unknown>;
  const hidden = hiddenIntrinsics();
  for (const p of hidden.slice(0, 4)) blank(p as object, 'constructor');
  delete (Array as { fromAsync?: unknown }).fromAsync;
  for (let o: object | null = g; o && o !== Object.prototype; o = Object.getPrototypeOf(o)) {
    for (const k of Reflect.ownKeys(o)) if (!KEEP.has(k)) blank(o, k);
  }
  const kept = [...KEEP].filter((k): k is string => typeof k === 'string' && own.call(g, k)).map((k) => g[k]);
  harden(...kept, ...hidden, ...extra);
  return true;
}

// ---- the scope of a program

// Arrays made by a program's own constructors are held to the run time's limit.
function capped<T extends (...a: never[]) => unknown>(Base: T, name: string): T {
  const check = (args: unknown[]) => {
    const n = args[0];
    if (args.length === 1 && typeof n === 'number' && n > MAX_ITEMS) throw new RangeError(`a drawing's arrays hold at most ${MAX_ITEMS} items`);
    if (n && typeof n === 'object' && typeof (n as { length?: unknown }).length === 'number' && (n as { length: number }).length > MAX_ITEMS) {
      throw new RangeError(`a drawing's arrays hold at most ${MAX_ITEMS} items`);
    }
  };
  function Capped(this: unknown, ...args: unknown[]) {
    check(args);
    return construct(Base as unknown as new (...a: unknown[]) => object, args, new.target ?? Base);
  }
  for (const k of Reflect.ownKeys(Base)) {
    if (k === 'prototype' || k === 'length' || k === 'name') continue;
    const d = Object.getOwnPropertyDescriptor(Base, k)!;
    if (k === 'from' && typeof d.value === 'function') {
      const from = d.value as (...a: unknown[]) => unknown;
      d.value = (...args: unknown[]) => (check([args[0] && typeof args[0] === 'object' ? args[0] : 0]), apply(from, Base, args));
    }
    Object.defineProperty(Capped, k, d);
  }
  Object.defineProperty(Capped, 'prototype', { value: (Base as unknown as { prototype: object }).prototype });
  Object.defineProperty(Capped, 'name', { value: name });
  return Capped as unknown as T;
}

const quiet = () => undefined;
const ALLOWED: Record<string, unknown> = Object.create(null);
for (const name of PROGRAM_GLOBALS) {
  const v = (globalThis as unknown as Record<string, unknown>)[name];
  if (name === 'console') ALLOWED[name] = { log: quiet, info: quiet, warn: quiet, error: quiet, debug: quiet };
  else if (name === 'Array' || /Array$/.test(name)) ALLOWED[name] = typeof v === 'function' ? capped(v as () => unknown, name) : undefined;
  else ALLOWED[name] = v;
}

export const programGlobals = (): unknown[] => Object.values(ALLOWED);

// The object of the `with` around every program: the language names above, and undefined for
// everything else, whatever the program asks for.
const everyName = new Proxy(Object.create(null) as object, {
  has: (_t, k) => typeof k === 'string',
  get: (_t, k) => (typeof k === 'string' && own.call(ALLOWED, k) ? ALLOWED[k] : undefined),
  set: (_t, k) => {
    throw new ReferenceError(`${String(k)} is not defined`);
  },
  defineProperty: () => false,
  deleteProperty: () => false,
  getOwnPropertyDescriptor: () => undefined,
  ownKeys: () => [],
  getPrototypeOf: () => null,
});

const RESERVED = new Set(
  'break case catch class const continue debugger default delete do else enum export extends false finally for function if import in instanceof new null return super switch this throw true try typeof var void while with yield let static implements interface package private protected public await arguments eval'.split(' '),
);

export const usableName = (k: string) => /^[A-Za-z_$][\w$]*$/.test(k) && !RESERVED.has(k) && k !== '__sandbox__';

export const PROGRAM_URL = 'drawing-program.js';
const EMPTY = freeze(Object.create(null)) as object;

function compiled(code: string, names: string[]): (...values: unknown[]) => unknown {
  const text = `with (__sandbox__) { return function (${names.join(', ')}) { 'use strict'; return (function () {\n${code}\n;return { T: typeof T === 'number' ? T : 0, render: typeof render === 'function' ? render : null }; })(); }; }\n//# sourceURL=${PROGRAM_URL}`;
  const outer = SavedFunction('__sandbox__', text) as (s: object) => (...v: unknown[]) => unknown;
  return apply(outer, EMPTY, [everyName]) as (...values: unknown[]) => unknown;
}

// Lines before a program's first line in its compiled text; engines differ, so measured once.
let offset: number | null = null;
function lineOffset(): number {
  if (offset !== null) return offset;
  offset = 0;
  try {
    apply(compiled('throw new Error()', []), undefined, []);
  } catch (e) {
    const at = stackPlace(e);
    offset = at ? at[0] - 1 : 0;
  }
  return offset;
}

function stackPlace(e: unknown): [number, number] | null {
  let stack = '';
  try {
    stack = String((e as { stack?: unknown })?.stack ?? '');
  } catch {
    return null;
  }
  for (const line of stack.split('\n')) {
    const i = line.indexOf(PROGRAM_URL);
    if (i < 0) continue;
    const m = /:(\d+):(\d+)/.exec(line.slice(i + PROGRAM_URL.length));
    if (m) return [Number(m[1]), Number(m[2])];
  }
  return null;
}

// Where in the program a fault happened, as "(line N, column M)", or ''.
export function faultPlace(e: unknown): string {
  const at = stackPlace(e);
  if (!at) return '';
  const line = at[0] - lineOffset();
  return line >= 1 ? `(line ${line}, column ${at[1]})` : '';
}

// Compiles and runs a program's top level with the scope's names as parameters.
export function runProgram(code: string, scope: Record<string, unknown>): { T: unknown; render: unknown } {
  lineOffset();
  const names = Object.keys(scope).filter(usableName);
  const f = compiled(code, names);
  return apply(f, undefined, names.map((k) => scope[k])) as { T: unknown; render: unknown };
}

// Whether this worker runs under its own policy: code can be compiled. The page's policy
// refuses it, so a worker that inherited the page's policy is not sealed.
export function canCompile(): boolean {
  try {
    return SavedFunction('return 1')() === 1;
  } catch {
    return false;
  }
}
