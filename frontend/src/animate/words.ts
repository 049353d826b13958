// Words of an ask and the library subjects they suggest.

const STOP = new Set(
  'the and with for from its into like every one two three four five six that this what when where which who why how are was were has have had can will not but you your our their they them his her him she about over under than then also just only very more most some any all each its out off per via'.split(
    ' ',
  ),
);

// The lower-case runs of three or more letters, stop words left out, a plural "s" or "es" cut
// when at least three letters stay before it.
export function wordSet(text: string): Set<string> {
  const out = new Set<string>();
  for (const w of String(text ?? '').toLowerCase().match(/[a-z]{3,}/g) ?? []) {
    if (STOP.has(w)) continue;
    out.add(w.length >= 5 && w.endsWith('es') ? w.slice(0, -2) : w.length >= 4 && w.endsWith('s') ? w.slice(0, -1) : w);
  }
  return out;
}

export interface SubjectRecord {
  name: string;
  fn: string;
  module: string;
  what: string;
  poses: string;
}

// The subjects whose names the text names, best first (ties in index order).
export function suggestSubjects(text: string, index: readonly SubjectRecord[], limit = 5): SubjectRecord[] {
  const words = wordSet(text);
  const scored: { rec: SubjectRecord; score: number; at: number }[] = [];
  index.forEach((rec, at) => {
    const nameWords = wordSet(rec.name.replace(/_/g, ' '));
    let hits = 0;
    for (const w of nameWords) if (words.has(w)) hits++;
    if (!hits) return;
    let score = 3 * hits - (nameWords.size - hits);
    const lead = rec.what.split(/[-;,(]/)[0];
    for (const w of wordSet(lead)) if (words.has(w)) score += 0.2;
    if (score >= 2) scored.push({ rec, score, at });
  });
  scored.sort((a, b) => b.score - a.score || a.at - b.at);
  return scored.slice(0, limit).map((s) => s.rec);
}
