// "Add" on the active lane: a text clip, or a file from the dialog as a picture, video or sound.
import { baseName, mediaUrl, pickFiles } from '../../bridge/files';
import { newId, trackRole, type ProjectRecord, type TimelineClip, type TimelineTrack } from '../../edit/model';
import { addClip } from '../../edit/ops';

const PICTURE = /\.(jpe?g|png|webp|heic)$/i;
const UNREADABLE_VIDEO_S = 4;

export interface AddDeps {
  pick: (kind: 'audio' | 'media') => Promise<string[]>;
  // Seconds of a video file, or null when its metadata cannot be read.
  videoLength: (path: string, url: string) => Promise<number | null>;
  // A decoded sound layer: its reference and seconds.
  decodeSound: (path: string, url: string) => Promise<{ ref: unknown; duration: number }>;
  url?: (path: string) => string;
}

export const defaultAddDeps = (): AddDeps => ({
  pick: (kind) => pickFiles(kind),
  videoLength: async () => null,
  decodeSound: async () => {
    throw new Error('That sound file could not be opened.');
  },
});

export function textClip(at: number): TimelineClip {
  return { id: newId(), kind: 'text', tkind: 'free', text: 'Your text', at, dur: 3 };
}

// The project with the new clip, or null when nothing was picked. Errors are user-facing texts.
export async function addToLane(project: ProjectRecord, track: TimelineTrack, playhead: number, deps: AddDeps): Promise<ProjectRecord | null> {
  const duration = project.tl.duration;
  const at = Math.max(0, Math.min(playhead, duration));
  if (track.kind === 'text') return { ...project, tl: addClip(project.tl, track.id, textClip(at)) };
  const audio = track.kind === 'audio';
  const [path] = await deps.pick(audio ? 'audio' : 'media');
  if (!path) return null;
  const url = (deps.url ?? mediaUrl)(path);
  const kind: TimelineClip['kind'] = audio ? 'audio' : PICTURE.test(path) ? 'image' : 'video';
  const key = 'add:' + path;
  const item: Record<string, unknown> = { key, name: baseName(path), path, url, type: kind };
  const left = Math.max(0, duration - at);
  let length = 4;
  let layers = project.layers;
  if (kind === 'audio') {
    const sound = await deps.decodeSound(path, url);
    layers = { ...layers, [key]: sound.ref };
    length = Math.min(sound.duration, left);
  } else if (kind === 'video') {
    const secs = await deps.videoLength(path, url).catch(() => null);
    const known = secs !== null && Number.isFinite(secs) && secs > 0 ? secs : UNREADABLE_VIDEO_S;
    item.duration = known;
    length = Math.min(known, left, 8);
  }
  const dur = Math.max(0.5, length);
  // A clip added near the end still fits: it starts no later than the end minus its length.
  const start = Math.max(0, Math.min(at, duration - dur));
  const clip: TimelineClip = { id: newId(), kind, src: key, at: start, dur, in: 0, vol: trackRole(track) === 'music' ? 0.35 : 1, fit: 'fill' };
  return { ...project, layers, media: { ...project.media, [key]: item }, tl: addClip(project.tl, track.id, clip) };
}
