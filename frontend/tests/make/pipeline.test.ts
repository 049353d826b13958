// The twelve steps with the media engine stood in for: which steps run, what reaches the cut,
// and which failures end the make or only leave a note.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { currentRunMeta, defaultSettings, type SettingsRecord } from '../../src/bridge';
import { setTransport } from '../../src/bridge/transport';
import { presetOptions } from '../../src/edit/options';
import type { EditPlan } from '../../src/make/director';
import type { SightReport } from '../../src/make/sight';

const SIZE = { width: 1080, height: 1920 };
const media = { soundFails: false, musicFails: false, withSound: true, sight: null as SightReport | null, size: SIZE };

vi.mock('../../src/media/input', async (real) => ({
  ...(await real<typeof import('../../src/media/input')>()),
  probeMedia: async () => ({ decodable: true, codec: 'avc', audioDecodable: true, input: { dispose() {} }, info: { ...media.size, duration: 20, hasAudio: true, fps: 30 } }),
  openMediaInput: () => ({
    getPrimaryAudioTrack: async () => (media.withSound ? { canDecode: async () => true } : null),
    computeDuration: async () => 8,
    dispose() {},
  }),
}));
vi.mock('../../src/media/decode', async (real) => ({
  ...(await real<typeof import('../../src/media/decode')>()),
  canDecodeSound: async () => true,
  decodeSound: async (_track: unknown, duration: number, _p: unknown, sink?: unknown) => {
    if ((media.soundFails && !sink) || (media.musicFails && sink)) throw new Error('EncodingError: Decoding error.');
    return { ref: { id: sink ? 'mus-1' : 'snd-1', channels: 1, frames: Math.round(duration * 48000) }, env: new Float32Array(Math.ceil(duration / 0.02) + 1).fill(-20) };
  },
}));
// The footage watcher decodes frames in the web view; here it answers the report a test sets.
vi.mock('../../src/make/footage', async (real) => ({
  ...(await real<typeof import('../../src/make/footage')>()),
  watchFootage: async () => (media.sight ? structuredClone(media.sight) : null),
}));
vi.mock('../../src/media/faces', async (real) => ({ ...(await real<typeof import('../../src/media/faces')>()), faceDetector: async () => null }));
vi.mock('../../src/media/tier', async (real) => ({ ...(await real<typeof import('../../src/media/tier')>()), getDeviceTier: async () => null }));

const { makeVideo, resetMusicCatalog, readCatalog } = await import('../../src/make');
const { fakeCore, memoryStorage } = await import('./fake');

const words = (text: string, at: number) => text.split(' ').map((w, i) => ({ w, s: at + i * 0.4, e: at + i * 0.4 + 0.3, p: 0.9 }));
const cutAnswer = {
  transcript: { words: [...words('Hello there friends.', 1), ...words('This is the real take.', 5)], language: 'en' },
  cut: { keeps: [{ start: 0.9, end: 2.2 }, { start: 4.9, end: 7 }], llm_model: 'm' },
  script: { keeps: [], removed: [{ a: 2.2, b: 4.9, kind: 'retake', why: 'said again', detail: '' }, { a: 7, b: 9, kind: 'pause', why: '', detail: '' }] },
};
const decide = JSON.stringify({ drop: [], clip: null, hook: null, hookTitle: '', hot: [], fixes: [], bigwords: [], broll: [], mood: 'calm', title: 'Real take', description: '', hashtags: [], chapters: [], spaces: [] });

type Handlers = Record<string, (a: Record<string, unknown>) => unknown>;
function core(extra: Handlers = {}) {
  const metas: unknown[] = [];
  const handlers: Handlers = {
    store_get: () => null,
    store_put: () => null,
    library_list: () => [],
    cut_recording: () => {
      metas.push(currentRunMeta());
      return cutAnswer;
    },
    ai_chat: (a) => (String(a.system).startsWith('You proofread') ? '{"fixes":[],"unclear":[{"id":1,"note":"unclear word"}]}' : decide),
    voice_clean_cache: () => 'voice-1',
    ...extra,
  };
  return { ...fakeCore(handlers), metas };
}

