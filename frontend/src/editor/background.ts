// Work a freshly opened project may still lack: face tracks and preview copies of added videos.
// Results are stored only while the same project is open, and never as undo steps.
import { insideApp } from '../bridge/ipc';
import type { MediaSource, VideoInfo } from '../media/input';
import type { FaceTrack } from '../media/faces';
import type { EditorStore } from './store';

export interface BackgroundDeps {
  faces: (source: MediaSource, info: VideoInfo) => Promise<FaceTrack | null>;
  proxy: (source: MediaSource, info: VideoInfo) => Promise<{ playUrl: string } | null>;
  desktop?: boolean;
}

type Item = { type?: string; kind?: string; path?: string; playUrl?: string; width?: number; height?: number; duration?: number; fps?: number };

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
  const tried = new Set<string>();
  const next = async (): Promise<void> => {
    if (stopped || !(deps.desktop ?? insideApp())) return;
    const media = store.project().media as Record<string, Item>;
    const key = Object.keys(media ?? {}).find((k) => {
      const m = media[k];
      return (m?.type ?? m?.kind) === 'video' && !!m.path && !m.playUrl && !tried.has(k);
    });
    if (!key) return;
    tried.add(key);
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
    }
    return next();
  };
  void next();
  return () => {
    stopped = true;
  };
}
