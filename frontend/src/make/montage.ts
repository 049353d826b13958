// When nobody speaks: the footage cut to its best moments, and those cuts snapped to the
// music's beats.
import type { Span } from '../edit/transcript';
import { nearestBeat } from '../mix/tempo';
import { interestAt, motionNear, type SightReport } from './sight';

const round2 = (x: number) => Math.round(x * 100) / 100;
const round3 = (x: number) => Math.round(x * 1000) / 1000;

interface Window {
  a: number;
  b: number;
  score: number;
}

// The mean brightness of the samples inside [a, b); the nearest sample when none lies inside.
function brightness(r: SightReport, a: number, b: number): number {
  const { step, bright } = r.signals;
  if (!bright.length) return 1;
  let sum = 0;
  let count = 0;
  for (let i = Math.max(0, Math.ceil(a / step - 1e-9)); i < bright.length && i * step < b; i++) {
    sum += bright[i];
    count++;
  }
  if (count) return sum / count;
  return bright[Math.max(0, Math.min(bright.length - 1, Math.round((a + b) / 2 / step)))];
}

// Source spans [start, end] of the best moments for about `target` seconds, or null when the
// footage gives fewer than two.
export function noTalkMontage(r: SightReport, duration: number, target: number, spaces: boolean): [number, number][] | null {
  if (!(duration > 0)) return null;
  if (duration <= 1.15 * target && !r.moments.length) return null;
  const edges = [0, ...r.signals.cuts.filter((t) => t > 0.3 && t < duration - 0.3), duration];
  const piece = spaces ? 6 : 4;
  const stride = Math.max(0.25, r.signals.step);
  const windows: Window[] = [];
  for (let i = 0; i + 1 < edges.length; i++) {
    const length = edges[i + 1] - edges[i];
    const parts = Math.max(1, Math.round(length / (1.6 * piece)));
    for (let j = 0; j < parts; j++) {
      const a = edges[i] + (j * length) / parts;
      const b = a + length / parts;
      if (b - a < 0.6) continue;
      if (brightness(r, a, b) < 0.06) continue;
      if (r.moments.some((m) => m.t >= a - 0.6 && m.t <= b + 0.6 && m.interest <= 0.1)) continue;
      const L = Math.min(b - a, spaces ? 4.5 : b - a > 6 ? 3 : 2.4);
      let best: Window | null = null;
      let bestMotion = -Infinity;
      for (let s = a; s + L <= b + 0.01; s += stride) {
        const m = motionNear(r.signals, s + L / 2);
        if (m > bestMotion) {
          bestMotion = m;
          best = { a: s, b: s + L, score: 0 };
        }
      }
      if (!best) continue;
      best.score = interestAt(r, (best.a + best.b) / 2);
      windows.push(best);
    }
  }
  const taken: Window[] = [];
  let total = 0;
  for (const w of [...windows].sort((x, y) => y.score - x.score)) {
    if (total >= target) break;
    if (taken.length >= 3 && w.score < 0.25) continue;
    taken.push(w);
    total += w.b - w.a;
  }
  if (taken.length < 2) return null;
  return taken.sort((x, y) => x.a - y.a).map((w) => [round2(w.a), round2(w.b)]);
}

// Each span ends on the beat nearest its natural end, when one falls between a second into it
// and a little past its end (never into the next span or past the footage).
export function snapToBeats(spans: Span[], beats: number[], duration: number): Span[] {
  if (beats.length < 4) return spans.map(([a, b]) => [a, b]);
  let i = 0;
  return spans.map(([start, end], k) => {
    const length = end - start;
    const next = k + 1 < spans.length ? spans[k + 1][0] : duration;
    const natural = i + length;
    const latest = i + Math.min(length + 0.4, next - start, duration - start);
    const near = beats.filter((b) => b >= i + 1 && b <= latest);
    const beat = near.length ? nearestBeat(near, natural, Infinity) : null;
    const len = beat === null ? length : beat - i;
    i += len;
    return [start, round3(start + len)];
  });
}
