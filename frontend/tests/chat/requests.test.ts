// The edit as the model reads it, the requests, the review's limits and the make's two checks.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { defaultSettings, type SettingsRecord } from '../../src/bridge';
import { setTransport } from '../../src/bridge/transport';
import { describeEdit, editTime, focusTimes, leftoverProblems, measuredFacts } from '../../src/chat/describe';
import type { ChatOp } from '../../src/chat/operations';
import { finalReview } from '../../src/chat/review';
import { askChatEdit, reviewEdit, reviewFilter } from '../../src/chat/request';
import { resetLessons } from '../../src/edit/lessons';
import type { Timeline } from '../../src/edit/model';
import { presetOptions } from '../../src/edit/options';
import { installFakeCore, type FakeCore } from '../media/fakecore';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

const op = (o: Partial<ChatOp> & { op: ChatOp['op'] }): ChatOp => ({ clip: -1, to: -1, at: 0, dur: 0, text: '', value: 0, ...o });
const openai: SettingsRecord = { ...defaultSettings(), keys: { openai: 'sk' } };
const opts = presetOptions('clean', 'reel');

// 300 s in three pieces; the words of the last piece lie at 200-204 s of the recording.
function long(): Timeline {
  return timelineOf([mainClip('a', 0, 100), mainClip('b', 100, 100, { zoom: 1.2, vol: 0.5 }), mainClip('c', 200, 100)], {
    broll: [{ id: 'x', kind: 'image', src: 'pool:trips/beach.jpg', at: 210, dur: 3 }],
    text: [{ id: 't', kind: 'text', text: 'Big day', at: 0.2, dur: 2 }],
    music: [{ id: 'm', kind: 'audio', src: 'lib:calm.mp3', at: 0, dur: 300 }],
  });
}
const said = transcript([...words('one two three four five six seven eight nine ten.', 200), ...words('Hello.', 10)]);

let core: FakeCore;
let asked: { system: string; user: string; quality: string }[];
let answers: unknown[];
beforeEach(() => {
  resetLessons();
  asked = [];
  answers = [];
  core = installFakeCore();
  core.handlers.store_get = () => null;
  core.handlers.store_put = () => null;
  core.handlers.ai_chat = (a) => {
    asked.push({ system: String(a!.system), user: String(a!.user), quality: String(a!.quality) });
    const next = answers.shift();
    if (next instanceof Error) throw next;
    return typeof next === 'string' ? next : JSON.stringify(next);
  };
});
afterEach(() => setTransport(null));

describe('the description', () => {
  it.each([
    [65.3, '1:05.3'],
    [0, '0:00.0'],
    [59.97, '1:00.0'],
    [600, '10:00.0'],
  ])('time %d reads %s', (t, want) => expect(editTime(t)).toBe(want));

  it('finds the playhead and every time a request names', () => {
    expect(focusTimes('Cut from 1:10 to 1:25, and around 2 minutes, and 30 seconds in, 5s', 12)).toEqual([12, 70, 85, 120, 30, 5]);
  });

  it('lists pieces, shortens words far from the focus and names what is laid over', () => {
    const text = describeEdit(long(), said, opts, [10]);
    const lines = text.split('\n');
    expect(lines[0]).toBe(`Length 5:00.0. Captions: ${opts.caption}, font ${opts.font}, look ${opts.look}, music level 0.35.`);
    expect(lines.slice(1, 5)).toEqual([
      'Pieces:',
      '#0 0:00.0-1:40.0: Hello.',
      '#1 1:40.0-3:20.0 zoom 1.20 vol 0.5: (no speech)',
      '#2 3:20.0-5:00.0: one two three four five six seven eight …',
    ]);
    expect(lines.slice(5)).toEqual(['Laid over:', 'B-roll: 3:30.0-3:33.0 beach.jpg', 'Titles & graphics: 0:00.2-0:02.2 "Big day"']);
    // without a focus, or with one near the piece, every word
    expect(describeEdit(long(), said, opts, [])).toContain('seven eight nine ten.');
    expect(describeEdit(long(), said, opts, [280])).toContain('seven eight nine ten.');
  });
});

describe('the measured facts and the leftovers', () => {
  it('names the opening, the longest still stretches and pictures over lively footage', () => {
    const tl = timelineOf([mainClip('a', 0, 6), mainClip('b', 6, 14)], { broll: [{ id: 'x', kind: 'image', src: 'pool:a', at: 8, dur: 2 }] });
    const sight = { signals: { cuts: [], motion: [] }, moments: [{ t: 9, shot: 'wide', what: 'jump', action: 1, interest: 1 }], subject: '', hook: '', mood: '' };
    const facts = measuredFacts(tl, opts, sight as never);
    expect(facts).toEqual([
      'Format: a Short (upright, phone viewers decide in 1-2 seconds).',
      'Opening: the first visible change is at 6.0 s; no title or graphic in the first second.',
      'Longest stretches where nothing on screen changes: 10.0-20.0 (10.0 s), 0.0-6.0 (6.0 s).',
      'Laid over the liveliest picture: B-roll 8.0-10.0.',
    ]);
    expect(leftoverProblems(tl, opts)).toBe('the opening: nothing changes on screen until 6.0 s; nothing changes on screen at 10.0-20.0 s, 0.0-6.0 s');
    expect(leftoverProblems(tl, { ...opts, format: 'youtube' })).toBe('the opening: nothing changes on screen until 6.0 s');
    const busy = timelineOf([mainClip('a', 0, 3), mainClip('b', 3, 3)], { text: [{ id: 't', kind: 'text', at: 0.5, dur: 1 }] });
    expect(leftoverProblems(busy, opts)).toBe('');
  });
});

