// One save job on its snapshot: rights check, captions, the mix, the MP4 and the licence note.
import { insideApp } from '../bridge/ipc';
import { writeBeside } from '../bridge/commands';
import type { ProjectRecord, Transcript } from '../edit/model';
import { projectMixer } from '../mix/project';
import { projectScene } from '../render/project';
import { exportVideo, type Compositor, type ExportResult } from './encoder';
import { licenceNote, mediaOfTimeline, rightsMessage, rightsProblems, type LibraryCredit } from '../make/rights';
import { libraryCredits, loadMusicCatalog } from '../make/music';
import { withLocalStock } from '../make/stock';
import type { SaveJob } from './queue';

// What saving takes from the parts around it; the application wires these once.
export interface SaveServices {
  compositor: Compositor;
  libraryCredits?: () => Promise<LibraryCredit>;
  loadFonts?: (sample: string, opts: ProjectRecord['opts']) => Promise<void>;
  captionLimit?: (opts: ProjectRecord['opts']) => number;
  voiceTranscripts?: (project: ProjectRecord) => Record<string, Transcript>;
  soundEffectLayers?: (project: ProjectRecord) => Record<string, unknown>;
  // Makes the sound effects' caches; a timeline with "sfx:" clips waits for it before mixing.
  prepareSoundEffects?: () => Promise<void>;
  // Finds the speaker's masks for graphics that stand behind them.
  findSubjectMasks?: (project: ProjectRecord) => Promise<unknown>;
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
  const limit = services.captionLimit?.(snap.opts) ?? 32;
  const scene = projectScene(snap, limit, services.voiceTranscripts?.(snap));
  if (services.prepareSoundEffects && hasSoundEffects(snap)) {
    // Mixing without them would save the video silently missing its effects.
    await services.prepareSoundEffects().catch((e) => {
      throw new Error(`The sound effects could not be prepared, so the video was not saved (${e instanceof Error ? e.message : String(e)}).`);
    });
  }
  await services.findSubjectMasks?.(snap).catch(() => undefined);
  const mixer = projectMixer(snap, services.soundEffectLayers?.(snap));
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
