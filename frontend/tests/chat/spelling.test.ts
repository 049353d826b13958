// Proofreading against a script: suggestions, their groups, the word fixes and on-screen texts.
import { describe, expect, it } from 'vitest';
import {
  aiSuggestions,
  applyWordFixes,
  cleanScriptFile,
  countWords,
  replaceOnScreen,
  replacePhrase,
  replaceWord,
  screenTexts,
  scriptSuggestions,
  setScreenText,
  suggestionGroups,
  sureFix,
  type Suggestion,
} from '../../src/chat/spelling';
import { applyGroups, fixCaptionWord } from '../../src/chat/proofread';
import type { Timeline } from '../../src/edit/model';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

const fix = (i: number, to: string, n = 1): Suggestion => ({ i, n, from: '', to, sure: true, why: 'script', line: 0, at: 0, src: '' });
const heard = () => transcript(words('Hi I am Jhon Smit. We sell coffee beans today.'));
const said = (t: { words: { w: string }[] }) => t.words.map((w) => w.w).join(' ');

function titled(): Timeline {
  return timelineOf([mainClip('a', 0, 10)], {
    text: [
      { id: 't1', kind: 'text', text: 'THE PRICE IS RIGHT', at: 1, dur: 2 },
      { id: 't2', kind: 'text', text: 'Jhon, our founder', at: 4, dur: 2 },
      { id: 'g', kind: 'gfx', at: 6, dur: 2, gfx: { kind: 'list', title: 'Jhon says', items: [{ label: 'price' }, { label: '' }], secret: 'price' } },
    ],
  });
}

describe('script files', () => {
  it('imports an .srt as its plain lines', () => {
    const srt = '\uFEFF1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>Hello</i> {\\an8}there\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nA < B > C, 12 apples\r\n';
    expect(cleanScriptFile(srt, 'talk.srt')).toBe('Hello there\n\nA < B > C, 12 apples');
    expect(cleanScriptFile('WEBVTT\n\n00:01.000 --> 00:02.000\n<b>Hi</b>', 'x.vtt')).toBe('Hi');
    // a plain text keeps its numbered lines
    expect(cleanScriptFile('Step\n1\nGo', 'notes.txt')).toBe('Step\n1\nGo');
    expect(countWords('  one\ttwo\nthree  ')).toBe(3);
  });
});

describe('suggestions from the script', () => {
  it('gives spellings for matched words and for short unmatched runs within a sentence', () => {
    const got = scriptSuggestions(heard(), 'Hi, I am John Smith. We sell coffee beans today.');
    expect(got.map((s) => [s.i, s.n, s.from, s.to])).toEqual([
      [3, 1, 'Jhon', 'John'],
      [4, 1, 'Smit', 'Smith'],
    ]);
    expect(got.map((s) => s.sure)).toEqual([false, true]);
  });

  it('joins a run of a different length into one suggestion', () => {
    const got = scriptSuggestions(transcript(words('We love Snip ora so much today.')), 'We love Snipora so much today.');
    expect(got.map((s) => [s.i, s.n, s.from, s.to, s.sure])).toEqual([[2, 2, 'Snip ora', 'Snipora', true]]);
  });

  it.each([
    ['Smit', 'Smith', 0.8, true],
    ['Jon', 'John', 0.75, true],
    ['Bob', 'Rob', 0.7, false],
    ['Gen4', 'Gen5', 0.9, false],
    ['Kerala', 'കേരള', 0.9, false],
    ['Smit', 'Smith', 0.6, false],
  ])('%s to %s at %d: sure %s', (from, to, s, want) => expect(sureFix(from, to, s)).toBe(want));

  it('finds the AI fix in its own sentence', () => {
    const t = heard();
    expect(aiSuggestions(t, [{ id: 1, from: 'coffee', to: ' Coffee ', why: 'name' }, { id: 0, from: 'beans', to: 'x', why: 'spelling' }])).toMatchObject([{ i: 7, from: 'coffee', to: 'Coffee', why: 'ai', sure: false }]);
  });
});

