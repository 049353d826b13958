// Asking the model for edit operations: a person's request, and the make's final review.
import { chatAI, editProvider, type SettingsRecord } from '../bridge';
import { CAPTION_MODES, FONTS, LOOKS } from '../edit/formats';
import type { StyleOptions } from '../edit/options';
import type { Timeline, Transcript } from '../edit/model';
import { int, jsonFromText, list, num, objectSchema, oneOf, str, type Schema } from '../make/json';
import { joinLines, lessonsBlock, NO_AI, qualityOf } from '../make/prompts';
import type { SightReport } from '../make/sight';
import { editFootageSummary } from '../make/sight';
import { describeEdit, focusTimes, measuredFacts, sourceToEdit } from './describe';
import { applyOperations, CHAT_OPS, readOps, REVIEW_OPS, type ApplyResult, type ChatOp, type MediaFinder } from './operations';

const opsSchema = (ops: readonly string[]): Schema =>
  objectSchema({ ops: list(objectSchema({ op: oneOf(ops), clip: int, to: int, at: num, dur: num, text: str, value: num })) });

export const CHAT_SCHEMA = opsSchema(CHAT_OPS);
export const REVIEW_SCHEMA = opsSchema(REVIEW_OPS);

const ids = (xs: { id?: string; value?: string }[]) => xs.map((x) => x.value ?? x.id).join(', ');

const FIELDS = 'Every field is always present; unused fields hold clip -1, to -1, at 0, dur 0, text "" and value 0.';

export const CHAT_PROMPT = `You are the hands of a video editing app. The person says what to change in their edit; you answer with operations the app carries out exactly.

You see the video as numbered pieces of footage in play order (#0 is first) with the words said in each, then the pictures and titles laid over it. Times are seconds of the finished video. ${FIELDS}

Operations:
- move (clip, to): put piece clip at position to (0 = first). Use it for "start with", "move X after Y", "swap".
- delete (clip): remove the piece entirely.
- cut (at, dur): remove at..at+dur of the finished video, across pieces.
- broll (at, dur, text): lay a picture or clip over at..at+dur. text = 2-4 English words to search for, looked up in the person's own pictures first, then the stock library. 1.5-4 s each; several in a row for "more B-roll here", one per sentence.
- text (at, dur, text): an on-screen title at..at+dur, at most 6 words, in the video's language.
- clear (at, dur): remove the pictures and titles laid over at..at+dur.
- zoom (clip, value): punch the piece in, 1.0-1.4 (1 = none).
- volume (clip, value): the piece's loudness, 0-2 (1 = as recorded).
- music (value): background music level 0-1.
- set (text "key=value"): change a look option. Keys: caption (${ids(CAPTION_MODES)}), font (${ids(FONTS)}), look (${ids(LOOKS)}), accent (a hex colour like #FFE14D), capSize (0.6-1.6), capPos (0 top - 1 bottom), zoom (on/off), captions (on/off), cta (closing text), talking (percent of the video that shows the person talking, 0-100; the rest is pictures), animation (percent of the pictures that are animations, 0-100; the rest is B-roll), where (spread / opening / explain), mix=auto (let the app decide talking and pictures from the video again).
- say (text): one short sentence back to the person: what was done, or what could not be done and why. Always include one.
- remember (text): a taste the person wants the same way in every video, in one short sentence ("Captions bigger."), kept for their next videos. Otherwise leave it out.

Rules:
- Change only what was asked.
- When a minute is named ("at 1:20", "around 2 minutes"), work near that time.
- A part described by its content ("where I talk about the price") is found in the words.
- Never invent footage that is not there.
- A request that is unclear or impossible gets only a say operation telling what is needed.`;

