// Timing beats against the voiceover's words and the music's beat grid.
import { nearestBeat } from '../mix/tempo';
import { BEAT_KINDS, type PromoBeat, type TimedBeat } from './beats';

export interface VoiceWord {
  w: string;
  s: number;
  e: number;
}

const r3 = (v: number) => Math.round(v * 1000) / 1000;
const norm = (w: string) => w.toLowerCase().replace(/[^\p{L}\p{N}]/gu, '');
const sayWords = (say: string | undefined) => (say ?? '').split(/\s+/).filter(Boolean);

// Every say word spread evenly over the voice, for a voice that was not listened to.
export function evenWords(beats: PromoBeat[], voiceDur: number): VoiceWord[] {
  const all = beats.flatMap((b) => sayWords(b.say));
  if (!all.length) return [];
  const r = Math.max(0.1, (voiceDur - 0.3) / all.length);
  return all.map((w, k) => ({ w, s: 0.15 + k * r, e: 0.15 + (k + 0.85) * r }));
}

// Which voice words each beat's say covers, as [first, last] indices, found in order.
function sayRanges(beats: PromoBeat[], words: VoiceWord[]): ([number, number] | null)[] {
  const keys = words.map((w) => norm(w.w));
  let cursor = 0;
  return beats.map((b) => {
    const sw = sayWords(b.say).map(norm).filter(Boolean);
    if (!sw.length || cursor >= words.length) return null;
    let best = cursor;
    let bestScore = 0;
    const last = Math.min(words.length, cursor + 40 + sw.length) - 1;
    for (let start = cursor; start <= last; start++) {
      let score = 0;
      for (let k = 0; k < 3 && k < sw.length; k++) if (keys[start + k] === sw[k]) score += 3 - k;
      if (score > bestScore) {
        bestScore = score;
        best = start;
        if (score >= 6) break;
      }
    }
    const range: [number, number] = [best, Math.min(words.length - 1, best + sw.length - 1)];
    cursor = range[1] + 1;
    return range;
  });
}

export function timeBeats(beats: PromoBeat[], opts: { words?: VoiceWord[] | null; voiceDur?: number; grid?: number[] }): { timed: TimedBeat[]; duration: number } {
  const words = opts.words?.length ? opts.words : opts.voiceDur && opts.voiceDur > 0 ? evenWords(beats, opts.voiceDur) : [];
  const grid = opts.grid ?? [];
  const ranges = words.length ? sayRanges(beats, words) : beats.map(() => null);
  const timed: TimedBeat[] = [];
  let a = 0;
  beats.forEach((beat, i) => {
    const min = BEAT_KINDS[beat.kind].min;
    const range = ranges[i];
    let length: number;
    let voice: [number, number] | undefined;
    if (range) {
      const nextIdx = ranges.findIndex((r, k) => k > i && r);
      const nextStart = nextIdx >= 0 ? words[ranges[nextIdx]![0]].s - 0.12 : null;
      const veryNext = nextIdx === i + 1;
      const d = Math.max(0, words[range[0]].s - 0.12);
      const f = veryNext ? nextStart! : words[range[1]].e + 0.25;
      length = veryNext ? Math.max(0.6, f - d) : Math.max(0.6 * min, f - d);
      voice = [d, nextStart === null ? d + length : Math.min(d + length, nextStart)];
    } else {
      length = beat.dur;
      if (beat.say && !words.length) length = Math.max(length, 0.4 * sayWords(beat.say).length);
    }
    let end = a + length;
    if (!voice) end = Math.max(a + 0.8 * min, nearestBeat(grid, end, 0.3));
    const at = r3(a);
    end = r3(end);
    const t: TimedBeat = { ...beat, at, end };
    if (voice) t.voice = [r3(voice[0]), r3(Math.min(voice[1], voice[0] + (end - at)))];
    timed.push(t);
    a = end;
  });
  return { timed, duration: timed.length ? timed[timed.length - 1].end : 0 };
}

// Cut times of a face montage: on the beat, twice as fast in the middle third and four times in
// the last.
export function montageCuts(start: number, end: number, grid: number[]): number[] {
  const interval = grid.length >= 2 ? grid[1] - grid[0] : 0.5;
  const span = end - start;
  const cuts = [start];
  let cur = start;
  while (cuts.length < 200 && span > 0) {
    const pos = (cur - start) / span;
    const step = pos < 1 / 3 ? interval : pos < 2 / 3 ? interval / 2 : interval / 4;
    const ideal = cur + Math.max(0.12, step);
    let next = ideal;
    let bestDist = 0.06;
    for (const b of grid) {
      if (b <= start + 0.05 || b >= end - 0.05 || b <= cur + 0.1) continue;
      const dist = Math.abs(b - ideal);
      if (dist <= bestDist) {
        bestDist = dist;
        next = b;
      }
    }
    if (next >= end - 0.08) break;
    cuts.push(r3(next));
    cur = next;
  }
  return cuts;
}
