// The mix control in the editor: committing a mix places the pictures again; another camera of
// the same talk can be added when its sound lines up.
import { useState } from 'preact/hooks';
import { signal } from '@preact/signals';
import { baseName, insideApp, mediaUrl, pickFiles } from '../bridge';
import { effectiveMix, explicitMix, isAutoMix, shownMix, type PictureMix } from '../edit/mix';
import type { ProjectRecord } from '../edit/model';
import type { PanelApi } from '../editor/slots';
import { applyPictureMix } from '../make/broll';
import type { MediaItem } from '../make/rights';
import { decodeSound, type SinkMaker } from '../media/decode';
import { probeMedia } from '../media/input';
import { anglesOf, placeAngles } from '../mix/angles';
import { settings } from '../screens/state';
import { cameraCount, lineUpCamera, mainEnvelope, NO_MAIN_SOUND, type CameraProbe } from './camera';
import { MixControl } from './MixControl';
import { applyIfCurrent, STALE } from './results';
import { message } from './ui';

// The user's own clips and photos added in the B-roll panel, per project, for this session.
const pools = signal<Record<string, MediaItem[]>>({});
export const poolOf = (id: string): MediaItem[] => pools.value[id] ?? [];
export function addToPool(id: string, items: MediaItem[]): void {
  const have = poolOf(id);
  const keys = new Set(have.map((m) => m.key));
  pools.value = { ...pools.value, [id]: [...have, ...items.filter((m) => !keys.has(m.key))] };
}

// Only the loudness envelope is wanted: the samples go nowhere.
const envelopeOnly: SinkMaker = async (channels) => ({
  write: async () => {},
  close: async () => ({ id: '', channels, frames: 0 }),
});

async function probeCamera(path: string): Promise<CameraProbe> {
  const url = mediaUrl(path);
  const name = baseName(path);
  const probe = await probeMedia({ path, url, name });
  try {
    let env: Float32Array | null = null;
    const audio = probe.audioDecodable ? await probe.input.getPrimaryAudioTrack() : null;
    if (audio) env = (await decodeSound(audio, probe.info.duration, undefined, envelopeOnly, { path, name })).env;
    return { name, url, width: probe.info.width, height: probe.info.height, duration: probe.info.duration, env };
  } finally {
    probe.input.dispose();
  }
}

export function MixPanel({ api, pool }: { api: PanelApi; pool: MediaItem[] }) {
  const project = api.store.project();
  const opts = project.opts ?? {};
  const [manual, setManual] = useState(false);
  const [placing, setPlacing] = useState<PictureMix | 'auto' | null>(null);
  const value = (placing && placing !== 'auto' ? placing : null) ?? shownMix(opts);
  const auto = isAutoMix(opts) && !manual && !placing;

  const place = async (choice: PictureMix | 'auto', base: ProjectRecord = api.store.project(), from = api.store.project().tl) => {
    setPlacing(choice);
    api.setBusy('Placing pictures');
    try {
      const next = await applyPictureMix(base, settings.value, choice, pool);
      if (!applyIfCurrent(api.store, base.id, from, next)) api.setError(STALE);
    } catch (e) {
      api.setError(message(e));
    } finally {
      api.setBusy('');
      setPlacing(null);
    }
  };

  const addCamera = async () => {
    const p = api.store.project();
    const main = mainEnvelope(p);
    if (!main) return api.setError(NO_MAIN_SOUND);
    let paths: string[];
    try {
      paths = await pickFiles('video');
    } catch (e) {
      return api.setError(message(e));
    }
    if (!paths[0]) return;
    api.setBusy('Lining up the other camera');
    let base: ProjectRecord;
    const from = api.store.project().tl;
    try {
      const r = lineUpCamera(main, paths[0], await probeCamera(paths[0]));
      if ('error' in r) return api.setError(r.error);
      const media = { ...p.media, [r.item.key]: r.item };
      const tl = structuredClone(from);
      placeAngles(tl, p.transcript, anglesOf(media));
      base = { ...api.store.project(), media, tl };
    } catch (e) {
      return api.setError(message(e));
    } finally {
      api.setBusy('');
    }
    // The new camera joins the pool even when the pictures cannot be placed again.
    if (!applyIfCurrent(api.store, p.id, from, base)) return api.setError(STALE);
    await place(explicitMix(base.opts) ?? 'auto', base, base.tl);
  };

  return (
    <MixControl
      value={value}
      onDone={(m) => void place(m)}
      cameras={cameraCount(project.media)}
      onAddCamera={insideApp() && !project.promo ? () => void addCamera() : undefined}
      auto={auto}
      why={effectiveMix(opts) && isAutoMix(opts) ? opts.picAuto?.why : null}
      disabled={!!placing}
      onAuto={(on) => {
        setManual(!on);
        if (on && !isAutoMix(api.store.project().opts)) void place('auto');
      }}
    />
  );
}
