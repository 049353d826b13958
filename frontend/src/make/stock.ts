// Stock pictures and clips: the user's gallery first, then the pool of earlier finds, then the
// stock sites and the hosted footage search, with the people in each preview judged.
import { brollSearch, stockFile, stockPreview, stockSearch, type SettingsRecord } from '../bridge';
import { faceDetector, type FaceBox } from '../media/faces';
import { makeCanvas } from '../media/filters';
import { finite, isObject, text } from './json';
import { findInPool, rememberStock, TERMS, wantedType, type LicenceSource, type MediaItem, type People, type Want } from './rights';

export interface StockItem {
  url: string;
  type: string;
  w?: number;
  h?: number;
  dur?: number;
  credit?: string;
  by?: string;
  page?: string;
  preview?: string;
  source?: string;
}

// The user's own gallery (answered by the gallery finder when it is there).
export type GalleryFinder = (query: string, shape: string, used: Set<string>) => Promise<MediaItem | null>;

let gallery: GalleryFinder | null = null;

export function setGalleryFinder(fn: GalleryFinder | null): void {
  gallery = fn;
}

export async function findOwnMedia(query: string, shape: string, used: Set<string>): Promise<MediaItem | null> {
  if (!gallery) return null;
  try {
    return await gallery(query, shape, used);
  } catch {
    return null;
  }
}

// A data address read in the page: the desktop page's policy lets it connect to no such address.
function dataBlob(url: string): Blob {
  const comma = url.indexOf(',');
  const type = /^data:([^;,]*)/.exec(url)?.[1] || 'application/octet-stream';
  const bin = atob(url.slice(comma + 1));
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  return new Blob([bytes], { type });
}

export interface PeopleSeen {
  n: number;
  big: boolean;
  // The one face's box (fractions of the picture) when there is exactly one.
  face?: FaceBox;
}

// Where a montage lines a face up: between the eyes, as wide as the face.
export const facePoint = (f: FaceBox) => ({ x: f.x + f.w / 2, y: f.y + 0.4 * f.h, w: f.w });

export async function judgePeople(url: string): Promise<PeopleSeen | null> {
  const detect = await faceDetector().catch(() => null);
  if (!detect) return null;
  try {
    const blob = url.startsWith('data:') && url.includes(';base64,') ? dataBlob(url) : await (await fetch(url)).blob();
    const bitmap = await createImageBitmap(blob);
    const scale = Math.min(1, 640 / Math.max(bitmap.width, bitmap.height, 1));
    const canvas = makeCanvas(Math.max(1, Math.round(bitmap.width * scale)), Math.max(1, Math.round(bitmap.height * scale)));
    const g = canvas.getContext('2d') as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
    if (!g) return null;
    g.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
    bitmap.close();
    const faces = await detect(canvas);
    return { n: faces.length, big: faces.length === 1 && faces[0].w > 0.12 && faces[0].h > 0.12, ...(faces.length === 1 ? { face: faces[0] } : {}) };
  } catch {
    return null;
  }
}

export function stockToMedia(item: StockItem, name: string, people: People): MediaItem {
  const credit = item.credit ?? '';
  const source: LicenceSource = item.source === 'pexels' || item.source === 'pixabay' ? item.source : credit.endsWith('Pixabay') ? 'pixabay' : 'pexels';
  const m: MediaItem = {
    key: 'stock:' + item.url,
    name,
    url: item.url,
    type: item.type === 'image' ? 'image' : 'video',
    credit,
    lic: { source, terms: TERMS[source], by: item.by ?? '', page: item.page ?? '', at: Date.now(), people },
  };
  if (finite(item.w)) m.w = item.w;
  if (finite(item.h)) m.h = item.h;
  if (finite(item.dur)) m.dur = item.dur;
  return m;
}

// The page reads stock files only through the core, which downloads them from the sites' own
// file hosts into its cache: the clip is then read like a local file. None when that fails.
export async function withLocalFile(m: MediaItem): Promise<MediaItem | null> {
  if (!m.key.startsWith('stock:') || !m.url) return m;
  try {
    return { ...m, path: await stockFile(m.url) };
  } catch {
    return null;
  }
}

