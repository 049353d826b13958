// A muted video element as a picture reader: seeked while paused, and while playing kept in
// step with the clock by nudging its playback rate, seeking only when it is far off.
import type { ClipPicture } from '../render/scene';
import { holdSize, type Reader } from './reader';

export interface ElementOptions {
  loop: boolean;
  // Keep a small copy of the last settled picture (main-track readers).
  holds: boolean;
  onError: () => void;
  now: () => number;
}

interface Hold {
  canvas: HTMLCanvasElement;
  clip: string;
  time: number;
  at: number;
}

export function stepRate(error: number): number {
  if (Math.abs(error) < 0.02) return 1;
  return 1 - Math.max(-0.12, Math.min(0.12, 1.5 * error));
}

export class ElementReader implements Reader {
  readonly kind = 'elements';
  // An element takes a moment to start playing and then catches up slowly: it starts a second
  // before its cut, so that the cut finds it moving in step.
  readonly preroll = 1;
  clip: string | null = null;
  used = -1;
  failed = false;
  readonly el: HTMLVideoElement;
  private lastSeek = -Infinity;
  private pending: number | null = null;
  // Where a paused element goes once the seek in flight ends (the latest ask wins).
  private queued: number | null = null;
  private hold: Hold | null = null;
  private running = false;
  // The media time of the last frame the element presented, and when (rVFC).
  private shown = NaN;
  private shownAt = 0;
  // The error smoothed over a few frames, and when the rate last changed: every change of the
  // rate costs the element a little time, so it changes at most four times a second.
  private drift = 0;
  private rateAt = -Infinity;

  constructor(readonly url: string, private readonly opts: ElementOptions) {
    const el = document.createElement('video');
    el.muted = true;
    el.playsInline = true;
    el.preload = 'auto';
    el.crossOrigin = 'anonymous';
    el.loop = opts.loop;
    el.onloadedmetadata = () => {
      if (this.pending !== null) this.seek(this.pending);
      this.pending = null;
    };
    el.onseeked = () => {
      const q = this.queued;
      this.queued = null;
      if (q !== null && !this.running && Math.abs(el.currentTime - q) > 0.001) this.seek(q);
    };
    el.onerror = () => {
      if (this.failed || !el.getAttribute('src')) return;
      this.failed = true;
      console.warn(`video element failed (${el.error?.code ?? '?'} ${el.error?.message ?? ''}); reading frames instead`);
      opts.onError();
    };
    el.src = url;
    this.el = el;
    if (typeof el.requestVideoFrameCallback === 'function') {
      const presented = (_now: number, meta: VideoFrameCallbackMetadata) => {
        this.shown = meta.mediaTime;
        this.shownAt = opts.now();
        if (!this.failed) el.requestVideoFrameCallback(presented);
      };
      el.requestVideoFrameCallback(presented);
    }
  }

  // Where the picture it shows is: the presented frame's time run on since it was presented
  // (currentTime runs a frame or two ahead of the picture drawn), else currentTime.
  private position(): number {
    const el = this.el;
    const since = (this.opts.now() - this.shownAt) / 1000;
    if (el.paused || el.seeking || !Number.isFinite(this.shown) || since > 0.2) return el.currentTime;
    return this.shown + since * el.playbackRate;
  }

  get duration(): number {
    const d = this.el.duration;
    return Number.isFinite(d) && d > 0 ? d : 0;
  }

  private seek(t: number): void {
    this.el.currentTime = Math.max(0, t);
    this.lastSeek = this.opts.now();
  }

  cue(t: number): void {
    this.running = false;
    this.queued = null;
    if (!this.el.paused) this.el.pause();
    if (this.el.readyState < 1) {
      this.pending = t;
      return;
    }
    if (this.el.seeking) {
      this.queued = t;
      return;
    }
    if (Math.abs(this.el.currentTime - t) > 0.001) this.seek(t);
  }

  follow(t: number, run: boolean, frozen: boolean): void {
    const el = this.el;
    this.running = run && !frozen;
    if (el.readyState < 1) {
      this.pending = t;
      return;
    }
    if (this.running) {
      const error = this.position() - t;
      if (Math.abs(error) > 0.25) {
        this.drift = 0;
        if (!el.seeking && this.opts.now() - this.lastSeek > 1000) this.seek(t);
      } else {
        // A paused element starts from its error as it is.
        this.drift = el.paused ? error : 0.8 * this.drift + 0.2 * error;
        const rate = stepRate(this.drift);
        const now = this.opts.now();
        if (Math.abs(el.playbackRate - rate) > 0.01 && (el.paused || now - this.rateAt > 250)) {
          el.playbackRate = rate;
          this.rateAt = now;
        }
      }
      if (el.paused) el.play().catch(() => undefined);
      return;
    }
    if (el.playbackRate !== 1) el.playbackRate = 1;
    if (!el.paused) el.pause();
    // A scrub or trim asks for a new time every frame: a seek started over one in flight makes
    // the decoder start again from a key frame each time, so the newest ask waits for it.
    if (el.seeking) {
      this.queued = Math.abs(el.currentTime - t) > 0.04 ? t : null;
      return;
    }
    this.queued = null;
    if (Math.abs(el.currentTime - t) > 0.04) this.seek(t);
  }

  picture(t: number, near: number): ClipPicture | null {
    const el = this.el;
    if (this.failed || el.readyState < 2 || el.seeking || !(el.videoWidth > 0)) return null;
    if (Math.abs(el.currentTime - t) > near) return null;
    if (this.opts.holds && this.clip) this.keep(this.clip);
    return { img: el, w: el.videoWidth, h: el.videoHeight };
  }

  private keep(clip: string): void {
    const el = this.el;
    const now = this.opts.now();
    const h = this.hold;
    const stale = !h || h.clip !== clip || (this.running ? now - h.at > 250 : Math.abs(h.time - el.currentTime) > 1e-3);
    if (!stale) return;
    const [w, hh] = holdSize(el.videoWidth, el.videoHeight);
    const canvas = h?.canvas ?? document.createElement('canvas');
    if (canvas.width !== w || canvas.height !== hh) {
      canvas.width = w;
      canvas.height = hh;
    }
    canvas.getContext('2d')?.drawImage(el, 0, 0, w, hh);
    this.hold = { canvas, clip, time: el.currentTime, at: now };
  }

  held(clip: string): ClipPicture | null {
    const h = this.hold;
    return h && h.clip === clip ? { img: h.canvas, w: h.canvas.width, h: h.canvas.height } : null;
  }

  pause(): void {
    this.running = false;
    if (!this.el.paused) this.el.pause();
  }

  release(): void {
    this.failed = true;
    this.pause();
    this.el.onloadedmetadata = null;
    this.el.onseeked = null;
    this.el.onerror = null;
    this.el.removeAttribute('src');
    this.el.load();
    this.hold = null;
  }
}
