// The promo planner and promo change prompts, and reading their answers.
import { pictureProvider, type SettingsRecord } from '../bridge';
import { arr, cut, isObject, list, num, objectSchema, oneOf, str, text, type Schema } from '../make/json';
import { askJson, askJsonWithPictures, qualityOf, requireEdit } from '../make/prompts';
import { BEAT_KINDS, DEFAULT_END_CARD, DEVICE_KINDS, MUSIC_CUES, type PromoBeat, type TimedBeat } from './beats';

export const PACES = ['calm', 'normal', 'fast'] as const;
export const STAGES = ['studio', 'color', 'aurora', 'night', 'grid', 'beam', 'window'] as const;
export const EDIT_PARTS = ['hero', 'screen', 'spot', 'split', 'word', 'ask', 'clock', 'ticks', 'steps'] as const;
export const TEXT_STYLES = ['pop', 'stack', 'slam', 'sweep', 'typed'] as const;
export const PROMO_MOODS = ['chill', 'energetic', 'fun', 'inspiring', 'upbeat'] as const;
export const SOUND_LEVELS = ['off', 'few', 'all'] as const;

export interface PromoLook {
  pace?: string;
  stage?: string;
  avoid?: string[];
  prefer?: string[];
  type?: string[];
  music?: string;
  sounds?: string;
}

export interface RecordingInfo {
  name: string;
  dur: number;
  moments: { t: number; x: number; y: number }[];
  frames?: { t: number; img: string }[];
}

export interface PromoPlanOptions {
  recording?: RecordingInfo | null;
  voice?: string;
  voiceTimed?: string;
  footage?: string[];
  lessons?: string;
}

const kinds = Object.keys(BEAT_KINDS);
const beatItem: Record<string, Schema> = {
  kind: oneOf(kinds),
  words: str,
  say: str,
  dur: num,
  music: oneOf(MUSIC_CUES),
  shot: str,
  device: oneOf([...DEVICE_KINDS, '']),
  from: num,
  taps: list(objectSchema({ t: num, x: num, y: num, hold: num })),
};

export const BEATS_SCHEMA: Schema = objectSchema({ beats: list(objectSchema(beatItem)), mood: str });

const LOOK_SCHEMA = objectSchema({
  pace: oneOf([...PACES, '']),
  stage: oneOf([...STAGES, '']),
  avoid: list(oneOf(EDIT_PARTS)),
  prefer: list(oneOf(EDIT_PARTS)),
  type: list(oneOf(TEXT_STYLES)),
  music: oneOf([...PROMO_MOODS, '']),
  sounds: oneOf([...SOUND_LEVELS, '']),
});

export const CHANGE_SCHEMA: Schema = objectSchema({
  beats: list(objectSchema({ ...beatItem, was: num })),
  look: LOOK_SCHEMA,
  lesson: str,
  said: str,
});

const KINDS_TEXT = [
  "open: music alone for 1-3 s; words empty or a 1-3 word title.",
  'montage: a very fast face montage of people of every colour, age and region looking into the camera, cut on the beat and speeding up; shot = what faces to find.',
  "shot: one picture or clip under a voice line; shot = 2-4 plain search words, no brand names, no real people's names, never a person using or praising the product.",
  "quote: a card for a phrase the voice says in 'inverted commas'; words = that phrase only.",
  'device: the product running on a generic device in 3D, turning and floating, zooming where the taps are; device phone (iPhone-like), android, tablet, laptop (MacBook-like) or desktop (a monitor); never a brand.',
  'typing: typing dots, then a tick with words, usually "Done".',
  'beforeafter: the before and the after side by side.',
  `endcard: the closing line, by default "${DEFAULT_END_CARD}" unless the brief gives another.`,
  'title: a few big words.',
].join('\n');

const RANGES_TEXT = Object.entries(BEAT_KINDS)
  .map(([k, r]) => `${k} ${r.min}-${r.max} s`)
  .join(', ');

const PLAN_RULES = [
  "Follow the brief's own order and wishes exactly.",
  'The voiceover (say) is split across the beats in order: every word used once, never rewritten.',
  'Beats without say make the voice pause while the music rises.',
  'Lengths (dur, seconds): ' + RANGES_TEXT + '.',
  'music: alone (no voice yet), under (voice speaking), rise (no voice), drop (the end).',
  'Words short and plain, no emojis or hashtags. mood: 1-3 words for the music.',
  'from -1 and taps [] unless the rules below say otherwise.',
].join('\n');