const openai: SettingsRecord = { ...defaultSettings(), keys: { openai: 'sk' } };
const run = (s: SettingsRecord, extra = '', style = 'vlog', patch: Record<string, unknown> = {}, script = '') => {
  const steps: string[] = [];
  const made = makeVideo({
    src: { name: 'talk.mp4', path: '/v/talk.mp4', url: '' },
    opts: { ...presetOptions(style, 'reel'), ...patch },
    s,
    extra,
    script,
    pool: [],
    onStep: (k, f) => f === undefined && steps.push(k),
    save: null,
  });
  return { made, steps };
};

beforeEach(() => {
  (globalThis as { localStorage?: Storage }).localStorage = memoryStorage();
  vi.stubGlobal('fetch', async () => new Response(new Uint8Array(16)));
  resetMusicCatalog(readCatalog([{ file: 'calm.mp3', mood: 'calm', credit: 'Calm by Snipora' }]));
  media.soundFails = false;
  media.musicFails = false;
  media.withSound = true;
  media.sight = null;
  media.size = SIZE;
});

afterEach(() => {
  vi.unstubAllGlobals();
  setTransport(null);
  resetMusicCatalog();
});

describe('the make', () => {
  test('with OpenAI: every available step, the cut\'s retake note and the decisions\' name and mood', async () => {
    const c = core();
    const { made, steps } = run(openai);
    const p = await made;
    expect(steps).toEqual(['prepare', 'open', 'listen', 'look', 'decide', 'check', 'voice', 'build', 'broll', 'review']);
    expect(p.name).toBe('Real take');
    expect(p.notes[0]).toBe('The cut kept the last good take of every line: 1 retakes and false starts taken out.');
    expect(p.notes).toContain('Check line at 0:05: unclear word');
    expect(p.sound.clean).toEqual({ id: 'voice-1', channels: 1, frames: 960000 });
    expect(p.tl.tracks.find((t) => t.id === 'music')!.clips[0].src).toBe('lib:calm.mp3');
    expect(p.layers['lib:calm.mp3']).toMatchObject({ ref: { id: 'mus-1' } });
    expect(c.calls.find((x) => x.command === 'voice_clean_cache')!.args).toEqual({ id: 'snd-1', channels: 1, strength: 0.85 });
    expect(c.metas[0]).toMatchObject({ purpose: 'make', minutes: 20 / 60, level: 'balanced', project: expect.stringMatching(/^v/) });
    expect(currentRunMeta()).toBeNull();
  });

  test("the review ends the make: its punch-in and title land and are noted; a failing review changes nothing", async () => {
    const review = JSON.stringify({
      ops: [
        { op: 'zoom', clip: 0, to: -1, at: 0, dur: 0, text: '', value: 1.4 },
        { op: 'text', clip: -1, to: -1, at: 0.3, dur: 1.5, text: 'Real take', value: 0 },
        { op: 'say', clip: -1, to: -1, at: 0, dur: 0, text: 'Punched in the opening.', value: 0 },
      ],
    });
    const isReview = (a: Record<string, unknown>) => String(a.system).includes('doing the last check of an edit');
    const answer = (fail: boolean) => (a: Record<string, unknown>) => {
      const system = String(a.system);
      if (isReview(a)) {
        if (fail) throw new Error('The AI service is not answering.');
        return review;
      }
      return system.startsWith('You proofread') ? '{"fixes":[],"unclear":[]}' : decide;
    };
    const shape = (p: { tl: { tracks: { clips: Record<string, unknown>[] }[] } }) => p.tl.tracks.map((t) => t.clips.map((c) => [c.kind, c.at, c.dur, c.zoom, c.text]));
    core({ ai_chat: answer(false) });
    const made = await run(openai).made;
    expect(made.tl.tracks[0].clips[0].zoom).toBe(1.3);
    expect(made.tl.tracks.find((t) => t.id === 'text')!.clips.find((c) => c.tkind === 'free')).toMatchObject({ text: 'Real take', at: 0.3, dur: 1.5 });
    expect(made.notes).toContain('Final check: Punched in the opening.');
    core({ ai_chat: answer(true) });
    const failed = await run(openai).made;
    core({ ai_chat: (a) => (isReview(a) ? 'not json' : answer(false)(a)) });
    const unreadable = await run(openai).made;
    core({ ai_chat: (a) => (isReview(a) ? '{"ops":[]}' : answer(false)(a)) });
    const none = await run(openai).made;
    expect(shape(failed)).toEqual(shape(none));
    expect(shape(unreadable)).toEqual(shape(none));
    expect(failed.notes.some((n) => n.startsWith('Final check'))).toBe(false);
  });

  test('a request of 24 words is not a script for the cut; one of 25 words is', async () => {
    const c = core();
    const ask = (n: number) => Array.from({ length: n }, (_, i) => `w${i}`).join(' ');
    await run(openai, ask(24)).made;
    await run(openai, ask(25)).made;
    const scripts = c.calls.filter((x) => x.command === 'cut_recording').map((x) => x.args.script);
    expect(scripts).toEqual(['', ask(25)]);
    expect(c.calls.find((x) => x.command === 'cut_recording')!.args).toMatchObject({ sound: 'snd-1', channels: 1, duration: 20, stt: ['openai', 'sk'], llm: ['openai', 'sk'], lang: 'auto', format: 'short' });
  });

  test('with only a Groq key there is no speech provider: silences are cut and no decision is asked', async () => {
    const c = core();
    const { made, steps } = run({ ...defaultSettings(), keys: { groq: 'g' } });
    const p = await made;
    expect(p.notes).toContain('Turn on AI in Profile for captions and smart cuts. For now, silences were cut.');
    expect(steps).toEqual(['prepare', 'open', 'look', 'decide', 'voice', 'build', 'broll']);
    expect(c.count('cut_recording') + c.count('ai_chat')).toBe(0);
    expect(p.transcript).toBeNull();
  });

  test.each(['No speech was found in this clip.', 'No speech was detected in this clip.'])('the cut answering "%s" leads to the no-transcript path', async (text) => {
    core({ cut_recording: () => Promise.reject(new Error(text)) });
    const p = await run(openai).made;
    expect(p.transcript).toBeNull();
    expect(p.notes).toContain('No speech was found, so the edit keeps the footage and adds music.');
    expect(p.tl.tracks.find((t) => t.id === 'music')!.clips).toHaveLength(1);
  });

  test('other cut failures and a failed decision end the make with their text', async () => {
    core({ cut_recording: () => Promise.reject(new Error('The AI key was refused (401). Check it in Settings. bad key')) });
    await expect(run(openai).made).rejects.toThrow('The AI key was refused (401).');
    core({ ai_chat: () => Promise.reject(new Error('AI error 404: no model')) });
    await expect(run(openai).made).rejects.toThrow('AI error 404: no model');
    expect(currentRunMeta()).toBeNull();
  });

  test('a sound that will not decode: the make goes on without sound, listening or voice cleaning', async () => {
    media.soundFails = true;
    const c = core();
    const { made, steps } = run(openai);
    const p = await made;
    expect(p.info.hasAudio).toBe(false);
    expect(p.sound.raw).toBeNull();
    expect(p.notes).toContain("This video's sound could not be read here, so the edit has no sound of its own.");
    expect(steps).not.toContain('listen');
    expect(steps).not.toContain('voice');
    expect(c.count('cut_recording')).toBe(0);
  });

  test('voice cleaning and music failures leave notes, not a failed make', async () => {
    core({ voice_clean_cache: () => Promise.reject(new Error('the sound is not there')) });
    media.musicFails = true;
    const p = await run(openai).made;
    expect(p.notes).toContain('Voice cleanup did not work on this file, so the original sound is used.');
    expect(p.notes).toContain('The music could not be opened, so none was added.');
    expect(p.sound.clean).toBeNull();
    expect(p.layers).toEqual({});
    expect(p.tl.tracks.find((t) => t.id === 'music')!.clips).toEqual([]);
  });

  test('graphics on: planned, and noted when none were made, unless the picture mix leaves no seconds for animations (anim 0 or talk 1)', async () => {
    core();
    const on = await run(openai, '', 'talking', { animShare: 0.5, ownShare: 0.6, mixAuto: false }).made;
    expect(on.notes).toContain('No graphics were made this time. Open Graphics to make them or draw one.');
    const none = await run(openai, '', 'talking', { animShare: 0, ownShare: 0.7, mixAuto: false }).made;
    expect(none.notes.filter((n) => /graphics|animations/i.test(n))).toEqual([]);
    // Automatic: so little talking that the footage is the picture, with talk 1.
    const auto = await run(openai, '', 'talking').made;
    expect(auto.opts.picAuto?.talk).toBe(1);
    expect(auto.notes.filter((n) => /graphics|animations/i.test(n))).toEqual([]);
  });

  test('a pasted script gives its spellings, over the spelling check too, and its B-roll joins the decisions', async () => {
    // The proofreader "corrects" the name back; the second match keeps the script's spelling.
    core({ ai_chat: (a) => (String(a.system).startsWith('You proofread') ? '{"fixes":[{"id":0,"from":"Friendz","to":"friends"}],"unclear":[]}' : decide) });
    const script = 'Hello there Friendz.\nB-roll: a busy street\nThis is the real take.\nCaptions: big yellow words';
    const p = await run(openai, '', 'vlog', {}, script).made;
    expect(p.transcript!.words.map((w) => w.w)).toEqual(['Hello', 'there', 'Friendz.', 'This', 'is', 'the', 'real', 'take.']);
    expect(p.notes).toContain('Your script was matched: 1 spelling taken from it, 1 B-roll note placed.');
    expect(p.notes).toContain('Your script asks for captions: “big yellow words”. Set them in Captions.');
    expect(p.notes.some((n) => n.includes('not matched'))).toBe(false);
    expect((p.ai as { broll: unknown[] }).broll).toEqual([{ id: 1, query: 'a busy street' }]);
    expect(p.script).toBe(script);
  });

  test('a request is matched only when it reads as the script of this video', async () => {
    core();
    const said = 'Hello there friends. This is the real take.';
    const more = ' Then some words that were never said on camera at all today';
    const p = await run(openai, said.replace('friends', 'Friendz') + more).made;
    expect(p.notes).toContain('Your script was matched: 1 spelling taken from it.');
    expect(p.transcript!.words[2].w).toBe('Friendz.');
    const q = await run(openai, 'Hello there Friendz, make it short').made;
    expect(q.notes.filter((n) => n.startsWith('Your script'))).toEqual([]);
    expect(q.transcript!.words[2].w).toBe('friends.');
  });

  test('the saved brand kit is attached when the options carry none', async () => {
    core();
    localStorage.setItem('snipora.brandkit', JSON.stringify({ colors: ['#112233', '#000000'] }));
    const p = await run(openai).made;
    expect((p.opts.brand as { colors: string[] }).colors).toEqual(['#112233', '#000000']);
    const own = await run(openai, '', 'vlog', { brand: { colors: ['#ffffff', '#000000'] } }).made;
    expect((own.opts.brand as { colors: string[] }).colors).toEqual(['#ffffff', '#000000']);
  });
});

