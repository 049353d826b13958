// Planning a first video from found pictures: the best shots (no blurry ones, no closed eyes,
// one of each burst), how long each stays on screen, and what the make pipeline is told.
import { newId, type Timeline } from '../edit/model';
import { hashDistance } from './fingerprint';
import { describeQuery, type GalleryQuery } from './question';
import type { GalleryItem } from './types';

export type MontageFormat = 'reel' | 'youtube' | 'square' | 'feed';

export interface Shot {
  item: GalleryItem;
  dur: number;
  from: number;
}

export interface MontageMeta {
  style: string;
  format: MontageFormat;
  name: string;
  title: string;
  note: string;
}

export const GREETINGS: Record<string, string> = {
  birthday: 'Happy birthday',
  anniversary: 'Happy anniversary',
  christmas: 'Merry Christmas',
  wedding: 'Our wedding',
  newyear: 'Happy New Year',
  graduation: 'Congratulations',
  mothersday: "Happy Mother's Day",
  fathersday: "Happy Father's Day",
  valentine: 'Happy Valentine’s Day',
  eid: 'Eid Mubarak',
  diwali: 'Happy Diwali',
  onam: 'Happy Onam',
};

const clamp01 = (x: number) => Math.max(0, Math.min(1, x));

function faceMean(item: GalleryItem, key: 'q' | 'smile' | 'eyes'): number {
  const values = (item.faces ?? []).filter((f) => f.w * f.h > 0.004 && typeof f[key] === 'number').map((f) => f[key]!);
  return values.length ? values.reduce((a, b) => a + b, 0) / values.length : 0.5;
}

export function shotScore(item: GalleryItem): number {
  const sharp = item.sharp ?? 0.5;
  return clamp01(0.35 * sharp + 0.2 * faceMean(item, 'q') + 0.25 * faceMean(item, 'smile') + 0.2 * faceMean(item, 'eyes') + (item.faces?.length ? 0.05 : 0));
}

export function rejectReason(item: GalleryItem): string {
  if (typeof item.sharp === 'number' && item.sharp < 0.12) return 'blurry';
  const eyes = (item.faces ?? []).filter((f) => typeof f.eyes === 'number');
  if (eyes.length && eyes.every((f) => f.eyes! < 0.25)) return 'eyes closed';
  return '';
}

const takenOf = (item: GalleryItem) => item.taken ?? 0;

function nearDuplicateGroups(items: GalleryItem[]): GalleryItem[][] {
  const groups: GalleryItem[][] = [];
  for (const item of [...items].sort((a, b) => takenOf(a) - takenOf(b))) {
    const group = groups.find((g) =>
      g.some((o) => {
        if (o.kind !== item.kind) return false;
        const gap = Math.abs(takenOf(item) - takenOf(o));
        const dist = hashDistance(item.dh, o.dh);
        return (gap < 600_000 && dist <= 10) || (gap < 4_000 && dist <= 18);
      }),
    );
    if (group) group.push(item);
    else groups.push([item]);
  }
  return groups;
}

export function pickBestShots(items: GalleryItem[], n: number): { keep: GalleryItem[]; dropped: { item: GalleryItem; why: string }[] } {
  const dropped: { item: GalleryItem; why: string }[] = [];
  const ok: GalleryItem[] = [];
  for (const item of items) {
    const why = rejectReason(item);
    if (why) dropped.push({ item, why });
    else ok.push(item);
  }
  let kept: GalleryItem[] = [];
  for (const group of nearDuplicateGroups(ok)) {
    const best = group.reduce((a, b) => (shotScore(b) > shotScore(a) ? b : a));
    kept.push(best);
    for (const other of group) if (other !== best) dropped.push({ item: other, why: 'same as another shot' });
  }
  kept.sort((a, b) => takenOf(a) - takenOf(b));
  if (kept.length <= n) return { keep: kept, dropped };
  const L = kept.length;
  const keep: GalleryItem[] = [];
  for (let k = 0; k < n; k++) {
    const start = Math.floor((k * L) / n);
    const slice = kept.slice(start, Math.max(start + 1, Math.floor(((k + 1) * L) / n)));
    const best = slice.reduce((a, b) => (shotScore(b) > shotScore(a) ? b : a));
    keep.push(best);
    for (const other of slice) if (other !== best) dropped.push({ item: other, why: 'not among the best' });
  }
  kept = keep;
  return { keep: kept, dropped };
}

