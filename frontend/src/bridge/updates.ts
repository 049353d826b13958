// The desktop shell's updater: the release manifest is checked and a signed release
// installed by the core; relaunch starts the new program.
import { invoke, insideApp } from './ipc';
import { transport } from './transport';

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

// Whether this page runs inside the program, where the updater can be asked.
export function updatesOffered(): boolean {
  return insideApp();
}

// The application's version as the desktop shell reports it; empty when it cannot be read,
// "web preview" outside the desktop window (a browser tab or the loopback serve mode).
export async function appVersion(): Promise<string> {
  if (transport().kind !== 'desktop') return 'web preview';
  try {
    const v = await invoke('plugin/app/version');
    return typeof v === 'string' ? v : '';
  } catch {
    return '';
  }
}

// The process restarts; no answer comes back.
export function relaunch(): void {
  invoke('relaunch').catch(() => {});
}
