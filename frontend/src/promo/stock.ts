// Stock pictures for promo beats that have none of the person's own: one clip per shot beat and
// faces for a montage. Every failure leaves the beat as it was; the maker notes what is missing.
import type { SettingsRecord } from '../bridge';
import { shapeOf } from '../make/broll';
import type { MediaItem } from '../make/rights';
import { findStockMany, findStockMedia } from '../make/stock';
import type { PromoBeat } from './beats';

export const FACE_QUERY = 'face portrait looking at camera';
export const NO_FACES = 'No faces were found for the montage: add photos of faces, or a stock key in Profile.';
export const fewFaces = (n: number) => `Only ${n} faces were found for the montage.`;

// Shot beats without pictures get one stock item for their description (no people in it).
export async function stockForShots(beats: PromoBeat[], media: Record<string, unknown>, settings: SettingsRecord, format: string): Promise<void> {
  const used = new Set(Object.keys(media));
  for (const b of beats) {
    if (b.kind !== 'shot' || b.media?.length) continue;
    const query = (b.shot || b.words || '').trim();
    if (!query) continue;
    const found = await findStockMedia(settings, query, { people: 'none', shape: shapeOf(format) }, used).catch(() => null);
    if (!found) continue;
    media[found.key] = found;
    b.media = [found.key];
  }
}

// Up to 16 stock faces for a montage that has none of its own; answers the note to keep, if any.
export async function stockFaces(beat: PromoBeat, media: Record<string, unknown>, settings: SettingsRecord, format: string): Promise<string | null> {
  const used = new Set(Object.keys(media));
  const want = { people: 'faces' as const, type: 'image' as const, shape: shapeOf(format) };
  const found: MediaItem[] = await findStockMany(settings, beat.shot?.trim() || FACE_QUERY, want, 16, used).catch(() => []);
  for (const m of found) media[m.key] = m;
  beat.media = found.map((m) => m.key);
  if (!found.length) return NO_FACES;
  return found.length < 6 ? fewFaces(found.length) : null;
}
