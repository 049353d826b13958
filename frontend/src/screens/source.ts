// A picked or dropped video as the screens hold it.
import { baseName, mediaUrl } from '../bridge';

export interface SourceVideo {
  name: string;
  path: string;
  url: string;
  videoPath?: string;
  playUrl?: string;
}

export function sourceFromPath(path: string): SourceVideo {
  return { name: baseName(path), path, url: mediaUrl(path) };
}

// The file name without a final extension of 2 to 4 letters or digits.
export function nameWithoutExtension(name: string): string {
  return name.replace(/\.[A-Za-z0-9]{2,4}$/, '');
}

export type FormatId = 'reel' | 'youtube' | 'feed' | 'square';

export const FORMATS: { id: FormatId; label: string; ratio: string }[] = [
  { id: 'reel', label: 'Reel', ratio: '9:16' },
  { id: 'youtube', label: 'YouTube', ratio: '16:9' },
  { id: 'feed', label: 'Feed', ratio: '4:5' },
  { id: 'square', label: 'Square', ratio: '1:1' },
];

export function formatForSize(width: number, height: number): FormatId {
  return height > 1.1 * width ? 'reel' : 'youtube';
}
