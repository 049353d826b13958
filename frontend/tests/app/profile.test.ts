import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { createSignIn, deviceCode, NOT_FINISHED, PENDING_KEY, readPending, type SignInDeps } from '../../src/profile/signin';
import { hostedRequest, NOT_SIGNED_IN, UNREACHABLE } from '../../src/profile/hosted';
import { createUpdater, CHECK_EVERY_MS, FIRST_CHECK_MS } from '../../src/profile/updates';
import { soundDelayLabel, withKey } from '../../src/profile/prefs';
import { appVersion } from '../../src/bridge/updates';
import { setTransport, type TransportKind } from '../../src/bridge/transport';

const CODE = 'a'.repeat(40);

describe('pending sign-in record', () => {
  const now = 1_000_000;
  test.each([
    ['valid', { d: CODE, until: now + 300_000, via: 'apple' }, { d: CODE, until: now + 300_000, via: 'apple' }],
    ['no provider reads as none', { d: CODE, until: now + 1 }, { d: CODE, until: now + 1, via: undefined }],
    ['deadline passed', { d: CODE, until: now }, null],
    ['more than ten minutes ahead (clock moved back)', { d: CODE, until: now + 600_001 }, null],
    ['code of the wrong shape', { d: 'A'.repeat(40), until: now + 1000 }, null],
    ['short code', { d: 'abc', until: now + 1000 }, null],
    ['deadline not a number', { d: CODE, until: '99999999999' }, null],
  ])('%s', (_name, rec, want) => {
    expect(readPending(JSON.stringify(rec), now)).toEqual(want);
  });

  test('unreadable text and nothing stored', () => {
    expect(readPending('{oops', now)).toBeNull();
    expect(readPending(null, now)).toBeNull();
  });

  test('device code: 40 base-36 characters, every byte at least two digits', () => {
    expect(deviceCode(new Uint8Array(24).fill(5))).toBe('05'.repeat(20));
    const code = deviceCode(new Uint8Array(24).map((_, i) => i * 11));
    expect(code).toMatch(/^[0-9a-z]{40}$/);
    expect(code.slice(0, 6)).toBe('000b0m');
  });
});

// A sign-in loop on fake timers, a fake clock and a scripted poll.
function rig(answers: (string | Error)[] = []) {
  const store = new Map<string, string>();
  const merged: unknown[] = [];
  const counted: [string, string | undefined][] = [];
  const opened: string[] = [];
  const asked: string[] = [];
  let signedIn = false;
  const deps: SignInDeps = {
    storage: () => ({ getItem: (k) => store.get(k) ?? null, setItem: (k, v) => void store.set(k, v), removeItem: (k) => void store.delete(k) }),
    now: () => Date.now(),
    randomBytes: (n) => new Uint8Array(n).fill(7),
    base: async () => 'https://hosted.test',
    poll: async (code) => {
      asked.push(code);
      const next = answers.length > 1 ? answers.shift()! : answers[0] ?? '{"state":"waiting"}';
      if (next instanceof Error) throw next;
      return next;
    },
    open: async (url) => void opened.push(url),
    setTimer: (fn, ms) => setTimeout(fn, ms),
    clearTimer: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
    count: (e, d) => void counted.push([e, d]),
    merge: (p) => {
      merged.push(p);
      if (p.licence) signedIn = true;
    },
    signedIn: () => signedIn,
  };
  return { deps, store, merged, counted, opened, asked, signIn: createSignIn(deps) };
}

const done = JSON.stringify({ state: 'done', key: 'tok-1', email: 'ana@example.com', name: 'Ana' });

