// The pieces every editing prompt shares, and the one way a prompt reaches a model.
import { chatAI, chatWithPictures, editProvider, pictureProvider, type ProviderPair, type SettingsRecord } from '../bridge';
import { lessonsPrompt, loadLessons } from '../edit/lessons';
import { effectiveMix, isAutoMix, pictureSeconds } from '../edit/mix';
import type { StyleOptions } from '../edit/options';
import type { Transcript, TranscriptSentence } from '../edit/model';
import { jsonFromText, type Schema } from './json';

export const NO_AI = 'NO_AI';

export function transcriptLine(s: TranscriptSentence): string {
  return `[${s.id}] ${s.s.toFixed(1)}-${s.e.toFixed(1)}: ${s.text}`;
}

export function plainLine(s: TranscriptSentence): string {
  return `[${s.id}] ${s.text}`;
}

export function vocabularyLine(settings: SettingsRecord): string {
  const v = (settings.vocab ?? '').trim();
  return v ? 'Vocabulary (always spelled like this): ' + v : '';
}

export function instructionsLine(extra: string | null | undefined): string {
  const t = (extra ?? '').trim();
  return t ? "The person's own instructions (follow them): " + t : '';
}

export async function lessonsBlock(): Promise<string> {
  try {
    return lessonsPrompt(await loadLessons());
  } catch {
    return '';
  }
}

export function transcriptBlock(sentences: TranscriptSentence[], line = transcriptLine): string {
  return ['Transcript:', ...sentences.map(line)].join('\n');
}

// Lines joined by newlines, empty entries dropped.
export function joinLines(lines: (string | null | undefined | false)[]): string {
  return lines.filter((l): l is string => typeof l === 'string' && l !== '').join('\n');
}

// How much of the kept video the picture mix wants covered by B-roll or by graphics.
export function pictureMixLine(o: StyleOptions, keptSeconds: number, kind: 'broll' | 'graphics'): string {
  const mix = effectiveMix(o);
  const secs = pictureSeconds(keptSeconds, o);
  if (!mix || !secs) return '';
  const subject = isAutoMix(o) ? 'This video suits' : 'The person wants';
  const noun = kind === 'broll' ? 'B-roll cutaways' : 'animations and graphics';
  const o_ = Math.round(kind === 'broll' ? secs.broll : secs.anim);
  if (o_ < 1) return `${subject} no ${noun}: ${kind === 'broll' ? 'leave broll empty' : 'return only name tags or callouts, if any'}.`;
  const where =
    mix.where === 'opening'
      ? 'most of them in the first third'
      : mix.where === 'explain'
        ? 'only on lines that explain something (a number, a how or why, steps, an example)'
        : 'spread evenly through the video';
  const L = kind === 'broll' ? 2.8 : 4;
  return `${subject} ${noun} filling about ${o_} seconds of the video, ${where}: offer about ${Math.ceil((o_ * 1.5) / L)} of them.`;
}

export function keptSeconds(sentences: TranscriptSentence[]): number {
  return sentences.reduce((sum, s) => sum + (s.e - s.s), 0);
}

export function requireEdit(settings: SettingsRecord): ProviderPair {
  const p = editProvider(settings);
  if (!p) throw new Error(NO_AI);
  return p;
}

export function requirePictures(settings: SettingsRecord): ProviderPair {
  const p = pictureProvider(settings);
  if (!p) throw new Error(NO_AI);
  return p;
}

export function qualityOf(settings: SettingsRecord): string {
  return settings.quality === 'fast' ? 'fast' : 'best';
}

// One model request; answers the parsed object. With `again`, an answer that is not JSON is
// asked once more with a plea for valid JSON.
export async function askJson(
  provider: ProviderPair,
  quality: string,
  system: string,
  user: string,
  schema: Schema,
  again = false,
): Promise<unknown> {
  const first = await chatAI(provider[0], provider[1], quality, system, user, schema);
  try {
    return jsonFromText(first);
  } catch (e) {
    if (!again) throw e;
  }
  const second = await chatAI(provider[0], provider[1], quality, system, user + '\n\nReturn valid JSON only.', schema);
  return jsonFromText(second);
}

export async function askJsonWithPictures(provider: ProviderPair, system: string, user: string, images: string[], schema: Schema): Promise<unknown> {
  return jsonFromText(await chatWithPictures(provider[0], provider[1], system, user, images, schema));
}

export function sentencesOf(t: Transcript, allowed: (id: number) => boolean = () => true): TranscriptSentence[] {
  return t.sentences.filter((s) => allowed(s.id));
}
