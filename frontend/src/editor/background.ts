// Work an opened project may still lack: face tracks, preview copies of added videos and the
// words of voice layers. Results are stored only while the same project is open, and never as
// undo steps.
import { insideApp } from '../bridge/ipc';
import type { SoundCacheRef } from '../bridge/commands';
import type { MediaSource, VideoInfo } from '../media/input';
import type { FaceTrack } from '../media/faces';
import { trackRole, type ProjectRecord, type Transcript } from '../edit/model';
import { layerRef } from '../mix/mixer';
import type { EditorStore } from './store';

export interface BackgroundDeps {
  faces: (source: MediaSource, info: VideoInfo) => Promise<FaceTrack | null>;
  proxy: (source: MediaSource, info: VideoInfo) => Promise<{ playUrl: string } | null>;
  // Absent without a speech provider.
  transcribe?: (sound: SoundCacheRef, duration: number) => Promise<Transcript>;
  desktop?: boolean;
}

type Item = { type?: string; kind?: string; path?: string; playUrl?: string; width?: number; height?: number; duration?: number; fps?: number };

// Voice layers asked for this session, by project and layer key: each is sent to the speech
// service at most once, whatever came back and however often the project is opened.
const heard = new Set<string>();

export function forgetHeardVoices(): void {
  heard.clear();
}

// The promo's own voice-over: its words are the project's transcript.
function promoVoiceKey(p: ProjectRecord): string | undefined {
  if (!p.promo) return undefined;
  const track = p.tl.tracks.find((t) => trackRole(t) === 'voice' && t.clips.length);
  return track?.clips[0].src ?? Object.keys(p.layers ?? {}).find((k) => k.startsWith('voice:'));
}

// Voice-lane sources that have a decoded sound and no words yet.
export function voicesToHear(p: ProjectRecord): string[] {
  const voices = (p.voices ?? {}) as Record<string, Transcript>;
  const own = promoVoiceKey(p);
  const out: string[] = [];
  for (const t of p.tl.tracks) {
    if (trackRole(t) !== 'voice' || t.muted) continue;
    for (const c of t.clips) {
      const key = c.src;
      if (!key || key.startsWith('sfx:') || out.includes(key)) continue;
      const ref = layerRef((p.layers ?? {})[key]);
      if (!ref || ref.frames <= 0) continue;
      const known = key === own ? p.transcript : voices[key];
      if (!known) out.push(key);
    }
  }
  return out;
}

// Starts the work; the returned function stops it (the project was left).
export function startBackground(store: EditorStore, deps: BackgroundDeps): () => void {
  let stopped = false;
  const id = store.project().id;
  const p = store.project();
  if (!p.faces && !p.promo && p.info) {
    const src = p.src as MediaSource;
    deps
      .faces(src, p.info)
      .then((faces) => {
        if (!stopped && faces) store.applyLate(id, null, (q) => ({ ...q, faces }));
      })
      .catch(() => {});
  }

  // Preview copies, one item at a time; videos added later are picked up as they come.
  const tried = new Set<string>();
  let copying = false;
  const nextCopy = async (): Promise<void> => {
    if (stopped || copying || !(deps.desktop ?? insideApp())) return;
    const media = (store.project().media ?? {}) as Record<string, Item>;
    const key = Object.keys(media).find((k) => {
      const m = media[k];
      return (m?.type ?? m?.kind) === 'video' && !!m.path && !m.playUrl && !tried.has(k);
    });
    if (!key) return;
    tried.add(key);
    copying = true;
    const item = media[key];
    const info: VideoInfo = { width: item.width || 1920, height: item.height || 1080, duration: item.duration || 60, fps: item.fps || 30, hasAudio: true } as VideoInfo;
    try {
      const made = await deps.proxy({ path: item.path } as MediaSource, info);
      if (made && !stopped)
        store.applyLate(id, null, (q) => {
          const still = (q.media as Record<string, Item>)?.[key];
          return still ? { ...q, media: { ...q.media, [key]: { ...still, playUrl: made.playUrl } } } : q;
        });
    } catch {
      // a failed copy is not tried again
    } finally {
      copying = false;
    }
    return nextCopy();
  };

  // Words of voice layers: failures are silent and not retried this session.
  const hear = () => {
    const transcribe = deps.transcribe;
    if (stopped || !transcribe) return;
    const q = store.project();
    for (const key of voicesToHear(q)) {
      const mark = id + '\u0000' + key;
      if (heard.has(mark)) continue;
      heard.add(mark);
      const ref = layerRef(q.layers[key])!;
      transcribe(ref, ref.frames / 48000)
        .then((t) => {
          if (stopped || !t.words.length) return;
          store.applyLate(id, null, (r) =>
            key === promoVoiceKey(r) ? { ...r, transcript: t } : { ...r, voices: { ...((r.voices ?? {}) as Record<string, Transcript>), [key]: t } },
          );
        })
        .catch(() => {});
    }
  };

  void nextCopy();
  hear();
  const stopWatching = store.subscribe(() => {
    void nextCopy();
    hear();
  });
  return () => {
    stopped = true;
    stopWatching();
  };
}