const RECORDING_RULES = [
  "The screen recording's moments are where its screen changes (a tap, a new page), as seconds with the spot (x across, y down, 0-1).",
  'Show each voice line on the part of the recording it talks about: a device beat\'s from is the second it starts at (a little before the moment).',
  "Device beats move FORWARD: each from is at least the previous device beat's from plus its length, so no part is shown twice.",
  'The shape comes from the script: a walkthrough or tutorial is a TALK-THROUGH (the voice never stops; device beats with a title beat of big words now and then); a launch, hype or story gets 1-3 PAUSES at the big reveals (a beat without say, music rise, 1-4 big words, 1.5-3 s), never more than one pause in 10 seconds.',
  'The person\'s DIRECTIONS in the brief ("after this sentence add B-roll", "insane edit here", "zoom in here", "go to the top when I type") always win, at the sentence they name: B-roll = a shot beat with search words; an insane or big edit = a title beat of 1-3 slam words and a pause; zoom in or go to a place = taps on that device beat (the top is y 0.08, the bottom y 0.92; hold = seconds to stay in). Never invent directions.',
  'The end card is the product\'s name and a short call (e.g. "Try <name> today") unless the brief gives one.',
].join('\n');

export function promoPrompt(brief: string, o: PromoPlanOptions = {}): { system: string; user: string; schema: Schema } {
  const rec = o.recording ?? null;
  const system = [
    'You plan short promos, demos and ads as BEATS, like a senior commercial editor.',
    'Beat kinds:\n' + KINDS_TEXT,
    'Rules:\n' + PLAN_RULES,
    rec ? 'With a screen recording:\n' + RECORDING_RULES : '',
    'Return JSON only.',
    o.lessons ?? '',
  ]
    .filter(Boolean)
    .join('\n\n');
  const voice = (o.voice ?? '').trim();
  const footage = (o.footage ?? []).slice(0, 30);
  const sections = [
    'Brief:\n' + cut(brief, 4000),
    voice ? 'Voiceover (exact words, in order):\n' + cut(voice, 3000) : 'No voiceover: put the message in on-screen words.',
    o.voiceTimed
      ? 'WHEN each line is said, heard by speech-to-text (seconds from the start of the voiceover; a pause = silence there). Plan the beats\' lengths, pauses and moments from these times; never put the times in say:\n' +
        cut(o.voiceTimed, 3500)
      : '',
    footage.length ? "The person's own footage: " + footage.join('; ') : 'No footage of their own: pictures come from the library or are drawn.',
  ];
  if (rec) {
    const moments = rec.moments.slice(0, 60).map((m) => `${m.t.toFixed(1)}s (${m.x.toFixed(2)}, ${m.y.toFixed(2)})`);
    sections.push(`The screen recording: "${rec.name}", ${rec.dur.toFixed(1)} s long. Its moments: ${moments.length ? moments.join(', ') : 'none found'}.`);
    if (rec.frames?.length) {
      const pics = rec.frames.map((f, k) => `picture ${k + 1} = ${f.t} s`).join(', ');
      sections.push(`The pictures show the recording's screen, in order: ${pics}. Read what is on screen in each to match every voice line with the part of the recording that shows it.`);
    }
  }
  return { system, user: sections.filter(Boolean).join('\n\n'), schema: BEATS_SCHEMA };
}

// The answer's beats as raw entries (read them with `readBeats`), an empty device dropped.
function answerBeats(answer: unknown): unknown[] {
  const beats = isObject(answer) ? arr(answer.beats) : [];
  return beats.map((b) => {
    if (!isObject(b) || b.device !== '') return b;
    const { device: _drop, ...rest } = b;
    return rest;
  });
}

export async function planPromo(brief: string, settings: SettingsRecord, o: PromoPlanOptions = {}): Promise<{ beats: unknown[]; mood: string }> {
  const provider = requireEdit(settings);
  const { system, user, schema } = promoPrompt(brief, o);
  const frames = o.recording?.frames ?? [];
  const pictures = frames.length ? pictureProvider(settings) : null;
  const answer = pictures
    ? await askJsonWithPictures(pictures, system, user, frames.map((f) => f.img), schema)
    : await askJson(provider, qualityOf(settings), system, user, schema);
  return { beats: answerBeats(answer), mood: cut(isObject(answer) ? text(answer.mood) : '', 30) };
}

const r1 = (v: number) => v.toFixed(1);

