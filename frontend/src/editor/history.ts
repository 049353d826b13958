// Undo history of the open project: whole records, changes less than 500 ms apart form one step.
export const HISTORY_STEPS = 150;
export const STEP_GAP_MS = 500;

export interface History<T> {
  past: T[];
  future: T[];
  // The project as last seen; undo and redo set it to what they apply, so applying is not a step.
  last: T;
  // Time of the last change that was recorded as part of a step.
  at: number;
}

export function startHistory<T>(project: T): History<T> {
  return { past: [], future: [], last: project, at: -Infinity };
}

// Called after every change of the project. `step: false` (background results) only remembers it.
export function recordChange<T>(h: History<T>, project: T, now: number, step = true): History<T> {
  if (project === h.last) return h;
  if (!step) return { ...h, last: project };
  if (now - h.at > STEP_GAP_MS || !h.past.length) {
    const past = [...h.past, h.last];
    if (past.length > HISTORY_STEPS) past.splice(0, past.length - HISTORY_STEPS);
    return { past, future: [], last: project, at: now };
  }
  // Same step as the one before: redo is gone all the same, the record changed under it.
  return { ...h, future: [], last: project, at: now };
}

export function undoStep<T>(h: History<T>): { history: History<T>; project: T } | null {
  if (!h.past.length) return null;
  const project = h.past[h.past.length - 1];
  return { project, history: { past: h.past.slice(0, -1), future: [...h.future, h.last], last: project, at: -Infinity } };
}

export function redoStep<T>(h: History<T>): { history: History<T>; project: T } | null {
  if (!h.future.length) return null;
  const project = h.future[h.future.length - 1];
  return { project, history: { past: [...h.past, h.last], future: h.future.slice(0, -1), last: project, at: -Infinity } };
}
