// Opening a take and listening to it: its picture size, length and place, then its sound
// decoded into a cache, transcribed and split into lines. The cache goes as soon as the
// transcription is done, or when the screen that asked for it is left.
import { cacheRemove } from '../../bridge/commands';
import type { SettingsRecord } from '../../bridge';
import { transcribeDecoded } from '../../edit/transcript';
import { probeFile } from '../../gallery';
import { decodeSound } from '../../media/decode';
import { openMediaInput } from '../../media/input';
import type { Take, TakeLine } from './lines';

export interface ListenRun {
  // the screen was left: drop what is in flight
  left: boolean;
  caches: Set<string>;
}

async function townOf(path: string): Promise<string> {
  try {
    const item = await probeFile(path);
    if (item?.city) return item.city;
  } catch {
    // no facts: the folder names the place
  }
  const parts = path.split('/').filter(Boolean);
  return parts.length > 1 ? parts[parts.length - 2] : '';
}

export async function openTake(path: string, name: string): Promise<Take> {
  const input = openMediaInput({ path, name });
  try {
    const track = await input.getPrimaryVideoTrack().catch(() => null);
    if (!track) throw new Error(`"${name || path}" has no picture.`);
    const dur = await input.computeDuration();
    return { path, name, dur, w: track.displayWidth, h: track.displayHeight, place: await townOf(path), lines: null };
  } finally {
    input.dispose();
  }
}

export async function dropCaches(run: ListenRun): Promise<void> {
  const ids = [...run.caches];
  run.caches.clear();
  await Promise.all(ids.map((id) => cacheRemove(id).catch(() => {})));
}

export async function listenTake(take: Take, settings: SettingsRecord, progress: (fraction: number) => void, run: ListenRun): Promise<TakeLine[]> {
  const input = openMediaInput({ path: take.path, name: take.name });
  let sound: Awaited<ReturnType<typeof decodeSound>>;
  try {
    const track = await input.getPrimaryAudioTrack().catch(() => null);
    if (!track) return [];
    try {
      sound = await decodeSound(track, take.dur, (f) => progress(0.3 * f), undefined, { path: take.path, name: take.name });
    } catch {
      // no decodable sound: no lines
      return [];
    }
  } finally {
    input.dispose();
  }
  const id = sound.ref.id;
  run.caches.add(id);
  try {
    if (run.left) return [];
    const t = await transcribeDecoded({ ref: sound.ref, env: sound.env, duration: take.dur }, settings, (f) => {
      if (f !== null) progress(0.3 + 0.7 * f);
    });
    return t.sentences
      .filter((s) => s.b > s.a)
      .map((s) => ({ text: s.text, s: s.s, e: s.e, words: t.words.slice(s.a, s.b) }));
  } finally {
    run.caches.delete(id);
    await cacheRemove(id).catch(() => {});
  }
}
