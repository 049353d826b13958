// The values and operators of the drawing run time: Python's meaning on JavaScript values.
// None is null (undefined counts too), numbers are doubles, lists and tuples are arrays, a set
// is a Set, a dictionary is a PyDict (plain objects count as dictionaries too).
//
// The worker freezes the language's own objects before any program runs, so nothing here may
// assign a property that a frozen prototype also has (name, message, toString...): such an
// assignment throws in strict code. Own properties are made with defineProperty instead.

import { printf } from './pyformat';

// Lists and texts longer than this are refused: a program must not fill the worker's memory.
export const MAX_ITEMS = 4_000_000;

// ---- errors

export const ERROR_TYPES = [
  'Exception',
  'ValueError',
  'KeyError',
  'IndexError',
  'TypeError',
  'ZeroDivisionError',
  'RuntimeError',
  'StopIteration',
  'NotImplementedError',
  'AttributeError',
  'OverflowError',
  'ArithmeticError',
  'ImportError',
] as const;
export type ErrorType = (typeof ERROR_TYPES)[number];

export class PyError extends Error {
  readonly type: string;
  readonly text: string;
  constructor(type: string, text: string) {
    super(`${type}: ${text}`);
    this.type = type;
    this.text = text;
    Object.defineProperty(this, 'name', { value: type, configurable: true });
  }
}

export type ErrorMaker = ((text?: unknown) => PyError) & { readonly pyType: string };

function errorMaker(type: string): ErrorMaker {
  const make = (text?: unknown) => new PyError(type, text === undefined ? '' : str(text));
  Object.defineProperty(make, 'pyType', { value: type });
  Object.defineProperty(make, 'name', { value: type });
  return make as ErrorMaker;
}

export const errors = Object.fromEntries(ERROR_TYPES.map((t) => [t, errorMaker(t)])) as Record<ErrorType, ErrorMaker>;

export const raise = (type: ErrorType, text: string): never => {
  throw new PyError(type, text);
};

// Any thrown value as a run-time error: the host's own errors keep their kind.
export function asPyError(e: unknown): PyError {
  if (e instanceof PyError) return e;
  if (e instanceof TypeError) return new PyError('TypeError', e.message);
  if (e instanceof RangeError) return new PyError('ValueError', e.message);
  if (e instanceof Error) return new PyError('Exception', e.message);
  return new PyError('Exception', safeText(e));
}

const FAMILY: Record<string, string[]> = {
  ArithmeticError: ['ArithmeticError', 'ZeroDivisionError', 'OverflowError'],
};

// Whether a handler for `type` (an error maker or a type name) catches `e`.
export function catches(e: unknown, type: ErrorMaker | string): boolean {
  const want = typeof type === 'string' ? type : type.pyType;
  if (want === 'Exception') return true;
  if (e instanceof PyError) return (FAMILY[want] ?? [want]).includes(e.type);
  if (e instanceof TypeError) return want === 'TypeError' || want === 'AttributeError';
  if (e instanceof RangeError) return want === 'ValueError' || want === 'OverflowError' || want === 'ArithmeticError';
  return false;
}

function safeText(v: unknown): string {
  try {
    return String(v);
  } catch {
    return 'an error';
  }
}

// ---- kinds

export class PyDict {
  [key: string]: unknown;
}

export const isNone = (x: unknown): x is null | undefined => x === null || x === undefined;

export function isDict(x: unknown): x is Record<string, unknown> {
  if (x === null || typeof x !== 'object') return false;
  if (x instanceof PyDict) return true;
  const p = Object.getPrototypeOf(x);
  return p === Object.prototype || p === null;
}

export const isTyped = (x: unknown): x is ArrayLike<number> => ArrayBuffer.isView(x) && !(x instanceof DataView);

export function typeName(x: unknown): string {
  if (isNone(x)) return 'NoneType';
  if (typeof x === 'boolean') return 'bool';
  if (typeof x === 'number') return Number.isInteger(x) ? 'int' : 'float';
  if (typeof x === 'string') return 'str';
  if (Array.isArray(x)) return 'list';
  if (x instanceof Set) return 'set';
  if (x instanceof Map || isDict(x)) return 'dict';
  if (typeof x === 'function') return 'function';
  const c = (x as { constructor?: { name?: unknown } }).constructor;
  return c && typeof c.name === 'string' && c.name ? c.name : 'object';
}

