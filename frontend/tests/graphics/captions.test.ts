import { describe, expect, it } from 'vitest';
import { captionCharLimit, captionRepeatsText, phraseEmoji, tokens } from '../../src/graphics/captions';
import { brandCardsAt } from '../../src/graphics/brand';
import { brandKitDefaults } from '../../src/graphics/brandkit';
import { emptyTimeline } from '../../src/edit/model';
import type { FrameScene } from '../../src/render/scene';

describe('caption character limit', () => {
  it.each([
    [{ format: 'feed' }, 20],
    [{ format: 'reel' }, 18],
    [{ format: 'youtube' }, 36],
    [{ format: 'reel', font: 'heavy' }, 13],
    [{ format: 'youtube', font: 'condensed' }, 45],
    [{ format: 'reel', caption: 'minimal' }, 25],
    [{ format: 'youtube', capSize: 4 }, Math.round(36 / Math.sqrt(1.6))],
    [{ format: 'youtube', capSize: 0.1 }, Math.round(36 / Math.sqrt(0.6))],
  ])('%j gives %d', (opts, want) => {
    expect(captionCharLimit(opts)).toBe(want);
  });
});

const phrase = (text: string, s = 0) => {
  const words = text.split(' ').map((w, i) => ({ w, s: s + i * 0.3, e: s + i * 0.3 + 0.25 }));
  return { words, s, e: s + words.length * 0.3 };
};

describe('caption emoji', () => {
  it.each([
    ['a tip for you', '💡'],
    ['tips and tricks', '💡'],
    ['the growth chart', '📈'],
    ['growthy things', '📈'],
    ['we win', '🏆'],
    ['winner takes all', null],
    ['it’s wrong!', '❌'],
    ['Don’t do that', '❌'],
    ['MONEY, money', '💰'],
    ['nothing here', null],
  ])('%s -> %s', (text, want) => {
    expect(phraseEmoji(phrase(text))).toBe(want);
  });
});

describe('repeated text', () => {
  const scene = (phrases: ReturnType<typeof phrase>[], clips: object[]): FrameScene => {
    const tl = emptyTimeline();
    tl.duration = 10;
    tl.tracks[2].clips = clips as never;
    return { tl, opts: {}, phrases, srcDur: 10, faces: null, frame: () => null };
  };

  it('tokenises by punctuation and symbols', () => {
    expect(tokens('Hello, WORLD!! it’s $5 — ok')).toEqual(['hello', 'world', 'it', 's', '5', 'ok']);
  });

  it('leaves a caption out when 60 % of its words are in a visible title or graphic', () => {
    const p = [phrase('the best pizza in town', 1)];
    const title = { id: 'x', kind: 'text', at: 0, dur: 5, tkind: 'hook', text: 'Best pizza in town!' };
    expect(captionRepeatsText(scene(p, [title]), 1.2)).toBe(true);
    expect(captionRepeatsText(scene(p, [{ ...title, text: 'pizza' }]), 1.2)).toBe(false);
    expect(captionRepeatsText(scene(p, [{ ...title, at: 3 }]), 1.2)).toBe(false);
    const gfx = { id: 'g', kind: 'gfx', at: 0, dur: 5, gfx: { kind: 'list', items: [{ label: 'best' }, { text: 'pizza' }], motion: { lines: ['in town', 3] } } };
    expect(captionRepeatsText(scene(p, [gfx]), 1.2)).toBe(true);
  });
});

describe('brand cards', () => {
  const kit = () => ({ ...brandKitDefaults(), intro: { on: true, text: 'Acme', dur: 2 }, outro: { on: true, text: 'Bye', dur: 2.5 } });
  it('shows the opening card opaque, fading over its last 0.35 s', () => {
    expect(brandCardsAt(kit(), 0, 20, null).intro).toBe(1);
    expect(brandCardsAt(kit(), 2 - 0.175, 20, null).intro).toBeCloseTo(0.5, 9);
    expect(brandCardsAt(kit(), 2, 20, null).intro).toBe(0);
    expect(brandCardsAt({ ...kit(), intro: { on: true, text: '  ', dur: 2 } }, 0, 20, null).intro).toBe(0);
  });

  it('ignores malformed saved cards', () => {
    const bad = { ...kit(), intro: { on: true, text: 42, dur: 'x' }, outro: 'nope' } as never;
    expect(brandCardsAt(bad, 0.5, 20, null)).toEqual({ intro: 0, outro: 0, outroTime: 0 });
  });

  it('fades the ending card in, and leaves it out when the video is too short', () => {
    expect(brandCardsAt(kit(), 20 - 2.5 + 0.175, 20, null).outro).toBeCloseTo(0.5, 9);
    expect(brandCardsAt(kit(), 19.9, 20, null).outro).toBe(1);
    expect(brandCardsAt(kit(), 2.9, 3, null).outro).toBe(0);
    expect(brandCardsAt(kit(), 2.95, 3.01, null).outro).toBeGreaterThan(0);
  });
});
