// What of the source stays, before shots and zooms.
import { findSilences } from '../media/silences';
import type { CompactWord, Transcript } from './model';
import { joinGap, paceOf, presetById } from './formats';
import type { StyleOptions } from './options';
import { keepsWithoutSentences, subtract, type Span } from './transcript';

export type Envelope = ArrayLike<number>;

// The decide step's answer, as far as the timeline reads it; other fields pass through.
export interface EditDecisions {
  drop?: number[];
  clip?: { from: number; to: number } | null;
  hook?: number | null;
  hookTitle?: string;
  hot?: { id: number; word: string }[];
  bigwords?: { id: number; text: string }[];
  broll?: { id: number; query: string }[];
  spaces?: { after: number; seconds: number }[];
  title?: string;
  hashtags?: string[];
  chapters?: unknown[];
  mood?: string;
  [key: string]: unknown;
}

const WIN = 0.02;

export function speechLevel(env: Envelope | null | undefined): number {
  if (!env) return -20;
  const loud: number[] = [];
  for (let i = 0; i < env.length; i++) if (env[i] > -99) loud.push(env[i]);
  if (!loud.length) return -20;
  loud.sort((a, b) => a - b);
  return loud[Math.min(loud.length - 1, Math.floor(loud.length * 0.9))];
}

export function loudest(env: Envelope, s: number, e: number): number {
  const i0 = Math.max(0, Math.floor(s / WIN));
  const i1 = Math.min(env.length - 1, Math.max(i0, Math.ceil(e / WIN) - 1));
  let m = -Infinity;
  for (let i = i0; i <= i1; i++) m = Math.max(m, env[i]);
  return m === -Infinity ? -100 : m;
}

function merged(spans: Span[]): Span[] {
  const out: Span[] = [];
  for (const [a, b] of [...spans].sort((x, y) => x[0] - y[0])) {
    const last = out[out.length - 1];
    if (last && a <= last[1] + 1e-9) last[1] = Math.max(last[1], b);
    else out.push([a, b]);
  }
  return out;
}

// Silences for cutting without words: quiet runs, joined across short quiet stretches.
export function cuttableSilences(env: Envelope, minimum: number, duration = env.length * WIN): Span[] {
  const base = findSilences(env, 0.06);
  const level = speechLevel(env) - 20;
  const extra: Span[] = [];
  for (let i = 0; i < base.length; i++) {
    const from = base[i][1];
    const to = i + 1 < base.length ? base[i + 1][0] : duration;
    if (to - from > 0 && to - from < 1.2 && loudest(env, from, to) < level) extra.push([from, to]);
  }
  return merged([...base, ...extra]).filter(([a, b]) => b - a >= minimum - 1e-9);
}

interface Built {
  a: number;
  b: number;
  first: CompactWord;
  last: CompactWord;
}

function bestPoint(env: Envelope, lo: number, hi: number, edge: number): number {
  let best = edge;
  let score = Infinity;
  for (let k = Math.ceil(lo / WIN - 1e-9); k * WIN <= hi + 1e-9; k++) {
    if (k < 0 || k >= env.length) continue;
    const v = env[k] + 3 * Math.abs(k * WIN - edge);
    if (v < score) {
      score = v;
      best = k * WIN;
    }
  }
  return best;
}