// ---- keyword arguments and signatures

export class Kw {
  readonly d: Record<string, unknown>;
  constructor(d: Record<string, unknown>) {
    this.d = d;
  }
}

export const kw = (d: Record<string, unknown>) => new Kw(d ?? {});

export interface Signature {
  names: string[];
  npos: number;
  star: string | null;
  starstar: string | null;
}

// "a, b, *rest, c, **opts": the parameters in order; those before "*" are positional.
export function signature(text: string): Signature {
  const names: string[] = [];
  let npos = -1;
  let star: string | null = null;
  let starstar: string | null = null;
  for (const raw of text.split(',')) {
    const p = raw.trim();
    if (!p) continue;
    if (p.startsWith('**')) starstar = p.slice(2);
    else if (p.startsWith('*')) {
      npos = names.length;
      star = p.slice(1) || null;
    } else names.push(p);
  }
  return { names, npos: npos < 0 ? names.length : npos, star, starstar };
}

// A function called with Python's binding: positional arguments fill the positional parameters,
// a trailing `kw` marker fills parameters by name. The implementation receives the parameters in
// order (positional ones, then the collected surplus when the signature has "*name", then the
// keyword-only ones, then the collected named ones when it has "**name"); what stays undefined
// takes the implementation's own default.
export function pyfunc<F extends (...a: never[]) => unknown>(sig: Signature | string, impl: F): F {
  const s = typeof sig === 'string' ? signature(sig) : sig;
  const { names, npos, star, starstar } = s;
  const simple = !star && !starstar && names.length === npos;
  const slots = names.length + (star ? 1 : 0) + (starstar ? 1 : 0);
  const indexOf = new Map(names.map((n, i) => [n, i < npos ? i : i + (star ? 1 : 0)]));
  function bound(this: unknown, ...args: unknown[]): unknown {
    const n = args.length;
    const last = n ? args[n - 1] : undefined;
    if (!(last instanceof Kw)) {
      if (simple || (n <= npos && !star && !starstar)) return (impl as unknown as (...a: unknown[]) => unknown).apply(this, args);
    }
    const named = last instanceof Kw ? last.d : null;
    const npass = named ? n - 1 : n;
    const out: unknown[] = new Array(slots);
    for (let i = 0; i < Math.min(npass, npos); i++) out[i] = args[i];
    if (star) out[npos] = args.slice(npos, npass);
    let rest: PyDict | null = null;
    if (starstar) out[slots - 1] = rest = new PyDict();
    if (named) {
      for (const k of Object.keys(named)) {
        const at = indexOf.get(k);
        if (at !== undefined) out[at] = named[k];
        else if (rest) setitem(rest, k, named[k]);
        else raise('TypeError', `unexpected keyword argument '${k}'`);
      }
    }
    return (impl as unknown as (...a: unknown[]) => unknown).apply(this, out);
  }
  Object.defineProperty(bound, 'name', { value: impl.name });
  Object.defineProperty(bound, 'pySignature', { value: s });
  return bound as unknown as F;
}

// Splits a call's arguments into positional ones and the named ones of a trailing marker.
export function splitKw(args: unknown[]): [unknown[], Record<string, unknown>] {
  const last = args[args.length - 1];
  return last instanceof Kw ? [args.slice(0, -1), last.d] : [args, {}];
}

// ---- truth, length and iteration

export function truth(x: unknown): boolean {
  if (x === null || x === undefined || x === false || x === 0 || x === '') return false;
  if (typeof x !== 'object') return true;
  if (Array.isArray(x)) return x.length > 0;
  if (x instanceof Set || x instanceof Map) return x.size > 0;
  if (isDict(x)) {
    for (const _ in x) return true;
    return false;
  }
  return true;
}

export function len(x: unknown): number {
  if (isNone(x)) return 0;
  if (typeof x === 'string' || Array.isArray(x) || isTyped(x)) return (x as ArrayLike<unknown>).length;
  if (x instanceof Set || x instanceof Map) return x.size;
  if (typeof x === 'object' || typeof x === 'function') return Object.keys(x as object).length;
  return raise('TypeError', `object of type '${typeName(x)}' has no len()`);
}