describe('sign-in loop', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(5_000_000);
  });
  afterEach(() => vi.useRealTimers());

  test('waiting, then done: the account is merged once, the record removed, "signin" counted once', async () => {
    const r = rig(['{"state":"waiting"}', new Error('Could not reach Snipora: timeout'), 'not json', done]);
    await r.signIn.start('apple');
    expect(r.opened).toEqual([`https://hosted.test/auth/apple?d=${'07'.repeat(20)}`]);
    expect(JSON.parse(r.store.get(PENDING_KEY)!)).toEqual({ d: '07'.repeat(20), until: 5_000_000 + 600_000, via: 'apple' });
    expect(r.signIn.view.value.state).toBe('waiting');
    // The user comes back from the browser several times: still one loop, one poll at a time.
    r.signIn.resume();
    r.signIn.resume();
    await vi.advanceTimersByTimeAsync(1500 * 4);
    expect(r.merged).toEqual([{ licence: 'tok-1', account: { email: 'ana@example.com', name: 'Ana' } }]);
    expect(r.counted).toEqual([['signin', 'apple']]);
    expect(r.store.has(PENDING_KEY)).toBe(false);
    expect(r.signIn.view.value).toMatchObject({ state: 'idle', message: '' });
    const polls = r.asked.length;
    await vi.advanceTimersByTimeAsync(60_000);
    expect(r.asked.length).toBe(polls);
  });

  test('a record left by the last run resumes; "expired" ends it with the message', async () => {
    const r = rig(['{"state":"waiting"}', '{"state":"expired"}']);
    r.store.set(PENDING_KEY, JSON.stringify({ d: CODE, until: Date.now() + 300_000 }));
    r.signIn.resume();
    expect(r.signIn.view.value.state).toBe('waiting');
    await vi.advanceTimersByTimeAsync(3000);
    expect(r.asked).toEqual([CODE, CODE]);
    expect(r.signIn.view.value).toMatchObject({ state: 'error', message: NOT_FINISHED, provider: 'google' });
    expect(r.store.has(PENDING_KEY)).toBe(false);
  });

  test('ten minutes of waiting end in the message', async () => {
    const r = rig();
    await r.signIn.start('google');
    await vi.advanceTimersByTimeAsync(600_000 + 3000);
    expect(r.signIn.view.value).toMatchObject({ state: 'error', message: NOT_FINISHED });
    expect(r.asked.length).toBeGreaterThan(300);
  });

  test('cancel stops polling, shows no error, and an answer on its way is dropped', async () => {
    let answer: (text: string) => void = () => {};
    const r = rig();
    r.deps.poll = (code) => (r.asked.push(code), new Promise((ok) => (answer = ok)));
    const signIn = createSignIn(r.deps);
    await signIn.start('google');
    await vi.advanceTimersByTimeAsync(1500);
    expect(r.asked).toHaveLength(1);
    signIn.cancel();
    answer(done);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(r.merged).toEqual([]);
    expect(r.counted).toEqual([]);
    expect(r.asked).toHaveLength(1);
    expect(signIn.view.value).toMatchObject({ state: 'idle', message: '' });
    expect(r.store.has(PENDING_KEY)).toBe(false);
  });

  test('a signed-in page does not resume; a browser that cannot open says so', async () => {
    const r = rig();
    r.store.set(PENDING_KEY, JSON.stringify({ d: CODE, until: Date.now() + 300_000 }));
    r.deps.signedIn = () => true;
    r.signIn.resume();
    expect(r.signIn.view.value.state).toBe('idle');
    r.deps.open = async () => {
      throw new Error('only https links');
    };
    await r.signIn.start('google');
    expect(r.signIn.view.value).toMatchObject({ state: 'error', message: 'Could not open the sign-in page: only https links' });
    expect(r.store.has(PENDING_KEY)).toBe(false);
  });
});

describe('account requests', () => {
  const call = (reply: (() => Promise<Response>) | null, where: { base?: string; licence?: string } = {}) => {
    const base = where.base ?? 'https://hosted.test';
    const licence = 'licence' in where ? where.licence : 'tok';
    const seen: { url: string; init: RequestInit }[] = [];
    const deps = {
      base: async () => base,
      fetch: (async (url: string, init: RequestInit) => {
        seen.push({ url, init });
        if (!reply) throw new TypeError('Failed to fetch');
        return reply();
      }) as unknown as typeof fetch,
    };
    return { seen, run: (method: 'GET' | 'POST' = 'POST') => hostedRequest(method, '/v1/account/delete', licence, deps) };
  };
  const json = (status: number, body: string) => async () => new Response(body, { status });

  test('sends the token and an empty object', async () => {
    const c = call(json(200, '{"ok":true}'));
    expect(await c.run()).toEqual({ ok: true });
    expect(c.seen[0].url).toBe('https://hosted.test/v1/account/delete');
    expect(c.seen[0].init).toMatchObject({ method: 'POST', body: '{}', headers: { authorization: 'Bearer tok', 'content-type': 'application/json' } });
    const get = call(json(200, 'not json'));
    expect(await get.run('GET')).toEqual({});
    expect(get.seen[0].init.body).toBeUndefined();
  });

  test.each([
    ['no base address', { base: '' }, json(200, '{}'), NOT_SIGNED_IN, 0],
    ['no account', { licence: undefined }, json(200, '{}'), NOT_SIGNED_IN, 0],
    ['no network', {}, null, UNREACHABLE, 1],
    ['refused with its reason', {}, json(403, '{"error":"This sign-in has ended."}'), 'This sign-in has ended.', 1],
    ['refused without one', {}, json(502, '<html>Bad gateway</html>'), UNREACHABLE, 1],
  ])('%s', async (_name, where, reply, message, sent) => {
    const c = call(reply, where);
    await expect(c.run()).rejects.toThrow(message);
    expect(c.seen).toHaveLength(sent);
  });
});

