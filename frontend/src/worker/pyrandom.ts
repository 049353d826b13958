// Python's random numbers: the Mersenne Twister seeded as Python seeds it, so an integer seed
// gives exactly the numbers of Python's generator.
import { fnv1a } from './frame';
import { isNone, raise, str, toList } from './py';

const N = 624;
const M = 397;

// Python's numeric hash of a float: the value as a fraction, modulo 2^61 - 1.
function floatHash(x: number): bigint {
  if (x === Infinity) return 314159n;
  if (x === -Infinity) return -314159n;
  if (x !== x) return 0n;
  const P = (1n << 61n) - 1n;
  const neg = x < 0;
  let m = Math.abs(x);
  let e = 0;
  while (!Number.isInteger(m)) {
    m *= 2;
    e--;
  }
  let h = BigInt(m) % P;
  // 2^-k is 2^(61 - k mod 61) modulo 2^61 - 1.
  const shift = BigInt(((e % 61) + 61) % 61);
  h = ((h << shift) % P + P) % P;
  if (neg) h = -h;
  return h === -1n ? -2n : h;
}

// The seed as Python's non-negative integer, split into 32-bit words from the lowest.
export function seedWords(seed: unknown): number[] {
  let n: bigint;
  if (isNone(seed)) n = 0n;
  else if (typeof seed === 'boolean') n = seed ? 1n : 0n;
  else if (typeof seed === 'number' && Number.isInteger(seed)) n = BigInt(seed);
  else if (typeof seed === 'number') n = floatHash(seed);
  else n = BigInt(fnv1a(str(seed)));
  if (n < 0n) n = -n;
  const words: number[] = [];
  while (n > 0n) {
    words.push(Number(n & 0xffffffffn));
    n >>= 32n;
  }
  return words.length ? words : [0];
}

export class Random {
  private mt = new Uint32Array(N);
  private mti = N + 1;
  private gaussNext: number | null = null;

  constructor(seed?: unknown) {
    this.seed(seed);
  }

  seed(seed?: unknown): void {
    this.initByArray(seedWords(seed));
    this.gaussNext = null;
  }

  private initGenrand(s: number): void {
    const mt = this.mt;
    mt[0] = s >>> 0;
    for (let i = 1; i < N; i++) {
      const p = mt[i - 1] ^ (mt[i - 1] >>> 30);
      mt[i] = (Math.imul(1812433253, p) + i) >>> 0;
    }
    this.mti = N;
  }

  private initByArray(key: number[]): void {
    const mt = this.mt;
    this.initGenrand(19650218);
    let i = 1;
    let j = 0;
    for (let k = Math.max(N, key.length); k > 0; k--) {
      const p = mt[i - 1] ^ (mt[i - 1] >>> 30);
      mt[i] = ((mt[i] ^ Math.imul(p, 1664525)) + key[j] + j) >>> 0;
      i++;
      j++;
      if (i >= N) {
        mt[0] = mt[N - 1];
        i = 1;
      }
      if (j >= key.length) j = 0;
    }
    for (let k = N - 1; k > 0; k--) {
      const p = mt[i - 1] ^ (mt[i - 1] >>> 30);
      mt[i] = ((mt[i] ^ Math.imul(p, 1566083941)) - i) >>> 0;
      i++;
      if (i >= N) {
        mt[0] = mt[N - 1];
        i = 1;
      }
    }
    mt[0] = 0x80000000;
  }

  private genrand(): number {
    const mt = this.mt;
    if (this.mti >= N) {
      let kk = 0;
      for (; kk < N - M; kk++) {
        const y = (mt[kk] & 0x80000000) | (mt[kk + 1] & 0x7fffffff);
        mt[kk] = mt[kk + M] ^ (y >>> 1) ^ (y & 1 ? 0x9908b0df : 0);
      }
      for (; kk < N - 1; kk++) {
        const y = (mt[kk] & 0x80000000) | (mt[kk + 1] & 0x7fffffff);
        mt[kk] = mt[kk + (M - N)] ^ (y >>> 1) ^ (y & 1 ? 0x9908b0df : 0);
      }
      const y = (mt[N - 1] & 0x80000000) | (mt[0] & 0x7fffffff);
      mt[N - 1] = mt[M - 1] ^ (y >>> 1) ^ (y & 1 ? 0x9908b0df : 0);
      this.mti = 0;
    }
    let y = mt[this.mti++];
    y ^= y >>> 11;
    y ^= (y << 7) & 0x9d2c5680;
    y ^= (y << 15) & 0xefc60000;
    y ^= y >>> 18;
    return y >>> 0;
  }

