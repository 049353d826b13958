// Changing a finished promo on request: the model's new beats merged with the old ones, the look
// and the music.
import type { SettingsRecord } from '../bridge';
import type { ProjectRecord } from '../edit/model';
import { addLesson, lessonsPrompt, loadLessons, mergeLook } from '../edit/lessons';
import { loadMusicCatalog, rankByMood } from '../make/music';
import { isObject } from '../make/json';
import { loadMusicLayer } from '../mix/music';
import type { SoundCacheRef } from '../bridge/commands';
import type { MediaItem } from '../make/rights';
import { readBeats, type PromoBeat } from './beats';
import { musicGrid, type ReadMono } from './grid';
import { isPromo, rebuildPromo, timedBeats } from './maker';
import { changePromo, type PromoLook } from './prompts';
import { stockForShots } from './stock';
import type { PromoLookRecord } from './timeline';

export const VOICE_KEPT = "That would change the words of your voiceover, which stay as you recorded them. Try saying it another way.";

const voiceWords = (beats: PromoBeat[]) =>
  beats
    .map((b) => b.say ?? '')
    .join(' ')
    .toLowerCase()
    .replace(/[^\p{L}\p{N}'\s]/gu, ' ')
    .split(/\s+/)
    .filter(Boolean)
    .join(' ');

// The answered beats with the old ids, hands and media of the beats they name (`was`, counted
// from 1); only the first beat naming an old one takes them over.
export function mergeBeats(old: PromoBeat[], answered: unknown[]): PromoBeat[] {
  const taken = new Set<number>();
  const firstDevice = old.find((b) => b.kind === 'device' && b.media?.length)?.media;
  const out: PromoBeat[] = [];
  for (const raw of answered) {
    const [beat] = readBeats([raw]);
    if (!beat) continue;
    const was = isObject(raw) && typeof raw.was === 'number' && Number.isInteger(raw.was) ? raw.was - 1 : -1;
    const prev = was >= 0 && was < old.length && !taken.has(was) ? old[was] : null;
    if (prev) {
      taken.add(was);
      beat.id = prev.id;
      if (prev.hand) beat.hand = prev.hand;
      const sameShot = beat.kind !== 'shot' || (beat.shot ?? '') === (prev.shot ?? '');
      if (prev.kind === beat.kind && sameShot && prev.media?.length) beat.media = [...prev.media];
    }
    if (beat.kind === 'device' && !beat.media?.length && firstDevice) beat.media = [...firstDevice];
    out.push(beat);
  }
  return out;
}

const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

export interface PromoChangeResult {
  project: ProjectRecord;
  said: string;
  // The project's `updated` the change was built from: the caller drops it when that moved on.
  updated: number;
}

export async function applyPromoChange(project: ProjectRecord, request: string, settings: SettingsRecord, playhead = 0): Promise<PromoChangeResult> {
  if (!isPromo(project)) throw new Error('not a promo');
  const updated = project.updated;
  const promo = project.promo;
  const timed = timedBeats(project);
  const deviceKey = promo.beats.find((b) => b.kind === 'device' && b.media?.length)?.media?.[0];
  const recordingDur = deviceKey ? Number((project.media[deviceKey] as MediaItem | undefined)?.dur) || null : null;
  const lessons = lessonsPrompt(await loadLessons().catch(() => []));
  const answer = await changePromo(request, promo.beats, timed, playhead, recordingDur, { look: promo.look as PromoLook, lessons }, settings);
  let beats = mergeBeats(promo.beats, answer.beats);
  if (!beats.length) beats = promo.beats;
  if (promo.beats.some((b) => b.say) && voiceWords(beats) !== voiceWords(promo.beats)) return { project, said: VOICE_KEPT, updated };
  const look = mergeLook({ ...promo.look }, { ...answer.look }) as PromoLookRecord;
  let said = answer.said;
  if (answer.lesson) {
    const kept = await addLesson(answer.lesson, { ...answer.look }).catch(() => null);
    if (kept) said = `${said} I'll remember this for your next videos: "${answer.lesson}" (Profile > What Snipora learned).`.trim();
  }
  // Both lists read the same way, so that field order does not count as a change.
  if (same(beats, readBeats(promo.beats)) && same(look, promo.look)) return { project, said: said || 'Nothing changed.', updated };
  const media = { ...project.media };
  await stockForShots(beats, media, settings, String(project.opts?.format ?? ''));
  let next: ProjectRecord = { ...project, media, promo: { ...promo, look } };
  let musicKey: string | undefined;
  if (look.music && look.music !== promo.look.music) {
    const changed = await changePromoMusic(next, look.music);
    next = changed.project;
    musicKey = changed.key ?? undefined;
  }
  return { project: rebuildPromo(next, beats, musicKey), said: said || 'Done.', updated };
}

// The catalogue's best track for a mood other than the current one, with its beat grid.
export async function changePromoMusic(project: ProjectRecord, mood: string): Promise<{ project: ProjectRecord; key: string | null; updated: number }> {
  const updated = project.updated;
  if (!isPromo(project)) return { project, key: null, updated };
  const current = project.tl.tracks.find((t) => t.id === 'music')?.clips[0]?.src;
  try {
    const ranked = rankByMood(await loadMusicCatalog(), mood);
    const track = ranked.find((t) => t.key !== current) ?? null;
    if (!track || track.key === current) return { project, key: null, updated };
    const loaded = await loadMusicLayer(track.key, track.url ?? '', track.path ?? '');
    const { bpm, grid } = await musicGrid({ ref: loaded.ref, dur: loaded.duration }, Math.max(project.tl.duration + 10, 120));
    const layers = { ...project.layers, [track.key]: { key: track.key, name: track.name, ref: loaded.ref, dur: loaded.duration } };
    const media = { ...project.media, [track.key]: { key: track.key, name: track.name, url: track.url, path: track.path, type: 'audio', credit: track.credit } };
    const next = { ...project, layers, media, promo: { ...project.promo, bpm, grid } };
    return { project: rebuildPromo(next, project.promo.beats, track.key), key: track.key, updated };
  } catch {
    return { project, key: null, updated };
  }
}

// The promo re-timed to the track the editor chose (or to none) and rebuilt; the track's layer
// and media item are already in the project.
export async function promoWithMusic(project: ProjectRecord, track: { key: string; ref: SoundCacheRef } | null, read?: ReadMono): Promise<ProjectRecord> {
  if (!isPromo(project)) return project;
  const music = track ? { ref: track.ref, dur: track.ref.frames / 48_000 } : null;
  const { bpm, grid } = await musicGrid(music, (project.tl.duration || 0) + 30, read);
  return rebuildPromo({ ...project, promo: { ...project.promo, bpm, grid } }, project.promo.beats, track ? track.key : null);
}
