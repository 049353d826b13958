// Modules of the drawing run time: a registry of initialisers, a cache reset before every
// program load, the table of device versions, and the built-in modules.
import { Random, shared } from './pyrandom';
import { PyDict, iterate, isNone, kw, pyfunc, raise, setProp, splitKw, toList } from './py';

export class PyModule extends PyDict {}

type Init = (m: PyModule) => void;
const registry = new Map<string, Init>();
let cache = new Map<string, PyModule>();

export function registerModule(name: string, init: Init): void {
  registry.set(name, init);
}

export const moduleRegistered = (name: string) => registry.has(name);

// Every program gets fresh modules sized for it; registrations stay.
export function resetModules(): void {
  cache = new Map();
}

export function importModule(name: string): PyModule {
  const hit = cache.get(name);
  if (hit) return hit;
  const init = registry.get(name);
  const dot = name.lastIndexOf('.');
  if (!init && !(dot < 0 && [...registry.keys()].some((k) => k.startsWith(name + '.')))) raise('ImportError', `No module named '${name}'`);
  const m = new PyModule();
  setProp(m, '__name__', name);
  cache.set(name, m);
  init?.(m);
  if (name.startsWith('library.')) setProp(importModule('library'), name.slice('library.'.length), m);
  return m;
}

export function importFrom(moduleName: string, member: string): unknown {
  const m = importModule(moduleName);
  if (Object.prototype.hasOwnProperty.call(m, member)) return m[member];
  if (registry.has(`${moduleName}.${member}`)) return importModule(`${moduleName}.${member}`);
  return raise('ImportError', `cannot import name '${member}' from '${moduleName}'`);
}

export function importStar(moduleName: string, into: Record<string, unknown>): void {
  const m = importModule(moduleName);
  const names = Array.isArray(m.__all__) ? (m.__all__ as unknown[]).map(String) : Object.keys(m).filter((k) => !k.startsWith('_'));
  for (const k of names) setProp(into, k, m[k]);
}

// Device versions: hand-written routines that a kit module asks for by "module.function".
type Factory = (m: PyModule) => unknown;
const devices = new Map<string, Factory>();

export function registerDevice(name: string, factory: Factory): void {
  devices.set(name, factory);
}

export function deviceVersion(m: PyModule, fn: string): unknown {
  const name = `${String(m.__name__)}.${fn}`;
  const f = devices.get(name);
  if (!f) return raise('NotImplementedError', `${name} has no device version`);
  return f(m);
}

const fill = (m: PyModule, members: Record<string, unknown>) => {
  for (const k of Object.keys(members)) setProp(m, k, members[k]);
};

// ---- math

const num = (x: unknown) => Number(x);
const domain = () => raise('ValueError', 'math domain error');

// Abramowitz and Stegun 7.1.26.
export function erf(x: number): number {
  const s = x < 0 ? -1 : 1;
  const a = Math.abs(x);
  const t = 1 / (1 + 0.3275911 * a);
  const y = 1 - ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t + 0.254829592) * t * Math.exp(-a * a);
  return s * y;
}

function gcd(...args: unknown[]): number {
  let g = 0;
  for (const v of args) {
    let b = Math.abs(Math.trunc(num(v)));
    while (b) [g, b] = [b, g % b];
  }
  return g;
}

registerModule('math', (m) =>
  fill(m, {
    pi: Math.PI,
    e: Math.E,
    tau: 2 * Math.PI,
    inf: Infinity,
    nan: NaN,
    sqrt: (x: unknown) => (num(x) < 0 ? domain() : Math.sqrt(num(x))),
    sin: Math.sin,
    cos: Math.cos,
    tan: Math.tan,
    asin: (x: unknown) => (Math.abs(num(x)) > 1 ? domain() : Math.asin(num(x))),
    acos: (x: unknown) => (Math.abs(num(x)) > 1 ? domain() : Math.acos(num(x))),
    atan: Math.atan,
    atan2: Math.atan2,
    sinh: Math.sinh,
    cosh: Math.cosh,
    tanh: Math.tanh,
    exp: Math.exp,
    expm1: Math.expm1,
    log1p: (x: unknown) => (num(x) <= -1 ? domain() : Math.log1p(num(x))),
    log: (x: unknown, base?: unknown) => {
      if (!(num(x) > 0) || (!isNone(base) && !(num(base) > 0 && num(base) !== 1))) return domain();
      return isNone(base) ? Math.log(num(x)) : Math.log(num(x)) / Math.log(num(base));
    },
    log10: (x: unknown) => (num(x) > 0 ? Math.log10(num(x)) : domain()),
    log2: (x: unknown) => (num(x) > 0 ? Math.log2(num(x)) : domain()),
    floor: Math.floor,
    ceil: Math.ceil,
    trunc: Math.trunc,
    fabs: Math.abs,
    pow: (x: unknown, y: unknown) => num(x) ** num(y),
    hypot: Math.hypot,
    radians: (x: unknown) => (num(x) * Math.PI) / 180,
    degrees: (x: unknown) => (num(x) * 180) / Math.PI,
    copysign: (x: unknown, y: unknown) => {
      const neg = num(y) < 0 || Object.is(num(y), -0);
      return neg ? -Math.abs(num(x)) : Math.abs(num(x));
    },
    isfinite: (x: unknown) => Number.isFinite(num(x)),
    isnan: (x: unknown) => Number.isNaN(num(x)),
    isinf: (x: unknown) => Math.abs(num(x)) === Infinity,
    fmod: (x: unknown, y: unknown) => (num(y) === 0 ? domain() : num(x) % num(y)),
    modf: (x: unknown) => {
      const v = num(x);
      const i = Math.trunc(v);
      return [v - i, i];
    },
    gcd,
    dist: (p: unknown, q: unknown) => {
      const a = toList(p).map(num);
      const b = toList(q).map(num);
      return Math.hypot(...a.map((v, i) => v - b[i]));
    },
    erf: (x: unknown) => erf(num(x)),
  }),
);