describe('groups', () => {
  it('groups one word twice in a transcript once per place, joins on-screen texts and leaves out skipped ones', () => {
    const t = transcript(words('Smit said hi. Then Smit left.'));
    const tl = timelineOf([mainClip('a', 0, 10)], {
      text: [
        { id: 't2', kind: 'text', text: 'Smit, our founder', at: 4, dur: 2 },
        { id: 'g', kind: 'gfx', at: 6, dur: 2, gfx: { kind: 'list', title: 'SMIT says' } },
      ],
    });
    const script = 'Smith said hi. Then Smith left.';
    const g = suggestionGroups({ transcripts: [{ key: '', t }], script, ai: { '': [{ id: 0, from: 'Smit', to: 'Smith', why: 'name' }] }, skip: [], tl });
    expect(g).toHaveLength(1);
    expect(g[0]).toMatchObject({ key: 'smit>smith', at: t.words[0].s, why: 'script', sure: false });
    expect(g[0].fixes.map((f) => f.i)).toEqual([0, 4]);
    expect(g[0].texts.map((x) => x.entry.clip)).toEqual(['t2', 'g']);
    expect(suggestionGroups({ transcripts: [{ key: '', t }], script, ai: {}, skip: ['smit>smith'], tl })).toEqual([]);
  });
});

describe('word fixes', () => {
  it('keeps punctuation, counts a word once, and skips a fix across sentences or one overlapping another', () => {
    const t = heard();
    const out = applyWordFixes(t, [fix(4, 'Smith'), fix(4, 'Smythe'), fix(3, 'John'), fix(4, 'x y', 2), fix(2, 'is', 1)]);
    expect(said(out)).toBe('Hi I is John Smith. We sell coffee beans today.');
    expect(out.sentences.map((s) => s.text)).toEqual(['Hi I is John Smith.', 'We sell coffee beans today.']);
    expect(said(applyWordFixes(t, [fix(4, 'Smith We', 2)]))).toBe(said(t));
  });

  it('makes several words one, timed from the first to the last, and remaps the sentences', () => {
    const t = transcript(words('We love Snip ora. Yes.'));
    const out = applyWordFixes(t, [fix(2, 'Snipora', 2)]);
    expect(out.words[2]).toMatchObject({ w: 'Snipora.', s: t.words[2].s, e: t.words[3].e });
    expect(out.sentences.map((s) => [s.a, s.b, s.text])).toEqual([[0, 3, 'We love Snipora.'], [3, 4, 'Yes.']]);
    expect(t.words).toHaveLength(5);
  });

  it('replaces one word by hand, ignoring blanks and unknown places', () => {
    const t = heard();
    expect(replaceWord(t, 3, '  John ').sentences[0].text).toBe('Hi I am John Smit.');
    expect([said(t), t.sentences[0].text]).toEqual(['Hi I am Jhon Smit. We sell coffee beans today.', 'Hi I am Jhon Smit.']);
    for (const [i, w] of [[3, '  '], [99, 'x'], [3, 'Jhon']] as const) expect(replaceWord(t, i, w)).toBe(t);
  });
});

