import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// Session storage outlives a reload of the page, local storage outlives the app.
function fakeStorage() {
  const m = new Map<string, string>();
  return { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), removeItem: (k: string) => void m.delete(k) };
}
type G = { sessionStorage?: unknown; localStorage?: unknown; __SNIPORA__?: unknown };
const g = globalThis as G;

// A fresh page: the module is loaded again, the storages stay.
const page = async () => {
  vi.resetModules();
  return import('../../src/media/guard');
};

beforeEach(() => {
  g.sessionStorage = fakeStorage();
  g.localStorage = fakeStorage();
});
afterEach(() => {
  delete g.sessionStorage;
  delete g.localStorage;
  delete g.__SNIPORA__;
});

describe('the decode guard', () => {
  it('turns a decode that ended the page into a kind the web view no longer decodes, once', async () => {
    let guard = await page();
    const kind = guard.soundKind('mp4a.40.2', 2);
    expect(kind).toBe('mp4a.40.2/2');
    guard.markDecoding('opus/2', 'fine.webm')();
    guard.markDecoding(kind, 'talk.mp4'); // the page ends here
    guard = await page();
    expect(guard.safeToDecode(kind)).toBe(true);
    expect(guard.takeCrashedDecode()).toEqual({ kind, name: 'talk.mp4' });
    expect(guard.safeToDecode(kind)).toBe(false);
    expect(guard.safeToDecode('opus/2')).toBe(true);
    expect(guard.takeCrashedDecode()).toBeNull();
    // and at the next start of the app (new session) it is still refused
    g.sessionStorage = fakeStorage();
    guard = await page();
    expect(guard.takeCrashedDecode()).toBeNull();
    expect(guard.safeToDecode(kind)).toBe(false);
  });

  it('keeps no mark after a decode that ended, however it ended', async () => {
    const guard = await page();
    const done = guard.markDecoding('mp3/2', 'a.mp4');
    done();
    done();
    expect((await page()).takeCrashedDecode()).toBeNull();
  });

  it('refuses what the shell says its web view must not decode', async () => {
    g.__SNIPORA__ = { unsafeSounds: ['*/1', 'flac/*', 7] };
    const guard = await page();
    expect([guard.safeToDecode('opus/1'), guard.safeToDecode('mp4a.40.2/1'), guard.safeToDecode('flac/2'), guard.safeToDecode('opus/2')]).toEqual([false, false, false, true]);
  });

  it('reads a damaged mark or list as no kind', async () => {
    (g.sessionStorage as Storage).setItem('zq.decoding', '{oops');
    (g.localStorage as Storage).setItem('zq.unsafeSounds', '{"not":"a list"}');
    const guard = await page();
    expect(guard.takeCrashedDecode()).toEqual({ kind: '', name: '' });
    expect(guard.safeToDecode('mp4a.40.2/2')).toBe(true);
  });
});
