import { beforeEach, describe, expect, it } from 'vitest';
import type { SoundCacheRef } from '../../src/bridge/commands';
import { emptyTimeline, type Timeline, type TimelineClip } from '../../src/edit/model';
import { AudioMixer, CEILING, clearLoudnessCache, duckEnvelope, loudnessOf, type ReadFrames } from '../../src/mix/mixer';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

const F = 48_000;

// Sound caches as arrays held by the test.
function store() {
  const caches = new Map<string, Float32Array>();
  const read: ReadFrames = async (ref, start, count) => {
    const data = caches.get(ref.id)!;
    const out = new Float32Array(count * ref.channels);
    const from = start * ref.channels;
    out.set(data.subarray(Math.max(0, from), Math.min(data.length, from + out.length)));
    return out;
  };
  const add = (id: string, seconds: number, value: (i: number) => number, channels = 1): SoundCacheRef => {
    const frames = Math.round(seconds * F);
    const data = new Float32Array(frames * channels);
    for (let i = 0; i < data.length; i++) data[i] = value(Math.floor(i / channels));
    caches.set(id, data);
    return { id, channels, frames };
  };
  return { read, add };
}

const square = (amp: number) => (i: number) => (Math.floor(i / 24) % 2 ? amp : -amp);
const db = (amp: number) => 20 * Math.log10(amp);

function withMusic(tl: Timeline, clip: Partial<TimelineClip>): Timeline {
  tl.tracks[3].clips = [{ id: 'm', kind: 'audio', src: 'song', at: 0, dur: tl.duration, in: 0, ...clip }];
  return tl;
}

beforeEach(() => clearLoudnessCache());

describe('loudness and ducking', () => {
  it('measures the 70th percentile of one-second windows', async () => {
    const s = store();
    const ref = s.add('a', 10, (i) => (i < 2 * F ? 0.01 : 0.5) * (i % 2 ? 1 : -1));
    expect(await loudnessOf(ref, s.read)).toBeCloseTo(db(0.5), 3);
    expect(await loudnessOf(s.add('q', 3, () => 0), s.read)).toBe(-20);
  });

  it('keeps bed music ducked over a 1 s pause and lets it rise in a 2 s pause', () => {
    const short = duckEnvelope([[0, 3], [4, 7]], 8, 'bed');
    expect(Math.max(...short.slice(300, 400))).toBeCloseTo(-18, 1);
    const long = duckEnvelope([[0, 3], [5, 8]], 9, 'bed');
    const top = Math.max(...long.slice(300, 500));
    expect(top).toBeGreaterThan(-11);
    expect(top).toBeLessThan(-10);
    expect(long[320]).toBeCloseTo(-18, 1);
  });

  it('starts ducking 0.18 s before speech and lets go 0.25 s after it, on an hour as on a minute', () => {
    for (const duration of [10, 3600]) {
      const env = duckEnvelope([[5, 6]], duration, 'bed');
      // Speech fills cells 500..599: the music falls from cell 482 and rises again after 624.
      expect(env[481]).toBe(-10);
      expect(env[482]).toBeLessThan(-10);
      let rise = 483;
      while (env[rise] <= env[rise - 1]) rise++;
      expect(rise).toBe(625);
      expect(env[1000]).toBeCloseTo(-10, 2);
    }
  });
});