describe('the chat request', () => {
  it('sends the description, the extra text and the request, and keeps the first 40 known ops', async () => {
    answers.push('Sure! ' + JSON.stringify({ ops: [...Array.from({ length: 50 }, () => op({ op: 'say', text: 'ok' })), op({ op: 'zoom' })].map((o, i) => (i === 3 ? { ...o, op: 'dance' } : o)) }));
    const ops = await askChatEdit('  Make it pop  ', long(), said, opts, openai, 12, '\nFOOTAGE');
    expect(ops).toHaveLength(40);
    expect(asked[0].quality).toBe('fast');
    expect(asked[0].system.startsWith('You are the hands of a video editing app.')).toBe(true);
    expect(asked[0].user.endsWith('FOOTAGE\n\nThe person asks: Make it pop')).toBe(true);
    expect(asked[0].user.startsWith('Length 5:00.0.')).toBe(true);
  });

  it('answers no ops for an answer without JSON, and NO_AI without a provider', async () => {
    answers.push('I cannot do that');
    expect(await askChatEdit('x', long(), said, opts, openai, 0, '')).toEqual([]);
    await expect(askChatEdit('x', long(), said, opts, defaultSettings(), 0, '')).rejects.toThrow('NO_AI');
  });
});

describe('the review', () => {
  it.each<[string, ChatOp[], (number | string)[]]>([
    ['eight zooms keep six', Array.from({ length: 8 }, (_, i) => op({ op: 'zoom', clip: i, value: 1.2 })), [0, 1, 2, 3, 4, 5]],
    ['a 4-s cut and one at 0.5 s are dropped', [op({ op: 'cut', at: 5, dur: 4 }), op({ op: 'cut', at: 0.5, dur: 1 }), op({ op: 'cut', at: 5, dur: 3 })], ['cut@5']],
    ['a zoom of 1.4 becomes 1.3', [op({ op: 'zoom', clip: 0, value: 1.4 })], ['1.3']],
    ['titles outside the edit are dropped; say does not count', [op({ op: 'text', at: 400, dur: 2 }), op({ op: 'text', at: -1, dur: 2 }), op({ op: 'say', text: 'hi' }), op({ op: 'move', clip: 0, to: 1 })], ['say']],
  ])('%s', (_, ops, want) => {
    const got = reviewFilter(ops, 300).map((o) => (o.op === 'zoom' && ops.length === 1 ? String(o.value) : o.op === 'cut' ? `cut@${o.at}` : o.op === 'zoom' ? o.clip : o.op));
    expect(got).toEqual(want);
  });

  it('a review that only says something answers the unchanged edit with its words', async () => {
    answers.push({ ops: [op({ op: 'say', text: 'Looks good.' }), op({ op: 'say', text: 'Really.' })] });
    const r = await reviewEdit({ tl: long(), transcript: said, opts, sight: null, settings: openai, find: null, media: {}, instructions: 'x'.repeat(500), plan: 'PLAN' });
    expect(r).toMatchObject({ tl: long(), said: 'Looks good.', done: 0, skipped: [] });
    expect(asked[0].user).toContain('Measured by the app:');
    expect(asked[0].user).toContain("The creator's own instructions (the edit must keep following them): " + 'x'.repeat(400) + '\n');
    expect(asked[0].user.endsWith('\n\nPLAN')).toBe(true);
    expect(await reviewEdit({ tl: long(), transcript: said, opts, sight: null, settings: defaultSettings(), find: null, media: {} })).toBeNull();
  });
});

describe("the make's two checks", () => {
  const still = () => timelineOf([mainClip('a', 0, 6), mainClip('b', 6, 14)]);
  const base = { opts, transcript: null, sight: null, instructions: '', plan: '', settings: openai, pool: [], media: {} };

  it('asks again about what is left, and notes both checks', async () => {
    answers.push({ ops: [op({ op: 'zoom', clip: 1, value: 1.2 }), op({ op: 'say', text: 'Punched in.' })] });
    answers.push({ ops: [op({ op: 'text', at: 0.2, dur: 2, text: 'Wait for it' }), op({ op: 'say', text: 'Added a headline.' })] });
    const r = await finalReview({ ...base, tl: still() });
    expect(asked).toHaveLength(2);
    expect(asked[1].user).toContain('SECOND CHECK - your first fixes are applied; these problems are still there, fix them now: the opening: nothing changes on screen until 6.0 s');
    expect(r.notes).toEqual(['Final check: Punched in.', 'Second check: Added a headline.']);
    expect(r.tl.tracks[0].clips[1].zoom).toBe(1.2);
    expect(r.tl.tracks[2].clips[0].text).toBe('Wait for it');
  });

  it('keeps the first check when the second one fails, and the edit when the first one fails', async () => {
    answers.push({ ops: [op({ op: 'zoom', clip: 1, value: 1.2 }), op({ op: 'say', text: 'Punched in.' })] }, new Error('busy'));
    const r = await finalReview({ ...base, tl: still() });
    expect([r.notes, r.tl.tracks[0].clips[1].zoom]).toEqual([['Final check: Punched in.'], 1.2]);
    answers.push(new Error('busy'));
    const tl = still();
    const failed = await finalReview({ ...base, tl });
    expect([failed.tl, failed.notes]).toEqual([tl, []]);
  });
});
