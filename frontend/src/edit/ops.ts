// The editor's timeline operations. Each is pure: it answers a new timeline and leaves its input alone.
import { newId, trackRole, type AudioRole, type ClipFx, type Timeline, type TimelineClip, type TrackKind } from './model';
import type { Span } from './transcript';

const copy = (tl: Timeline): Timeline => structuredClone(tl);
const byTime = (a: TimelineClip, b: TimelineClip) => a.at - b.at;

export function repackMain(input: Timeline): Timeline {
  const tl = copy(input);
  const oldEnd = tl.duration;
  let at = 0;
  for (const c of tl.tracks[0]?.clips ?? []) {
    c.at = at;
    at += c.dur;
  }
  const end = at;
  tl.duration = end;
  tl.tracks.forEach((track, i) => {
    if (i === 0) return;
    const kept: TimelineClip[] = [];
    for (const c of track.clips) {
      if (c.tkind === 'cta' && Math.abs(c.at + c.dur - oldEnd) <= 0.5) c.at = Math.max(0, end - c.dur);
      if (track.kind === 'audio' && c.auto && trackRole(track) === 'music') {
        c.at = 0;
        c.dur = end;
      }
      if (c.at >= end - 0.1) continue;
      if (c.at + c.dur > end) c.dur = end - c.at;
      kept.push(c);
    }
    track.clips = kept;
  });
  return tl;
}

function mergeRanges(ranges: Span[]): Span[] {
  const out: Span[] = [];
  for (const [a, b] of ranges.filter(([a, b]) => b > a).map(([a, b]) => [a, b] as Span).sort((x, y) => x[0] - y[0])) {
    const last = out[out.length - 1];
    if (last && a - last[1] < 0.06) last[1] = Math.max(last[1], b);
    else out.push([a, b]);
  }
  return out;
}

// Timeline ranges cut out of the main clips; the other lanes close up with them.
export function removeRanges(input: Timeline, ranges: Span[]): Timeline {
  const cuts = mergeRanges(ranges);
  if (!cuts.length || !input.tracks.length) return copy(input);
  const tl = copy(input);
  const main = tl.tracks[0];
  const pieces: TimelineClip[] = [];
  for (const c of main.clips) {
    let parts: Span[] = [[c.at, c.at + c.dur]];
    for (const [x, y] of cuts) {
      parts = parts.flatMap(([a, b]): Span[] => {
        if (y <= a || x >= b) return [[a, b]];
        const out: Span[] = [];
        if (x > a) out.push([a, x]);
        if (y < b) out.push([y, b]);
        return out;
      });
    }
    parts = parts.filter(([a, b]) => b - a > 0.04 + 1e-9); // 0.04 s or less goes, whatever the rounding
    parts.forEach(([a, b], k) => {
      const p: TimelineClip = { ...structuredClone(c), at: a, dur: b - a, in: (c.in ?? 0) + (a - c.at) };
      if (k > 0) p.id = newId();
      if (p.fx) {
        if (k > 0) delete p.fx.inT;
        if (k < parts.length - 1) delete p.fx.outT;
      }
      pieces.push(p);
    });
  }
  main.clips = pieces;
  const before = (t: number) => cuts.reduce((s, [a, b]) => s + Math.max(0, Math.min(b, t) - a), 0);
  tl.tracks.forEach((track, i) => {
    if (i === 0 || track.id === 'music') return;
    for (const c of track.clips) {
      const a = c.at - before(c.at);
      const b = c.at + c.dur - before(c.at + c.dur);
      c.at = a;
      c.dur = Math.max(0.1, b - a);
    }
  });
  return repackMain(tl);
}

function findTrack(tl: Timeline, id: string) {
  return tl.tracks.find((t) => t.id === id);
}

const finish = (tl: Timeline, trackId: string) => (tl.tracks[0]?.id === trackId ? repackMain(tl) : tl);

export function splitClip(input: Timeline, trackId: string, time: number): Timeline {
  const track = findTrack(input, trackId);
  const idx = track?.clips.findIndex((c) => time - c.at > 0.05 && c.at + c.dur - time > 0.05) ?? -1;
  if (!track || idx < 0) return input;
  const tl = copy(input);
  const clips = findTrack(tl, trackId)!.clips;
  const c = clips[idx];
  const offset = time - c.at;
  const second: TimelineClip = { ...structuredClone(c), id: newId(), at: time, dur: c.dur - offset, in: (c.in ?? 0) + offset };
  c.dur = offset;
  delete c.auto;
  delete second.auto;
  if (c.fx) delete c.fx.outT;
  if (second.fx) {
    delete second.fx.inT;
    delete second.fx.flash;
  }
  if (c.in === undefined) delete second.in;
  clips.splice(idx + 1, 0, second);
  return finish(tl, trackId);
}

