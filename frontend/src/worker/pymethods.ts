// Methods called on values: lists, texts, sets and dictionaries answer Python's methods; any other
// value its own method of that name.
import { formatText } from './pyformat';
import {
  MAX_ITEMS,
  PyDict,
  compare,
  contains,
  dictKey,
  eq,
  isDict,
  isNone,
  iterate,
  normKey,
  raise,
  repr,
  setProp,
  splitKw,
  str,
  toList,
  tooMany,
  truth,
  typeName,
} from './py';

type Method = (self: never, ...args: unknown[]) => unknown;

const intArg = (v: unknown, dflt: number) => (isNone(v) ? dflt : Math.trunc(Number(v)));

// Stable sort with a key and Python's reverse (equal items keep their order either way).
export function sortList(list: unknown[], key: unknown, reverse: unknown): unknown[] {
  const keyed = list.map((v, i) => ({ v, i, k: typeof key === 'function' ? key(v) : v }));
  const back = truth(reverse);
  keyed.sort((a, b) => (back ? compare(b.k, a.k) : compare(a.k, b.k)) || a.i - b.i);
  for (let i = 0; i < list.length; i++) list[i] = keyed[i].v;
  return list;
}

const WS = ' \t\n\r\x0b\x0c';

function stripSet(s: string, chars: unknown, left: boolean, right: boolean): string {
  const set = isNone(chars) ? WS : str(chars);
  let a = 0;
  let b = s.length;
  if (left) while (a < b && set.includes(s[a])) a++;
  if (right) while (b > a && set.includes(s[b - 1])) b--;
  return s.slice(a, b);
}

function split(s: string, sep: unknown, maxsplit: unknown): string[] {
  const max = intArg(maxsplit, -1);
  if (isNone(sep)) {
    const out: string[] = [];
    let rest = s.replace(/^\s+/, '');
    while (rest) {
      if (max >= 0 && out.length >= max) {
        out.push(rest.replace(/\s+$/, ''));
        break;
      }
      const m = /\s+/.exec(rest);
      if (!m) {
        out.push(rest);
        break;
      }
      out.push(rest.slice(0, m.index));
      rest = rest.slice(m.index + m[0].length);
    }
    return out;
  }
  const d = str(sep);
  if (d === '') raise('ValueError', 'empty separator');
  const parts = s.split(d);
  if (max < 0 || parts.length <= max + 1) return parts;
  return [...parts.slice(0, max), parts.slice(max).join(d)];
}

function justify(s: string, width: unknown, fill: unknown, how: 'l' | 'r' | 'c'): string {
  const w = intArg(width, 0);
  const f = isNone(fill) ? ' ' : str(fill);
  const n = w - s.length;
  if (n <= 0) return s;
  if (how === 'l') return s + f.repeat(n);
  if (how === 'r') return f.repeat(n) + s;
  const left = Math.floor(n / 2) + (n & w & 1);
  return f.repeat(left) + s + f.repeat(n - left);
}

function count(s: string, sub: string): number {
  if (sub === '') return s.length + 1;
  let n = 0;
  for (let i = s.indexOf(sub); i >= 0; i = s.indexOf(sub, i + sub.length)) n++;
  return n;
}

const LIST: Record<string, Method> = {
  append: (l: unknown[], v) => {
    if (l.length >= MAX_ITEMS) tooMany();
    l.push(v);
  },
  extend: (l: unknown[], it) => {
    const items = toList(it);
    if (l.length + items.length > MAX_ITEMS) tooMany();
    for (const v of items) l.push(v);
  },
  insert: (l: unknown[], i, v) => {
    let k = intArg(i, 0);
    if (k < 0) k += l.length;
    l.splice(Math.min(Math.max(k, 0), l.length), 0, v);
  },
  pop: (l: unknown[], i) => {
    if (!l.length) raise('IndexError', 'pop from empty list');
    let k = intArg(i, -1);
    if (k < 0) k += l.length;
    if (k < 0 || k >= l.length) raise('IndexError', 'pop index out of range');
    return l.splice(k, 1)[0];
  },
  index: (l: unknown[], v) => {
    const k = l.findIndex((x) => eq(x, v));
    return k < 0 ? raise('ValueError', 'not in list') : k;
  },
  remove: (l: unknown[], v) => {
    const k = l.findIndex((x) => eq(x, v));
    if (k < 0) raise('ValueError', 'not in list');
    l.splice(k, 1);
  },
  count: (l: unknown[], v) => l.filter((x) => eq(x, v)).length,
  sort: (l: unknown[], ...args) => {
    const [, named] = splitKw(args);
    sortList(l, named.key, named.reverse);
  },
  reverse: (l: unknown[]) => {
    l.reverse();
  },
  copy: (l: unknown[]) => l.slice(),
  clear: (l: unknown[]) => {
    l.length = 0;
  },
};

