// The sound clock: the mixer's sound scheduled in 0.4 s blocks on the audio output, and the
// timeline time being heard now. Without a running output it keeps time on the wall clock.
import type { AudioMixer } from '../mix/mixer';

export const RATE = 48_000;
const BLOCK = 19_200;
const AHEAD = 1.6;
const LEAD = 0.12;
const GIVE_UP_MS = 2500;
const KEPT_BLOCKS = 12;

// What the clock uses of the web view's audio context (a fake in the tests).
export interface ClockNode {
  buffer: unknown;
  onended: (() => void) | null;
  connect(destination: unknown): unknown;
  start(when: number): void;
  stop(): void;
}

export interface ClockContext {
  readonly state: string;
  readonly currentTime: number;
  readonly outputLatency?: number;
  readonly baseLatency?: number;
  readonly destination: unknown;
  onstatechange: (() => void) | null;
  resume(): Promise<void>;
  close(): Promise<void>;
  createBuffer(channels: number, length: number, rate: number): { copyToChannel(data: Float32Array<ArrayBuffer>, channel: number): void };
  createBufferSource(): ClockNode;
}

export interface ClockEnv {
  context(): ClockContext;
  // Milliseconds of a monotonic wall clock.
  wallNow(): number;
  every(fn: () => void, ms: number): unknown;
  cancel(handle: unknown): void;
  // The manual sound delay in milliseconds.
  delayMs(): number;
}

export const SOUND_DELAY_KEY = 'zq.soundDelay';

export function clampDelay(ms: unknown): number {
  const n = typeof ms === 'number' ? ms : Number(ms);
  if (!Number.isFinite(n)) return 0;
  return Math.round(Math.max(-300, Math.min(300, n)));
}

export function soundDelayMs(): number {
  try {
    const text = localStorage.getItem(SOUND_DELAY_KEY);
    return text === null ? 0 : clampDelay(Number(text));
  } catch {
    return 0;
  }
}

// For the editor's settings: whole milliseconds, within the range the clock accepts.
export function setSoundDelay(ms: number): number {
  const v = clampDelay(ms);
  try {
    localStorage.setItem(SOUND_DELAY_KEY, String(v));
  } catch {
    // the delay applies to this run only
  }
  return v;
}

export function browserClockEnv(): ClockEnv {
  return {
    context: () => new AudioContext({ sampleRate: RATE, latencyHint: 'playback' }) as unknown as ClockContext,
    wallNow: () => performance.now(),
    every: (fn, ms) => setInterval(fn, ms),
    cancel: (h) => clearInterval(h as ReturnType<typeof setInterval>),
    delayMs: soundDelayMs,
  };
}

export interface Block {
  at: number;
  pos: number;
  len: number;
}

const finite = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

export class SoundClock {
  onSwitch: (() => void) | null = null;
  onInterrupt: (() => void) | null = null;
  private ctx: ClockContext | null = null;
  private mixer: AudioMixer | null = null;
  private nodes = new Set<ClockNode>();
  private gen = 0;
  private timer: unknown = null;
  private offset = 0;
  private dur = 0;
  private nextAt = 0;
  private nextPos = 0;
  private first = true;
  private startedAt = 0;
  private wallStart = 0;
  private startWall = 0;
  private delay = 0;
  private wall = false;
  private ready = false;
  private on = false;
  private pumping = false;
  private broken = false;
  readonly schedule: Block[] = [];

  constructor(private readonly env: ClockEnv = browserClockEnv()) {}

  get running(): boolean {
    return this.on;
  }

  get onWallClock(): boolean {
    return this.on && (this.wall || !this.ctx);
  }

  get startOffset(): number {
    return this.offset;
  }

  setMixer(mixer: AudioMixer | null): void {
    this.mixer = mixer;
  }

  private context(): ClockContext | null {
    if (!this.ctx) {
      try {
        this.ctx = this.env.context();
        this.ctx.onstatechange = () => this.stateChanged();
      } catch {
        this.ctx = null;
      }
    }
    return this.ctx;
  }

  private stateChanged(): void {
    if (!this.on || !this.ctx) return;
    const running = this.ctx.state === 'running';
    if (this.wall && running && !this.broken) this.onSwitch?.();
    else if (!this.wall && !running) this.onInterrupt?.();
  }

  start(offset: number, duration: number): void {
    this.halt();
    const ctx = this.context();
    ctx?.resume().catch(() => undefined);
    this.gen++;
    this.on = true;
    this.broken = false;
    this.offset = offset;
    this.dur = duration;
    this.delay = clampDelay(this.env.delayMs());
    this.wall = !ctx || ctx.state !== 'running';
    const now = this.env.wallNow();
    this.startWall = now;
    this.wallStart = now + LEAD * 1000;
    this.startedAt = (ctx?.currentTime ?? 0) + LEAD;
    this.ready = !this.mixer;
    this.mixer?.reset();
    this.nextPos = offset;
    this.nextAt = 0;
    this.first = true;
    this.schedule.length = 0;
    void this.pump();
    this.timer = this.env.every(() => void this.pump(), 100);
  }

