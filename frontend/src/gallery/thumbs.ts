// Thumbnails for the page. They live in the app's cache folder, which local-file URLs never
// reach (its path has a hidden folder), so a thumbnail path is read through the core into a
// blob: URL, kept for the session.
import { fileClose, fileSize, readFileRange } from '../bridge/commands';
import type { GalleryItem } from './types';

const urls = new Map<string, string>();
const blobs = new Map<string, Blob>();
const pending = new Map<string, Promise<string>>();
const MAX_THUMB = 8 * 1024 * 1024;

// A data: URL's bytes without fetch, which the desktop page's policy keeps to its own origins.
function dataBlob(url: string): Blob | null {
  const m = /^data:([^;,]*)(;base64)?,(.*)$/s.exec(url);
  if (!m) return null;
  const text = m[2] ? atob(m[3]) : decodeURIComponent(m[3]);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 255;
  return new Blob([bytes], { type: m[1] || 'image/jpeg' });
}

export async function thumbBlob(thumb: string): Promise<Blob | null> {
  if (thumb.startsWith('data:')) return dataBlob(thumb);
  if (thumb.startsWith('blob:')) return (await fetch(thumb)).blob();
  const known = blobs.get(thumb);
  if (known) return known;
  try {
    const size = await fileSize(thumb);
    if (!(size > 0) || size > MAX_THUMB) return null;
    const bytes = await readFileRange(thumb, 0, size);
    return new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'image/jpeg' });
  } finally {
    fileClose(thumb).catch(() => {});
  }
}

// The thumbnail's URL when the page has it already: "" while a path is still being read
// (`loadThumb` reads it), or when there is none.
export function thumbUrl(item: Pick<GalleryItem, 'thumb'>): string {
  const t = item.thumb;
  if (!t) return '';
  if (t.startsWith('data:') || t.startsWith('blob:')) return t;
  return urls.get(t) ?? '';
}

// The thumbnail's URL, reading a path through the core once; "" when it cannot be read.
export function loadThumb(item: Pick<GalleryItem, 'thumb'>): Promise<string> {
  const now = thumbUrl(item);
  if (now || !item.thumb) return Promise.resolve(now);
  const path = item.thumb;
  let p = pending.get(path);
  if (!p) {
    p = (async () => {
      try {
        const blob = await thumbBlob(path);
        if (!blob) return '';
        const url = URL.createObjectURL(blob);
        urls.set(path, url);
        blobs.set(path, blob);
        return url;
      } catch {
        return '';
      } finally {
        pending.delete(path);
      }
    })();
    pending.set(path, p);
  }
  return p;
}

// Forgets the page's copies (the index was forgotten, so were the files).
export function dropThumbs(): void {
  for (const url of urls.values()) URL.revokeObjectURL(url);
  urls.clear();
  blobs.clear();
}
