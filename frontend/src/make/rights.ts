// Where every picture, clip and sound of a video comes from and under which licence; the
// save-time check, the note beside a saved video, and the pool of judged stock finds.
export type LicenceSource = 'own' | 'library' | 'drawn' | 'pexels' | 'pixabay';
export type People = 'own' | 'none' | 'unknown' | 'stock-free';

export interface MediaLicence {
  source: LicenceSource;
  terms: string;
  by?: string;
  page?: string;
  at: number;
  people: People;
}

export interface MediaItem {
  key: string;
  name: string;
  url?: string;
  path?: string;
  file?: Blob;
  type: 'video' | 'image' | 'audio';
  w?: number;
  h?: number;
  dur?: number;
  credit?: string;
  lic?: MediaLicence;
  playUrl?: string;
  sync?: unknown;
  [key: string]: unknown;
}

export const TERMS: Record<LicenceSource, string> = {
  own: 'Your own footage, photo or music: you confirmed you have the right to use it.',
  library: 'Snipora music library: licensed for commercial use in videos made with Snipora.',
  pexels: 'Pexels licence: free for commercial use, no attribution required. Recognisable people must not appear to endorse a product.',
  pixabay: 'Pixabay content licence: free for commercial use, no attribution required. Recognisable people must not appear to endorse a product.',
  drawn: 'Drawn by Snipora inside this video.',
};

export const COMMERCIAL_STYLES = ['commercial', 'promo', 'product', 'brand'];

// The credit of a library key from the catalogue; null when the key is not in it.
export type LibraryCredit = (key: string) => string | null;

const OWN_PREFIXES = ['pool:', 'add:', 'own:', 'main:', 'logo:', 'brand:'];

function stockAuthor(credit: string, site: string): string {
  return credit.replace(new RegExp(` on ${site}$`), '').replace(/^\S+ by /, '');
}

export function licenceOf(item: Pick<MediaItem, 'key' | 'lic' | 'credit'>, libraryCredit: LibraryCredit): MediaLicence | null {
  if (item.lic) return item.lic;
  const key = item.key ?? '';
  if (key.startsWith('sfx:')) return { source: 'drawn', terms: 'Sound effect made by Snipora.', at: 0, people: 'none' };
  if (OWN_PREFIXES.some((p) => key.startsWith(p))) return { source: 'own', terms: TERMS.own, at: 0, people: 'own' };
  if (key.startsWith('lib:')) {
    const credit = libraryCredit(key);
    if (credit === null) return null;
    const lic: MediaLicence = { source: 'library', terms: TERMS.library, at: 0, people: 'none' };
    if (credit) lic.by = credit;
    return lic;
  }
  if (key.startsWith('stock:')) {
    const credit = item.credit ?? '';
    for (const [site, source] of [['Pexels', 'pexels'], ['Pixabay', 'pixabay']] as const)
      if (credit.endsWith(` on ${site}`)) return { source, terms: TERMS[source], by: stockAuthor(credit, site), at: 0, people: 'unknown' };
  }
  return null;
}

export const UNKNOWN_ORIGIN = 'we do not know where it came from or its licence. Replace it, or add it again from your own files.';
export const STOCK_PEOPLE = 'it may show real people from free stock, who must not appear to promote a product. Swap it for a shot without people or your own footage.';

export function rightsProblems(
  items: MediaItem[],
  style: string,
  libraryCredit: LibraryCredit,
  exempt: Set<string> = new Set(),
): { item: MediaItem; reason: string }[] {
  const out: { item: MediaItem; reason: string }[] = [];
  const commercial = COMMERCIAL_STYLES.includes(style);
  for (const item of items) {
    const lic = licenceOf(item, libraryCredit);
    if (!lic) out.push({ item, reason: UNKNOWN_ORIGIN });
    else if ((lic.source === 'pexels' || lic.source === 'pixabay') && (lic.people === 'stock-free' || lic.people === 'unknown') && commercial && !exempt.has(item.key))
      out.push({ item, reason: STOCK_PEOPLE });
  }
  return out;
}

export function rightsMessage(problems: { item: MediaItem; reason: string }[]): string | null {
  if (!problems.length) return null;
  const [first] = problems;
  return `Not saved: ${first.item.name}: ${first.reason}` + (problems.length > 1 ? ` (and ${problems.length - 1} more)` : '');
}

export function licenceNote(videoName: string, items: MediaItem[], libraryCredit: LibraryCredit, now = new Date()): string {
  const lines = [`Licences for "${videoName}"`, `Made with Snipora on ${now.toISOString().slice(0, 10)}.`, ''];
  const seen = new Set<string>();
  for (const item of items) {
    if (seen.has(item.key)) continue;
    seen.add(item.key);
    const lic = licenceOf(item, libraryCredit);
    lines.push(`- ${item.name} (${item.type})`);
    lines.push(`  Source: ${lic?.source ?? 'unknown'}` + (lic?.by ? `, by ${lic.by}` : '') + (lic?.page ? ` - ${lic.page}` : ''));
    lines.push(`  Terms: ${lic?.terms ?? 'unknown'}`);
  }
  lines.push('', 'Graphics, captions and animations were drawn by Snipora inside this video.');
  return lines.join('\n');
}

