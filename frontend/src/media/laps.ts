// A stopwatch for the benchmarks: time between laps is added to the named stage of a record
// the caller hands in. Without a record it does nothing, so the work pays only a branch.
export type StageTimes = Record<string, number>;

export interface Laps {
  // Charges the time since the last lap (or `timed`) to `stage`.
  lap(stage: string): void;
  // Adds the time an awaited piece of work took to `stage`, outside the lap sequence.
  timed<T>(stage: string, work: Promise<T>): Promise<T>;
  add(stage: string, amount: number): void;
}

const none: Laps = { lap() {}, timed: (_s, w) => w, add() {} };

export function laps(into: StageTimes | undefined): Laps {
  if (!into) return none;
  let last = performance.now();
  const add = (stage: string, amount: number) => void (into[stage] = (into[stage] ?? 0) + amount);
  return {
    lap(stage) {
      const now = performance.now();
      add(stage, now - last);
      last = now;
    },
    async timed(stage, work) {
      const began = performance.now();
      try {
        return await work;
      } finally {
        add(stage, performance.now() - began);
      }
    },
    add,
  };
}
