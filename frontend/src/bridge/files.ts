// File dialogs and local files for media elements.
import { insideApp, invoke } from './ipc';
import { transport } from './transport';

export type FileKind = 'video' | 'audio' | 'image' | 'media';

export const FILE_KINDS: Record<FileKind, string[]> = {
  video: ['mp4', 'mov', 'm4v', 'webm', 'mkv', 'mts', 'm2ts', 'ts', 'mxf'],
  audio: ['mp3', 'm4a', 'aac', 'wav', 'ogg', 'oga', 'opus', 'flac', 'aif', 'aiff', 'caf', 'amr', '3gp', '3ga', 'wma', 'webm', 'weba', 'mp4', 'm4b', 'mov'],
  image: ['jpg', 'jpeg', 'png', 'webp', 'heic'],
  media: ['mp4', 'mov', 'm4v', 'webm', 'mkv', 'mts', 'jpg', 'jpeg', 'png', 'webp'],
};

// The framework-level dialog call: answered by the shell, not by the command table.
export const DIALOG_OPEN = 'plugin/dialog/open';

export async function pickFiles(kind: FileKind, multiple = false): Promise<string[]> {
  if (!insideApp()) throw new Error('Picking files needs the Snipora app (not a browser tab).');
  const answer = await invoke(DIALOG_OPEN, { multiple, filters: [{ name: kind, extensions: FILE_KINDS[kind] }] });
  const paths = answer == null ? [] : Array.isArray(answer) ? answer.map(String) : [String(answer)];
  if (paths.length === 0) return [];
  invoke('remember_access', { paths }).catch(() => {});
  return paths;
}

export function mediaUrl(path: string): string {
  return transport().fileUrl(path);
}

// The last path component, or "video" when there is none.
export function baseName(path: string): string {
  const parts = path.split('/').filter(Boolean);
  return parts.length ? parts[parts.length - 1] : 'video';
}
