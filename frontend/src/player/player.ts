// The preview player: the mixer's sound on the audio output, and on every display refresh the
// compositor's frame at the time the sound clock says is being heard.
import type { AudioMixer } from '../mix/mixer';
import { composeFrame } from '../render/compose';
import { hooks } from '../render/hooks';
import type { SceneBase } from '../render/project';
import type { FrameScene } from '../render/scene';
import type { PlaySource } from './address';
import { SoundClock, type ClockEnv } from './clock';
import { enginePictures, Pictures } from './pictures';
import type { PictureKind } from './reader';

export interface PlayerOptions {
  // Which picture reader plays the videos; the engine's best by default.
  pictures?: PictureKind;
  // The long side of decoded frames (frame readers); the canvas's by default.
  decodeLong?: number;
  clock?: ClockEnv;
}

// What the last drawn frame cost, in milliseconds: the compositor's part and the player's own.
export interface FrameTiming {
  frames: number;
  compose: number;
  work: number;
}

const IDLE_MS = 1500;
const IDLE_REDRAW_MS = 500;

function blurSamples(avgMs: number): number {
  return avgMs > 28 ? 1 : avgMs > 18 ? 3 : 10;
}

// Media keys a timeline's pictures come from.
function mediaKeys(scene: SceneBase | null): Set<string> {
  const keys = new Set<string>();
  for (const tr of scene?.tl.tracks ?? []) {
    if (tr.kind !== 'video') continue;
    for (const c of tr.clips) if (c.src && c.src !== 'main') keys.add(c.src);
  }
  return keys;
}

export class Player {
  onTime: ((t: number) => void) | null = null;
  onEnd: (() => void) | null = null;
  onStop: (() => void) | null = null;
  readonly timing: FrameTiming = { frames: 0, compose: 0, work: 0 };
  private readonly g: CanvasRenderingContext2D;
  private readonly clock: SoundClock;
  private readonly pics: Pictures;
  private base: SceneBase | null = null;
  private framed: FrameScene | null = null;
  private mediaMap: Record<string, unknown> = {};
  private playing = false;
  private from = 0;
  private t = 0;
  private raf = 0;
  private drawAvg = 0;
  private lastScene: FrameScene | null = null;
  private lastT = NaN;
  private lastW = 0;
  private changedAt = 0;
  private drawnAt = -Infinity;
  // Something the frame shows changed outside the scene (a drawing's frame, a subject mask).
  private outsideChange = false;
  private readonly stopDrawingFrames: () => void;
  private destroyed = false;

  constructor(readonly canvas: HTMLCanvasElement, options: PlayerOptions = {}) {
    const g = canvas.getContext('2d', { alpha: false });
    if (!g) throw new Error('This window cannot draw the preview.');
    this.g = g;
    this.clock = new SoundClock(options.clock);
    this.clock.onSwitch = () => {
      // The output started: play on, now on the audio clock.
      if (!this.playing) return;
      this.pause();
      this.play();
    };
    this.clock.onInterrupt = () => {
      if (!this.playing) return;
      this.pause();
      this.onStop?.();
    };
    this.pics = new Pictures({
      kind: options.pictures ?? enginePictures(),
      long: options.decodeLong ?? Math.max(canvas.width, canvas.height, 540),
      now: () => performance.now(),
    });
    this.stopDrawingFrames = hooks.onDrawingFrame(() => this.refresh());
    document.addEventListener('visibilitychange', this.onVisibility);
    this.raf = requestAnimationFrame(this.tick);
  }

  get scene(): SceneBase | null {
    return this.base;
  }

  set scene(s: SceneBase | null) {
    this.base = s;
    this.framed = s ? { ...s, frame: (clip, track, t) => this.pics.frame(clip, track, t) } : null;
    this.pics.main = s?.tl.tracks[0];
    this.pics.srcDur = s?.srcDur ?? 0;
    this.pics.keepOnly(mediaKeys(s));
    if (!this.playing) this.t = Math.min(this.t, this.duration());
  }

  get media(): Record<string, unknown> {
    return this.mediaMap;
  }

  set media(m: Record<string, unknown>) {
    this.mediaMap = m ?? {};
    this.pics.media = this.mediaMap;
    this.pics.keepOnly(mediaKeys(this.base));
  }

