// The player as the editor uses it: mounted on a canvas, a project loaded into it, and its
// position and state as signals.
import { signal, type Signal } from '@preact/signals';
import { formatById } from '../edit/formats';
import type { ProjectRecord } from '../edit/model';
import { exportFps } from '../export/encoder';
import { currentTier } from '../media/tier';
import { projectMixer } from '../mix/project';
import { prepareSoundEffects, soundEffectLayers, usesSoundEffects } from '../gfx/sfx';
import { findSubjectMasks, onSubjectMasks, setRecordingSource } from '../gfx/cutout';
import type { MediaSource } from '../media/input';
import { captionCharLimit } from '../graphics/captions';
import { loadFontsFor } from '../graphics/fonts';
import { projectScene } from '../render/project';
import { recordingSources, sourceKey } from './address';
import { Player, type PlayerOptions } from './player';

export interface MountOptions extends PlayerOptions {
  // The long side of the canvas in pixels; the device tier's preview size by default.
  long?: number;
}

export interface CurrentFrame {
  t: number;
  index: number;
  fps: number;
}

export interface PlayerMount {
  readonly position: Signal<number>;
  readonly playing: Signal<boolean>;
  // The player of the loaded recording (a new one when the recording's address changes).
  player(): Player | null;
  load(project: ProjectRecord): Promise<void>;
  play(): void;
  pause(): void;
  seek(seconds: number): void;
  frame(): CurrentFrame;
  destroy(): void;
}

const even = (v: number) => Math.max(2, Math.round(v / 2) * 2);

export function mountPlayer(canvas: HTMLCanvasElement, options: MountOptions = {}): PlayerMount {
  const position = signal(0);
  const playing = signal(false);
  let current: Player | null = null;
  let address = '';
  let fps = 30;
  let loads = 0;
  // A paused preview shows the cut-out as soon as its mask lands, not on the next move.
  const stopMasks = onSubjectMasks(() => current?.refresh());

  const fresh = (): Player => {
    const p = new Player(canvas, options);
    p.onTime = (t) => {
      position.value = t;
      playing.value = p.isPlaying;
    };
    p.onEnd = () => (playing.value = false);
    p.onStop = () => (playing.value = false);
    return p;
  };

  return {
    position,
    playing,
    player: () => current,
    async load(project) {
      const n = ++loads;
      const sample = project.transcript?.words.map((w) => w.w).join(' ') ?? '';
      await loadFontsFor(project.opts, sample).catch(() => undefined);
      // A mixer made before the effects' caches exist would play the promo without them.
      if (usesSoundEffects(project.tl)) await prepareSoundEffects().catch(() => undefined);
      if (n !== loads) return;
      const f = formatById(project.opts?.format);
      const long = options.long ?? currentTier().previewLong;
      const k = long / Math.max(f.w, f.h);
      if (canvas.width !== even(f.w * k) || canvas.height !== even(f.h * k)) {
        canvas.width = even(f.w * k);
        canvas.height = even(f.h * k);
      }
      const sources = recordingSources(project.src);
      const key = sources.map(sourceKey).join(';');
      let at = 0;
      if (!current || key !== address) {
        at = current?.now() ?? 0;
        current?.destroy();
        current = fresh();
        current.setMain(sources);
        address = key;
      }
      fps = exportFps(project.info?.fps);
      current.media = project.media ?? {};
      current.scene = projectScene(project, captionCharLimit(project.opts));
      current.setMixer(projectMixer(project, soundEffectLayers()));
      // Masks for graphics behind the speaker come in while the preview plays.
      setRecordingSource(project.src as MediaSource);
      void findSubjectMasks(project.tl, project.src as MediaSource);
      if (at) current.seek(at);
    },
    play: () => {
      current?.play();
      playing.value = !!current?.isPlaying;
    },
    pause: () => {
      current?.pause();
      playing.value = false;
    },
    seek: (s) => {
      current?.seek(s);
      position.value = current?.now() ?? 0;
    },
    frame: () => {
      const t = current?.now() ?? 0;
      return { t, index: Math.floor(t * fps + 1e-6), fps };
    },
    destroy: () => {
      loads++;
      stopMasks();
      current?.destroy();
      current = null;
      playing.value = false;
    },
  };
}
