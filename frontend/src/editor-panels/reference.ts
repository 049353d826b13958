// Reference pictures for "Make it look like…": at most three, each a JPEG no longer than 768 px.
import { fileSize, readFileRange } from '../bridge';
import type { StyleOptions } from '../edit/options';
import type { StyleMatch } from '../make/clips';

export const MAX_REFERENCES = 3;
const LONG_SIDE = 768;

// The file's bytes come through the core, so the canvas stays readable whatever the file's origin.
export async function referencePicture(path: string): Promise<string> {
  const bytes = await readFileRange(path, 0, await fileSize(path));
  const img = await createImageBitmap(new Blob([bytes as BlobPart]));
  try {
    return jpegAtMost(img, img.width, img.height);
  } finally {
    img.close();
  }
}

// A picture as a JPEG data URL no longer than `side` on its long side.
export function jpegAtMost(img: CanvasImageSource, w: number, h: number, side = LONG_SIDE): string {
  const k = Math.min(1, side / Math.max(w, h, 1));
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.round(w * k));
  canvas.height = Math.max(1, Math.round(h * k));
  canvas.getContext('2d')!.drawImage(img, 0, 0, canvas.width, canvas.height);
  return canvas.toDataURL('image/jpeg', 0.82);
}

// The options a reference match changes; its notes are for the person, not the options.
export function matchedOptions(o: StyleOptions, m: StyleMatch): StyleOptions {
  const { notes: _notes, ...changes } = m;
  return { ...o, ...changes };
}
