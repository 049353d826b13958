import { describe, expect, it } from 'vitest';
import {
  beatSearchWords,
  beatsFromBrief,
  DEFAULT_END_CARD,
  promoName,
  quotedPhrases,
  splitVoice,
  stripDirections,
  talkThroughBeats,
  voiceFromBrief,
} from '../../src/promo';

const kinds = (beats: { kind: string }[]) => beats.map((b) => b.kind);

describe('reading a brief', () => {
  it('makes the open, the voice shots and the default end card from three items', () => {
    const brief = '1. music alone 3s\n2. voiceover: "Meet the editor that cuts for you. Drop a clip and it is done."\n3. end card';
    const beats = beatsFromBrief(brief);
    expect(kinds(beats)).toEqual(['open', 'shot', 'shot', 'endcard']);
    expect(beats[0]).toMatchObject({ dur: 3, music: 'alone' });
    expect(beats[1]).toMatchObject({ say: 'Meet the editor that cuts for you.', music: 'under', shot: 'meet editor cuts' });
    expect(beats[2].say).toBe('Drop a clip and it is done.');
    expect(beats[3]).toMatchObject({ words: DEFAULT_END_CARD, music: 'drop', dur: 3.5 });
  });

  it('reads devices, lengths and repeated kinds', () => {
    const cases: [string, string[], Record<string, unknown>[]][] = [
      ['1. music alone 2s\n2. the app running on an iPad and a MacBook', ['open', 'device', 'device', 'endcard'], [{}, { device: 'tablet' }, { device: 'laptop' }, {}]],
      ['1. music alone\n2. face montage 4-6 s', ['open', 'montage', 'endcard'], [{ dur: 2 }, { dur: 5, shot: 'face looking at camera' }, {}]],
      ['1. music alone\n2. typing dots then done for 20 s', ['open', 'typing', 'endcard'], [{}, { dur: 4, words: 'Done' }, {}]],
      ['1. music alone\n2. music only 1s\n3. end card "Try it now"', ['open', 'endcard'], [{}, { words: 'Try it now' }]],
    ];
    for (const [brief, want, fields] of cases) {
      const beats = beatsFromBrief(brief);
      expect(kinds(beats), brief).toEqual(want);
      fields.forEach((f, i) => expect(beats[i], brief).toMatchObject(f));
    }
  });

  it('makes a quote card from a phrase in inverted commas', () => {
    const beats = beatsFromBrief('1. voiceover: "People call it \'pure magic\' every day."');
    expect(kinds(beats)).toEqual(['open', 'shot', 'quote', 'endcard']);
    const quote = beats.find((b) => b.kind === 'quote');
    expect(quote).toMatchObject({ words: 'pure magic', say: 'pure magic', dur: 2.2 });
    expect(beats.find((b) => b.kind === 'shot')?.say).toBe('People call it');
  });

  it('falls back to the default promo, and opens a one-item brief with music', () => {
    expect(kinds(beatsFromBrief('make it nice'))).toEqual(['open', 'montage', 'device', 'typing', 'beforeafter', 'endcard']);
    const one = beatsFromBrief('make it nice', { voice: 'Edit anything in one tap.' });
    expect(kinds(one)).toEqual(['open', 'shot', 'endcard']);
    expect(one[0]).toMatchObject({ dur: 1.5, music: 'alone' });
  });
});

describe('brief text readers', () => {
  it('finds the voiceover', () => {
    const cases: [string, string][] = [
      ['Title "Snipora launch video"\nVoiceover below:\n"This is the voice over text."', 'This is the voice over text.'],
      ['Some "quoted words here" and "more quoted words" but "edited with Snipora"', 'quoted words here more quoted words'],
      ['vo: Hello there, friends (soft)', 'Hello there, friends (soft'],
      ['no voice', ''],
    ];
    for (const [brief, want] of cases) expect(voiceFromBrief(brief), brief).toBe(want);
  });

  it('splits the voice and finds quoted phrases', () => {
    expect(splitVoice('One thing. Two things… three - four, five! x')).toEqual(['One thing.', 'Two things', 'three', 'four, five!']);
    expect(quotedPhrases("It's 'so good', they said (‘wow’) 'a'")).toEqual(['so good', 'wow']);
  });

  it('makes search words and names', () => {
    expect(beatSearchWords('You can edit your VIDEOS, anywhere!')).toBe('edit videos anywhere');
    expect(beatSearchWords('it is so')).toBe('people');
    expect(promoName('1. music alone\n2. voiceover "Make videos... that people love, really"')).toBe('Make videos that people love, really');
    expect(promoName('1. launch, quick')).toBe('Launch, quick');
    expect(promoName('')).toBe('Promo');
  });

  it('strips editing directions from the script', () => {
    const brief = 'Welcome to the app.\nZoom in here on the button\nIt is fast.\nadd some transition\nNotes: make it pop\nThis is gone.';
    expect(stripDirections(brief)).toBe('Welcome to the app. It is fast.');
  });

  it('talks through a recording with titles now and then', () => {
    const voice = 'Open the app and pick a clip you like today. Then tap the magic button to start. It works. Your edit is ready in seconds, share it. Done and dusted, friends, see you.';
    const beats = talkThroughBeats(voice, { name: 'Snipora', device: 'tablet' });
    expect(kinds(beats)).toEqual(['open', 'device', 'device', 'title', 'device', 'endcard']);
    expect(beats[0].words).toBe('Snipora');
    expect(beats[2].say).toBe('Then tap the magic button to start. It works.');
    expect(beats[3]).toMatchObject({ words: 'Your edit is ready in seconds, share it', say: 'Your edit is ready in seconds, share it.' });
    expect(beats[4].device).toBe('tablet');
    expect(beats.at(-1)?.words).toBe('Try Snipora today');
    const silent = talkThroughBeats('', { voiceDur: 20 });
    expect(kinds(silent)).toEqual(['open', 'device', 'device', 'device', 'device', 'endcard']);
    expect(silent[1].dur).toBe(5);
    expect(silent.at(-1)?.words).toBe('Link in bio');
  });
});
