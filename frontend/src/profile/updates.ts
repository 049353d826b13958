// Background updates: a check 8 s after start and every 6 hours; a newer release is
// downloaded and installed at once (the shell checks its signature) and the bar offers a
// restart. One install per run (the running program still has the old version, so a later
// check would offer the same release again); after "Later" nothing is checked until the next start.
import { signal, type Signal } from '@preact/signals';
import type { UpdateInfo } from '../bridge';

export const FIRST_CHECK_MS = 8000;
export const CHECK_EVERY_MS = 21_600_000;

export interface UpdaterDeps {
  check: () => Promise<UpdateInfo | null>;
  install: () => Promise<void>;
  setTimer: (fn: () => void, ms: number) => unknown;
  clearTimer: (handle: unknown) => void;
}

export function createUpdater(deps: UpdaterDeps) {
  // The version that waits for the restart, shown in the bar; null while the bar is hidden.
  const ready: Signal<string | null> = signal(null);
  let started = false;
  let installed = '';
  let quiet = false;
  let timer: unknown = null;
  let busy = false;

  const schedule = (ms: number) => {
    if (timer !== null) deps.clearTimer(timer);
    timer = deps.setTimer(() => {
      timer = null;
      void check();
    }, ms);
  };

  async function check(): Promise<void> {
    if (quiet || installed || busy) return;
    busy = true;
    try {
      const found = await deps.check();
      const version = found?.available ? String(found.version ?? '') : '';
      if (version) {
        await deps.install();
        installed = version;
        ready.value = version;
      }
    } catch {
      // the next check runs as scheduled
    } finally {
      busy = false;
    }
    // No check runs while an installed update waits for the restart.
    if (!installed && !quiet) schedule(CHECK_EVERY_MS);
  }

  return {
    ready,
    start(): void {
      if (started) return;
      started = true;
      schedule(FIRST_CHECK_MS);
    },
    later(): void {
      ready.value = null;
      quiet = true;
      if (timer !== null) deps.clearTimer(timer);
      timer = null;
    },
  };
}

export type Updater = ReturnType<typeof createUpdater>;
