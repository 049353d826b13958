// The second look at the captions' spellings, and the reader that keeps only safe fixes.
import type { SettingsRecord } from '../bridge';
import type { Transcript } from '../edit/model';
import { arr, cut, isInt, isObject, list, nonBlank, objectSchema, oneOf, str, int, type Schema } from './json';
import { askJson, joinLines, plainLine, qualityOf, requireEdit, vocabularyLine } from './prompts';

export interface SpellingFix {
  id: number;
  from: string;
  to: string;
  why: 'spelling' | 'name' | 'misheard';
}

export interface SpellingAnswer {
  fixes: SpellingFix[];
  unclear: { id: number; note: string }[];
}

export const SPELLING_SYSTEM = [
  'You proofread captions made by speech-to-text, in the language they were spoken. You get numbered lines.',
  'Return only the words that are wrong:',
  "- spelling: a misspelled word in that language's own script. Never transliterate Malayalam, Hindi, Tamil or Arabic into English letters and never translate.",
  '- name: a person, brand, place or technical word spelled wrong. The vocabulary and the script are always right.',
  '- misheard: a word that makes no sense there, replaced by the word clearly said.',
  '"from" exactly as it appears in the line; "to" at most 3 words.',
  'Leave informal speech, slang and mixed-language speech alone (English mixed into Malayalam or Hindi is correct).',
  'unclear: lines that still make no sense, with a short note for the person.',
  'When unsure, change nothing.',
].join('\n');

export const SPELLING_SCHEMA: Schema = objectSchema({
  fixes: list(objectSchema({ id: int, from: str, to: str, why: oneOf(['spelling', 'name', 'misheard']) })),
  unclear: list(objectSchema({ id: int, note: str })),
});

// The writing system with the most letters (the first met on a tie); "" without letters.
export function scriptOfText(t: string): string {
  const counts = new Map<string, number>();
  for (const ch of t) {
    if (!/\p{L}/u.test(ch)) continue;
    const c = ch.codePointAt(0)!;
    const sys =
      c < 592 ? 'latin'
        : c >= 2304 && c <= 2431 ? 'devanagari'
          : c >= 2432 && c <= 2559 ? 'bengali'
            : c >= 2944 && c <= 3071 ? 'tamil'
              : c >= 3328 && c <= 3455 ? 'malayalam'
                : c >= 1536 && c <= 1791 ? 'arabic'
                  : 'other';
    counts.set(sys, (counts.get(sys) ?? 0) + 1);
  }
  let best = '';
  let most = 0;
  for (const [sys, n] of counts) if (n > most) [best, most] = [sys, n];
  return best;
}

// Words compared with their marks kept, so Indic vowel signs count.
const spellWord = (w: string) => w.replace(/[^\p{L}\p{M}\p{N}'-]+/gu, '').toLowerCase();

export function vocabularyWords(vocab: string): Set<string> {
  return new Set(
    (vocab ?? '')
      .split(/[,\n]/)
      .map((w) => w.trim().toLowerCase())
      .filter(Boolean),
  );
}

export function readSpellingAnswer(answer: unknown, t: Transcript, allowed: (id: number) => boolean, vocab = ''): SpellingAnswer {
  const a = isObject(answer) ? answer : {};
  const words = vocabularyWords(vocab);
  const exists = (id: unknown): id is number => isInt(id) && id >= 0 && id < t.sentences.length;
  const fixes: SpellingFix[] = [];
  for (const f of arr(a.fixes)) {
    if (fixes.length >= 200) break;
    if (!isObject(f) || !exists(f.id) || !allowed(f.id)) continue;
    if (!nonBlank(f.from) || !nonBlank(f.to)) continue;
    const from = f.from.trim();
    const to = f.to.trim();
    if (from === to || to.split(/\s+/).length > 3) continue;
    const s = t.sentences[f.id];
    const want = spellWord(from);
    let found = false;
    for (let i = s.a; i < s.b; i++) if (t.words[i] && spellWord(t.words[i].w) === want) found = true;
    if (!found || !want) continue;
    if (scriptOfText(from) !== scriptOfText(to) && !words.has(to.toLowerCase())) continue;
    if (/\d/.test(from) !== /\d/.test(to)) continue;
    const why = f.why === 'name' || f.why === 'misheard' ? f.why : 'spelling';
    fixes.push({ id: f.id, from: f.from, to: f.to, why });
  }
  const unclear: { id: number; note: string }[] = [];
  for (const u of arr(a.unclear)) {
    if (unclear.length >= 20) break;
    if (isObject(u) && exists(u.id) && typeof u.note === 'string') unclear.push({ id: u.id, note: u.note });
  }
  return { fixes, unclear };
}

export function spellingQuality(language: string, settings: SettingsRecord): string {
  return !language || language.toLowerCase().startsWith('en') ? 'fast' : qualityOf(settings);
}

export async function checkSpelling(
  t: Transcript,
  keep: (id: number) => boolean,
  settings: SettingsRecord,
  script = '',
): Promise<SpellingAnswer> {
  const lines = t.sentences.filter((s) => keep(s.id)).map(plainLine);
  if (!lines.length) return { fixes: [], unclear: [] };
  const provider = requireEdit(settings);
  const s = script.trim();
  const user = joinLines([
    t.language ? `Language: ${t.language}.` : '',
    vocabularyLine(settings),
    s ? 'The script the person wrote (spellings in it are right):\n' + cut(s, 12000) : '',
    'Lines:',
    ...lines,
  ]);
  const answer = await askJson(provider, spellingQuality(t.language, settings), SPELLING_SYSTEM, user, SPELLING_SCHEMA);
  return readSpellingAnswer(answer, t, keep, settings.vocab ?? '');
}
