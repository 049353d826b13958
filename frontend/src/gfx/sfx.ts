// Sound effects on the timeline: preparing the synthesised sounds as sound caches once per page, and
// placing a sparing few on cuts, graphics, B-roll, zooms and title cards.
import type { SoundCacheRef } from '../bridge/commands';
import type { Timeline, TimelineClip } from '../edit/model';
import { motionSoundCues } from '../graphics/motionspec';
import type { GraphicSpec } from '../graphics/spec';
import { SoundCacheWriter } from '../media/soundcache';
import { byStart, mainClips, soundEffectsLane } from './lanes';
import { SOUND_EFFECTS, soundEffect, soundEffectSamples } from './sfxsynth';

export { SOUND_EFFECTS, soundEffectSamples } from './sfxsynth';

export const SFX = { GAP: 1.5, PER_SECONDS: 4, NOT_BEFORE: 0.15 };

let layers: Record<string, SoundCacheRef> = {};
let preparing: Promise<void> | null = null;

// Single flight: later callers share the running preparation; a failure lets the next call retry.
export function prepareSoundEffects(): Promise<void> {
  if (!preparing) {
    preparing = (async () => {
      const made: Record<string, SoundCacheRef> = {};
      for (const fx of SOUND_EFFECTS) {
        const w = await SoundCacheWriter.create(2, 'sfx');
        await w.write(soundEffectSamples(fx.name));
        made['sfx:' + fx.name] = await w.close();
      }
      layers = made;
    })().catch((e) => {
      preparing = null;
      throw e;
    });
  }
  return preparing;
}

export const soundEffectLayers = (): Record<string, SoundCacheRef> => ({ ...layers });

export const usesSoundEffects = (tl: Timeline) => tl.tracks.some((t) => t.clips.some((c) => typeof c.src === 'string' && c.src.startsWith('sfx:')));

interface Candidate {
  t: number;
  name: string;
  rank: number;
  with?: { t: number; name: string }[];
}

export interface SfxOptions {
  sfx?: boolean;
  [key: string]: unknown;
}

const WHOOSHES = ['whoosh1', 'whoosh2', 'whoosh3'];

function candidates(tl: Timeline, seed: number): Candidate[] {
  let turn = Math.abs(Math.round(seed));
  const whoosh = () => WHOOSHES[turn++ % WHOOSHES.length];
  const out: Candidate[] = [];
  const main = mainClips(tl);
  main.forEach((c, i) => {
    if (i === 0) return;
    const entry = c.fx?.inT;
    if ((typeof entry === 'string' && entry !== 'none') || main[i - 1].teaser) out.push({ t: c.at, name: whoosh(), rank: 0 });
  });
  for (const c of main) {
    const taps = (c.fx?.present as { taps?: { t: number }[] } | undefined)?.taps;
    if (!Array.isArray(taps)) continue;
    const at = taps
      .filter((p) => p && typeof p.t === 'number')
      .map((p) => c.at + p.t - (c.in ?? 0))
      .filter((t) => t >= c.at && t <= c.at + c.dur)
      .sort((a, b) => a - b);
    if (at.length) out.push({ t: at[0], name: 'click', rank: 0, with: at.slice(1).map((t) => ({ t, name: 'click' })) });
  }
  for (const c of tl.tracks.find((t) => t.id === 'gfx')?.clips ?? []) {
    const spec = (c.gfx ?? {}) as GraphicSpec;
    if (spec.kind === 'lower') continue;
    const cues = motionSoundCues(spec, c.dur).map((q) => ({ t: c.at + q.t, name: q.id === 'whoosh' ? whoosh() : q.id }));
    if (cues.length) out.push({ ...cues[0], rank: 0, with: cues.slice(1) });
    else out.push({ t: c.at + 0.12, name: whoosh(), rank: 0 });
  }
  for (const c of tl.tracks.find((t) => t.id === 'broll')?.clips ?? []) out.push({ t: c.at, name: whoosh(), rank: 1 });
  main.forEach((c, i) => {
    if (i > 0 && !c.teaser && (c.zoom ?? 1) >= 1.24) out.push({ t: c.at + 0.02, name: 'pop', rank: 2 });
  });
  for (const track of tl.tracks) {
    if (track.kind !== 'text' || track.id === 'gfx') continue;
    for (const c of track.clips) {
      if (c.tkind === 'hook') out.push({ t: Math.max(SFX.NOT_BEFORE, c.at + 0.05), name: 'hit', rank: 0 });
      else if (c.tkind === 'bigword') out.push({ t: c.at + 0.05, name: 'pop', rank: 2 });
    }
  }
  return out;
}

// Places the automatic sound effects (the user's stay); answers how many were placed.
export function placeSoundEffects(tl: Timeline, options: SfxOptions, seed = 0): number {
  const lane = soundEffectsLane(tl);
  lane.clips = lane.clips.filter((c) => !c.auto);
  if (options.sfx === false) return 0;
  const duration = tl.duration;
  const peaks = lane.clips.map((c) => c.at + (soundEffect(String(c.src ?? '').replace(/^sfx:/, ''))?.lead ?? 0));
  const accepted: Candidate[] = [];
  const far = (t: number, list: number[]) => list.every((p) => Math.abs(p - t) >= SFX.GAP);
  const acceptable = (t: number) => t >= SFX.NOT_BEFORE && t <= duration - 0.2 && far(t, accepted.map((a) => a.t)) && far(t, peaks);
  const budget = Math.max(1, Math.floor(duration / SFX.PER_SECONDS));
  const all = candidates(tl, seed);
  for (const rank of [0, 1, 2]) {
    const n = budget - accepted.length;
    if (n <= 0) break;
    const kept: Candidate[] = [];
    for (const c of all.filter((x) => x.rank === rank).sort((a, b) => a.t - b.t)) {
      if (acceptable(c.t) && far(c.t, kept.map((k) => k.t))) kept.push(c);
    }
    const chosen = kept.length <= n ? kept : Array.from({ length: n }, (_, i) => kept[Math.round((i * (kept.length - 1)) / Math.max(1, n - 1))]);
    for (const c of chosen) if (acceptable(c.t)) accepted.push(c);
  }
  const effects = accepted.flatMap((a) => [{ t: a.t, name: a.name }, ...(a.with ?? []).filter((w) => w.t <= duration - 0.1)]);
  effects.sort((a, b) => a.t - b.t);
  const made: TimelineClip[] = [];
  for (const e of effects) {
    const fx = soundEffect(e.name);
    if (!fx) continue;
    const start = Math.max(0, e.t - fx.lead);
    const dur = Math.min(fx.length, duration - start);
    if (dur <= 0) continue;
    made.push({ id: 'fx' + Math.round(start * 1000) + e.name, kind: 'audio', src: 'sfx:' + e.name, at: start, dur, auto: true });
  }
  lane.clips = [...lane.clips, ...made].sort(byStart);
  return made.length;
}
