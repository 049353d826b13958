// The clip finder, the hold score and the two style matchers.
import type { SettingsRecord } from '../bridge';
import { CAPTION_MODES, FONTS, LOOKS } from '../edit/formats';
import type { Transcript, TranscriptSentence } from '../edit/model';
import { arr, bool, clamp, cut, finite, int, isObject, list, nullableNum, objectSchema, oneOf, str, text, type Schema } from './json';
import { cleanHookTitle } from './decide';
import {
  askJson, askJsonWithPictures, instructionsLine, joinLines, requireEdit, requirePictures, transcriptBlock, vocabularyLine, qualityOf,
} from './prompts';

// ---- clip finder

export interface ClipPick {
  from: number;
  to: number;
  start: number;
  end: number;
  title: string;
  hookTitle: string;
  score: number;
  why: string;
  hashtags: string[];
}

export const CLIPS_SCHEMA: Schema = objectSchema({
  clips: list(objectSchema({ from: int, to: int, title: str, hookTitle: str, hook: int, hold: int, payoff: int, share: int, why: str, hashtags: list(str) })),
});

export const CLIPS_SYSTEM = [
  'You find the best short clips inside a long video (podcast, interview, talk, vlog, webinar) for vertical short-video platforms.',
  'A good clip stands alone (no "as I said", no missing setup), opens strong (never on filler, a greeting or a half-thought), has a payoff and ends right after it on a full sentence, and is 20 to 90 seconds unless told otherwise, preferably 30-60.',
  'Score 0-25 per part: hook (would a scroller stop in the first 2 seconds), hold (keeps moving, no slow middle), payoff, share.',
  "Clips must not overlap and must spread across the whole video. Titles under 60 characters, plain, no clickbait lies, no emojis; hookTitle under 8 words; why one short plain sentence; hashtags 3-5, lower case, no \"#\"; titles in the transcript's language.",
  'Return JSON only.',
].join('\n');

export interface ClipAsk {
  count: number;
  minLen: number;
  maxLen: number;
  ask?: string;
  extra?: string;
  seen?: string;
}

const part25 = (v: unknown) => (finite(v) ? clamp(Math.round(v), 0, 25) : 0);

