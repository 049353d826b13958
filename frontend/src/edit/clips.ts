// Projects cut from chosen clips of a long video, and the sound a project plays.
import { buildTimeline } from './build';
import { applyMix, explicitMix } from './mix';
import { newId, type ProjectRecord } from './model';
import { presetOptions } from './options';
import type { EditDecisions } from './ranges';

export interface ChosenClip {
  from: number;
  to: number;
  hookTitle?: string;
  title?: string;
  hashtags?: string[];
  score: number;
  why: string;
  start: number;
  end: number;
}

const inClip = (c: ChosenClip) => (id: unknown) => typeof id === 'number' && id >= c.from && id <= c.to;

export function clipsFromLongVideo(project: ProjectRecord, clips: ChosenClip[], format: string): ProjectRecord[] {
  const now = Date.now();
  return clips.map((clip, n) => {
    const style = format === 'youtube' ? (project.opts.style ?? 'talking') : 'reels';
    let opts = presetOptions(style, format, project.opts);
    const mix = explicitMix(project.opts);
    if (mix) opts = applyMix(opts, mix);
    else if (project.opts.picAuto) opts.picAuto = structuredClone(project.opts.picAuto);
    opts = { ...opts, hookFirst: false, titleCard: true };
    const base = (project.ai as EditDecisions | null) ?? { mood: 'upbeat' };
    const keep = inClip(clip);
    const decisions: EditDecisions = {
      ...structuredClone(base),
      clip: { from: clip.from, to: clip.to },
      hook: null,
      hookTitle: clip.hookTitle ?? '',
      title: clip.title ?? '',
      drop: (base.drop ?? []).filter(keep),
      hot: (base.hot ?? []).filter((h) => keep(h.id)),
      bigwords: (base.bigwords ?? []).filter((b) => keep(b.id)),
      broll: (base.broll ?? []).filter((b) => keep(b.id)),
      chapters: [],
    };
    if (clip.hashtags?.length) decisions.hashtags = [...clip.hashtags];
    const music = project.tl.tracks.find((t) => t.id === 'music')?.clips[0]?.src ?? null;
    const tl = buildTimeline({
      transcript: project.transcript,
      decisions,
      options: opts,
      duration: project.info.duration,
      envelope: project.sound.env,
      music,
    });
    return {
      ...project,
      id: newId('p'),
      name: [...(clip.title || `${project.name} - clip ${n + 1}`)].slice(0, 80).join(''),
      created: now + n,
      updated: now + n,
      opts,
      ai: decisions,
      tl,
      media: { ...project.media },
      layers: { ...project.layers },
      notes: [],
      clipOf: { id: project.id, name: project.name, score: clip.score, why: clip.why, start: clip.start, end: clip.end },
    };
  });
}

export function soundInputs(project: ProjectRecord): { voice: ProjectRecord['sound']['raw']; layers: Record<string, unknown> } {
  const voice = project.opts.voiceFix && project.sound.clean ? project.sound.clean : project.sound.raw;
  return { voice, layers: { ...project.layers } };
}
