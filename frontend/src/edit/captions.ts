// Spoken words as caption lines on the timeline, and where speech is for the mixer.
import { trackRole, type Timeline, type TimelineClip, type Transcript } from './model';
import type { EditDecisions } from './ranges';
import type { Span } from './transcript';

export interface CaptionWord {
  w: string;
  s: number;
  e: number;
  hot?: boolean;
  i: number;
  v?: string;
}

export interface CaptionLine {
  words: CaptionWord[];
  s: number;
  e: number;
}

function hotWords(t: Transcript, d: EditDecisions | null): Set<number> {
  const hot = new Set<number>();
  for (const h of d?.hot ?? []) {
    const s = t.sentences[h.id];
    if (!s || typeof h.word !== 'string') continue;
    const want = h.word.toLowerCase();
    for (let i = s.a; i < s.b; i++) {
      if (t.words[i].w.toLowerCase().includes(want)) {
        hot.add(i);
        break;
      }
    }
  }
  return hot;
}

// Where a transcript's words can lie: the latest end up to each word and the earliest start
// from each word on. Both only grow, so a clip's words are found by two binary searches, in
// any word order, without walking the whole transcript once per clip.
interface WordIndex {
  maxEnd: Float64Array;
  minStart: Float64Array;
  // A time that is not a number orders nothing; such a transcript is walked whole.
  whole: boolean;
}

// Transcripts are records: their words are replaced, never changed in place.
const indexes = new WeakMap<Transcript['words'], WordIndex>();

function indexOf(words: Transcript['words']): WordIndex {
  let ix = indexes.get(words);
  if (ix && ix.maxEnd.length === words.length) return ix;
  const n = words.length;
  const maxEnd = new Float64Array(n);
  const minStart = new Float64Array(n);
  let hi = -Infinity;
  for (let i = 0; i < n; i++) maxEnd[i] = hi = Math.max(hi, words[i].e);
  let lo = Infinity;
  for (let i = n - 1; i >= 0; i--) minStart[i] = lo = Math.min(lo, words[i].s);
  ix = { maxEnd, minStart, whole: n > 0 && (Number.isNaN(hi) || Number.isNaN(lo)) };
  indexes.set(words, ix);
  return ix;
}

// The first index whose value is above (or at least) `v` in an array that only grows.
function firstAbove(a: Float64Array, v: number, orEqual: boolean): number {
  let lo = 0;
  let hi = a.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (a[mid] > v || (orEqual && a[mid] === v)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

function clipWords(c: TimelineClip, t: Transcript, hot: Set<number>, voice?: string): CaptionWord[] {
  const from = c.in ?? 0;
  const to = from + c.dur;
  const out: CaptionWord[] = [];
  // Words ending by the clip's start, or starting at or after its end, cannot overlap it.
  const ix = indexOf(t.words);
  const first = ix.whole ? 0 : firstAbove(ix.maxEnd, from, false);
  const last = ix.whole ? t.words.length : firstAbove(ix.minStart, to, true);
  const map = (x: number) => c.at + Math.max(0, Math.min(c.dur, x - from));
  for (let i = first; i < last; i++) {
    const w = t.words[i];
    if (Math.min(w.e, to) - Math.max(w.s, from) <= 0.03) continue;
    const word: CaptionWord = { w: w.w, s: map(w.s), e: map(w.e), i };
    if (hot.has(i)) word.hot = true;
    if (voice) word.v = voice;
    out.push(word);
  }
  return out;
}

const BREAK_AFTER = /[.!?,;:]$/;

export function layoutCaptions(tl: Timeline, t: Transcript | null, d: EditDecisions | null, maxChars: number, voices?: Record<string, Transcript>): CaptionLine[] {
  const groups: CaptionWord[][] = [];
  if (t) {
    const hot = hotWords(t, d);
    for (const c of tl.tracks[0]?.clips ?? []) groups.push(clipWords(c, t, hot));
  }
  if (voices) {
    for (const track of tl.tracks) {
      if (track.kind !== 'audio' || track.muted || trackRole(track) !== 'voice') continue;
      for (const c of track.clips) {
        const vt = c.src ? voices[c.src] : undefined;
        if (vt) groups.push(clipWords(c, vt, hotWords(vt, null), c.src));
      }
    }
  }
  const lines: CaptionLine[] = [];
  for (const words of groups) {
    let line: CaptionLine | null = null;
    let chars = 0;
    let prev: CaptionWord | null = null;
    for (const w of words) {
      const split = !line || chars + w.w.length + 1 > maxChars || w.s - line.e > 0.35 || w.e - line.s > 2.6 || (prev !== null && BREAK_AFTER.test(prev.w));
      if (split || !line) {
        line = { words: [w], s: w.s, e: w.e };
        lines.push(line);
        chars = w.w.length;
      } else {
        line.words.push(w);
        line.e = w.e;
        chars += w.w.length + 1;
      }
      prev = w;
    }
  }
  if (voices) lines.sort((a, b) => a.s - b.s);
  lines.forEach((l, k) => {
    const next = lines[k + 1];
    if (next) l.e = Math.min(Math.max(l.e, l.s + 0.6), next.s);
    else l.e = l.words[l.words.length - 1].e + 0.3;
  });
  return lines;
}

// Timeline intervals with speech, for ducking the music.
export function speechSpans(tl: Timeline, t: Transcript | null): Span[] {
  const out: Span[] = [];
  for (const track of tl.tracks) {
    if (track.kind === 'audio' && !track.muted && trackRole(track) === 'voice') for (const c of track.clips) out.push([c.at, c.at + c.dur]);
  }
  for (const c of tl.tracks[0]?.clips ?? []) {
    if (!t) {
      out.push([c.at, c.at + c.dur]);
      continue;
    }
    const from = c.in ?? 0;
    const to = from + c.dur;
    for (const s of t.sentences) {
      const a = Math.max(s.s, from);
      const b = Math.min(s.e, to);
      if (b > a) out.push([c.at + (a - from), c.at + (b - from)]);
    }
  }
  return out.sort((x, y) => x[0] - y[0]);
}
