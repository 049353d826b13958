// Turning a picked or dropped path into the video of the create screen.
import { listen, pickFiles } from '../bridge';
import { startFromCreate } from '../app/root';
import { formatForSize, nameWithoutExtension, sourceFromPath } from './source';
import { format, hovering, message, notes, opening, picked, pool, screen, title, videoName, voiceover } from './state';

const AUTO_START_MS = 2500;

// Reads the size with a hidden video element; calls `done` once, when it is known or failed.
function readMetadata(url: string, done: () => void): void {
  if (!url || typeof document === 'undefined') return done();
  const video = document.createElement('video');
  video.preload = 'metadata';
  video.muted = true;
  const finish = () => {
    video.onloadedmetadata = video.onerror = null;
    video.removeAttribute('src');
    video.load();
    done();
  };
  video.onloadedmetadata = () => {
    if (picked.value?.url === url && video.videoWidth > 0) format.value = formatForSize(video.videoWidth, video.videoHeight);
    finish();
  };
  video.onerror = finish;
  video.src = url;
}

export function usePath(path: string, autoStart = false): void {
  const source = sourceFromPath(path);
  picked.value = source;
  message.value = '';
  if (!autoStart) screen.value = 'create';
  if (!videoName.value) videoName.value = nameWithoutExtension(source.name);
  let started = false;
  const go = () => {
    if (!autoStart || started || picked.value !== source) return;
    started = true;
    void startFromCreate('');
  };
  const timer = autoStart ? setTimeout(go, AUTO_START_MS) : null;
  readMetadata(source.url, () => {
    if (timer) clearTimeout(timer);
    go();
  });
}

// The home screen's "Choose a video" starts the make on its own; the create screen's does not.
export async function chooseVideo(autoStart = false): Promise<void> {
  if (opening.value) return;
  if (autoStart) {
    pool.value = [];
    voiceover.value = null;
    notes.value = [];
    videoName.value = '';
    title.value = '';
  }
  opening.value = true;
  try {
    const paths = await pickFiles('video');
    if (paths.length) usePath(paths[0], autoStart);
  } catch (e) {
    message.value = e instanceof Error ? e.message : String(e);
  } finally {
    opening.value = false;
  }
}

const IMAGE_EXT = /\.(jpe?g|png|webp|heic)$/i;

export async function addOwnBroll(): Promise<void> {
  try {
    const paths = await pickFiles('media', true);
    const items = paths.map((path) => {
      const s = sourceFromPath(path);
      return { key: 'pool:' + path, name: s.name, path, url: s.url, type: IMAGE_EXT.test(path) ? ('image' as const) : ('video' as const) };
    });
    if (items.length) pool.value = [...pool.value, ...items];
  } catch (e) {
    message.value = e instanceof Error ? e.message : String(e);
  }
}

export async function addVoiceover(): Promise<void> {
  try {
    const paths = await pickFiles('audio');
    if (paths.length) voiceover.value = sourceFromPath(paths[0]);
  } catch (e) {
    message.value = e instanceof Error ? e.message : String(e);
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