const WHOLE = /^(0|-?[1-9]\d*)$/;
export const dictKey = (k: string): string | number => (WHOLE.test(k) && Math.abs(Number(k)) <= Number.MAX_SAFE_INTEGER ? Number(k) : k);

export class PyIterator {
  private readonly it: Iterator<unknown>;
  constructor(source: Iterable<unknown>) {
    this.it = source[Symbol.iterator]();
  }
  next(): IteratorResult<unknown> {
    return this.it.next();
  }
  [Symbol.iterator](): PyIterator {
    return this;
  }
}

export function iterate(x: unknown): Iterable<unknown> {
  if (Array.isArray(x) || typeof x === 'string' || isTyped(x)) return x as Iterable<unknown>;
  if (x instanceof Set) return x.values();
  if (x instanceof Map) return x.keys();
  if (x instanceof PyIterator) return x;
  if (isDict(x)) return Object.keys(x).map(dictKey);
  if (x !== null && typeof x === 'object' && typeof (x as Iterable<unknown>)[Symbol.iterator] === 'function') return x as Iterable<unknown>;
  return raise('TypeError', `'${typeName(x)}' object is not iterable`);
}

export function toList(x: unknown): unknown[] {
  const out: unknown[] = [];
  for (const v of iterate(x)) {
    if (out.length >= MAX_ITEMS) tooMany();
    out.push(v);
  }
  return out;
}

export function tooMany(): never {
  return raise('ValueError', `a drawing's lists hold at most ${MAX_ITEMS.toLocaleString('en')} items`);
}

// ---- indexing and slices

// A dictionary key as the object key it is stored under.
export function normKey(k: unknown): string {
  if (isNone(k)) return 'None';
  if (k === true) return '1';
  if (k === false) return '0';
  if (Array.isArray(k)) return k.map(normKey).join(',');
  return String(k);
}

const hasOwn = (o: object, k: string) => Object.prototype.hasOwnProperty.call(o, k);

function seqIndex(x: ArrayLike<unknown>, i: number): number {
  const n = x.length;
  const j = Math.trunc(i) < 0 ? Math.trunc(i) + n : Math.trunc(i);
  if (!(j >= 0 && j < n)) raise('IndexError', 'index out of range');
  return j;
}

export function getitem(x: unknown, k: unknown): unknown {
  if (typeof k === 'number' && (typeof x === 'string' || Array.isArray(x) || isTyped(x))) return (x as ArrayLike<unknown>)[seqIndex(x as ArrayLike<unknown>, k)];
  if (x instanceof Map) {
    if (!x.has(k)) raise('KeyError', normKey(k));
    return x.get(k);
  }
  if (isNone(x)) return raise('TypeError', "'NoneType' object is not subscriptable");
  const key = normKey(k);
  const o = x as Record<string, unknown>;
  if (isDict(x) ? hasOwn(o, key) : key in Object(o)) return o[key];
  return raise('KeyError', key);
}

// Frozen prototypes turn a plain assignment of these names into an error.
const PROTECTED = new Set(Object.getOwnPropertyNames(Object.prototype));

export function setProp(o: object, key: string, v: unknown): void {
  if (PROTECTED.has(key) && !hasOwn(o, key)) Object.defineProperty(o, key, { value: v, writable: true, enumerable: true, configurable: true });
  else (o as Record<string, unknown>)[key] = v;
}

export function setitem(x: unknown, k: unknown, v: unknown): void {
  if (typeof k === 'number' && (Array.isArray(x) || isTyped(x))) {
    (x as unknown[])[seqIndex(x as ArrayLike<unknown>, k)] = v;
    return;
  }
  if (x instanceof Map) {
    x.set(k, v);
    return;
  }
  if (x === null || typeof x !== 'object') raise('TypeError', `'${typeName(x)}' object does not support item assignment`);
  setProp(x as object, normKey(k), v);
}

export function delitem(x: unknown, k: unknown): void {
  if (typeof k === 'number' && Array.isArray(x)) {
    x.splice(seqIndex(x, k), 1);
    return;
  }
  if (x instanceof Map) {
    if (!x.delete(k)) raise('KeyError', normKey(k));
    return;
  }
  const key = normKey(k);
  if (x === null || typeof x !== 'object' || !hasOwn(x, key)) raise('KeyError', key);
  delete (x as Record<string, unknown>)[key];
}

