// The application's one save queue, wired to the machine: tier limit, keep-awake, storage, locks.
import { keepAwake } from '../bridge/commands';
import { currentTier } from '../media/tier';
import { countEvent } from './events';
import { createSaveQueue } from './queue';
import { runSave, type SaveServices } from './save';

let services: SaveServices | null = null;

// Called once by the application root with the compositor and the caption and font helpers.
export function configureSaving(s: SaveServices): void {
  services = s;
}

const storage = () => {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
};

const locks = typeof navigator !== 'undefined' && navigator.locks ? { request: (name: string, fn: () => Promise<unknown>) => navigator.locks.request(name, fn) } : null;

export const saveQueue = createSaveQueue({
  run: (snap, job, onProgress) => {
    if (!services) throw new Error('Saving is not ready yet. Try again in a moment.');
    return runSave(snap, job, onProgress, services);
  },
  limit: () => currentTier().parallelSaves,
  keepAwake,
  storage: storage(),
  locks,
  count: countEvent,
});
