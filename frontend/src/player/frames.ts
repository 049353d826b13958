// WebCodecs frames as a picture reader: the container library decodes the file forward from
// the wanted time, each frame is drawn once into a small canvas of a pool, a few frames ahead
// of the clock while playing. (The library's canvas sink scales down in several passes, which
// measured 3-5 times slower in WebKit than one draw of each frame.)
import { VideoSampleSink, type Input, type InputVideoTrack, type VideoSample } from 'mediabunny';
import { openMediaInput, type MediaSource } from '../media/input';
import type { ClipPicture } from '../render/scene';
import type { Reader } from './reader';

const AHEAD = 3;
// Frames alive at once: the one shown, those decoded ahead and the one being made.
const POOL = AHEAD + 3;
// A jump further than this past the newest decoded frame starts decoding afresh at the jump.
const SKIP = 0.6;

interface Opened {
  input: Input;
  track: InputVideoTrack;
  width: number;
  height: number;
  duration: number;
}

// One open file shared by the readers of one source.
export class FrameFile {
  private opened: Promise<Opened> | null = null;
  private users = 0;

  constructor(readonly source: MediaSource) {}

  open(): Promise<Opened> {
    this.users++;
    this.opened ??= (async () => {
      const input = openMediaInput(this.source);
      try {
        const track = await input.getPrimaryVideoTrack();
        if (!track) throw new Error('This file has no picture.');
        if (!(await track.canDecode())) throw new Error('This picture cannot be decoded here.');
        const width = await track.getDisplayWidth();
        const height = await track.getDisplayHeight();
        const duration = await input.computeDuration().catch(() => 0);
        return { input, track, width, height, duration };
      } catch (e) {
        input.dispose();
        throw e;
      }
    })();
    return this.opened;
  }

  unref(): void {
    if (--this.users > 0 || !this.opened) return;
    const o = this.opened;
    this.opened = null;
    void o.then((x) => x.input.dispose()).catch(() => undefined);
  }
}

interface Decoded {
  canvas: HTMLCanvasElement;
  timestamp: number;
  duration: number;
}

// Canvases reused in turn; a frame stays valid until POOL more frames were drawn.
class CanvasPool {
  private canvases: HTMLCanvasElement[] = [];
  private next = 0;
  constructor(readonly width: number, readonly height: number, private readonly memory: boolean) {}

  draw(sample: VideoSample): Decoded {
    let c = this.canvases[this.next];
    if (!c) {
      c = document.createElement('canvas');
      c.width = this.width;
      c.height = this.height;
      this.canvases[this.next] = c;
    }
    this.next = (this.next + 1) % POOL;
    const g = c.getContext('2d', { alpha: false, willReadFrequently: this.memory })!;
    sample.drawWithFit(g, { fit: 'fill' });
    return { canvas: c, timestamp: sample.timestamp, duration: sample.duration };
  }
}

interface Run {
  gen: AsyncGenerator<VideoSample, void, unknown>;
  from: number;
  queue: Decoded[];
  // The latest frame this run decoded.
  last: Decoded | null;
  busy: boolean;
  done: boolean;
}

const even = (v: number) => Math.max(2, Math.round(v / 2) * 2);

export class FrameReader implements Reader {
  readonly kind = 'frames';
  // A cued decode already holds the cut's first frames.
  readonly preroll = 0;
  clip: string | null = null;
  used = -1;
  failed = false;
  duration = 0;
  private sink: VideoSampleSink | null = null;
  private pool: CanvasPool | null = null;
  private run: Run | null = null;
  private current: Decoded | null = null;
  private currentClip: string | null = null;
  // The run the shown frame came from.
  private currentRun: Run | null = null;
  private target = 0;
  private live = false;
  private released = false;

