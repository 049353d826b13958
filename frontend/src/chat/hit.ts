// The caption word under a tap on the preview (x and y as shares of the picture, y from the top).
// The lines drawn on the preview (the compositor's phrases) carry each word's transcript index.
type CaptionWord = { w: string; s: number; e: number; i?: number; v?: string };
type CaptionLine = { words: CaptionWord[]; s: number; e: number };

export interface CaptionHit {
  v: string;
  i: number;
  w: string;
  at: number;
}

export interface CaptionLook {
  caption?: string;
  upright: boolean;
  capPos?: number;
}

const len = (w: CaptionWord) => Math.max(1, [...w.w].length);

// Two rows split where the longer one is shortest.
function rowsOf(words: CaptionWord[], upright: boolean): CaptionWord[][] {
  const total = words.reduce((s, w) => s + len(w), 0) + words.length - 1;
  if (total <= (upright ? 17 : 32) || words.length < 2) return [words];
  let best = 1;
  let bestLong = Infinity;
  for (let k = 1; k < words.length; k++) {
    const a = words.slice(0, k).reduce((s, w) => s + len(w), 0) + k - 1;
    const b = words.slice(k).reduce((s, w) => s + len(w), 0) + words.length - k - 1;
    if (Math.max(a, b) < bestLong) {
      bestLong = Math.max(a, b);
      best = k;
    }
  }
  return [words.slice(0, best), words.slice(best)];
}

export function captionWordAt(lines: CaptionLine[], time: number, x: number, y: number, look: CaptionLook): CaptionHit | null {
  if (!look.caption || look.caption === 'none') return null;
  let line = lines.find((l) => time >= l.s && time < l.e) ?? null;
  if (!line) {
    for (const l of lines) if (l.e <= time && time - l.e < 0.25 && (!line || l.e > line.e)) line = l;
  }
  if (!line || !line.words.length) return null;
  const rows = rowsOf(line.words, look.upright);
  const h = look.upright ? 0.034 : 0.075;
  const pos = typeof look.capPos === 'number' && Number.isFinite(look.capPos) ? look.capPos : 0.7;
  const half = (rows.length * h) / 2;
  if (Math.abs(y - pos) > half + (look.upright ? 0.025 : 0.04)) return null;
  const r = Math.max(0, Math.min(rows.length - 1, Math.floor((y - (pos - half)) / h)));
  const row = rows[r];
  const widths = row.map((w) => [...w.w].length + 0.35);
  const total = widths.reduce((s, w) => s + w, 0);
  const width = Math.min(0.9, total * (look.upright ? 0.052 : 0.021));
  let edge = 0.5 - width / 2;
  let hit = row[row.length - 1];
  for (let k = 0; k < row.length; k++) {
    edge += (widths[k] / total) * width;
    if (x < edge) {
      hit = row[k];
      break;
    }
  }
  if (!Number.isInteger(hit.i) || hit.i! < 0) return null;
  return { v: hit.v ?? '', i: hit.i!, w: hit.w, at: hit.s };
}