export function promoChangePrompt(
  request: string,
  beats: PromoBeat[],
  timed: TimedBeat[],
  playhead: number,
  recordingDur: number | null,
  o: { look?: PromoLook; lessons?: string } = {},
): { system: string; user: string; schema: Schema } {
  const system = [
    'You change a finished Short, made of BEATS, exactly as the person asks, like a careful editor.',
    'You get the beats in order (number, kind, where they play now, every field) and return the WHOLE list after the change.',
    "How it looks is set in look (fields left '' or [] when unchanged): pace calm, normal or fast; stage studio, color, aurora, night, grid, beam or window (the backdrop of the 3D scenes); avoid and prefer list edit parts: hero (the 3D phone), screen (the screen full-frame and zoomed), spot (a magnifier on one part), split (big words over the app), word (a keyword alone), ask (a question on black), clock (a stopwatch), ticks (a list ticking off), steps (the numbered step banner); type lists the only ways words are set: pop, stack, slam, sweep, typed; music chill, energetic, fun, inspiring or upbeat; sounds off, few or all.",
    '"Too many big words" = avoid word; "no 3D phone" = avoid hero; "calmer" = pace calm, music chill, sounds few.',
    'lesson: when the person corrects a taste they want in every video (not a one-off fix), one short sentence in their voice ("No stopwatch graphics."), else \'\'.',
    'Change only what was asked; every other beat comes back exactly as it was with was = its number; a new beat has was = -1.',
    'The voiceover cannot change: the say texts joined in order must stay word for word. A pause or insane edit after a sentence is a beat without say between beats; a cut moves words of say between neighbouring beats.',
    'Beat kinds:\n' + KINDS_TEXT,
    'Lengths (dur, seconds): ' + RANGES_TEXT + '.',
    'Device beats: from is the second of the recording they start at, taps zoom in on a spot (the top is y 0.08, the bottom y 0.92); device beats move forward and never show a part twice.',
    '"here", "this part", "now" mean the beat at the playhead. Zoom in = a tap on that device beat; zoom out = remove its taps; shorter or longer = its dur (a voiced beat\'s length follows its words); more energy = title beats with slam words and music rise; calmer = fewer titles.',
    'said: one short plain sentence of what was changed.',
    'Return JSON only.',
  ].join('\n');
  const inBeat = timed.findIndex((b) => playhead >= b.at && playhead < b.end);
  const lines = beats.map((b, i) => {
    const t = timed[i];
    const span = t ? `${r1(t.at)}-${r1(t.end)} s` : '';
    const fields = {
      kind: b.kind,
      words: b.words ?? '',
      say: b.say ?? '',
      dur: Number(b.dur.toFixed(2)),
      music: b.music ?? 'under',
      shot: b.shot ?? '',
      device: b.device ?? '',
      from: b.from ?? -1,
      taps: b.taps ?? [],
    };
    return `${i + 1}. ${span} ${JSON.stringify(fields)}`;
  });
  const user = [
    'The person asks: ' + cut(request, 1000),
    'The playhead is at ' + r1(playhead) + ' s' + (inBeat >= 0 ? ' (beat ' + (inBeat + 1) + ')' : '') + '.',
    recordingDur && recordingDur > 0 ? 'The screen recording is ' + r1(recordingDur) + ' s long.' : '',
    'How it looks now: ' + JSON.stringify(o.look ?? {}) + ' (empty = the director\'s own choice).',
    o.lessons ?? '',
    'The beats now:\n' + lines.join('\n'),
  ]
    .filter(Boolean)
    .join('\n\n');
  return { system, user, schema: CHANGE_SCHEMA };
}

// Only the fields of an answered look that are set.
export function readPromoLook(look: unknown): PromoLook {
  const out: PromoLook = {};
  if (!isObject(look)) return out;
  for (const k of ['pace', 'stage', 'music', 'sounds'] as const) {
    const v = text(look[k]).trim();
    if (v) out[k] = v;
  }
  for (const k of ['avoid', 'prefer', 'type'] as const) {
    const v = arr(look[k]).filter((e): e is string => typeof e === 'string' && e !== '');
    if (v.length) out[k] = v;
  }
  return out;
}

export interface PromoChangeAnswer {
  beats: unknown[];
  said: string;
  look: PromoLook;
  lesson: string;
}

export async function changePromo(
  request: string,
  beats: PromoBeat[],
  timed: TimedBeat[],
  playhead: number,
  recordingDur: number | null,
  o: { look?: PromoLook; lessons?: string },
  settings: SettingsRecord,
): Promise<PromoChangeAnswer> {
  const provider = requireEdit(settings);
  const { system, user, schema } = promoChangePrompt(request, beats, timed, playhead, recordingDur, o);
  const answer = await askJson(provider, qualityOf(settings), system, user, schema);
  const a = isObject(answer) ? answer : {};
  return {
    beats: answerBeats(a),
    said: cut(text(a.said), 200),
    look: readPromoLook(a.look),
    lesson: cut(text(a.lesson).trim(), 160),
  };
}
