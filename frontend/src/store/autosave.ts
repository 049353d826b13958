// The editor's autosave: one pending project, saved 800 ms after the last change.
import type { ProjectRecord } from '../edit/model';
import { saveProject } from './projects';

const DELAY = 800;
const RETRY = 3000;

let pending: ProjectRecord | null = null;
let timer: ReturnType<typeof setTimeout> | null = null;
const listeners = new Set<(saved: boolean) => void>();

function tell(saved: boolean): void {
  for (const fn of [...listeners]) {
    try {
      fn(saved);
    } catch {
      // a listener's fault is its own
    }
  }
}

export function scheduleSave(project: ProjectRecord): void {
  pending = project;
  tell(false);
  if (timer) clearTimeout(timer);
  timer = setTimeout(() => void flushSave(), DELAY);
}

export async function flushSave(): Promise<void> {
  if (timer) clearTimeout(timer);
  timer = null;
  const project = pending;
  if (!project) return;
  pending = null;
  try {
    await saveProject({ ...project, updated: Date.now() });
    if (!pending) tell(true);
  } catch {
    if (!pending) pending = project;
    if (timer) clearTimeout(timer);
    timer = setTimeout(() => void flushSave(), RETRY);
  }
}

export function onSaveState(listener: (saved: boolean) => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

export function hasPendingSave(): boolean {
  return pending !== null;
}

// Leaving the page or the window flushes what is pending.
export function flushOnLeave(): void {
  if (typeof window === 'undefined') return;
  const flush = () => void flushSave();
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);
  window.addEventListener('beforeunload', flush);
  window.addEventListener('blur', flush);
}
