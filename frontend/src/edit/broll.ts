// Where B-roll goes: at the decisions' B-roll sentences, clear of graphics.
import { isExplaining, pickSlots } from './mix';
import type { PicWhere } from './formats';
import type { Timeline, Transcript } from './model';
import type { EditDecisions } from './ranges';
import type { Span } from './transcript';
import { sourceToTimeline } from './build';

export interface BrollSlot {
  at: number;
  dur: number;
  query: string;
}

export interface BrollBudget {
  target: number;
  seconds: number;
  where: PicWhere;
  blocked?: Span[];
}

export function brollSlots(tl: Timeline, t: Transcript | null, d: EditDecisions | null, ownShare: number, budget?: BrollBudget): BrollSlot[] {
  if (!t || !d) return [];
  const target = budget ? budget.target : tl.duration * (1 - ownShare);
  const blocked: Span[] = [];
  for (const track of tl.tracks)
    for (const c of track.clips) if ((c.kind === 'gfx' || c.gfx) && c.gfx?.kind !== 'lower' && c.tkind !== 'lower') blocked.push([c.at - 0.4, c.at + c.dur + 0.4]);
  const slots: (BrollSlot & { text: string })[] = [];
  let taken = 0;
  let lastEnd = -Infinity;
  for (const b of d.broll ?? []) {
    const s = t.sentences[b.id];
    if (!s) continue;
    const u = sourceToTimeline(tl, s.s);
    if (u === null || u < 2.8 || (!budget && u - lastEnd < 4)) continue;
    const dur = Math.min(3.5, Math.max(1.6, s.e - s.s), tl.duration - u - 0.5);
    if (dur < 1.2 || blocked.some(([x, y]) => u < y && u + dur > x)) continue;
    if (!budget && taken + dur > target + 1) break;
    slots.push({ at: u, dur, query: b.query, text: s.text });
    taken += dur;
    lastEnd = u + dur;
  }
  let chosen = slots;
  if (budget) {
    chosen = pickSlots(slots, budget.seconds, budget.where, tl.duration, { ok: (c) => isExplaining(c.text), blocked: budget.blocked ?? [], gap: 0 });
    chosen = chosen.map((c) => ({ ...c }));
    for (let k = 0; k + 1 < chosen.length; k++) {
      const gap = chosen[k + 1].at - (chosen[k].at + chosen[k].dur);
      if (gap > 0 && gap < 0.6) chosen[k].dur = chosen[k + 1].at - chosen[k].at;
    }
  }
  return chosen.map(({ at, dur, query }) => ({ at, dur, query }));
}
