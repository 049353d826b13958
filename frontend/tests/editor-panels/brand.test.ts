import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { captionsFromKit, changeCard, changeKit, kitOf, newKit } from '../../src/editor-panels/brand';
import { BRAND_KIT_KEY, loadBrandKit, OLD_BRAND_KIT_KEY, saveBrandKit } from '../../src/graphics/brandkit';

// A local storage of our own for the device's saved kit.
function fakeStorage() {
  const m = new Map<string, string>();
  return { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), removeItem: (k: string) => void m.delete(k), map: m };
}

describe('brand kit edits', () => {
  let store: ReturnType<typeof fakeStorage>;
  beforeEach(() => {
    store = fakeStorage();
    (globalThis as { localStorage?: unknown }).localStorage = store;
  });
  afterEach(() => {
    delete (globalThis as { localStorage?: unknown }).localStorage;
  });

  it('starts a new kit in the caption colour and font', () => {
    const kit = newKit({ accent: '#3DE0FF', font: 'round' });
    expect(kit).toMatchObject({ colors: ['#3DE0FF', '#0D0D10'], font: 'round', corner: 'tr', size: 0.14, opacity: 0.9 });
    expect(kit.outro).toEqual({ on: false, text: 'Follow for more', dur: 2.5 });
    expect(newKit({}).colors[0]).toBe('#FFE14D');
  });

  it('merges a change over the kit, or over the defaults, and a card change into its card', () => {
    expect(changeKit(null, { corner: 'bl' })).toMatchObject({ corner: 'bl', size: 0.14 });
    const kit = changeCard(newKit({}), 'intro', { on: true, text: 'Ana Bakes' });
    expect(kit.intro).toEqual({ on: true, text: 'Ana Bakes', dur: 1.6 });
    expect(changeCard(kit, 'intro', { dur: 3 }).intro).toEqual({ on: true, text: 'Ana Bakes', dur: 3 });
    expect(kitOf({ brand: kit })).toBe(kit);
    expect(kitOf({})).toBeNull();
  });

  it('gives captions the kit colour and font only where the kit has them', () => {
    expect(captionsFromKit({ ...newKit({}), colors: ['#FF5FA2', '#0D0D10'], font: 'clean' })).toEqual({ capPreset: undefined, accent: '#FF5FA2', font: 'clean' });
    const { font: _f, ...noFont } = newKit({ font: 'round' });
    expect(captionsFromKit(noFont)).not.toHaveProperty('font');
  });

  it('offers a kit kept under the older key, and an edit of it writes the current key', () => {
    store.setItem(OLD_BRAND_KIT_KEY, JSON.stringify({ colors: ['#A78BFA', '#FFFFFF'] }));
    const saved = loadBrandKit();
    expect(saved?.colors).toEqual(['#A78BFA', '#FFFFFF']);
    saveBrandKit(changeKit(saved, { corner: 'tl' }));
    expect(JSON.parse(store.getItem(BRAND_KIT_KEY)!).corner).toBe('tl');
    expect(JSON.parse(store.getItem(OLD_BRAND_KIT_KEY)!).corner).toBeUndefined();
  });
});
