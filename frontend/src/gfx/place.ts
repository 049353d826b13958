// Placing planned graphics on the graphics lane: on the sentence that says them, only with numbers
// that were said, clear of each other, and readable at the output size.
import { sourceToTimeline } from '../edit/build';
import { formatById } from '../edit/formats';
import { coversPicture, effectiveMix, isExplaining, pickSlots, pictureSeconds } from '../edit/mix';
import type { StyleOptions } from '../edit/options';
import type { Timeline, TimelineClip, Transcript } from '../edit/model';
import { BOARD } from '../graphics/board';
import { formatNumber } from '../graphics/lettering';
import { motionOf } from '../graphics/motionspec';
import { isNum, type GraphicSpec } from '../graphics/spec';
import { cleanGraphic, graphicKind, graphicLabel } from './catalogue';
import { graphicsLane } from './lanes';
import { unsaidNumbers } from './numbers';
import { makeReadable, type FaultCheck } from './readable';

export interface PlaceOptions {
  format?: string;
  gfxStyle?: unknown;
  // Swapped in by tests; the real check draws offscreen.
  check?: FaultCheck;
  [key: string]: unknown;
}

const ROOM = 0.4;

const clock = (t: number) => {
  const s = Math.max(0, Math.floor(t));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
};

const noteKind = (spec: GraphicSpec) => (spec.kind === 'explain' ? 'drawing' : String(spec.kind));

const groupOf = (kind: string | undefined) => (kind === 'draw' ? 0 : kind === 'explain' || kind === 'board' ? 1 : 2);

interface Span {
  at: number;
  end: number;
}

