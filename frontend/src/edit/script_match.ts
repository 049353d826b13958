// The person's script against the words the speech service heard: spellings, joins and notes.
// Timing is never changed; only word texts are taken from the script.
import type { CompactWord, Transcript, TranscriptSentence } from './model';

export type NoteKind = 'broll' | 'text' | 'gfx' | 'caption';

export interface ScriptNote {
  kind: NoteKind;
  text: string;
  at: number;
}

export interface ScriptText {
  words: string[];
  notes: ScriptNote[];
}

export interface ScriptMatch {
  t: Transcript;
  fixed: { from: string; to: string }[];
  broll: { id: number; query: string }[];
  text: { id: number; text: string }[];
  gfx: { id: number; ask: string }[];
  caption: string[];
  matched: number;
}

const NOTE_LABELS: [NoteKind, RegExp][] = [
  ['broll', /^(?:b[ -]?roll|cutaway|footage|stock|show|visual|insert|clip)$/i],
  ['text', /^(?:text|title|on[ -]?screen|super|lower[ -]?third|big[ -]?word)$/i],
  ['gfx', /^(?:graphics?|animation|anim|infographic|chart|diagram|map|board)$/i],
  ['caption', /^(?:captions?|subtitle|subs)$/i],
];

export function noteKind(label: string): NoteKind | null {
  const l = String(label ?? '').trim();
  for (const [kind, re] of NOTE_LABELS) if (re.test(l)) return kind;
  return null;
}

const NOTE_LINE = /^(\p{L}[\p{L} -]{1,18}) *[:\-–] +(.*)$/u;
const BRACKETED = /\[[^\]]*\]|\([^)]*\)|\{[^}]*\}/gu;
const BRACKET_NOTE = /^[[({](\p{L}[\p{L} -]{1,18}) *[:\-–] *([^\])}]*)[\])}]$/u;
const SPEAKER = /^[A-Z][A-Z .]{1,20}:/;
const HAS_WORD = /[\p{L}\p{N}]/u;

const wordsOf = (text: string) => text.split(/\s+/u).filter((w) => HAS_WORD.test(w));

export function readScript(text: string): ScriptText {
  const words: string[] = [];
  const notes: ScriptNote[] = [];
  for (const raw of String(text ?? '').replace(/\r/g, '').split('\n')) {
    const line = raw.trim();
    const whole = NOTE_LINE.exec(line);
    if (whole) {
      const kind = noteKind(whole[1]);
      if (kind) {
        notes.push({ kind, text: whole[2].trim(), at: words.length });
        continue;
      }
    }
    let before = 0;
    let last = 0;
    let body = '';
    for (const m of line.matchAll(BRACKETED)) {
      body += line.slice(last, m.index);
      last = m.index + m[0].length;
      const note = BRACKET_NOTE.exec(m[0]);
      const kind = note ? noteKind(note[1]) : null;
      if (note && kind) {
        before = wordsOf(body.replace(SPEAKER, ' ')).length;
        notes.push({ kind, text: note[2].trim(), at: words.length + before });
      }
      body += ' ';
    }
    body += line.slice(last);
    words.push(...wordsOf(body.trimStart().replace(SPEAKER, ' ')));
  }
  notes.sort((a, b) => a.at - b.at);
  return { words, notes };
}

const CHILLU: Record<string, string> = { 'ന': 'ൻ', 'ണ': 'ൺ', 'ര': 'ർ', 'ല': 'ൽ', 'ള': 'ൾ', 'ക': 'ൿ' };

export function wordKey(word: string): string {
  return String(word ?? '')
    .toLowerCase()
    .replace(/([നണരലളക])\u0D4D\u200D/gu, (_, c: string) => CHILLU[c])
    .replace(/[\u200C\u200D]/gu, '')
    .replace(/[\u0D66-\u0D6F]/gu, (d) => String(d.charCodeAt(0) - 0x0d66))
    .normalize('NFKD')
    .replace(/[\u0300-\u036F]/gu, '')
    .replace(/[^\p{L}\p{M}\p{N}]/gu, '');
}

