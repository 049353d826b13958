import { describe, expect, it } from 'vitest';
import type { AudioMixer } from '../../src/mix/mixer';
import { clampDelay, SoundClock, type ClockContext, type ClockEnv, type ClockNode } from '../../src/player/clock';

const RATE = 48_000;

// An audio output whose time the test moves, and a wall clock the test moves too.
function rig(opts: { state?: string; outputLatency?: number; baseLatency?: number; delay?: number } = {}) {
  const started: { at: number; node: ClockNode & { stopped?: boolean } }[] = [];
  const ctx = {
    state: opts.state ?? 'running',
    currentTime: 0,
    outputLatency: opts.outputLatency,
    baseLatency: opts.baseLatency,
    destination: {},
    onstatechange: null as (() => void) | null,
    resume: async () => undefined,
    close: async () => undefined,
    createBuffer: () => ({ copyToChannel() {} }),
    createBufferSource() {
      const node: ClockNode & { stopped?: boolean } = {
        buffer: null,
        onended: null,
        connect: () => undefined,
        start: (at: number) => started.push({ at, node }),
        stop: () => (node.stopped = true),
      };
      return node;
    },
  };
  let wall = 1000;
  let delay = opts.delay ?? 0;
  const env: ClockEnv = {
    context: () => ctx as unknown as ClockContext,
    wallNow: () => wall,
    every: () => 1,
    cancel: () => undefined,
    delayMs: () => delay,
  };
  return {
    ctx,
    env,
    started,
    wall: (ms: number) => (wall += ms),
    setDelay: (ms: number) => (delay = ms),
  };
}