  random(): number {
    const a = this.genrand() >>> 5;
    const b = this.genrand() >>> 6;
    return (a * 67108864 + b) / 9007199254740992;
  }

  getrandbits(k: unknown): number {
    let bits = Math.trunc(Number(k));
    if (bits < 0) raise('ValueError', 'number of bits must be non-negative');
    if (bits === 0) return 0;
    if (bits > 53) raise('OverflowError', 'a drawing number has at most 53 bits');
    if (bits <= 32) return this.genrand() >>> (32 - bits);
    let r = 0;
    let scale = 1;
    while (bits > 0) {
      let w = this.genrand();
      if (bits < 32) w >>>= 32 - bits;
      r += w * scale;
      scale *= 2 ** 32;
      bits -= 32;
    }
    return r;
  }

  private below(n: number): number {
    if (n <= 0) return 0;
    const k = Math.floor(Math.log2(n)) + 1;
    let r = this.getrandbits(k);
    while (r >= n) r = this.getrandbits(k);
    return r;
  }

  uniform(a: unknown, b: unknown): number {
    const x = Number(a);
    return x + (Number(b) - x) * this.random();
  }

  randrange(start: unknown, stop?: unknown, step?: unknown): number {
    const s0 = Math.trunc(Number(start));
    if (isNone(stop)) return this.below(s0);
    const s1 = Math.trunc(Number(stop));
    const st = isNone(step) ? 1 : Math.trunc(Number(step));
    if (st === 0) raise('ValueError', 'zero step for randrange()');
    const width = s1 - s0;
    const n = st === 1 ? width : st > 0 ? Math.floor((width + st - 1) / st) : Math.floor((width + st + 1) / st);
    if (n <= 0) return s0;
    return s0 + st * this.below(n);
  }

  randint(a: unknown, b: unknown): number {
    return this.randrange(a, Math.trunc(Number(b)) + 1);
  }

  choice(seq: unknown): unknown {
    const items = typeof seq === 'string' || Array.isArray(seq) ? seq : toList(seq);
    if (!items.length) raise('IndexError', 'empty sequence');
    return items[this.below(items.length)];
  }

  shuffle(x: unknown[]): void {
    for (let i = x.length - 1; i > 0; i--) {
      const j = this.below(i + 1);
      const t = x[i];
      x[i] = x[j];
      x[j] = t;
    }
  }

  sample(population: unknown, k: unknown): unknown[] {
    const pool0 = toList(population);
    const n = pool0.length;
    const count = Math.trunc(Number(k));
    if (!(count >= 0 && count <= n)) raise('ValueError', 'Sample larger than population or is negative');
    const result = new Array<unknown>(count);
    let setsize = 21;
    if (count > 5) setsize += 4 ** Math.ceil(Math.log(count * 3) / Math.log(4));
    if (n <= setsize) {
      const pool = pool0.slice();
      for (let i = 0; i < count; i++) {
        const j = this.below(n - i);
        result[i] = pool[j];
        pool[j] = pool[n - i - 1];
      }
    } else {
      const selected = new Set<number>();
      for (let i = 0; i < count; i++) {
        let j = this.below(n);
        while (selected.has(j)) j = this.below(n);
        selected.add(j);
        result[i] = pool0[j];
      }
    }
    return result;
  }

  gauss(mu: unknown = 0, sigma: unknown = 1): number {
    let z = this.gaussNext;
    this.gaussNext = null;
    if (z === null) {
      const x2pi = this.random() * 2 * Math.PI;
      const g2rad = Math.sqrt(-2 * Math.log(1 - this.random()));
      z = Math.cos(x2pi) * g2rad;
      this.gaussNext = Math.sin(x2pi) * g2rad;
    }
    return Number(mu) + z * Number(sigma);
  }

  normalvariate(mu: unknown = 0, sigma: unknown = 1): number {
    return this.gauss(mu, sigma);
  }

  triangular(low: unknown = 0, high: unknown = 1, mode?: unknown): number {
    let lo = Number(low);
    let hi = Number(high);
    const u0 = this.random();
    if (hi === lo) return lo;
    let c = isNone(mode) ? 0.5 : (Number(mode) - lo) / (hi - lo);
    let u = u0;
    if (u > c) {
      u = 1 - u;
      c = 1 - c;
      [lo, hi] = [hi, lo];
    }
    return lo + (hi - lo) * Math.sqrt(u * c);
  }
}

// The module-level functions share one generator, seeded with 0 when the worker starts and
// not seeded again between programs.
export const shared = new Random(0);
