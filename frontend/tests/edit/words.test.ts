import { afterEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../src/bridge/transport';
import { clipsFromLongVideo, soundInputs } from '../../src/edit/clips';
import type { ProjectRecord } from '../../src/edit/model';
import { presetOptions } from '../../src/edit/options';
import { transcribeDecoded } from '../../src/edit/transcript';
import { alignScript, durationPhrase, editDistance, restorePunctuation, spellingSimilarity, splitAtSentenceEnds } from '../../src/edit/words';
import { installFakeCore } from '../media/fakecore';
import { mainClip, timelineOf, transcript, words } from './helpers';

afterEach(() => setTransport(null));

const texts = (ws: { w: string }[]) => ws.map((w) => w.w).join(' ');

describe('promo word functions', () => {
  it.each([
    ['kitten', 'sitting', 3],
    ['', 'abc', 3],
    ['same', 'same', 0],
  ])('editDistance(%s, %s) = %d', (a, b, d) => expect(editDistance(a, b)).toBe(d));

  it('rates spelling similarity', () => {
    expect(spellingSimilarity('colour', 'color')).toBeCloseTo(1 - 1 / 6, 9);
    expect(spellingSimilarity('', 'x')).toBe(0);
  });

  it('takes punctuation from the script within four words', () => {
    const ws = words('hello there friends we made it');
    expect(texts(restorePunctuation(ws, 'Hello there, friends! So, we made it.'))).toBe('hello there, friends! we made it.');
  });

  it.each([
    ['spellings from the script', 'the colour is great', 'The color is great.', 'The color is great.'],
    ['two words joined into one', 'face book rocks', 'Facebook rocks', 'Facebook rocks'],
    ['a skipped script word', 'we go now', 'we all go now', 'we go now'],
    ['an extra spoken word', 'we um go', 'we go', 'we um go'],
    ['words past the script', 'one two three', 'one', 'one two three'],
  ])('aligns %s', (_, spoken, script, want) => expect(texts(alignScript(words(spoken), script))).toBe(want));

  it('keeps the times of joined words', () => {
    const got = alignScript(words('face book'), 'Facebook');
    expect(got).toEqual([{ w: 'Facebook', s: 0, e: 0.7 }]);
  });

  it('splits at sentence ends, quotes included', () => {
    expect(splitAtSentenceEnds(words('He said "go." Then? we left')).map(texts)).toEqual(['He said "go."', 'Then?', 'we left']);
  });

  it.each([
    ['in 30 seconds flat', { secs: 30, at: 2 }],
    ['just two minutes', { secs: 120, at: 2 }],
    ['a few hours later', { secs: 28800, at: 2 }],
    ['for an hour', { secs: 3600, at: 2 }],
    ['wait seconds', { secs: 1, at: 1 }],
    ['no time here', null],
  ])('durationPhrase(%s)', (text, want) => expect(durationPhrase(text.split(' '))).toEqual(want));
});

describe('transcribing a decoded sound', () => {
  it('needs a speech provider', async () => {
    await expect(transcribeDecoded({ ref: { id: 'snd-1', channels: 1, frames: 48_000 }, duration: 1 }, { keys: {} } as never)).rejects.toThrow('NO_AI');
  });

  it('trims, drops empty words, lengthens short ones and sorts', async () => {
    const core = installFakeCore();
    core.handlers.transcribe_sound = () => ({ words: [{ w: ' b ', s: 2, e: 2 }, { w: '', s: 1, e: 2 }, { w: 'a', s: 0.5, e: 0.9 }], language: 'en' });
    const t = await transcribeDecoded({ ref: { id: 'snd-1', channels: 2, frames: 96_000 }, duration: 2 }, { keys: { openai: 'k' }, language: '' } as never);
    expect(t.words).toEqual([{ w: 'a', s: 0.5, e: 0.9 }, { w: 'b', s: 2, e: 2.05 }]);
    expect(core.calls[0].args).toMatchObject({ sound: 'snd-1', channels: 2, lang: 'auto', stt: ['openai', 'k'] });
  });
});

describe('clips from a long video', () => {
  const t = transcript(words('One. Two. Three. Four. Five. Six.', 0, 2, 1.5));
  const project = {
    id: 'p1', name: 'Long talk', created: 1, updated: 1, src: {}, info: { width: 1920, height: 1080, duration: 12, hasAudio: true, fps: 30 },
    opts: { ...presetOptions('talking', 'youtube'), accent: '#3DE0FF', brandName: 'Acme', ownShare: 0.6, animShare: 0.5 },
    sound: { raw: { id: 'raw', channels: 1, frames: 1 }, clean: { id: 'clean', channels: 1, frames: 1 }, env: null },
    transcript: t,
    ai: { drop: [1, 4], hot: [{ id: 3, word: 'Four' }], bigwords: [{ id: 0, text: 'X' }], broll: [{ id: 3, query: 'q' }], chapters: [{ id: 0 }], hook: 0, mood: 'calm' },
    tl: timelineOf([mainClip('a', 0, 12)], { music: [{ id: 'm', kind: 'audio', src: 'lib:song', at: 0, dur: 12 }] }),
    media: { k: 1 }, layers: { l: 1 }, notes: ['old note'], faces: null,
  } as unknown as ProjectRecord;

  it('makes one project per clip with the decisions limited to it', () => {
    const [a, b] = clipsFromLongVideo(project, [
      { from: 2, to: 4, title: 'Three to five', hookTitle: 'Look', hashtags: ['x'], score: 80, why: 'strong', start: 4, end: 10 },
      { from: 0, to: 1, score: 50, why: 'ok', start: 0, end: 4 },
    ], 'reel');
    expect(a.name).toBe('Three to five');
    expect(b.name).toBe('Long talk - clip 2');
    expect(b.created - a.created).toBe(1);
    expect(a.id).not.toBe(project.id);
    expect(a.opts).toMatchObject({ style: 'reels', format: 'reel', accent: '#3DE0FF', brandName: 'Acme', hookFirst: false, titleCard: true, ownShare: 0.6, animShare: 0.5 });
    expect(a.ai).toMatchObject({ clip: { from: 2, to: 4 }, hook: null, hookTitle: 'Look', drop: [4], hot: [{ id: 3, word: 'Four' }], bigwords: [], broll: [{ id: 3, query: 'q' }], chapters: [], hashtags: ['x'], mood: 'calm' });
    expect(a.notes).toEqual([]);
    expect(a.clipOf).toEqual({ id: 'p1', name: 'Long talk', score: 80, why: 'strong', start: 4, end: 10 });
    expect(a.media).not.toBe(project.media);
    expect(a.tl.tracks[3].clips[0].src).toBe('lib:song');
    // sentences 2 and 3 only (4 is dropped)
    const main = a.tl.tracks[0].clips;
    expect(main[0].in).toBeCloseTo(4, 0);
    expect(main[main.length - 1].in! + main[main.length - 1].dur).toBeLessThan(8);
    expect(project.ai).toMatchObject({ hook: 0 });
  });

  it('plays the cleaned voice when the voice fix is on', () => {
    expect(soundInputs(project).voice?.id).toBe('clean');
    expect(soundInputs({ ...project, opts: { ...project.opts, voiceFix: false } }).voice?.id).toBe('raw');
  });
});
