// The promo's sound effects: which of the wanted ones are kept, and their clips.
import type { TimelineClip } from '../edit/model';
import { SOUND_EFFECTS } from '../gfx/sfxsynth';

export type EffectId = 'whoosh1' | 'whoosh2' | 'whoosh3' | 'pop' | 'hit' | 'click' | 'tick' | 'riser' | 'boom';

// How long after its start each synthesised sound peaks, and how long it lasts: the sounds' own table.
export const EFFECTS = Object.fromEntries(SOUND_EFFECTS.map((e) => [e.name, { lead: e.lead, length: e.length }])) as Record<EffectId, { lead: number; length: number }>;

export interface WantedEffect {
  t: number;
  id: EffectId;
  rank: number;
}

const free = (id: EffectId) => id === 'riser' || id === 'boom';

// Rank first, then time; a few keep only rank 0. Risers and booms may sit close to anything.
export function keepEffects(wanted: WantedEffect[], end: number, sounds: 'few' | 'all' = 'all'): WantedEffect[] {
  const sorted = [...wanted].sort((a, b) => a.rank - b.rank || a.t - b.t);
  const kept: WantedEffect[] = [];
  for (const e of sorted) {
    if (sounds === 'few' && e.rank !== 0) continue;
    if (e.t < 0.1 || e.t > end - 0.15) continue;
    if (!free(e.id) && kept.some((k) => !free(k.id) && Math.abs(k.t - e.t) < 0.3)) continue;
    kept.push(e);
  }
  return kept.sort((a, b) => a.t - b.t);
}

export function effectClips(kept: WantedEffect[], end: number): TimelineClip[] {
  return kept.map((e) => {
    const { lead, length } = EFFECTS[e.id];
    const at = Math.round(Math.max(0, e.t - lead) * 1000) / 1000;
    return { id: 'fx' + Math.round(at * 1000) + e.id, kind: 'audio', src: 'sfx:' + e.id, at, in: 0, dur: Math.round(Math.min(length, end - at) * 1000) / 1000, auto: true };
  });
}
