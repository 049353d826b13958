import { describe, expect, it } from 'vitest';
import type { ProjectRecord } from '../../src/edit/model';
import { ClipEdit, patchClip } from '../../src/edit/ops';
import { createEditorStore } from '../../src/editor/store';
import { mainClip, timelineOf } from '../edit/helpers';

function setup() {
  const tl = timelineOf([mainClip('m1', 0, 10)], { broll: [{ id: 'b', kind: 'video', src: 'x', in: 0, at: 2, dur: 2 }] });
  const project = { id: 'p1', name: 'One', tl, media: {} } as unknown as ProjectRecord;
  let clock = 0;
  const seen: ProjectRecord[] = [];
  const store = createEditorStore(project, { onChange: (p) => seen.push(p), now: () => clock });
  return { store, project, seen, tick: (ms: number) => (clock += ms) };
}
const brollAt = (p: ProjectRecord) => p.tl.tracks[1].clips[0];

describe('editor store', () => {
  it('undo commits a pending live edit first, then takes back exactly that edit', () => {
    const { store, project, tick } = setup();
    const before = structuredClone(project);
    const edit = new ClipEdit(brollAt(store.project()), 'broll');
    store.live(edit);
    edit.fx({ scale: 1.4 });
    store.touch();
    edit.fx({ scale: 1.8 });
    store.touch();
    tick(1000);
    expect(store.undo()).toBe(true);
    // The record comes back as it was, not the in-place change the live edit made.
    expect(store.project().tl).toEqual(before.tl);
    expect(store.redo()).toBe(true);
    expect(brollAt(store.project()).fx).toEqual({ scale: 1.8 });
    expect(store.redo()).toBe(false);
  });

  it('late results apply only to the same project and, for a timeline, an unchanged one', () => {
    const { store, tick } = setup();
    const from = store.project().tl;
    store.setTimeline((tl) => patchClip(tl, 'broll', 'b', { at: 5 }));
    tick(1000);
    expect(store.applyLate('p1', from, (p) => ({ ...p, tl: { ...p.tl, duration: 99 } }))).toBe(false);
    expect(store.applyLate('other', null, (p) => ({ ...p, name: 'x' }))).toBe(false);
    expect(store.applyLate('p1', null, (p) => ({ ...p, faces: {} as never }))).toBe(true);
    // A background result is not a step: one undo goes back past the move.
    expect(store.undo()).toBe(true);
    expect(brollAt(store.project()).at).toBe(2);
    expect(store.canUndo()).toBe(false);
  });

  it('after closing, nothing changes the project any more', () => {
    const { store, seen } = setup();
    store.close();
    store.set((p) => ({ ...p, name: 'Two' }));
    expect(seen).toEqual([]);
  });
});