// ---- the pool of stock finds

export interface PoolEntry {
  media: MediaItem;
  words: string[];
  people: People;
  faces: number;
  used: number;
  added: number;
}

export const POOL_KEY = 'zq.pool';
const POOL_MAX = 600;
const STOP = new Set(['a', 'an', 'the', 'of', 'in', 'on', 'at', 'and', 'with', 'to', 'for', 'is', 'shot', 'video', 'clip', 'footage', 'stock', 'b-roll', 'broll']);

export function searchWords(t: string): string[] {
  const words = String(t ?? '')
    .toLowerCase()
    .replace(/[^\p{L}\p{N}\s-]/gu, ' ')
    .split(/\s+/)
    .filter((w) => [...w].length > 1 && !STOP.has(w));
  return [...new Set(words)];
}

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function loadPool(): PoolEntry[] {
  try {
    const v = JSON.parse(storage()?.getItem(POOL_KEY) ?? '[]');
    return Array.isArray(v) ? v.filter((e) => e && e.media && typeof e.media.key === 'string' && Array.isArray(e.words)) : [];
  } catch {
    return [];
  }
}

export function savePool(entries: PoolEntry[]): void {
  try {
    const sorted = [...entries].sort((a, b) => b.added - a.added).slice(0, POOL_MAX);
    storage()?.setItem(POOL_KEY, JSON.stringify(sorted));
  } catch {
    // a full or missing storage only loses the memory
  }
}

function withoutFile(m: MediaItem): MediaItem {
  const { file: _file, ...rest } = m;
  return rest as MediaItem;
}

export function rememberStock(item: MediaItem, query: string, people: People, faces: number): void {
  if (!item.lic || item.lic.source === 'own') return;
  const pool = loadPool().filter((e) => e.media.key !== item.key);
  pool.push({ media: withoutFile(item), words: searchWords(query + ' ' + item.name), people, faces, used: 1, added: Date.now() });
  savePool(pool);
}

export interface Want {
  type?: 'image' | 'video';
  people: 'any' | 'none' | 'faces';
  shape: 'portrait' | 'landscape' | 'square';
}

export function wantedType(want: Want): 'image' | 'video' {
  return want.type ?? (want.people === 'faces' ? 'image' : 'video');
}

export function shapeFits(m: { w?: number; h?: number }, shape: string): boolean {
  const w = m.w ?? 0;
  const h = m.h ?? 0;
  if (!(w > 0 && h > 0)) return false;
  if (shape === 'portrait') return h > 1.1 * w;
  if (shape === 'landscape') return w > 1.1 * h;
  return !(h > 1.1 * w) && !(w > 1.1 * h);
}

export function findInPool(query: string, want: Want, used: Set<string>): MediaItem | null {
  const q = searchWords(query);
  if (!q.length) return null;
  const pool = loadPool();
  let best: PoolEntry | null = null;
  let bestScore = 0;
  for (const e of pool) {
    if (used.has(e.media.key)) continue;
    if (want.type && e.media.type !== want.type) continue;
    if (want.people === 'none' && e.people !== 'none') continue;
    if (want.people === 'faces' && e.faces !== 1) continue;
    const matched = q.filter((w) => e.words.includes(w)).length;
    if (matched < Math.min(2, q.length)) continue;
    const score = matched / q.length + (shapeFits(e.media, want.shape) ? 0.1 : 0) - Math.min(0.2, 0.02 * (e.used ?? 0));
    if (score > bestScore) {
      best = e;
      bestScore = score;
    }
  }
  if (!best) return null;
  best.used = (best.used ?? 0) + 1;
  savePool(pool);
  return best.media;
}

// ---- what a save checks and lists

export interface TimelineLike {
  tracks: { kind: string; hidden?: boolean; clips: { kind: string; src?: string; credit?: string; montage?: boolean }[] }[];
}

// The media of every clip of every visible track except the main clips and clips without a
// source; montage clips' sources are exempt from the people rule.
export function mediaOfTimeline(tl: TimelineLike, media: Record<string, unknown>): { items: MediaItem[]; exempt: Set<string> } {
  const items: MediaItem[] = [];
  const exempt = new Set<string>();
  for (const track of tl.tracks) {
    if (track.hidden) continue;
    for (const c of track.clips) {
      if (c.kind === 'main' || !c.src || c.src === 'main') continue;
      const known = media[c.src] as MediaItem | undefined;
      const item: MediaItem = known
        ? { ...known }
        : { key: c.src, name: c.src.split(/[/\\:]/).filter(Boolean).pop() ?? c.src, type: c.kind === 'audio' ? 'audio' : 'video' };
      if (!item.credit && c.credit) item.credit = c.credit;
      if (c.montage) exempt.add(c.src);
      items.push(item);
    }
  }
  return { items, exempt };
}

// The save-time check: the failure text, or null when everything may be saved.
export function saveRightsCheck(tl: TimelineLike, media: Record<string, unknown>, style: string, libraryCredit: LibraryCredit): string | null {
  const { items, exempt } = mediaOfTimeline(tl, media);
  return rightsMessage(rightsProblems(items, style, libraryCredit, exempt));
}