// A mixer of `seconds` of sound whose renders the test can hold back or fail.
function mixer(seconds: number) {
  const calls: number[] = [];
  let hold: Promise<void> | null = null;
  let fail = false;
  const m = {
    frames: Math.ceil(seconds * RATE),
    reset: () => undefined,
    warm: async () => undefined,
    async render(start: number, count: number) {
      calls.push(start);
      if (hold) await hold;
      if (fail) throw new Error('cache gone');
      return [new Float32Array(count), new Float32Array(count)];
    },
  };
  return {
    mixer: m as unknown as AudioMixer,
    calls,
    holdBack() {
      let release!: () => void;
      hold = new Promise((r) => (release = r));
      return () => {
        hold = null;
        release();
      };
    },
    failNext: () => (fail = true),
  };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('the sound clock', () => {
  it('schedules 1.6 s ahead in 0.4 s blocks and follows the sound actually heard', async () => {
    const r = rig();
    const m = mixer(10);
    const clock = new SoundClock(r.env);
    clock.setMixer(m.mixer);
    clock.start(2, 10);
    await settle();
    expect(m.calls).toEqual([2, 2.4, 2.8, 3.2].map((s) => Math.round(s * RATE)));
    expect(r.started[0].at).toBeCloseTo(0.05, 6);
    // Not ready before the first block: the offset; afterwards the context time past the first block.
    r.ctx.currentTime = 0.55;
    expect(clock.now()).toBeCloseTo(2.5, 6);
    // A block scheduled late moves the clock by its delay.
    r.ctx.currentTime = 1.7;
    await clock.pump();
    const late = r.started[4].at;
    expect(late).toBeCloseTo(1.71, 6);
    r.ctx.currentTime = 2.0;
    expect(clock.now()).toBeCloseTo(2 + (2.0 - 0.05) - (late - 1.65), 6);
  });

  it('counts missing output latencies as nothing, and subtracts present ones and the manual delay', async () => {
    for (const [latency, base, delay, lag] of [
      [undefined, undefined, 0, 0],
      [0.03, 0.01, 0, 0.04],
      [undefined, undefined, 200, 0.2],
      [0.02, undefined, -100, -0.08],
    ] as const) {
      const r = rig({ outputLatency: latency, baseLatency: base, delay });
      const clock = new SoundClock(r.env);
      clock.setMixer(mixer(10).mixer);
      clock.start(0, 10);
      await settle();
      r.ctx.currentTime = 1.05;
      expect(clock.now()).toBeCloseTo(1 - lag, 6);
    }
  });

  it('a 200 ms manual delay makes the pictures lag the audio clock by 0.2 s', async () => {
    const times: number[] = [];
    for (const delay of [0, 200]) {
      const r = rig({ delay });
      const clock = new SoundClock(r.env);
      clock.setMixer(mixer(10).mixer);
      clock.start(1, 10);
      await settle();
      r.ctx.currentTime = 2.05;
      times.push(clock.now());
    }
    expect(times[0] - times[1]).toBeCloseTo(0.2, 6);
  });

  it('clamps the manual delay to -300..300 ms and reads junk as 0', () => {
    expect([1000, -1000, 12.4, NaN, 'x', null].map(clampDelay)).toEqual([300, -300, 12, 0, 0, 0]);
  });

  it('a seek while playing drops the render in flight and resumes with fresh blocks at the new time', async () => {
    const r = rig();
    const m = mixer(20);
    const clock = new SoundClock(r.env);
    clock.setMixer(m.mixer);
    const release = m.holdBack();
    clock.start(0, 20);
    await settle();
    expect(m.calls).toEqual([0]);
    // The player's seek: stop, then start at the new time.
    clock.stop();
    release();
    clock.start(8, 20);
    await settle();
    await settle();
    expect(r.started.length).toBe(4);
    expect(m.calls.slice(1)).toEqual([8, 8.4, 8.8, 9.2].map((s) => Math.round(s * RATE)));
    r.ctx.currentTime = r.started[0].at + 0.3;
    expect(clock.now()).toBeCloseTo(8.3, 6);
  });

  it('a pause keeps the position inside the playing block', async () => {
    const r = rig();
    const clock = new SoundClock(r.env);
    clock.setMixer(mixer(10).mixer);
    clock.start(3, 10);
    await settle();
    // 0.25 s into the second block.
    r.ctx.currentTime = r.started[1].at + 0.25;
    expect(clock.stop()).toBeCloseTo(3.65, 6);
    expect(r.started.every((s) => s.node.stopped)).toBe(true);
    expect(clock.now()).toBeCloseTo(3.65, 6);
  });

  it('a failed render falls back to the wall clock and playback goes on', async () => {
    const r = rig();
    const m = mixer(10);
    const clock = new SoundClock(r.env);
    clock.setMixer(m.mixer);
    clock.start(0, 10);
    await settle();
    r.ctx.currentTime = 0.45;
    const heard = clock.now();
    m.failNext();
    r.ctx.currentTime = 1.0;
    await clock.pump();
    expect(clock.onWallClock).toBe(true);
    const at = clock.now();
    expect(at).toBeCloseTo(1.0 - 0.05, 6);
    expect(at).toBeGreaterThan(heard);
    r.wall(500);
    expect(clock.now()).toBeCloseTo(at + 0.5, 6);
    // No more sound is asked for, and a stop still answers the position reached.
    const asked = m.calls.length;
    await clock.pump();
    expect(m.calls.length).toBe(asked);
    r.wall(250);
    expect(clock.stop()).toBeCloseTo(at + 0.75, 6);
  });

  it('runs on the wall clock while the output is suspended, and says when it starts running', async () => {
    const r = rig({ state: 'suspended' });
    const clock = new SoundClock(r.env);
    let switched = 0;
    clock.onSwitch = () => switched++;
    clock.setMixer(mixer(10).mixer);
    clock.start(4, 10);
    expect(clock.onWallClock).toBe(true);
    expect(clock.now()).toBe(4);
    r.wall(120 + 300);
    expect(clock.now()).toBeCloseTo(4.3, 6);
    r.ctx.state = 'running';
    r.ctx.onstatechange?.();
    expect(switched).toBe(1);
  });

  it('gives up waiting for the first block after 2.5 s', async () => {
    const r = rig();
    const m = mixer(10);
    const clock = new SoundClock(r.env);
    clock.setMixer(m.mixer);
    m.holdBack();
    clock.start(1, 10);
    r.ctx.currentTime = 2;
    r.wall(2000);
    expect(clock.now()).toBe(1);
    r.wall(600);
    expect(clock.now()).toBe(1);
    r.ctx.currentTime = 2.5;
    expect(clock.now()).toBeCloseTo(1.5, 6);
  });
});
