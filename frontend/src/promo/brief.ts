// Reading a promo brief without a model: its voiceover, its list of wishes, and the beats
// they make; also the talk-through over a screen recording and the default promo.
import { BEAT_KINDS, DEFAULT_END_CARD, newBeat, type BeatKind, type DeviceKind, type PromoBeat } from './beats';

const wordsOf = (s: string): string[] => s.split(/\s+/).filter(Boolean);

const QUOTED = /["“”]([^"“”\n]{12,})["“”]/g;
const VOICE_MENTION = /\b(?:voice ?over|vo|narrat\w*)\b/i;
const LIST_NUMBER = /(?:^|(?<=\s))\d{1,2}[.)]\s+/g;

// The voiceover a brief quotes, or the text after "voiceover:" on its line.
export function voiceFromBrief(brief: string): string {
  const mention = VOICE_MENTION.exec(brief);
  if (mention) {
    const after = brief.slice(mention.index);
    const m = new RegExp(QUOTED.source).exec(after);
    if (m) return m[1].trim();
  }
  const all = [...brief.matchAll(QUOTED)].map((m) => m[1].trim()).filter((q) => !/edited with/i.test(q) && !/(?:^|\s)\d{1,2}[.)]\s/.test(q));
  if (all.length) return all.join(' ');
  const line = /\b(?:voice ?over|vo)\s*[:\-(]\s*([^\n]*)/i.exec(brief);
  if (line) return line[1].replace(/\)\s*$/, '').trim();
  return '';
}

// Phrases the voice puts in 'inverted commas'.
export function quotedPhrases(text: string): string[] {
  const out: string[] = [];
  for (const m of text.matchAll(/(?:^|(?<=[\s(]))['‘’`]([^'‘’`\n]{2,40})['‘’`](?=[\s.,!?…)]|$)/g)) out.push(m[1]);
  return out;
}

// The voice cut at sentence ends, ellipses and spaced dashes.
export function splitVoice(voice: string): string[] {
  return voice
    .split(/…|\.\.\.|\s[–—-]\s|—|(?<=[.!?])\s+/)
    .map((p) => p.replace(/^[\s,]+|[\s,]+$/g, ''))
    .filter((p) => p.length > 1);
}

const STOP = new Set(
  'you your we our i my me a an the and or but have has had are is was were be of to in on at for with wherever whatever whoever every this that it its so just all can will do does not no'.split(' '),
);