describe('watching the footage and the plan', () => {
  const report = (extra: Partial<SightReport> = {}): SightReport => ({
    signals: { step: 0.5, motion: Array.from({ length: 40 }, (_, k) => (k % 10 === 5 ? 0.4 : 0.02)), bright: Array(40).fill(0.5), cuts: [5, 10, 15] },
    moments: [2.5, 7.5, 12.5, 17.5].map((t, i) => ({ t, shot: 'wide', what: 'waves on rocks', action: 0.5, interest: 0.5 + i / 10, face: false })),
    subject: 'Waves on a rocky shore',
    hook: 'IMG_2041 raw footage',
    mood: 'cinematic',
    ...extra,
  });
  const directorAnswer = JSON.stringify({
    type: 'educational',
    why: 'You explain how things work.',
    sure: 0.8,
    look: 'chalk',
    topic: 'Takes',
    hook: 'Open on the real take.',
    pace: 'relaxed',
    captions: 'smart',
    beats: [{ from: 0, to: 1, role: 'build', tools: ['infographic'], show: 'two takes side by side', why: 'It shows the choice.' }],
    skip: [],
  });
  // A core with a store in memory and the director answering.
  function planned(extra: Handlers = {}) {
    const docs = new Map<string, string>();
    const c = core({
      store_get: (a) => docs.get(String(a.name)) ?? null,
      store_put: (a) => void docs.set(String(a.name), String(a.json)),
      ai_chat: (a) => {
        const system = String(a.system);
        if (system.startsWith('You proofread')) return '{"fixes":[],"unclear":[]}';
        if (system.startsWith('You are a senior short-form')) return directorAnswer;
        return decide;
      },
      ...extra,
    });
    return { ...c, docs };
  }
  const make = (s: SettingsRecord, onPlan?: (plan: EditPlan) => Promise<unknown>, style = 'talking', patch: Record<string, unknown> = {}) => {
    const steps: string[] = [];
    const made = makeVideo({
      src: { name: 'talk.mp4', path: '/v/talk.mp4', url: '' },
      opts: { ...presetOptions(style, 'reel'), ...patch },
      s,
      extra: 'keep it short',
      script: '',
      pool: [],
      onStep: (k, f) => f === undefined && steps.push(k),
      onPlan,
      save: null,
    });
    return { made, steps };
  };

  test("the report is kept as the project's sight; its summary and the plan block reach the decide step", async () => {
    media.sight = report();
    const c = planned();
    const shown: EditPlan[] = [];
    const { made, steps } = make(openai, async (plan) => (shown.push(plan), null));
    const p = await made;
    expect(steps.slice(0, 6)).toEqual(['prepare', 'open', 'listen', 'look', 'plan', 'decide']);
    expect(p.sight).toEqual(media.sight);
    expect(shown[0]).toMatchObject({ type: 'educational', ai: true, speech: true, beats: [{ from: 0, to: 1, show: 'two takes side by side' }] });
    const decideUser = String(c.calls.find((x) => x.command === 'ai_chat' && String(x.args.system).startsWith('You are a senior video editor'))!.args.user);
    expect(decideUser).toContain("The person's own instructions (follow them): keep it short\nTHE DIRECTOR'S PLAN for this video (agreed with the creator - follow it):\nOpening: Open on the real take.\n- sentences 0-1 = BUILD: Infographics and cards (show: two takes side by side). It shows the choice.");
    expect(decideUser).toContain('What the video shows overall: Waves on a rocky shore.\nWhat the camera shows (time: shot - what - action/interest 0-1):\n2.5 s: wide - waves on rocks - 0.5/0.5');
    // no answer from the sheet: the plan's kind with its reason, its pace, and the plan's look as the graphics style
    expect(p.notes).toContain('Edited as educational (you explain how things work).');
    expect(p.opts).toMatchObject({ style: 'educational', pace: 'relaxed', gfxStyle: { look: 'chalk' } });
  });

  test('"Let the AI choose from now on" stores plan-auto and the chosen style; the next make skips the sheet', async () => {
    const c = planned();
    let asked = 0;
    const onPlan = async () => (asked++, { type: 'podcast', gfxStyle: { look: 'news' }, saveStyle: true, always: true });
    const first = await make(openai, onPlan).made;
    expect(first.notes).toContain('Edited as podcast.');
    expect(first.opts).toMatchObject({ style: 'podcast', gfxStyle: { look: 'news' } });
    expect(c.docs.get('plan-auto')).toBe('true');
    expect(JSON.parse(c.docs.get('gfx-default-style')!)).toEqual({ look: 'news' });
    const second = await make(openai, onPlan).made;
    expect(asked).toBe(1);
    expect(second.notes).toContain('Edited as educational (you explain how things work).');
    // the saved style stays the video's graphics style
    expect(second.opts.gfxStyle).toEqual({ look: 'news' });
  });

  test('a sheet that fails to answer counts as closed; without an edit provider the sheet still shows the guess, with AI off', async () => {
    planned();
    const p = await make(openai, () => Promise.reject(new Error('gone'))).made;
    expect(p.notes).toContain('Edited as educational (you explain how things work).');
    planned();
    const shown: EditPlan[] = [];
    const { made, steps } = make(defaultSettings(), async (plan) => (shown.push(plan), null));
    const q = await made;
    expect(steps).toContain('plan');
    // nobody listened to the sound, so the missing words do not make it a travelogue
    expect(shown[0]).toMatchObject({ ai: false, speech: false, unheard: true, type: 'talking' });
    expect(q.notes).toContain('Edited as talking head (someone talking over the footage).');
    expect(q.opts.style).toBe('talking');
  });

  test('captions burned into the picture turn the caption mode off, with a note', async () => {
    media.sight = report({ burned: true });
    planned();
    const p = await make(openai, undefined, 'vlog', { capMode: 'always' }).made;
    expect(p.opts.capMode).toBe('off');
    expect(p.notes).toContain('Your video already has captions in the picture, so the app did not add its own. To add them anyway: Captions > When captions show > Always.');
  });

  test('no sound track: the footage is cut to its best moments, with the hook title from what the camera shows and its name', async () => {
    media.withSound = false;
    media.sight = report({ hook: 'Where the sea breaks' });
    const c = planned();
    const p = await make(openai, undefined, 'travel', { titleCard: true }).made;
    expect(c.count('cut_recording')).toBe(0);
    const note = p.notes.find((n) => n.startsWith('No talking was found'));
    const main = p.tl.tracks[0].clips;
    expect(note).toBe(`No talking was found, so the footage was cut to its ${main.length} best moments from what the camera shows.`);
    expect(main.length).toBeGreaterThanOrEqual(2);
    for (const c of main) expect(c.dur).toBeLessThanOrEqual(4.5 + 1e-9);
    expect(p.tl.tracks.find((t) => t.id === 'text')!.clips.find((x) => x.tkind === 'hook')).toMatchObject({ text: 'Where the sea breaks', at: 0.15, dur: 2.6 });
    expect(p.name).toBe('Waves on a rocky shore');
  });

  test('listening that heard no words cuts a montage too; a sound without a speech provider, or one that could not be read, is not cut to a montage', async () => {
    media.sight = report();
    planned({ cut_recording: () => Promise.reject(new Error('No speech was found in this clip.')) });
    const heard = await make(openai).made;
    expect(heard.notes.some((n) => n.startsWith('No talking was found'))).toBe(true);
    media.sight = report();
    planned();
    const silent = await make({ ...defaultSettings(), keys: { anthropic: 'a' } }).made;
    expect(silent.notes).toContain('Turn on AI in Profile for captions and smart cuts. For now, silences were cut.');
    expect(silent.notes.some((n) => n.startsWith('No talking was found'))).toBe(false);
    // the hook title of a junk headline ("IMG_2041 raw footage") is left out
    expect(silent.tl.tracks.find((t) => t.id === 'text')!.clips.some((x) => x.tkind === 'hook')).toBe(false);
    media.sight = report();
    media.soundFails = true;
    planned();
    const lost = await make(openai).made;
    expect(lost.notes).toContain("This video's sound could not be read here, so the edit has no sound of its own.");
    expect(lost.notes.some((n) => n.startsWith('No talking was found'))).toBe(false);
  });
});