// The media map with local copies of the stock items among `keys` (a save made from a project
// whose copies were never fetched or have gone from the cache); the rest as it is.
export async function withLocalStock(media: Record<string, unknown>, keys: string[]): Promise<Record<string, unknown>> {
  const out = { ...media };
  for (const key of new Set(keys)) {
    const m = media[key] as MediaItem | undefined;
    if (!key.startsWith('stock:') || !m?.url) continue;
    const local = await withLocalFile(m);
    if (local) out[key] = local;
  }
  return out;
}

export function readItems(list: unknown[]): StockItem[] {
  return list
    .filter(isObject)
    .filter((i) => typeof i.url === 'string' && i.url !== '')
    .map((i) => ({
      url: i.url as string,
      type: text(i.type) || 'video',
      w: finite(i.w) ? i.w : undefined,
      h: finite(i.h) ? i.h : undefined,
      dur: finite(i.dur) ? i.dur : undefined,
      credit: text(i.credit),
      by: text(i.by),
      page: text(i.page),
      preview: text(i.preview),
      source: text(i.source) || undefined,
    }));
}

export async function searchStock(settings: SettingsRecord, query: string, want: Want, n: number): Promise<StockItem[]> {
  const type = wantedType(want);
  const out: StockItem[] = [];
  for (const site of ['pexels', 'pixabay'] as const) {
    if (out.length >= n) break;
    const key = settings.stockKeys?.[site];
    if (!key) continue;
    try {
      out.push(...readItems(await stockSearch(site, key, query, want.shape, n, type)));
    } catch {
      // another site may answer
    }
  }
  if (!out.length && settings.licence && type === 'video') {
    try {
      out.push(...readItems(await brollSearch(settings.licence, query, want.shape, n)).map((i) => ({ ...i, source: 'pexels' })));
    } catch {
      // nothing found
    }
  }
  return out;
}

// Faces found for a montage keep their face point (a picture without one is lined up on the
// montage's default eye).
export async function judgeStock(items: StockItem[], query: string, want: Want, used: Set<string>, limit: number, judge = judgePeople): Promise<MediaItem[]> {
  const out: MediaItem[] = [];
  for (const item of items) {
    if (out.length >= limit) break;
    const key = 'stock:' + item.url;
    if (used.has(key)) continue;
    const preview = item.preview ? await stockPreview(item.preview) : null;
    const judged = preview ? await judge(preview) : null;
    const people: People = judged ? (judged.n > 0 ? 'stock-free' : 'none') : 'unknown';
    if (want.people === 'none' && people !== 'none') continue;
    if (want.people === 'faces' && !judged?.big) continue;
    used.add(key);
    const media = await withLocalFile(stockToMedia(item, query, people));
    if (!media) continue;
    if (want.people === 'faces' && judged?.face) media.face = facePoint(judged.face);
    rememberStock(media, query, people, judged?.n ?? 0);
    out.push(media);
  }
  return out;
}

export async function findStockMedia(settings: SettingsRecord, query: string, want: Want, used: Set<string>, useGallery = true): Promise<MediaItem | null> {
  if (useGallery && want.people !== 'faces') {
    const own = await findOwnMedia(query, want.shape, used);
    if (own) {
      used.add(own.key);
      return { ...own, lic: { source: 'own', terms: TERMS.own, at: Date.now(), people: 'own' } };
    }
  }
  const pooled = findInPool(query, want, used);
  if (pooled) {
    used.add(pooled.key);
    const local = await withLocalFile(pooled);
    if (local) return local;
  }
  const found = await searchStock(settings, query, want, want.people === 'any' ? 3 : 8);
  return (await judgeStock(found, query, want, used, 1))[0] ?? null;
}

export async function findStockMany(settings: SettingsRecord, query: string, want: Want, n: number, used: Set<string>): Promise<MediaItem[]> {
  const out: MediaItem[] = [];
  while (out.length < n) {
    const m = findInPool(query, want, used);
    if (!m) break;
    used.add(m.key);
    const local = await withLocalFile(m);
    if (local) out.push(local);
  }
  const need = n - out.length;
  if (need > 0) {
    const found = await searchStock(settings, query, want, Math.min(80, 3 * need));
    out.push(...(await judgeStock(found, query, want, used, Math.min(80, 3 * need))));
  }
  return out.slice(0, n);
}
