// What the preview and the saved video are made from: one scene builder and one mixer, so the
// two never disagree.
import type { ProjectRecord, TimelineClip, TimelineTrack, Transcript } from '../edit/model';
import type { AudioMixer } from '../mix/mixer';
import { projectMixer } from '../mix/project';
import { captionCharLimit } from '../graphics/captions';
import { projectScene, type SceneBase } from './project';

// The parts built elsewhere that both need; the application wires them once at start.
export interface RenderServices {
  captionLimit?: (opts: ProjectRecord['opts']) => number;
  // The words of voice-overs, a promo's own under its key; the project's `voices` without it.
  voiceTranscripts?: (project: ProjectRecord) => Record<string, Transcript>;
  soundEffectLayers?: (project: ProjectRecord) => Record<string, unknown>;
  // Finds the speaker's masks for graphics that stand behind them.
  findSubjectMasks?: (project: ProjectRecord) => Promise<unknown>;
}

let wired: RenderServices = {};

export function configureRender(more: RenderServices): void {
  const pick: (keyof RenderServices)[] = ['captionLimit', 'voiceTranscripts', 'soundEffectLayers', 'findSubjectMasks'];
  for (const k of pick) if (more[k]) (wired as Record<string, unknown>)[k] = more[k];
}

export const renderServices = (): RenderServices => wired;

// Caption lines are the slow part of a scene; they are laid out again only when what they are
// made of changed (a live slider move on a layer changes none of it).
function captionSignature(p: ProjectRecord, limit: number, voices: Record<string, Transcript> | undefined): unknown[] {
  const main = p.tl.tracks[0]?.clips ?? [];
  const clips = main.map((c) => `${c.at},${c.in ?? 0},${c.dur}`).join(';');
  const voiceLanes = p.tl.tracks
    .filter((t) => t.kind === 'audio')
    .map((t) => `${t.id}|${t.role ?? ''}|${t.muted ? 1 : 0}|` + t.clips.map((c) => `${c.src},${c.at},${c.in ?? 0},${c.dur}`).join(';'))
    .join('/');
  const o = p.opts ?? {};
  return [clips, voiceLanes, p.transcript, p.ai, o.font, o.format, o.caption, limit, ...(voices ? Object.entries(voices).flat() : [])];
}

const same = (a: unknown[], b: unknown[]) => a.length === b.length && a.every((v, i) => v === b[i]);

let lastCaptions: { sig: unknown[]; phrases: SceneBase['phrases'] } | null = null;

// The scene of a project (timeline, options, caption lines, source length, face track); the
// source's masks are looked for beside it (`ready` ends when they are in, never rejects).
export function renderInput(p: ProjectRecord, s: RenderServices = wired): { scene: SceneBase; ready: Promise<void> } {
  const limit = s.captionLimit ? s.captionLimit(p.opts) : captionCharLimit(p.opts);
  const voices = s.voiceTranscripts?.(p);
  const sig = captionSignature(p, limit, voices ?? (p.voices as Record<string, Transcript> | undefined));
  let scene: SceneBase;
  if (lastCaptions && same(lastCaptions.sig, sig)) scene = projectScene(p, limit, voices, lastCaptions.phrases);
  else {
    scene = projectScene(p, limit, voices);
    lastCaptions = { sig, phrases: scene.phrases };
  }
  const ready = Promise.resolve(s.findSubjectMasks?.(p)).then(
    () => undefined,
    () => undefined,
  );
  return { scene, ready };
}

export function renderMixer(p: ProjectRecord, s: RenderServices = wired): AudioMixer | null {
  return projectMixer(p, s.soundEffectLayers?.(p));
}

// What the mixer is made of; a new mixer is needed only when one of these changed. A live edit
// changes a clip in place under the same track list, so it needs none.
export function mixerInputs(p: ProjectRecord, s: RenderServices = wired): unknown[] {
  const fx = s.soundEffectLayers?.(p) ?? {};
  return [mixSignature(p.tl.tracks), p.tl.duration, p.sound, p.opts?.voiceFix, p.opts?.style, p.layers, p.transcript, Object.keys(fx).length];
}

// What the mixer reads of the tracks: the main lane and the audio lanes. Moving B-roll or a
// title makes a new track list but the same sound, and an hour's mixer is slow to make. Taken
// once per track list, when its mixer is made: a live edit changes clips in place afterwards,
// and the mixer keeps what it was made with until the edit is let go.
const signatures = new WeakMap<object, string>();
function mixSignature(tracks: TimelineTrack[]): string {
  let sig = signatures.get(tracks);
  if (sig === undefined) {
    const clip = (c: TimelineClip) => [c.kind, c.src ?? '', c.at, c.in ?? 0, c.dur, c.lead ?? 0, c.lag ?? 0, c.vol ?? 1].join(',');
    sig = tracks
      .filter((t, i) => i === 0 || t.id === 'main' || t.kind === 'audio')
      .map((t) => [t.id, t.kind, t.role ?? '', t.muted ? 1 : 0, ...t.clips.map(clip)].join('|'))
      .join('/');
    signatures.set(tracks, sig);
  }
  return sig;
}

export const sameMixerInputs = same;