describe('mixing', () => {
  it('cuts the voice as the main track is cut, fading each span', async () => {
    const s = store();
    const voice = s.add('v', 10, (i) => i / F / 100);
    const tl = timelineOf([{ ...mainClip('a', 0, 1), in: 2 }, { ...mainClip('b', 1, 1), in: 6 }]);
    const mixer = new AudioMixer(tl, { voice, layers: {} }, null, 'bed', s.read);
    expect(mixer.frames).toBe(2 * F);
    const [l, r] = await mixer.render(0, 2 * F);
    expect(l[F / 2]).toBeCloseTo(2.5 / 100, 4);
    expect(r[F + F / 2]).toBeCloseTo(6.5 / 100, 4);
    expect(Math.abs(l[0])).toBeLessThan(0.001);
    expect(Math.abs(l[F])).toBeLessThan(0.001);
  });

  it('plays music alone at min(2, vol / 0.35) of the voice level, never ducked', async () => {
    const s = store();
    const song = s.add('song', 10, square(0.05));
    const tl = withMusic(timelineOf([mainClip('a', 0, 10)]), { vol: 0.35 });
    tl.tracks[0].clips = [];
    const mixer = new AudioMixer(tl, { voice: null, layers: { song: { ref: song, duration: 10 } } }, null, 'bed', s.read);
    expect(mixer.solo).toBe(true);
    const [l] = await mixer.render(5 * F, 4800);
    expect(Math.abs(l[100])).toBeCloseTo(Math.pow(10, -16 / 20), 3);
  });

  it('loops music shorter than its clip and ducks it under speech', async () => {
    const s = store();
    const voice = s.add('v', 10, square(0.1));
    const song = s.add('song', 2, square(0.1));
    const tl = withMusic(timelineOf([mainClip('a', 0, 10)]), { vol: 1 });
    const mixer = new AudioMixer(tl, { voice, layers: { song: { ref: song, duration: 2 } } }, transcript(words('hello@0-9.5')), 'bed', s.read);
    const [l] = await mixer.render(5 * F, 480);
    // voice 0.1 + music at voice loudness ducked by 18 dB, same sign
    expect(Math.abs(l[10])).toBeCloseTo(0.1 + 0.1 * Math.pow(10, -18 / 20), 3);
  });

  it('pulls the music to nothing under a voice peak and clips at the ceiling', async () => {
    const s = store();
    const voice = s.add('v', 2, (i) => (i >= F && i < F + 480 ? 0.95 : 0.05));
    const song = s.add('song', 2, () => 0.3);
    const tl = withMusic(timelineOf([mainClip('a', 0, 2)]), {});
    const mixer = new AudioMixer(tl, { voice, layers: { song: { ref: song, duration: 2 } } }, null, 'bed', s.read);
    const [l] = await mixer.render(0, 2 * F);
    expect(l[F + 10]).toBe(Math.fround(CEILING));
    expect(Math.max(...l)).toBeLessThanOrEqual(Math.fround(CEILING));
    // right after the peak the music comes back slowly (0.1 s time constant)
    expect(l[F + 480] - 0.05).toBeLessThan(0.01);
  });

  it('carries the limiter gain from block to block until reset', async () => {
    const s = store();
    const voice = s.add('v', 2, (i) => (i < 480 ? 0.95 : 0.05));
    const song = s.add('song', 2, () => 0.3);
    const tl = withMusic(timelineOf([mainClip('a', 0, 2)]), {});
    const mixer = new AudioMixer(tl, { voice, layers: { song: { ref: song, duration: 2 } } }, null, 'bed', s.read);
    await mixer.render(0, 480);
    const [held] = await mixer.render(480, 1);
    mixer.reset();
    const [fresh] = await mixer.render(480, 1);
    expect(held[0]).toBeLessThan(fresh[0]);
  });

  it('leaves out a muted main track and layers without frames', async () => {
    const s = store();
    const voice = s.add('v', 1, () => 0.5);
    const tl = timelineOf([mainClip('a', 0, 1)]);
    tl.tracks[0].muted = true;
    withMusic(tl, { src: 'gone' });
    const mixer = new AudioMixer(tl, { voice, layers: { gone: { ref: { id: 'x', channels: 1, frames: 0 }, duration: 0 } } }, null, 'bed', s.read);
    const [l] = await mixer.render(0, 4800);
    expect(l.every((v) => v === 0)).toBe(true);
    expect(emptyTimeline().tracks.length).toBe(4);
  });
});
