// A slider that rewrites the timeline hands in every move; the timeline takes only the newest
// value, at most once a frame.
export interface PerFrame<T> {
  push: (v: T) => void;
  cancel: () => void;
}

export function latestPerFrame<T>(apply: (v: T) => void, raf: (cb: () => void) => number = (cb) => requestAnimationFrame(cb), caf: (id: number) => void = (id) => cancelAnimationFrame(id)): PerFrame<T> {
  let id = 0;
  let next: T;
  return {
    push(v) {
      next = v;
      if (id) return;
      id = raf(() => {
        id = 0;
        apply(next);
      });
    },
    cancel() {
      if (id) caf(id);
      id = 0;
    },
  };
}
