// Python's builtins for the drawing kit; programs see a few of them by name.
import { fnv1a } from './frame';
import { formatValue } from './pyformat';
import { sortList, updateDict } from './pymethods';
import {
  MAX_ITEMS,
  PyDict,
  PyError,
  PyIterator,
  add,
  catches,
  compare,
  errors,
  floordiv,
  isDict,
  isNone,
  isTyped,
  iterate,
  kw,
  len,
  mod,
  raise,
  repr,
  setProp,
  splitKw,
  str,
  toList,
  tooMany,
  truth,
  typeName,
  type ErrorMaker,
} from './py';

export function range(...args: unknown[]): number[] {
  const n = args.map((v) => Math.trunc(Number(v)));
  const [start, stop, step] = n.length <= 1 ? [0, n[0] ?? 0, 1] : [n[0], n[1], n[2] ?? 1];
  if (step === 0) raise('ValueError', 'range() arg 3 must not be zero');
  if (!Number.isFinite(start) || !Number.isFinite(stop)) raise('OverflowError', 'range() needs finite numbers');
  const count = step > 0 ? Math.max(0, Math.ceil((stop - start) / step)) : Math.max(0, Math.ceil((start - stop) / -step));
  if (count > MAX_ITEMS) tooMany();
  const out = new Array<number>(count);
  for (let i = 0; i < count; i++) out[i] = start + i * step;
  return out;
}

function extreme(sign: 1 | -1, args: unknown[]): unknown {
  const [pos, named] = splitKw(args);
  const items = pos.length === 1 ? toList(pos[0]) : pos;
  if (!items.length) {
    if ('default' in named) return named.default;
    return raise('ValueError', 'empty sequence');
  }
  const key = typeof named.key === 'function' ? (named.key as (v: unknown) => unknown) : null;
  let best = items[0];
  let bestKey = key ? key(best) : best;
  for (let i = 1; i < items.length; i++) {
    const k = key ? key(items[i]) : items[i];
    if (sign * compare(k, bestKey) > 0) {
      best = items[i];
      bestKey = k;
    }
  }
  return best;
}

export const min = (...args: unknown[]) => extreme(-1, args);
export const max = (...args: unknown[]) => extreme(1, args);

export function sum(it: unknown, start: unknown = 0): unknown {
  let total = start;
  for (const v of iterate(it)) total = add(total, v);
  return total;
}

// Halves go to the even neighbour, also after scaling by 10^n.
export function round(x: unknown, n?: unknown): number {
  const v = Number(x);
  if (!Number.isFinite(v)) {
    if (isNone(n)) raise(v !== v ? 'ValueError' : 'OverflowError', 'cannot convert float ' + str(v) + ' to integer');
    return v;
  }
  const digits = isNone(n) ? 0 : Math.trunc(Number(n));
  const f = 10 ** Math.abs(digits);
  const y = digits >= 0 ? v * f : v / f;
  let r = Math.round(y);
  if (Math.abs(y - Math.trunc(y)) === 0.5) r = 2 * Math.round(y / 2);
  if (Object.is(r, -0)) r = 0;
  return digits === 0 ? r : digits > 0 ? r / f : r * f;
}

export function int(x: unknown = 0, base?: unknown): number {
  if (typeof x === 'boolean') return x ? 1 : 0;
  if (typeof x === 'number') {
    if (!Number.isFinite(x)) raise(x !== x ? 'ValueError' : 'OverflowError', `cannot convert float ${str(x)} to integer`);
    return Math.trunc(x) || 0;
  }
  if (typeof x === 'string') {
    const b = isNone(base) ? 10 : Math.trunc(Number(base));
    let t = x.trim().replace(/_/g, '').toLowerCase();
    let sign = 1;
    if (t[0] === '-' || t[0] === '+') {
      sign = t[0] === '-' ? -1 : 1;
      t = t.slice(1);
    }
    const prefix = b === 16 ? '0x' : b === 8 ? '0o' : b === 2 ? '0b' : '';
    if (prefix && t.startsWith(prefix)) t = t.slice(2);
    const digits = '0123456789abcdefghijklmnopqrstuvwxyz'.slice(0, b);
    if (!t || [...t].some((c) => !digits.includes(c))) raise('ValueError', `invalid literal for int() with base ${b}: ${repr(x)}`);
    return sign * parseInt(t, b);
  }
  return raise('TypeError', `int() argument must be a string or a number, not '${typeName(x)}'`);
}

