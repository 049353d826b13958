// Times the editor shows and the source time under the playhead.
import type { Timeline } from '../edit/model';

// m:ss, or h:mm:ss from an hour.
export function clockText(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds + 1e-6));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const ss = String(s % 60).padStart(2, '0');
  return h ? `${h}:${String(m).padStart(2, '0')}:${ss}` : `${m}:${ss}`;
}

// The recording's own second under a timeline time: what "Before" shows.
export function sourceTimeAt(tl: Timeline, t: number): number {
  for (const c of tl.tracks[0]?.clips ?? []) {
    if (t >= c.at && t < c.at + c.dur && typeof c.in === 'number') return c.in + t - c.at;
  }
  return t;
}

// Where to play a source time: the main clip holding it, else the first one after it.
export function timelineAtSource(tl: Timeline, s: number): number | null {
  const main = (tl.tracks[0]?.clips ?? []).filter((c) => typeof c.in === 'number' && !c.teaser);
  const inside = main.find((c) => s >= c.in! && s < c.in! + c.dur);
  const clip = inside ?? main.filter((c) => c.in! >= s).sort((a, b) => a.in! - b.in!)[0];
  return clip ? clip.at + Math.max(0, s - clip.in!) : null;
}

export function shorterText(sourceDuration: number, timelineDuration: number): string {
  const n = Math.round(sourceDuration - timelineDuration);
  return n > 0 ? `${n}s shorter` : 'Your edit';
}
