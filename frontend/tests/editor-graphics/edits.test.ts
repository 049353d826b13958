import { describe, expect, it } from 'vitest';
import { applyTypePreset, TYPE_TEMPLATES } from '../../src/graphics/motionspec';
import type { GraphicSpec } from '../../src/graphics/spec';
import {
  addItem,
  addMessage,
  backdropOf,
  behindLine,
  letterDefault,
  templateChosen,
  anotherClick,
  canAddItem,
  canAddMessage,
  chooseAppPiece,
  chooseCallout,
  clickTimeAt,
  linesOf,
  readNumber,
  removeItem,
  setItem,
} from '../../src/editor-graphics/edits';
import { starterOf } from '../../src/editor-graphics/starters';

const board = (n: number, links: [number, number][], hub = 0): GraphicSpec => ({
  kind: 'board',
  items: Array.from({ length: n }, (_, i) => ({ label: `Idea ${i}` })),
  hub,
  links: links.map(([a, b]) => ({ a, b })),
});
const pairs = (g: GraphicSpec) => (g.links ?? []).map((l) => [l.a, l.b]);

describe('board items', () => {
  it.each([
    ['item 2 of a hub with three spokes', board(4, [[0, 1], [0, 2], [0, 3]]), 2, [[0, 1], [0, 2]], 0],
    ['the first spoke', board(4, [[0, 1], [0, 2], [0, 3]]), 1, [[0, 1], [0, 2]], 0],
    ['a chain renumbers both ends', board(5, [[0, 1], [1, 2], [2, 3], [3, 4]]), 1, [[1, 2], [2, 3]], 0],
    ['the hub itself', board(4, [[1, 0], [1, 2], [1, 3], [2, 3]], 1), 1, [[1, 2]], 0],
    ['below the hub moves the hub down', board(4, [[2, 0], [2, 1], [2, 3]], 2), 0, [[1, 0], [1, 2]], 1],
  ])('removing %s', (_what, spec, n, links, hub) => {
    const out = removeItem(spec, n as number);
    expect(out.items!.map((it) => it.label)).toEqual(spec.items!.filter((_, i) => i !== n).map((it) => it.label));
    expect(pairs(out)).toEqual(links);
    expect(out.hub).toBe(hub);
    expect(pairs(spec), 'the old spec is kept').not.toEqual(links);
  });

  it('keeps the node times lined up with the items', () => {
    const out = removeItem({ ...board(3, [[0, 1], [0, 2]]), times: [1, 2, 3] }, 1);
    expect(out.times).toEqual([1, 3]);
  });

  it('adds up to 8 items on a board, each linked from the hub, and 5 elsewhere', () => {
    let b = board(3, [[1, 0], [1, 2]], 1);
    while (canAddItem(b)) b = addItem(b);
    expect(b.items).toHaveLength(8);
    expect(pairs(b).slice(2)).toEqual([3, 4, 5, 6, 7].map((k) => [1, k]));
    expect(addItem(b)).toBe(b);
    let list = starterOf('list')!;
    while (canAddItem(list)) list = addItem(list);
    expect(list.items).toHaveLength(5);
    expect(list.links).toBeUndefined();
  });
});

describe('value fields', () => {
  it.each([
    ['', undefined],
    ['   ', undefined],
    ['abc', undefined],
    ['NaN', undefined],
    ['Infinity', undefined],
    ['12', 12],
    [' 3,5 ', 3.5],
    ['-0.25', -0.25],
  ])('%j reads as %j', (text, want) => {
    expect(readNumber(text)).toBe(want);
  });

  it('clears the value of an item instead of storing NaN', () => {
    const bars = starterOf('bars')!;
    const out = setItem(bars, 1, { value: readNumber('lots') });
    expect(out.items![1]).toEqual({ label: 'Two' });
    expect(JSON.stringify(out)).not.toContain('null');
    expect(bars.items![1].value).toBe(60);
  });
});