const TEXT: Record<string, Method> = {
  join: (s: string, it) => toList(it).map(str).join(s),
  split: (s: string, ...args) => {
    const [pos, named] = splitKw(args);
    return split(s, named.sep ?? pos[0], named.maxsplit ?? pos[1]);
  },
  strip: (s: string, c) => stripSet(s, c, true, true),
  lstrip: (s: string, c) => stripSet(s, c, true, false),
  rstrip: (s: string, c) => stripSet(s, c, false, true),
  lower: (s: string) => s.toLowerCase(),
  upper: (s: string) => s.toUpperCase(),
  title: (s: string) => s.toLowerCase().replace(/(^|[^A-Za-z])([a-z])/g, (_m, a: string, b: string) => a + b.toUpperCase()),
  capitalize: (s: string) => (s ? s[0].toUpperCase() + s.slice(1).toLowerCase() : s),
  startswith: (s: string, p) => (Array.isArray(p) ? p.some((x) => s.startsWith(str(x))) : s.startsWith(str(p))),
  endswith: (s: string, p) => (Array.isArray(p) ? p.some((x) => s.endsWith(str(x))) : s.endsWith(str(p))),
  replace: (s: string, a, b) => s.split(str(a)).join(str(b)),
  find: (s: string, sub) => s.indexOf(str(sub)),
  index: (s: string, sub) => {
    const k = s.indexOf(str(sub));
    return k < 0 ? raise('ValueError', 'substring not found') : k;
  },
  count: (s: string, sub) => count(s, str(sub)),
  isdigit: (s: string) => /^\d+$/.test(s),
  zfill: (s: string, w) => {
    const n = intArg(w, 0);
    const signed = s[0] === '-' || s[0] === '+';
    const body = signed ? s.slice(1) : s;
    return (signed ? s[0] : '') + body.padStart(n - (signed ? 1 : 0), '0');
  },
  center: (s: string, w, f) => justify(s, w, f, 'c'),
  ljust: (s: string, w, f) => justify(s, w, f, 'l'),
  rjust: (s: string, w, f) => justify(s, w, f, 'r'),
  format: (s: string, ...args) => formatText(s, args),
};

const SET: Record<string, Method> = {
  add: (s: Set<unknown>, v) => {
    s.add(v);
  },
  discard: (s: Set<unknown>, v) => {
    s.delete(v);
  },
  remove: (s: Set<unknown>, v) => {
    if (!s.delete(v)) raise('KeyError', repr(v));
  },
  copy: (s: Set<unknown>) => new Set(s),
  update: (s: Set<unknown>, ...its) => {
    for (const it of its) for (const v of iterate(it)) s.add(v);
  },
  clear: (s: Set<unknown>) => {
    s.clear();
  },
  pop: (s: Set<unknown>) => {
    for (const v of s) {
      s.delete(v);
      return v;
    }
    return raise('KeyError', 'pop from an empty set');
  },
};

const own = (d: object, k: string) => Object.prototype.hasOwnProperty.call(d, k);

// dict.update and dict(...): a mapping or pairs, then named entries.
export function updateDict(d: Record<string, unknown>, source: unknown, named: Record<string, unknown>): void {
  if (!isNone(source)) {
    if (source instanceof Map) for (const [k, v] of source) setProp(d, normKey(k), v);
    else if (isDict(source)) for (const k of Object.keys(source)) setProp(d, k, source[k]);
    else
      for (const pair of iterate(source)) {
        const [k, v] = toList(pair);
        setProp(d, normKey(k), v);
      }
  }
  for (const k of Object.keys(named)) setProp(d, k, named[k]);
}

const DICT: Record<string, Method> = {
  get: (d: Record<string, unknown>, k, dflt) => {
    const key = normKey(k);
    return own(d, key) ? d[key] : (dflt ?? null);
  },
  items: (d: Record<string, unknown>) => Object.keys(d).map((k) => [dictKey(k), d[k]]),
  keys: (d: Record<string, unknown>) => Object.keys(d).map(dictKey),
  values: (d: Record<string, unknown>) => Object.keys(d).map((k) => d[k]),
  update: (d: Record<string, unknown>, ...args) => {
    const [pos, named] = splitKw(args);
    updateDict(d, pos[0], named);
  },
  setdefault: (d: Record<string, unknown>, k, dflt) => {
    const key = normKey(k);
    if (!own(d, key)) setProp(d, key, dflt ?? null);
    return d[key];
  },
  pop: (d: Record<string, unknown>, ...args) => {
    const key = normKey(args[0]);
    if (own(d, key)) {
      const v = d[key];
      delete d[key];
      return v;
    }
    return args.length > 1 ? args[1] : raise('KeyError', key);
  },
  copy: (d: Record<string, unknown>) => {
    const c = d instanceof PyDict ? new PyDict() : {};
    updateDict(c as Record<string, unknown>, d, {});
    return c;
  },
  clear: (d: Record<string, unknown>) => {
    for (const k of Object.keys(d)) delete d[k];
  },
};

function tableOf(x: unknown): Record<string, Method> | null {
  if (Array.isArray(x)) return LIST;
  if (typeof x === 'string') return TEXT;
  if (x instanceof Set) return SET;
  if (isDict(x)) return DICT;
  return null;
}

// x.name(...args) with Python's meaning.
export function method(x: unknown, name: string, ...args: unknown[]): unknown {
  const table = tableOf(x);
  if (table && own(table, name)) return table[name](x as never, ...args);
  const f = x === null || x === undefined ? undefined : (x as Record<string, unknown>)[name];
  if (typeof f === 'function') return f.apply(x, args);
  return raise('AttributeError', `'${typeName(x)}' object has no attribute '${name}'`);
}

// The dictionary class answers its methods to programs that call them directly; a key of the
// same name still wins when read as a member.
for (const name of Object.keys(DICT)) {
  Object.defineProperty(PyDict.prototype, name, {
    value: function (this: Record<string, unknown>, ...args: unknown[]) {
      return DICT[name](this as never, ...args);
    },
    writable: true,
    configurable: true,
  });
}