export function float(x: unknown = 0): number {
  if (typeof x === 'number') return x;
  if (typeof x === 'boolean') return x ? 1 : 0;
  if (typeof x === 'string') {
    const t = x.trim().toLowerCase().replace(/_/g, '');
    if (t === 'inf' || t === '+inf' || t === 'infinity' || t === '+infinity') return Infinity;
    if (t === '-inf' || t === '-infinity') return -Infinity;
    if (t === 'nan' || t === '+nan' || t === '-nan') return NaN;
    const v = Number(t);
    if (t === '' || !Number.isFinite(v) || /^0[xob]/.test(t.replace(/^[-+]/, ''))) raise('ValueError', `could not convert string to float: ${repr(x)}`);
    return v;
  }
  return raise('TypeError', `float() argument must be a string or a real number, not '${typeName(x)}'`);
}

export const bool = (x: unknown) => truth(x);
export const list = (x?: unknown) => (x === undefined ? [] : toList(x));
export const tuple = list;
export const set = (x?: unknown) => new Set(x === undefined ? [] : toList(x));
export const frozenset = set;

export function dict(...args: unknown[]): PyDict {
  const [pos, named] = splitKw(args);
  const d = new PyDict();
  updateDict(d, pos[0], named);
  return d;
}

export function dictOf(o: unknown): PyDict {
  const d = new PyDict();
  if (o !== null && typeof o === 'object') for (const k of Object.keys(o)) setProp(d, k, (o as Record<string, unknown>)[k]);
  return d;
}

export function sorted(x: unknown, ...args: unknown[]): unknown[] {
  const [pos, named] = splitKw(args);
  return sortList(toList(x), named.key ?? pos[0], named.reverse ?? pos[1]);
}

export const reversed = (x: unknown) => toList(x).reverse();

export function enumerate(x: unknown, start: unknown = 0): unknown[][] {
  let i = Number(start);
  return toList(x).map((v) => [i++, v]);
}

export function zip(...its: unknown[]): unknown[][] {
  const lists = its.map(toList);
  const n = lists.length ? Math.min(...lists.map((l) => l.length)) : 0;
  const out: unknown[][] = [];
  for (let i = 0; i < n; i++) out.push(lists.map((l) => l[i]));
  return out;
}

export function any(x: unknown): boolean {
  for (const v of iterate(x)) if (truth(v)) return true;
  return false;
}

export function all(x: unknown): boolean {
  for (const v of iterate(x)) if (!truth(v)) return false;
  return true;
}

export function map(f: (...a: unknown[]) => unknown, ...its: unknown[]): unknown[] {
  return zip(...its).map((args) => f(...args));
}

export function filter(f: unknown, it: unknown): unknown[] {
  return toList(it).filter((v) => (isNone(f) ? truth(v) : truth((f as (v: unknown) => unknown)(v))));
}

export const abs = (x: unknown) => Math.abs(Number(x));

export function divmod(a: unknown, b: unknown): [number, number] {
  return [floordiv(a, b), mod(a, b) as number];
}

export function pow(x: unknown, y: unknown, m?: unknown): number {
  if (isNone(m)) return Number(x) ** Number(y);
  const md = BigInt(Math.trunc(Number(m)));
  if (md === 0n) raise('ValueError', 'pow() 3rd argument cannot be 0');
  let base = ((BigInt(Math.trunc(Number(x))) % md) + md) % md;
  let e = BigInt(Math.trunc(Number(y)));
  if (e < 0n) raise('ValueError', 'pow() negative exponent with a modulus');
  let r = 1n;
  while (e > 0n) {
    if (e & 1n) r = (r * base) % md;
    base = (base * base) % md;
    e >>= 1n;
  }
  return mod(Number(r), Number(md)) as number;
}

export const hash = (x: unknown) => (typeof x === 'number' ? x : fnv1a(str(x)));

const ids = new WeakMap<object, number>();
let nextId = 1;
export function id(x: unknown): number {
  if (x === null || (typeof x !== 'object' && typeof x !== 'function')) return hash(x);
  let v = ids.get(x as object);
  if (v === undefined) ids.set(x as object, (v = nextId++));
  return v;
}

export function hasattr(x: unknown, name: unknown): boolean {
  return !isNone(x) && str(name) in Object(x);
}

