// The edit as a language model reads it, and the facts the review measures on it.
import type { StyleOptions } from '../edit/options';
import { trackRole, type Timeline, type TimelineClip, type Transcript } from '../edit/model';
import { interestAt, type SightReport } from '../make/sight';

// 65.3 s reads 1:05.3.
export function editTime(t: number): string {
  const r = Math.round((fin(t) ? Math.max(0, t) : 0) * 10) / 10;
  const m = Math.floor(r / 60);
  return `${m}:${(r - m * 60).toFixed(1).padStart(4, '0')}`;
}

const fin = Number.isFinite;
const s1 = (t: number) => t.toFixed(1);

// The playhead and every time the request names.
export function focusTimes(request: string, playhead: number): number[] {
  const out: number[] = fin(playhead) ? [playhead] : [];
  for (const m of request.matchAll(/\b(\d{1,2}):(\d{2})\b/g)) out.push(Number(m[1]) * 60 + Number(m[2]));
  for (const m of request.matchAll(/\b(\d+(?:\.\d+)?)\s*(?:minutes?|mins?)\b/gi)) out.push(Number(m[1]) * 60);
  for (const m of request.matchAll(/\b(\d+)\s*(?:seconds?|secs?|s)\b/gi)) out.push(Number(m[1]));
  return out;
}

function srcKeyName(src: string | undefined): string {
  const key = (src ?? '').replace(/^(pool|stock):/, '');
  const parts = key.split(/[/\\]/).filter(Boolean);
  return parts[parts.length - 1] ?? '';
}

export function pieceWords(c: TimelineClip, transcript: Transcript | null | undefined): string[] {
  const a = c.in ?? 0;
  const b = a + c.dur;
  return (transcript?.words ?? []).filter((w) => w.s >= a - 0.05 && w.e <= b + 0.05).map((w) => w.w);
}

const isMusic = (t: Timeline['tracks'][number]) => trackRole(t) === 'music';

export function describeEdit(tl: Timeline, transcript: Transcript | null | undefined, o: StyleOptions, focus: number[]): string {
  const lines = [
    `Length ${editTime(tl.duration)}. Captions: ${o.caption ?? 'clean'}, font ${o.font ?? 'clean'}, look ${o.look ?? 'natural'}, music level ${o.musicVol ?? 0.35}.`,
    'Pieces:',
  ];
  const main = tl.tracks[0]?.clips ?? [];
  main.forEach((c, i) => {
    const end = c.at + c.dur;
    const full = !focus.length || tl.duration < 240 || focus.some((f) => f > c.at - 90 && f < end + 90);
    const words = pieceWords(c, transcript);
    const said = words.length ? (full || words.length <= 8 ? words.join(' ') : words.slice(0, 8).join(' ') + ' …') : '(no speech)';
    const zoom = typeof c.zoom === 'number' && c.zoom > 1.01 ? ` zoom ${c.zoom.toFixed(2)}` : '';
    const vol = typeof c.vol === 'number' && c.vol !== 1 ? ` vol ${c.vol}` : '';
    lines.push(`#${i} ${editTime(c.at)}-${editTime(end)}${zoom}${vol}: ${said}`);
  });
  const over: string[] = [];
  tl.tracks.forEach((track, i) => {
    if (i === 0 || isMusic(track)) return;
    for (const c of track.clips) {
      const what = c.kind === 'text' ? `"${c.text ?? ''}"` : srcKeyName(c.src) || String(c.gfx?.kind ?? c.kind);
      over.push(`${track.name}: ${editTime(c.at)}-${editTime(c.at + c.dur)} ${what}`);
    }
  });
  lines.push(...(over.length ? ['Laid over:', ...over] : ['Nothing laid over yet.']));
  return lines.join('\n');
}