describe('graphics, product framing and the look in the make', () => {
  // Four sentences 4 s apart, all kept: long enough for graphics after the first 2.8 s.
  const longCut = {
    transcript: {
      words: [...words('Welcome to the shop today.', 1), ...words('We opened fifty stores this year.', 5), ...words('Then we hired three hundred people.', 9), ...words('That is our whole story.', 13)],
      language: 'en',
    },
    cut: { keeps: [{ start: 0.9, end: 16 }], llm_model: 'm' },
    script: { keeps: [], removed: [] },
  };
  const counter = (said: number, value: number) => ({ kind: 'counter', said, until: said, value, unit: '', prefix: '', title: '', text: 'stores', items: [], mode: 'none', backdrop: 'none', draw: 'none', lines: [], kicker: '', sub: '', by: '', place: '', links: [], hub: -1 });
  const director = JSON.stringify({
    type: 'educational', why: 'You explain.', sure: 0.8, look: 'chalk', topic: 'Shops', hook: '', pace: 'natural', captions: 'smart', skip: [],
    beats: [
      { from: 0, to: 0, role: 'hook', tools: ['cut'], show: '', why: 'Opens.' },
      { from: 1, to: 1, role: 'build', tools: ['infographic'], show: 'fifty stores', why: 'A number.' },
      { from: 2, to: 3, role: 'payoff', tools: ['infographic'], show: 'three hundred people', why: 'Another.' },
    ],
  });
  function store() {
    const docs = new Map<string, string>();
    return { docs, store_get: (a: Record<string, unknown>) => docs.get(String(a.name)) ?? null, store_put: (a: Record<string, unknown>) => void docs.set(String(a.name), String(a.json)) };
  }
  const make = (style: string, patch: Record<string, unknown>, onPlan?: (plan: EditPlan) => Promise<unknown>, extra = '') => {
    const steps: string[] = [];
    const made = makeVideo({ src: { name: 'talk.mp4', path: '/v/talk.mp4', url: '' }, opts: { ...presetOptions(style, 'reel'), ...patch }, s: openai, extra, script: '', pool: [], onStep: (k, f) => f === undefined && steps.push(k), onPlan, save: null });
    return { made, steps };
  };
  const lane = (p: { tl: { tracks: { id: string; clips: { auto?: boolean; gfx?: Record<string, unknown>; at: number; dur: number }[] }[] } }, id: string) => p.tl.tracks.find((t) => t.id === id)?.clips ?? [];

  test("graphics are planned with the director's beats, placed on their sentences, and a second pass asks again for the beat left bare", async () => {
    const { docs, ...st } = store();
    const asked: string[] = [];
    core({
      ...st,
      cut_recording: () => longCut,
      ai_chat: (a) => {
        const system = String(a.system);
        if (system.startsWith('You proofread')) return '{"fixes":[],"unclear":[]}';
        if (system.startsWith('You are a senior short-form')) return director;
        if (system.startsWith('You are the motion designer')) {
          asked.push(String(a.user));
          // The first plan covers only the first beat; asked again, it plans the second, and
          // a graphic on a sentence it was not asked about is not taken.
          return JSON.stringify({ graphics: asked.length === 1 ? [counter(1, 50)] : [counter(2, 300), counter(1, 50)] });
        }
        return decide;
      },
    });
    const { made, steps } = make('educational', { graphics: true, gfxMode: 'both', ownShare: 0.3, animShare: 1, mixAuto: false }, async () => null);
    const p = await made;
    expect(steps.at(-1)).toBe('review');
    expect(asked[0]).toContain('Graphics the director planned (make these, at these lines, before anything else): [1] an infographic: fifty stores; [2] an infographic: three hundred people');
    expect(asked[1]).toContain('Graphics the director planned (make these, at these lines, before anything else): [2] an infographic: three hundred people');
    expect(asked[1]).not.toMatch(/\[1\] We opened/);
    const placed = lane(p, 'gfx').filter((c) => c.auto);
    expect(placed.map((c) => [c.gfx!.kind, c.gfx!.value, c.gfx!.said])).toEqual([['counter', 50, 1], ['counter', 300, 2]]);
    expect(p.notes).toContain('Second pass: 1 graphic the plan asked for was added.');
    expect((p.ai as { gfx: { value: number }[] }).gfx.map((g) => g.value)).toEqual([50, 300]);
    expect(p.notes.filter((n) => /No graphics were made/.test(n))).toEqual([]);
  });

  test('a graphics plan that fails leaves its note and a complete edit', async () => {
    core({ cut_recording: () => longCut, ai_chat: (a) => (String(a.system).startsWith('You are the motion designer') ? Promise.reject(new Error('AI error 500')) : String(a.system).startsWith('You proofread') ? '{"fixes":[],"unclear":[]}' : decide) });
    const p = await make('educational', { graphics: true, gfxMode: 'both', ownShare: 0.3, animShare: 1, mixAuto: false }).made;
    expect(p.notes).toContain('The animations and graphics could not be planned this time; the edit is complete without them.');
    expect(lane(p, 'gfx').filter((c) => c.auto)).toEqual([]);
  });

  test.each([
    ['a phone recording', { width: 1080, height: 2340 }, null, 'phone'],
    ['a screen shown in a wide video', { width: 1280, height: 720 }, 'screen', 'window'],
    ['a wide video of people', { width: 1280, height: 720 }, 'wide', null],
  ])('a product video: %s', async (_name, size, shot, frame) => {
    media.size = size;
    if (shot) media.sight = { signals: { step: 0.5, motion: [], bright: [], cuts: [] }, moments: [2, 6, 10].map((t) => ({ t, shot, what: 'an app', action: 0.3, interest: 0.5, face: false })), subject: 'An app', hook: '', mood: 'calm' } as SightReport;
    resetMusicCatalog(readCatalog([{ file: 'calm.mp3', mood: 'calm' }, { file: 'up.mp3', mood: 'upbeat' }]));
    core({ cut_recording: () => longCut });
    const p = await make('product', {}, undefined, 'Edit videos in one tap!').made;
    const main = p.tl.tracks[0].clips.filter((c) => c.kind === 'main');
    const titles = lane(p, 'gfx').map((c) => (c.gfx!.motion as { kicker?: string; lines?: string[]; sub?: string }) ?? {});
    if (!frame) {
      expect(main.every((c) => !c.fx?.present)).toBe(true);
      expect(p.notes.filter((n) => n.startsWith('Shown in a'))).toEqual([]);
      return;
    }
    // The picture could not be read for taps here: the framing goes on without them.
    expect(p.notes).toContain(`Shown in a ${frame} with 0 taps found. Change the words in Graphics, the taps in the clip's settings.`);
    for (const c of main) expect(c.fx!.present).toEqual({ kind: frame, tilt: true, taps: [], stage: 'night' });
    expect(titles[0]).toMatchObject({ kicker: 'Meet', lines: ['talk'], sub: 'Edit videos in one tap' });
    expect(titles.at(-1)).toMatchObject({ kicker: 'talk', lines: ['Try it', 'today'] });
    // A product demo is upbeat whatever the decisions said.
    expect(lane(p, 'music')[0]).toMatchObject({ src: 'lib:up.mp3' });
  });

  test('consecutive makes of one file pick different looks, and each takes its look\'s music', async () => {
    const { docs, ...st } = store();
    core({ ...st });
    resetMusicCatalog(readCatalog(['a', 'b', 'c', 'd'].map((k) => ({ file: `calm-${k}.mp3`, mood: 'calm' }))));
    const first = await make('vlog', {}).made;
    const second = await make('vlog', {}).made;
    const looks = JSON.parse(docs.get('recent-looks')!) as { colors: string; punch: number; music: string }[];
    expect(looks).toHaveLength(2);
    expect(looks.map((l) => l.music)).toEqual([lane(first, 'music')[0].src, lane(second, 'music')[0].src].map(String));
    // Picked at random, the four tracks would match both looks one time in sixteen.
    expect([looks[0].colors, looks[0].punch]).not.toEqual([looks[1].colors, looks[1].punch]);
    expect(first.opts.gfxStyle).toMatchObject({ colors: looks[0].colors });
  });
});
