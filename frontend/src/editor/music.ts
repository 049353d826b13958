// Choosing music in the editor: the latest choice wins over any that is still loading.
import { setMusic } from '../edit/build';
import type { ProjectRecord } from '../edit/model';
import type { SoundCacheRef } from '../bridge/commands';
import { promoWithMusic } from '../promo/change';
import type { ReadMono } from '../promo/grid';

export const MUSIC_FAILED = 'That music file could not be opened.';

export interface MusicChoice {
  key: string;
  name: string;
  url: string;
  path?: string;
}

export type LoadLayer = (key: string, url: string, path: string) => Promise<{ ref: unknown; duration: number }>;

// Returns a chooser; each call answers the project to apply, or null when a later choice came first.
// A promo's beats move onto the new track's beat (`read` hears its tempo).
export function musicChooser(load: LoadLayer, read?: ReadMono) {
  let latest = 0;
  return async (project: ProjectRecord, track: MusicChoice | null): Promise<ProjectRecord | null> => {
    const n = ++latest;
    let layers = project.layers;
    let media = project.media;
    let ref: SoundCacheRef | null = null;
    if (track) {
      const layer = await load(track.key, track.url, track.path ?? '');
      if (n !== latest) return null;
      layers = { ...layers, [track.key]: layer };
      media = { ...media, [track.key]: { key: track.key, name: track.name, url: track.url, path: track.path ?? '', type: 'audio' } };
      ref = layer.ref as SoundCacheRef;
    }
    if (n !== latest) return null;
    if (project.promo) {
      const next = await promoWithMusic({ ...project, layers, media }, track && ref ? { key: track.key, ref } : null, read);
      return n === latest ? next : null;
    }
    const tl = setMusic(project.tl, track?.key ?? null, project.opts?.musicVol ?? 0.35);
    return { ...project, tl, layers, media };
  };
}

export function recentWith(recent: string[], key: string): string[] {
  return [key, ...recent.filter((k) => k !== key)].slice(0, 12);
}
