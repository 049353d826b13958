// The desktop shell's updater: the release manifest is checked and a signed release
// installed by the core; relaunch starts the new program.
import { invoke } from './ipc';

export interface UpdateInfo {
  available: boolean;
  version: string;
  currentVersion: string;
  body: string;
  date: string;
}

export async function checkForUpdate(): Promise<UpdateInfo | null> {
  return ((await invoke('plugin/updater/check')) as UpdateInfo | null) ?? null;
}

export async function installUpdate(): Promise<void> {
  await invoke('plugin/updater/download_and_install');
}

// The process restarts; no answer comes back.
export function relaunch(): void {
  invoke('relaunch').catch(() => {});
}
