// Proofreading: suggestions from the script and the AI, and the word and on-screen text fixes.
import { alignWords, readScript, strip, wordKey, wordSimilarity } from '../edit/script_match';
import type { Timeline, TimelineClip, Transcript } from '../edit/model';
import type { SpellingFix } from '../make/spelling';
import type { BeatCard } from '../promo/card';

export interface Suggestion {
  i: number;
  n: number;
  from: string;
  to: string;
  sure: boolean;
  why: 'script' | 'ai';
  line: number;
  at: number;
  src: string;
}

export interface ScreenEntry {
  track: string;
  clip: string;
  at: number;
  end: number;
  path: string;
  label: string;
  value: string;
}

export interface ScreenSuggestion {
  entry: ScreenEntry;
  from: string;
  to: string;
  sure: boolean;
}

export interface SuggestionGroup {
  key: string;
  from: string;
  to: string;
  sure: boolean;
  fixes: Suggestion[];
  texts: ScreenSuggestion[];
  at: number;
  why: 'script' | 'ai';
}

// ---- script files

export const SCRIPT_FILE_LIMIT = 2_000_000;

export function cleanScriptFile(text: string, name: string): string {
  let t = String(text ?? '').replace(/\r/g, '').replace(/^\uFEFF/, '');
  if (/\.(srt|vtt)$/i.test(name) || t.includes('-->')) {
    t = t
      .split('\n')
      .filter((l) => !/^\s*\d+\s*$/.test(l) && !l.includes('-->') && !l.startsWith('WEBVTT'))
      .join('\n');
  }
  // only tag-shaped markup goes: "<i>", "</b>", "<font color=x>"; "a < b > c" stays
  return t
    .replace(/\{\\[^}]*\}/g, '')
    .replace(/<\/?[A-Za-z][^<>\s]*(?:\s[^<>]*)?>/g, '')
    .trim();
}

export function countWords(text: string): number {
  return (String(text ?? '').match(/\S+/g) ?? []).length;
}

// ---- writing systems and sure fixes

export function writingSystem(word: string): string {
  const c = [...word].find((ch) => /\p{L}/u.test(ch))?.codePointAt(0);
  if (c === undefined) return 'other';
  if (c < 592) return 'latin';
  if (c >= 0x900 && c <= 0x97f) return 'devanagari';
  if (c >= 0x980 && c <= 0x9ff) return 'bengali';
  if (c >= 0xb80 && c <= 0xbff) return 'tamil';
  if (c >= 3072 && c <= 3199) return 'telugu';
  if (c >= 3200 && c <= 3327) return 'kannada';
  if (c >= 0xd00 && c <= 0xd7f) return 'malayalam';
  if (c >= 0x600 && c <= 0x6ff) return 'arabic';
  return 'other';
}

const DIGIT = /\p{N}/u;

export function sureFix(from: string, to: string, similarity: number): boolean {
  return similarity >= 0.7 && [...wordKey(to)].length >= 4 && !DIGIT.test(from) && !DIGIT.test(to) && writingSystem(from) === writingSystem(to);
}

const sim = (a: string, b: string) => wordSimilarity(wordKey(a), wordKey(b));

// ---- suggestions

function sentenceAt(t: Transcript, i: number) {
  return t.sentences.find((s) => i >= s.a && i < s.b);
}

