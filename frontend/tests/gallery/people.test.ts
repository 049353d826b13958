import { describe, expect, it } from 'vitest';
import { applyReferences, babyPairs, facesLike, groupFaces, mergePeople, pickTaughtFaces } from '../../src/gallery/people';
import type { GalleryFace, GalleryItem, GalleryPerson } from '../../src/gallery/types';

// A print of kind "vn" pointing mostly along axis `a` (a little along `b` to vary it).
function print(a: number, b = (a + 1) % 16, tilt = 0): string {
  const v = new Int8Array(16);
  v[a] = 127;
  v[b] = Math.round(tilt * 127);
  return btoa(String.fromCharCode(...new Uint8Array(v.buffer)));
}
const face = (emb: string, extra: Partial<GalleryFace> = {}): GalleryFace => ({ x: 0.1, y: 0.1, w: 0.2, h: 0.2, emb, ek: 'vn', ...extra });
let n = 0;
const item = (faces: GalleryFace[], taken = 0): GalleryItem => ({ id: `i${n++}`, path: '', name: '', kind: 'photo', size: 1, mtime: 0, seen: 1, faces, taken });
const person = (id: string, extra: Partial<GalleryPerson> = {}): GalleryPerson => ({ id, name: '', faces: 0, ...extra });

describe('grouping faces', () => {
  it('never puts two faces of one photo together, even with one print', () => {
    const items = [item([face(print(0)), face(print(0))]), item([face(print(0))])];
    const people = groupFaces(items, []);
    expect(people.map((p) => p.faces)).toEqual([2, 1]);
    expect(items[0].faces![0].person).not.toBe(items[0].faces![1].person);
  });

  it('leaves out tiny faces and faces without prints', () => {
    const items = [item([face(print(0), { w: 0.02, h: 0.04 }), face(print(0), { w: 0.04, h: 0.03 }), { x: 0, y: 0, w: 0.5, h: 0.5 }])];
    expect(groupFaces(items, []).map((p) => p.faces)).toEqual([1]);
    expect(items[0].faces![0].person).toBeUndefined();
  });

  it.each([
    [4, 'p1'],
    [5, 'p3'],
  ])('a group of 10 with %d faces of p3 (who had 20) is %s', (named, id) => {
    const items = Array.from({ length: 10 }, (_, i) => item([face(print(0, 1, i / 100), i < named ? { person: 'p3' } : {})]));
    const people = groupFaces(items, [person('p3', { name: 'Asha', faces: 20 })]);
    expect(people[0]).toMatchObject({ id, faces: 10, name: id === 'p3' ? 'Asha' : '' });
    // a named person whom no group took stays, with no faces
    if (id === 'p1') expect(people[1]).toMatchObject({ id: 'p3', name: 'Asha', faces: 0, cover: null });
  });

  it('orders groups by size and covers each with its largest clear face', () => {
    const items = [item([face(print(1))]), item([face(print(0), { w: 0.3, h: 0.3, q: 0.9 })]), item([face(print(0), { q: 0.1 })])];
    const people = groupFaces(items, []);
    expect(people.map((p) => p.faces)).toEqual([2, 1]);
    expect(people[0].cover).toEqual({ item: items[1].id, face: 0 });
  });
});

describe('reference faces', () => {
  it('claim matching faces, except those the user gave to a named person', () => {
    const mine = item([face(print(2), { person: 'named' })]);
    const free = item([face(print(2), { person: 'p9' })]);
    const other = item([face(print(5))]);
    const people = applyReferences([mine, free, other], [
      person('r1', { name: 'Ravi', refs: [{ ek: 'vn', emb: print(2) }], ref: true }),
      person('named', { name: 'Mina', faces: 1 }),
      person('p9', { faces: 1 }),
    ]);
    expect(mine.faces![0].person).toBe('named');
    expect(free.faces![0].person).toBe('r1');
    expect(other.faces![0].person).toBeUndefined();
    expect(people.map((p) => [p.id, p.faces])).toEqual([['r1', 1], ['named', 1]]);
  });

  it('finds faces like the references of the same kind, best first', () => {
    const items = [item([face(print(3, 4, 0.3))]), item([face(print(3))]), item([face(print(3), { ek: 'sf' })]), item([face(print(7))])];
    const hits = facesLike(items, [{ ek: 'vn', emb: print(3) }], 'vn');
    expect(hits.map((h) => h.item)).toEqual([items[1].id, items[0].id]);
  });

  it('picks the taught face of each photo, and says where it cannot tell', () => {
    const a = face(print(0));
    const b = face(print(6));
    const photos = [[a, b], [face(print(0))], [face(print(0, 1, 0.1))], [face(print(8)), face(print(9))], []];
    const { faces, unsure } = pickTaughtFaces(photos, 'vn');
    expect(faces[0]).toBe(a);
    expect(faces[1]).toBe(photos[1][0]);
    expect(faces[3]).toBeNull();
    expect(faces[4]).toBeNull();
    expect(unsure).toEqual([3]);
  });
});

describe('babies and merges', () => {
  const DAY = 86_400_000;
  it.each([
    [30, 1],
    [70, 0],
  ])('a baby and a look-alike %d days apart: %d pairs', (days, pairs) => {
    const items = [item([face(print(0), { person: 'b' })], 0), item([face(print(0, 1, 0.05), { person: 'k' })], days * DAY)];
    expect(babyPairs(items, [person('b', { baby: true }), person('k')], 'vn')).toHaveLength(pairs);
  });

  it('proposes each pair of babies once', () => {
    const items = [item([face(print(0), { person: 'b1' })]), item([face(print(0), { person: 'b2' })])];
    expect(babyPairs(items, [person('b1', { baby: true }), person('b2', { baby: true })], 'vn').map((p) => [p.a, p.b])).toEqual([['b1', 'b2']]);
  });

  it('moves the faces and keeps the name, the sum and the last 12 references', () => {
    const refs = (k: number) => Array.from({ length: 8 }, (_, i) => ({ ek: 'vn', emb: print((i + k) % 16) }));
    const items = [item([face(print(0), { person: 'd' })])];
    const people = mergePeople(items, [person('k', { faces: 3, refs: refs(0) }), person('d', { name: 'Lee', faces: 1, baby: true, refs: refs(8) })], 'k', 'd');
    expect(items[0].faces![0].person).toBe('k');
    expect(people).toHaveLength(1);
    expect(people[0]).toMatchObject({ id: 'k', name: 'Lee', faces: 4, baby: true });
    expect(people[0].refs).toEqual([...refs(0), ...refs(8)].slice(-12));
  });
});
