// Other cameras on their own track: shots laid at sentence boundaries, balanced between angles,
// and re-cut to follow the main track after edits.
import { clone, newId, type Timeline, type TimelineClip, type TimelineTrack, type Transcript } from '../edit/model';

export interface Angle {
  key: string;
  sync: number;
  dur: number;
}

export const ANGLES_TRACK = 'angles';
const MIN_SHOT = 2.5;

export function anglesOf(media: Record<string, unknown>): Angle[] {
  const out: Angle[] = [];
  for (const [key, raw] of Object.entries(media ?? {})) {
    const m = raw as { type?: string; sync?: unknown; dur?: unknown } | null;
    if (!m || m.type !== 'video' || typeof m.sync !== 'number' || !Number.isFinite(m.sync)) continue;
    const dur = Number(m.dur);
    if (dur > 0) out.push({ key, sync: m.sync, dur });
  }
  return out;
}

const mainTrack = (tl: Timeline) => tl.tracks.find((t) => t.id === 'main') ?? tl.tracks[0];
const usable = (c: TimelineClip) => !c.teaser && typeof c.in === 'number' && c.dur > 0;

interface Segment {
  at: number;
  dur: number;
  src: number;
}

function segmentsOf(c: TimelineClip, t: Transcript | null): Segment[] {
  const from = c.in!;
  const to = from + c.dur;
  let points: number[];
  if (t) points = t.sentences.map((s) => s.s).filter((s) => s > from + 0.2 && s < to - 0.2).sort((a, b) => a - b);
  else {
    const count = Math.floor(c.dur / 7);
    points = Array.from({ length: count }, (_, k) => from + ((k + 1) * c.dur) / (count + 1));
  }
  const cuts = [from];
  for (const p of points) if (p - cuts[cuts.length - 1] >= MIN_SHOT) cuts.push(p);
  cuts.push(to);
  const out: Segment[] = [];
  for (let k = 0; k + 1 < cuts.length; k++) {
    const start = cuts[k];
    const end = cuts[k + 1];
    const prev = out[out.length - 1];
    if (end - start < MIN_SHOT && prev && Math.abs(prev.src + prev.dur - start) < 1e-9 && start !== from) prev.dur += end - start;
    else out.push({ at: c.at + (start - from), dur: end - start, src: start });
  }
  return out;
}

export function placeAngles(input: Timeline, transcript: Transcript | null, angles: Angle[]): Record<string, number> {
  const tl = input;
  const used: Record<string, number> = { main: 0 };
  for (const a of angles) used[a.key] = 0;
  const at = tl.tracks.findIndex((t) => t.id === ANGLES_TRACK);
  if (!angles.length) {
    if (at >= 0) tl.tracks[at].clips = tl.tracks[at].clips.filter((c) => !c.auto);
    return used;
  }
  const track: TimelineTrack = at >= 0 ? tl.tracks.splice(at, 1)[0] : { id: ANGLES_TRACK, kind: 'video', name: 'Other cameras', clips: [] };
  const main = mainTrack(tl);
  tl.tracks.splice(tl.tracks.indexOf(main) + 1, 0, track);
  track.clips = track.clips.filter((c) => !c.auto);
  const userRanges = track.clips.map((c) => [c.at, c.at + c.dur] as const);
  let current = 'main';
  let first = true;
  for (const c of main.clips.filter(usable).sort((x, y) => x.at - y.at)) {
    for (const s of segmentsOf(c, transcript)) {
      let choice = 'main';
      if (!first) {
        const candidates = ['main', ...angles.filter((a) => s.src + a.sync >= 0 && s.src + s.dur + a.sync <= a.dur + 0.05).map((a) => a.key)];
        const clash = userRanges.some(([a, b]) => a < s.at + s.dur && b > s.at);
        if (!clash && candidates.length >= 2) {
          let best: string | null = null;
          for (const k of candidates) if (k !== current && (best === null || used[k] < used[best])) best = k;
          choice = best ?? 'main';
        }
      }
      first = false;
      used[choice] += s.dur;
      current = choice;
      if (choice !== 'main') {
        const sync = angles.find((a) => a.key === choice)!.sync;
        track.clips.push({ id: newId(), kind: 'video', src: choice, at: s.at, dur: s.dur, in: s.src + sync, fit: 'fill', vol: 0, auto: true });
      }
    }
  }
  track.clips.sort((x, y) => x.at - y.at);
  return used;
}

const r4 = (v: number) => Math.round(v * 1e4) / 1e4;

export function refitAngles(tl: Timeline, angles: Angle[]): boolean {
  const track = tl.tracks.find((t) => t.id === ANGLES_TRACK);
  if (!track) return false;
  const main = mainTrack(tl).clips.filter(usable);
  const sync = new Map(angles.map((a) => [a.key, a.sync]));
  const out: TimelineClip[] = [];
  for (const c of track.clips) {
    const s = c.src !== undefined ? sync.get(c.src) : undefined;
    if (s === undefined || typeof c.in !== 'number') {
      out.push(c);
      continue;
    }
    const a = c.in - s;
    const b = a + c.dur;
    const least = c.auto ? 0.5 : 0.3;
    let firstPiece = true;
    for (const m of main) {
      const from = Math.max(a, m.in!);
      const to = Math.min(b, m.in! + m.dur);
      if (to - from < least) continue;
      out.push({ ...clone(c), id: firstPiece ? c.id : newId(), at: m.at + (from - m.in!), dur: to - from, in: from + s });
      firstPiece = false;
    }
  }
  out.sort((x, y) => x.at - y.at);
  const sig = (cs: TimelineClip[]) => cs.map((c) => [c.id, r4(c.at), r4(c.dur), r4(c.in ?? -1)].join(',')).join(';');
  if (sig(out) === sig(track.clips)) return false;
  track.clips = out;
  return true;
}