  // `long`: the long side of the decoded pictures (never above the file's own); `memory`:
  // canvases kept in memory (faster where the engine's own canvases are slow to draw into).
  constructor(private readonly file: FrameFile, long: number, memory: boolean, private readonly onError: () => void) {
    file
      .open()
      .then((o) => {
        if (this.released) return;
        const k = Math.min(1, long / Math.max(1, o.width, o.height));
        this.pool = new CanvasPool(even(o.width * k), even(o.height * k), memory);
        this.sink = new VideoSampleSink(o.track);
        this.duration = o.duration;
        this.steer();
      })
      .catch((e) => this.fail(e));
  }

  private fail(e: unknown): void {
    if (this.failed || this.released) return;
    this.failed = true;
    console.warn('frames cannot be read:', e);
    this.onError();
  }

  cue(t: number): void {
    this.follow(t, false, false);
  }

  follow(t: number, run: boolean, frozen: boolean): void {
    this.target = t;
    this.live = run && !frozen;
    if (this.sink && !this.failed) this.steer();
  }

  // Decides whether the running decode can reach the target, moves decoded frames into view
  // and asks for more.
  private steer(): void {
    const t = this.target;
    const r = this.run;
    const newest = r?.last ?? null;
    // Going back needs a fresh decode (a picture past a time before the file's first frame does not).
    const behind = !!r && this.currentRun === r && !!this.current && t < this.current.timestamp - 1e-3 && t > r.from + 1e-3;
    const far = newest && t > newest.timestamp + newest.duration + SKIP;
    if (!r || t < r.from - 1e-3 || behind || far || (r.done && !this.covers(t))) this.restart(t);
    this.advance();
    this.pull();
  }

  private covers(t: number): boolean {
    const c = this.current;
    return !!c && c.timestamp <= t + 1e-3 && t < c.timestamp + Math.max(c.duration, 1e-3);
  }

  private restart(t: number): void {
    const old = this.run;
    if (old) void old.gen.return(undefined).catch(() => undefined);
    this.run = { gen: this.sink!.samples(Math.max(0, t)), from: t, queue: [], last: null, busy: false, done: false };
  }

  private advance(): void {
    const q = this.run?.queue;
    if (!q) return;
    const t = this.target;
    while (q.length && q[0].timestamp <= t + 1e-3) {
      this.current = q.shift()!;
      this.currentClip = this.clip;
      this.currentRun = this.run;
    }
  }

  private wants(): boolean {
    const r = this.run!;
    if (r.done) return false;
    const reached = !!r.last && r.last.timestamp + r.last.duration > this.target + 1e-3;
    return !reached || (this.live && r.queue.length < AHEAD);
  }

  private pull(): void {
    const r = this.run;
    if (!r || r.busy || !this.wants()) return;
    r.busy = true;
    r.gen.next().then(
      (step) => {
        r.busy = false;
        if (r !== this.run || this.released) {
          step.value?.close();
          return;
        }
        if (step.done) r.done = true;
        else {
          const d = this.pool!.draw(step.value);
          step.value.close();
          r.queue.push(d);
          r.last = d;
        }
        this.advance();
        this.pull();
      },
      (e) => {
        r.busy = false;
        if (r === this.run) this.fail(e);
      },
    );
  }

  picture(t: number, near: number): ClipPicture | null {
    const c = this.current;
    if (!c || this.failed || this.currentClip !== this.clip) return null;
    const off = t < c.timestamp ? c.timestamp - t : Math.max(0, t - (c.timestamp + c.duration));
    if (off > near) return null;
    return { img: c.canvas, w: c.canvas.width, h: c.canvas.height };
  }

  held(clip: string): ClipPicture | null {
    const c = this.current;
    return c && this.currentClip === clip ? { img: c.canvas, w: c.canvas.width, h: c.canvas.height } : null;
  }

  pause(): void {
    this.live = false;
  }

  release(): void {
    if (this.released) return;
    this.released = true;
    if (this.run) void this.run.gen.return(undefined).catch(() => undefined);
    this.run = null;
    this.sink = null;
    this.pool = null;
    this.current = null;
    this.currentRun = null;
    this.file.unref();
  }
}