// ---- numpy (the few functions the kit uses)

const each = (f: (x: number) => number) => (x: unknown) => (Array.isArray(x) ? x.map((v) => f(num(v))) : f(num(x)));

export function interp(x: unknown, xp: unknown, fp: unknown): unknown {
  const xs = toList(xp).map(num);
  const fs = toList(fp).map(num);
  const one = (v: number) => {
    if (!xs.length) return NaN;
    if (v <= xs[0]) return fs[0];
    if (v >= xs[xs.length - 1]) return fs[fs.length - 1];
    let i = 1;
    while (xs[i] < v) i++;
    const u = (v - xs[i - 1]) / (xs[i] - xs[i - 1]);
    return fs[i - 1] + u * (fs[i] - fs[i - 1]);
  };
  return Array.isArray(x) ? x.map((v) => one(num(v))) : one(num(x));
}

registerModule('numpy', (m) =>
  fill(m, {
    pi: Math.PI,
    e: Math.E,
    inf: Infinity,
    interp,
    clip: (x: unknown, lo: unknown, hi: unknown) => each((v) => Math.min(Math.max(v, num(lo)), num(hi)))(x),
    sqrt: each(Math.sqrt),
    sin: each(Math.sin),
    cos: each(Math.cos),
    abs: each(Math.abs),
    float32: (x: unknown) => Math.fround(num(x)),
    float64: num,
    uint8: (x: unknown) => Math.trunc(num(x)) & 255,
    int32: (x: unknown) => Math.trunc(num(x)) | 0,
  }),
);

// ---- colorsys (Python's formulas)

// x % 1.0 as Python computes it for floats.
function pyMod1(x: number): number {
  const r = x % 1;
  return r < 0 ? r + 1 : r;
}

export function rgbToHls(r: number, g: number, b: number): [number, number, number] {
  const maxc = Math.max(r, g, b);
  const minc = Math.min(r, g, b);
  const sumc = maxc + minc;
  const rangec = maxc - minc;
  const l = sumc / 2;
  if (minc === maxc) return [0, l, 0];
  const s = l <= 0.5 ? rangec / sumc : rangec / (2 - maxc - minc);
  const rc = (maxc - r) / rangec;
  const gc = (maxc - g) / rangec;
  const bc = (maxc - b) / rangec;
  const h = r === maxc ? bc - gc : g === maxc ? 2 + rc - bc : 4 + gc - rc;
  return [pyMod1(h / 6), l, s];
}

function hlsPart(m1: number, m2: number, hue: number): number {
  const h = ((hue % 1) + 1) % 1;
  if (h < 1 / 6) return m1 + (m2 - m1) * h * 6;
  if (h < 0.5) return m2;
  if (h < 2 / 3) return m1 + (m2 - m1) * (2 / 3 - h) * 6;
  return m1;
}

export function hlsToRgb(h: number, l: number, s: number): [number, number, number] {
  if (s === 0) return [l, l, l];
  const m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const m1 = 2 * l - m2;
  return [hlsPart(m1, m2, h + 1 / 3), hlsPart(m1, m2, h), hlsPart(m1, m2, h - 1 / 3)];
}

function rgbToHsv(r: number, g: number, b: number): [number, number, number] {
  const maxc = Math.max(r, g, b);
  const minc = Math.min(r, g, b);
  const v = maxc;
  if (minc === maxc) return [0, 0, v];
  const rangec = maxc - minc;
  const s = rangec / maxc;
  const rc = (maxc - r) / rangec;
  const gc = (maxc - g) / rangec;
  const bc = (maxc - b) / rangec;
  const h = r === maxc ? bc - gc : g === maxc ? 2 + rc - bc : 4 + gc - rc;
  return [pyMod1(h / 6), s, v];
}

