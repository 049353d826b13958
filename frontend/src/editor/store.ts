// The open project while the editor shows it: one setter, undo and redo, the one live clip edit.
import type { ProjectRecord, Timeline } from '../edit/model';
import type { ClipEdit } from '../edit/ops';
import { recordChange, redoStep, startHistory, undoStep, type History } from './history';
import { settleProject } from './setter';

export interface SetOptions {
  // Background results (face tracks, proxies, transcripts) change the project without an undo step.
  step?: boolean;
}

export interface EditorStore {
  project(): ProjectRecord;
  set(next: ProjectRecord | ((p: ProjectRecord) => ProjectRecord), options?: SetOptions): void;
  setTimeline(update: Timeline | ((tl: Timeline) => Timeline)): void;
  // A result that took a while: applied only while this project is still open and, for a whole
  // timeline, only to the timeline it was computed from.
  applyLate(projectId: string, from: Timeline | null, update: (p: ProjectRecord) => ProjectRecord): boolean;
  undo(): boolean;
  redo(): boolean;
  canUndo(): boolean;
  canRedo(): boolean;
  // The one live clip edit of the inspector and the stage: a newer one commits the older first.
  live(edit: ClipEdit | null): void;
  // The live edit changed its clip in place: the scene gets a fresh object so the preview redraws.
  touch(): void;
  commitLive(): void;
  // The live edit still open, if any.
  editing(): ClipEdit | null;
  close(): void;
  subscribe(listener: () => void): () => void;
}

export interface StoreDeps {
  onChange: (p: ProjectRecord) => void;
  now?: () => number;
  isOpen?: (id: string) => boolean;
}

export function createEditorStore(initial: ProjectRecord, deps: StoreDeps): EditorStore {
  const now = deps.now ?? (() => performance.now());
  let current = initial;
  let history: History<ProjectRecord> = startHistory(initial);
  let edit: ClipEdit | null = null;
  let closed = false;
  const listeners = new Set<() => void>();
  const tell = () => {
    for (const fn of [...listeners]) fn();
  };

  const put = (next: ProjectRecord, step: boolean, settle = true) => {
    if (closed) return;
    const settled = settle ? settleProject(current, next) : next;
    if (settled === current) return;
    current = settled;
    history = recordChange(history, settled, now(), step);
    deps.onChange(settled);
    tell();
  };

  const commitLive = () => {
    const e = edit;
    edit = null;
    if (!e) return;
    e.commit((update) => put({ ...current, tl: update(current.tl) }, true));
  };

  const store: EditorStore = {
    project: () => current,
    set(next, options = {}) {
      const value = typeof next === 'function' ? next(current) : next;
      put(value, options.step !== false);
    },
    setTimeline(update) {
      const tl = typeof update === 'function' ? update(current.tl) : update;
      if (tl !== current.tl) put({ ...current, tl }, true);
    },
    applyLate(projectId, from, update) {
      if (closed || current.id !== projectId || (deps.isOpen && !deps.isOpen(projectId))) return false;
      if (from && from !== current.tl) return false;
      put(update(current), false);
      return true;
    },
    undo() {
      commitLive();
      const u = undoStep(history);
      if (!u) return false;
      history = u.history;
      current = u.project;
      deps.onChange(current);
      tell();
      return true;
    },
    redo() {
      commitLive();
      const r = redoStep(history);
      if (!r) return false;
      history = r.history;
      current = r.project;
      deps.onChange(current);
      tell();
      return true;
    },
    canUndo: () => history.past.length > 0 || !!edit,
    canRedo: () => history.future.length > 0,
    live(next) {
      if (edit && edit !== next) commitLive();
      edit = next;
    },
    touch() {
      if (closed) return;
      // The clip changed in place; a fresh timeline object makes every view draw it again.
      current = { ...current, tl: { ...current.tl } };
      history = { ...history, last: current };
      tell();
    },
    commitLive,
    editing: () => edit,
    close() {
      commitLive();
      closed = true;
      listeners.clear();
    },
    subscribe(fn) {
      listeners.add(fn);
      return () => listeners.delete(fn);
    },
  };
  return store;
}
