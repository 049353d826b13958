import { beforeEach, describe, expect, it } from 'vitest';
import { packetRate, snapFps } from '../../src/media/input';
import { Resampler } from '../../src/media/resample';
import { SoundAssembler, envelopeLength, type SoundSink } from '../../src/media/decode';
import { findSilences } from '../../src/media/silences';
import { tierName, tierRecord, resetTier } from '../../src/media/tier';
import { blockLimit } from '../../src/media/soundcache';
import { proxyPlan } from '../../src/media/proxy';
import { blurRadius, filterText, hasColourAdjust } from '../../src/media/filters';

describe('frame rate', () => {
  it.each([
    [24.3, 24],
    [33.2, 33],
    [4, 30],
    [5, 30],
    [23.98, 23.976],
    [29.975, 29.97],
    [29.99, 30],
    [59.9, 59.94],
    [47.6, 48],
    [45, 45],
    [75, 75],
    [119.5, 119.88],
  ])('%d fps measured gives %d', (measured, want) => expect(snapFps(measured)).toBe(want));

  it('a tie goes to the earlier rate of the list', () => expect(snapFps(29.985)).toBe(29.97));

  it('counts packets over the span of their time stamps in any order', () => {
    const stamps = Array.from({ length: 90 }, (_, i) => i / 25);
    expect(packetRate([...stamps].reverse())).toBeCloseTo(25, 9);
    expect(packetRate([1])).toBe(0);
  });
});

function noise(n: number, seed = 1): Float32Array {
  let x = seed;
  const out = new Float32Array(n);
  for (let i = 0; i < n; i++) {
    x = (x * 48271) % 2147483647;
    out[i] = (x / 2147483647) * 2 - 1;
  }
  return out;
}

