import { afterEach, describe, expect, test, vi } from 'vitest';
import { setTransport, type Transport } from '../../src/bridge/transport';
import {
  cacheRead,
  chatAI,
  editProvider,
  isRetryable,
  metaFor,
  newRunId,
  pickFiles,
  pictureProvider,
  readSettings,
  retryOnce,
  setRunMeta,
  speechProvider,
  listenerCount,
  optimizeVideo,
  b64utf8,
  type SettingsRecord,
} from '../../src/bridge';

type Handler = (command: string, args: Record<string, unknown> | undefined, options?: { body?: unknown; headers?: Record<string, string> }) => unknown;

function fake(handler: Handler) {
  const calls: string[] = [];
  const deliverers = new Map<string, (event: string, payload: unknown) => void>();
  const t: Transport = {
    kind: 'desktop',
    async call(command, args, options) {
      calls.push(command);
      return handler(command, args, options);
    },
    subscribe(event, deliver) {
      deliverers.set(event, deliver);
    },
    fileUrl: () => '',
  };
  setTransport(t);
  return { calls, emit: (event: string, payload: unknown) => deliverers.get(event)?.(event, payload) };
}

afterEach(() => {
  setTransport(null);
  setRunMeta(null);
  vi.useRealTimers();
});

describe('retry rule', () => {
  test.each([
    ['The AI service is busy or your limit is reached.', true],
    ['AI error 503: overloaded', true],
    ['AI error 500: x', true],
    ['AI error 404: not found', false],
    ['AI error 5xx', false],
    ['request timed out', true],
    ['operation time out', true],
    ['Timeout was reached', true],
    ['Could not reach the AI: Connection refused', false],
    ['The AI key was refused (401). Check it in Settings. timed out', false],
    ['NO_AI', false],
    ['Speech-to-text needs the app', false],
    ['dns lookup failed', true],
    ['connection reset by peer', true],
    ['io error: broken pipe', true],
    ['unexpected EOF', true],
    ['expected value at line 1 column 1', false],
  ])('%s -> %s', (text, retried) => {
    expect(isRetryable(text)).toBe(retried);
  });

  test('waits 3 s, then the second result or error is final', async () => {
    vi.useFakeTimers();
    let n = 0;
    const run = retryOnce(async () => {
      n += 1;
      throw new Error(n === 1 ? 'busy' : 'network down');
    });
    const seen = run.catch((e: Error) => e.message);
    await vi.advanceTimersByTimeAsync(2999);
    expect(n).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(await seen).toBe('network down');
    expect(n).toBe(2);
  });
});

describe('settings', () => {
  test('stored values merge over the defaults; the theme stays dark until chosen', () => {
    expect(readSettings('{"theme":"light"}').theme).toBe('dark');
    expect(readSettings('{"theme":"light","themeChosen":true}').theme).toBe('light');
    expect(readSettings(null)).toMatchObject({ keys: {}, quality: 'best', theme: 'dark', bigText: false, recentMusic: [] });
    expect(readSettings('not json').quality).toBe('best');
    expect(readSettings('{"keys":{"groq":"g"}}').keys).toEqual({ groq: 'g' });
    expect(readSettings('[1,2]').quality).toBe('best');
  });
});

describe('providers and run meta', () => {
  const s = (over: Partial<SettingsRecord>) => ({ ...readSettings(null), ...over });
  test('account first, then keys in order', () => {
    expect(speechProvider(s({ licence: 'L', keys: { openai: 'o' } }))).toEqual(['credits', 'L']);
    expect(editProvider(s({ keys: { groq: 'g' } }))).toEqual(['groq', 'g']);
    expect(pictureProvider(s({ keys: { groq: 'g' } }))).toBeNull();
    expect(speechProvider(s({ keys: { groq: 'g' } }))).toBeNull();
    expect(editProvider(s({ keys: { groq: 'g', openrouter: 'r', openai: 'o' } }))).toEqual(['openai', 'o']);
  });

  test('only the hosted service gets the run meta', () => {
    setRunMeta({ project: 'p1', run: 'r-1-abcde', purpose: 'make', minutes: 3, level: 'balanced' });
    expect(metaFor('openai')).toBe('');
    expect(JSON.parse(metaFor('credits'))).toEqual({ project: 'p1', run: 'r-1-abcde', purpose: 'make', minutes: 3, level: 'balanced' });
    expect(JSON.parse(metaFor('credits', 'style')).purpose).toBe('style');
    setRunMeta(null);
    const idle = JSON.parse(metaFor('credits'));
    expect(idle).toMatchObject({ project: 'none', purpose: 'change', minutes: 0, level: 'fast' });
    expect(idle.run).toMatch(/^x-[0-9a-z]+-[0-9a-z]{5}$/);
    expect(newRunId()).toMatch(/^r-/);
  });
});

describe('wrappers', () => {
  test('cache_read of 10 bytes gives two samples', async () => {
    fake(() => new Float32Array([1.5, -2, 0]).buffer.slice(0, 10));
    expect(Array.from(await cacheRead('snd-1-0', 0, 10))).toEqual([1.5, -2]);
  });

  test('a cancelled picker calls nothing else', async () => {
    const f = fake((c) => (c === 'plugin/dialog/open' ? null : undefined));
    expect(await pickFiles('video')).toEqual([]);
    expect(f.calls).toEqual(['plugin/dialog/open']);
  });

  test('chatAI sends an empty model and the schema as text', async () => {
    let sent: Record<string, unknown> | undefined;
    fake((_, args) => {
      sent = args;
      return 'answer';
    });
    expect(await chatAI('groq', 'k', 'fast', 's', 'u', { type: 'object' })).toBe('answer');
    expect(sent).toMatchObject({ provider: 'groq', model: '', quality: 'fast', schema: '{"type":"object"}', meta: '' });
  });

  test('optimizeVideo hands on only the progress of its own path and lets go after', async () => {
    let finish!: (v: unknown) => void;
    const f = fake(() => new Promise((r) => (finish = r)));
    const seen: (number | null)[] = [];
    const run = optimizeVideo('/a.mov', 'PresetHEVCHighestQuality', (p) => seen.push(p));
    await Promise.resolve();
    f.emit('optimize-progress', { path: '/b.mov', p: 0.9 });
    f.emit('optimize-progress', { path: '/a.mov', p: 0.25 });
    f.emit('optimize-progress', { path: '/a.mov', p: null });
    expect(listenerCount('optimize-progress')).toBe(1);
    finish('/cache/a.mov');
    expect(await run).toBe('/cache/a.mov');
    expect(seen).toEqual([0.25, null]);
    expect(listenerCount('optimize-progress')).toBe(0);
  });

  test('path headers hold base64 of UTF-8', () => {
    expect(Buffer.from(b64utf8('/tmp/é 日.mp4'), 'base64').toString('utf8')).toBe('/tmp/é 日.mp4');
  });
});