export function scriptSuggestions(t: Transcript, script: string, src = ''): Suggestion[] {
  const sw = readScript(script).words;
  const heard = t.words.map((w) => w.w);
  const align = alignWords(heard, sw);
  const out: Suggestion[] = [];
  const add = (i: number, n: number, from: string, to: string, sure: boolean) =>
    out.push({ i, n, from, to, sure, why: 'script', line: sentenceAt(t, i)?.id ?? -1, at: t.words[i].s, src });
  let lastScript = -1;
  for (let i = 0; i < heard.length; ) {
    const j = align[i];
    if (j >= 0) {
      const from = strip(heard[i]);
      const to = strip(sw[j]);
      if (from && to && wordKey(from) !== wordKey(to)) add(i, 1, from, to, sureFix(from, to, sim(from, to)));
      lastScript = j;
      i++;
      continue;
    }
    let k = i;
    while (k < heard.length && align[k] < 0) k++;
    const next = align.slice(k).find((x) => x >= 0) ?? sw.length;
    const run = heard.slice(i, k).map(strip);
    const facing = sw.slice(lastScript + 1, next).map(strip);
    const line = sentenceAt(t, i);
    const oneLine = !!line && k <= line.b;
    if (oneLine && run.length <= 3 && run.every(Boolean) && facing.length >= 1 && facing.length <= 3 && facing.every(Boolean)) {
      if (run.length === facing.length) {
        run.forEach((from, x) => {
          const to = facing[x];
          const s = sim(from, to);
          if (wordKey(from) !== wordKey(to) && (run.length === 1 || s >= 0.4)) add(i + x, 1, from, to, sureFix(from, to, s));
        });
      } else {
        const from = run.join(' ');
        const to = facing.join(' ');
        const s = wordSimilarity(run.map(wordKey).join(''), facing.map(wordKey).join(''));
        if (s >= 0.6) add(i, run.length, from, to, s >= 0.75 && sureFix(from, to, s));
      }
    }
    i = k;
  }
  return out.sort((a, b) => a.i - b.i);
}

export function aiSuggestions(t: Transcript, fixes: SpellingFix[], src = ''): Suggestion[] {
  const out: Suggestion[] = [];
  for (const f of fixes) {
    const s = t.sentences.find((x) => x.id === f.id);
    const to = String(f.to ?? '').trim();
    if (!s || !to) continue;
    const want = wordKey(f.from);
    for (let i = s.a; i < s.b; i++) {
      const w = strip(t.words[i]?.w ?? '');
      if (w && wordKey(w) === want) {
        out.push({ i, n: 1, from: w, to, sure: false, why: 'ai', line: s.id, at: t.words[i].s, src });
        break;
      }
    }
  }
  return out;
}

// ---- texts on screen

type Path = [string, string];

function clipPaths(c: TimelineClip): Path[] {
  const out: Path[] = [['text', 'Text']];
  const beat = (c.beat ?? null) as Record<string, unknown> | null;
  const gfx = (c.gfx ?? null) as Record<string, unknown> | null;
  const listOf = (v: unknown) => (Array.isArray(v) ? v : []);
  const obj = (v: unknown) => (v && typeof v === 'object' ? (v as Record<string, unknown>) : null);
  if (beat) {
    out.push(['beat.words', 'Card'], ['beat.sub', 'Card line']);
    listOf(beat.steps).forEach((_, n) => out.push([`beat.steps.${n}.label`, `Step ${n + 1}`]));
    listOf(beat.items).forEach((_, n) => out.push([`beat.items.${n}.w`, `List item ${n + 1}`]));
  }
  if (gfx) {
    out.push(['gfx.title', 'Animation title']);
    if (gfx.kind !== 'draw' && gfx.kind !== '3d') out.push(['gfx.text', 'Animation text']);
    const motion = obj(gfx.motion);
    listOf(motion?.lines).forEach((_, n) => out.push([`gfx.motion.lines.${n}`, `Line ${n + 1}`]));
    out.push(['gfx.motion.kicker', 'Small line above'], ['gfx.motion.sub', 'Small line below'], ['gfx.motion.label', 'Label'], ['gfx.scene.title', '3D title']);
    listOf(obj(gfx.scene)?.objects).forEach((_, n) => out.push([`gfx.scene.objects.${n}.label`, `3D label ${n + 1}`], [`gfx.scene.objects.${n}.words`, `3D card ${n + 1}`]));
    out.push(['gfx.place', 'Place']);
  }
  out.push(['fx.present.words', 'Headline']);
  if (gfx) {
    out.push(['gfx.by', 'Animation line']);
    listOf(gfx.items).forEach((_, n) => out.push([`gfx.items.${n}.label`, `Label ${n + 1}`]));
    listOf(gfx.links).forEach((_, n) => out.push([`gfx.links.${n}.label`, `Link ${n + 1}`]));
  }
  return out;
}

