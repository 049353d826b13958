import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../src/bridge/transport';
import { currentTier, getDeviceTier, resetTier, tierRecord } from '../../src/media/tier';
import { installFakeCore, type FakeCore } from './fakecore';

let store: Map<string, string>;
let core: FakeCore;
beforeEach(() => {
  store = new Map();
  (globalThis as { localStorage?: unknown }).localStorage = {
    getItem: (k: string) => store.get(k) ?? null,
    setItem: (k: string, v: string) => void store.set(k, v),
  };
  resetTier();
  core = installFakeCore();
});
afterEach(() => {
  setTransport(null);
  delete (globalThis as { localStorage?: unknown }).localStorage;
  resetTier();
});

describe('getDeviceTier', () => {
  it('defaults to mid with 8 GB before the measurement', () => {
    expect(currentTier()).toMatchObject({ tier: 'mid', ramGB: 8, encodeFps: 0, readCacheMB: 32 });
  });

  it('rates the machine from the core figures once and stores the record', async () => {
    core.handlers.device_info = () => ({ cores: 16, ram_gb: 64, free_ram_gb: 30, os: 'linux', arch: 'x86_64' });
    const t = await getDeviceTier(); // no encoder in Node: 0 fps keeps it from "high"
    expect(t).toMatchObject({ tier: 'mid', cores: 16, ramGB: 64, encodeFps: 0 });
    expect(JSON.parse(store.get('zq.perf.v1')!)).toEqual(t);
    await getDeviceTier();
    expect(core.count('device_info')).toBe(1);
    expect(currentTier()).toBe(t);
  });

  it('keeps the web view figures when the core cannot answer', async () => {
    const t = await getDeviceTier();
    expect(t.ramGB).toBe(8);
  });

  it('reads a stored record and ignores a broken one', async () => {
    store.set('zq.perf.v1', JSON.stringify(tierRecord('high', 12, 32, 120)));
    expect((await getDeviceTier()).parallelSaves).toBe(3);
    expect(core.count('device_info')).toBe(0);
    resetTier();
    store.set('zq.perf.v1', '{"tier":"ultra"}');
    expect((await getDeviceTier()).tier).not.toBe('ultra');
  });
});
