// The application's one save queue, wired to the machine: tier limit, keep-awake, storage, locks.
import { keepAwake } from '../bridge/commands';
import { invoke } from '../bridge/ipc';
import { captionCharLimit, loadFontsFor } from '../render';
import { renderCompositor } from './compositor';
import { currentTier } from '../media/tier';
import { countEvent } from './events';
import { createSaveQueue } from './queue';
import { runSave, type SaveServices } from './save';
import { configureRender } from '../render/input';

let services: SaveServices = {
  compositor: renderCompositor,
  loadFonts: (sample, opts) => loadFontsFor(opts, sample),
  captionLimit: captionCharLimit,
};

// The parts built elsewhere (voice transcripts of voice-overs, sound-effect layers) join here.
// The preview is wired with the same, so it shows what the saved video will be.
export function configureSaving(more: Partial<SaveServices>): void {
  services = { ...services, ...more };
  configureRender(more);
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
  run: (snap, job, onProgress, onFile) => runSave(snap, job, onProgress, services, onFile),
  limit: () => currentTier().parallelSaves,
  keepAwake,
  storage: storage(),
  locks,
  count: countEvent,
  discard: async (path) => {
    await invoke('export_cancel', { path });
  },
});
