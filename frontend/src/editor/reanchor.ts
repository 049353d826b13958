// Overlay clips stay on the words they were placed on when the main lane changes.
import type { Timeline, TimelineClip } from '../edit/model';

const LANES = ['broll', 'gfx', 'text'];
const OVERLAP_LANES = new Set(['broll', 'gfx']);
const STEP = 0.05;

const f3 = (v: number | undefined) => (typeof v === 'number' ? v.toFixed(3) : '-');
const r4 = (v: number) => Math.round(v * 1e4) / 1e4;

export function mainSignature(tl: Timeline): string {
  return (tl.tracks[0]?.clips ?? []).map((c) => [c.id, f3(c.at), f3(c.dur), f3(c.in), c.teaser ? 1 : 0].join(',')).join(';');
}

const pinned = (c: TimelineClip) => c.tkind === 'hook' || c.tkind === 'cta';
const mapped = (c: TimelineClip) => !c.teaser && typeof c.in === 'number';

function sourceAt(main: TimelineClip[], t: number): number | null {
  for (const c of main) if (mapped(c) && t >= c.at - 1e-9 && t < c.at + c.dur) return c.in! + t - c.at;
  return null;
}

function timelineAt(main: TimelineClip[], s: number, near: number): number | null {
  let best: number | null = null;
  for (const c of main) {
    if (!mapped(c) || s < c.in! - 1e-9 || s >= c.in! + c.dur) continue;
    const t = c.at + s - c.in!;
    if (best === null || Math.abs(t - near) < Math.abs(best - near)) best = t;
  }
  return best;
}

// The shortest an automatic graphic may become; the catalogue of graphics kinds can register its own.
const gfxLeast = new Map<string, number>();
export function setGraphicMinimum(kind: string, seconds: number): void {
  gfxLeast.set(kind, seconds);
}

function least(c: TimelineClip): number {
  if (!c.auto) return 0.3;
  const kind = c.gfx?.kind;
  return (kind && gfxLeast.get(kind)) || 1;
}

function untouched(oldClips: TimelineClip[], newClips: TimelineClip[], newDur: number): boolean {
  const old = new Map(oldClips.map((c) => [c.id, c]));
  for (const c of newClips) {
    if (pinned(c)) continue;
    const o = old.get(c.id);
    if (!o || Math.abs(o.at - c.at) > 1e-6) return false;
  }
  const now = new Set(newClips.map((c) => c.id));
  return oldClips.every((c) => pinned(c) || c.at >= newDur - 0.1 || now.has(c.id));
}

function shiftGraphic(c: TimelineClip, by: number): void {
  const times = c.gfx?.times;
  if (!by || !Array.isArray(times)) return;
  c.gfx = { ...c.gfx, times: times.map((t) => (typeof t === 'number' ? Math.max(0, r4(t - by)) : t)) };
}

function resolveOverlaps(clips: TimelineClip[]): TimelineClip[] {
  const list = [...clips].sort((a, b) => a.at - b.at);
  let i = 0;
  while (i < list.length - 1) {
    const a = list[i];
    const b = list[i + 1];
    if (a.at + a.dur <= b.at + 1e-9) {
      i++;
      continue;
    }
    if (b.at - a.at >= least(a)) {
      a.dur = b.at - a.at;
      i++;
      continue;
    }
    // The automatic one of the two goes (this one when both are); clips the user placed all stay.
    if (!a.auto && !b.auto) {
      i++;
      continue;
    }
    list.splice(b.auto && !a.auto ? i + 1 : i, 1);
    i = Math.max(0, i - 1);
  }
  return list;
}

// Moves the overlay clips of `next` (changed in place) after the main lane of `prev`; true when it changed something.
export function reanchor(prev: Timeline, next: Timeline): boolean {
  const oldMain = prev.tracks[0]?.clips ?? [];
  const newMain = next.tracks[0]?.clips ?? [];
  const dur = next.duration;
  let changed = false;
  for (const id of LANES) {
    const before = prev.tracks.find((t) => t.id === id);
    const after = next.tracks.find((t) => t.id === id);
    if (!before || !after || !before.clips.length) continue;
    if (!untouched(before.clips, after.clips, dur)) continue;
    const fresh = new Map(after.clips.map((c) => [c.id, c]));
    let out: TimelineClip[] = [];
    let dropped = false;
    for (const old of before.clips) {
      if (pinned(old)) {
        const kept = fresh.get(old.id);
        if (kept) out.push(kept);
        continue;
      }
      const c = structuredClone(old);
      if (sourceAt(oldMain, old.at) !== null) {
        let placed = false;
        for (let off = 0; off < old.dur - 1e-9; off = r4(off + STEP)) {
          const s = sourceAt(oldMain, old.at + off);
          const t = s === null ? null : timelineAt(newMain, s, old.at);
          if (t === null) continue;
          c.at = r4(t);
          c.dur = r4(old.dur - off);
          shiftGraphic(c, off);
          placed = true;
          break;
        }
        if (!placed && old.auto) {
          dropped = true;
          continue;
        }
      }
      if (c.at + c.dur > dur) c.dur = r4(dur - c.at);
      if (c.at >= dur || c.dur < least(c) - 1e-9) {
        if (c.auto) {
          dropped = true;
          continue;
        }
        // A clip the user placed is never lost: it keeps its shortest length inside the timeline.
        c.dur = r4(Math.min(Math.max(old.dur, 0.3), Math.max(0.3, dur)));
        c.at = r4(Math.max(0, Math.min(c.at, dur - c.dur)));
      }
      out.push(c);
    }
    if (OVERLAP_LANES.has(id)) {
      const n = out.length;
      out = resolveOverlaps(out);
      if (out.length !== n) dropped = true;
    } else out.sort((a, b) => a.at - b.at);
    const sig = (cs: TimelineClip[]) => cs.map((c) => `${c.id},${r4(c.at)},${r4(c.dur)}`).join(';');
    if (!dropped && sig(out) === sig(after.clips)) continue;
    after.clips = out;
    changed = true;
  }
  return changed;
}