// Python's slice bounds for a sequence of length n: [start, stop, step, count].
export function sliceBounds(n: number, a: unknown, b: unknown, s: unknown): [number, number, number, number] {
  const step = isNone(s) ? 1 : Math.trunc(Number(s));
  if (step === 0) raise('ValueError', 'slice step cannot be zero');
  const clampIdx = (v: unknown, dflt: number, lo: number, hi: number) => {
    if (isNone(v)) return dflt;
    let i = Math.trunc(Number(v));
    if (i < 0) i += n;
    return Math.min(Math.max(i, lo), hi);
  };
  const start = step > 0 ? clampIdx(a, 0, 0, n) : clampIdx(a, n - 1, -1, n - 1);
  const stop = step > 0 ? clampIdx(b, n, 0, n) : clampIdx(b, -1, -1, n - 1);
  const count = step > 0 ? Math.max(0, Math.ceil((stop - start) / step)) : Math.max(0, Math.ceil((start - stop) / -step));
  return [start, stop, step, count];
}

export function slice(x: unknown, a?: unknown, b?: unknown, s?: unknown): unknown {
  if (typeof x === 'string') {
    const [start, , step, count] = sliceBounds(x.length, a, b, s);
    if (step === 1) return x.slice(start, start + count);
    let out = '';
    for (let i = 0, j = start; i < count; i++, j += step) out += x[j];
    return out;
  }
  if (Array.isArray(x) || isTyped(x)) {
    const seq = x as ArrayLike<unknown>;
    const [start, , step, count] = sliceBounds(seq.length, a, b, s);
    if (step === 1) return Array.isArray(x) ? x.slice(start, start + count) : Array.from((x as Float64Array).subarray(start, start + count));
    const out: unknown[] = [];
    for (let i = 0, j = start; i < count; i++, j += step) out.push(seq[j]);
    return out;
  }
  return raise('TypeError', `'${typeName(x)}' object is not subscriptable`);
}

export function setslice(x: unknown, a: unknown, b: unknown, s: unknown, values: unknown): void {
  if (!Array.isArray(x)) raise('TypeError', `'${typeName(x)}' object does not support slice assignment`);
  const list = x as unknown[];
  const items = toList(values);
  const [start, stop, step, count] = sliceBounds(list.length, a, b, s);
  if (step === 1) {
    list.splice(start, Math.max(0, stop - start), ...items);
    return;
  }
  if (items.length !== count) raise('ValueError', `attempt to assign sequence of size ${items.length} to extended slice of size ${count}`);
  for (let i = 0, j = start; i < count; i++, j += step) list[j] = items[i];
}

// ---- operators

export function add(a: unknown, b: unknown): unknown {
  if (Array.isArray(a)) {
    const out = a.slice();
    for (const v of iterate(b)) out.push(v);
    if (out.length > MAX_ITEMS) tooMany();
    return out;
  }
  return (a as number) + (b as number);
}

export function iadd(a: unknown, b: unknown): unknown {
  if (Array.isArray(a)) {
    const items = toList(b);
    if (a.length + items.length > MAX_ITEMS) tooMany();
    for (const v of items) a.push(v);
    return a;
  }
  return add(a, b);
}

function repeat(seq: unknown[] | string, times: unknown): unknown[] | string {
  const n = Math.max(0, Math.trunc(Number(times)) || 0);
  if (seq.length * n > MAX_ITEMS) tooMany();
  if (typeof seq === 'string') return seq.repeat(n);
  const out: unknown[] = [];
  for (let i = 0; i < n; i++) for (const v of seq) out.push(v);
  return out;
}

export function mul(a: unknown, b: unknown): unknown {
  if (Array.isArray(a) || typeof a === 'string') {
    if (typeof b === 'number' || typeof b === 'boolean') return repeat(a, b);
  }
  if (Array.isArray(b) || typeof b === 'string') {
    if (typeof a === 'number' || typeof a === 'boolean') return repeat(b, a);
  }
  return (a as number) * (b as number);
}