function join(parts: Float32Array[]): Float32Array {
  const out = new Float32Array(parts.reduce((a, p) => a + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

describe('resampler', () => {
  it.each([44_100, 22_050, 32_000, 96_000, 8_000])('gives the same samples chunked and in one go from %d Hz', (rate) => {
    const input = noise(50_000, rate);
    const whole = new Resampler(rate).push(input);
    const r = new Resampler(rate);
    const parts: Float32Array[] = [];
    const sizes = [1, 2, 3, 1024, 7, 4096, 333, 1, 10_000];
    for (let at = 0, k = 0; at < input.length; k++) {
      const n = sizes[k % sizes.length];
      parts.push(r.push(input.subarray(at, at + n)));
      at += n;
    }
    const chunked = join(parts);
    expect(chunked.length).toBe(whole.length);
    expect(Array.from(chunked)).toEqual(Array.from(whole));
    expect(Math.abs(whole.length - (input.length * 48_000) / rate)).toBeLessThan((3 * 48_000) / rate + 2);
  });

  it('follows a sine closely and copies at equal rates', () => {
    const rate = 44_100;
    const input = Float32Array.from({ length: 44_100 }, (_, i) => Math.sin((2 * Math.PI * 440 * i) / rate));
    const out = new Resampler(rate).push(input);
    let worst = 0;
    for (let i = 10; i < out.length - 10; i++) worst = Math.max(worst, Math.abs(out[i] - Math.sin((2 * Math.PI * 440 * i) / 48_000)));
    expect(worst).toBeLessThan(1e-3);
    const same = Float32Array.from([1, 2, 3]);
    expect(Array.from(new Resampler(48_000).push(same))).toEqual([1, 2, 3]);
  });
});

function memorySink() {
  const state = { channels: 0, samples: [] as number[], writes: 0 };
  const make = async (channels: number): Promise<SoundSink> => {
    state.channels = channels;
    return {
      write: async (b) => {
        state.writes++;
        for (const v of b) state.samples.push(v);
      },
      close: async () => ({ id: 'mem', channels, frames: state.samples.length / channels }),
    };
  };
  return { state, make };
}

const tone = (n: number, f = 220, amp = 0.5, phase = 0) => Float32Array.from({ length: n }, (_, i) => amp * Math.sin((2 * Math.PI * f * i) / 48_000 + phase));

describe('sound assembly', () => {
  it('stores identical left and right as mono, different ones as stereo', async () => {
    for (const [right, channels] of [
      [(l: Float32Array) => l, 1],
      [(l: Float32Array) => tone(l.length, 330), 2],
    ] as const) {
      const sink = memorySink();
      const asm = new SoundAssembler(2, 48_000, 10, sink.make);
      for (let t = 0; t < 10; t += 0.5) {
        const l = tone(24_000, 220, 0.5, t);
        await asm.push([l, right(l)], t);
      }
      const { ref } = await asm.finish();
      expect(sink.state.channels).toBe(channels);
      expect(ref.frames).toBe(480_000);
    }
  });

  it('fills a 1 s gap with 48,000 silent frames and leaves a 40 ms one alone', async () => {
    for (const [gap, filled] of [
      [1, 48_000],
      [0.04, 0],
    ]) {
      const sink = memorySink();
      const asm = new SoundAssembler(1, 48_000, 3, sink.make);
      await asm.push([tone(48_000)], 0);
      await asm.push([tone(48_000)], 1 + gap);
      await asm.finish();
      const s = sink.state.samples;
      expect(s.length).toBe(96_000 + filled);
      const zeros = s.slice(48_000, 48_000 + filled);
      expect(zeros.every((v) => v === 0)).toBe(true);
      expect(s[48_000 + filled + 100]).not.toBe(0);
    }
  });

  it('caps a gap at ten minutes', async () => {
    const sink = memorySink();
    const asm = new SoundAssembler(1, 48_000, 1000, sink.make);
    await asm.push([tone(10)], 0);
    await asm.push([tone(10)], 900);
    expect(asm.frames).toBe(20 + 28_800_000);
  });

  it('writes an envelope of 20 ms windows of the mid signal', async () => {
    const sink = memorySink();
    const asm = new SoundAssembler(2, 48_000, 1, sink.make);
    const l = new Float32Array(48_000).fill(0.5);
    const r = new Float32Array(48_000).fill(-0.5);
    l.fill(0.25, 24_000);
    r.fill(0.25, 24_000);
    await asm.push([l, r], 0);
    const { env } = await asm.finish();
    expect(env.length).toBe(envelopeLength(1));
    expect(env.length).toBe(51);
    expect(env[0]).toBeCloseTo(-100, 3); // L + R cancel
    expect(env[30]).toBeCloseTo(10 * Math.log10(0.0625 + 1e-10), 4);
    expect(env[50]).toBe(-100); // never reached
    expect(sink.state.channels).toBe(2);
  });

  it('follows a buffer rate that differs from the container', async () => {
    const sink = memorySink();
    const asm = new SoundAssembler(1, 24_000, 2, sink.make);
    await asm.push([new Float32Array(48_000).fill(0.1)], 0, 48_000);
    await asm.push([new Float32Array(44_100).fill(0.1)], 1, 44_100);
    const { ref } = await asm.finish();
    expect(Math.abs(ref.frames - 96_000)).toBeLessThan(8);
  });

  it('decides a sound shorter than 8 s at the end', async () => {
    const sink = memorySink();
    const asm = new SoundAssembler(1, 44_100, 0.5, sink.make);
    await asm.push([new Float32Array(22_050).fill(0.1)], 0);
    const { ref } = await asm.finish();
    expect(ref.channels).toBe(1);
    expect(Math.abs(ref.frames - 24_000)).toBeLessThan(4);
  });
});

describe('silences', () => {
  it('finds none when every window is -100 dB', () => expect(findSilences(new Float32Array(500).fill(-100))).toEqual([]));

  it('finds quiet runs of at least the minimum length', () => {
    const env = new Float32Array(300).fill(-20);
    env.fill(-60, 50, 100); // 1 s
    env.fill(-60, 150, 160); // 0.2 s
    env.fill(-100, 200, 230); // 0.6 s never reached counts as quiet
    const found = findSilences(env);
    expect(found.length).toBe(2);
    [[1, 2], [4, 4.6]].forEach(([a, b], i) => {
      expect(found[i][0]).toBeCloseTo(a, 9);
      expect(found[i][1]).toBeCloseTo(b, 9);
    });
    expect(findSilences(env, 0.2).length).toBe(3);
  });
});

describe('device tier', () => {
  beforeEach(() => resetTier());

  it.each([
    [8, 16, 0, 'mid'],
    [8, 16, 120, 'high'],
    [8, 16, 89, 'mid'],
    [4, 64, 200, 'low'],
    [16, 4.9, 200, 'low'],
    [16, 32, 30, 'low'],
    [7, 32, 200, 'mid'],
    [8, 11.9, 200, 'mid'],
  ])('%d cores, %d GB, %d fps is %s', (cores, ram, fps, want) => expect(tierName(cores, ram, fps)).toBe(want));

  it.each([
    ['low', 4, 8, { previewLong: 640, proxyAbove: 1280, parallelSaves: 1, readCacheMB: 16, decodePool: 2 }],
    ['mid', 8, 16, { previewLong: 960, proxyAbove: 1920, parallelSaves: 1, readCacheMB: 32, decodePool: 3 }],
    ['high', 8, 16, { previewLong: 1280, proxyAbove: 3840, parallelSaves: 2, readCacheMB: 64, decodePool: 4 }],
    ['high', 12, 32, { parallelSaves: 3 }],
    ['high', 11, 32, { parallelSaves: 2 }],
  ] as const)('the %s record with %d cores and %d GB', (tier, cores, ram, want) => {
    expect(tierRecord(tier, cores, ram, 0)).toMatchObject({ tier, cores, ramGB: ram, ...want });
  });

  it('keeps 22, 44 or 87 sound blocks', () => expect([16, 32, 64].map((mb) => blockLimit(mb))).toEqual([22, 44, 87]));
});

describe('preview proxy decision', () => {
  const mid = tierRecord('mid', 8, 16, 60);
  const low = tierRecord('low', 4, 8, 60);
  const high = tierRecord('high', 8, 16, 120);
  const src = { path: '/v/My clip (1).mov' };
  it.each([
    ['4K 30 fps on mid', mid, { width: 3840, height: 2160, fps: 30, duration: 10 }, '1280x720'],
    ['1080p 60 fps on mid', mid, { width: 1920, height: 1080, fps: 60, duration: 10 }, '1280x720'],
    ['1080p 30 fps on mid', mid, { width: 1920, height: 1080, fps: 30, duration: 10 }, null],
    ['upright 4K 60 fps on high', high, { width: 2160, height: 3840, fps: 60, duration: 10 }, '1080x1920'],
    ['720p 30 fps, long, on low', low, { width: 1280, height: 720, fps: 30, duration: 601 }, '1280x720'],
    ['720p 30 fps, short, on low', low, { width: 1280, height: 720, fps: 30, duration: 600 }, null],
    ['odd size scaled to even', mid, { width: 3000, height: 1687, fps: 30, duration: 10 }, '1280x720'],
  ])('%s', (_, tier, v, want) => {
    const plan = proxyPlan(src, { ...v, hasAudio: true }, tier);
    expect(plan ? `${plan.width}x${plan.height}` : null).toBe(want);
  });

  it('names the work file after the source, duration and size', () => {
    const plan = proxyPlan(src, { width: 3840, height: 2160, fps: 30, duration: 12.34, hasAudio: true }, mid);
    expect(plan?.name).toBe('My_clip_1_.mov-12.3-1280x720.mp4');
    expect(proxyPlan({ file: new Blob([]) }, { width: 3840, height: 2160, fps: 30, duration: 1, hasAudio: true }, mid)).toBeNull();
  });
});

describe('picture filters', () => {
  it.each([
    [{ bright: 0.1, contrast: 0, sat: -0.25, blur: 0 }, 0, true, 'brightness(1.100) saturate(0.750)'],
    [{ bright: 0.1 }, 2, false, 'blur(2.0px)'],
    [{ contrast: 0.2 }, 0.05, true, 'contrast(1.200)'],
    [{}, 0, true, 'none'],
    [null, 3.25, true, 'blur(3.3px)'],
    [null, 0, true, 'none'],
  ])('%j with blur %d, colour %s', (adjust, blur, colour, want) => expect(filterText(adjust, blur, colour)).toBe(want));

  it('rebuilds the text when an adjustment changes', () => {
    const a = { bright: 0.2 };
    expect(filterText(a, 0, true)).toBe('brightness(1.200)');
    a.bright = 0.3;
    expect(filterText(a, 0, true)).toBe('brightness(1.300)');
  });

  it('rates adjustments and blur', () => {
    expect(hasColourAdjust({ blur: 1 })).toBe(false);
    expect(hasColourAdjust({ sat: 0.1 })).toBe(true);
    expect(blurRadius({ blur: 0.5 }, 1920, 1080)).toBeCloseTo(13.5);
  });
});