describe('texts on screen', () => {
  it.each([
    ['THE PRICE IS RIGHT', 'price', 'prize', 'THE PRIZE IS RIGHT', 1],
    ['Jhon, our founder', 'jhon', 'john', 'John, our founder', 1],
    ['Jhon, our founder', 'Jhon', 'john', 'john, our founder', 1],
    ['"Snip ora"  rocks  ', 'snip ora', 'Snipora', '"Snipora" rocks', 1],
    ['price,  price', 'price', 'prize', 'prize, prize', 2],
    ['no  match here', 'price', 'prize', 'no  match here', 0],
    ['any', '!!', 'x', 'any', 0],
  ])('%s: %s to %s gives %s', (text, from, to, want, hits) => expect(replacePhrase(text, from, to)).toEqual({ text: want, hits }));

  it('lists the texts a clip shows, and changes the same word on every one', () => {
    const tl = titled();
    expect(screenTexts(tl).map((e) => [e.clip, e.path, e.label])).toEqual([
      ['t1', 'text', 'Text'],
      ['t2', 'text', 'Text'],
      ['g', 'gfx.title', 'Animation title'],
      ['g', 'gfx.items.0.label', 'Label 1'],
    ]);
    const r = replaceOnScreen(tl, 'price', 'prize');
    expect(r.changed).toBe(2);
    expect(r.tl.tracks[2].clips.map((c) => c.text ?? (c.gfx as { items: { label: string }[] }).items[0].label)).toEqual(['THE PRIZE IS RIGHT', 'Jhon, our founder', 'prize']);
    expect((r.tl.tracks[2].clips[2].gfx as { secret: string }).secret).toBe('price');
    expect(tl.tracks[2].clips[0].text).toBe('THE PRICE IS RIGHT');
    expect(replaceOnScreen(tl, 'Price', 'price').tl).toBe(tl);
  });

  it("changes a promo beat's spoken words too, each beat counted as one text", () => {
    const spoken = (text: string) => text.split(' ').map((w, k) => ({ w, s: k * 0.3, e: k * 0.3 + 0.25 }));
    const tl = timelineOf([mainClip('a', 0, 10)], {
      broll: [
        { id: 'd1', kind: 'image', at: 0, dur: 3, beat: { kind: 'device', words: 'Jhon made this', spoken: spoken('Jhon made it. Thanks, Jhon!') } },
        { id: 'd2', kind: 'image', at: 3, dur: 3, beat: { kind: 'shot', spoken: spoken('nothing to fix') } },
      ],
    });
    const r = replaceOnScreen(tl, 'jhon', 'john');
    // the card's words and the first beat's spoken words
    expect(r.changed).toBe(2);
    const beat = (i: number) => r.tl.tracks[1].clips[i].beat as { words?: string; spoken: { w: string; s: number }[] };
    expect(beat(0).words).toBe('John made this');
    expect(beat(0).spoken.map((w) => w.w)).toEqual(['John', 'made', 'it.', 'Thanks,', 'John!']);
    expect(beat(0).spoken[4].s).toBe(1.2);
    expect(beat(1).spoken.map((w) => w.w)).toEqual(['nothing', 'to', 'fix']);
    expect((tl.tracks[1].clips[0].beat as { spoken: { w: string }[] }).spoken[0].w).toBe('Jhon');
  });

  it('writes only paths that are listed', () => {
    const tl = titled();
    expect(setScreenText(tl, { clip: 'g', path: 'gfx.title', value: '' } as never, '<b>Hi</b>').tracks[2].clips[2].gfx!.title).toBe('<b>Hi</b>');
    for (const path of ['gfx.secret', 'src', 'gfx.items.1.label', '__proto__.x']) expect(setScreenText(tl, { clip: 'g', path }, 'x')).toBe(tl);
  });
});

describe('applying groups to a project', () => {
  const project = () =>
    ({
      id: 'p',
      transcript: transcript(words('Smit said hi. Then Smit left.')),
      tl: timelineOf([mainClip('a', 0, 10)], { text: [{ id: 't', kind: 'text', text: 'Meet SMIT', at: 1, dur: 2 }] }),
      media: {},
    }) as never;

  it('counts a word changed twice in a group once, follows on the title card and says where undo is', () => {
    const p = project();
    const [g] = suggestionGroups({ transcripts: [{ key: '', t: (p as { transcript: never }).transcript }], script: 'Smith said hi. Then Smith left.', ai: {}, skip: [], tl: (p as { tl: Timeline }).tl });
    const twice = { ...g, fixes: [...g.fixes, { ...g.fixes[0] }] };
    const r = applyGroups(p, [twice]);
    expect(r.message).toBe('2 caption words and 1 on-screen text corrected. Undo is at the top.');
    expect(said(r.patch.transcript!)).toBe('Smith said hi. Then Smith left.');
    expect(r.patch.tl!.tracks[2].clips[0].text).toBe('Meet SMITH');
  });

  it('a word fixed by hand follows on screen', () => {
    const r = fixCaptionWord(project(), '', 0, 'Smith');
    expect([r?.message, r?.patch.transcript?.sentences[0].text, r?.patch.tl?.tracks[2].clips[0].text]).toEqual(['Also updated 1 on-screen text.', 'Smith said hi.', 'Meet SMITH']);
    expect(fixCaptionWord(project(), '', 0, ' ')).toBeNull();
  });
});
