// The promo's beat grid: the music's own beat when its tempo can be heard, else 120 bpm.
import type { SoundCacheRef } from '../bridge/commands';
import { readMono16k } from '../media/soundcache';
import { beatGrid, findTempo } from '../mix/tempo';

export type ReadMono = (ref: SoundCacheRef, from: number, to: number) => Promise<Float32Array>;

export interface PromoGrid {
  bpm: number;
  grid: number[];
}

// The grid up to `until` s: the tempo of the music's first 60 s, from its first beat (to
// until + 2 s); an unreadable or beatless track gets the even 120-bpm grid.
export async function musicGrid(music: { ref: SoundCacheRef; dur: number } | null, until: number, read: ReadMono = readMono16k): Promise<PromoGrid> {
  if (music && music.dur > 0) {
    try {
      const tempo = findTempo(await read(music.ref, 0, Math.min(music.dur, 60)), 16_000);
      if (tempo && tempo.beats.length) {
        const bpm = 60 / tempo.period;
        return { bpm, grid: beatGrid(bpm, until + 2, tempo.beats[0]) };
      }
    } catch {
      // the even grid below
    }
  }
  return { bpm: 120, grid: beatGrid(120, until) };
}