export function getattr(x: unknown, name: unknown, ...dflt: unknown[]): unknown {
  const k = str(name);
  if (!isNone(x) && k in Object(x)) return (x as Record<string, unknown>)[k];
  if (dflt.length) return dflt[0];
  return raise('AttributeError', `'${typeName(x)}' object has no attribute '${k}'`);
}

export function setattr(x: unknown, name: unknown, v: unknown): void {
  if (x === null || (typeof x !== 'object' && typeof x !== 'function')) raise('AttributeError', `'${typeName(x)}' object has no attribute '${str(name)}'`);
  setProp(x as object, str(name), v);
}

export const iter = (x: unknown) => (x instanceof PyIterator ? x : new PyIterator(iterate(x)));

export function next(it: unknown, ...dflt: unknown[]): unknown {
  const r = (it as Iterator<unknown>).next();
  if (!r.done) return r.value;
  if (dflt.length) return dflt[0];
  return raise('StopIteration', '');
}

export const chr = (n: unknown) => String.fromCodePoint(Math.trunc(Number(n)));

export function ord(c: unknown): number {
  const s = str(c);
  if ([...s].length !== 1) raise('TypeError', `ord() expected a character, but string of length ${s.length} found`);
  return s.codePointAt(0)!;
}

export const callable = (x: unknown) => typeof x === 'function';
export const format = (v: unknown, spec: unknown = '') => formatValue(v, str(spec));
export const print = (..._args: unknown[]) => undefined;
export const object = () => new PyDict();

export class Slice {
  constructor(
    readonly start: unknown,
    readonly stop: unknown,
    readonly step: unknown,
  ) {}
}
export const slice = (a: unknown, b?: unknown, c?: unknown) => (b === undefined ? new Slice(null, a, null) : new Slice(a, b, c ?? null));
export const superCall = () => raise('NotImplementedError', 'super');

// The types that isinstance knows by their values.
const KINDS = new Map<unknown, (x: unknown) => boolean>([
  [int, (x) => (typeof x === 'number' && Number.isInteger(x)) || typeof x === 'boolean'],
  [float, (x) => typeof x === 'number'],
  [str, (x) => typeof x === 'string'],
  [bool, (x) => typeof x === 'boolean'],
  [list, (x) => Array.isArray(x)],
  [tuple, (x) => Array.isArray(x)],
  [dict, (x) => isDict(x) || x instanceof Map],
  [set, (x) => x instanceof Set],
]);

export function isinstance(x: unknown, types: unknown): boolean {
  for (const t of Array.isArray(types) ? types : [types]) {
    const known = KINDS.get(t);
    if (known) {
      if (known(x)) return true;
    } else if (typeof t === 'function' && 'pyType' in t) {
      if (x instanceof PyError && catches(x, t as ErrorMaker)) return true;
    } else if (typeof t === 'function' && x !== null && typeof x === 'object' && x instanceof (t as new () => unknown)) return true;
  }
  return false;
}

export function type(x: unknown): unknown {
  for (const [t, test] of KINDS) if (t !== tuple && t !== bool && test(x) && !(t === int && typeof x === 'boolean')) return t;
  if (typeof x === 'boolean') return bool;
  if (isNone(x)) return null;
  return (x as { constructor?: unknown }).constructor ?? null;
}

export const BUILTINS: Record<string, unknown> = {
  range,
  len,
  min,
  max,
  sum,
  abs,
  round,
  int,
  float,
  str,
  bool,
  list,
  tuple,
  dict,
  set,
  frozenset,
  sorted,
  reversed,
  enumerate,
  zip,
  any,
  all,
  map,
  filter,
  isinstance,
  hasattr,
  getattr,
  setattr,
  iter,
  next,
  divmod,
  pow,
  chr,
  ord,
  callable,
  type,
  hash,
  id,
  repr,
  format,
  print,
  object,
  slice,
  super: superCall,
  kw,
  dictOf,
  ...errors,
};

// What a drawing program sees of them, beside `kw`, `library` and `dictOf`.
export const PROGRAM_BUILTINS = ['range', 'len', 'min', 'max', 'sum', 'abs', 'round', 'int', 'float', 'zip', 'enumerate', 'sorted', 'reversed', 'any', 'all', 'list', 'dict', 'str', 'divmod'];
