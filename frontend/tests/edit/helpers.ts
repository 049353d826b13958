// Small builders for transcripts and timelines in the edit tests.
import { emptyTimeline, type CompactWord, type Timeline, type TimelineClip, type Transcript } from '../../src/edit/model';
import { splitSentences } from '../../src/edit/transcript';
import { seededRandom } from '../../src/edit/build';

// Words from "text@start-end" tokens, or evenly spaced words from a sentence.
export function words(wordsText: string, start = 0, step = 0.4, len = 0.3): CompactWord[] {
  return wordsText
    .split(/\s+/)
    .filter(Boolean)
    .map((tok, i) => {
      const m = /^(.*)@([\d.]+)-([\d.]+)$/.exec(tok);
      return m ? { w: m[1], s: Number(m[2]), e: Number(m[3]) } : { w: tok, s: start + i * step, e: start + i * step + len };
    });
}

export function transcript(ws: CompactWord[], keeps?: [number, number][]): Transcript {
  const t: Transcript = { words: ws, sentences: splitSentences(ws), language: 'en' };
  if (keeps) t.cut = { keeps, removed: [], by: 'text' };
  return t;
}

export function mainClip(id: string, at: number, dur: number, extra: Partial<TimelineClip> = {}): TimelineClip {
  return { id, kind: 'main', src: 'main', in: at, at, dur, ...extra };
}

export function timelineOf(main: TimelineClip[], other: Partial<Record<'broll' | 'text' | 'music', TimelineClip[]>> = {}): Timeline {
  const tl = emptyTimeline();
  tl.tracks[0].clips = main;
  tl.tracks[1].clips = other.broll ?? [];
  tl.tracks[2].clips = other.text ?? [];
  tl.tracks[3].clips = other.music ?? [];
  tl.duration = main.reduce((s, c) => s + c.dur, 0);
  return tl;
}

import { expect } from 'vitest';

export function expectSpans(got: [number, number][], want: [number, number][], digits = 6): void {
  expect(got.length, JSON.stringify(got)).toBe(want.length);
  got.forEach(([a, b], i) => {
    expect(a, `start ${i} of ${JSON.stringify(got)}`).toBeCloseTo(want[i][0], digits);
    expect(b, `end ${i} of ${JSON.stringify(got)}`).toBeCloseTo(want[i][1], digits);
  });
}

// A talk as a loudness envelope in dB per 20 ms: syllables, words and pauses.
export function talkEnvelope(seconds: number, seed: number): Float32Array {
  const rnd = seededRandom(seed);
  const env = new Float32Array(Math.round(seconds / 0.02));
  let level = -60;
  for (let i = 0; i < env.length; i++) {
    if (i % 7 === 0) level = rnd() < 0.3 ? -55 - rnd() * 5 : -30 + rnd() * 20;
    env[i] = level + rnd() * 2;
  }
  return env;
}