function getPath(root: unknown, path: string): unknown {
  let v = root;
  for (const k of path.split('.')) {
    if (!v || typeof v !== 'object') return undefined;
    v = (v as Record<string, unknown>)[k];
  }
  return v;
}

function setPath(root: Record<string, unknown>, path: string, value: string): void {
  const keys = path.split('.');
  let v: unknown = root;
  for (const k of keys.slice(0, -1)) v = (v as Record<string, unknown>)[k];
  (v as Record<string, unknown>)[keys[keys.length - 1]] = value;
}

export function screenTexts(tl: Timeline): ScreenEntry[] {
  const out: ScreenEntry[] = [];
  for (const track of tl.tracks) {
    if (track.kind === 'audio') continue;
    for (const c of track.clips) {
      for (const [path, label] of clipPaths(c)) {
        const value = getPath(c, path);
        if (typeof value === 'string' && value.trim()) out.push({ track: track.id, clip: c.id, at: c.at, end: c.at + c.dur, path, label, value });
      }
    }
  }
  return out.sort((a, b) => a.at - b.at);
}

const findClip = (tl: Timeline, id: string) => tl.tracks.flatMap((t) => (t.kind === 'audio' ? [] : t.clips)).find((c) => c.id === id);

// Writes only a path the clip shows as text, so an entry can never reach a clip's other fields.
export function setScreenText(tl: Timeline, entry: Pick<ScreenEntry, 'clip' | 'path'>, value: string): Timeline {
  if (!screenTexts(tl).some((e) => e.clip === entry.clip && e.path === entry.path)) return tl;
  const copy = structuredClone(tl);
  setPath(findClip(copy, entry.clip)!, entry.path, String(value));
  return copy;
}

const LEAD = /^[^\p{L}\p{M}\p{N}]*/u;
const TRAIL = /[^\p{L}\p{M}\p{N}]*$/u;
const lead = (w: string) => LEAD.exec(w)?.[0] ?? '';
const trail = (w: string) => {
  const t = TRAIL.exec(w)?.[0] ?? '';
  return t.length === w.length ? '' : t;
};

function cased(replaced: string, to: string, phrase: string): string {
  const letters = [...replaced].filter((c) => /\p{L}/u.test(c));
  if (letters.length > 1 && replaced === replaced.toUpperCase() && replaced !== replaced.toLowerCase()) return to.toUpperCase();
  const first = (s: string) => [...s].find((c) => /\p{L}/u.test(c)) ?? '';
  const isUpper = (c: string) => !!c && c === c.toUpperCase() && c !== c.toLowerCase();
  const isLower = (c: string) => !!c && c === c.toLowerCase() && c !== c.toUpperCase();
  if (isUpper(first(replaced)) && isLower(first(to)) && isLower(first(phrase))) return to.charAt(0).toUpperCase() + to.slice(1);
  return to;
}

export function replacePhrase(text: string, from: string, to: string): { text: string; hits: number } {
  const keys = from.trim().split(/\s+/).map(wordKey);
  if (!keys.length || keys.some((k) => !k)) return { text, hits: 0 };
  const parts = String(text ?? '').split(/(\s+)/);
  // even positions are words (possibly empty at the ends), odd ones white space
  const wordAt = parts.map((_, i) => i).filter((i) => i % 2 === 0 && parts[i] !== '');
  let hits = 0;
  for (let w = 0; w + keys.length <= wordAt.length; w++) {
    const run = wordAt.slice(w, w + keys.length);
    if (!run.every((p, x) => wordKey(parts[p]) === keys[x])) continue;
    const first = parts[run[0]];
    const last = parts[run[run.length - 1]];
    parts[run[0]] = lead(first) + cased(strip(first), to, from.trim()) + trail(last);
    for (const p of run.slice(1)) parts[p] = '';
    hits++;
    w += keys.length - 1;
  }
  if (!hits) return { text, hits };
  return { text: parts.join('').replace(/\s+/g, ' ').trim(), hits };
}

