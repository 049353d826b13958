// The make's plan step and what it does when nobody speaks, each one call from the step list.
import type { SettingsRecord, SoundCacheRef } from '../bridge';
import { newId, type Timeline, type Transcript } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import type { Span } from '../edit/transcript';
import { readMono16k } from '../media/soundcache';
import type { VideoInfo } from '../media/input';
import { beatGrid, findTempo } from '../mix/tempo';
import { applyPlan, mostlyScreen, planEdit, readPlanAnswer, screenShaped, type EditPlan, type PlanAnswer } from './director';
import { noTalkMontage, snapToBeats } from './montage';
import { planAuto, saveDefaultGraphicsStyle, setPlanAuto } from './prefs';
import type { MediaItem } from './rights';
import type { SightReport } from './sight';
import { templateOf } from './templates';

export interface PlanStepInput {
  opts: StyleOptions;
  transcript: Transcript | null;
  sight: SightReport | null;
  info: VideoInfo;
  s: SettingsRecord;
  extra: string;
  pool: MediaItem[];
  edit: boolean;
  // the video has a sound that nobody listened to
  unheard: boolean;
  // a default graphics style is stored; the options came with their own
  storedStyle: boolean;
  ownStyle: boolean;
}

export const editedAs = (kind: string, why?: string) => `Edited as ${kind.toLowerCase()}${why ? ` (${why.trim().replace(/\.+$/, '').toLowerCase()})` : ''}.`;

// Asks the director's plan, shows it on the sheet unless the person let the AI choose, and
// applies it with the sheet's answer to the options.
export async function planStep(onPlan: (plan: EditPlan) => Promise<unknown>, input: PlanStepInput): Promise<{ opts: StyleOptions; plan: EditPlan; note: string; styleChosen: boolean }> {
  const { opts, sight, info } = input;
  const graphicsOn = !!opts.graphics && opts.gfxMode !== 'off';
  const plan = await planEdit({
    transcript: input.transcript,
    sight,
    info,
    style: opts.style ?? '',
    settings: input.s,
    facts: { ai: input.edit && graphicsOn, screen: screenShaped(info) || mostlyScreen(sight), ownBroll: opts.broll ? input.pool.length : 0, stock: !!opts.broll },
    format: opts.format ?? 'reel',
    instructions: input.extra,
    unheard: input.unheard,
  });
  let answer: PlanAnswer | null = null;
  if (!(await planAuto())) {
    try {
      answer = readPlanAnswer(await onPlan(plan));
    } catch {
      answer = null;
    }
    // Remembering is a convenience: the make goes on when the store refuses.
    if (answer?.always) await setPlanAuto(true).catch(() => undefined);
    if (answer?.saveStyle && answer.gfxStyle) await saveDefaultGraphicsStyle(answer.gfxStyle).catch(() => undefined);
  }
  const applied = applyPlan(opts, plan, answer, input.storedStyle, input.ownStyle);
  const label = templateOf(applied.type).label;
  return { opts: applied.options, plan, note: answer ? editedAs(label) : editedAs(label, plan.why), styleChosen: !!answer?.gfxStyle };
}

// The montage of the best moments, its cuts on the music's beats when there is music.
export async function montageRanges(
  sight: SightReport,
  duration: number,
  target: number,
  spaces: boolean,
  music: { ref: SoundCacheRef; dur: number } | null,
): Promise<Span[] | null> {
  const spans = noTalkMontage(sight, duration, target, spaces);
  if (!spans || !music) return spans;
  try {
    const tempo = findTempo(await readMono16k(music.ref, 0, Math.min(music.dur, 60)), 16_000);
    if (!tempo?.beats.length) return spans;
    return snapToBeats(spans, beatGrid(60 / tempo.period, duration + 2, tempo.beats[0]), duration);
  } catch {
    // the cuts stay where the footage put them
    return spans;
  }
}

// A headline at the opening, for a video without a transcript.
export function withHookTitle(tl: Timeline, title: string): Timeline {
  if (!title || !(tl.duration > 0.15)) return tl;
  const out = structuredClone(tl);
  let track = out.tracks.find((t) => t.id === 'text');
  if (!track) {
    track = { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [] };
    out.tracks.push(track);
  }
  track.clips.push({ id: newId(), kind: 'text', tkind: 'hook', text: title, at: 0.15, dur: Math.min(2.6, tl.duration - 0.15), auto: true });
  track.clips.sort((a, b) => a.at - b.at);
  return out;
}
