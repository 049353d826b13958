// Finding moments by the words said, without a language model: a light stemmer, sentences scored
// by the share of the asked words they hold, and each hit grown into a moment of a useful length.
import type { Transcript, TranscriptSentence } from '../edit/model';
import type { ClipPick } from '../make/clips';

const STOP = new Set(
  (
    'a an the and or but of to in on at for with about from by is are was were be been it this that these those i me my we our you your he she ' +
    'they them his her their its what where when how why which who part bit moment clip find show talk talks talking said say says'
  ).split(' '),
);

const ENDINGS: [string, string][] = [
  ['ies', 'y'],
  ['ing', ''],
  ['ed', ''],
  ['es', ''],
  ['s', ''],
];
const KEEP_DOUBLE = new Set(['a', 'e', 'i', 'o', 'u', 'l', 's']);

const normal = (w: string) => w.toLowerCase().normalize('NFC').replace(/[^\p{L}\p{M}\p{N}]+/gu, '');

export function stem(word: string): string {
  const w = normal(word);
  for (const [end, put] of ENDINGS) {
    if (!w.endsWith(end) || w.length <= end.length + 3) continue;
    let out = w.slice(0, w.length - end.length) + put;
    const last = out[out.length - 1];
    if (!put && out.length > 1 && last === out[out.length - 2] && !KEEP_DOUBLE.has(last)) out = out.slice(0, -1);
    return out;
  }
  return w;
}

export function queryWords(query: string): string[] {
  const out: string[] = [];
  for (const raw of query.split(/\s+/)) {
    const n = normal(raw);
    const s = stem(raw);
    if (s.length <= 1 || STOP.has(n) || STOP.has(s) || out.includes(s)) continue;
    out.push(s);
  }
  return out;
}

const matches = (q: string, s: string) => q === s || (q.length > 4 && s.length > 4 && (q.startsWith(s) || s.startsWith(q)));

export function sentenceScore(words: string[], sentence: TranscriptSentence): number {
  if (!words.length) return 0;
  const stems = sentence.text.split(/\s+/).map(stem).filter(Boolean);
  return words.filter((q) => stems.some((s) => matches(q, s))).length / words.length;
}

export interface SearchOptions {
  count: number;
  min: number;
  max: number;
}

export function wordSearch(query: string, t: Transcript | null, { count, min, max }: SearchOptions): ClipPick[] {
  const words = queryWords(query);
  const ss = t?.sentences ?? [];
  if (!words.length || !ss.length) return [];
  const score = ss.map((s) => sentenceScore(words, s));
  const taken: [number, number][] = [];
  const free = (i: number) => !taken.some(([a, b]) => i >= a && i <= b);
  const order = ss.map((_, i) => i).filter((i) => score[i] > 0).sort((a, b) => score[b] - score[a] || a - b);
  const out: ClipPick[] = [];
  for (const i of order) {
    if (out.length >= count) break;
    if (!free(i)) continue;
    let first = i;
    let last = i;
    const length = (a: number, b: number) => ss[b].e - ss[a].s;
    while (length(first, last) < max) {
      const left = first - 1;
      const right = last + 1;
      const canLeft = left >= 0 && free(left) && length(left, last) <= max;
      const canRight = right < ss.length && free(right) && length(first, right) <= max;
      if (!canLeft && !canRight) break;
      const goRight = canRight && (!canLeft || score[right] > score[left] || (score[right] === score[left] && i - first >= last - i));
      const next = goRight ? right : left;
      if (length(first, last) >= min && score[next] === 0) break;
      if (goRight) last = right;
      else first = left;
    }
    taken.push([first, last]);
    const text = ss
      .slice(first, last + 1)
      .map((s) => s.text)
      .join(' ')
      .toLowerCase();
    const said = words.filter((q) => text.includes(q)).slice(0, 4);
    out.push({
      from: ss[first].id,
      to: ss[last].id,
      start: ss[first].s,
      end: ss[last].e,
      title: ss[i].text.slice(0, 60),
      hookTitle: '',
      score: Math.round(40 + 60 * score[i]),
      why: 'Says ' + (said.length ? said.join(', ') : 'what you asked for'),
      hashtags: [],
    });
  }
  return out;
}
