// A long result is put in only while the project is still open with the timeline it was made from.
import type { ProjectRecord, Timeline } from '../edit/model';
import type { EditorStore } from '../editor/store';

export const STALE = 'The edit changed while this was working, so its result was left out. Try again.';

// Applies a project made from `from` (an undo step); false when the user changed the edit meanwhile.
export function applyIfCurrent(store: EditorStore, id: string, from: Timeline, next: ProjectRecord): boolean {
  const now = store.project();
  if (now.id !== id || now.tl !== from) return false;
  store.set(next);
  return true;
}
