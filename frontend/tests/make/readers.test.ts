// Every answer reader: a valid answer is taken, and each malformed field is dropped or defaulted.
import { describe, expect, test } from 'vitest';
import {
  applyDecisions, bestPicks, CLIPS_SCHEMA, cleanHookTitle, DECIDE_SCHEMA, GRAPHICS_SCHEMA, HOLD_SCHEMA, jsonFromText, LOOK_SCHEMA, readClipPicks,
  readDecisions, readGraphic, readHoldScore, readSpellingAnswer, readStyleMatch, SCENE_SCHEMA, scriptOfText, SPELLING_SCHEMA, spellingQuality,
  STYLE_SCHEMA,
} from '../../src/make';
import { defaultSettings } from '../../src/bridge';
import { tx } from './fake';

const six = tx(['Hello there.', 'I sell coffee.', 'I sell coffee beans.', 'We use Faceboo, daily.', 'Prices start at 3 dollars.', 'Thanks for watching.']);

const valid = {
  drop: [1],
  clip: null,
  hook: 4,
  hookTitle: 'Coffee for three dollars',
  hot: [{ id: 2, word: 'beans' }],
  fixes: [{ id: 3, from: 'Faceboo', to: 'Facebook' }],
  bigwords: [{ id: 4, text: '  3 dollars  ' }],
  broll: [{ id: 2, query: 'coffee beans' }],
  mood: 'chill',
  title: 'Coffee',
  description: 'About coffee.',
  hashtags: ['#coffee'],
  chapters: [{ id: 0, title: 'Start' }],
  spaces: [{ after: 2, seconds: 5 }],
};

describe('JSON from a model answer', () => {
  test('takes the outermost braces out of prose and code fences', () => {
    expect(jsonFromText('Sure! ```json\n{"a": {"b": 1}}\n``` hope this helps')).toEqual({ a: { b: 1 } });
    expect(() => jsonFromText('no json here')).toThrow();
    expect(() => jsonFromText('{"a": 1')).toThrow();
  });

  test('every schema is a strict object schema, all the way down', () => {
    const check = (s: Record<string, unknown>, path: string) => {
      if (s.type === 'object') {
        expect(s.additionalProperties, path).toBe(false);
        expect(s.required, path).toEqual(Object.keys(s.properties as object));
        for (const [k, v] of Object.entries(s.properties as Record<string, Record<string, unknown>>)) check(v, path + '.' + k);
      }
      if (s.type === 'array') check(s.items as Record<string, unknown>, path + '[]');
      for (const alt of (s.anyOf as Record<string, unknown>[] | undefined) ?? []) check(alt, path + '|');
    };
    for (const [name, s] of Object.entries({ DECIDE_SCHEMA, SPELLING_SCHEMA, GRAPHICS_SCHEMA, SCENE_SCHEMA, CLIPS_SCHEMA, HOLD_SCHEMA, STYLE_SCHEMA, LOOK_SCHEMA }))
      check(s, name);
  });
});

