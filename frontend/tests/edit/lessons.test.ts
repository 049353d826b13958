import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setTransport } from '../../src/bridge/transport';
import { addLesson, lessonsLook, lessonsPrompt, loadLessons, mergeLook, onLessons, removeLesson, resetLessons, type Lesson } from '../../src/edit/lessons';
import { installFakeCore, type FakeCore } from '../media/fakecore';

let core: FakeCore;
let stored: unknown = null;
beforeEach(() => {
  resetLessons();
  stored = null;
  core = installFakeCore();
  core.handlers.store_get = () => (stored === null ? null : JSON.stringify(stored));
  core.handlers.store_put = (args) => {
    stored = JSON.parse(args!.json as string);
    return null;
  };
});
afterEach(() => {
  setTransport(null);
  vi.useRealTimers();
});

describe('lessons', () => {
  it('loads once, dropping entries without a text', async () => {
    stored = [{ id: 'l1', text: 'Keep the jokes', at: 1 }, { id: 'l2', text: '  ', at: 2 }, { id: 'l3', at: 3 }];
    expect((await loadLessons()).map((l) => l.id)).toEqual(['l1']);
    await loadLessons();
    expect(core.count('store_get')).toBe(1);
  });

  it('treats a failing store as no lessons', async () => {
    core.handlers.store_get = () => {
      throw new Error('disk gone');
    };
    expect(await loadLessons()).toEqual([]);
  });

  it('collapses, cuts and refuses short texts', async () => {
    expect(await addLesson('  ok ')).toBeNull();
    const l = await addLesson('  Use   fewer\n zooms  ');
    expect(l?.text).toBe('Use fewer zooms');
    const long = await addLesson('x'.repeat(200));
    expect(long?.text.length).toBe(160);
    expect(l?.id).toMatch(/^l[0-9a-z]+$/);
  });

  it('replaces a lesson that differs only in case and punctuation, and tells listeners', async () => {
    const seen: Lesson[][] = [];
    const stop = onLessons((l) => seen.push(l));
    vi.useFakeTimers();
    vi.setSystemTime(1000);
    await addLesson('No music, please!');
    vi.setSystemTime(2000);
    await addLesson('Shorter captions');
    vi.setSystemTime(3000);
    await addLesson('no MUSIC please');
    expect((stored as Lesson[]).map((l) => l.text)).toEqual(['Shorter captions', 'no MUSIC please']);
    expect(seen.length).toBe(3);
    stop();
    await removeLesson('l' + (2000).toString(36));
    expect((stored as Lesson[]).map((l) => l.text)).toEqual(['no MUSIC please']);
    expect(seen.length).toBe(3);
  });

  it('keeps the 30 newest', async () => {
    vi.useFakeTimers();
    for (let i = 0; i < 31; i++) {
      vi.setSystemTime(10_000 + i);
      await addLesson(`Lesson number ${i}`);
    }
    const list = stored as Lesson[];
    expect(list.length).toBe(30);
    expect(list[0].text).toBe('Lesson number 1');
    expect(list[29].text).toBe('Lesson number 30');
  });

  it('writes the prompt block', () => {
    expect(lessonsPrompt([])).toBe('');
    expect(lessonsPrompt([{ id: 'a', text: 'One', at: 0 }, { id: 'b', text: 'Two', at: 0 }])).toBe(
      '\nThis person has told Snipora these preferences before. Follow them unless this request says otherwise:\n- One\n- Two',
    );
  });

  it.each([
    [{ look: 'warm', avoid: ['neon'] }, { look: '', prefer: ['neon'], accent: '#fff' }, { look: 'warm', accent: '#fff' }],
    [{ avoid: ['a'] }, { avoid: ['b', 'a'], tags: [] }, { avoid: ['a', 'b'] }],
    [{ look: 'warm' }, { look: null, prefer: ['x'] }, { look: 'warm' }],
  ])('merges %j with %j', (acc, look, want) => expect(mergeLook(acc, look as never)).toEqual(want));

  it('merges the looks of all lessons in order', () => {
    const lessons: Lesson[] = [
      { id: 'a', text: 'x', at: 0, look: { look: 'warm', avoid: ['neon'] } },
      { id: 'b', text: 'y', at: 0 },
      { id: 'c', text: 'z', at: 0, look: { look: 'cool', prefer: ['neon'] } },
    ];
    expect(lessonsLook(lessons)).toEqual({ look: 'cool' });
  });
});