export function shotLengths(items: GalleryItem[], target: number): number[] {
  const per = Math.max(1.8, Math.min(4, target / Math.max(1, items.length)));
  return items.map((item) => (item.kind === 'video' ? Math.max(2, Math.min(item.dur || 4, 2 * per, 8)) : per));
}

export function planMontage(
  found: { asked: string; q: GalleryQuery; items: GalleryItem[]; unticked?: Set<string> },
  format: MontageFormat,
  bestOnly: boolean,
  title: string,
  display: (role: string) => string = (r) => r,
): { shots: Shot[]; meta: MontageMeta } {
  let chosen = found.items.filter((i) => !found.unticked?.has(i.id));
  if (bestOnly) chosen = pickBestShots(chosen, format === 'youtube' ? 60 : 24).keep;
  const count = chosen.length;
  const target = format === 'youtube' ? Math.min(240, 3.5 * count) : Math.min(60, Math.max(12, 2.6 * count));
  const lengths = shotLengths(chosen, target);
  const shots = chosen.map((item, i) => {
    const len = lengths[i];
    const isVideo = item.kind === 'video' && !!item.dur;
    return {
      item,
      dur: isVideo ? Math.min(len, item.dur!) : len,
      from: isVideo ? Math.max(0, Math.min(0.15 * item.dur!, item.dur! - len)) : 0,
    };
  });
  const base = (title.trim() || found.asked.trim()).slice(0, 60);
  const name = base.charAt(0).toUpperCase() + base.slice(1);
  const q = found.q;
  const understood = describeQuery(q, display) || found.asked.trim();
  const note = q.occasion
    ? `A ${GREETINGS[q.occasion] ?? 'occasion'} video from my own photos and clips, in time order. Keep every shot. Warm and personal, with the music up front.`
    : `Made from my own photos and clips (${understood}), in time order. Keep every shot and let the music carry it.`;
  return { shots, meta: { style: q.style ?? (q.occasion ? 'event' : 'travel'), format, name, title, note } };
}

// Shot k starts where shot k-1 ends, less the cross-fade.
export function shotStarts(shots: { dur: number }[], fade: number): { starts: number[]; total: number } {
  const starts: number[] = [];
  let t = 0;
  for (let i = 0; i < shots.length; i++) {
    starts.push(t);
    t += shots[i].dur - (i < shots.length - 1 ? fade : 0);
  }
  return { starts, total: shots.length ? starts[starts.length - 1] + shots[shots.length - 1].dur : 0 };
}

// How a picture sits in the frame: covering it when the shapes are close, else whole over a
// blurred copy of itself.
export function placement(iw: number, ih: number, W: number, H: number): { cover: boolean; scale: number } {
  const cover = Math.max(W / iw, H / ih);
  const fit = Math.min(W / iw, H / ih);
  return fit / cover > 0.78 ? { cover: true, scale: cover } : { cover: false, scale: fit * 0.96 };
}

// The finished edit opens on the title the user gave the montage.
export function addTitleHook(tl: Timeline, title: string): Timeline {
  const text = title.trim();
  if (!text) return tl;
  const out = structuredClone(tl);
  const lane = out.tracks.find((t) => t.kind === 'text');
  if (!lane) return tl;
  lane.clips = lane.clips.filter((c) => !(c.auto && c.tkind === 'hook' && c.at < 1));
  lane.clips.push({ id: newId(), kind: 'text', tkind: 'hook', text, at: 0.3, dur: Math.min(3.2, 0.4 * out.duration) });
  lane.clips.sort((a, b) => a.at - b.at);
  return out;
}
