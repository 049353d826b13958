// One save job on its snapshot: rights check, captions, the mix, the MP4 and the licence note.
import { insideApp } from '../bridge/ipc';
import { writeBeside } from '../bridge/commands';
import { layoutCaptions } from '../edit/captions';
import { soundInputs } from '../edit/clips';
import { presetById } from '../edit/formats';
import type { ProjectRecord, TimelineClip, Transcript } from '../edit/model';
import type { EditDecisions } from '../edit/ranges';
import { AudioMixer, layerRef, type DuckProfile } from '../mix/mixer';
import { exportVideo, type Compositor, type ExportResult } from './encoder';
import { licenceNote, rightsProblems, type LibraryCredit, type LicensedItem } from './licences';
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

const lastSegment = (key: string) => key.split(/[/\\:]/).filter(Boolean).pop() ?? key;

// The media of every visible clip except the main clips, with the montage pictures exempt.
export function savedMedia(project: ProjectRecord): { items: LicensedItem[]; exempt: Set<string> } {
  const items: LicensedItem[] = [];
  const exempt = new Set<string>();
  for (const track of project.tl.tracks) {
    if (track.hidden) continue;
    for (const c of track.clips as TimelineClip[]) {
      if (c.kind === 'main' || !c.src) continue;
      const known = project.media?.[c.src] as LicensedItem | undefined;
      const item: LicensedItem = known ? { ...known, key: known.key ?? c.src } : { key: c.src, name: lastSegment(c.src), url: '', type: c.kind === 'audio' ? 'audio' : 'video' };
      if (!item.credit && typeof c.credit === 'string' && c.credit) item.credit = c.credit;
      if (c.montage) exempt.add(c.src);
      items.push(item);
    }
  }
  return { items, exempt };
}

export function rightsMessage(problems: { item: LicensedItem; reason: string }[]): string | null {
  if (!problems.length) return null;
  const first = problems[0];
  let text = `Not saved: ${first.item.name ?? first.item.key}: ${first.reason}`;
  if (problems.length > 1) text += ` (and ${problems.length - 1} more)`;
  return text;
}

export async function catalogueCredits(): Promise<LibraryCredit> {
  try {
    const cat = (await (await fetch('/music/catalog.json')).json()) as { tracks?: { file?: string; credit?: string }[] };
    const map = new Map<string, string>();
    for (const t of cat.tracks ?? []) if (typeof t.file === 'string') map.set('lib:' + t.file, String(t.credit ?? ''));
    return (key) => map.get(key) ?? null;
  } catch {
    return () => null;
  }
}

export async function runSave(
  snap: ProjectRecord,
  job: SaveJob,
  onProgress: (p: number) => void,
  services: SaveServices,
  onFile?: (path: string) => void,
): Promise<ExportResult> {
  const credit = await (services.libraryCredits ?? catalogueCredits)();
  const { items, exempt } = savedMedia(snap);
  const problem = rightsMessage(rightsProblems(items, String(snap.opts?.style ?? ''), credit, exempt));
  if (problem) throw new Error(problem);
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
      media: snap.media,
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
