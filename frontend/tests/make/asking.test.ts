// The requests themselves: providers, the second attempt, and what the prompts hold.
import { afterEach, describe, expect, test } from 'vitest';
import { setTransport } from '../../src/bridge/transport';
import { defaultSettings, type SettingsRecord } from '../../src/bridge';
import { presetOptions } from '../../src/edit/options';
import { resolveLook } from '../../src/graphics/looks';
import type { DrawingRequest } from '../../src/animate/writer';
import { resetLessons } from '../../src/edit/lessons';
import { checkSpelling, decideEdit, findClips, planGraphics, scoreHold } from '../../src/make';
import { fakeCore, tx } from './fake';

const withKey: SettingsRecord = { ...defaultSettings(), keys: { openai: 'sk-1' }, vocab: 'Snipora' };

const t = tx(['Hello there.', 'Our app is called Snipora.', 'It cuts your video.']);
const opts = presetOptions('talking', 'reel');

afterEach(() => {
  setTransport(null);
  resetLessons();
});

const decideAnswer = JSON.stringify({ drop: [0], clip: null, hook: null, hookTitle: '', hot: [], fixes: [], bigwords: [], broll: [], mood: 'fun', title: 'T', description: '', hashtags: [], chapters: [], spaces: [] });

describe('asking a model', () => {
  test('no provider: NO_AI before any request', async () => {
    const core = fakeCore({});
    const s = defaultSettings();
    await expect(decideEdit(t, opts, s)).rejects.toThrow('NO_AI');
    await expect(checkSpelling(t, () => true, s)).rejects.toThrow('NO_AI');
    await expect(findClips(t, s, { count: 1, minLen: 20, maxLen: 90 })).rejects.toThrow('NO_AI');
    await expect(scoreHold(t, () => true, s)).rejects.toThrow('NO_AI');
    expect(core.calls).toEqual([]);
  });

  test('the decide step asks once more for valid JSON, then reads the answer; the cut filter removes its sentences', async () => {
    const replies = ['I think you should drop the greeting.', decideAnswer];
    const core = fakeCore({ store_get: () => null, ai_chat: () => replies.shift() });
    const d = await decideEdit(t, opts, withKey, 'Make it short', (id) => id === 0);
    const asks = core.calls.filter((c) => c.command === 'ai_chat');
    expect(asks).toHaveLength(2);
    const user = String(asks[0].args.user);
    expect(String(asks[1].args.user)).toBe(user + '\n\nReturn valid JSON only.');
    expect(user).not.toMatch(/\n\nTranscript:/);
    expect(user).toContain('Vocabulary (always spelled like this): Snipora');
    expect(user).toContain("The person's own instructions (follow them): Make it short");
    expect(user).not.toContain('[0] ');
    expect(user).toContain('[1] 2.8-4.7: Our app is called Snipora.');
    expect(asks[0].args).toMatchObject({ provider: 'openai', key: 'sk-1', model: '', quality: 'best' });
    expect(JSON.parse(String(asks[0].args.schema)).required).toContain('spaces');
    expect(d).toMatchObject({ drop: [], mood: 'fun' });
  });

  test('a second answer that is not JSON fails the step with the parse error', async () => {
    fakeCore({ store_get: () => null, ai_chat: () => 'no' });
    await expect(decideEdit(t, opts, withKey)).rejects.toThrow(SyntaxError);
  });

  test('the spelling check asks "fast" for English, with the script, and only for kept lines', async () => {
    const core = fakeCore({ store_get: () => null, ai_chat: () => '{"fixes":[],"unclear":[]}' });
    await checkSpelling(t, (id) => id > 0, withKey, 'Our app is called Snipora.');
    const ask = core.calls.find((c) => c.command === 'ai_chat')!;
    expect(ask.args.quality).toBe('fast');
    expect(String(ask.args.user)).toBe(
      'Language: en.\nVocabulary (always spelled like this): Snipora\nThe script the person wrote (spellings in it are right):\nOur app is called Snipora.\nLines:\n[1] Our app is called Snipora.\n[2] It cuts your video.',
    );
    expect(await checkSpelling(t, () => false, withKey)).toEqual({ fixes: [], unclear: [] });
    expect(core.count('ai_chat')).toBe(1);
  });

  test('graphics: mode "off" asks nothing; mode "info" removes drawn explainers; 3D and drawings without their makers are left out', async () => {
    const item = (kind: string, said: number) => ({ kind, mode: 'none', lines: [], backdrop: 'none', kicker: '', sub: '', draw: kind === 'explain' ? 'flow' : 'none', said, until: said, title: 't', value: null, unit: '', prefix: '', items: [], text: 'x', by: '', place: '', lat: null, lon: null, path: '', hub: -1, links: [] });
    const core = fakeCore({ store_get: () => null, ai_chat: () => JSON.stringify({ graphics: [item('explain', 1), item('list', 2), item('3d', 1), item('draw', 2)] }) });
    expect(await planGraphics(t, { ...opts, gfxMode: 'off' }, withKey)).toEqual([]);
    expect(core.count('ai_chat')).toBe(0);
    expect((await planGraphics(t, { ...opts, gfxMode: 'info' }, withKey)).map((g) => g.kind)).toEqual(['list']);
    expect(String(core.calls[core.calls.length - 1].args.user)).toContain('Use only: counter, bars, line, compare, steps, timeline, map, quote, list, lower.');
    const both = await planGraphics(t, opts, withKey, undefined, '', '', { scene: async () => ({ stage: 'studio' }) });
    expect(both.map((g) => g.kind)).toEqual(['explain', 'list', '3d']);
  });

  test('drawings: the first three with words are written at once, each for its spoken moment; a failed one is left out and the plan stands', async () => {
    const body = tx(['The heart pumps blood.', 'Then valves close one by one in order.', 'Blood goes to the lungs.', 'It comes back with air.', 'Cells use it.', 'That is all.']);
    const item = (kind: string, said: number, until: number, text: string) => ({ kind, mode: 'none', lines: [], backdrop: 'none', kicker: '', sub: '', draw: 'none', said, until, title: '', value: null, unit: '', prefix: '', items: [{ label: 'Heart', value: null, said: -1 }, { label: 'Lungs', value: null, said: -1 }], text, by: '', place: '', lat: null, lon: null, path: '', hub: -1, links: [] });
    const plan = [item('draw', 0, 0, 'a heart pumping'), item('draw', 1, 3, 'the valves'), item('draw', 4, 4, ''), item('steps', 2, 2, ''), item('draw', 3, 4, 'air into blood'), item('draw', 5, 5, 'a fourth one')];
    fakeCore({ store_get: () => null, ai_chat: () => JSON.stringify({ graphics: plan }) });
    const asked: DrawingRequest[] = [];
    let running = 0;
    let most = 0;
    const drawing = async (req: DrawingRequest) => {
      asked.push(req);
      most = Math.max(most, ++running);
      await new Promise((ok) => setTimeout(ok, 5));
      running--;
      if (req.ask === 'the valves') throw new Error('The drawing could not be made: nothing moves');
      return { code: `const T = ${req.T};`, plan: 'one beat', T: req.T + 0.2 };
    };
    const style = { look: 'chalk' };
    const got = await planGraphics(body, { ...opts, gfxStyle: style }, withKey, undefined, '', '', { drawing });
    expect(most).toBe(3);
    const round = (r: DrawingRequest) => ({ ...r, look: undefined, said: r.said.map((s) => [Math.round(s.t * 10) / 10, s.text]) });
    const topic = body.sentences.map((s) => s.text).join(' ');
    expect(asked.map(round)).toEqual([
      // one short sentence: at least 5 s
      { id: 'plan', ask: 'a heart pumping', T: 5, said: [[0, 'The heart pumps blood.']], W: 1080, H: 1920, look: undefined, topic, around: ['the valves', 'air into blood', 'a fourth one'] },
      // 11.1 s of talk: at most 9 s, and the sentence said after 8.5 s is not given
      { id: 'plan', ask: 'the valves', T: 9, said: [[0, 'Then valves close one by one in order.'], [5.2, 'Blood goes to the lungs.']], W: 1080, H: 1920, look: undefined, topic, around: ['a heart pumping', 'air into blood', 'a fourth one'] },
      // 5.1 s of talk and 0.6 s after it
      { id: 'plan', ask: 'air into blood', T: 5.7, said: [[0, 'It comes back with air.'], [4, 'Cells use it.']], W: 1080, H: 1920, look: undefined, topic, around: ['a heart pumping', 'the valves', 'a fourth one'] },
    ]);
    expect(asked[0].look).toEqual(resolveLook(style, 7));
    expect(got.map((g) => [g.kind, g.text, g.code ?? null, g.drawT ?? null])).toEqual([
      ['draw', 'a heart pumping', 'const T = 5;', 5.2],
      ['steps', '', null, null],
      ['draw', 'air into blood', 'const T = 5.7;', 5.9],
    ]);
    expect(got[0].plan).toBe('one beat');

    // a wide video is drawn 1920 x 1080; mode "info" writes no drawing at all
    asked.length = 0;
    await planGraphics(body, presetOptions('talking', 'youtube'), withKey, undefined, '', '', { drawing });
    expect([asked[0].W, asked[0].H]).toEqual([1920, 1080]);
    asked.length = 0;
    expect((await planGraphics(body, { ...opts, gfxMode: 'info' }, withKey, undefined, '', '', { drawing })).map((g) => g.kind)).toEqual(['steps']);
    expect(asked).toEqual([]);
  });
});