// Up to three plain words to search stock pictures with.
export function beatSearchWords(text: string): string {
  const kept = text.replace(/[^\p{L}\p{N}\s'-]/gu, ' ');
  const words = wordsOf(kept).filter((w) => w.length > 2 && !STOP.has(w.toLowerCase()));
  return words.length ? words.slice(0, 3).map((w) => w.toLowerCase()).join(' ') : 'people';
}

export function promoName(brief: string): string {
  const voice = voiceFromBrief(brief).replace(/…+|\.+/g, ' ');
  const base = voice.trim() ? voice : brief.replace(LIST_NUMBER, ' ');
  const name = wordsOf(base).slice(0, 6).join(' ').replace(/[,;:]+$/, '');
  return name ? name[0].toUpperCase() + name.slice(1) : 'Promo';
}

const DIRECTIONS_START = /^\s*(?:directions?|notes?|edit|editing|instructions?|editor)\s*[:-]/i;
const DIRECTION_LINE =
  /\b(?:zoom in|zoom out|b-roll|broll|insane edit|cut to|go to the top|go to the bottom)\b|\badd\s+(?:(?:a|some)\s+)?(?:transition|effect|sound)\b/i;

// The brief without the editing directions: what is left is the script.
export function stripDirections(brief: string): string {
  const lines = brief.split(/\r?\n/);
  const stop = lines.findIndex((l) => DIRECTIONS_START.test(l));
  return (stop < 0 ? lines : lines.slice(0, stop))
    .filter((l) => !DIRECTION_LINE.test(l))
    .join(' ')
    .replace(/\s+/g, ' ')
    .trim();
}

const KIND_RULES: [Exclude<BeatKind, 'shot' | 'title'>, RegExp][] = [
  ['open', /\b(?:music alone|music only|music first|only music|music for \d|just music)\b/i],
  ['montage', /\bmontage\b|\bfaces?\b.*\b(?:fast|quick|every|ethnic|colou?r)\b/i],
  ['quote', /\b(?:quote|quote card|inverted commas)\b/i],
  [
    'device',
    /\b(?:phones?|iphones?|androids?|desktops?|laptops?|macbooks?|tablets?|ipads?|mobiles?|monitors?|imacs?)\b.*\b(?:frames?|mock ?ups?|running|screens?|3d|rotat\w*|float\w*)\b|\bscreen record\w*|\bapp running\b|\bdemo\b|\bdevice mock ?ups?\b/i,
  ],
  ['typing', /\btyping\b|\bdots\b.*\bdone\b/i],
  ['beforeafter', /\bbefore\s*(?:and|&|\/)\s*after\b/i],
  ['endcard', /\b(?:end ?card|edited with|ending card)\b/i],
];

const DEVICE_WORDS: [RegExp, DeviceKind][] = [
  [/^(?:phone|iphone|mobile)s?$/i, 'phone'],
  [/^androids?$/i, 'android'],
  [/^(?:tablet|ipad)s?$/i, 'tablet'],
  [/^(?:laptop|macbook)s?$/i, 'laptop'],
  [/^(?:desktop|monitor|imac)s?$/i, 'desktop'],
];

function devicesNamed(item: string): DeviceKind[] {
  const out: DeviceKind[] = [];
  for (const m of item.matchAll(/\b[a-z]+\b/gi)) {
    const hit = DEVICE_WORDS.find(([re]) => re.test(m[0]));
    if (hit && !out.includes(hit[1])) out.push(hit[1]);
  }
  return out.length ? out : ['phone'];
}

// The mean of "3s" or "4-6 seconds" in an item, clamped to the kind's range.
function lengthIn(item: string, kind: BeatKind, fallback: number): number {
  const m = /(\d+(?:\.\d+)?)(?:\s*[-–]\s*(\d+(?:\.\d+)?))?\s*(?:seconds?|secs?|s)\b/i.exec(item);
  if (!m) return fallback;
  const mean = m[2] ? (Number(m[1]) + Number(m[2])) / 2 : Number(m[1]);
  const { min, max } = BEAT_KINDS[kind];
  return Math.min(max, Math.max(min, mean));
}

function voiceBeats(voice: string): PromoBeat[] {
  const quotes = quotedPhrases(voice);
  const out: PromoBeat[] = [];
  for (const piece of splitVoice(voice)) {
    const q = quotes.find((p) => piece.includes(p));
    if (q) {
      const before = piece.slice(0, piece.indexOf(q)).replace(/[\s,'‘’`"“”]+$/, '');
      const long = wordsOf(before).length >= 3;
      if (long) out.push(newBeat('shot', { say: before, dur: 2, shot: beatSearchWords(before), music: 'under' }));
      out.push(newBeat('quote', { words: q, say: long ? q : piece, dur: 2.2, music: 'under' }));
      continue;
    }
    const n = wordsOf(piece).length;
    out.push(newBeat('shot', { say: piece, dur: Math.min(4, Math.max(1.2, n * 0.42)), shot: beatSearchWords(piece), music: 'under' }));
  }
  return out;
}

function beatsOfItem(kind: Exclude<BeatKind, 'shot' | 'title'>, item: string): PromoBeat[] {
  const len = (d: number) => lengthIn(item, kind, d);
  switch (kind) {
    case 'open':
      return [newBeat('open', { dur: len(2), music: 'alone' })];
    case 'montage':
      return [newBeat('montage', { dur: len(3), music: 'alone', shot: 'face looking at camera' })];
    case 'device':
      return devicesNamed(item).map((device) => newBeat('device', { device, dur: len(4), music: 'rise' }));
    case 'typing':
      return [newBeat('typing', { words: 'Done', dur: len(2.4), music: 'rise' })];
    case 'beforeafter':
      return [newBeat('beforeafter', { dur: len(4), music: 'rise' })];
    case 'endcard': {
      const q = /["“”]([^"“”\n]+)["“”]/.exec(item);
      return [newBeat('endcard', { words: (q ? q[1].trim() : '') || DEFAULT_END_CARD, dur: len(3.5), music: 'drop' })];
    }
    case 'quote':
      return [newBeat('quote', { words: quotedPhrases(item)[0] ?? item.slice(0, 40), dur: len(2.4), music: 'under' })];
  }
}

const DEFAULT_BRIEF = [
  '1. music alone 2s',
  '2. fast face montage of every colour',
  '3. voiceover',
  '4. app running on a phone frame',
  '5. typing dots then done',
  '6. before and after',
  '7. end card',
].join('\n');

// The beats a brief asks for, in its own order, with the voice split over shot and quote beats.
export function beatsFromBrief(brief: string, opts: { voice?: string } = {}): PromoBeat[] {
  const voice = (opts.voice ?? voiceFromBrief(brief)).trim();
  const items = brief
    .split(/\r?\n|(?:^|(?<=\s))\d{1,2}[.)]\s+/)
    .map((s) => s.trim())
    .filter(Boolean);
  const beats: PromoBeat[] = [];
  const used = new Set<string>();
  let voiceIn = false;
  for (const item of items) {
    if (/\b(?:voice ?over|vo)\b/i.test(item) || (voice && item.includes(voice.slice(0, 20)))) {
      if (!voiceIn) {
        const vb = voiceBeats(voice);
        if (vb.some((b) => b.kind === 'quote')) used.add('quote');
        beats.push(...vb);
        voiceIn = true;
      }
      continue;
    }
    const rule = KIND_RULES.find(([, re]) => re.test(item));
    if (!rule) continue;
    const kind = rule[0];
    if ((used.has(kind) && kind !== 'device') || (kind === 'quote' && voiceIn)) continue;
    used.add(kind);
    beats.push(...beatsOfItem(kind, item));
  }
  if (!voiceIn && voice) {
    const at = beats.findIndex((b) => b.music !== 'alone');
    beats.splice(at < 0 ? beats.length : at, 0, ...voiceBeats(voice));
  }
  if (!beats.length) return defaultPromoBeats(voice);
  if (beats[0].music !== 'alone' && items.length < 2) beats.unshift(newBeat('open', { dur: 1.5, music: 'alone' }));
  if (!beats.some((b) => b.kind === 'endcard')) beats.push(newBeat('endcard', { words: DEFAULT_END_CARD, dur: 3.5, music: 'drop' }));
  return beats;
}

export function defaultPromoBeats(voice: string): PromoBeat[] {
  return beatsFromBrief(DEFAULT_BRIEF, { voice });
}

// A walkthrough: the voice never stops, device beats follow it with a title now and then.
export function talkThroughBeats(voice: string, opts: { name?: string; voiceDur?: number; device?: DeviceKind } = {}): PromoBeat[] {
  const name = (opts.name ?? '').trim();
  const device = opts.device ?? 'phone';
  const beats: PromoBeat[] = [newBeat('open', { ...(name ? { words: name.slice(0, 24) } : {}), dur: 1.4, music: 'alone' })];
  const pieces: string[] = [];
  for (const p of splitVoice(voice)) {
    if (pieces.length && wordsOf(pieces[pieces.length - 1]).length < 8) pieces[pieces.length - 1] += ' ' + p;
    else pieces.push(p);
  }
  const voiceDur = opts.voiceDur ?? 0;
  if (!pieces.length && voiceDur > 0) {
    const count = Math.max(1, Math.round(voiceDur / 4.5));
    for (let k = 0; k < count; k++) beats.push(newBeat('device', { device, dur: Math.min(12, Math.max(3, voiceDur / count)), music: 'under' }));
  }
  const n = pieces.length;
  pieces.forEach((piece, k) => {
    const words = wordsOf(piece).length;
    if (k > 1 && k < n - 1 && words <= 9 && k % 3 === 2) {
      beats.push(newBeat('title', { words: piece.replace(/[.!?]+$/, ''), say: piece, dur: Math.min(4, Math.max(1.2, words * 0.4)), music: 'under' }));
    } else {
      beats.push(newBeat('device', { device, say: piece, dur: Math.min(12, Math.max(3, words * 0.42)), music: 'under' }));
    }
  });
  beats.push(newBeat('endcard', { words: name ? `Try ${name} today`.slice(0, 70) : 'Link in bio', dur: 3, music: 'drop' }));
  return beats;
}
