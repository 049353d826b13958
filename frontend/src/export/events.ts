// Opt-in usage counts: kept in local storage and sent to the hosted service in batches of 50.
import { apiBase } from '../bridge/commands';
import { loadSettings } from '../bridge/settings';

export interface UsageEvent {
  e: string;
  d?: string;
  t: number;
}

export const EVENTS_KEY = 'zq.events';
export const DEVICE_KEY = 'zq.device';
export const CONSENT_KEY = 'zq.consent';
const KEEP = 200;
const BATCH = 50;

interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

export interface UsageDeps {
  storage: () => KeyValueStore | null;
  noStats: () => boolean;
  base: () => Promise<string>;
  token: () => string | null;
  fetch: typeof fetch;
  setTimer: (fn: () => void, ms: number) => unknown;
  clearTimer: (handle: unknown) => void;
  now: () => number;
  userAgent: () => string;
}

export function platformOf(ua: string): string {
  if (/android/i.test(ua)) return 'android';
  if (/iphone|ipad|ipod/i.test(ua)) return 'ios';
  if (/windows/i.test(ua)) return 'windows';
  if (/mac/i.test(ua)) return 'mac';
  return 'other';
}

export function createUsage(deps: UsageDeps) {
  let timer: unknown = null;
  let version = '0.1.0';

  const read = (): UsageEvent[] => {
    try {
      const v = JSON.parse(deps.storage()?.getItem(EVENTS_KEY) ?? '[]');
      return Array.isArray(v) ? v : [];
    } catch {
      return [];
    }
  };
  const write = (events: UsageEvent[]) => {
    try {
      const store = deps.storage();
      if (!events.length) store?.removeItem(EVENTS_KEY);
      else store?.setItem(EVENTS_KEY, JSON.stringify(events.slice(-KEEP)));
    } catch {
      // Counting never reports anything.
    }
  };
  const consent = () => {
    try {
      return deps.storage()?.getItem(CONSENT_KEY) ?? null;
    } catch {
      return null;
    }
  };
  const schedule = (ms: number) => {
    if (timer !== null) return;
    timer = deps.setTimer(() => {
      timer = null;
      void send();
    }, ms);
  };

  const device = (): string => {
    const store = deps.storage();
    let id = store?.getItem(DEVICE_KEY) ?? '';
    if (!id) {
      const n = new Uint32Array(3);
      crypto.getRandomValues(n);
      id = 'd-' + [...n].join('-');
      try {
        store?.setItem(DEVICE_KEY, id);
      } catch {
        // A new id next time.
      }
    }
    return id;
  };

  function count(name: string, detail?: string): void {
    if (deps.noStats() || consent() === 'no') return;
    const event: UsageEvent = { e: name, t: deps.now() };
    if (detail !== undefined && detail !== null) event.d = String(detail).slice(0, 60);
    write([...read(), event]);
    schedule(name === 'crash' || name === 'error' ? 2000 : 30_000);
  }

  async function send(): Promise<void> {
    if (timer !== null) deps.clearTimer(timer);
    timer = null;
    if (deps.noStats()) {
      write([]);
      return;
    }
    const c = consent();
    if (c !== 'yes') {
      if (c === 'no') write([]);
      else schedule(60_000);
      return;
    }
    const queued = read();
    if (!queued.length) return;
    const base = await deps.base().catch(() => '');
    if (!base) return;
    write([]);
    const batch = queued.slice(0, BATCH);
    const rest = queued.slice(BATCH);
    try {
      const headers: Record<string, string> = { 'content-type': 'application/json' };
      const token = deps.token();
      if (token) headers.authorization = 'Bearer ' + token;
      const body = { events: batch, device: device(), platform: platformOf(deps.userAgent()), version };
      const reply = await deps.fetch(base.replace(/\/+$/, '') + '/v1/events', { method: 'POST', keepalive: true, headers, body: JSON.stringify(body) });
      if (!reply.ok) throw new Error(String(reply.status));
      if (rest.length) {
        write([...rest, ...read()]);
        schedule(5000);
      }
    } catch {
      write([...queued, ...read()]);
    }
  }

  function setConsent(yes: boolean): void {
    try {
      deps.storage()?.setItem(CONSENT_KEY, yes ? 'yes' : 'no');
    } catch {
      // Asked again next time.
    }
    if (!yes) write([]);
  }

  function setVersion(v: string): void {
    version = v && v !== 'web preview' ? v : '0.1.0';
  }

  return { countEvent: count, sendEvents: send, setConsent, setVersion };
}

const browserStorage = () => {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
};

let accountToken: () => string | null = () => null;

// The sign-in code tells the counter where the account token is.
export function setUsageToken(get: () => string | null): void {
  accountToken = get;
}

export const usage = createUsage({
  storage: browserStorage,
  noStats: () => !!loadSettings().noStats,
  base: apiBase,
  token: () => accountToken(),
  fetch: (...a) => fetch(...a),
  setTimer: (fn, ms) => setTimeout(fn, ms),
  clearTimer: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
  now: Date.now,
  userAgent: () => (typeof navigator === 'undefined' ? '' : navigator.userAgent),
});

export const { countEvent, sendEvents, setConsent } = usage;

if (typeof document !== 'undefined') {
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') void sendEvents();
  });
}