describe('decide answer', () => {
  test('a valid answer is read whole', () => {
    const d = readDecisions(jsonFromText('Here it is: ' + JSON.stringify(valid)), 6, six);
    expect(d).toMatchObject({ ...valid, bigwords: [{ id: 4, text: '3 dollars' }] });
  });

  test.each([
    ['drop with ids out of range, repeated and not integers', { drop: [-1, 6, 1, 1, 2.5, '3'] }, { drop: [1] }],
    ['clip reversed', { clip: { from: 3, to: 1 } }, { clip: null }],
    ['clip past the end', { clip: { from: 1, to: 9 } }, { clip: null }],
    ['hook dropped', { drop: [4] }, { hook: null }],
    ['hook outside the clip', { clip: { from: 0, to: 2 } }, { hook: null }],
    ['hook as text', { hook: '4' }, { hook: null }],
    ['hot word not in its sentence', { hot: [{ id: 2, word: 'tea' }, { id: 2, word: 'BEANS.' }] }, { hot: [{ id: 2, word: 'BEANS.' }] }],
    ['fix whose to has four words', { fixes: [{ id: 3, from: 'Faceboo', to: 'Face book dot com' }] }, { fixes: [] }],
    ['fix of a word not said', { fixes: [{ id: 3, from: 'Twitter', to: 'X' }] }, { fixes: [] }],
    ['bigword blank and too long', { bigwords: [{ id: 1, text: ' ' }, { id: 1, text: 'x'.repeat(40) }] }, { bigwords: [{ id: 1, text: 'x'.repeat(32) }] }],
    ['broll without a query', { broll: [{ id: 1, query: '' }, { id: 7, query: 'x' }] }, { broll: [] }],
    ['unknown mood', { mood: 'spooky' }, { mood: 'upbeat' }],
    ['mood of the wrong kind', { mood: 3 }, { mood: 'upbeat' }],
    ['long title', { title: 't'.repeat(150) }, { title: 't'.repeat(100) }],
    ['hashtags past ten and not texts', { hashtags: [...Array(12)].map((_, i) => `#${i}`).concat([5 as unknown as string]) }, { hashtags: [...Array(10)].map((_, i) => `#${i}`) }],
    ['chapter with a bad id', { chapters: [{ id: 9, title: 'x' }] }, { chapters: [] }],
    ['spaces clamped, after a dropped sentence discarded', { drop: [1], spaces: [{ after: 2, seconds: 20 }, { after: 3, seconds: 1 }, { after: 1, seconds: 5 }, { after: 0, seconds: 'x' }] }, { spaces: [{ after: 2, seconds: 12 }, { after: 3, seconds: 3 }] }],
    ['lists of the wrong kind', { hot: 'beans', fixes: null, broll: {} }, { hot: [], fixes: [], broll: [] }],
  ])('%s', (_, patch, expected) => {
    expect(readDecisions({ ...valid, ...patch }, 6, six)).toMatchObject(expected);
  });

  test('without a clip, more than half dropped keeps only the first half', () => {
    expect(readDecisions({ ...valid, drop: [0, 1, 2, 3, 4], hook: null }, 6, six).drop).toEqual([0, 1, 2]);
    expect(readDecisions({ ...valid, drop: [0, 1, 2, 3, 4], clip: { from: 0, to: 5 } }, 6, six).drop).toEqual([0, 1, 2, 3, 4]);
  });

  test('an answer that is not an object gives the defaults', () => {
    expect(readDecisions([1, 2], 6, six)).toMatchObject({ drop: [], clip: null, hook: null, mood: 'upbeat', hookTitle: '' });
  });

  test('a fix replaces only the letters of the first matching word', () => {
    const t = applyDecisions(six, { fixes: [{ id: 3, from: 'Faceboo', to: 'Facebook' }] });
    expect(t.sentences[3].text).toBe('We use Facebook, daily.');
    expect(applyDecisions(six, { fixes: [] })).toBe(six);
  });
});

describe('hook titles', () => {
  test.each([
    ['IMG_1234 raw footage', ''],
    ['Untitled project', ''],
    ['untitled', ''],
    ['Video of my trip', ''],
    ['Videos that sell', 'Videos that sell'],
    ['my clip.mov is here', ''],
    ['20240102_101112 morning', ''],
    ['Test clips from Monday', ''],
    ['  Why   coffee  wins  ', 'Why coffee wins'],
    [42, ''],
  ])('%s', (input, out) => {
    expect(cleanHookTitle(input)).toBe(out);
  });

  test('a 75-character headline is cut to 60', () => {
    expect(cleanHookTitle('a'.repeat(75))).toHaveLength(60);
  });
});

describe('spelling answer', () => {
  const ml = tx(['ഞാൻ കോഫി വിൽക്കുന്നു.', 'I have 3 cups.', 'We use Faceboo, daily.']);
  const all = () => true;
  const answer = (fixes: unknown[], unclear: unknown[] = []) => ({ fixes, unclear });

  test('keeps a good fix and a valid unclear line', () => {
    expect(readSpellingAnswer(answer([{ id: 2, from: 'Faceboo', to: 'Facebook', why: 'name' }], [{ id: 1, note: 'cups of what?' }]), ml, all)).toEqual({
      fixes: [{ id: 2, from: 'Faceboo', to: 'Facebook', why: 'name' }],
      unclear: [{ id: 1, note: 'cups of what?' }],
    });
  });

  test.each([
    ['a "to" of four words', { id: 2, from: 'Faceboo', to: 'the face book site' }],
    ['Malayalam turned into Latin letters', { id: 0, from: 'കോഫി', to: 'coffee' }],
    ['a digit turned into a word', { id: 1, from: '3', to: 'three' }],
    ['a sentence that does not exist', { id: 7, from: 'Faceboo', to: 'Facebook' }],
    ['a word not in the sentence', { id: 2, from: 'Twitter', to: 'X' }],
    ['from equal to to', { id: 2, from: 'Faceboo', to: 'Faceboo' }],
    ['a blank to', { id: 2, from: 'Faceboo', to: '  ' }],
    ['an id of the wrong kind', { id: '2', from: 'Faceboo', to: 'Facebook' }],
  ])('drops %s', (_, fix) => {
    expect(readSpellingAnswer(answer([fix]), ml, all).fixes).toEqual([]);
  });

  test('Latin letters are kept when the vocabulary has them; a sentence the filter keeps out is refused', () => {
    expect(readSpellingAnswer(answer([{ id: 0, from: 'കോഫി', to: 'Coffee' }]), ml, all, 'Snipora, coffee').fixes).toHaveLength(1);
    expect(readSpellingAnswer(answer([{ id: 2, from: 'Faceboo', to: 'Facebook' }]), ml, (id) => id !== 2).fixes).toEqual([]);
  });

  test('an unclear entry without a text note is dropped; at most 20 stay', () => {
    expect(readSpellingAnswer(answer([], [{ id: 1, note: 5 }, { id: 9, note: 'x' }]), ml, all).unclear).toEqual([]);
    expect(readSpellingAnswer(answer([], [...Array(30)].map(() => ({ id: 1, note: 'x' }))), ml, all).unclear).toHaveLength(20);
  });

  test('writing systems and the quality asked', () => {
    expect([scriptOfText('hello'), scriptOfText('ഞാൻ'), scriptOfText('नमस्ते'), scriptOfText('123'), scriptOfText('ok ഞാൻ'), scriptOfText('ok ഞാൻ കോഫി')]).toEqual(['latin', 'malayalam', 'devanagari', '', 'latin', 'malayalam']);
    const s = defaultSettings();
    expect([spellingQuality('hi', s), spellingQuality('en-US', s), spellingQuality('', s)]).toEqual(['best', 'fast', 'fast']);
  });
});