function levenshtein(a: string[], b: string[]): number {
  let prev = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i++) {
    const row = [i];
    for (let j = 1; j <= b.length; j++) row[j] = Math.min(prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
    prev = row;
  }
  return prev[b.length];
}

export function wordSimilarity(a: string, b: string): number {
  if (a === b) return 1;
  if (!a || !b) return 0;
  const x = [...a];
  const y = [...b];
  return 1 - levenshtein(x, y) / Math.max(x.length, y.length);
}

const GOOD = 0.6;
const row = { prev: new Int32Array(64), cur: new Int32Array(64) };

// Edit distance of two word keys as code points, or -1 when their similarity is 0 or cannot
// reach GOOD: any value below GOOD counts the same, so the distance stops as soon as it cannot.
function keyDistance(a: Int32Array, b: Int32Array): number {
  const la = a.length;
  const lb = b.length;
  const longer = Math.max(la, lb);
  if (Math.min(la, lb) * 2 < longer || !la || !lb) return -1;
  const limit = Math.floor((1 - GOOD) * longer + 1e-9);
  if (row.prev.length <= lb) (row.prev = new Int32Array(lb + 1)), (row.cur = new Int32Array(lb + 1));
  let prev = row.prev;
  let cur = row.cur;
  for (let j = 0; j <= lb; j++) prev[j] = j;
  for (let i = 1; i <= la; i++) {
    cur[0] = i;
    let low = i;
    const ca = a[i - 1];
    for (let j = 1; j <= lb; j++) {
      let v = prev[j - 1] + (ca === b[j - 1] ? 0 : 1);
      if (prev[j] + 1 < v) v = prev[j] + 1;
      if (cur[j - 1] + 1 < v) v = cur[j - 1] + 1;
      cur[j] = v;
      if (v < low) low = v;
    }
    if (low > limit) return -1;
    const t = prev;
    prev = cur;
    cur = t;
  }
  return prev[lb];
}

// Pair similarities, computed once per pair of distinct keys. A dense table of distances while
// it stays small (a 60-minute talk has a few thousand distinct words), else a map.
function pairSimilarity(points: Int32Array[]): (x: number, y: number) => number {
  const n = points.length;
  const similarity = (x: number, y: number, d: number) => (d < 0 ? 0 : 1 - d / Math.max(points[x].length, points[y].length));
  if (n * n <= 1 << 24) {
    // 0 unknown, 1 no similarity, else the distance + 2
    const known = new Uint16Array(n * n);
    return (x, y) => {
      if (x === y) return 1;
      const k = x * n + y;
      let c = known[k];
      if (c === 0) {
        const d = keyDistance(points[x], points[y]);
        known[k] = c = d < 0 || d > 65_000 ? 1 : d + 2;
      }
      return similarity(x, y, c - 2);
    };
  }
  const cache = new Map<number, number>();
  return (x, y) => {
    if (x === y) return 1;
    const k = x * n + y;
    let v = cache.get(k);
    if (v === undefined) cache.set(k, (v = similarity(x, y, keyDistance(points[x], points[y]))));
    return v;
  };
}

