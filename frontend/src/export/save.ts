// One save job on its snapshot: rights check, captions, the mix, the MP4 and the licence note.
import { insideApp } from '../bridge/ipc';
import { writeBeside } from '../bridge/commands';
import type { ProjectRecord } from '../edit/model';
import { renderInput, renderMixer, type RenderServices } from '../render/input';
import { exportVideo, type Compositor, type ExportResult } from './encoder';
import { licenceNote, mediaOfTimeline, rightsMessage, rightsProblems, type LibraryCredit } from '../make/rights';
import { libraryCredits, loadMusicCatalog } from '../make/music';
import { withLocalStock } from '../make/stock';
import type { SaveJob } from './queue';

// What saving takes from the parts around it; the application wires these once. The scene and
// the mixer are built as the preview builds them (render/input.ts).
export interface SaveServices extends RenderServices {
  compositor: Compositor;
  libraryCredits?: () => Promise<LibraryCredit>;
  loadFonts?: (sample: string, opts: ProjectRecord['opts']) => Promise<void>;
  // Makes the sound effects' caches; a timeline with "sfx:" clips waits for it before mixing.
  prepareSoundEffects?: () => Promise<void>;
}

const hasSoundEffects = (p: ProjectRecord) => p.tl.tracks.some((t) => t.clips.some((c) => typeof c.src === 'string' && c.src.startsWith('sfx:')));

export async function runSave(
  snap: ProjectRecord,
  job: SaveJob,
  onProgress: (p: number) => void,
  services: SaveServices,
  onFile?: (path: string) => void,
): Promise<ExportResult> {
  const credit = services.libraryCredits ? await services.libraryCredits() : libraryCredits(await loadMusicCatalog());
  const { items, exempt } = mediaOfTimeline(snap.tl, snap.media ?? {});
  const problem = rightsMessage(rightsProblems(items, String(snap.opts?.style ?? ''), credit, exempt));
  if (problem) throw new Error(problem);
  const media = await withLocalStock(snap.media ?? {}, items.map((i) => i.key));
  const transcript = snap.transcript;
  await services.loadFonts?.(transcript?.words.map((w) => w.w).join(' ') ?? '', snap.opts);
  const { scene, ready } = renderInput(snap, services);
  if (services.prepareSoundEffects && hasSoundEffects(snap)) {
    // Mixing without them would save the video silently missing its effects.
    await services.prepareSoundEffects().catch((e) => {
      throw new Error(`The sound effects could not be prepared, so the video was not saved (${e instanceof Error ? e.message : String(e)}).`);
    });
  }
  await ready;
  const mixer = renderMixer(snap, services);
  await mixer?.warm();
  const info = snap.info;
  const result = await exportVideo(
    {
      scene,
      mainSrc: snap.src as ProjectRecord['src'] & { path?: string },
      media,
      mixer,
      name: String(snap.name ?? '').slice(0, 60) + ' - Snipora',
      quality: job.quality,
      fps: info?.fps,
      srcLong: Math.max(info?.width ?? 0, info?.height ?? 0),
      signal: job.signal,
      onProgress,
      onFile: (path) => onFile?.(path),
    },
    services.compositor,
  );
  if (insideApp() && result.path && !result.path.startsWith('content://')) {
    await writeBeside(result.path, 'licences', licenceNote(snap.name, items, credit)).catch(() => undefined);
  }
  return result;
}
