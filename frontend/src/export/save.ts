// One save job on its snapshot: rights check, captions, the mix, the MP4 and the licence note.
import { insideApp } from '../bridge/ipc';
import { writeBeside } from '../bridge/commands';
import { layoutCaptions } from '../edit/captions';
import { soundInputs } from '../edit/clips';
import { presetById } from '../edit/formats';
import type { ProjectRecord, Transcript } from '../edit/model';
import type { EditDecisions } from '../edit/ranges';
import { AudioMixer, layerRef, type DuckProfile } from '../mix/mixer';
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
}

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
  const phrases = layoutCaptions(snap.tl, transcript, (snap.ai as EditDecisions | null) ?? null, limit, services.voiceTranscripts?.(snap));
  const sound = soundInputs(snap);
  const layers = { ...(services.soundEffectLayers?.(snap) ?? {}), ...sound.layers };
  const hasLayers = Object.values(layers).some((v) => layerRef(v));
  const music = presetById(snap.opts?.style).music;
  const profile: DuckProfile = music === 'spaces' || music === 'low' ? music : 'bed';
  const mixer = sound.voice || hasLayers ? new AudioMixer(snap.tl, { voice: sound.voice, layers }, transcript, profile) : null;
  await mixer?.warm();
  const info = snap.info;
  const result = await exportVideo(
    {
      scene: { tl: snap.tl, opts: snap.opts, phrases, srcDur: info?.duration ?? snap.tl.duration, faces: snap.faces },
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