export function replaceOnScreen(tl: Timeline, from: string, to: string): { tl: Timeline; changed: number } {
  const k = wordKey(from);
  if (!k || k === wordKey(to)) return { tl, changed: 0 };
  // Counted on the timeline as it is first: most fixes touch no text, and a long timeline is
  // then not copied for nothing.
  const pass = (target: Timeline, write: boolean): number => {
    let changed = 0;
    for (const e of screenTexts(target)) {
      const r = replacePhrase(e.value, from, to);
      if (!r.hits) continue;
      if (write) setPath(findClip(target, e.clip)!, e.path, r.text);
      changed++;
    }
    // A promo beat's spoken words are drawn word by word; a beat whose words changed is one text.
    for (const track of target.tracks) {
      if (track.kind === 'audio') continue;
      for (const c of track.clips) {
        const spoken = (c.beat as Pick<BeatCard, 'spoken'> | undefined)?.spoken;
        if (!Array.isArray(spoken)) continue;
        let hit = false;
        for (const w of spoken) {
          if (typeof w?.w !== 'string') continue;
          const r = replacePhrase(w.w, from, to);
          if (!r.hits) continue;
          if (write) w.w = r.text;
          hit = true;
        }
        if (hit) changed++;
      }
    }
    return changed;
  };
  if (!pass(tl, false)) return { tl, changed: 0 };
  const copy = structuredClone(tl);
  return { tl: copy, changed: pass(copy, true) };
}

export function screenTextSuggestions(tl: Timeline, script: string): ScreenSuggestion[] {
  const known = new Map<string, string>();
  for (const w of readScript(script).words.map(strip)) {
    const k = wordKey(w);
    if ([...k].length >= 4 && !known.has(k)) known.set(k, w);
  }
  const out: ScreenSuggestion[] = [];
  for (const entry of screenTexts(tl)) {
    for (const raw of entry.value.split(/\s+/)) {
      const word = strip(raw);
      const k = wordKey(word);
      if ([...k].length < 4 || known.has(k)) continue;
      const system = writingSystem(word);
      let best = 0;
      let to = '';
      for (const [sk, sw] of known) {
        if (writingSystem(sw) !== system || Math.abs([...sk].length - [...k].length) > 3) continue;
        const s = wordSimilarity(k, sk);
        if (s > best) {
          best = s;
          to = sw;
        }
      }
      if (best >= 0.7) out.push({ entry, from: word, to, sure: best >= 0.8 && !DIGIT.test(word) && !DIGIT.test(to) });
    }
  }
  return out;
}

// ---- groups

export interface GroupInput {
  transcripts: { key: string; t: Transcript }[];
  script: string;
  ai: Record<string, SpellingFix[]>;
  skip: string[];
  tl: Timeline;
}

export const groupKey = (from: string, to: string) => wordKey(from) + '>' + wordKey(to);

