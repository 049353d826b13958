// Sign-in through the browser by device code: one poll loop for the whole page, which every
// shown sign-in block follows (several loops would poll one code and count "signin" twice).
import { signal, type Signal } from '@preact/signals';
import type { SettingsRecord } from '../bridge';

export const PENDING_KEY = 'zq-signin-pending';
export const WINDOW_MS = 600_000;
export const POLL_MS = 1500;
export const NOT_FINISHED = 'Sign-in did not finish. Tap to try again.';

export type Provider = 'google' | 'apple';

export interface PendingSignIn {
  d: string;
  until: number;
  via?: Provider;
}

export interface SignInView {
  state: 'idle' | 'waiting' | 'error';
  message: string;
  provider: Provider;
}

export interface SignInDeps {
  storage: () => Pick<Storage, 'getItem' | 'setItem' | 'removeItem'> | null;
  now: () => number;
  randomBytes: (n: number) => Uint8Array;
  base: () => Promise<string>;
  poll: (code: string) => Promise<string>;
  open: (url: string) => Promise<void>;
  setTimer: (fn: () => void, ms: number) => unknown;
  clearTimer: (handle: unknown) => void;
  count: (event: string, detail?: string) => void;
  merge: (patch: Partial<SettingsRecord>) => void;
  signedIn: () => boolean;
}

// 24 random bytes, each as a base-36 number of at least two digits, cut to 40 characters.
export function deviceCode(bytes: Uint8Array): string {
  return [...bytes].map((b) => b.toString(36).padStart(2, '0')).join('').slice(0, 40);
}

// A record that cannot be read, has run out, or ends further ahead than a sign-in can last
// (a clock moved back, edited storage) counts as absent.
export function readPending(text: string | null, now: number): PendingSignIn | null {
  if (!text) return null;
  let rec: unknown;
  try {
    rec = JSON.parse(text);
  } catch {
    return null;
  }
  if (!rec || typeof rec !== 'object') return null;
  const { d, until, via } = rec as Record<string, unknown>;
  if (typeof d !== 'string' || !/^[0-9a-z]{40}$/.test(d)) return null;
  if (typeof until !== 'number' || !Number.isFinite(until) || until <= now || until > now + WINDOW_MS) return null;
  return { d, until, via: via === 'apple' || via === 'google' ? via : undefined };
}

interface Loop {
  stop: boolean;
  wake?: () => void;
}

export function createSignIn(deps: SignInDeps) {
  const view: Signal<SignInView> = signal({ state: 'idle', message: '', provider: 'google' });
  let current: Loop | null = null;

  const set = (patch: Partial<SignInView>) => (view.value = { ...view.value, ...patch });
  const store = () => {
    try {
      return deps.storage();
    } catch {
      return null;
    }
  };
  const pending = () => {
    try {
      return readPending(store()?.getItem(PENDING_KEY) ?? null, deps.now());
    } catch {
      return null;
    }
  };
  const dropPending = () => {
    try {
      store()?.removeItem(PENDING_KEY);
    } catch {
      // nothing to keep then
    }
  };

  // Waits, unless the loop is woken (the window came back) or stopped.
  const sleep = (loop: Loop, ms: number) =>
    new Promise<void>((done) => {
      const timer = deps.setTimer(() => {
        loop.wake = undefined;
        done();
      }, ms);
      loop.wake = () => {
        deps.clearTimer(timer);
        loop.wake = undefined;
        done();
      };
    });

  async function pollOnce(): Promise<'done' | 'none' | 'waiting'> {
    const rec = pending();
    if (!rec) return 'none';
    const base = await deps.base().catch(() => '');
    if (!base) return 'none';
    let answer: Record<string, unknown>;
    try {
      const parsed = JSON.parse(await deps.poll(rec.d));
      if (!parsed || typeof parsed !== 'object') return 'waiting';
      answer = parsed as Record<string, unknown>;
    } catch {
      return 'waiting';
    }
    // Cancelled, or another sign-in begun, while the answer was on its way.
    if (pending()?.d !== rec.d) return 'none';
    if (answer.state === 'done' && typeof answer.key === 'string' && answer.key) {
      dropPending();
      const text = (v: unknown) => (typeof v === 'string' ? v : undefined);
      deps.merge({ licence: answer.key, account: { email: text(answer.email), name: text(answer.name) } });
      deps.count('signin', rec.via ?? 'google');
      return 'done';
    }
    if (answer.state === 'expired' || answer.state === 'bad') {
      dropPending();
      return 'none';
    }
    return 'waiting';
  }

  function runUntil(deadline: number): void {
    if (current) return;
    const loop: Loop = { stop: false };
    current = loop;
    void (async () => {
      let result: 'done' | 'none' | 'waiting' = 'waiting';
      while (!loop.stop && deps.now() < deadline) {
        await sleep(loop, POLL_MS);
        if (loop.stop) break;
        result = await pollOnce();
        if (result !== 'waiting') break;
      }
      if (current === loop) current = null;
      if (loop.stop) return;
      if (result === 'done') set({ state: 'idle', message: '' });
      else set({ state: 'error', message: NOT_FINISHED });
    })();
  }

  function stopLoop(): void {
    if (!current) return;
    current.stop = true;
    current.wake?.();
    current = null;
  }

  return {
    view,
    pollOnce,
    running: () => current !== null,

    async start(provider: Provider): Promise<void> {
      const base = await deps.base().catch(() => '');
      if (!base) return;
      stopLoop();
      const d = deviceCode(deps.randomBytes(24));
      const until = deps.now() + WINDOW_MS;
      set({ state: 'waiting', message: '', provider });
      try {
        store()?.setItem(PENDING_KEY, JSON.stringify({ d, until, via: provider }));
      } catch {
        // the sign-in still finishes while the page stays open
      }
      try {
        await deps.open(`${base}/auth/${provider}?d=${d}`);
      } catch (e) {
        dropPending();
        set({ state: 'error', message: `Could not open the sign-in page: ${e instanceof Error ? e.message : String(e)}` });
        return;
      }
      runUntil(until);
    },

    // A pending sign-in from before (a reload, a restart within the ten minutes) goes on;
    // when the loop already runs, it asks at once (the user is back from the browser).
    resume(): void {
      if (deps.signedIn()) return;
      const rec = pending();
      if (!rec) return;
      if (current) {
        current.wake?.();
        return;
      }
      set({ state: 'waiting', message: '', provider: rec.via ?? 'google' });
      runUntil(rec.until);
    },

    cancel(): void {
      stopLoop();
      dropPending();
      set({ state: 'idle', message: '' });
    },
  };
}

export type SignIn = ReturnType<typeof createSignIn>;
