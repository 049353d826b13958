// The speech clean-up: fillers, doubled words and long pauses found on the current cut, removed
// together, and put back one by one against the cut as it was before the removal.
import { cleanupSuggestions, type CleanupSuggestion } from '../edit/cleanup';
import type { Timeline, Transcript } from '../edit/model';
import { removeRanges } from '../edit/ops';
import { clockText } from '../editor/timing';

export const KIND_LABEL: Record<CleanupSuggestion['kind'], string> = { filler: 'Filler', repeat: 'Said twice', pause: 'Pause' };
export const NOTHING_TO_CLEAN = 'Nothing to clean: no fillers, doubled words or long pauses.';

export function findItems(tl: Timeline, t: Transcript | null, pause: number): CleanupSuggestion[] {
  return cleanupSuggestions(tl, t, pause);
}

export function itemLine(item: CleanupSuggestion): string {
  return KIND_LABEL[item.kind] + ' · ' + clockText(item.a);
}

const span = (items: CleanupSuggestion[]) => items.reduce((s, x) => s + (x.b - x.a), 0);

// Unticked ids are kept by id, so moving the pause slider does not tick them again.
export function ticked(items: CleanupSuggestion[], unticked: ReadonlySet<string>): CleanupSuggestion[] {
  return items.filter((x) => !unticked.has(x.id));
}

export function removeLabel(items: CleanupSuggestion[]): string {
  return `Remove ${items.length} (${span(items).toFixed(1)} s)`;
}

// One removal: the cut before it, what was found, and which items are out now.
export interface Removal {
  base: Timeline;
  items: CleanupSuggestion[];
  removed: string[];
  result: Timeline;
}

export function removeItems(base: Timeline, items: CleanupSuggestion[], removed: string[]): Removal {
  const out = new Set(removed);
  const ranges = items.filter((x) => out.has(x.id)).map((x) => [x.a, x.b] as [number, number]);
  return { base, items, removed: items.filter((x) => out.has(x.id)).map((x) => x.id), result: removeRanges(base, ranges) };
}

// Put back or remove one item again: recomputed from the cut before the first removal.
export function toggleItem(r: Removal, id: string): Removal {
  const removed = r.removed.includes(id) ? r.removed.filter((x) => x !== id) : [...r.removed, id];
  return removeItems(r.base, r.items, removed);
}

export function resultLine(r: Removal, now: Timeline): string {
  return `${r.removed.length} removed, ${Math.max(0, r.base.duration - now.duration).toFixed(1)} s shorter. Put any back:`;
}