// One part's answer as picks inside sentences [lo, hi].
export function readClipPicks(answer: unknown, sentences: TranscriptSentence[], lo: number, hi: number, minLen: number, maxLen: number): ClipPick[] {
  const out: ClipPick[] = [];
  for (const c of arr(isObject(answer) ? answer.clips : null)) {
    if (!isObject(c) || !finite(c.from) || !finite(c.to)) continue;
    let from = clamp(Math.round(c.from), lo, hi);
    let to = clamp(Math.round(c.to), lo, hi);
    if (from > to) [from, to] = [to, from];
    const start = sentences[from].s;
    const end = sentences[to].e;
    if (end - start < Math.min(10, minLen * 0.5) || end - start > maxLen * 1.5) continue;
    out.push({
      from,
      to,
      start,
      end,
      title: cut(text(c.title), 80),
      hookTitle: cleanHookTitle(c.hookTitle),
      score: part25(c.hook) + part25(c.hold) + part25(c.payoff) + part25(c.share),
      why: cut(text(c.why), 160),
      hashtags: arr(c.hashtags)
        .filter((h): h is string => typeof h === 'string')
        .slice(0, 5)
        .map((h) => h.replace(/^#/, '').toLowerCase()),
    });
  }
  return out;
}

export function bestPicks(picks: ClipPick[], count: number): ClipPick[] {
  const kept: ClipPick[] = [];
  for (const p of [...picks].sort((a, b) => b.score - a.score)) if (!kept.some((k) => p.start < k.end && k.start < p.end)) kept.push(p);
  return kept.slice(0, count);
}

export async function findClips(t: Transcript, settings: SettingsRecord, ask: ClipAsk, onProgress?: (fraction: number) => void): Promise<ClipPick[]> {
  const provider = requireEdit(settings);
  const ss = t.sentences;
  if (!ss.length) return [];
  const parts: [number, number][] = [];
  for (let o = 0; o < ss.length; ) {
    let k = o;
    while (k + 1 < ss.length && ss[k + 1].e < ss[o].s + 1500) k++;
    parts.push([o, k]);
    o = k + 1;
  }
  const total = ss[ss.length - 1].e - ss[0].s;
  const described = (ask.ask ?? '').trim();
  const picks: ClipPick[] = [];
  for (let p = 0; p < parts.length; p++) {
    const [lo, hi] = parts[p];
    const len = ss[hi].e - ss[lo].s;
    const wanted = described ? ask.count : Math.max(1, Math.round((ask.count * len) / Math.max(1, total)));
    const user = joinLines([
      described
        ? `The person is looking for this moment: "${cut(described, 300)}". Return up to ${wanted} clips that match it, the closest match first; return none if nothing in this part matches. Score how well each clip matches in its hook score (0 = not it, 25 = exactly it).`
        : `Find the ${wanted} best clips (fewer if there are not that many good ones; never pad with weak clips).`,
      `Each clip ${ask.minLen}-${ask.maxLen} seconds long.`,
      vocabularyLine(settings),
      instructionsLine(ask.extra),
      ask.seen ? '\n' + ask.seen + '\nPrefer clips whose picture is lively (high interest, action) as well as whose words stand alone.' : '',
      transcriptBlock(ss.slice(lo, hi + 1)),
    ]);
    const answer = await askJson(provider, qualityOf(settings), CLIPS_SYSTEM, user, CLIPS_SCHEMA, true);
    picks.push(...readClipPicks(answer, ss, lo, hi, ask.minLen, ask.maxLen));
    onProgress?.((p + 1) / parts.length);
  }
  return bestPicks(picks, ask.count);
}

// ---- hold score

export interface HoldScore {
  hook: number;
  value: number;
  share: number;
  weakest: 'hook' | 'value' | 'share';
  fix: string;
}

export const HOLD_SCHEMA: Schema = objectSchema({ hook: int, value: int, share: int, weakest: oneOf(['hook', 'value', 'share']), fix: str });

export const HOLD_SYSTEM = [
  'You judge how well a video will hold viewers from what is said in its final edit, honestly, 0-25 each:',
  'hook (do the first one or two sentences make a scroller stop; greetings, "hi guys", "so today" and slow setup score low), value (something real delivered; repetition and padding score low), share (would someone send, save or comment).',
  'weakest = the lowest part; fix = ONE plain sentence with the single change that would raise it most, specific to this video, quoting their words when it helps, under 25 words, no emojis, in the language of the transcript.',
  'Return JSON only.',
].join('\n');

export function readHoldScore(answer: unknown): HoldScore {
  const a = isObject(answer) ? answer : {};
  const w = a.weakest;
  return {
    hook: part25(a.hook),
    value: part25(a.value),
    share: part25(a.share),
    weakest: w === 'value' || w === 'share' || w === 'hook' ? w : 'hook',
    fix: cut(text(a.fix), 200),
  };
}

export async function scoreHold(t: Transcript, keep: (id: number) => boolean, settings: SettingsRecord): Promise<HoldScore | null> {
  const lines = t.sentences.filter((s) => keep(s.id)).map((s) => s.text);
  if (!lines.length) return null;
  const provider = requireEdit(settings);
  return readHoldScore(await askJson(provider, 'fast', HOLD_SYSTEM, cut(lines.join('\n'), 20000), HOLD_SCHEMA));
}

// ---- reference style and graphics look

export interface StyleMatch {
  notes: string;
  caption?: string;
  font?: string;
  accent?: string;
  look?: string;
  pace?: string;
  capPos?: number;
  zoom?: boolean;
  graphics?: boolean;
  broll?: boolean;
}

export const STYLE_SCHEMA: Schema = objectSchema({
  caption: oneOf(CAPTION_MODES.map((c) => c.value)),
  font: oneOf(FONTS.map((f) => f.id)),
  accent: str,
  look: oneOf(LOOKS.map((l) => l.id)),
  pace: oneOf(['relaxed', 'natural', 'tight']),
  capPos: nullableNum,
  zoom: bool,
  graphics: bool,
  broll: bool,
  notes: str,
});

export const STYLE_SYSTEM = [
  'You match a video edit to what a creator shows or describes, picking the closest options the app has.',
  'Caption styles: bold (heavy uppercase, active word coloured), highlight (pill behind the active word), karaoke (words light up as spoken), typewriter (words appear one by one), clean (white with thin outline), boxed (white text on a dark box), minimal (small, low), none.',
  'Fonts: heavy = Montserrat Black, condensed = Anton, tall, round = Poppins, clean = Inter.',
  'Colour looks: natural, bright, warm, cool, punchy = contrasty, teal = cinema teal-orange, film = faded, mono = black and white.',
  'accent "#RRGGBB"; capPos = caption height from the top 0.1-0.9; notes = one short sentence for the editor about cuts and graphics.',
  'Return JSON only.',
].join('\n');

export function readStyleMatch(answer: unknown): StyleMatch {
  const a = isObject(answer) ? answer : {};
  const out: StyleMatch = { notes: text(a.notes) };
  if (CAPTION_MODES.some((c) => c.value === a.caption)) out.caption = a.caption as string;
  if (FONTS.some((f) => f.id === a.font)) out.font = a.font as string;
  if (LOOKS.some((l) => l.id === a.look)) out.look = a.look as string;
  if (typeof a.accent === 'string' && /^#[0-9a-f]{6}$/i.test(a.accent)) out.accent = a.accent;
  if (a.pace === 'relaxed' || a.pace === 'natural' || a.pace === 'tight') out.pace = a.pace;
  if (finite(a.capPos)) out.capPos = clamp(a.capPos, 0.1, 0.9);
  for (const k of ['zoom', 'graphics', 'broll'] as const) if (typeof a[k] === 'boolean') out[k] = a[k] as boolean;
  return out;
}

async function askStyle(pictures: string[], description: string, settings: SettingsRecord, system: string, blank: string, schema: Schema): Promise<unknown> {
  const user = description.trim() || blank;
  if (pictures.length) return askJsonWithPictures(requirePictures(settings), system, user, pictures, schema);
  return askJson(requireEdit(settings), 'fast', system, user, schema);
}

export async function matchReferenceStyle(pictures: string[], description: string, settings: SettingsRecord): Promise<StyleMatch> {
  return readStyleMatch(await askStyle(pictures, description, settings, STYLE_SYSTEM, 'Match the look of these pictures.', STYLE_SCHEMA));
}

export const GFX_LOOKS = ['norvel', 'deep', 'night', 'studio3d', 'flat', 'pastel', 'paper', 'chalk', 'blueprint', 'news', 'minimal'] as const;
export const GFX_BACKGROUNDS = ['stage', 'plain', 'gradient', 'grid', 'dots', 'paper', 'blueprint', 'chalk', 'studio', 'video'] as const;

export const LOOK_SCHEMA: Schema = objectSchema({
  look: oneOf(GFX_LOOKS),
  bg: oneOf(GFX_BACKGROUNDS),
  accent: str,
  second: str,
  third: str,
  background: str,
  notes: str,
});

export const LOOK_SYSTEM = [
  'You match the look of infographics and explainer animations to a reference. Pick the closest of the app\'s looks:',
  'norvel (glowing light lines on a lit teal stage), deep (glow in dark deep-sea green), night (warm glow on plum-black), studio3d (solid 3D shapes with real light and soft shadows), flat (bold flat colour shapes), pastel (soft rounded pastel vector shapes), paper (pencil sketch on paper), chalk (chalk on a slate board), blueprint (thin white lines on blue), news (newsroom, grid, black type, one strong colour), minimal (plain dark, one bright colour).',
  'Backgrounds: stage, plain, gradient, grid, dots, paper, blueprint, chalk, studio (3D sweep), video (over the footage).',
  "accent, second, third = the reference's main colours (accent the one that draws the eye), background its background colour, all \"#RRGGBB\"; notes one short sentence.",
  'Return JSON only.',
].join('\n');

export async function matchGraphicsLook(pictures: string[], description: string, settings: SettingsRecord): Promise<unknown> {
  return askStyle(pictures, description, settings, LOOK_SYSTEM, 'Match the graphics in these pictures.', LOOK_SCHEMA);
}
