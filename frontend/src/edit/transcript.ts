// The cut answer of the core as a transcript: timed words, sentences and keep spans.
import { transcribeSound, type CompactWord, type CutResult } from '../bridge/commands';
import { speechProvider, type SettingsRecord } from '../bridge';
import type { SoundCacheRef } from '../media/soundcache';
import type { RemovedItem, Transcript, TranscriptSentence } from './model';

export type Span = [number, number];

const ENDS = /[.!?।]$/;

export function splitSentences(words: CompactWord[]): TranscriptSentence[] {
  const out: TranscriptSentence[] = [];
  let a = 0;
  const close = (b: number) => {
    if (b <= a) return;
    const ws = words.slice(a, b);
    out.push({ id: out.length, a, b, s: ws[0].s, e: ws[ws.length - 1].e, text: ws.map((w) => w.w).join(' ') });
    a = b;
  };
  for (let i = 0; i < words.length; i++) {
    const next = words[i + 1];
    if (ENDS.test(words[i].w) || !next || next.s - words[i].e > 1.2 || i + 1 - a >= 41) close(i + 1);
  }
  return out;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const num = (v: unknown) => (typeof v === 'string' && v.trim() !== '' ? Number(v) : v);
const text = (v: unknown) => (typeof v === 'string' ? v : '');

export function readCutResult(answer: CutResult, split: (words: CompactWord[]) => TranscriptSentence[] = splitSentences): Transcript {
  const words: CompactWord[] = [];
  for (const raw of answer?.transcript?.words ?? []) {
    const w = typeof raw?.w === 'string' ? raw.w.trim() : '';
    const s = num(raw?.s);
    const e = num(raw?.e);
    if (!w || w === '[not-read]' || !finite(s) || !finite(e)) continue;
    words.push({ w, s, e });
  }
  const scriptKeeps = answer?.script?.keeps;
  const keeps: Span[] = Array.isArray(scriptKeeps) && scriptKeeps.length
    ? scriptKeeps.map((k) => [Number(k.a), Number(k.b)] as Span)
    : (answer?.cut?.keeps ?? []).map((k) => [Number(k.start), Number(k.end)] as Span);
  const removed: RemovedItem[] = (answer?.script?.removed ?? []).map((r) => ({ a: Number(r.a), b: Number(r.b), kind: text(r.kind), why: text(r.why), detail: text(r.detail) }));
  const t: Transcript = { words, sentences: split(words), language: text(answer?.transcript?.language) };
  if (keeps.length) {
    t.cut = {
      keeps: keeps.filter(([a, b]) => finite(a) && finite(b) && b - a > 0.05 + 1e-9).sort((x, y) => x[0] - y[0]),
      removed,
      by: text(answer?.cut?.llm_model) || 'text',
    };
  }
  return t;
}

export async function transcribeDecoded(
  sound: { ref: SoundCacheRef; env?: unknown; duration: number },
  settings: SettingsRecord,
  onProgress?: (fraction: number | null) => void,
): Promise<Transcript> {
  const stt = speechProvider(settings);
  if (!stt) throw new Error('NO_AI');
  const answer = await transcribeSound(
    { sound: sound.ref.id, channels: sound.ref.channels, duration: sound.duration, stt, lang: settings.language || 'auto' },
    onProgress,
  );
  const words = (answer.words ?? [])
    .map((w) => ({ w: String(w.w ?? '').trim(), s: Number(w.s), e: Number(w.e) }))
    .filter((w) => w.w !== '' && Number.isFinite(w.s) && Number.isFinite(w.e))
    .map((w) => ({ ...w, e: Math.max(w.e, w.s + 0.05) }))
    .sort((a, b) => a.s - b.s);
  return { words, sentences: splitSentences(words), language: answer.language ?? '' };
}

// Whether the core's cut dropped a sentence: fewer than half of its words kept.
export function cutDropsSentence(t: Transcript): ((id: number) => boolean) | null {
  const keeps = t.cut?.keeps;
  if (!keeps || !keeps.length) return null;
  return (id) => {
    const s = t.sentences[id];
    if (!s) return true;
    let inside = 0;
    for (let i = s.a; i < s.b; i++) {
      const w = t.words[i];
      const mid = (w.s + w.e) / 2;
      if (keeps.some(([a, b]) => mid >= a && mid <= b)) inside++;
    }
    return inside * 2 < s.b - s.a;
  };
}

// Spans minus intervals; pieces of `min` seconds or less disappear.
export function subtract(spans: Span[], cuts: Span[], min: number): Span[] {
  let out = spans.map(([a, b]) => [a, b] as Span);
  for (const [x, y] of cuts) {
    if (!(y > x)) continue;
    const next: Span[] = [];
    for (const [a, b] of out) {
      if (y <= a || x >= b) next.push([a, b]);
      else {
        if (x > a) next.push([a, x]);
        if (y < b) next.push([y, b]);
      }
    }
    out = next;
  }
  return out.filter(([a, b]) => b - a > min + 1e-9);
}

export function sentenceCut(t: Transcript, s: TranscriptSentence): Span {
  const prev = t.words[s.a - 1];
  const next = t.words[s.b];
  return [Math.max(prev ? prev.e : s.s - 0.1, s.s - 0.08), Math.min(next ? next.s : s.e + 0.1, s.e + 0.08)];
}

export function keepsWithoutSentences(t: Transcript, dropped: (id: number) => boolean, keeps: Span[] = t.cut?.keeps ?? []): Span[] {
  const cuts = t.sentences.filter((s) => dropped(s.id)).map((s) => sentenceCut(t, s));
  return subtract(keeps, cuts, 0.25);
}
