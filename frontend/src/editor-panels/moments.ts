// The moment finder: the language model looks for the moment asked about; without one, or when it
// cannot be reached or finds nothing, the words are searched.
import { editProvider, type SettingsRecord } from '../bridge';
import type { Transcript } from '../edit/model';
import { clockText } from '../editor/timing';
import { findClips, type ClipPick } from '../make/clips';
import { wordSearch } from './wordsearch';

export const MOMENTS = { count: 3, min: 15, max: 60 };
export const AI_UNREACHED = 'The AI could not be reached, so the words were searched instead.';
export const NOTHING_MATCHED = 'Nothing matched. Try other words you said.';

export interface MomentAnswer {
  moments: ClipPick[];
  note: string;
}

export type AskClips = typeof findClips;

export async function findMoments(query: string, t: Transcript, s: SettingsRecord, extra = '', seen = '', ask: AskClips = findClips): Promise<MomentAnswer> {
  let note = '';
  if (editProvider(s)) {
    try {
      const found = await ask(t, s, { count: MOMENTS.count, minLen: MOMENTS.min, maxLen: MOMENTS.max, ask: query, extra, seen });
      if (found.length) return { moments: found, note };
    } catch {
      note = AI_UNREACHED;
    }
  }
  return { moments: wordSearch(query, t, MOMENTS), note };
}

// "0:12-0:40 · 28 s · Says coffee"
export function momentLine(m: ClipPick): string {
  return `${clockText(m.start)}-${clockText(m.end)} · ${Math.round(m.end - m.start)} s · ${m.why}`;
}
