// Another camera of the same talk: lined up by its sound against the main recording and added to
// the media pool only when the two sounds agree.
import type { ProjectRecord } from '../edit/model';
import { TERMS, type MediaItem } from '../make/rights';
import { angleAccepted, syncAngle } from '../mix/sync';
import { decodeEnvelope } from '../store/document';

export const NO_MAIN_SOUND = 'This video has no sound to line another camera up with.';
export const NO_CAMERA_SOUND = 'That video has no sound, so it cannot be lined up with your talk.';
export const CAMERA_MISMATCH = "That video's sound does not match this talk, so it was not added. Pick a camera that filmed the same talk.";

// The loudness envelopes are in 20 ms windows.
const STEP = 0.02;

export interface CameraProbe {
  name: string;
  url: string;
  width: number;
  height: number;
  duration: number;
  // the loudness envelope of its first sound track, null when it has none that decodes
  env: ArrayLike<number> | null;
}

export function mainEnvelope(p: ProjectRecord): ArrayLike<number> | null {
  const env = p.sound?.env as unknown;
  if (typeof env === 'string') return decodeEnvelope(env);
  if (env && typeof (env as ArrayLike<number>).length === 'number' && (env as ArrayLike<number>).length > 0) return env as ArrayLike<number>;
  return null;
}

export function cameraCount(media: Record<string, unknown> | null | undefined): number {
  let n = 1;
  for (const m of Object.values(media ?? {})) {
    const s = (m as { type?: string; sync?: unknown } | null)?.sync;
    if ((m as { type?: string })?.type === 'video' && typeof s === 'number' && Number.isFinite(s)) n++;
  }
  return n;
}

export type CameraResult = { item: MediaItem } | { error: string };

// The media item for a camera whose sound matches the main recording, else the reason it is not added.
export function lineUpCamera(main: ArrayLike<number> | null, path: string, probe: CameraProbe, now = Date.now()): CameraResult {
  if (!main) return { error: NO_MAIN_SOUND };
  if (!probe.env || !probe.env.length) return { error: NO_CAMERA_SOUND };
  const r = syncAngle(main, probe.env, STEP);
  if (!angleAccepted(r)) return { error: CAMERA_MISMATCH };
  return {
    item: {
      key: 'cam:' + path,
      name: probe.name,
      path,
      url: probe.url,
      type: 'video',
      w: probe.width,
      h: probe.height,
      dur: probe.duration,
      sync: r.offset,
      lic: { source: 'own', terms: TERMS.own, at: now, people: 'own' },
    },
  };
}
