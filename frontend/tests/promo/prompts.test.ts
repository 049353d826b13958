import { describe, expect, it } from 'vitest';
import { defaultSettings, type SettingsRecord } from '../../src/bridge';
import { changePromo, planPromo, promoChangePrompt, promoPrompt, readBeats, readPromoLook, timeBeats } from '../../src/promo';
import { fakeCore } from '../make/fake';

const withKey: SettingsRecord = { ...defaultSettings(), keys: { openai: 'sk-1' } };

describe('the promo prompts', () => {
  it('tells the planner the voice, the footage and the recording', () => {
    const { system, user } = promoPrompt('1. music alone', {
      voice: 'Hello there.',
      footage: ['a.mov', 'b.jpg'],
      recording: { name: 'demo.mov', dur: 12.34, moments: [{ t: 1.25, x: 0.5, y: 0.125 }], frames: [{ t: 1, img: 'x' }] },
      lessons: 'Lessons: no clocks.',
    });
    expect(system).toContain('Device beats move FORWARD');
    expect(system.endsWith('Lessons: no clocks.')).toBe(true);
    expect(user).toContain('Voiceover (exact words, in order):\nHello there.');
    expect(user).toContain("The person's own footage: a.mov; b.jpg");
    expect(user).toContain('The screen recording: "demo.mov", 12.3 s long. Its moments: 1.3s (0.50, 0.13).');
    expect(user).toContain('picture 1 = 1 s');
    const bare = promoPrompt('x').user;
    expect(bare).toContain('No voiceover: put the message in on-screen words.');
    expect(bare).toContain('No footage of their own');
    expect(promoPrompt('x').system).not.toContain('FORWARD');
  });

  it('names the beat at the playhead in the change prompt', () => {
    const beats = readBeats([{ kind: 'open', dur: 2 }, { kind: 'device', dur: 4, say: 'Tap it.' }]);
    const { timed } = timeBeats(beats, {});
    const { user } = promoChangePrompt('zoom in here', beats, timed, 3, 20, { look: { pace: 'calm' } });
    expect(user).toContain('The playhead is at 3.0 s (beat 2).');
    expect(user).toContain('The screen recording is 20.0 s long.');
    expect(user).toContain('How it looks now: {"pace":"calm"}');
    expect(user).toContain('2. 2.0-6.0 s {"kind":"device","words":"","say":"Tap it.","dur":4,"music":"under","shot":"","device":"phone","from":-1,"taps":[]}');
  });
});

describe('asking the planner', () => {
  it('needs an edit provider', async () => {
    const core = fakeCore({});
    await expect(planPromo('x', defaultSettings())).rejects.toThrow('NO_AI');
    expect(core.calls).toEqual([]);
  });

  it('reads the plan and the change answers leniently', async () => {
    fakeCore({ ai_chat: () => '```json\n{"beats":[{"kind":"device","device":"","dur":4}],"mood":"' + 'very '.repeat(10) + '"}\n```' });
    const plan = await planPromo('x', withKey);
    expect(plan.beats).toEqual([{ kind: 'device', dur: 4 }]);
    expect(plan.mood).toHaveLength(30);
    fakeCore({ ai_chat: () => JSON.stringify({ beats: 'none', said: 'Made it calmer.', look: { pace: 'calm', stage: '', avoid: ['word', 3], type: [] }, lesson: '  Calm, always.  ' }) });
    const change = await changePromo('calmer', [], [], 0, null, {}, withKey);
    expect(change).toEqual({ beats: [], said: 'Made it calmer.', look: { pace: 'calm', avoid: ['word'] }, lesson: 'Calm, always.' });
    expect(readPromoLook(null)).toEqual({});
  });
});
