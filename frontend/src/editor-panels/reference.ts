// Reference pictures for "Make it look like…": at most three, each a JPEG no longer than 768 px.
import type { StyleOptions } from '../edit/options';
import type { StyleMatch } from '../make/clips';

export const MAX_REFERENCES = 3;
const LONG_SIDE = 768;

export async function referencePicture(url: string): Promise<string> {
  const img = new Image();
  img.decoding = 'async';
  img.src = url;
  await img.decode();
  const k = Math.min(1, LONG_SIDE / Math.max(img.naturalWidth, img.naturalHeight, 1));
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.round(img.naturalWidth * k));
  canvas.height = Math.max(1, Math.round(img.naturalHeight * k));
  canvas.getContext('2d')!.drawImage(img, 0, 0, canvas.width, canvas.height);
  return canvas.toDataURL('image/jpeg', 0.82);
}

// The options a reference match changes; its notes are for the person, not the options.
export function matchedOptions(o: StyleOptions, m: StyleMatch): StyleOptions {
  const { notes: _notes, ...changes } = m;
  return { ...o, ...changes };
}
