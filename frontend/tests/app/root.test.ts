import { beforeEach, describe, expect, test, vi } from 'vitest';
import { fakeStore } from './fakestore';

// The make pipeline is driven by hand: each call waits until the test lets it finish.
const runs: { input: any; finish: (p: unknown) => void; fail: (e: Error) => void }[] = [];
vi.mock('../../src/app/pending', async (original) => {
  const real = await original<typeof import('../../src/app/pending')>();
  const hold = (input: any) => new Promise((finish, fail) => runs.push({ input, finish, fail }));
  return { ...real, makeVideo: vi.fn(hold), makePromo: vi.fn(hold) };
});

const root = await import('../../src/app/root');
const st = await import('../../src/screens/state');
const { emptyTimeline } = await import('../../src/edit/model');

const source = { name: 'talk.mp4', path: '/v/talk.mp4', url: '' };
const project = (id: string) => ({
  id, name: 'Made', created: 1, updated: 1, src: source, info: { width: 0, height: 0, duration: 0, hasAudio: false, fps: 30 },
  opts: {}, sound: { raw: null, clean: null, env: null }, transcript: null, ai: null, tl: emptyTimeline(), media: {}, layers: {}, notes: [], faces: null,
});
const tick = () => new Promise((ok) => setTimeout(ok, 0));

beforeEach(() => {
  fakeStore();
  runs.length = 0;
  st.job.value = null;
  st.picked.value = null;
  st.voiceover.value = null;
  st.notes.value = [];
  st.message.value = '';
  st.screen.value = 'tabs';
  st.planRequest.value = null;
});

describe('starting from the create screen', () => {
  test('8 words without a video make a promo; 7 become a note', async () => {
    await root.startFromCreate('one two three four five six seven');
    expect(runs).toHaveLength(0);
    expect(st.notes.value).toEqual(['one two three four five six seven']);
    expect(st.reply.value).toBe("Got it. Add your video from the Gallery and I'll make it that way.");
    void root.startFromCreate('one two three four five six seven eight');
    await tick();
    expect(runs).toHaveLength(1);
    expect(runs[0].input.brief).toBe('one two three four five six seven eight');
    expect(st.job.value).toMatchObject({ name: 'Promo', step: 'listen' });
  });

  test('a second make while one runs changes nothing', async () => {
    st.picked.value = source;
    void root.startFromCreate('');
    await tick();
    expect(st.screen.value).toBe('making');
    const job = st.job.value;
    await root.startFromCreate('again');
    expect(runs).toHaveLength(1);
    expect(st.job.value).toBe(job);
    expect(st.message.value).toBe('One video is being made. It will be ready soon.');
  });

  test('NO_AI reads as a sign-in request', async () => {
    st.picked.value = source;
    const done = root.startFromCreate('');
    await tick();
    runs[0].fail(new Error('NO_AI'));
    await done;
    expect(st.job.value).toMatchObject({ step: 'error', error: 'Sign in first, in Profile.' });
  });
});

describe('stopping', () => {
  test('stop answers a waiting plan sheet with none and drops the late result', async () => {
    st.picked.value = source;
    const done = root.startFromCreate('');
    await tick();
    const answer = runs[0].input.onPlan({ beats: [] });
    expect(st.planRequest.value).not.toBeNull();
    root.stopMake();
    expect(await answer).toBeNull();
    expect(st.planRequest.value).toBeNull();
    expect(st.job.value).toBeNull();
    expect(st.screen.value).toBe('create');
    // the old run still reports and finishes: nothing of it shows
    runs[0].input.onStep('look', 0.5);
    runs[0].finish(project('pold'));
    await done;
    expect(st.job.value).toBeNull();
    expect(st.screen.value).toBe('create');
  });

  test('a make that finishes behind the tabs waits in the job bar', async () => {
    st.picked.value = source;
    const done = root.startFromCreate('');
    await tick();
    root.backRule();
    expect(st.screen.value).toBe('tabs');
    runs[0].input.onStep('build', 0.5);
    expect(root.jobPercent(st.job.value!)).toBe(Math.round((9.5 / 12) * 100));
    runs[0].finish(project('pnew'));
    await done;
    expect(st.job.value).toMatchObject({ step: 'done', done: { id: 'pnew' } });
    expect(st.picked.value).toBeNull();
  });
});

describe('starting after the page ended', () => {
  const storage = () => {
    const m = new Map<string, string>();
    return { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), removeItem: (k: string) => void m.delete(k) };
  };
  test('a make cut short by a sound that ended the page says so; one cut short by closing the app does not', async () => {
    const g = globalThis as { localStorage?: unknown; sessionStorage?: unknown };
    g.localStorage = storage();
    g.sessionStorage = storage();
    try {
      for (const crashed of [true, false]) {
        localStorage.setItem(root.MAKING_KEY, JSON.stringify({ name: 'talk.mp4', at: 1 }));
        if (crashed) sessionStorage.setItem('zq.decoding', JSON.stringify({ kind: 'opus/2', name: 'talk.mp4', at: 1 }));
        await root.startUp();
        expect(st.message.value).toBe(
          crashed
            ? 'Your video “talk.mp4” stopped the app while its sound was being read. Your footage is safe: tap New video and start it again; that kind of sound is now read another way.'
            : 'Your video “talk.mp4” was still being made when the app was closed. Your footage is safe: tap New video and start it again.',
        );
      }
    } finally {
      delete g.localStorage;
      delete g.sessionStorage;
    }
  });
});
