// "Find a shot" in the B-roll panel: one picture or clip for a few words, placed at the playhead.
import type { SettingsRecord } from '../bridge';
import { newId, type Timeline, type TimelineClip } from '../edit/model';
import { shapeOf } from '../make/broll';
import { COMMERCIAL_STYLES, type MediaItem, type Want } from '../make/rights';
import { clockText } from '../editor/timing';

export function shotWant(format: string | undefined, style: string | undefined): Want {
  return { shape: shapeOf(format), people: COMMERCIAL_STYLES.includes(style ?? '') ? 'none' : 'any' };
}

export function hasStock(s: SettingsRecord): boolean {
  return !!(s.stockKeys?.pexels || s.stockKeys?.pixabay || s.licence);
}

// B-roll over the whole video needs somewhere to take it from: own clips, an account or a stock key.
export function canPlaceBroll(pool: number, s: SettingsRecord): boolean {
  return pool > 0 || hasStock(s);
}

export function notFoundText(query: string, s: SettingsRecord, style: string | undefined): string {
  if (!hasStock(s)) return 'Nothing in your Gallery. Add a free Pexels or Pixabay key in Profile → Advanced for stock.';
  const advert = COMMERCIAL_STYLES.includes(style ?? '');
  return `Nothing found for "${query}"` + (advert ? '. Adverts only use free stock with nobody in it, so try a scene or an object.' : '. Try other words.');
}

export function addedText(at: number, item: MediaItem): string {
  const src = item.lic?.source;
  let from = 'from your shots';
  if (src === 'own') from = 'from your Gallery';
  else if (src === 'pexels' || src === 'pixabay') from = 'free from ' + (src === 'pexels' ? 'Pexels' : 'Pixabay') + (item.lic?.by ? ', by ' + item.lic.by : '');
  return `Added at ${clockText(at)}: ${from}`;
}

// The shot's clip on the "broll" lane. Near the end it starts earlier, so all of it plays
// inside the video instead of running past the last frame.
export function placeShot(tl: Timeline, item: MediaItem, playhead: number): { tl: Timeline; clip: TimelineClip } {
  const out = structuredClone(tl);
  let lane = out.tracks.find((t) => t.id === 'broll');
  if (!lane) {
    lane = { id: 'broll', kind: 'video', name: 'B-roll', clips: [] };
    out.tracks.splice(1, 0, lane);
  }
  const D = Math.max(0, out.duration);
  const from = Math.max(0, Math.min(playhead, D));
  const own = typeof item.dur === 'number' && item.dur > 0 ? item.dur : 3;
  const dur = Math.max(1.5, Math.min(4, own, D - from));
  const at = Math.max(0, Math.min(from, D - dur));
  const clip: TimelineClip = { id: Math.random().toString(36).slice(2, 10) || newId(), kind: item.type === 'image' ? 'image' : 'video', src: item.key, at, dur, in: 0, fit: 'fill' };
  const credit = item.credit || (item.lic?.by ? 'by ' + item.lic.by : '');
  if (credit) clip.credit = credit;
  lane.clips = [...lane.clips, clip].sort((a, b) => a.at - b.at);
  return { tl: out, clip };
}

export function brollSeconds(tl: Timeline): number {
  return Math.round((tl.tracks.find((t) => t.id === 'broll')?.clips ?? []).reduce((s, c) => s + c.dur, 0));
}

const PICTURE = /\.(jpe?g|png|webp|heic)$/i;

export function poolItem(path: string, name: string, url: string): MediaItem {
  return { key: 'pool:' + path, name, path, url, type: PICTURE.test(path) ? 'image' : 'video' };
}

export function brollLine(c: TimelineClip): string {
  return clockText(c.at) + ' · ' + c.dur.toFixed(1) + ' s' + (c.credit ? ' · ' + c.credit : '');
}

// Each search answers its find, or null when a newer search started meanwhile: a slower, older
// request never overwrites the newest one. An older one's failure is dropped the same way.
export function shotSearcher(find: (query: string) => Promise<MediaItem | null>) {
  let latest = 0;
  return async (query: string): Promise<{ item: MediaItem | null } | null> => {
    const n = ++latest;
    try {
      const item = await find(query);
      return n === latest ? { item } : null;
    } catch (e) {
      if (n === latest) throw e;
      return null;
    }
  };
}