describe('update bar', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const rigUpdater = (found: () => Promise<unknown>) => {
    const calls = { check: 0, install: 0 };
    let failInstall = false;
    const u = createUpdater({
      check: async () => (calls.check++, (await found()) as never),
      install: async () => {
        calls.install++;
        if (failInstall) throw new Error('signature does not match');
      },
      setTimer: (fn, ms) => setTimeout(fn, ms),
      clearTimer: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
    });
    return { u, calls, failInstall: (v: boolean) => (failInstall = v) };
  };
  const release = async () => ({ available: true, version: '0.2.0', currentVersion: '0.1.0', body: '', date: '' });

  test('checks 8 s after start, installs once, and stays quiet after "Later"', async () => {
    const r = rigUpdater(release);
    r.u.start();
    r.u.start();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS - 1);
    expect(r.calls.check).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(r.calls).toEqual({ check: 1, install: 1 });
    expect(r.u.ready.value).toBe('0.2.0');
    // waiting for the restart: no more checks
    await vi.advanceTimersByTimeAsync(3 * CHECK_EVERY_MS);
    expect(r.calls.check).toBe(1);
    r.u.later();
    expect(r.u.ready.value).toBeNull();
    await vi.advanceTimersByTimeAsync(3 * CHECK_EVERY_MS);
    expect(r.calls).toEqual({ check: 1, install: 1 });
  });

  test('nothing new, a failed check or a failed install: the next check comes 6 hours later', async () => {
    const answers: (() => Promise<unknown>)[] = [async () => null, async () => Promise.reject(new Error('offline')), release, release];
    const r = rigUpdater(() => answers.shift()!());
    r.failInstall(true);
    r.u.start();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS);
    await vi.advanceTimersByTimeAsync(CHECK_EVERY_MS);
    expect(r.calls).toEqual({ check: 2, install: 0 });
    await vi.advanceTimersByTimeAsync(CHECK_EVERY_MS);
    expect(r.calls).toEqual({ check: 3, install: 1 });
    expect(r.u.ready.value).toBeNull();
    r.failInstall(false);
    await vi.advanceTimersByTimeAsync(CHECK_EVERY_MS);
    expect(r.calls).toEqual({ check: 4, install: 2 });
    expect(r.u.ready.value).toBe('0.2.0');
  });
});

describe('profile values', () => {
  test.each([
    [0, 'Automatic'],
    [-120, 'sound 120 ms earlier'],
    [300, 'sound 300 ms later'],
  ])('sound delay %i reads "%s"', (ms, text) => {
    expect(soundDelayLabel(ms)).toBe(text);
  });

  test('keys are trimmed and a blank one is removed', () => {
    expect(withKey({ openai: 'sk-a' }, 'groq', '  gsk-b \n')).toEqual({ openai: 'sk-a', groq: 'gsk-b' });
    expect(withKey({ openai: 'sk-a', groq: 'g' }, 'openai', '   ')).toEqual({ groq: 'g' });
    expect(withKey(undefined, 'pexels', '')).toEqual({});
  });
});

describe('version line', () => {
  const shell = (kind: TransportKind, answer: () => unknown) =>
    setTransport({ kind, call: async (command) => (command === 'plugin/app/version' ? answer() : null), subscribe() {}, fileUrl: () => '' });
  afterEach(() => setTransport(null));

  test('the desktop shell tells it; an unreadable one is empty; elsewhere it is the web preview', async () => {
    shell('desktop', () => '0.1.0');
    expect(await appVersion()).toBe('0.1.0');
    shell('desktop', () => {
      throw new Error('Command plugin/app/version not found');
    });
    expect(await appVersion()).toBe('');
    shell('serve', () => '0.1.0');
    expect(await appVersion()).toBe('web preview');
    shell('browser', () => '0.1.0');
    expect(await appVersion()).toBe('web preview');
  });
});