export const REVIEW_PROMPT = `You are a senior short-form video editor (the kind top creators hire) doing the last check of an edit made automatically, before the creator sees it. Judge it like a viewer scrolling on a phone, and fix only what clearly hurts.

Check, in this order:
1. The first 3 seconds must grab at once (a strong line, a headline, movement or a punch-in). A slow or empty opening is the worst fault.
2. Dead stretches: more than about 3 seconds without a change in a Short (about 8 in a long video) lose viewers. Break the longest with a punch-in (zoom 1.12-1.25), a B-roll that shows what is said, or a 1-4 word title of the key word.
3. Sense: titles must match what is said at that moment, B-roll what the words are about. Clear anything wrong or generic.
4. Never cover the best picture: clear B-roll or graphics over a moment marked lively (interest 0.7 or more) or a key action.
5. Too busy: two titles or graphics at once, or a new element less than about 1 second after the last: clear the weaker one.
6. The end: finish on a clear last line; trim a trailing dead moment (cut, at most 3 s).
7. The director's plan, when given: each beat delivered as planned, the hook first, an interrupt in every beat. Add a title or punch-in where a beat lost its interrupt; never clear a graphic the plan asked for unless it is wrong.

Use at most 6 operations; fewer is better. When the edit is already good, answer only one say saying so.

The pieces are numbered in play order (#0 is first); times are seconds of the finished video. ${FIELDS}

Operations:
- broll (at, dur, text): a picture or clip over at..at+dur, 1.5-4 s, text = 2-4 English words to search for.
- text (at, dur, text): a title, 1-3 s, 1-4 words taken from what is said, in the video's language.
- clear (at, dur): remove what is laid over at..at+dur.
- zoom (clip, value): punch piece clip in, 1.0-1.4.
- cut (at, dur): only dead air or a trailing moment, at most 3 s.
- music (value): the music level 0-1, only when it clearly fights the voice or lacks energy.
- say (text): one plain sentence of what was improved. Always include one.`;

const playheadFocus = (request: string, playhead: number) => focusTimes(request, playhead);

export async function askChatEdit(
  request: string,
  tl: Timeline,
  transcript: Transcript | null,
  o: StyleOptions,
  settings: SettingsRecord,
  playhead: number,
  extra: string,
): Promise<ChatOp[]> {
  const provider = editProvider(settings);
  if (!provider) throw new Error(NO_AI);
  const user = describeEdit(tl, transcript, o, playheadFocus(request, playhead)) + (extra ?? '') + (await lessonsBlock()) + '\n\nThe person asks: ' + request.trim();
  const answer = await chatAI(provider[0], provider[1], 'fast', CHAT_PROMPT, user, CHAT_SCHEMA);
  let parsed: unknown;
  try {
    parsed = jsonFromText(answer);
  } catch {
    return [];
  }
  return readOps(parsed).slice(0, 40);
}

// The review's own limits on what it may change.
export function reviewFilter(ops: ChatOp[], duration: number): ChatOp[] {
  const out: ChatOp[] = [];
  let changes = 0;
  for (const raw of ops) {
    if (changes >= 6) break;
    if (!(REVIEW_OPS as readonly string[]).includes(raw.op)) continue;
    const o = { ...raw };
    if (o.op === 'cut' && !(o.dur <= 3.05 && o.at >= 1)) continue;
    if (o.op === 'zoom' && Number.isFinite(o.value)) o.value = Math.max(1, Math.min(1.3, o.value));
    if ((o.op === 'broll' || o.op === 'text' || o.op === 'clear') && !(o.at >= 0 && o.at < duration)) continue;
    out.push(o);
    if (o.op !== 'say') changes++;
  }
  return out;
}

export interface ReviewInput {
  tl: Timeline;
  transcript: Transcript | null;
  opts: StyleOptions;
  sight: SightReport | null | undefined;
  instructions?: string;
  settings: SettingsRecord;
  find: MediaFinder | null;
  media: Record<string, unknown>;
  plan?: string;
  leftovers?: string;
}

export async function reviewEdit(r: ReviewInput): Promise<ApplyResult | null> {
  const provider = editProvider(r.settings);
  if (!provider) return null;
  const instructions = [...(r.instructions ?? '').trim()].slice(0, 400).join('');
  const plan = [...(r.plan ?? '').trim()].slice(0, 2400).join('');
  const user = joinLines([
    describeEdit(r.tl, r.transcript, r.opts, []),
    editFootageSummary(r.sight, sourceToEdit(r.tl)),
    'Measured by the app:',
    ...measuredFacts(r.tl, r.opts, r.sight),
    instructions ? "\nThe creator's own instructions (the edit must keep following them): " + instructions : '',
    plan ? '\n' + plan : '',
    r.leftovers ? '\nSECOND CHECK - your first fixes are applied; these problems are still there, fix them now: ' + r.leftovers : '',
  ]);
  const answer = await chatAI(provider[0], provider[1], qualityOf(r.settings), REVIEW_PROMPT, user, REVIEW_SCHEMA);
  const ops = reviewFilter(readOps(jsonFromText(answer), REVIEW_OPS), r.tl.duration);
  if (ops.some((o) => o.op !== 'say')) return applyOperations(ops, r.tl, r.opts, r.find, r.media);
  const say = ops.find((o) => o.op === 'say');
  return { tl: structuredClone(r.tl), opts: { ...r.opts }, said: say?.text.trim() ?? '', done: 0, skipped: [] };
}
