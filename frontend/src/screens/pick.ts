// Turning a picked or dropped path into the video of the create screen.
import { listen, pickFiles } from '../bridge';
import { formatForSize, nameWithoutExtension, sourceFromPath } from './source';
import { format, hovering, message, opening, picked, screen, videoName } from './state';

function readMetadata(url: string): void {
  if (!url || typeof document === 'undefined') return;
  const video = document.createElement('video');
  video.preload = 'metadata';
  video.muted = true;
  video.onloadedmetadata = () => {
    if (picked.value?.url === url && video.videoWidth > 0) format.value = formatForSize(video.videoWidth, video.videoHeight);
    video.removeAttribute('src');
    video.load();
  };
  video.src = url;
}

export function usePath(path: string): void {
  const source = sourceFromPath(path);
  picked.value = source;
  message.value = '';
  screen.value = 'create';
  if (!videoName.value) videoName.value = nameWithoutExtension(source.name);
  readMetadata(source.url);
}

export async function chooseVideo(): Promise<void> {
  if (opening.value) return;
  opening.value = true;
  try {
    const paths = await pickFiles('video');
    if (paths.length) usePath(paths[0]);
  } catch (e) {
    message.value = e instanceof Error ? e.message : String(e);
  } finally {
    opening.value = false;
  }
}

interface DropPayload {
  paths?: unknown;
}

// Files dragged onto the window arrive from the shell with their native paths.
export function listenForDrops(): () => void {
  const stops = [
    listen('drag-enter', () => (hovering.value = true)),
    listen('drag-leave', () => (hovering.value = false)),
    listen('drag-drop', (p) => {
      hovering.value = false;
      const paths = (p as DropPayload | null)?.paths;
      if (Array.isArray(paths) && typeof paths[0] === 'string' && paths[0]) usePath(paths[0]);
    }),
  ];
  return () => stops.forEach((s) => s());
}
