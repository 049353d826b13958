import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { BRAND_KIT_KEY, OLD_BRAND_KIT_KEY, brandKitDefaults, loadBrandKit, saveBrandKit } from '../../src/graphics/brandkit';

class MemoryStorage {
  items = new Map<string, string>();
  failWrites = false;
  getItem(k: string) {
    return this.items.has(k) ? this.items.get(k)! : null;
  }
  setItem(k: string, v: string) {
    if (this.failWrites) throw new Error('QuotaExceededError');
    this.items.set(k, String(v));
  }
  removeItem(k: string) {
    this.items.delete(k);
  }
}

let store: MemoryStorage;
beforeEach(() => {
  store = new MemoryStorage();
  (globalThis as { localStorage?: unknown }).localStorage = store;
});
afterEach(() => {
  delete (globalThis as { localStorage?: unknown }).localStorage;
});

describe('brand kit storage', () => {
  it('has the documented defaults', () => {
    expect(brandKitDefaults()).toEqual({
      corner: 'tr', size: 0.14, opacity: 0.9, colors: ['#C6F432', '#0D0D10'],
      intro: { on: false, text: '', dur: 1.6 }, outro: { on: false, text: 'Follow for more', dur: 2.5 },
    });
  });

  it('gives null without a saved kit, or when the saved text is not a kit', () => {
    expect(loadBrandKit()).toBeNull();
    store.setItem(BRAND_KIT_KEY, '{broken');
    expect(loadBrandKit()).toBeNull();
    store.setItem(BRAND_KIT_KEY, '[1]');
    expect(loadBrandKit()).toBeNull();
    delete (globalThis as { localStorage?: unknown }).localStorage;
    expect(loadBrandKit()).toBeNull();
  });

  it('merges the saved kit over the defaults', () => {
    store.setItem(BRAND_KIT_KEY, JSON.stringify({ corner: 'bl', colors: ['#112233', '#445566'] }));
    const kit = loadBrandKit()!;
    expect(kit.corner).toBe('bl');
    expect(kit.colors).toEqual(['#112233', '#445566']);
    expect(kit.size).toBe(0.14);
    expect(kit.outro.text).toBe('Follow for more');
  });

  it('reads the older key only when the new one is absent, and writes only the new one', () => {
    store.setItem(OLD_BRAND_KIT_KEY, JSON.stringify({ corner: 'br' }));
    const kit = loadBrandKit()!;
    expect(kit.corner).toBe('br');
    saveBrandKit({ ...kit, size: 0.2 });
    expect(JSON.parse(store.getItem(BRAND_KIT_KEY)!).size).toBe(0.2);
    expect(JSON.parse(store.getItem(OLD_BRAND_KIT_KEY)!)).toEqual({ corner: 'br' });
    expect(loadBrandKit()!.size).toBe(0.2);
  });

  it('ignores a failed write', () => {
    store.failWrites = true;
    expect(() => saveBrandKit(brandKitDefaults())).not.toThrow();
    expect(loadBrandKit()).toBeNull();
  });
});