  get isPlaying(): boolean {
    return this.playing;
  }

  // Playing on the wall clock: the sound output is not running (or the sound failed).
  get onWallClock(): boolean {
    return this.clock.onWallClock;
  }

  // The recording's sources, best first (its preview copy, then the recording).
  setMain(sources: PlaySource[]): void {
    this.pics.setMain(sources);
  }

  // What plays the recording now: video elements or decoded frames (null when nothing can).
  mainPictures(): PictureKind | null {
    return this.pics.mainKind();
  }

  setMixer(mixer: AudioMixer | null): void {
    const was = this.playing;
    if (was) this.pause();
    this.clock.setMixer(mixer);
    mixer?.warm().catch(() => undefined);
    if (was) this.play();
  }

  duration(): number {
    return Math.max(0, this.base?.tl.duration ?? 0);
  }

  now(): number {
    return this.playing ? Math.min(this.duration(), this.clock.now()) : this.t;
  }

  play(): void {
    if (!this.framed || this.playing || this.destroyed) return;
    const dur = this.duration();
    if (this.t >= dur - 0.05) this.t = 0;
    this.playing = true;
    this.from = this.t;
    this.clock.start(this.t, dur);
    this.changedAt = performance.now();
  }

  pause(): void {
    if (!this.playing) return;
    this.t = this.clock.stop();
    this.playing = false;
    this.pics.pauseAll();
    this.changedAt = performance.now();
  }

  seek(seconds: number): void {
    const was = this.playing;
    this.pause();
    const s = Number.isFinite(seconds) ? seconds : 0;
    this.t = Math.max(0, Math.min(this.duration(), s));
    this.pics.forgetMain();
    this.changedAt = performance.now();
    if (was) this.play();
  }

  // Draws again soon even when paused and idle: what the frame shows has changed.
  refresh(): void {
    this.outsideChange = true;
  }

  private onVisibility = (): void => {
    if (document.visibilityState !== 'hidden' || !this.playing) return;
    this.pause();
    this.onStop?.();
  };

  private tick = (): void => {
    if (this.destroyed) return;
    this.raf = requestAnimationFrame(this.tick);
    const s = this.framed;
    if (!s) return;
    const began = performance.now();
    let t = this.playing ? this.clock.now() : this.t;
    const dur = this.duration();
    let ended = false;
    if (this.playing && t >= dur) {
      this.clock.stop();
      this.playing = false;
      this.pics.pauseAll();
      this.t = t = dur;
      ended = true;
    }
    const W = this.canvas.width;
    const H = this.canvas.height;
    if (s !== this.lastScene || t !== this.lastT || W !== this.lastW || this.outsideChange || this.playing) {
      this.lastScene = s;
      this.lastT = t;
      this.lastW = W;
      this.outsideChange = false;
      this.changedAt = began;
    }
    if (!ended && !this.playing && began - this.changedAt > IDLE_MS && began - this.drawnAt < IDLE_REDRAW_MS) return;
    this.drawnAt = began;
    const pics = this.pics;
    pics.drawT = t;
    pics.playing = this.playing;
    pics.started = this.playing && t > this.from;
    pics.cueAhead(s.tl.tracks, t);
    pics.pauseIdleOverlays();
    pics.frameNo++;
    hooks.setBlurSamples(this.playing ? blurSamples(this.drawAvg) : 10);
    const c0 = performance.now();
    composeFrame(this.g, W, H, t, s);
    const c1 = performance.now();
    hooks.setBlurSamples(10);
    this.drawAvg = 0.9 * this.drawAvg + 0.1 * (c1 - c0);
    pics.pauseIdleMain();
    this.timing.frames++;
    this.timing.compose = c1 - c0;
    this.timing.work = performance.now() - began - (c1 - c0);
    this.onTime?.(t);
    if (ended) this.onEnd?.();
  };

  destroy(): void {
    if (this.destroyed) return;
    this.destroyed = true;
    cancelAnimationFrame(this.raf);
    this.stopDrawingFrames();
    this.pause();
    this.pics.destroy();
    document.removeEventListener('visibilitychange', this.onVisibility);
    this.clock.close();
    this.framed = null;
  }
}