function hsvToRgb(h: number, s: number, v: number): [number, number, number] {
  if (s === 0) return [v, v, v];
  const i = Math.floor(h * 6);
  const f = h * 6 - i;
  const p = v * (1 - s);
  const q = v * (1 - s * f);
  const t = v * (1 - s * (1 - f));
  switch (((i % 6) + 6) % 6) {
    case 0:
      return [v, t, p];
    case 1:
      return [q, v, p];
    case 2:
      return [p, v, t];
    case 3:
      return [p, q, v];
    case 4:
      return [t, p, v];
    default:
      return [v, p, q];
  }
}

const triple = (f: (a: number, b: number, c: number) => [number, number, number]) => (a: unknown, b: unknown, c: unknown) => f(num(a), num(b), num(c));

registerModule('colorsys', (m) =>
  fill(m, { rgb_to_hls: triple(rgbToHls), hls_to_rgb: triple(hlsToRgb), rgb_to_hsv: triple(rgbToHsv), hsv_to_rgb: triple(hsvToRgb) }),
);

// ---- functools and itertools

const unchanged = (...args: unknown[]) => (typeof args[0] === 'function' ? args[0] : (f: unknown) => f);

registerModule('functools', (m) =>
  fill(m, {
    wraps: () => (f: unknown) => f,
    lru_cache: unchanged,
    cache: unchanged,
    partial:
      (f: (...a: unknown[]) => unknown, ...bound: unknown[]) =>
      (...args: unknown[]) => {
        const [b0, bn] = splitKw(bound);
        const [a0, an] = splitKw(args);
        const named = { ...bn, ...an };
        return Object.keys(named).length ? f(...b0, ...a0, kw(named)) : f(...b0, ...a0);
      },
    reduce: (f: (a: unknown, b: unknown) => unknown, it: unknown, ...init: unknown[]) => {
      const items = toList(it);
      if (!init.length && !items.length) raise('TypeError', 'reduce() of empty iterable with no initial value');
      let acc = init.length ? init[0] : items.shift();
      for (const v of items) acc = f(acc, v);
      return acc;
    },
  }),
);

function product(iterables: unknown[], repeat?: unknown): unknown[][] {
  const pools = iterables.map(toList);
  const times = isNone(repeat) ? 1 : Math.trunc(Number(repeat));
  const all: unknown[][] = [];
  for (let i = 0; i < times; i++) all.push(...pools);
  let out: unknown[][] = [[]];
  for (const pool of all) out = out.flatMap((head) => pool.map((v) => [...head, v]));
  return out;
}

function combinations(it: unknown, r: unknown): unknown[][] {
  const pool = toList(it);
  const k = Math.trunc(Number(r));
  const out: unknown[][] = [];
  const pick = (start: number, head: unknown[]) => {
    if (head.length === k) {
      out.push(head);
      return;
    }
    for (let i = start; i < pool.length; i++) pick(i + 1, [...head, pool[i]]);
  };
  if (k >= 0 && k <= pool.length) pick(0, []);
  return out;
}

registerModule('itertools', (m) =>
  fill(m, {
    product: pyfunc('*iterables, repeat', product),
    combinations,
    chain: (...its: unknown[]) => its.flatMap((it) => [...iterate(it)]),
    count: () => raise('NotImplementedError', 'itertools.count'),
  }),
);

// ---- random

function randomMembers(g: Random): Record<string, unknown> {
  return {
    random: () => g.random(),
    uniform: (a: unknown, b: unknown) => g.uniform(a, b),
    choice: (s: unknown) => g.choice(s),
    randint: (a: unknown, b: unknown) => g.randint(a, b),
    randrange: (a: unknown, b?: unknown, c?: unknown) => g.randrange(a, b, c),
    gauss: (mu?: unknown, sigma?: unknown) => g.gauss(mu, sigma),
    shuffle: (x: unknown[]) => g.shuffle(x),
    sample: (p: unknown, k: unknown) => g.sample(p, k),
    seed: (s?: unknown) => g.seed(s),
  };
}

// random.Random(seed) works called as a function or with new.
function RandomClass(this: unknown, seed?: unknown): Random {
  return new Random(seed);
}
RandomClass.prototype = Random.prototype;

registerModule('random', (m) => fill(m, { ...randomMembers(shared), Random: RandomClass }));

// ---- modules the kit imports for nothing but their names

for (const name of ['inspect', 'hashlib', 'json', 'difflib', 'sys']) registerModule(name, () => {});
registerModule('os', (m) => setProp(m, 'path', new PyModule()));