export function splitClipClean(input: Timeline, trackId: string, time: number): Timeline {
  const track = findTrack(input, trackId);
  const target = track?.clips.find((c) => time - c.at > 0.05 && c.at + c.dur - time > 0.05);
  const tl = splitClip(input, trackId, time);
  if (tl === input || !target) return tl;
  const clips = findTrack(tl, trackId)!.clips;
  const i = clips.findIndex((c) => c.id === target.id);
  for (const c of clips.slice(i, i + 2)) {
    const fx = cleanFx(c.fx);
    if (fx) c.fx = fx;
    else delete c.fx;
  }
  return tl;
}

export function deleteClip(input: Timeline, trackId: string, id: string): Timeline {
  const track = findTrack(input, trackId);
  if (!track || !track.clips.some((c) => c.id === id)) return input;
  const tl = copy(input);
  const t = findTrack(tl, trackId)!;
  t.clips = t.clips.filter((c) => c.id !== id);
  return finish(tl, trackId);
}

export function patchClip(input: Timeline, trackId: string, id: string, patch: Partial<TimelineClip>): Timeline {
  const track = findTrack(input, trackId);
  if (!track || !track.clips.some((c) => c.id === id)) return input;
  const tl = copy(input);
  const t = findTrack(tl, trackId)!;
  t.clips = t.clips.map((c) => {
    if (c.id !== id) return c;
    const next: TimelineClip = { ...c, ...structuredClone(patch) };
    delete next.auto;
    return next;
  });
  return finish(tl, trackId);
}

const TRACK_WORDS: Record<string, string> = { video: 'Video', voice: 'Voiceover', music: 'Music', sound: 'Sound', text: 'Text' };

export function addTrack(input: Timeline, kind: TrackKind, role?: AudioRole): Timeline {
  const tl = copy(input);
  const r = kind === 'audio' ? (role ?? 'sound') : undefined;
  const word = TRACK_WORDS[kind === 'audio' ? r! : kind];
  const n = tl.tracks.filter((t) => t.kind === kind && (kind !== 'audio' || trackRole(t) === r)).length + 1;
  tl.tracks.push({ id: newId('t'), kind, name: `${word} ${n}`, clips: [], ...(r ? { role: r } : {}) });
  return tl;
}

export function setTrackRole(input: Timeline, trackId: string, role: AudioRole): Timeline {
  const track = findTrack(input, trackId);
  if (!track || track.kind !== 'audio') return input;
  const tl = copy(input);
  const t = findTrack(tl, trackId)!;
  const changed = trackRole(t) !== role;
  t.role = role;
  if (changed) for (const c of t.clips) if (!c.auto) c.vol = role === 'music' ? 0.35 : 1;
  return tl;
}

export function addClip(input: Timeline, trackId: string, clip: TimelineClip): Timeline {
  if (!findTrack(input, trackId)) return input;
  const tl = copy(input);
  const t = findTrack(tl, trackId)!;
  t.clips = [...t.clips, { ...structuredClone(clip), id: newId() }].sort(byTime);
  return finish(tl, trackId);
}

export function toggleTrack(input: Timeline, trackId: string, flag: 'hidden' | 'muted'): Timeline {
  if (!findTrack(input, trackId)) return input;
  const tl = copy(input);
  const t = findTrack(tl, trackId)!;
  t[flag] = !t[flag];
  return tl;
}

export function duplicateClip(input: Timeline, trackId: string, id: string, copyId: string = newId()): Timeline {
  const track = findTrack(input, trackId);
  const idx = track?.clips.findIndex((c) => c.id === id) ?? -1;
  if (!track || idx < 0) return input;
  const tl = copy(input);
  const t = findTrack(tl, trackId)!;
  const c = t.clips[idx];
  const dup: TimelineClip = { ...structuredClone(c), id: copyId };
  delete dup.auto;
  if (t === tl.tracks[0]) {
    delete dup.teaser;
    t.clips.splice(idx + 1, 0, dup);
    return repackMain(tl);
  }
  dup.at = Math.max(0, Math.min(c.at + c.dur, tl.duration - c.dur));
  t.clips = [...t.clips, dup].sort(byTime);
  return tl;
}

