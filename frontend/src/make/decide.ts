// The decide step: what to drop, the hook, titles, key words, B-roll queries, mood, chapters
// and music spaces; its prompt, schema and the reader that trusts nothing in the answer.
import type { SettingsRecord } from '../bridge';
import { formatById, MOODS, presetById } from '../edit/formats';
import type { Transcript } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import type { EditDecisions } from '../edit/ranges';
import { splitSentences } from '../edit/transcript';
import {
  arr, bareWord, bareWordMarks, cut, finite, isInt, isObject, list, nonBlank, nullableInt, objectSchema, oneOf, str, text, int, num,
  type Schema,
} from './json';
import {
  askJson, instructionsLine, joinLines, keptSeconds, lessonsBlock, pictureMixLine, qualityOf, requireEdit, transcriptBlock, vocabularyLine,
} from './prompts';

export interface Decisions extends EditDecisions {
  drop: number[];
  clip: { from: number; to: number } | null;
  hook: number | null;
  hookTitle: string;
  hot: { id: number; word: string }[];
  fixes: { id: number; from: string; to: string }[];
  bigwords: { id: number; text: string }[];
  broll: { id: number; query: string }[];
  mood: string;
  title: string;
  description: string;
  hashtags: string[];
  chapters: { id: number; title: string }[];
  spaces: { after: number; seconds: number }[];
  gfx?: unknown[];
}

// ---- hook titles

const JUNK_WORDS = /\b(raw|unedited|uncut|original|b-roll|broll|test)\s+(footage|clip|video|recording|shot)s?\b/i;
const JUNK_START = /^(untitled|footage|clip|video|recording|my video|new video)(?![\p{L}\p{N}])/iu;
const CAMERA_FILE = /(IMG|VID|DSC|MOV|PXL)[_-]?\d{3,}/i;
const VIDEO_EXT = /\.(mp4|mov|m4v|webm|mkv)\b/i;
const STAMP = /\d{8}[_-]\d{4,6}/;

export function cleanHookTitle(value: unknown): string {
  const t = cut(text(value).replace(/\s+/g, ' ').trim(), 60).trim();
  if (!t) return '';
  if (JUNK_WORDS.test(t) || JUNK_START.test(t) || CAMERA_FILE.test(t) || VIDEO_EXT.test(t) || STAMP.test(t)) return '';
  return t;
}

// ---- prompt and schema

export const DECIDE_SYSTEM = [
  "You are a senior video editor who makes creators' and businesses' videos look professionally edited.",
  'You receive the numbered sentences of a recording with their start-end times and the chosen style. You decide; the app carries it out exactly.',
  'Only numbered sentences and words that are really there may be chosen.',
  'Rules:',
  '- drop: cut retakes (when a line is said again, keep the LAST good take), false starts, abandoned lines, "sorry, again", "is it recording", off-topic chatter to someone off camera, sentences that are only filler; never a sentence whose content appears nowhere else. When unsure, keep it: a wrong cut is worse than a slightly long video.',
  '- clip: only when a maximum length is given and the kept sentences run longer: the best continuous range that stands alone (strong first line, satisfying last line); otherwise null.',
  '- hook: the single most gripping self-contained sentence to tease at the start, only when hooks suit the style and the video does not already open strongly; inside the kept range; otherwise null.',
  "- hookTitle: at most 6 words, in the video's language, honest, no emojis, a hook for the viewer (a promise, a surprising claim, a question, the payoff); from what is said, or with little speech from the instructions and the subject; never a description of the file or the editing (\"raw footage\", \"clip\", \"video of\", \"untitled\", \"my recording\", file names, dates); '' when nothing honest fits.",
  '- hot: for about one sentence in three, the one word that carries the meaning, copied exactly.',
  '- fixes: speech-to-text spelling mistakes only (names, brands, places, technical words; the vocabulary is always right); the wrong word copied exactly; never meaning or grammar.',
  '- bigwords: 1-4 words to fill the screen (numbers, prices, key claims, the offer); at most one every 12 seconds; the said words, tightened.',
  '- broll: sentences where a cutaway helps (concrete, visual things); query a 2-4 word stock-footage search in English.',
  '- mood: the music mood for the whole video.',
  '- title: up to 70 characters, honest and clickable; description: 2-3 sentences then a call to action; hashtags: 5-8, each starting with "#".',
  '- chapters: only for a YouTube video over 3 minutes: the first sentence id of each section with a short title.',
  '- With "What the camera shows" given: B-roll where the picture is dull or static (interest under 0.4), never over interest 0.7 or more or a key action; bigwords where nothing important happens on screen; hook and hookTitle fitting what is shown, preferring a hook line said over a lively picture; never drop a sentence only because of the picture.',
  '- spaces: only when the style says "music spaces: yes": moments where the talking stops and the music rises (after a section, a change of place, an emotional line, before a reveal); seconds 4-8, up to 12 over scenery; about one every 60-120 seconds, never in the first 10 seconds, never inside a list or an explanation.',
  'Return JSON only.',
].join('\n');