  private latency(): number {
    const ctx = this.ctx;
    return finite(ctx?.outputLatency) + finite(ctx?.baseLatency) + this.delay / 1000;
  }

  async pump(): Promise<void> {
    const ctx = this.ctx;
    const mixer = this.mixer;
    if (this.pumping || !ctx || !mixer) return;
    this.pumping = true;
    const gen = this.gen;
    try {
      while (this.on && gen === this.gen && !this.wall) {
        const ahead = this.first ? 0 : this.nextAt - ctx.currentTime;
        if (ahead >= AHEAD || this.nextPos >= this.dur) break;
        const start = Math.round(this.nextPos * RATE);
        const count = Math.min(BLOCK, mixer.frames - start);
        if (count <= 0) break;
        const [left, right] = await mixer.render(start, count);
        if (gen !== this.gen) break;
        const buffer = ctx.createBuffer(2, count, RATE);
        buffer.copyToChannel(left, 0);
        buffer.copyToChannel(right, 1);
        const node = ctx.createBufferSource();
        node.buffer = buffer;
        node.connect(ctx.destination);
        const planned = this.first ? ctx.currentTime + 0.05 : this.nextAt;
        const at = Math.max(planned, ctx.currentTime + 0.01);
        node.onended = () => this.nodes.delete(node);
        node.start(at);
        this.nodes.add(node);
        if (this.first) {
          this.startedAt = at;
          this.ready = true;
          this.first = false;
        } else if (at - planned > 0.004) {
          // A late block: the clock follows the sound actually heard.
          this.startedAt += at - planned;
        }
        const len = count / RATE;
        this.schedule.push({ at, pos: this.nextPos, len });
        if (this.schedule.length > KEPT_BLOCKS) this.schedule.shift();
        this.nextAt = at + len;
        this.nextPos += len;
      }
    } catch (e) {
      // The sound cannot be made: the picture goes on, on the wall clock, from what is heard now.
      if (gen === this.gen && this.on) {
        console.warn('preview sound stopped:', e);
        this.toWallClock();
      }
    } finally {
      this.pumping = false;
    }
    // A run started while this one was waiting for its render gets its blocks now.
    if (gen !== this.gen && this.on) void this.pump();
  }

  private toWallClock(): void {
    const pos = this.now();
    this.broken = true;
    this.wall = true;
    this.offset = pos;
    this.wallStart = this.env.wallNow();
    this.ready = true;
    if (this.timer !== null) this.env.cancel(this.timer);
    this.timer = null;
  }

  now(): number {
    if (!this.on) return this.offset;
    const ctx = this.ctx;
    if (this.wall || !ctx) return this.offset + Math.max(0, this.env.wallNow() - this.wallStart) / 1000;
    if (!this.ready) {
      if (this.env.wallNow() - this.startWall < GIVE_UP_MS) return this.offset;
      this.ready = true;
      this.startedAt = ctx.currentTime;
    }
    return this.offset + Math.max(0, ctx.currentTime - this.startedAt - this.latency());
  }

  // The timeline position heard inside the block playing now.
  renderPos(): number {
    const ctx = this.ctx;
    const s = this.schedule;
    if (!ctx || !s.length) return this.now();
    const ct = ctx.currentTime;
    const playing = s.find((b) => b.at <= ct && ct < b.at + b.len);
    if (playing) return playing.pos + Math.max(0, Math.min(playing.len, ct - playing.at - this.latency()));
    if (ct < s[0].at) return s[0].pos;
    const last = s[s.length - 1];
    return last.pos + last.len;
  }

  // Ends the run; answers the position reached.
  stop(): number {
    if (!this.on) return this.offset;
    const pos = this.wall || !this.ctx ? this.now() : this.renderPos();
    this.halt();
    this.offset = Math.max(0, Math.min(this.dur, pos));
    return this.offset;
  }

  private halt(): void {
    this.gen++;
    this.on = false;
    for (const n of this.nodes) {
      try {
        n.stop();
      } catch {
        // already ended
      }
    }
    this.nodes.clear();
    if (this.timer !== null) this.env.cancel(this.timer);
    this.timer = null;
  }

  close(): void {
    this.halt();
    const ctx = this.ctx;
    this.ctx = null;
    if (ctx) {
      ctx.onstatechange = null;
      void ctx.close().catch(() => undefined);
    }
  }
}