export function cutRanges(t: Transcript | null, decisions: EditDecisions | null, o: StyleOptions, duration: number, env: Envelope | null): Span[] {
  const preset = presetById(o.style);
  const pace = paceOf(o.pace ?? preset.pace);
  const gap = joinGap(o.pace ?? preset.pace, o.format ?? 'reel');
  const all: Span[] = [[0, duration]];
  const words = t?.words ?? [];

  if (!t || !words.length) {
    if (!env || !preset.cutBySpeech) return all;
    const quiet = cuttableSilences(env, gap + pace.padIn + pace.padOut, duration);
    if (quiet.reduce((s, [a, b]) => s + (b - a), 0) > 0.6 * duration) return all;
    const out: Span[] = [];
    let from = 0;
    for (const [a, b] of quiet) {
      out.push([Math.max(0, from), Math.min(duration, a + pace.padOut)]);
      from = b - pace.padIn;
    }
    out.push([Math.max(0, from), duration]);
    const kept = out.filter(([a, b]) => b - a > 0.25);
    return kept.length ? kept : all;
  }

  const drops = new Set(decisions?.drop ?? []);
  const clip = decisions?.clip;
  const kept = (id: number) => !drops.has(id) && (!clip || (id >= clip.from && id <= clip.to));
  const notKept = (id: number) => !kept(id);
  const start = Math.max(0, words[0].s - 1.5);

  if (t.cut?.keeps?.length) {
    if (!preset.cutBySpeech) {
      const removed = t.cut.removed.filter((r) => r.kind !== 'pause').map((r) => [r.a, r.b] as Span);
      const base = subtract([[start, duration]], removed, 0.3);
      return keepsWithoutSentences(t, notKept, base);
    }
    return keepsWithoutSentences(t, notKept)
      .map(([a, b]) => [Math.max(0, a), Math.min(duration, b)] as Span)
      .filter(([a, b]) => b - a > 0.12);
  }

  if (!preset.cutBySpeech) {
    const cuts = t.sentences.filter((s) => notKept(s.id)).map((s) => [s.s - 0.05, s.e + 0.1] as Span);
    return subtract([[start, duration]], cuts, 0.3);
  }

  let ws: CompactWord[] = [];
  for (const s of t.sentences) if (kept(s.id)) ws.push(...t.words.slice(s.a, s.b));
  if (env && ws.length) {
    const floor = speechLevel(env) - 20;
    const quiet = (w: CompactWord) => loudest(env, w.s, w.e) < floor;
    let i = 0;
    let j = ws.length;
    while (i < j - 1 && quiet(ws[i])) i++;
    while (j - 1 > i && quiet(ws[j - 1])) j--;
    ws = ws.slice(i, j);
  }
  const spans: Built[] = [];
  let prev: CompactWord | null = null;
  for (const w of ws) {
    const cur = spans[spans.length - 1];
    if (cur && prev && w.s - prev.e < gap && w.s >= prev.e - 0.01) {
      cur.b = w.e + pace.padOut;
      cur.last = w;
    } else {
      if (cur) cur.b = Math.min(cur.b, w.s - pace.padIn);
      spans.push({ a: Math.max(0, w.s - pace.padIn), b: w.e + pace.padOut, first: w, last: w });
    }
    prev = w;
  }
  if (env) {
    for (let k = 0; k < spans.length; k++) {
      const sp = spans[k];
      const before = k > 0 ? spans[k - 1].b : -Infinity;
      const after = k + 1 < spans.length ? spans[k + 1].a : Infinity;
      sp.a = bestPoint(env, Math.max(before, sp.a - 0.3), Math.min(sp.a + 0.05, sp.first.s - 0.04), sp.a);
      sp.b = bestPoint(env, Math.max(sp.b - 0.05, sp.last.e + 0.06), Math.min(after, sp.b + 0.3), sp.b);
    }
  }
  for (let round = 0; round < 1000; round++) {
    let changed = false;
    for (let k = 0; k < spans.length; k++) {
      const sp = spans[k];
      const len = sp.b - sp.a;
      if (len >= 1) continue;
      const dPrev = k > 0 ? sp.a - spans[k - 1].b : Infinity;
      const dNext = k + 1 < spans.length ? spans[k + 1].a - sp.b : Infinity;
      const reach = len >= 0.7 ? 0.6 : 1.2;
      const withPrev = dPrev <= dNext;
      const d = withPrev ? dPrev : dNext;
      if (!(d <= reach)) continue;
      const other = withPrev ? k - 1 : k + 1;
      const lo = Math.min(k, other);
      const x = spans[lo];
      const y = spans[lo + 1];
      spans.splice(lo, 2, { a: Math.min(x.a, y.a), b: Math.max(x.b, y.b), first: x.first, last: y.last });
      changed = true;
      break;
    }
    if (!changed) break;
  }
  for (const sp of decisions?.spaces ?? []) {
    const s = t.sentences[sp.after];
    if (!s || !kept(s.id) || !Number.isFinite(sp.seconds)) continue;
    const k = spans.findIndex((x) => x.a <= s.e && s.e <= x.b);
    if (k < 0) continue;
    const next = k + 1 < spans.length ? spans[k + 1].a - 0.05 : Infinity;
    const end = Math.min(s.e + sp.seconds, next, duration);
    if (end - spans[k].b > 0.8) spans[k].b = end;
  }
  return spans.map((x) => [Math.max(0, x.a), Math.min(duration, x.b)] as Span).filter(([a, b]) => b - a > 0.12);
}
