// Where in one shared screen recording each device beat plays, so that the recording moves
// forward and no part of it is shown twice.

export interface PlacementWish {
  from?: number;
  len: number;
  taps?: boolean;
}

const r3 = (v: number) => Math.round(v * 1000) / 1000;

// Weighted pool-adjacent-violators: the closest non-decreasing list.
function nonDecreasing(values: number[], weights: number[]): number[] {
  const blocks: { v: number; w: number; n: number }[] = [];
  values.forEach((v, i) => {
    blocks.push({ v, w: weights[i], n: 1 });
    while (blocks.length > 1 && blocks[blocks.length - 2].v > blocks[blocks.length - 1].v) {
      const b = blocks.pop()!;
      const a = blocks.pop()!;
      const w = a.w + b.w;
      blocks.push({ v: (a.v * a.w + b.v * b.w) / w, w, n: a.n + b.n });
    }
  });
  return blocks.flatMap((b) => Array<number>(b.n).fill(b.v));
}

// Start and playing length of each wish in a medium of `mediumLen` seconds (Infinity when unknown).
export function placeInMedium(wishes: PlacementWish[], mediumLen = Infinity): { start: number; play: number }[] {
  const limit = Number.isFinite(mediumLen) && mediumLen > 0 ? mediumLen : Infinity;
  const wanted: number[] = [];
  const weights: number[] = [];
  wishes.forEach((w, i) => {
    const given = typeof w.from === 'number' && Number.isFinite(w.from) && w.from >= 0;
    wanted.push(given ? w.from! : i ? wanted[i - 1] + wishes[i - 1].len : 0);
    weights.push(given ? (w.taps ? 4 : 1) : 0.001);
  });
  const starts = nonDecreasing(wanted, weights);
  for (let i = 1; i < starts.length; i++) {
    const prevLen = wishes[i - 1].len;
    starts[i] = Math.max(starts[i], starts[i - 1] + Math.min(0.6, prevLen));
    const prevEnd = starts[i - 1] + prevLen;
    if (starts[i] > prevEnd && starts[i] - prevEnd < 1) starts[i] = prevEnd;
  }
  for (let i = starts.length - 1; i >= 0; i--) {
    const own = Math.min(0.6, wishes[i].len);
    const cap = i + 1 < starts.length ? starts[i + 1] - own : limit - own;
    starts[i] = Math.max(0, Math.min(starts[i], cap));
  }
  return starts.map((s, i) => {
    const next = i + 1 < starts.length ? starts[i + 1] : limit;
    return { start: r3(s), play: r3(Math.min(wishes[i].len, next - s)) };
  });
}
