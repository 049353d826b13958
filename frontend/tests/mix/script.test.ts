import { describe, expect, it } from 'vitest';
import { alignWords, isScriptOf, matchScript, noteKind, readScript, wordKey } from '../../src/edit/script_match';
import { splitSentences } from '../../src/edit/transcript';
import { transcript, words } from '../edit/helpers';

describe('reading a script', () => {
  it('turns note lines and bracketed notes into notes, drops speakers and asides', () => {
    const s = readScript('Hello and welcome.\r\nB-roll: a busy street\nJOHN: Hello there\nToday [TITLE: Three rules] we talk (laughs) about rules.');
    expect(s.words).toEqual(['Hello', 'and', 'welcome.', 'Hello', 'there', 'Today', 'we', 'talk', 'about', 'rules.']);
    expect(s.notes).toEqual([
      { kind: 'broll', text: 'a busy street', at: 3 },
      { kind: 'text', text: 'Three rules', at: 6 },
    ]);
  });

  it('reads a label longer than nineteen characters as words', () => {
    const s = readScript('Aaaaaaaaaaaaaaaaaaaa: some words here');
    expect(s.notes).toEqual([]);
    expect(s.words).toEqual(['Aaaaaaaaaaaaaaaaaaaa:', 'some', 'words', 'here']);
  });

  it.each([
    ['B roll', 'broll'], ['b-roll', 'broll'], ['broll', 'broll'], ['Cutaway', 'broll'], [' on screen ', 'text'], ['Lower-third', 'text'],
    ['bigword', 'text'], ['Graphics', 'gfx'], ['map', 'gfx'], ['subs', 'caption'], ['Captions', 'caption'], ['note', null], ['b  roll', null],
  ])('label %j is %j', (label, kind) => expect(noteKind(label)).toBe(kind));
});

describe('word keys and alignment', () => {
  it('makes chillu sequences, digits, accents and punctuation compare equal', () => {
    expect(wordKey('അവന\u0D4D\u200D')).toBe(wordKey('അവൻ'));
    expect(wordKey('൧൨')).toBe('12');
    expect(wordKey('Café,')).toBe('cafe');
    expect(wordKey('Colour')).toBe(wordKey('colour'));
  });

  it('leaves unheard and extra words unmatched and keeps order', () => {
    const heard = ['so', 'um', 'today', 'we', 'tlk', 'about', 'rules'];
    const script = ['Today', 'we', 'talk', 'about', 'three', 'rules.'];
    expect(alignWords(heard, script)).toEqual([-1, -1, 0, 1, 2, 3, 5]);
    expect(alignWords([], script)).toEqual([]);
    expect(alignWords(heard, [])).toEqual(heard.map(() => -1));
  });

  it('aligns a long recording inside the band', () => {
    const script = Array.from({ length: 1500 }, (_, i) => 'word' + i);
    const heard = script.filter((_, i) => i % 10 !== 3);
    const align = alignWords(heard, script);
    expect(align.every((j, i) => j === Number(heard[i].slice(4)))).toBe(true);
  });
});

describe('is a text the script of the recording', () => {
  const heard = transcript(words('one two three four five six seven'));
  const script = (n: number) => Array.from({ length: n }, (_, i) => ['one', 'two', 'three', 'four', 'five', 'six', 'seven'][i] ?? 'other' + i).join(' ');
  it.each([
    [script(19), false],
    [script(20), true],
    ['   ', false],
  ])('%#', (text, want) => expect(isScriptOf(text, heard)).toBe(want));
  it('is false without a transcript', () => expect(isScriptOf(script(20), null)).toBe(false));
});

describe('matching a script', () => {
  it('takes spellings but keeps punctuation and timing', () => {
    const t = transcript(words('we@0-0.3 love@0.4-0.7 faceboo,@0.8-1.2 and@1.3-1.5 colour.@1.6-2'));
    const r = matchScript(t, 'We love Facebook. and Colour', splitSentences);
    expect(r.t.words.map((w) => w.w)).toEqual(['we', 'love', 'Facebook,', 'and', 'colour.']);
    expect(r.t.words[2]).toMatchObject({ s: 0.8, e: 1.2 });
    expect(r.fixed).toEqual([{ from: 'faceboo', to: 'Facebook' }]);
    expect(r.matched).toBe(1);
  });

  it('joins words the speech service split', () => {
    const t = transcript(words('i@0-0.2 use@0.3-0.5 face@0.6-0.8 book.@0.85-1.1 daily@1.2-1.5'));
    const r = matchScript(t, 'I use Facebook daily', splitSentences);
    expect(r.t.words.map((w) => w.w)).toEqual(['i', 'use', 'Facebook.', 'daily']);
    expect(r.t.words[2]).toMatchObject({ s: 0.6, e: 1.1 });
    expect(r.fixed).toContainEqual({ from: 'face book', to: 'Facebook' });
    expect(r.t.sentences.map((s) => s.text)).toEqual(['i use Facebook.', 'daily']);
  });

  it('does not join whole words into a script word they begin with, nor two words into two', () => {
    // A retake the script has once: "first you" is not a split "first".
    const t = transcript(words('first@0-0.2 you@0.3-0.5 first@1-1.2 you@1.3-1.5 need@1.6-1.8 beans.@1.9-2.2'));
    const r = matchScript(t, 'First you need beans.', splitSentences);
    expect(r.t.words.map((w) => w.w)).toEqual(['first', 'you', 'first', 'you', 'need', 'beans.']);
    expect(r.fixed).toEqual([]);
  });

  it('places notes at the sentences where they are said', () => {
    const t = transcript(words('Hello world. This is Snipora. We cut video.', 0, 0.5, 0.4));
    const script = 'Hello world.\nB-roll: a busy street\nThis is Snipora.\nWe cut video. [chart: growth]\nCaptions: big and yellow\nB-roll: the end';
    const r = matchScript(t, script, splitSentences);
    expect(r.broll).toEqual([{ id: 1, query: 'a busy street' }, { id: 2, query: 'the end' }]);
    expect(r.gfx).toEqual([{ id: 2, ask: 'growth' }]);
    expect(r.caption).toEqual(['big and yellow']);
  });
});