// Banded alignment: for each transcript word the index of its script word, or -1.
export function alignWords(heard: string[], script: string[]): number[] {
  const l = heard.length;
  const u = script.length;
  const out = new Array<number>(l).fill(-1);
  if (!l || !u) return out;
  // Keys are interned so that pair similarities are looked up by two small numbers.
  const ids = new Map<string, number>();
  const points: Int32Array[] = [];
  const intern = (w: string) => {
    const k = wordKey(w);
    let id = ids.get(k);
    if (id === undefined) {
      id = points.length;
      ids.set(k, id);
      points.push(Int32Array.from([...k].map((c) => c.codePointAt(0)!)));
    }
    return id;
  };
  const ka = heard.map(intern);
  const kb = script.map(intern);
  const pair = pairSimilarity(points);
  const sim = (i: number, j: number) => pair(ka[i], kb[j]);
  const f = Math.max(60, Math.ceil(Math.abs(l - u) + 0.08 * Math.max(l, u)));
  const lo = new Int32Array(l + 1);
  const hi = new Int32Array(l + 1);
  // the moves of every cell of the band, row after row; scores need only two rows
  const start = new Float64Array(l + 2);
  for (let i = 0; i <= l; i++) {
    const c = Math.round((i * u) / l);
    lo[i] = Math.max(0, c - f);
    hi[i] = Math.min(u, c + f);
    start[i + 1] = start[i] + hi[i] - lo[i] + 1;
  }
  const move = new Uint8Array(start[l + 1]);
  const width = 2 * f + 2;
  let prev = new Float64Array(width);
  let cur = new Float64Array(width);
  for (let i = 0; i <= l; i++) {
    const li = lo[i];
    const hiI = hi[i];
    const lp = i > 0 ? lo[i - 1] : 0;
    const hp = i > 0 ? hi[i - 1] : -1;
    const base = start[i];
    for (let j = li; j <= hiI; j++) {
      if (i === 0 && j === 0) {
        cur[0] = 0;
        continue;
      }
      let best = -Infinity;
      let step = 0;
      if (i > 0 && j > 0 && j - 1 >= lp && j - 1 <= hp) {
        const d = prev[j - 1 - lp];
        if (d !== -Infinity) {
          const s = sim(i - 1, j - 1);
          const v = d + (s >= GOOD ? 2 * s : -1);
          if (v > best) (best = v), (step = 1);
        }
      }
      if (i > 0 && j >= lp && j <= hp) {
        const v = prev[j - lp] - 0.6;
        if (v > best) (best = v), (step = 2);
      }
      if (j > li) {
        const v = cur[j - 1 - li] - 0.3;
        if (v > best) (best = v), (step = 3);
      }
      cur[j - li] = best;
      move[base + j - li] = best === -Infinity ? 0 : step;
    }
    const t = prev;
    prev = cur;
    cur = t;
  }
  let i = l;
  let j = u;
  while (i > 0 || j > 0) {
    if (j < lo[i] || j > hi[i]) break;
    const step = move[start[i] + j - lo[i]];
    if (step === 0) break;
    if (step === 1) {
      if (sim(i - 1, j - 1) >= GOOD) out[i - 1] = j - 1;
      i--;
      j--;
    } else if (step === 2) i--;
    else j--;
  }
  return out;
}

export function isScriptOf(text: string, transcript: Transcript | null | undefined): boolean {
  if (!transcript || !String(text ?? '').trim()) return false;
  const script = readScript(text).words;
  if (script.length < 20) return false;
  const align = alignWords(transcript.words.map((w) => w.w), script);
  return align.filter((j) => j >= 0).length >= 0.35 * script.length;
}

