// A screen recording's taps and pictures in the promo maker: the click finder and the frames of
// the recording are the graphics catalogue's, stood in for here.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultSettings } from '../../src/bridge';
import { presetOptions } from '../../src/edit/options';
import type { MediaItem } from '../../src/make/rights';
import { makePromo, type PromoBeat } from '../../src/promo';
import { fakeCore } from '../make/fake';

const clicks = vi.hoisted(() => ({
  taps: null as { t: number; x: number; y: number; strength: number }[] | null,
  asked: [] as { dur: number }[],
  looked: [] as number[][],
}));

vi.mock('../../src/gfx/clicks', async (actual) => {
  const real = await actual<typeof import('../../src/gfx/clicks')>();
  return {
    ...real,
    findClicks: async (clip: { dur: number }) => {
      clicks.asked.push({ dur: clip.dur });
      return clicks.taps;
    },
    framesForLook: async (_source: unknown, times: number[]) => {
      clicks.looked.push(times);
      return times.map((t) => ({ t, img: 'data:image/jpeg;base64,AAAA' + Math.round(t * 10) }));
    },
  };
});

const recording: MediaItem = { key: 'rec:demo.mp4', name: 'demo.mp4', path: '/tmp/demo.mp4', type: 'video', dur: 20 };

// The planner's answer: one device beat without taps, one with its own.
const plan = {
  beats: [
    { kind: 'device', words: '', say: '', dur: 4, music: 'rise', shot: '', device: 'phone', from: 0, taps: [] },
    { kind: 'device', words: '', say: '', dur: 4, music: 'rise', shot: '', device: 'phone', from: 8, taps: [{ t: 9, x: 0.2, y: 0.3, hold: 0 }] },
    { kind: 'endcard', words: '', say: '', dur: 3, music: 'drop', shot: '', device: '', from: -1, taps: [] },
  ],
  mood: 'chill',
};

function core(answer: unknown = plan) {
  return fakeCore({ store_get: () => null, library_list: () => [], music_catalog: () => [], ai_chat_images: () => JSON.stringify(answer), ai_chat: () => JSON.stringify(answer) });
}

const make = (s = { ...defaultSettings(), keys: { openai: 'sk-test' } }, rec: MediaItem = recording) =>
  makePromo({ brief: 'A demo of my app', recording: rec, opts: presetOptions('promo', 'reel'), s, pool: [], onStep: () => undefined });

const beatsOf = (p: Awaited<ReturnType<typeof make>>) => (p.promo as { beats: PromoBeat[] }).beats;

beforeEach(() => {
  clicks.taps = [
    { t: 2.34567, x: 0.12345, y: 0.87654, strength: 9 },
    { t: 11.5, x: 0.5, y: 0.5, strength: 4 },
  ];
  clicks.asked = [];
  clicks.looked = [];
});

describe('a screen recording in the promo maker', () => {
  it('shows the planner its moments and pictures, and gives its taps to device beats without their own', async () => {
    const fake = core();
    const project = await make();
    expect(clicks.asked).toEqual([{ dur: 20 }]);
    // Just after each tap and every 3 s.
    expect(clicks.looked).toHaveLength(1);
    expect(clicks.looked[0]).toContain(2.95);
    expect(clicks.looked[0]).toContain(12.1);
    const [ask] = fake.calls.filter((c) => c.command === 'ai_chat_images');
    expect(ask, 'a picture request').toBeTruthy();
    expect((ask.args.images as string[]).length).toBe(clicks.looked[0].length);
    expect(String(ask.args.user)).toContain('Its moments: 2.4s (0.12, 0.88), 11.5s (0.50, 0.50).');
    expect(String(ask.args.user)).toContain('picture 1 = ');
    const [first, second] = beatsOf(project);
    expect(first.media).toEqual([recording.key]);
    expect(first.taps).toEqual([
      { t: 2.35, x: 0.123, y: 0.877 },
      { t: 11.5, x: 0.5, y: 0.5 },
    ]);
    expect(second.taps).toEqual([{ t: 9, x: 0.2, y: 0.3 }]);
    // The device shots on the timeline carry the taps inside their part of the recording.
    const shots = project.tl.tracks.find((t) => t.id === 'beats')!.clips.filter((c) => c.src === recording.key);
    expect(shots.length).toBeGreaterThan(0);

    // A planner that takes no pictures is neither sent nor told of any.
    clicks.looked = [];
    const groq = core();
    await make({ ...defaultSettings(), keys: { groq: 'gsk-test' } });
    expect(clicks.looked).toEqual([]);
    const [plain] = groq.calls.filter((c) => c.command === 'ai_chat');
    expect(String(plain.args.user)).toContain('Its moments: 2.4s');
    expect(String(plain.args.user)).not.toContain('The pictures show');
  });

  it('asks without pictures when there is no picture to show, and searches an unknown length over 600 s', async () => {
    clicks.taps = null;
    const fake = core();
    // No path, no address: the length cannot be read and the recording cannot be decoded.
    const project = await make(undefined, { key: 'rec:x.mp4', name: 'x.mp4', type: 'video' });
    expect(clicks.asked).toEqual([{ dur: 600 }]);
    expect(clicks.looked).toEqual([]);
    expect(fake.count('ai_chat_images')).toBe(0);
    const [ask] = fake.calls.filter((c) => c.command === 'ai_chat');
    expect(String(ask.args.user)).toContain('Its moments: none found.');
    expect(beatsOf(project)[0].taps).toBeUndefined();
  });

  it('reads a talk-through by rules without AI, with the taps, and notes directions it cannot follow', async () => {
    const fake = core();
    const brief = 'Open the app and pick a clip. Then share it with friends.\nDirections: zoom in on the share button.';
    const project = await makePromo({ brief, recording, opts: presetOptions('promo', 'reel'), s: defaultSettings(), pool: [], onStep: () => undefined });
    expect(fake.count('ai_chat') + fake.count('ai_chat_images')).toBe(0);
    expect(clicks.looked).toEqual([]);
    const beats = beatsOf(project);
    expect(beats.map((b) => b.kind)).toEqual(['open', 'device', 'endcard']);
    // The directions are not part of what is said.
    expect(beats[1].say).toBe('Open the app and pick a clip. Then share it with friends.');
    expect(beats[1].taps).toEqual([{ t: 2.35, x: 0.123, y: 0.877 }, { t: 11.5, x: 0.5, y: 0.5 }]);
    expect(project.notes).toContain('Your directions need AI: turn it on in Profile, then make it again. For now it is a talk-through.');
    // A brief without directions gets no such note.
    const plain = await make(defaultSettings());
    expect(plain.notes.some((n) => n.startsWith('Your directions need AI'))).toBe(false);
  });
});
