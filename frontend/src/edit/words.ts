// Word functions of the promo maker: punctuation from a script, alignment and spoken durations.
import type { CompactWord } from './model';

export const SEGMENT_LENGTH = 1.6;
export const SEGMENT_MIN = 0.7;
export const VIEWS = ['hero', 'screen', 'split', 'spot'] as const;
const NUMBER_WORDS: Record<string, number> = { a: 1, an: 1, one: 1, two: 2, three: 3, four: 4, five: 5, ten: 10, few: 8, couple: 2, several: 6 };

export const wordKey = (w: string) => w.toLowerCase().replace(/[^\p{L}\p{N}']+/gu, '');

const CLOSING = /[.,!?;:]["'”’)\]]*$/u;

export function restorePunctuation(words: CompactWord[], script: string): CompactWord[] {
  const sw = script.split(/\s+/).filter(Boolean);
  let at = 0;
  return words.map((w) => {
    const key = wordKey(w.w);
    for (let k = at; k < Math.min(sw.length, at + 4); k++) {
      if (wordKey(sw[k]) === key && key) {
        at = k + 1;
        const close = CLOSING.exec(sw[k]);
        const bare = w.w.replace(/[.,!?;:]+["'”’)\]]*$/u, '');
        return { ...w, w: close ? bare + close[0] : w.w };
      }
    }
    return w;
  });
}

export function editDistance(a: string, b: string): number {
  const x = [...a];
  const y = [...b];
  let prev = Array.from({ length: y.length + 1 }, (_, j) => j);
  for (let i = 1; i <= x.length; i++) {
    const cur = [i];
    for (let j = 1; j <= y.length; j++) cur[j] = Math.min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (x[i - 1] === y[j - 1] ? 0 : 1));
    prev = cur;
  }
  return prev[y.length];
}

export function spellingSimilarity(a: string, b: string): number {
  if (!a || !b) return 0;
  return 1 - editDistance(a, b) / Math.max([...a].length, [...b].length);
}

export function alignScript(words: CompactWord[], script: string): CompactWord[] {
  const sw = script.split(/\s+/).filter(Boolean);
  const out: CompactWord[] = [];
  let i = 0;
  let j = 0;
  while (i < words.length) {
    if (j >= sw.length) {
      out.push(...words.slice(i));
      break;
    }
    const w = words[i];
    const k = wordKey(w.w);
    const s = wordKey(sw[j]);
    const next = words[i + 1];
    if (k === s) {
      out.push({ ...w, w: sw[j] });
      i++;
      j++;
    } else if (next && spellingSimilarity(k + wordKey(next.w), s) >= 0.75) {
      out.push({ w: sw[j], s: w.s, e: next.e });
      i += 2;
      j++;
    } else if (j + 1 < sw.length && wordKey(sw[j + 1]) === k) {
      j++;
    } else if (next && wordKey(next.w) === s) {
      out.push(w);
      i++;
    } else if (spellingSimilarity(k, s) >= 0.6) {
      out.push({ ...w, w: sw[j] });
      i++;
      j++;
    } else {
      out.push(w);
      i++;
      j++;
    }
  }
  return out;
}

export function splitAtSentenceEnds(words: CompactWord[]): CompactWord[][] {
  const out: CompactWord[][] = [];
  let cur: CompactWord[] = [];
  for (const w of words) {
    cur.push(w);
    if (/[.!?]["'”’)\]]?$/u.test(w.w)) {
      out.push(cur);
      cur = [];
    }
  }
  if (cur.length) out.push(cur);
  return out;
}

const UNITS: Record<string, number> = { second: 1, seconds: 1, minute: 60, minutes: 60, hour: 3600, hours: 3600 };

export function durationPhrase(words: CompactWord[] | string[]): { secs: number; at: number } | null {
  const keys = words.map((w) => wordKey(typeof w === 'string' ? w : w.w));
  const at = keys.findIndex((k) => k in UNITS);
  if (at < 0) return null;
  const before = keys[at - 1] ?? '';
  let n = 1;
  if (/^\d+$/.test(before)) n = Number(before);
  else if (before in NUMBER_WORDS) n = NUMBER_WORDS[before];
  else if (keys[at - 2] === 'few') n = 8;
  return { secs: n * UNITS[keys[at]], at };
}