export function suggestionGroups(g: GroupInput): SuggestionGroup[] {
  const skip = new Set(g.skip);
  const groups = new Map<string, SuggestionGroup & { held: Set<string> }>();
  const groupFor = (from: string, to: string, why: 'script' | 'ai', at: number, sure: boolean) => {
    const key = groupKey(from, to);
    let x = groups.get(key);
    if (!x) groups.set(key, (x = { key, from, to, sure, fixes: [], texts: [], at, why, held: new Set() }));
    x.at = Math.min(x.at, at);
    x.sure = x.sure && sure;
    return x;
  };
  for (const { key: src, t } of g.transcripts) {
    const list = [...(g.script.trim() ? scriptSuggestions(t, g.script, src) : []), ...aiSuggestions(t, g.ai[src] ?? [], src)];
    for (const s of list) {
      if (skip.has(groupKey(s.from, s.to))) continue;
      const x = groupFor(s.from, s.to, s.why, s.at, s.sure);
      const place = src + ':' + s.i;
      if (x.held.has(place)) continue;
      x.held.add(place);
      x.fixes.push(s);
    }
  }
  if (g.script.trim()) {
    for (const s of screenTextSuggestions(g.tl, g.script)) {
      if (skip.has(groupKey(s.from, s.to))) continue;
      groupFor(s.from, s.to, 'script', s.entry.at, s.sure).texts.push(s);
    }
  }
  return [...groups.values()]
    .filter((x) => x.fixes.length || x.texts.length)
    .map(({ held: _, ...x }) => x)
    .sort((a, b) => a.at - b.at);
}

// ---- fixing words

function rebuild(t: Transcript): void {
  for (const s of t.sentences) s.text = t.words.slice(s.a, s.b).map((w) => w.w).join(' ');
}

export function applyWordFixes(input: Transcript, suggestions: Suggestion[]): Transcript {
  return fixWords(input, suggestions).t;
}

// The fixed transcript and how many of the suggestions were carried out.
export function fixWords(input: Transcript, suggestions: Suggestion[]): { t: Transcript; n: number } {
  const t = structuredClone(input);
  const taken = new Set<number>();
  const chosen: Suggestion[] = [];
  for (const s of [...suggestions].sort((a, b) => a.i - b.i)) {
    if (!Number.isInteger(s.i) || !Number.isInteger(s.n) || s.n < 1 || taken.has(s.i)) continue;
    const line = sentenceAt(t, s.i);
    if (!line || s.i + s.n > line.b) continue;
    // fixes that overlap one already taken would rewrite words it removed
    if (chosen.some((c) => s.i < c.i + c.n)) continue;
    taken.add(s.i);
    chosen.push(s);
  }
  if (!chosen.length) return { t, n: 0 };
  const words: Transcript['words'] = [];
  const newIndex: number[] = [];
  let c = 0;
  for (let i = 0; i < t.words.length; ) {
    const s = chosen[c];
    if (s && s.i === i) {
      const first = t.words[i];
      const last = t.words[i + s.n - 1];
      for (let k = 0; k < s.n; k++) newIndex[i + k] = words.length;
      words.push({ ...first, w: lead(first.w) + s.to.trim() + trail(last.w), s: first.s, e: last.e });
      i += s.n;
      c++;
    } else {
      newIndex[i] = words.length;
      words.push(t.words[i]);
      i++;
    }
  }
  newIndex[t.words.length] = words.length;
  for (const s of t.sentences) {
    s.a = newIndex[s.a] ?? words.length;
    s.b = s.b >= t.words.length ? words.length : newIndex[s.b];
  }
  t.words = words;
  rebuild(t);
  return { t, n: chosen.length };
}

export function replaceWord(t: Transcript, index: number, text: string): Transcript {
  const next = String(text ?? '').trim();
  const w = t.words[index];
  if (!next || !w || w.w === next) return t;
  // one word and its sentence are new; the rest is shared with the old record
  const copy: Transcript = { ...t, words: t.words.slice(), sentences: t.sentences.slice() };
  copy.words[index] = { ...w, w: next };
  const k = copy.sentences.findIndex((s) => index >= s.a && index < s.b);
  if (k >= 0) {
    const line = copy.sentences[k];
    copy.sentences[k] = { ...line, text: copy.words.slice(line.a, line.b).map((x) => x.w).join(' ') };
  }
  return copy;
}