const stripFront = (w: string) => w.replace(/^[^\p{L}\p{M}\p{N}]+/u, '');
const stripBack = (w: string) => w.replace(/[^\p{L}\p{M}\p{N}'’-]+$/u, '');
export const strip = (w: string) => stripBack(stripFront(w));
const trailing = (w: string) => /[^\p{L}\p{M}\p{N}]*$/u.exec(w)?.[0] ?? '';

export function matchScript(transcript: Transcript, scriptText: string, split: (words: CompactWord[]) => TranscriptSentence[]): ScriptMatch {
  const script = readScript(scriptText);
  const u = script.words.length;
  const align = alignWords(transcript.words.map((w) => w.w), script.words);
  const fixed: { from: string; to: string }[] = [];
  const seen = new Set<string>();
  const record = (from: string, to: string) => {
    const key = from + '\u0000' + to;
    if (seen.has(key)) return;
    seen.add(key);
    fixed.push({ from, to });
  };

  // Spellings of matched words; the punctuation around a word stays.
  const spelled = transcript.words.map((w, i) => {
    const j = align[i];
    if (j < 0) return { ...w };
    const heard = strip(w.w);
    const want = strip(script.words[j]);
    if (!heard || !want || wordKey(heard) === wordKey(want)) return { ...w };
    record(heard, want);
    return { ...w, w: w.w.replace(heard, want) };
  });

  // Joins of words the speech service split.
  const words: CompactWord[] = [];
  const matchedTo: number[] = [];
  let p = -1;
  for (let i = 0; i < spelled.length; ) {
    if (align[i] >= 0) {
      p = align[i];
      words.push(spelled[i]);
      matchedTo.push(p);
      i++;
      continue;
    }
    let joined = false;
    for (const n of [2, 3]) {
      if (joined) break;
      if (i + n > spelled.length || align.slice(i, i + n).some((j) => j >= 0)) break;
      const part = spelled.slice(i, i + n);
      const heardKey = part.map((w) => wordKey(w.w)).join('');
      // Fewer script words than heard ones: as many would be no join, only a lost word break.
      for (const m of [1, 2].filter((k) => k < n)) {
        if (p + m >= u) break;
        const take = script.words.slice(p + 1, p + 1 + m);
        const want = take.map(wordKey).join('');
        const similar = wordSimilarity(heardKey, want);
        if (similar < GOOD) continue;
        // Words that are whole already ("first you" against "first") are not one split word:
        // fewer of them come as close to the script word, so joining would drop a real word.
        const fewer = [part.slice(0, -1), part.slice(1)].map((ws) => wordSimilarity(ws.map((w) => wordKey(w.w)).join(''), want));
        if (Math.max(...fewer) >= similar) continue;
        const to = take.map(strip).join(' ');
        const last = part[n - 1];
        words.push({ w: to + trailing(last.w), s: part[0].s, e: last.e });
        record(part.map((w) => w.w.replace(/[^\p{L}\p{M}\p{N}]+$/u, '')).join(' '), to);
        p = p + m;
        matchedTo.push(p);
        i += n;
        joined = true;
        break;
      }
    }
    if (!joined) {
      words.push(spelled[i]);
      matchedTo.push(-1);
      i++;
    }
  }

  const t: Transcript = { ...transcript, words, sentences: split(words) };

  // Notes go to the sentence where the script words after them are said.
  const first = new Array<number>(u + 1).fill(-1);
  matchedTo.forEach((j, i) => {
    if (j >= 0 && first[j] < 0) first[j] = i;
  });
  for (let j = u - 1; j >= 0; j--) if (first[j] < 0) first[j] = first[j + 1];
  let lastMatched = -1;
  matchedTo.forEach((j) => void (lastMatched = Math.max(lastMatched, j)));
  const fallback = lastMatched >= 0 ? matchedTo.indexOf(lastMatched) : -1;
  const broll: ScriptMatch['broll'] = [];
  const text: ScriptMatch['text'] = [];
  const gfx: ScriptMatch['gfx'] = [];
  const caption: string[] = [];
  for (const note of script.notes) {
    if (note.kind === 'caption') {
      caption.push(note.text);
      continue;
    }
    let w = first[Math.min(note.at, u)];
    if (w < 0) w = fallback;
    const s = w >= 0 ? t.sentences.find((x) => w >= x.a && w < x.b) : undefined;
    if (!s) continue;
    if (note.kind === 'broll') broll.push({ id: s.id, query: note.text.slice(0, 80) });
    else if (note.kind === 'text') text.push({ id: s.id, text: note.text.slice(0, 60) });
    else gfx.push({ id: s.id, ask: note.text.slice(0, 160) });
  }
  const matched = matchedTo.filter((j) => j >= 0).length / Math.max(1, u);
  return { t, fixed, broll, text, gfx, caption, matched };
}