export const DECIDE_SCHEMA: Schema = objectSchema({
  drop: list(int),
  clip: { anyOf: [{ type: 'null' }, objectSchema({ from: int, to: int })] },
  hook: nullableInt,
  hookTitle: str,
  hot: list(objectSchema({ id: int, word: str })),
  fixes: list(objectSchema({ id: int, from: str, to: str })),
  bigwords: list(objectSchema({ id: int, text: str })),
  broll: list(objectSchema({ id: int, query: str })),
  mood: oneOf(MOODS),
  title: str,
  description: str,
  hashtags: list(str),
  chapters: list(objectSchema({ id: int, title: str })),
  spaces: list(objectSchema({ after: int, seconds: num })),
});

// ---- reading

function wordIn(t: Transcript | null, id: number, word: string): boolean {
  const want = bareWord(word);
  if (!t || !want) return false;
  const s = t.sentences[id];
  if (!s) return false;
  for (let i = s.a; i < s.b; i++) if (t.words[i] && bareWord(t.words[i].w) === want) return true;
  return false;
}

// n: the number of sentences; t: the transcript for the word checks.
export function readDecisions(answer: unknown, n: number, t: Transcript | null = null): Decisions {
  const a = isObject(answer) ? answer : {};
  const valid = (v: unknown): v is number => isInt(v) && v >= 0 && v < n;
  let drop: number[] = [];
  for (const id of arr(a.drop)) if (valid(id) && !drop.includes(id)) drop.push(id);
  const c = isObject(a.clip) ? a.clip : null;
  const clip = c && valid(c.from) && valid(c.to) && c.to >= c.from ? { from: c.from, to: c.to } : null;
  if (!clip && drop.length > n * 0.5) drop = drop.slice(0, Math.floor(n * 0.5));
  const dropped = new Set(drop);
  const hook = valid(a.hook) && !dropped.has(a.hook) && (!clip || (a.hook >= clip.from && a.hook <= clip.to)) ? a.hook : null;
  const entries = (v: unknown) => arr(v).filter(isObject);
  const hot = entries(a.hot)
    .filter((h) => valid(h.id) && typeof h.word === 'string' && wordIn(t, h.id, h.word))
    .map((h) => ({ id: h.id as number, word: h.word as string }));
  const fixes = entries(a.fixes)
    .filter((f) => valid(f.id) && typeof f.from === 'string' && wordIn(t, f.id, f.from) && nonBlank(f.to) && f.to.trim().split(/\s+/).length <= 3)
    .map((f) => ({ id: f.id as number, from: f.from as string, to: f.to as string }));
  const bigwords = entries(a.bigwords)
    .filter((b) => valid(b.id) && nonBlank(b.text))
    .map((b) => ({ id: b.id as number, text: cut((b.text as string).trim(), 32) }));
  const broll = entries(a.broll)
    .filter((b) => valid(b.id) && nonBlank(b.query))
    .map((b) => ({ id: b.id as number, query: b.query as string }));
  const mood = typeof a.mood === 'string' && MOODS.includes(a.mood) ? a.mood : 'upbeat';
  const chapters = entries(a.chapters)
    .filter((ch) => valid(ch.id))
    .map((ch) => ({ id: ch.id as number, title: text(ch.title) }));
  const spaces = entries(a.spaces)
    .filter((sp) => valid(sp.after) && !dropped.has(sp.after) && finite(sp.seconds))
    .map((sp) => ({ after: sp.after as number, seconds: Math.max(3, Math.min(12, sp.seconds as number)) }));
  return {
    drop,
    clip,
    hook,
    hookTitle: cleanHookTitle(a.hookTitle),
    hot,
    fixes,
    bigwords,
    broll,
    mood,
    title: cut(text(a.title), 100),
    description: text(a.description),
    hashtags: arr(a.hashtags).filter((h): h is string => typeof h === 'string').slice(0, 10),
    chapters,
    spaces,
  };
}