// Where the picture changes: piece starts and the edges of everything laid over it.
export function changePoints(tl: Timeline): number[] {
  const r = (x: number) => Math.round(x * 100) / 100;
  const pts = [0, tl.duration];
  tl.tracks.forEach((track, i) => {
    if (i === 0) for (const c of track.clips) pts.push(c.at);
    else if (track.kind !== 'audio') for (const c of track.clips) pts.push(c.at, c.at + c.dur);
  });
  const out = [...new Set(pts.filter(fin).map(r))].filter((x) => x >= 0 && x <= tl.duration + 0.01).sort((a, b) => a - b);
  return out;
}

export interface Stretch {
  a: number;
  b: number;
}

// The longest gaps between change points longer than `over` seconds, longest first.
export function deadStretches(tl: Timeline, over: number, keep = 5): Stretch[] {
  const pts = changePoints(tl);
  const out: Stretch[] = [];
  for (let i = 1; i < pts.length; i++) if (pts[i] - pts[i - 1] > over) out.push({ a: pts[i - 1], b: pts[i] });
  return out.sort((x, y) => y.b - y.a - (x.b - x.a)).slice(0, keep);
}

export function firstChange(tl: Timeline): number {
  return changePoints(tl).find((t) => t > 0.05) ?? tl.duration;
}

const titleEarly = (tl: Timeline) => tl.tracks.some((t, i) => i > 0 && t.kind !== 'audio' && t.clips.some((c) => (c.kind === 'text' || c.kind === 'gfx') && c.at < 1));

// A source time of the recording at its place in the edit, or null when cut out.
export function sourceToEdit(tl: Timeline): (t: number) => number | null {
  const main = tl.tracks[0]?.clips ?? [];
  return (t) => {
    const c = main.find((p) => t >= (p.in ?? 0) && t < (p.in ?? 0) + p.dur);
    return c ? c.at + (t - (c.in ?? 0)) : null;
  };
}

export function measuredFacts(tl: Timeline, o: StyleOptions, sight: SightReport | null | undefined): string[] {
  const short = o.format !== 'youtube';
  const lines = [
    'Format: ' + (short ? 'a Short (upright, phone viewers decide in 1-2 seconds)' : 'a long video') + '.',
    `Opening: the first visible change is at ${s1(firstChange(tl))} s; ${titleEarly(tl) ? 'a title or graphic shows in the first second' : 'no title or graphic in the first second'}.`,
  ];
  const dead = deadStretches(tl, short ? 3 : 8);
  lines.push(
    dead.length
      ? 'Longest stretches where nothing on screen changes: ' + dead.map((d) => `${s1(d.a)}-${s1(d.b)} (${s1(d.b - d.a)} s)`).join(', ') + '.'
      : 'No long stretch without a visible change.',
  );
  const main = tl.tracks[0]?.clips ?? [];
  const lively: string[] = [];
  tl.tracks.forEach((track, i) => {
    if (i === 0 || track.kind !== 'video') return;
    for (const c of track.clips) {
      if (c.kind === 'gfx' && c.gfx?.over) continue;
      const mid = c.at + c.dur / 2;
      const p = main.find((x) => mid >= x.at && mid < x.at + x.dur);
      if (p && interestAt(sight, (p.in ?? 0) + (mid - p.at)) >= 0.7) lively.push(`${track.name} ${s1(c.at)}-${s1(c.at + c.dur)}`);
    }
  });
  if (lively.length) lines.push('Laid over the liveliest picture: ' + lively.join(', ') + '.');
  return lines;
}

// What is still measurably wrong after the first review; empty when nothing.
export function leftoverProblems(tl: Timeline, o: StyleOptions): string {
  const dead = deadStretches(tl, o.format === 'youtube' ? 10 : 4);
  const first = firstChange(tl);
  const problems: string[] = [];
  if (first > 3 && !titleEarly(tl)) problems.push(`the opening: nothing changes on screen until ${s1(first)} s`);
  if (dead.length) problems.push('nothing changes on screen at ' + dead.slice(0, 3).map((d) => `${s1(d.a)}-${s1(d.b)} s`).join(', '));
  return problems.join('; ');
}
