// What the save checks and writes about the media a video uses: each item's licence, the items
// that may not be saved, and the note written beside the video.
export interface MediaLicence {
  source: 'own' | 'library' | 'drawn' | 'pexels' | 'pixabay';
  terms: string;
  by?: string;
  page?: string;
  at: number;
  people: 'own' | 'none' | 'unknown' | 'stock-free';
}

export interface LicensedItem {
  key: string;
  name?: string;
  type?: string;
  credit?: string;
  lic?: MediaLicence;
  [k: string]: unknown;
}

export type LibraryCredit = (key: string) => string | null;

export const TERMS = {
  own: 'Your own footage, photo or music: you confirmed you have the right to use it.',
  library: 'Snipora music library: licensed for commercial use in videos made with Snipora.',
  pexels: 'Pexels licence: free for commercial use, no attribution required. Recognisable people must not appear to endorse a product.',
  pixabay: 'Pixabay content licence: free for commercial use, no attribution required. Recognisable people must not appear to endorse a product.',
  drawn: 'Drawn by Snipora inside this video.',
} as const;

const COMMERCIAL = new Set(['commercial', 'promo', 'product', 'brand']);
const UNKNOWN = 'we do not know where it came from or its licence. Replace it, or add it again from your own files.';
const PEOPLE = 'it may show real people from free stock, who must not appear to promote a product. Swap it for a shot without people or your own footage.';

export function licenceOf(item: LicensedItem, libraryCredit: LibraryCredit): MediaLicence | null {
  if (item.lic) return item.lic;
  const key = item.key ?? '';
  if (key.startsWith('sfx:')) return { source: 'drawn', terms: 'Sound effect made by Snipora.', at: 0, people: 'none' };
  if (/^(pool|add|own|main|logo|brand):/.test(key)) return { source: 'own', terms: TERMS.own, at: 0, people: 'own' };
  if (key.startsWith('lib:')) {
    const credit = libraryCredit(key);
    if (credit === null) return null;
    return { source: 'library', terms: TERMS.library, ...(credit ? { by: credit } : {}), at: 0, people: 'none' };
  }
  if (key.startsWith('stock:')) {
    const credit = item.credit ?? '';
    for (const [site, source] of [['Pexels', 'pexels'], ['Pixabay', 'pixabay']] as const) {
      if (!credit.endsWith('on ' + site)) continue;
      const by = credit.replace(/^\S+ by /, '').replace(new RegExp(` on ${site}$`), '');
      return { source, terms: TERMS[source], by, at: 0, people: 'unknown' };
    }
  }
  return null;
}

export function rightsProblems(items: LicensedItem[], style: string, libraryCredit: LibraryCredit, exempt: Set<string> = new Set()): { item: LicensedItem; reason: string }[] {
  const out: { item: LicensedItem; reason: string }[] = [];
  for (const item of items) {
    const lic = licenceOf(item, libraryCredit);
    if (!lic) out.push({ item, reason: UNKNOWN });
    else if ((lic.source === 'pexels' || lic.source === 'pixabay') && (lic.people === 'stock-free' || lic.people === 'unknown') && COMMERCIAL.has(style) && !exempt.has(item.key))
      out.push({ item, reason: PEOPLE });
  }
  return out;
}

export function licenceNote(videoName: string, items: LicensedItem[], libraryCredit: LibraryCredit, now = new Date()): string {
  const lines = [`Licences for "${videoName}"`, `Made with Snipora on ${now.toISOString().slice(0, 10)}.`, ''];
  const seen = new Set<string>();
  for (const item of items) {
    if (seen.has(item.key)) continue;
    seen.add(item.key);
    const lic = licenceOf(item, libraryCredit);
    lines.push(`- ${item.name ?? item.key} (${item.type ?? 'video'})`);
    let source = '  Source: ' + (lic?.source ?? 'unknown');
    if (lic?.by) source += ', by ' + lic.by;
    if (lic?.page) source += ' - ' + lic.page;
    lines.push(source, '  Terms: ' + (lic?.terms ?? 'unknown'));
  }
  lines.push('', 'Graphics, captions and animations were drawn by Snipora inside this video.');
  return lines.join('\n');
}
