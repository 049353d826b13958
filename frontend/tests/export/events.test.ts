import { describe, expect, it } from 'vitest';
import { createUsage, EVENTS_KEY, platformOf } from '../../src/export/events';

function setup(consent: string | null, opts: { base?: string; ok?: boolean; noStats?: boolean } = {}) {
  const data = new Map<string, string>();
  if (consent) data.set('zq.consent', consent);
  const storage = { getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v), removeItem: (k: string) => void data.delete(k) };
  const timers: { fn: () => void; ms: number }[] = [];
  const sent: { url: string; body: { events: unknown[]; device: string; platform: string; version: string }; headers: Record<string, string> }[] = [];
  let clock = 1000;
  const usage = createUsage({
    storage: () => storage,
    noStats: () => !!opts.noStats,
    base: async () => opts.base ?? 'https://svc.test',
    token: () => 'tok',
    fetch: (async (url: string, init: RequestInit) => {
      sent.push({ url, body: JSON.parse(String(init.body)), headers: init.headers as Record<string, string> });
      return { ok: opts.ok ?? true } as Response;
    }) as typeof fetch,
    setTimer: (fn, ms) => timers.push({ fn, ms }),
    clearTimer: () => undefined,
    now: () => clock++,
    userAgent: () => 'Mozilla/5.0 (X11; Linux x86_64)',
  });
  const queued = () => JSON.parse(data.get(EVENTS_KEY) ?? '[]') as { e: string; d?: string }[];
  return { usage, timers, sent, queued, data };
}

describe('usage counts', () => {
  it('holds events and sends nothing until consent, trying again every 60 s', async () => {
    const s = setup(null);
    s.usage.countEvent('make', 'reel talk');
    expect(s.timers.map((t) => t.ms)).toEqual([30_000]);
    await s.usage.sendEvents();
    expect(s.sent).toEqual([]);
    expect(s.timers.at(-1)!.ms).toBe(60_000);
    expect(s.queued()).toEqual([{ e: 'make', d: 'reel talk', t: 1000 }]);
  });

  it('records nothing with consent "no" or with counting turned off', async () => {
    for (const s of [setup('no'), setup('yes', { noStats: true })]) {
      s.usage.countEvent('open');
      expect(s.queued()).toEqual([]);
    }
  });

  it('sends 120 events as 50, 50 and 20, five seconds apart', async () => {
    const s = setup('yes');
    for (let i = 0; i < 120; i++) s.usage.countEvent('change', 'x'.repeat(80));
    expect(s.queued()[0].d).toHaveLength(60);
    await s.usage.sendEvents();
    expect(s.timers.at(-1)!.ms).toBe(5000);
    await s.usage.sendEvents();
    await s.usage.sendEvents();
    expect(s.sent.map((x) => x.body.events.length)).toEqual([50, 50, 20]);
    expect(s.sent[0].url).toBe('https://svc.test/v1/events');
    expect(s.sent[0].headers.authorization).toBe('Bearer tok');
    expect(s.sent[0].body).toMatchObject({ platform: 'other', version: '0.1.0' });
    expect(s.sent[0].body.device).toMatch(/^d-\d+-\d+-\d+$/);
    expect(s.sent[1].body.device).toBe(s.sent[0].body.device);
    expect(s.queued()).toEqual([]);
  });

  it('puts a failed batch back in front, keeping the last 200', async () => {
    const s = setup('yes', { ok: false });
    s.usage.countEvent('open');
    s.usage.countEvent('error', 'make');
    await s.usage.sendEvents();
    expect(s.queued().map((e) => e.e)).toEqual(['open', 'error']);
    for (let i = 0; i < 250; i++) s.usage.countEvent('rate');
    expect(s.queued()).toHaveLength(200);
  });

  it('keeps the queue when there is no service address', async () => {
    const s = setup('yes', { base: '' });
    s.usage.countEvent('open');
    await s.usage.sendEvents();
    expect(s.sent).toEqual([]);
    expect(s.queued()).toHaveLength(1);
  });

  it.each([
    ['Mozilla/5.0 (Linux; Android 14)', 'android'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', 'ios'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'mac'],
  ])('%s is %s', (ua, want) => expect(platformOf(ua)).toBe(want));
});
