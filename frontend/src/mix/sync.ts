// Where another camera's recording sits against the main one: the two loudness envelopes are
// cross-correlated. Every coarse lag at once through an FFT, so two one-hour takes line up in
// well under a second; the fine lags near the best coarse one are few and scored directly.

export interface SyncResult {
  offset: number;
  score: number;
  margin: number;
}

function blocks(env: ArrayLike<number>, a: number): Float64Array {
  const n = Math.ceil(env.length / a);
  const out = new Float64Array(n);
  for (let b = 0; b < n; b++) {
    let m = -Infinity;
    for (let k = b * a; k < Math.min(env.length, (b + 1) * a); k++) {
      const v = Number(env[k]);
      if (v > m) m = v;
    }
    out[b] = Math.max(-60, Number.isFinite(m) ? m : -60);
  }
  let mean = 0;
  for (const v of out) mean += v;
  mean /= n || 1;
  let dev = 0;
  for (const v of out) dev += (v - mean) ** 2;
  dev = Math.sqrt(dev / (n || 1)) || 1;
  for (let i = 0; i < n; i++) out[i] = (out[i] - mean) / dev;
  return out;
}

// In-place iterative radix-2 FFT over separate real and imaginary arrays.
function fft(re: Float64Array, im: Float64Array, inverse: boolean): void {
  const n = re.length;
  for (let i = 1, j = 0; i < n; i++) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let len = 2; len <= n; len <<= 1) {
    const ang = ((inverse ? 2 : -2) * Math.PI) / len;
    const wr = Math.cos(ang);
    const wi = Math.sin(ang);
    for (let i = 0; i < n; i += len) {
      let cr = 1;
      let ci = 0;
      for (let k = 0; k < len / 2; k++) {
        const a = i + k;
        const b = a + len / 2;
        const xr = re[b] * cr - im[b] * ci;
        const xi = re[b] * ci + im[b] * cr;
        re[b] = re[a] - xr;
        im[b] = im[a] - xi;
        re[a] += xr;
        im[a] += xi;
        const t = cr * wr - ci * wi;
        ci = cr * wi + ci * wr;
        cr = t;
      }
    }
  }
  if (inverse) for (let i = 0; i < n; i++) (re[i] /= n), (im[i] /= n);
}

const overlap = (nx: number, ny: number, lag: number) => Math.min(nx, ny - lag) - Math.max(0, -lag);

// Sums of x[i] * y[i + L] for every lag L in -nx .. ny, through one FFT product.
export function crossSums(x: Float64Array, y: Float64Array): (lag: number) => number {
  let n = 1;
  while (n < x.length + y.length + 1) n <<= 1;
  const xr = new Float64Array(n);
  const xi = new Float64Array(n);
  const yr = new Float64Array(n);
  const yi = new Float64Array(n);
  xr.set(x);
  yr.set(y);
  fft(xr, xi, false);
  fft(yr, yi, false);
  // conj(X) * Y
  for (let k = 0; k < n; k++) {
    const r = xr[k] * yr[k] + xi[k] * yi[k];
    const i = xr[k] * yi[k] - xi[k] * yr[k];
    xr[k] = r;
    xi[k] = i;
  }
  fft(xr, xi, true);
  return (lag) => xr[((lag % n) + n) % n];
}

function directScore(x: Float64Array, y: Float64Array, lag: number, min: number): number {
  const from = Math.max(0, -lag);
  const to = Math.min(x.length, y.length - lag);
  if (to - from < min) return -1;
  let sum = 0;
  for (let i = from; i < to; i++) sum += x[i] * y[i + lag];
  return sum / (to - from);
}

export function syncAngle(main: ArrayLike<number>, other: ArrayLike<number>, step: number): SyncResult {
  const a = Math.max(1, Math.round(0.1 / step));
  const x = blocks(main, a);
  const y = blocks(other, a);
  const min = Math.max(20, Math.floor(0.3 * Math.min(x.length, y.length)));
  const sums = crossSums(x, y);
  const scores = new Map<number, number>();
  let best = 0;
  let bestScore = -Infinity;
  for (let lag = -x.length; lag <= y.length; lag++) {
    const count = overlap(x.length, y.length, lag);
    const s = count < min ? -1 : sums(lag) / count;
    scores.set(lag, s);
    if (s > bestScore) [best, bestScore] = [lag, s];
  }
  let runner = -1;
  for (const [lag, s] of scores) if (Math.abs(lag - best) > 10 && s > runner) runner = s;
  const fx = blocks(main, 1);
  const fy = blocks(other, 1);
  let fine = a * best;
  let fineScore = -Infinity;
  for (let lag = a * (best - 2); lag <= a * (best + 2); lag++) {
    const s = directScore(fx, fy, lag, a * min);
    if (s > fineScore) [fine, fineScore] = [lag, s];
  }
  return { offset: fine * step, score: Math.max(bestScore, fineScore), margin: bestScore - runner };
}

export function angleAccepted(r: SyncResult): boolean {
  return r.score >= 0.6 && r.margin >= 0.15;
}
