// What the profile stores beside the settings' own fields: keys as they are kept, and the
// preview's manual sound delay (whole milliseconds in local storage) with its wording.
export const SOUND_DELAY_KEY = 'zq.soundDelay';

export function readSoundDelay(): number {
  try {
    const v = Number(localStorage.getItem(SOUND_DELAY_KEY));
    return Number.isFinite(v) ? Math.round(v) : 0;
  } catch {
    return 0;
  }
}

export function writeSoundDelay(ms: number): void {
  try {
    localStorage.setItem(SOUND_DELAY_KEY, String(Math.round(ms)));
  } catch {
    // the preview keeps its delay for this run
  }
}

export function soundDelayLabel(ms: number): string {
  if (ms === 0) return 'Automatic';
  return `sound ${Math.abs(ms)} ms ${ms > 0 ? 'later' : 'earlier'}`;
}

// A key as stored: trimmed, and gone when blank.
export function withKey<T extends Record<string, string | undefined>>(keys: T | undefined, id: string, value: string): T {
  const next: Record<string, string | undefined> = { ...(keys ?? {}) };
  const key = value.trim();
  if (key) next[id] = key;
  else delete next[id];
  return next as T;
}
