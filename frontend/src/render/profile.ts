// Where the time of a frame goes, for the benchmarks. Off unless a benchmark turns it on; then
// every stage boundary waits for the canvas to finish drawing (a one-pixel read) so that the
// raster work lands in the stage that asked for it, not in whichever call happens to flush.
import type { Ctx2D } from './scene';

type Flush = () => void;

interface Clock {
  on: boolean;
  stage: string;
  since: number;
  totals: Map<string, number>;
  flushes: Flush[];
}

const clock: Clock = { on: false, stage: 'other', since: 0, totals: new Map(), flushes: [] };

export function profiling(): boolean {
  return clock.on;
}

export function startProfile(): void {
  clock.on = true;
  clock.stage = 'other';
  clock.totals.clear();
  clock.since = performance.now();
}

// Milliseconds per stage since `startProfile`, and switches the clock off.
export function stopProfile(): Record<string, number> {
  charge();
  clock.on = false;
  return Object.fromEntries(clock.totals);
}

function charge(): void {
  for (const f of clock.flushes) f();
  clock.flushes.length = 0;
  const now = performance.now();
  clock.totals.set(clock.stage, (clock.totals.get(clock.stage) ?? 0) + now - clock.since);
  clock.since = now;
}

// Finishes what `g` has queued (and any other surface registered meanwhile), charges the time
// since the last boundary to the current stage and makes `next` current; answers the old stage.
export function stage(g: Ctx2D | null, next: string): string {
  if (!clock.on) return next;
  if (g) clock.flushes.push(() => void g.getImageData(0, 0, 1, 1));
  const prev = clock.stage;
  charge();
  clock.stage = next;
  return prev;
}

// A surface outside the 2D canvas (the WebGL pass) to finish at the next boundary.
export function flushAtBoundary(f: Flush): void {
  if (clock.on) clock.flushes.push(f);
}
