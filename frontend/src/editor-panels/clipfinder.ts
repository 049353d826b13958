// The clip finder's choices and texts: how many clips a source offers, the lengths and shapes,
// whether clips can be found at all, and the score badge.
import { editProvider, speechProvider, type SettingsRecord } from '../bridge';
import type { ProjectRecord } from '../edit/model';

export const COUNTS = [5, 10, 20] as const;
export const LENGTHS = [
  { id: 'short', label: 'Short', sub: '15-35 s', min: 15, max: 35 },
  { id: 'medium', label: 'Medium', sub: '30-60 s', min: 30, max: 60 },
  { id: 'long', label: 'Long', sub: '60-90 s', min: 60, max: 90 },
] as const;
export const SHAPES = [
  { id: 'reel', label: 'Reels / Shorts / TikTok (9:16)' },
  { id: 'feed', label: 'Feed (4:5)' },
  { id: 'square', label: 'Square (1:1)' },
] as const;

export const CLIPS_NO_AI = 'Turn on AI in Profile to find clips.';
export const CLIPS_NO_SOUND = "This video has no sound to work from, so clips can't be found.";
export const NO_SPEECH = 'No speech was found in this video.';
export const NO_CLIPS = 'No strong standalone moments were found in this video.';

// A long source offers more clips: 20 past half an hour, 10 past ten minutes.
export function defaultCount(sourceSeconds: number): (typeof COUNTS)[number] {
  return sourceSeconds > 1800 ? 20 : sourceSeconds > 600 ? 10 : 5;
}

export function badgeClass(score: number): 'hi' | 'mid' | 'lo' {
  return score >= 80 ? 'hi' : score >= 60 ? 'mid' : 'lo';
}

// Null when clips can be found, else the note that says why not.
export function clipsBlocked(p: ProjectRecord, s: SettingsRecord): string | null {
  const sound = !!p.sound?.raw;
  const words = !!p.transcript || (sound && !!p.sound?.env && !!speechProvider(s));
  if (words && editProvider(s)) return null;
  return sound ? CLIPS_NO_AI : CLIPS_NO_SOUND;
}

export const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

// "Finding clips failed: …", or the profile hint when no model is set up.
export function findFailure(e: unknown): string {
  const text = String((e as Error)?.message ?? e);
  return text === 'NO_AI' ? CLIPS_NO_AI : 'Finding clips failed: ' + text;
}