// Removes every entry on a sentence the core's cut already took out.
export function withoutCutSentences(d: Decisions, removed: (id: number) => boolean): Decisions {
  const keep = (id: number) => !removed(id);
  return {
    ...d,
    drop: d.drop.filter(keep),
    hot: d.hot.filter((h) => keep(h.id)),
    fixes: d.fixes.filter((f) => keep(f.id)),
    bigwords: d.bigwords.filter((b) => keep(b.id)),
    broll: d.broll.filter((b) => keep(b.id)),
    chapters: d.chapters.filter((c) => keep(c.id)),
    spaces: d.spaces.filter((s) => keep(s.after)),
    hook: d.hook !== null && removed(d.hook) ? null : d.hook,
  };
}

// ---- applying the fixes

export function applyDecisions(t: Transcript, answer: { fixes?: { id: number; from: string; to: string }[] } | null): Transcript {
  const fixes = answer?.fixes ?? [];
  if (!fixes.length) return t;
  const words = t.words.map((w) => ({ ...w }));
  for (const f of fixes) {
    const s = t.sentences[f.id];
    if (!s || typeof f.from !== 'string' || typeof f.to !== 'string') continue;
    const want = bareWordMarks(f.from).toLowerCase();
    if (!want) continue;
    for (let i = s.a; i < s.b && i < words.length; i++) {
      const core = bareWordMarks(words[i].w);
      if (core.toLowerCase() !== want) continue;
      const at = words[i].w.indexOf(core);
      words[i].w = at >= 0 ? words[i].w.slice(0, at) + f.to.trim() + words[i].w.slice(at + core.length) : f.to.trim();
      break;
    }
  }
  return { ...t, words, sentences: splitSentences(words) };
}

// ---- asking

export interface DecideInput {
  transcript: Transcript;
  options: StyleOptions;
  settings: SettingsRecord;
  extra?: string;
  cutFilter?: ((id: number) => boolean) | null;
  footage?: string;
}

export async function decideUser(input: DecideInput): Promise<string> {
  const { transcript: t, options: o, settings } = input;
  const removed = input.cutFilter ?? null;
  const kept = t.sentences.filter((s) => !removed || !removed(s.id));
  const secs = keptSeconds(kept);
  const max = o.format === 'youtube' ? 0 : 90;
  const preset = presetById(o.style);
  const format = formatById(o.format);
  const yn = (v: unknown) => (v ? 'yes' : 'no');
  return joinLines([
    `Style: ${preset.label}. ${preset.brief}`,
    `Format: ${format.label} (${format.sub}).`,
    max && secs > max ? `Maximum length: ${max} seconds.` : 'No maximum length.',
    `Hooks: ${yn(o.hookFirst)}. Graphics: ${yn(o.graphics)}. B-roll: ${yn(o.broll)}. Music spaces: ${yn(preset.music === 'spaces')}.`,
    o.brandName ? `Brand / creator name: ${o.brandName}.` : '',
    pictureMixLine(o, secs, 'broll'),
    vocabularyLine(settings),
    instructionsLine(input.extra),
    await lessonsBlock(),
    input.footage ? '\n' + input.footage : '',
    transcriptBlock(kept),
  ]);
}

export async function decideEdit(
  transcript: Transcript,
  options: StyleOptions,
  settings: SettingsRecord,
  extra = '',
  cutFilter: ((id: number) => boolean) | null = null,
  footage = '',
): Promise<Decisions> {
  const input: DecideInput = { transcript, options, settings, extra, cutFilter, footage };
  const provider = requireEdit(settings);
  const user = await decideUser(input);
  const answer = await askJson(provider, qualityOf(input.settings), DECIDE_SYSTEM, user, DECIDE_SCHEMA, true);
  const d = readDecisions(answer, input.transcript.sentences.length, input.transcript);
  return input.cutFilter ? withoutCutSentences(d, input.cutFilter) : d;
}
