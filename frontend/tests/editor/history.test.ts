import { describe, expect, it } from 'vitest';
import { HISTORY_STEPS, recordChange, redoStep, startHistory, undoStep, type History } from '../../src/editor/history';

type P = { n: number };
const rec = (h: History<P>, n: number, at: number, step = true) => recordChange(h, { n }, at, step);

describe('undo history', () => {
  it('groups changes less than 500 ms apart and starts a new step after a pause', () => {
    let h = startHistory<P>({ n: 0 });
    h = rec(h, 1, 1000);
    h = rec(h, 2, 1200);
    h = rec(h, 3, 1450); // three nudges within half a second
    h = rec(h, 4, 2500); // a later fourth
    const u1 = undoStep(h)!;
    expect(u1.project.n).toBe(3);
    const u2 = undoStep(u1.history)!;
    expect(u2.project.n).toBe(0);
    expect(undoStep(u2.history)).toBeNull();
  });

  it('keeps 150 steps of 151 changes', () => {
    let h = startHistory<P>({ n: 0 });
    for (let i = 1; i <= 151; i++) h = rec(h, i, i * 1000);
    expect(h.past.length).toBe(HISTORY_STEPS);
    let steps = 0;
    let last: P = h.last;
    for (let u = undoStep(h); u; u = undoStep(u.history)) {
      steps++;
      last = u.project;
    }
    expect(steps).toBe(150);
    expect(last.n).toBe(1);
  });

  it('redoes exactly what was undone, and a new change after undo clears redo', () => {
    const states = [{ n: 0 }, { n: 1 }, { n: 2 }];
    let h = startHistory<P>(states[0]);
    h = recordChange(h, states[1], 1000);
    h = recordChange(h, states[2], 2000);
    const u = undoStep(h)!;
    expect(u.project).toBe(states[1]);
    // The undone record comes back as itself, applying it is not a new step.
    const applied = recordChange(u.history, u.project, 2100);
    expect(applied).toBe(u.history);
    const r = redoStep(applied)!;
    expect(r.project).toBe(states[2]);
    const again = undoStep(r.history)!;
    const fresh = rec(again.history, 9, 2200);
    expect(fresh.future).toEqual([]);
    expect(redoStep(fresh)).toBeNull();
  });

  it('a change right after undo is its own step, not folded into the undone one', () => {
    let h = startHistory<P>({ n: 0 });
    h = rec(h, 1, 1000);
    const u = undoStep(h)!;
    h = rec(u.history, 5, 1100);
    expect(undoStep(h)!.project.n).toBe(0);
  });

  it('background results are remembered without becoming steps', () => {
    let h = startHistory<P>({ n: 0 });
    h = rec(h, 1, 1000);
    h = rec(h, 2, 5000, false);
    expect(h.past.map((p) => p.n)).toEqual([0]);
    expect(h.last.n).toBe(2);
    h = rec(h, 3, 9000);
    expect(h.past.map((p) => p.n)).toEqual([0, 2]);
  });
});
