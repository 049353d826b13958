import { describe, expect, it } from 'vitest';
import type { SettingsRecord } from '../../src/bridge';
import type { Transcript } from '../../src/edit/model';
import type { ClipPick } from '../../src/make/clips';
import { AI_UNREACHED, findMoments, momentLine } from '../../src/editor-panels/moments';

const t: Transcript = {
  words: [],
  language: 'en',
  sentences: [
    { id: 0, a: 0, b: 0, s: 0, e: 9, text: 'Hello there.' },
    { id: 1, a: 1, b: 1, s: 10, e: 19, text: 'The batteries last all week.' },
    { id: 2, a: 2, b: 2, s: 20, e: 29, text: 'Bye now.' },
  ],
};
const none: SettingsRecord = { keys: {}, language: '', vocab: '', quality: 'best', theme: 'dark', bigText: false, recentMusic: [] };
const keyed: SettingsRecord = { ...none, keys: { openai: 'sk' } };
const pick: ClipPick = { from: 2, to: 2, start: 20, end: 29, title: 'The goodbye', hookTitle: '', score: 70, why: 'It ends the talk.', hashtags: [] };

describe('moment finder', () => {
  it('asks the model with the question and the moment options, and takes its answer', async () => {
    const asked: unknown[] = [];
    const r = await findMoments('the goodbye', t, keyed, 'notes', 'seen', async (_t, _s, ask) => (asked.push(ask), [pick]));
    expect(r).toEqual({ moments: [pick], note: '' });
    expect(asked).toEqual([{ count: 3, minLen: 15, maxLen: 60, ask: 'the goodbye', extra: 'notes', seen: 'seen' }]);
  });

  it('searches the words without a model, when it finds nothing, and when it cannot be reached', async () => {
    let calls = 0;
    const never = async () => {
      calls++;
      return [];
    };
    const plain = await findMoments('battery', t, none, '', '', never);
    expect(calls).toBe(0);
    expect(plain.moments.map((m) => m.from)).toEqual([1]);
    expect((await findMoments('battery', t, keyed, '', '', never)).moments.map((m) => m.from)).toEqual([1]);
    const failed = await findMoments('battery', t, keyed, '', '', async () => {
      throw new Error('Could not reach the AI: timeout');
    });
    expect(failed.note).toBe(AI_UNREACHED);
    expect(failed.moments).toHaveLength(1);
  });

  it('writes a moment as its times, length and reason', () => {
    expect(momentLine({ ...pick, start: 12.2, end: 40.9 })).toBe('0:12-0:40 · 29 s · It ends the talk.');
  });
});

describe('clip finder choices', () => {
  it.each([
    [40 * 60, 20],
    [15 * 60, 10],
    [600, 5],
    [601, 10],
    [1801, 20],
  ])('a %d s source offers %d clips', async (seconds, want) => {
    const { defaultCount } = await import('../../src/editor-panels/clipfinder');
    expect(defaultCount(seconds)).toBe(want);
  });

  it('says why clips cannot be found, and badges scores', async () => {
    const { badgeClass, clipsBlocked, CLIPS_NO_AI, CLIPS_NO_SOUND, findFailure, plural } = await import('../../src/editor-panels/clipfinder');
    const p = (over: object) => ({ transcript: null, sound: { raw: null, clean: null, env: null }, ...over }) as never;
    const ref = { id: 's', channels: 1, frames: 10 };
    expect(clipsBlocked(p({ transcript: t }), keyed)).toBeNull();
    expect(clipsBlocked(p({ sound: { raw: ref, env: [-20] } }), keyed)).toBeNull();
    expect(clipsBlocked(p({ sound: { raw: ref, env: [-20] } }), none)).toBe(CLIPS_NO_AI);
    // words need a speech provider; a model key of another kind is not enough
    expect(clipsBlocked(p({ sound: { raw: ref, env: [-20] } }), { ...none, keys: { anthropic: 'k' } })).toBe(CLIPS_NO_AI);
    expect(clipsBlocked(p({}), keyed)).toBe(CLIPS_NO_SOUND);
    expect([80, 79, 60, 59].map(badgeClass)).toEqual(['hi', 'mid', 'mid', 'lo']);
    expect([plural(1, 'clip'), plural(3, 'clip')]).toEqual(['1 clip', '3 clips']);
    expect(findFailure(new Error('NO_AI'))).toBe(CLIPS_NO_AI);
    expect(findFailure(new Error('timeout'))).toBe('Finding clips failed: timeout');
  });
});
