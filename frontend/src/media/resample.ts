// Four-point cubic resampling to 48 kHz that joins buffers without a seam.
export const RATE = 48_000;

export class Resampler {
  private readonly step: number;
  private hist = new Float32Array(0);
  private dropped = 0; // source samples no longer held
  private produced = 0; // output samples so far

  constructor(readonly sourceRate: number) {
    this.step = sourceRate / RATE;
  }

  push(input: Float32Array): Float32Array {
    if (this.sourceRate === RATE) return input.slice();
    const data = new Float32Array(this.hist.length + input.length);
    data.set(this.hist);
    data.set(input, this.hist.length);
    const len = data.length;
    // Positions are absolute (n x step) so that chunked and one-go runs do the same sums.
    const estimate = Math.max(0, Math.ceil((this.dropped + len - this.produced * this.step) / this.step) + 1);
    const out = new Float32Array(estimate);
    let count = 0;
    for (;;) {
      const t = this.produced * this.step;
      const whole = Math.floor(t);
      const i = whole - this.dropped;
      if (i + 2 >= len) break;
      const r = t - whole;
      const y0 = data[i > 0 ? i - 1 : 0]; // the very first sample has no left neighbour
      const y1 = data[i];
      const y2 = data[i + 1];
      const y3 = data[i + 2];
      out[count++] = y1 + 0.5 * r * (y2 - y0 + r * (2 * y0 - 5 * y1 + 4 * y2 - y3 + r * (3 * (y1 - y2) + y3 - y0)));
      this.produced++;
    }
    // Keep from the sample before the next position on.
    const next = Math.floor(this.produced * this.step) - this.dropped - 1;
    const keep = Math.max(0, Math.min(len, next));
    this.hist = data.slice(keep);
    this.dropped += keep;
    return count === out.length ? out : out.slice(0, count);
  }
}
