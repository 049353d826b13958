// The gallery's commands: the folder walk, the companion picture reader, its presence, the
// thumbnail folder, and the folder dialog.
import { insideApp, invoke, withListener } from './ipc';
import { DIALOG_OPEN } from './files';

// [path, size in bytes, modification time in ms since the epoch]
export type GalleryScanRow = [string, number, number];

export async function galleryScan(dir: string): Promise<GalleryScanRow[]> {
  const rows = await invoke('gallery_scan', { dir });
  return Array.isArray(rows) ? (rows as GalleryScanRow[]) : [];
}

// The reader's replies, in the order they came; `onCount` hears how many so far.
export function galleryProbe(paths: string[], want: number, onCount?: (n: number) => void): Promise<unknown[]> {
  return withListener(
    'gallery-progress',
    (n) => {
      if (typeof n === 'number') onCount?.(n);
    },
    async () => {
      const answer = await invoke('gallery_probe', { paths, want });
      const list = typeof answer === 'string' ? JSON.parse(answer) : answer;
      return Array.isArray(list) ? list : [];
    },
  );
}

export async function galleryReady(): Promise<boolean> {
  if (!insideApp()) return false;
  try {
    return (await invoke('gallery_ready')) === true;
  } catch {
    return false;
  }
}

export async function galleryClear(): Promise<void> {
  await invoke('gallery_clear');
}

export async function chooseFolder(title = 'Choose the folder with your photos and videos'): Promise<string | null> {
  if (!insideApp()) return null;
  const answer = await invoke(DIALOG_OPEN, { directory: true, multiple: false, title });
  const path = Array.isArray(answer) ? answer[0] : answer;
  if (typeof path !== 'string' || !path) return null;
  invoke('remember_access', { paths: [path] }).catch(() => {});
  return path;
}

// Where the picture analyser's model pack is downloaded from; "" outside the app.
export async function packBase(): Promise<string> {
  if (!insideApp()) return '';
  try {
    return String((await invoke('pack_base')) ?? '');
  } catch {
    return '';
  }
}