describe('graphics answer', () => {
  const item = { kind: 'counter', mode: 'none', lines: [], backdrop: 'none', kicker: '', sub: '', draw: 'none', said: 2, until: 3, title: '', value: 3, unit: 'dollars', prefix: '$', items: [{ label: 'a', value: null, said: -1 }], text: 'price', by: '', place: '', lat: null, lon: null, path: '', hub: -1, links: [] };
  const all = () => true;

  test('a valid item keeps what applies and loses the unused fields', () => {
    const g = readGraphic(item, 6, all)!;
    expect(g).toMatchObject({ kind: 'counter', said: 2, until: 3, value: 3, unit: 'dollars', items: [{ label: 'a' }] });
    for (const k of ['draw', 'lat', 'lon', 'path', 'hub']) expect(k in g).toBe(false);
  });

  test.each([
    ['a sentence past the end', { said: 200 }, null],
    ['an unknown kind', { kind: 'pie' }, null],
    ['said as text', { said: '2' }, null],
  ])('%s is skipped', (_, patch, out) => {
    expect(readGraphic({ ...item, ...patch }, 150, all)).toBe(out);
  });

  test('until before said or past the end becomes said; unknown modes become none', () => {
    expect(readGraphic({ ...item, until: 1, mode: 'spin' }, 6, all)).toMatchObject({ until: 2, mode: 'none' });
    expect(readGraphic({ ...item, until: 99 }, 6, all)?.until).toBe(2);
    expect(readGraphic(item, 6, (id) => id !== 2)).toBeNull();
  });
});

describe('clip finder answer', () => {
  const long = tx([...Array(40)].map((_, i) => `Sentence number ${i} goes on for a while here.`), 0.5);
  const ss = long.sentences;
  const clip = (from: number, to: number, score = 10) => ({ from, to, title: 'T', hookTitle: 'Good one', hook: score, hold: score, payoff: score, share: score, why: 'w', hashtags: ['#Fun', 'x'] });

  test('reads, clamps, swaps and scores', () => {
    const picks = readClipPicks({ clips: [clip(12, 2, 31), clip(-5, 3)] }, ss, 0, 39, 20, 90);
    expect(picks[0]).toMatchObject({ from: 2, to: 12, score: 100, hashtags: ['fun', 'x'] });
    expect(picks[1]).toMatchObject({ from: 0, to: 3 });
  });

  test('too short or too long clips are skipped; overlaps keep the higher score', () => {
    const lenOf = (a: number, b: number) => ss[b].e - ss[a].s;
    expect(lenOf(0, 0)).toBeLessThan(10);
    expect(readClipPicks({ clips: [clip(0, 0), clip(0, 39)] }, ss, 0, 39, 20, 90)).toEqual([]);
    const picks = readClipPicks({ clips: [clip(0, 5, 5), clip(3, 8, 20), clip(10, 15, 1)] }, ss, 0, 39, 20, 90);
    expect(bestPicks(picks, 5).map((p) => p.from)).toEqual([3, 10]);
  });
});

describe('hold score and style match', () => {
  test('scores are rounded and clamped; wrong kinds read as 0 and "hook"', () => {
    expect(readHoldScore({ hook: 31, value: 'x', share: 12.6, weakest: 'vibes', fix: 'f'.repeat(300) })).toEqual({ hook: 25, value: 0, share: 13, weakest: 'hook', fix: 'f'.repeat(200) });
  });

  test('style match keeps only known ids and valid values', () => {
    expect(readStyleMatch({ caption: 'bold', font: 'comic', accent: '#12abEF', look: 'sepia', pace: 'fast', capPos: 2, zoom: 'yes', graphics: true, broll: false, notes: 'n' })).toEqual({
      notes: 'n', caption: 'bold', accent: '#12abEF', capPos: 0.9, graphics: true, broll: false,
    });
    expect(readStyleMatch({ accent: '#12ab', notes: 3 })).toEqual({ notes: '' });
  });
});
