import { describe, expect, it } from 'vitest';
import { defaultSettings } from '../../src/bridge';
import { presetOptions } from '../../src/edit/options';
import type { MediaItem } from '../../src/make/rights';
import { assignFootage, makePromo, readBeats, rebuildPromo, voiceTranscripts, type BeatCard } from '../../src/promo';
import { fakeCore } from '../make/fake';

describe('making a promo without AI', () => {
  it('reads the brief by rules and stores the promo with its beats', async () => {
    fakeCore({ store_get: () => null, library_list: () => [], music_catalog: () => [] });
    const steps: string[] = [];
    const project = await makePromo({
      brief: '1. music alone 2s\n2. typing dots then done\n3. end card "Try Snipora"',
      opts: presetOptions('promo', 'reel'),
      s: defaultSettings(),
      pool: [],
      onStep: (k) => steps.push(k),
    });
    expect(steps).toEqual(['listen', 'decide', 'build', 'broll']);
    expect(project.promo).toMatchObject({ bpm: 120 });
    expect((project.promo as { beats: { kind: string }[] }).beats.map((b) => b.kind)).toEqual(['open', 'typing', 'endcard']);
    expect(project.tl.tracks.map((t) => t.id)).toEqual(['main', 'cards', 'sfx']);
    expect(project.info).toMatchObject({ width: 1080, height: 1920, hasAudio: false });
    expect(project.notes).toContain('No music yet: add a track in Music and the beats move onto its beat.');
    const cards = project.tl.tracks.find((t) => t.id === 'cards')!.clips.map((c) => (c.beat as BeatCard).kind);
    expect(cards).toEqual(['open', 'typing', 'endcard']);
    // A rebuild after an edit keeps the user's own tracks.
    const own = { ...project, tl: { ...project.tl, tracks: [...project.tl.tracks, { id: 'mine', kind: 'video' as const, name: 'Mine', clips: [] }] } };
    const rebuilt = rebuildPromo(own, readBeats([{ kind: 'title', words: 'Hi', dur: 2 }]));
    expect(rebuilt.tl.tracks.map((t) => t.id)).toContain('mine');
    expect(rebuilt.info.duration).toBe(rebuilt.tl.duration);
    expect(voiceTranscripts(project)).toEqual({});
  });
});

describe('footage by name', () => {
  it('gives each beat the footage its name asks for', () => {
    const item = (name: string, type: MediaItem['type'] = 'video'): MediaItem => ({ key: name, name, type });
    const beats = readBeats([{ kind: 'device' }, { kind: 'beforeafter' }, { kind: 'montage' }, { kind: 'shot' }]);
    assignFootage(beats, [item('raw.mov'), item('final cut.mov'), item('app demo.mov'), item('selfie.jpg', 'image'), item('beach.mov')]);
    expect(beats.map((b) => b.media)).toEqual([['app demo.mov'], ['raw.mov', 'final cut.mov'], ['selfie.jpg'], ['beach.mov']]);
  });
});

describe('voice words on the timeline', () => {
  it('moves the words of each voice clip to where it plays, clamped to the clip', async () => {
    const { voiceWordsOnTimeline, transcriptList } = await import('../../src/promo');
    const words = [
      { w: 'one', s: 1, e: 1.4 },
      { w: 'two', s: 1.5, e: 2.1 },
      { w: 'three', s: 5, e: 5.5 },
    ];
    const project = {
      transcript: { words, sentences: [], language: 'en' },
      promo: { brief: '', beats: [], bpm: 120, grid: [], look: {} },
      layers: {},
      media: {},
      tl: { duration: 10, tracks: [{ id: 'voice', kind: 'audio', name: 'Voiceover', role: 'voice', clips: [{ id: 'v', kind: 'audio', src: 'voice:a', in: 1, at: 4, dur: 1.08 }] }] },
    } as unknown as Parameters<typeof voiceWordsOnTimeline>[0];
    // "two" ends 0.02 s past the clip: kept and clamped; "three" lies outside.
    expect(voiceWordsOnTimeline(project)).toEqual([
      { w: 'one', s: 4, e: 4.4 },
      { w: 'two', s: 4.5, e: 5.08 },
    ]);
    expect(transcriptList(project).map((t) => [t.key, t.label])).toEqual([['voice:a', 'Voiceover']]);
  });
});

describe('montage faces', () => {
  it('keeps every picture when there is no face finder', async () => {
    const { montageFaces } = await import('../../src/promo');
    expect(await montageFaces(['a', 'b'], {}, null)).toEqual(['a', 'b']);
  });
});
