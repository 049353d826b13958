// The recording's sound spans on the main lane, with each piece's lead and lag kept clear of
// the neighbouring pieces' speech so that a cut-out word never comes back.
import type { Timeline, TimelineClip, Transcript } from './model';

export interface VoiceSegment {
  a: number;
  b: number;
  src: number;
  vol: number;
}

const RATE = 48_000;
const EDGE = 0.02;
const CLEAR = 0.06;

interface Piece {
  a: number;
  b: number;
  src: number;
  vol: number;
  lead: number;
  lag: number;
  firstWord: number;
  lastWord: number;
}

const num = (v: unknown, d: number) => (typeof v === 'number' && Number.isFinite(v) ? v : d);

export function mainLane(tl: Timeline): TimelineClip[] {
  const track = tl.tracks.find((t) => t.id === 'main') ?? tl.tracks[0];
  return (track?.clips ?? []).filter((c) => c.kind === 'main').sort((x, y) => x.at - y.at);
}

export function voiceSegments(tl: Timeline, transcript: Transcript | null | undefined): VoiceSegment[] {
  const words = [...(transcript?.words ?? [])].sort((x, y) => x.s - y.s);
  const pieces: Piece[] = [];
  for (const c of mainLane(tl)) {
    const from = Math.max(0, num(c.in, 0));
    const dur = num(c.dur, 0);
    const at = num(c.at, 0);
    const to = from + dur;
    let lead = Math.max(0, num(c.lead, 0));
    let lag = Math.max(0, num(c.lag, 0));
    if (lead > 0) {
      let limit = Math.min(lead, from);
      let before: number | null = null;
      for (const w of words) if (w.e <= from + EDGE) before = before === null ? w.e : Math.max(before, w.e);
      if (before !== null) limit = Math.min(limit, from - before - CLEAR);
      lead = Math.max(0, limit);
    }
    if (lag > 0) {
      let limit = lag;
      const after = words.find((w) => w.s >= to - EDGE);
      if (after) limit = Math.min(limit, after.s - to - CLEAR);
      lag = Math.max(0, limit);
    }
    const inside = words.filter((w) => w.s >= from - EDGE && w.e <= to + EDGE);
    const firstWord = inside.length ? at + (inside[0].s - from) : at;
    const lastWord = inside.length ? at + (Math.max(...inside.map((w) => w.e)) - from) : at + dur;
    pieces.push({ a: at - lead, b: at + dur + lag, src: from - lead, vol: num(c.vol, 1), lead, lag, firstWord, lastWord });
  }
  for (let k = 0; k + 1 < pieces.length; k++) {
    const cur = pieces[k];
    const next = pieces[k + 1];
    if (next.lead > 0 && next.a < cur.lastWord + CLEAR) {
      const move = cur.lastWord + CLEAR - next.a;
      next.a += move;
      next.src += move;
    }
    if (cur.lag > 0 && cur.b > next.firstWord - CLEAR) cur.b = Math.max(cur.b - cur.lag, next.firstWord - CLEAR);
    if (cur.b > next.a) {
      if (next.lead > 0) cur.b = next.a;
      else {
        const move = cur.b - next.a;
        next.a += move;
        next.src += move;
      }
    }
  }
  return pieces
    .filter((p) => p.b - p.a > 0.01)
    .map((p) => ({ a: Math.round(p.a * RATE), b: Math.round(p.b * RATE), src: Math.max(0, Math.round(p.src * RATE)), vol: p.vol }));
}