export function mod(a: unknown, b: unknown): unknown {
  if (typeof a === 'string') return printf(a, b);
  const x = Number(a);
  const y = Number(b);
  if (y === 0) raise('ZeroDivisionError', 'modulo by zero');
  const r = x % y;
  return r !== 0 && r < 0 !== y < 0 ? r + y : r;
}

export function div(a: unknown, b: unknown): number {
  if (Number(b) === 0) raise('ZeroDivisionError', 'division by zero');
  return Number(a) / Number(b);
}

export function floordiv(a: unknown, b: unknown): number {
  if (Number(b) === 0) raise('ZeroDivisionError', 'integer division or modulo by zero');
  return Math.floor(Number(a) / Number(b));
}

export function eq(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (isNone(a) || isNone(b)) return isNone(a) && isNone(b);
  if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((v, i) => eq(v, b[i]));
  const na = typeof a === 'number' || typeof a === 'boolean';
  const nb = typeof b === 'number' || typeof b === 'boolean';
  return na && nb && Number(a) === Number(b);
}

// a < b: numbers and texts as they are, lists element by element; other mixes are a TypeError.
export function compare(a: unknown, b: unknown): number {
  if (Array.isArray(a) && Array.isArray(b)) {
    for (let i = 0; i < Math.min(a.length, b.length); i++) {
      const c = compare(a[i], b[i]);
      if (c) return c;
    }
    return a.length - b.length;
  }
  const ka = typeof a === 'boolean' ? 'number' : typeof a;
  const kb = typeof b === 'boolean' ? 'number' : typeof b;
  if (ka === kb && (ka === 'number' || ka === 'string')) {
    const x = a as number;
    const y = b as number;
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return raise('TypeError', `'<' not supported between instances of '${typeName(a)}' and '${typeName(b)}'`);
}

// `item in container`.
export function contains(container: unknown, item: unknown): boolean {
  if (Array.isArray(container)) return container.some((v) => eq(v, item));
  if (typeof container === 'string') return typeof item === 'string' && container.includes(item);
  if (container instanceof Set || container instanceof Map) return container.has(item);
  if (isTyped(container)) return Array.prototype.includes.call(container, item);
  if (container !== null && typeof container === 'object') return hasOwn(container, normKey(item));
  return raise('TypeError', `argument of type '${typeName(container)}' is not iterable`);
}

// ---- text forms

// Python's repr of a float: the shortest digits, fixed between 1e-4 and 1e16.
function floatText(x: number): string {
  if (Number.isInteger(x) && Math.abs(x) < 1e16) return x.toFixed(0);
  const [mant, expText] = x.toExponential().split('e');
  const exp = Number(expText);
  if (exp < -4 || exp >= 16) return `${mant}e${exp < 0 ? '-' : '+'}${String(Math.abs(exp)).padStart(2, '0')}`;
  return String(x);
}

export function numberText(x: number): string {
  if (x === Infinity) return 'inf';
  if (x === -Infinity) return '-inf';
  if (x !== x) return 'nan';
  if (Number.isInteger(x)) return Math.abs(x) < 1e21 ? x.toFixed(0) : BigInt(x).toString();
  return floatText(x);
}

export function str(x: unknown): string {
  if (typeof x === 'string') return x;
  if (isNone(x)) return 'None';
  if (x === true) return 'True';
  if (x === false) return 'False';
  if (typeof x === 'number') return numberText(x);
  if (Array.isArray(x)) return '[' + x.map(repr).join(', ') + ']';
  if (x instanceof Set) return x.size ? '{' + [...x].map(repr).join(', ') + '}' : 'set()';
  if (x instanceof Map) return '{' + [...x].map(([k, v]) => `${repr(k)}: ${repr(v)}`).join(', ') + '}';
  if (x instanceof PyError) return x.text;
  if (isDict(x)) return '{' + Object.keys(x).map((k) => `${repr(dictKey(k))}: ${repr(x[k])}`).join(', ') + '}';
  if (typeof x === 'function') return `<function ${x.name || 'lambda'}>`;
  const own = (x as { __str__?: unknown }).__str__;
  if (typeof own === 'function') return String(own.call(x));
  return safeText(x);
}

export function repr(x: unknown): string {
  if (typeof x === 'string') return "'" + x.replace(/\\/g, '\\\\').replace(/'/g, "\\'").replace(/\n/g, '\\n') + "'";
  return str(x);
}