export function placeGraphics(tl: Timeline, transcript: Transcript | null, planned: unknown[], options: PlaceOptions, seedBase = 0, rawTimes = false): string[] {
  const notes: string[] = [];
  const duration = tl.duration;
  const sentences = transcript?.sentences ?? [];
  const words = transcript?.words ?? [];
  const map = (t: number): number | null => (rawTimes && t >= 0 && t <= duration ? t : sourceToTimeline(tl, t, true));
  const startOf = (i: number): number | null => {
    const s = sentences[i];
    if (!s) return null;
    const direct = map(s.s);
    if (direct !== null) return direct;
    for (let w = s.a; w <= s.b && w < words.length; w++) {
      if (words[w].s < s.s || words[w].s > s.e) continue;
      const m = map(words[w].s);
      if (m !== null) return m + 0.01;
    }
    return null;
  };
  const endOf = (i: number): number | null => {
    const s = sentences[i];
    if (!s) return null;
    const direct = map(s.e) ?? map(s.e - 0.15);
    if (direct !== null) return direct;
    for (let w = Math.min(s.b, words.length - 1); w >= s.a; w--) {
      if (words[w].e > s.e || words[w].e < s.s) continue;
      const m = map(words[w].e);
      if (m !== null) return m - 0.01;
    }
    return null;
  };

  const lane = graphicsLane(tl);
  lane.clips = lane.clips.filter((c) => !c.auto);
  const taken: Span[] = lane.clips.map((c) => ({ at: c.at, end: c.at + c.dur }));
  const near = (s: Span) => taken.filter((o) => s.at < o.end + ROOM && s.end > o.at - ROOM);

  const items = planned
    .map((p, i) => ({ p, i, said: isNum((p as GraphicSpec | null)?.said) ? Math.round((p as GraphicSpec).said as number) : Infinity }))
    .sort((a, b) => groupOf((a.p as GraphicSpec | null)?.kind) - groupOf((b.p as GraphicSpec | null)?.kind) || a.said - b.said || a.i - b.i);

  const fmt = formatById(String(options.format ?? ''));
  const check = options.check;
  let skipped = 0;
  let made: TimelineClip[] = [];
  const saidText = new Map<TimelineClip, string>();
  items.forEach(({ p }, k) => {
    const spec = cleanGraphic(p);
    if (!spec || !isNum(spec.said)) return void skipped++;
    const kind = graphicKind(spec.kind)!;
    const said = spec.said;
    const until = isNum((p as GraphicSpec).until) ? Math.max(said, Math.round((p as GraphicSpec).until as number)) : said;
    const first = startOf(said);
    if (first === null) return void skipped++;
    const text = spec.kind === 'board' ? sentences.map((s) => s.text).join(' ') : sentences.slice(said, until + 1).map((s) => s.text).join(' ');
    const unsaid = unsaidNumbers(spec, text);
    if (unsaid.length) {
      notes.push(`A ${noteKind(spec)} at ${clock(first)} was left out: ${unsaid.map((v) => formatNumber(v)).join(' and ')} ${unsaid.length === 1 ? 'was' : 'were'} not said there.`);
      return;
    }
    const lastEnd = endOf(until);
    let span: Span;
    if (spec.kind === 'board') {
      const nodes = (spec.items ?? []).map((it) => (isNum(it.said) ? startOf(Math.round(it.said)) : null));
      const known = nodes.filter((t): t is number => t !== null);
      if (known.length < BOARD.MIN_NODES) return void skipped++;
      const at = Math.max(BOARD.NOT_BEFORE, Math.min(...known) - BOARD.LEAD);
      span = { at, end: at + Math.min(BOARD.MAX, Math.max(BOARD.MIN, Math.max(...known) + BOARD.TAIL - at)) };
      spec.times = nodes.map((t) => (t === null ? NaN : t - at));
    } else {
      const at = Math.max(2.8, first - 0.3);
      const end = lastEnd ?? first + kind.shortest;
      let dur = Math.min(kind.longest, Math.max(kind.shortest, end - at + 0.2));
      const m = motionOf(spec);
      if (spec.kind === 'type' && (m.mode === 'cards' || m.mode === 'swap')) dur = Math.min(dur, Math.max(1.5, 0.8 * (Array.isArray(m.lines) ? m.lines.length : 2)));
      span = { at, end: at + dur };
    }
    const cut = (s: Span) => ({ at: s.at, end: Math.min(s.end, duration - 0.3) });
    span = cut(span);
    if (span.end - span.at < kind.shortest - 1e-9) return void skipped++;
    const crowd = near(span);
    if (crowd.length) {
      if (spec.kind === 'board') return void skipped++;
      const own = (lastEnd ?? first) + 0.2;
      const at = Math.max(...crowd.map((o) => o.end)) + ROOM;
      if (at > own - 0.6) return void skipped++;
      span = cut({ at, end: Math.min(span.end, Math.max(own, at + kind.shortest)) });
      if (span.end - span.at < kind.shortest - 1e-9 || near(span).length) return void skipped++;
    }
    spec.said = said;
    spec.until = until;
    spec.seed = (seedBase * 31 + k * 7 + Math.round(span.at * 10)) % 100000;
    const length = Math.round((span.end - span.at) * 1e6) / 1e6;
    const { g, faults } = makeReadable(spec, options.gfxStyle, fmt.w, fmt.h, length, check);
    if (!g) {
      notes.push(`A ${noteKind(spec)} at ${clock(span.at)} was left out: it could not be made readable (${faults[0] ?? 'unknown'}).`);
      return;
    }
    taken.push(span);
    const clip: TimelineClip = { id: `gfx${Math.round(span.at * 1000)}${k}`, kind: 'gfx', at: span.at, dur: length, gfx: g as TimelineClip['gfx'], text: graphicLabel(g), auto: true };
    made.push(clip);
    saidText.set(clip, text);
  });

  // The picture mix's animation seconds: the user's full-frame graphics come first; graphics that
  // leave the speaker in view never count against it.
  const secs = pictureSeconds(duration, options as StyleOptions);
  if (secs) {
    const own = lane.clips.filter(coversPicture).reduce((sum, c) => sum + Math.max(0, Math.min(duration, c.at + c.dur) - Math.max(0, c.at)), 0);
    const full = made.filter(coversPicture);
    const where = effectiveMix(options as StyleOptions)?.where ?? 'spread';
    const kept = new Set(pickSlots(full, secs.anim - own, where, duration, { ok: (c) => isExplaining(saidText.get(c) ?? '') }));
    made = made.filter((c) => !coversPicture(c) || kept.has(c));
  }

  lane.clips = [...lane.clips, ...made].sort((a, b) => a.at - b.at);
  for (const track of tl.tracks) {
    if (track.kind !== 'text' || track === lane) continue;
    track.clips = track.clips.filter((c) => !(c.auto && c.tkind === 'bigword' && made.some((m) => c.at < m.at + m.dur && c.at + c.dur > m.at)));
  }
  if (skipped) notes.push(`${skipped} graphic idea${skipped === 1 ? ' was' : 's were'} skipped (no room, too short, or not enough to show).`);
  return notes;
}
