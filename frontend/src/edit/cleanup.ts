// Clean-up suggestions for the editor: fillers, repeated words and long pauses.
import type { Timeline, Transcript } from './model';

export interface CleanupSuggestion {
  id: string;
  kind: 'filler' | 'repeat' | 'pause';
  label: string;
  a: number;
  b: number;
}

const FILLERS = new Set(['um', 'umm', 'ummm', 'uh', 'uhh', 'uhm', 'er', 'erm', 'ah', 'ahh', 'hmm', 'mm', 'mhm', 'eh']);
const norm = (w: string) => w.toLowerCase().replace(/[^\p{L}\p{N}']+/gu, '');
const letters = (w: string) => w.replace(/[^\p{L}\p{N}']+/gu, '');

export function cleanupSuggestions(tl: Timeline, t: Transcript | null, pause = 0.7): CleanupSuggestion[] {
  if (!t) return [];
  const out: CleanupSuggestion[] = [];
  for (const c of tl.tracks[0]?.clips ?? []) {
    if (c.teaser || c.in === undefined) continue;
    const from = c.in;
    const to = from + c.dur;
    const map = (x: number) => c.at + (x - from);
    const idx: number[] = [];
    t.words.forEach((w, i) => {
      if (w.s >= from - 0.02 && w.e <= to + 0.02) idx.push(i);
    });
    idx.forEach((wi, k) => {
      const w = t.words[wi];
      const prev = k > 0 ? t.words[idx[k - 1]] : null;
      const next = k + 1 < idx.length ? t.words[idx[k + 1]] : null;
      const n = norm(w.w);
      const add = (kind: CleanupSuggestion['kind'], id: string, label: string, a: number, b: number) => {
        if (b - a > 0.08) out.push({ id, kind, label, a: map(a), b: map(b) });
      };
      if (FILLERS.has(n)) {
        const label = [prev?.w, `[${letters(w.w)}]`, next?.w].filter(Boolean).join(' ');
        add('filler', `f${c.id}-${wi}`, label, Math.max(prev ? prev.e : from, w.s - 0.04), Math.min(next ? next.s : to, w.e + 0.04));
        return;
      }
      if (next && n.length > 1 && n === norm(next.w)) {
        const after = k + 2 < idx.length ? t.words[idx[k + 2]] : null;
        const label = [prev?.w, `[${w.w} ${next.w}]`, after?.w].filter(Boolean).join(' ');
        add('repeat', `r${c.id}-${wi}`, label, Math.max(prev ? prev.e : from, w.s - 0.03), next.s - 0.02);
      }
      if (next && next.s - w.e > pause) {
        add('pause', `p${c.id}-${wi}`, `${(next.s - w.e).toFixed(1)} s pause after "${letters(w.w)}"`, w.e + 0.12, next.s - 0.15);
      }
    });
  }
  return out.sort((x, y) => x.a - y.a);
}
