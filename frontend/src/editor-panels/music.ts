// The Music panel's lists: own tracks most recent first, the library's moods, the track in use.
import type { Timeline } from '../edit/model';
import type { MusicTrack } from '../make/music';

export function ownInOrder(own: MusicTrack[], recent: string[]): MusicTrack[] {
  const place = (t: MusicTrack) => {
    const i = recent.indexOf(t.key);
    return i < 0 ? Infinity : i;
  };
  return own.map((t, i) => ({ t, i })).sort((a, b) => place(a.t) - place(b.t) || a.i - b.i).map((x) => x.t);
}

export function moodsOf(tracks: MusicTrack[]): string[] {
  const out: string[] = [];
  for (const t of tracks) if (t.mood && !out.includes(t.mood)) out.push(t.mood);
  return out;
}

export function musicInUse(tl: Timeline): string | null {
  return tl.tracks.find((t) => t.id === 'music')?.clips.find((c) => c.auto)?.src ?? null;
}

// The music volume with every automatic clip of the music lane, in one change.
export function withMusicVolume(tl: Timeline, vol: number): Timeline {
  return { ...tl, tracks: tl.tracks.map((t) => (t.id !== 'music' ? t : { ...t, clips: t.clips.map((c) => (c.auto ? { ...c, vol } : c)) })) };
}

export const nameWithoutExtension = (file: string) => file.replace(/\.[^./]+$/, '');
