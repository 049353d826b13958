// What the compositor draws a project from, less the pictures: the preview and the saved video
// draw the same scene.
import { layoutCaptions } from '../edit/captions';
import type { ProjectRecord, Transcript } from '../edit/model';
import type { EditDecisions } from '../edit/ranges';
import type { FrameScene } from './scene';

export type SceneBase = Omit<FrameScene, 'frame'>;

// `phrases`: caption lines already laid out for this project, when nothing they come from changed.
export function projectScene(p: ProjectRecord, captionLimit: number, voices?: Record<string, Transcript>, phrases?: SceneBase['phrases']): SceneBase {
  // The words of voice layers are kept on the project, so preview and saved video caption them alike.
  phrases ??= layoutCaptions(p.tl, p.transcript, (p.ai as EditDecisions | null) ?? null, captionLimit, voices ?? (p.voices as Record<string, Transcript> | undefined));
  return { tl: p.tl, opts: p.opts, phrases, srcDur: p.info?.duration ?? p.tl.duration, faces: p.faces };
}
