// A reader's reply, merged with the listing, becomes a gallery item.
import { placeOf, townsLoaded } from './places';
import type { GalleryFace, GalleryItem, ListingEntry } from './types';
import { toWallClock } from './types';

export const VIDEO_EXTENSIONS = ['.mp4', '.mov', '.m4v', '.3gp', '.mkv', '.webm', '.mts', '.m2ts', '.avi'];

export function isVideoName(name: string): boolean {
  const lower = name.toLowerCase();
  return VIDEO_EXTENSIONS.some((e) => lower.endsWith(e));
}

export function lastComponent(path: string): string {
  const parts = path.split(/[/\\]/).filter(Boolean);
  return parts.length ? parts[parts.length - 1] : path;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export function parseIso6709(text: unknown): { lat: number; lon: number } | null {
  if (typeof text !== 'string') return null;
  const m = /^([+-]\d+(?:\.\d+)?)([+-]\d+(?:\.\d+)?)/.exec(text);
  if (!m) return null;
  const lat = Number(m[1]);
  const lon = Number(m[2]);
  if (!Number.isFinite(lat) || !Number.isFinite(lon) || Math.abs(lat) > 90 || Math.abs(lon) > 180) return null;
  return { lat, lon };
}

// A capture time text as wall-clock UTC milliseconds; a zone suffix is ignored.
export function parseTaken(value: unknown): number | undefined {
  if (finite(value)) return value > 0 ? value : undefined;
  if (typeof value !== 'string') return undefined;
  const m = /^(\d{4})[:-](\d{2})[:-](\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?/.exec(value.trim());
  if (!m) return undefined;
  const [year, month, day] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (year < 1990 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31) return undefined;
  const ms = Date.UTC(year, month - 1, day, Number(m[4] ?? 0), Number(m[5] ?? 0), Number(m[6] ?? 0));
  return Number.isFinite(ms) ? ms : undefined;
}

const cleanText = (v: unknown) => (typeof v === 'string' ? v.replace(/\0/g, '').trim() : '');

export function cleanCamera(makeIn: unknown, modelIn: unknown): { make?: string; model?: string } {
  let make = cleanText(makeIn);
  let model = cleanText(modelIn);
  const first = make.split(/\s+/)[0] ?? '';
  if (first && model.toLowerCase().startsWith(first.toLowerCase() + ' ')) model = model.slice(first.length + 1).trim();
  make = make.replace(/[\s,]+(corporation|co\.,?\s*ltd|imaging\s+corp|inc)\.?$/i, '').trim();
  if (make.length > 3 && /^[A-Z]+$/.test(make)) make = make[0] + make.slice(1).toLowerCase();
  const out: { make?: string; model?: string } = {};
  if (make) out.make = make;
  if (model) out.model = model;
  return out;
}

export function normalizeItem(entry: ListingEntry, reply: Record<string, unknown> = {}): GalleryItem {
  const item: GalleryItem = {
    id: entry.id,
    path: entry.path,
    name: entry.name,
    kind: reply.kind === 'photo' || reply.kind === 'video' ? reply.kind : isVideoName(entry.name) ? 'video' : 'photo',
    size: entry.size,
    mtime: entry.mtime,
    seen: 0,
  };

  let pos: { lat: number; lon: number } | null = null;
  if (finite(reply.lat) && finite(reply.lon)) pos = { lat: reply.lat, lon: reply.lon };
  else pos = parseIso6709(reply.iso6709);
  if (pos && pos.lat === 0 && pos.lon === 0) pos = null;
  if (pos) {
    item.lat = pos.lat;
    item.lon = pos.lon;
    const place = placeOf(pos.lat, pos.lon);
    if (place) {
      if (place.city) item.city = place.city;
      item.cc = place.cc;
      item.country = place.country;
      if (place.region) item.region = place.region;
      if (townsLoaded()) item.pv = 2;
    }
  }

  let w = finite(reply.w) ? reply.w : undefined;
  let h = finite(reply.h) ? reply.h : undefined;
  const rot = finite(reply.rot) ? ((Math.round(reply.rot) % 360) + 360) % 360 : 0;
  if (rot === 90 || rot === 270) [w, h] = [h, w];
  if (w !== undefined) item.w = w;
  if (h !== undefined) item.h = h;

  Object.assign(item, cleanCamera(reply.make, reply.model));

  const taken = parseTaken(reply.taken);
  if (taken !== undefined) item.taken = taken;
  else if (entry.mtime > 0) item.taken = toWallClock(entry.mtime);

  if (item.kind === 'video' && finite(reply.dur) && reply.dur !== 0) item.dur = reply.dur;
  if (typeof reply.album === 'string' && reply.album) item.album = reply.album;
  if (typeof reply.thumb === 'string' && reply.thumb) item.thumb = reply.thumb;
  if (Array.isArray(reply.labels)) {
    item.labels = reply.labels.filter(
      (l): l is [string, number] => Array.isArray(l) && typeof l[0] === 'string' && finite(l[1]),
    ).map((l) => [l[0], l[1]]);
  }
  if (Array.isArray(reply.faces)) {
    item.faces = (reply.faces as Record<string, unknown>[])
      .filter((f) => f && finite(f.x) && finite(f.y) && finite(f.w) && finite(f.h))
      .map((f) => {
        const face: GalleryFace = { x: f.x as number, y: f.y as number, w: f.w as number, h: f.h as number };
        if (finite(f.q)) face.q = f.q;
        if (finite(f.eyes)) face.eyes = f.eyes;
        if (finite(f.smile)) face.smile = f.smile;
        if (typeof f.emb === 'string' && f.emb && typeof f.ek === 'string') {
          face.emb = f.emb;
          face.ek = f.ek;
        }
        return face;
      });
  }
  return item;
}
