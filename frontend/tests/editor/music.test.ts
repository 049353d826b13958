import { describe, expect, it } from 'vitest';
import type { ProjectRecord } from '../../src/edit/model';
import { musicChooser, recentWith } from '../../src/editor/music';
import { mainClip, timelineOf } from '../edit/helpers';
import { beatGrid } from '../../src/mix/tempo';
import { promoTimeline, readBeats } from '../../src/promo';

// Decaying clicks every 60 / bpm seconds from `first`, as 16 kHz mono.
function clicks(bpm: number, seconds: number, first: number): Float32Array {
  const rate = 16_000;
  const out = new Float32Array(seconds * rate);
  for (let t = first; t < seconds; t += 60 / bpm) {
    const at = Math.round(t * rate);
    for (let i = 0; i < rate * 0.03 && at + i < out.length; i++) out[at + i] = 0.8 * Math.sin(i * 1.7) * Math.exp(-i / (rate * 0.006));
  }
  return out;
}

// A promo of three silent cards on the even 120-bpm grid, without music.
function promo(): ProjectRecord {
  const beats = readBeats([{ kind: 'open', dur: 2 }, { kind: 'typing', dur: 2.4 }, { kind: 'endcard', dur: 3.5 }]);
  const grid = beatGrid(120, 60);
  const { tl } = promoTimeline(beats, { media: {}, voice: null, music: null, grid });
  return { id: 'p', tl, media: {}, layers: {}, opts: {}, info: { duration: tl.duration }, promo: { brief: '', beats, bpm: 120, grid, look: {} } } as unknown as ProjectRecord;
}

describe('choosing music', () => {
  it('the latest choice wins over a slower earlier one', async () => {
    const waits: Record<string, (v: { ref: unknown; duration: number }) => void> = {};
    const choose = musicChooser((key) => new Promise((r) => (waits[key] = r)));
    const p = { id: 'p', tl: timelineOf([mainClip('m', 0, 10)]), media: {}, layers: {}, opts: { musicVol: 0.3 } } as unknown as ProjectRecord;
    const slow = choose(p, { key: 'music:a', name: 'A', url: '/a' });
    const fast = choose(p, { key: 'music:b', name: 'B', url: '/b' });
    waits['music:b']({ ref: { id: 'b' }, duration: 60 });
    const got = await fast;
    waits['music:a']({ ref: { id: 'a' }, duration: 60 });
    expect(await slow).toBeNull();
    const music = got!.tl.tracks.find((t) => t.id === 'music')!.clips;
    expect(music.map((c) => [c.src, c.vol])).toEqual([['music:b', 0.3]]);
    expect(Object.keys(got!.layers)).toEqual(['music:b']);
  });

  it("moves a promo's beats onto the chosen track's beat, and back to the even grid without music", async () => {
    const p = promo();
    const cardsAt = (x: ProjectRecord) => x.tl.tracks.find((t) => t.id === 'cards')!.clips.map((c) => c.at);
    expect(cardsAt(p)).toEqual([0, 2, 4.5]);
    const ref = { id: 'm', channels: 2, frames: 48_000 * 60 };
    const heard: number[][] = [];
    // The track beats at 100 bpm from 0.1 s: 1.9, 4.3 and 7.9 are on its grid.
    const choose = musicChooser(
      async () => ({ ref, duration: 60 }),
      async (_ref, from, to) => {
        heard.push([from, to]);
        return clicks(100, 60, 0.1);
      },
    );
    const got = (await choose(p, { key: 'lib:calm', name: 'Calm', url: '/calm.mp3' }))!;
    expect(heard).toEqual([[0, 60]]);
    expect(got.promo!.bpm).toBeCloseTo(100, 0);
    expect(cardsAt(got)).toEqual([0, 1.9, 4.3]);
    expect(got.tl.duration).toBeCloseTo(7.9, 3);
    expect(got.info.duration).toBe(got.tl.duration);
    // Planned over the promo's length + 30 s.
    expect(got.promo!.grid.at(-1)!).toBeGreaterThan(p.tl.duration + 30 - 0.6);
    const music = got.tl.tracks.find((t) => t.id === 'music')!.clips;
    expect(music.map((c) => [c.src, c.at, c.dur])).toEqual([['lib:calm', 0, got.tl.duration]]);
    expect(Object.keys(got.layers)).toEqual(['lib:calm']);

    const none = (await choose(got, null))!;
    expect(none.tl.tracks.some((t) => t.id === 'music')).toBe(false);
    expect(none.promo!.bpm).toBe(120);
    expect(cardsAt(none)).toEqual([0, 2, 4.5]);
  });

  it('recent music keeps 12, newest first', () => {
    const keys = Array.from({ length: 12 }, (_, i) => 'k' + i);
    expect(recentWith(keys, 'k5')).toEqual(['k5', ...keys.filter((k) => k !== 'k5')]);
    expect(recentWith(keys, 'new')).toHaveLength(12);
    expect(recentWith(keys, 'new')[0]).toBe('new');
  });
});