export function moveClip(input: Timeline, fromId: string, toId: string, id: string, time: number): Timeline {
  const from = findTrack(input, fromId);
  const to = findTrack(input, toId);
  const clip = from?.clips.find((c) => c.id === id);
  if (!from || !to || !clip) return input;
  let tl = copy(input);
  const f = findTrack(tl, fromId)!;
  const moved: TimelineClip = { ...structuredClone(clip), at: Math.max(0, time) };
  delete moved.auto;
  f.clips = f.clips.filter((c) => c.id !== id);
  const t = findTrack(tl, toId)!;
  t.clips = [...t.clips, moved].sort(byTime);
  if (tl.tracks[0].id === fromId || tl.tracks[0].id === toId) tl = repackMain(tl);
  return tl;
}

export function reorderMain(input: Timeline, id: string, index: number): Timeline {
  const main = input.tracks[0];
  const from = main?.clips.findIndex((c) => c.id === id) ?? -1;
  if (!main || from < 0) return input;
  const tl = copy(input);
  const clips = tl.tracks[0].clips;
  const oldAt = new Map(clips.map((c) => [c.id, c.at]));
  const oldSpans = clips.map((c) => ({ id: c.id, a: c.at, b: c.at + c.dur }));
  const [moved] = clips.splice(from, 1);
  delete moved.auto;
  delete moved.teaser;
  const to = Math.max(0, Math.min(clips.length, index > from ? index - 1 : index));
  clips.splice(to, 0, moved);
  let at = 0;
  const shift = new Map<string, number>();
  for (const c of clips) {
    shift.set(c.id, at - (oldAt.get(c.id) ?? at));
    at += c.dur;
  }
  tl.tracks.forEach((track, i) => {
    if (i === 0 || track.id === 'music') return;
    for (const c of track.clips) {
      const over = oldSpans.find((s) => c.at >= s.a && c.at < s.b);
      if (over) c.at = Math.max(0, c.at + (shift.get(over.id) ?? 0));
    }
    track.clips.sort(byTime);
  });
  return repackMain(tl);
}

// ---- fx records

const NEUTRAL: Record<string, unknown> = { x: 0, y: 0, rotate: 0, scale: 1, opacity: 1, flipX: false, bright: 0, contrast: 0, sat: 0, blur: 0, blend: 'normal', flash: false };

export function cleanFx(fx: ClipFx | null | undefined): ClipFx | undefined {
  if (!fx) return undefined;
  const out: ClipFx = {};
  for (const [k, v] of Object.entries(fx)) {
    if (v === undefined || (k in NEUTRAL && NEUTRAL[k] === v)) continue;
    if (k === 'crop') {
      const c = v as ClipFx['crop'];
      if (!c || (!c.l && !c.r && !c.t && !c.b)) continue;
    }
    out[k] = v;
  }
  return Object.keys(out).length ? out : undefined;
}

// A live edit of one clip while a control is dragged: changes in place, then cancel or commit.
export class ClipEdit {
  private readonly before = new Map<string, unknown>();
  private readonly patch: Partial<TimelineClip> = {};

  constructor(
    readonly clip: TimelineClip,
    readonly trackId: string,
  ) {}

  set(patch: Partial<TimelineClip>): void {
    for (const [k, v] of Object.entries(patch)) {
      if (!this.before.has(k)) this.before.set(k, structuredClone(this.clip[k]));
      this.clip[k] = v;
      (this.patch as Record<string, unknown>)[k] = v;
    }
  }

  fx(patch: Partial<ClipFx>): void {
    this.set({ fx: cleanFx({ ...(this.clip.fx ?? {}), ...patch }) });
  }

  cancel(): void {
    for (const [k, v] of this.before) {
      if (v === undefined) delete this.clip[k];
      else this.clip[k] = v;
    }
    this.before.clear();
  }

  // `apply` gets the update to run on the current timeline, and its result on `timeline` when given.
  commit(apply: (update: (tl: Timeline) => Timeline, next: Timeline | null) => void, timeline?: Timeline): void {
    const changed = this.before.size > 0;
    const patch = { ...this.patch };
    this.cancel();
    if (!changed) return;
    const update = (tl: Timeline) => patchClip(tl, this.trackId, this.clip.id, patch);
    apply(update, timeline ? update(timeline) : null);
  }
}

export function nearestValue(sorted: number[], value: number, tolerance: number): number | null {
  if (!sorted.length) return null;
  let lo = 0;
  let hi = sorted.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sorted[mid] < value) lo = mid + 1;
    else hi = mid;
  }
  let best: number | null = null;
  for (const i of [lo - 1, lo, lo + 1]) {
    if (i < 0 || i >= sorted.length) continue;
    const d = Math.abs(sorted[i] - value);
    if (d <= tolerance && (best === null || d < Math.abs(best - value))) best = sorted[i];
  }
  return best;
}
