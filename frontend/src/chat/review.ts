// The make's last step: the review, and a second one for what is still measurably wrong.
import type { SettingsRecord } from '../bridge';
import type { StyleOptions } from '../edit/options';
import type { Timeline, Transcript } from '../edit/model';
import { brollSearch } from '../bridge';
import { shapeOf } from '../make/broll';
import type { MediaItem } from '../make/rights';
import type { SightReport } from '../make/sight';
import { findStockMedia, readItems, stockToMedia, withLocalFile } from '../make/stock';
import { leftoverProblems } from './describe';
import { chatMediaFinder, type MediaFinder } from './operations';
import { reviewEdit } from './request';

export interface MadeEdit {
  tl: Timeline;
  opts: StyleOptions;
  notes: string[];
}

export interface FinalReviewInput {
  tl: Timeline;
  opts: StyleOptions;
  transcript: Transcript | null;
  sight: SightReport | null;
  instructions: string;
  plan: string;
  settings: SettingsRecord;
  pool: MediaItem[];
  media: Record<string, unknown>;
}

// The make's finder: the person's own pictures, then the stock the B-roll step also uses.
export function makeMediaFinder(pool: MediaItem[], settings: SettingsRecord, format: string | undefined): MediaFinder {
  const used = new Set<string>();
  const pictures = pool.filter((m) => m.type === 'image' || m.type === 'video');
  return chatMediaFinder(pictures, (words) => findStockMedia(settings, words, { people: 'any', shape: shapeOf(format) }, used));
}

// The ask bar's stock when signed in to the hosted service: its first footage find.
export function hostedStockFinder(token: string, format: string | undefined): (words: string) => Promise<MediaItem | null> {
  return async (words) => {
    const item = readItems(await brollSearch(token, words, shapeOf(format), 1))[0];
    return item ? withLocalFile(stockToMedia({ ...item, source: item.source ?? 'pexels' }, words, 'unknown')) : null;
  };
}

// Never fails: whatever goes wrong leaves the edit as it was.
export async function finalReview(r: FinalReviewInput): Promise<MadeEdit> {
  let tl = r.tl;
  let opts = r.opts;
  const notes: string[] = [];
  const ask = async (leftovers?: string) => {
    const media = { ...r.media };
    try {
      const got = await reviewEdit({
        tl,
        transcript: r.transcript,
        opts,
        sight: r.sight,
        instructions: r.instructions,
        settings: r.settings,
        find: makeMediaFinder(r.pool, r.settings, opts.format),
        media,
        plan: r.plan,
        leftovers,
      });
      return got ? { got, media } : null;
    } catch {
      return null;
    }
  };
  const first = await ask();
  if (!first) return { tl, opts, notes };
  tl = first.got.tl;
  opts = first.got.opts;
  Object.assign(r.media, first.media);
  if (first.got.done > 0 && first.got.said) notes.push('Final check: ' + first.got.said);
  const left = leftoverProblems(tl, opts);
  if (!left) return { tl, opts, notes };
  const second = await ask(left);
  if (second && second.got.done > 0) {
    tl = second.got.tl;
    opts = second.got.opts;
    Object.assign(r.media, second.media);
    if (second.got.said) notes.push('Second check: ' + second.got.said);
  }
  return { tl, opts, notes };
}
