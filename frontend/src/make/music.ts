// The music for a mood: the built-in library's catalogue, the user's own tracks, ranking and choice.
import { libraryList, mediaUrl, type SettingsRecord } from '../bridge';
import { arr, finite, isObject, text } from './json';

export interface MusicTrack {
  key: string;
  name: string;
  url: string;
  mood: string;
  genre: string;
  tags: string[];
  credit: string;
  energy?: number;
  bpm?: number;
  path?: string;
}

export const RELATED_MOODS: Record<string, string[]> = {
  upbeat: ['happy', 'fun', 'energetic', 'positive'],
  energetic: ['upbeat', 'hype', 'intense', 'fun'],
  chill: ['calm', 'lofi', 'relaxed', 'soft'],
  calm: ['chill', 'soft', 'ambient', 'relaxed'],
  cinematic: ['epic', 'emotional', 'inspiring', 'dramatic'],
  corporate: ['inspiring', 'upbeat', 'positive'],
  inspiring: ['uplifting', 'cinematic', 'corporate', 'emotional'],
  happy: ['upbeat', 'fun', 'positive'],
  fun: ['happy', 'upbeat', 'quirky'],
  emotional: ['sad', 'cinematic', 'calm', 'inspiring'],
};

const nameOf = (file: string) => file.replace(/\.[^.]+$/, '');

export function readCatalog(doc: unknown): MusicTrack[] {
  const rows = Array.isArray(doc) ? doc : isObject(doc) ? arr(doc.tracks) : [];
  const out: MusicTrack[] = [];
  for (const r of rows) {
    if (!isObject(r) || typeof r.file !== 'string' || !r.file) continue;
    const t: MusicTrack = {
      key: 'lib:' + r.file,
      name: text(r.title) || nameOf(r.file),
      url: '/music/' + r.file,
      mood: text(r.mood).toLowerCase(),
      genre: text(r.genre).toLowerCase(),
      tags: arr(r.tags).filter((x): x is string => typeof x === 'string').map((x) => x.toLowerCase()),
      credit: text(r.credit),
    };
    if (finite(r.energy)) t.energy = r.energy;
    if (finite(r.bpm)) t.bpm = r.bpm;
    out.push(t);
  }
  return out;
}

let catalog: MusicTrack[] | null = null;

// Read once per page; a failed read is tried again on the next call.
export async function loadMusicCatalog(fetcher: typeof fetch = fetch): Promise<MusicTrack[]> {
  if (catalog) return catalog;
  try {
    const res = await fetcher('/music/catalog.json', { cache: 'no-store' });
    if (!res.ok) return [];
    catalog = readCatalog(await res.json());
    return catalog;
  } catch {
    return [];
  }
}

// Test hook.
export function resetMusicCatalog(list: MusicTrack[] | null = null): void {
  catalog = list;
}

export function moodScore(track: MusicTrack, mood: string, extra: string[] = []): number {
  let score = 0;
  if (track.mood === mood) score += 4;
  if (track.tags.includes(mood) || track.genre === mood) score += 2;
  if ((RELATED_MOODS[mood] ?? []).includes(track.mood)) score += 1;
  for (const w of extra) if (track.tags.includes(w) || track.genre === w) score += 1;
  return score;
}

export function rankByMood(tracks: MusicTrack[], mood: string, extra: string[] = []): MusicTrack[] {
  const scored = tracks.map((t, i) => ({ t, i, s: moodScore(t, mood, extra) })).filter((x) => x.s > 0);
  if (!scored.length) return tracks;
  return scored.sort((a, b) => b.s - a.s || a.i - b.i).map((x) => x.t);
}

export async function ownMusic(): Promise<MusicTrack[]> {
  try {
    const rows = await libraryList('music');
    return rows.map((r) => ({ key: 'own:' + r.path, name: nameOf(r.name), url: mediaUrl(r.path), path: r.path, mood: '', genre: '', tags: [], credit: '' }));
  } catch {
    return [];
  }
}

export async function chooseMusic(
  mood: string,
  settings: SettingsRecord,
  preferred?: string | null,
  random: () => number = Math.random,
): Promise<MusicTrack | null> {
  const own = await ownMusic();
  for (const key of settings.recentMusic ?? []) {
    const hit = own.find((t) => t.key === key);
    if (hit) return hit;
  }
  const all = await loadMusicCatalog();
  if (!all.length) return own[0] ?? null;
  const ranked = rankByMood(all, mood);
  let pool = ranked;
  if (ranked !== all && ranked.length) {
    pool = ranked.filter((t) => t.mood === ranked[0].mood);
    if (!pool.length) pool = all;
  }
  const pref = preferred ? pool.find((t) => t.key === preferred) : undefined;
  if (pref) return pref;
  return pool[Math.min(pool.length - 1, Math.floor(random() * pool.length))] ?? null;
}

// The credit line of a library key, from the catalogue ("" for an unknown key).
export function libraryCredits(tracks: MusicTrack[]): (key: string) => string | null {
  const map = new Map(tracks.map((t) => [t.key, t.credit]));
  return (key) => (map.has(key) ? map.get(key)! : null);
}
