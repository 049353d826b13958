import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { INDEX_DOCUMENT, loadIndex, resetIndexForTest } from '../../src/gallery/store';
import { installGalleryCore, type GalleryCore } from './fakecore';

let core: GalleryCore;
beforeEach(() => {
  resetIndexForTest();
  core = installGalleryCore();
});
afterEach(() => resetIndexForTest());

describe('the stored index', () => {
  const source = { kind: 'folder', path: '/photos', label: 'photos' };
  const cases: [string, string | null, unknown][] = [
    ['nothing stored', null, { source: null, items: [] }],
    ['not JSON', '{"items": [', { source: null, items: [] }],
    ['items that are not a list', JSON.stringify({ v: 1, source, items: 3 }), { source: null, items: [] }],
    // a reading stores its folder before its first batch; a restart must still know it
    ['a folder and no items yet', JSON.stringify({ v: 1, source, items: [], people: [] }), { source, items: [] }],
    ['a bad source', JSON.stringify({ v: 1, source: { path: 5 }, items: [{ id: '/a.jpg' }] }), { source: null, items: [{ id: '/a.jpg' }] }],
  ];
  it.each(cases)('%s', async (_, doc, want) => {
    if (doc !== null) core.store.set(INDEX_DOCUMENT, doc);
    expect(await loadIndex()).toMatchObject(want as object);
  });
});