describe('chat messages', () => {
  it('offers no new message once there are 6', () => {
    let chat = starterOf('chat')!;
    const sides: number[] = [];
    while (canAddMessage(chat)) {
      chat = addMessage(chat);
      sides.push(chat.items!.at(-1)!.value as number);
    }
    expect(chat.items).toHaveLength(6);
    expect(canAddMessage(chat)).toBe(false);
    expect(addMessage(chat)).toBe(chat);
    // three messages (odd) put the fourth on the left, then right, then left
    expect(sides).toEqual([0, 1, 0]);
  });
});

describe('app pieces and callouts', () => {
  it('replaces title, items and value with the chosen piece', () => {
    const ui = starterOf('ui')!;
    const progress = chooseAppPiece(ui, 'progress');
    expect([progress.title, progress.items!.map((i) => i.label), progress.value, progress.motion!.ui, progress.motion!.backdrop]).toEqual(['Making your video', ['Working', 'Done'], 100, 'progress', 'field']);
    expect('value' in chooseAppPiece(progress, 'price')).toBe(false);
  });

  it('boxes a point for the box kinds, clamped to the frame', () => {
    const corner = { kind: 'callout', motion: { callout: 'click', at: [{ x: 0.05, y: 0.02 }] } };
    expect(chooseCallout(corner, 'circle').motion!.box).toEqual({ x: 0, y: 0, w: 0.3, h: 0.12 });
    const boxed = { kind: 'callout', motion: { callout: 'click', box: { x: 0.1, y: 0.1, w: 0.2, h: 0.2 } } };
    expect(chooseCallout(boxed, 'spot').motion!.box).toEqual({ x: 0.1, y: 0.1, w: 0.2, h: 0.2 });
    expect(chooseCallout(corner, 'arrow').motion!.box).toBeUndefined();
  });

  it('times a click at the playhead inside the graphic, and adds the next one lower', () => {
    expect(clickTimeAt(11.2, 10, 2.5)).toBeCloseTo(1.2);
    expect(clickTimeAt(9, 10, 2.5)).toBe(0);
    expect(clickTimeAt(20, 10, 2.5)).toBeCloseTo(2.2);
    let spec = starterOf('callout')!;
    for (let i = 0; i < 10; i++) spec = anotherClick(spec, 1);
    expect(spec.motion!.at).toHaveLength(8);
    expect((spec.motion!.at as { y: number }[]).map((p) => p.y).at(-1)).toBe(1);
  });

  it('keeps at most 8 lines, one a row', () => {
    expect(linesOf('a\n\n b \n' + 'x\n'.repeat(10))).toEqual(['a', 'b', 'x', 'x', 'x', 'x', 'x', 'x']);
  });
});

describe('kinetic text', () => {
  const tpl = (id: string) => TYPE_TEMPLATES.find((t) => t.id === id)!;

  it.each([
    ['a template applied is chosen', applyTypePreset(starterOf('type')!, 'soft').motion!, 'soft', true],
    ['defaults: studio, typed, centred', {}, 'clean', false],
    ['a stored glow counts as night', { backdrop: 'glow', mode: 'rise', layout: 'hero' }, 'headline', true],
    ['the behind flag must match', { backdrop: 'none', mode: 'rise', layout: 'hero' }, 'behind', false],
    ['studio with rise and the centre', { mode: 'rise' }, 'clean', true],
  ])('%s', (_what, motion, id, chosen) => {
    expect(templateChosen(motion, tpl(id))).toBe(chosen);
  });

  it.each([
    [{}, 'sans'],
    [{ mode: 'typewriter' }, 'sans'],
    [{ mode: 'prompt' }, 'sans'],
    [{ mode: 'slam' }, 'heavy'],
  ])('letters default for %j', (m, font) => expect(letterDefault(m as never)).toBe(font));

  it.each([
    [true, true, '', 'The person, pet or product stands in front of the words.'],
    [false, true, '', 'Put the words behind the person, pet or product.'],
    [false, null, '', 'Put the words behind the person, pet or product.'],
    [true, true, 'Finding the subject: 40%', 'Finding the subject: 40%'],
  ])('behind the subject (on %s, finder %s)', (on, ready, status, line) => expect(behindLine(on, ready, status)).toBe(line));

  it('says what this build can do when the finder is missing, naming no other application', () => {
    expect(behindLine(true, false, '')).not.toMatch(/Mac|app/i);
    expect(backdropOf({})).toBe('studio');
  });
});
