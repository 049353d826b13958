// The player as the editor uses it: mounted on a canvas, a project loaded into it, and its
// position and state as signals.
import { signal, type Signal } from '@preact/signals';
import { formatById } from '../edit/formats';
import type { ProjectRecord } from '../edit/model';
import { exportFps } from '../export/encoder';
import { currentTier } from '../media/tier';
import { prepareSoundEffects, usesSoundEffects } from '../gfx/sfx';
import { onSubjectMasks } from '../gfx/cutout';
import { graphicsRenderServices } from '../gfx/services';
import { loadFontsFor } from '../graphics/fonts';
import { mixerInputs, renderInput, renderMixer, renderServices, sameMixerInputs, type RenderServices } from '../render/input';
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
  // How many mixers were made so far.
  mixers(): number;
  load(project: ProjectRecord): Promise<void>;
  play(): void;
  pause(): void;
  seek(seconds: number): void;
  frame(): CurrentFrame;
  destroy(): void;
}

const even = (v: number) => Math.max(2, Math.round(v / 2) * 2);

// What the saved video is made with; a page that wired nothing still gets the graphics' own.
const services = (): RenderServices => ({ ...graphicsRenderServices, ...renderServices() });

export function mountPlayer(canvas: HTMLCanvasElement, options: MountOptions = {}): PlayerMount {
  const position = signal(0);
  const playing = signal(false);
  let current: Player | null = null;
  let address = '';
  let fps = 30;
  let loads = 0;
  let mixedFrom: unknown[] = [];
  let mixers = 0;
  let sampled: { t: ProjectRecord['transcript'] | undefined; text: string } = { t: undefined, text: '' };

  // A new mixer only when what it is made of changed, not on every live change of a clip.
  const mixFor = (project: ProjectRecord, s: RenderServices) => {
    if (!current) return;
    const inputs = mixerInputs(project, s);
    if (sameMixerInputs(inputs, mixedFrom)) return;
    mixedFrom = inputs;
    mixers++;
    current.setMixer(renderMixer(project, s));
  };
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
    mixers: () => mixers,
    async load(project) {
      const n = ++loads;
      // the fonts' sample text, worked out once a transcript rather than on every live change
      if (sampled.t !== project.transcript) sampled = { t: project.transcript, text: project.transcript?.words.map((w) => w.w).join(' ') ?? '' };
      const sample = sampled.text;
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
        mixedFrom = [];
      }
      fps = exportFps(project.info?.fps);
      current.media = project.media ?? {};
      // Masks for graphics behind the speaker come in while the preview plays.
      const s = services();
      current.scene = renderInput(project, s).scene;
      mixFor(project, s);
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
