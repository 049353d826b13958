import { describe, expect, it } from 'vitest';
import {
  auditMessages, auditShape, auditText, endLayoutAudit, startLayoutAudit,
} from '../../src/graphics/audit';
import { BOARD, boardCamera, boardNodeTimes, chooseBoardLayout, layoutBoard, normaliseBoard } from '../../src/graphics/board';
import { compareWinner, lineAxis } from '../../src/graphics/charts';
import { setCurrentLook } from '../../src/graphics/current';
import { backOut, cutText, easeInOutCubic, easeInOutCubicInverse, easeOutCubic, easeOutExpo, progressOf } from '../../src/graphics/ease';
import { DRAWINGS, balanceTilt, drawingOf } from '../../src/graphics/explain';
import { dotCounts, splitShare } from '../../src/graphics/explainshapes';
import { mapView } from '../../src/graphics/globe';
import { formatNumber, formatValue, wrapLines } from '../../src/graphics/lettering';
import { resolveLook } from '../../src/graphics/looks';
import { cardText, cardUnder } from '../../src/graphics/painter';
import { itemsOf, topIndex, type GraphicSpec } from '../../src/graphics/spec';
import { readSvgPath } from '../../src/graphics/svgpath';
import { contrastRatio } from '../../src/graphics/colour';

// A context that measures every character as 10 px and keeps its transform, for text rules.
function fakeContext() {
  return {
    font: '10px x',
    textAlign: 'left' as CanvasTextAlign,
    textBaseline: 'middle' as CanvasTextBaseline,
    measureText: (s: string) => ({ width: 10 * Array.from(s).length }),
    getTransform: () => ({ a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 }),
  } as unknown as CanvasRenderingContext2D;
}

describe('easing', () => {
  it.each([0, 0.1, 0.25, 0.49, 0.5, 0.7, 0.95, 1])('the inverse of ease-in-out finds x = %s again', (x) => {
    expect(easeInOutCubicInverse(easeInOutCubic(x))).toBeCloseTo(x, 9);
  });

  it('clamps, overshoots with the back-out and ends each curve exactly at 1', () => {
    expect([easeOutCubic(-1), easeOutCubic(2), easeOutExpo(1), backOut(1), progressOf(5, 1, 2)]).toEqual([0, 1, 1, 1, 1]);
    expect(Math.max(...[0.6, 0.7, 0.8, 0.9].map(backOut))).toBeGreaterThan(1.03);
    expect(progressOf(2, 1, 2)).toBe(0.5);
  });

  it('cuts texts by code points, never inside a pair', () => {
    expect(cutText('ab😀cd', 3)).toBe('ab😀');
    expect(cutText('short', 40)).toBe('short');
  });
});

describe('numbers', () => {
  it.each([
    [12.5, { unit: '%' }, '12.5%'],
    [1200, { prefix: '$' }, '$1,200'],
    [3, { unit: 'days' }, '3 days'],
    [2.5, { unit: 'x' }, '2.5x'],
    [40, { unit: '°' }, '40°'],
    [1234567.891, {}, '1,234,567.89'],
    [0.5, { decimals: 2, unit: 'kg' }, '0.50 kg'],
    [null, { unit: '%' }, ''],
    [NaN, {}, ''],
  ])('formatValue(%s, %j) is %j', (v, o, want) => {
    expect(formatValue(v as number, o)).toBe(want);
  });

  it('writes whole, one-decimal and two-decimal numbers', () => {
    expect([formatNumber(7), formatNumber(7.5), formatNumber(7.25), formatNumber(1e6)]).toEqual(['7', '7.5', '7.25', '1,000,000']);
  });
});

describe('wrapping', () => {
  it('ends a text cut at its line limit with an ellipsis in place of the last kept word', () => {
    const lines = wrapLines(fakeContext(), 'one two three four five six seven', 130, 2);
    expect(lines).toEqual(['one two three', 'four five…']);
  });

  it('keeps an over-long word on a line of its own and wraps the rest', () => {
    expect(wrapLines(fakeContext(), 'a extraordinarily b', 50, 3)).toEqual(['a', 'extraordinarily', 'b']);
  });
});

describe('layout audit', () => {
  const L = resolveLook({ look: 'flat' }, 1);
  setCurrentLook(L, 1080);
  const g = fakeContext();
  const record = (fn: () => void) => {
    startLayoutAudit();
    fn();
    return auditMessages(endLayoutAudit(), 1920, 1080);
  };

  it('finds an overlap, text off the frame, too small, low contrast and text on a bar', () => {
    expect(record(() => {
      auditText(g, 'Label', 500, 300, 70, '#1c2230');
      auditText(g, 'Label', 500, 300, 70, '#1c2230');
    })).toEqual(['overlap: "Label" / "Label"']);
    expect(record(() => auditText(g, 'Edge', 1923 - 40, 500, 70, '#1c2230'))).toEqual(['off frame: "Edge"']);
    expect(record(() => auditText(g, 'Tiny', 500, 500, 30, '#1c2230'))).toEqual(['too small (30 px): "Tiny"']);
    expect(record(() => auditText(g, 'Pale', 500, 500, 60, '#dddddd'))[0]).toMatch(/^low contrast 1\.\d:1: "Pale"$/);
    expect(record(() => {
      auditShape(g, 400, 470, 700, 530);
      auditText(g, 'On it', 500, 500, 60, '#1c2230');
    })).toEqual(['on a bar: "On it"']);
  });

  it('starts each recording empty and keeps at most 2,000 entries', () => {
    startLayoutAudit();
    for (let i = 0; i < 2500; i++) auditText(g, 'x', 10, 10, 70, '#1c2230');
    expect(endLayoutAudit().texts).toHaveLength(2000);
    startLayoutAudit();
    expect(endLayoutAudit().texts).toHaveLength(0);
  });

  it('records nothing when not recording', () => {
    auditText(g, 'x', 10, 10, 70, '#1c2230');
    startLayoutAudit();
    expect(endLayoutAudit().texts).toHaveLength(0);
  });
});

describe('card colours', () => {
  it('keeps card text readable on the surface behind it in every look', () => {
    for (const look of ['norvel', 'night', 'studio3d', 'flat', 'pastel', 'paper', 'chalk', 'blueprint', 'news', 'minimal']) {
      const L = resolveLook({ look }, 3);
      for (const c of [L.pal.ink, L.pal.accent, L.pal.hot]) expect(contrastRatio(cardText(L, c), cardUnder(L, c))).toBeGreaterThanOrEqual(4.45);
    }
  });
});

describe('SVG paths', () => {
  it('reads lines, curves, relative moves and closes', () => {
    const p = readSvgPath('M10 10 L20 10 l0 10 H5 v-5 Z m50 50 C60 70 70 70 70 60 q5 -5 10 0');
    expect(p).toHaveLength(2);
    expect(p[0]).toEqual([{ x: 10, y: 10 }, { x: 20, y: 10 }, { x: 20, y: 20 }, { x: 5, y: 20 }, { x: 5, y: 15 }, { x: 10, y: 10 }]);
    expect(p[1]).toHaveLength(33);
    expect(p[1][0]).toEqual({ x: 60, y: 60 });
    expect(p[1][32]).toEqual({ x: 80, y: 60 });
  });

  it.each([
    ['an arc command', 'M10 10 A5 5 0 0 1 20 20'],
    ['a smooth curve', 'M10 10 S20 20 30 30'],
    ['a missing number', 'M10 10 L20'],
    ['a huge coordinate', 'M10 10 L1000 20'],
    ['numbers before any command', '10 10 L20 20'],
    ['no tokens', ''],
  ])('%s gives nothing', (_what, path) => {
    expect(readSvgPath(path)).toEqual([]);
  });

  it('drops only the subpath that leaves the box, and lone points', () => {
    expect(readSvgPath('M10 10 L120 50 M20 20 L30 30 M5 5')).toEqual([[{ x: 20, y: 20 }, { x: 30, y: 30 }]]);
  });

  it('gives nothing for more than 2,000 tokens', () => {
    expect(readSvgPath('M0 0' + ' L1 1'.repeat(700))).toEqual([]);
  });
});

const board = (labels: string[], links: [number, number][] = [], extra: Partial<GraphicSpec> = {}): GraphicSpec => ({
  kind: 'board',
  title: 'How it fits',
  items: labels.map((label) => ({ label })),
  links: links.map(([a, b]) => ({ a, b })),
  ...extra,
});

describe('concept boards', () => {
  it('keeps new labels only (compared in lower case) and needs three', () => {
    const b = normaliseBoard(board(['A', 'a', 'B', 'C']))!;
    expect(b.items!.map((i) => i.label)).toEqual(['A', 'B', 'C']);
    expect(normaliseBoard(board(['A', 'a', 'B']))).toBeNull();
  });

  it('maps links to kept items, drops self, duplicate and dangling links, and links the rest from the hub', () => {
    const b = normaliseBoard(board(['Hub', 'hub', 'One', 'Two', 'Three'], [[2, 3], [3, 2], [2, 2], [1, 4], [9, 2]], { hub: 0, times: [1, 2, 3, 4, 5] }))!;
    expect(b.links).toEqual([{ a: 1, b: 2 }, { a: 0, b: 3 }]);
    expect(b.times).toEqual([1, 3, 4, 5]);
  });

  it.each([
    ['links that all touch the hub', [[0, 1], [0, 2], [0, 3], [4, 0]], 'radial'],
    ['a chain', [[0, 1], [1, 2], [2, 3], [3, 4]], 'flow'],
    ['branches two deep', [[0, 1], [0, 2], [1, 3], [2, 4], [3, 4]], 'tree'],
    ['no links', [], 'radial'],
  ])('%s lays out as %s', (_what, links, want) => {
    expect(chooseBoardLayout(board(['A', 'B', 'C', 'D', 'E'], links as [number, number][]))).toBe(want);
  });

  it('spaces spoken times by the gap and caps them at the tail', () => {
    expect(boardNodeTimes(board(['A', 'B', 'C'], [], { times: [5, 5, 5] }), 30)).toEqual([5, 5.75, 6.5]);
    expect(boardNodeTimes(board(['A', 'B', 'C'], [], { times: [5, 5, 5] }), 8)).toEqual([5, 5.1, 5.1]);
    const even = boardNodeTimes(board(['A', 'B', 'C']), 20.7);
    expect(even).toEqual([BOARD.LEAD, BOARD.LEAD + 8.55, 17.8]);
  });

  it('lays a board out once per record, length and orientation, with no two nodes overlapping', () => {
    const spec = normaliseBoard(board(['A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'], [[0, 1], [1, 2], [2, 3], [3, 4], [4, 5], [5, 6], [6, 7]]))!;
    const a = layoutBoard(spec, 30, false);
    expect(layoutBoard(spec, 30, false)).toBe(a);
    expect(layoutBoard(spec, 30, true)).not.toBe(a);
    for (let i = 0; i < a.pos.length; i++)
      for (let j = i + 1; j < a.pos.length; j++) {
        const dx = Math.abs(a.pos[i].x - a.pos[j].x);
        const dy = Math.abs(a.pos[i].y - a.pos[j].y);
        expect(dx >= 0.68 - 1e-9 || dy >= 0.36 - 1e-9).toBe(true);
      }
  });

  it('answers the same camera for a time however frames are asked, flying to each node as it is said', () => {
    const spec = normaliseBoard(board(['Hub', 'One', 'Two', 'Three'], [], { times: [1, 6, 12, 18] }))!;
    const times = [0, 3, 7, 13.5, 19, 28.5];
    const forward = times.map((t) => boardCamera(spec, t, 30, false));
    const backward = [...times].reverse().map((t) => boardCamera(spec, t, 30, false)).reverse();
    expect(backward).toEqual(forward);
    const lay = layoutBoard(spec, 30, false);
    const at = boardCamera(spec, 7, 30, false);
    expect(at.x).toBeCloseTo(lay.pos[1].x, 6);
    expect(at.y).toBeCloseTo(lay.pos[1].y, 6);
    const end = boardCamera(spec, 29.9, 30, false);
    expect(end.zoom).toBeLessThan(1.05);
  });
});

describe('chart rules', () => {
  it.each([
    [[80, 85, 90], [79.2, 90.8]],
    [[10, 85, 90], [-7.2, 97.2]],
    [[5, 5, 5], [4.92, 5.08]],
    [[-4, 6], [-4.8, 6.8]],
  ])('a line of %j runs its axis over %j', (values, [lo, hi]) => {
    const [a, b] = lineAxis(values);
    expect(a).toBeCloseTo(lo, 9);
    expect(b).toBeCloseTo(hi, 9);
  });

  it('highlights the first of the largest bars and lets the first side of a tie win', () => {
    const spec: GraphicSpec = { kind: 'bars', items: [{ label: 'a', value: 3 }, { label: 'b', value: 7 }, { label: 'c', value: 7 }] };
    expect(topIndex(itemsOf(spec, 5))).toBe(1);
    expect(compareWinner([{ label: 'A', value: 5 }, { label: 'B', value: 5 }])).toBe(0);
    expect(compareWinner([{ label: 'A', value: 5 }, { label: 'B', value: 6 }])).toBe(1);
    expect(compareWinner([{ label: 'A' }, { label: 'B' }])).toBe(-1);
  });

  it('takes the items with a label or a value, up to the limit', () => {
    const spec: GraphicSpec = { items: [{ label: '' }, { label: 'x' }, { value: 2 }, { label: ' ' }, { label: 'y' }, { label: 'z' }] };
    expect(itemsOf(spec, 3)).toEqual([{ label: 'x' }, { value: 2 }, { label: 'y' }]);
  });

  it('draws an unknown or missing drawing as the flow, with each drawing’s limits', () => {
    expect([drawingOf({ draw: 'spiral' }), drawingOf({}), drawingOf({ draw: 'funnel' })]).toEqual(['flow', 'flow', 'funnel']);
    expect(Object.fromEntries(Object.entries(DRAWINGS).map(([k, [take, least]]) => [k, [take, least]]))).toEqual({
      flow: [4, 2], cycle: [5, 3], balance: [2, 2], growth: [2, 0], funnel: [4, 2], split: [2, 1],
      target: [1, 0], wave: [2, 0], layers: [5, 2], dots: [2, 1], scale: [4, 2], sketch: [1, 0],
    });
  });

  it('never answers NaN from a level balance, an empty share or negative dots', () => {
    expect(balanceTilt([{ value: 0 }, { value: 0 }])).toBe(0);
    expect(balanceTilt([{}, {}])).toBeCloseTo(-0.2, 9);
    expect(balanceTilt([{ value: 10 }, { value: 1 }])).toBeCloseTo(0.32, 9);
    expect(splitShare([{ value: 0 }, { value: 0 }])).toBe(0.5);
    expect(splitShare([{ value: 30 }])).toBeCloseTo(0.3, 9);
    expect(dotCounts({}, [{ value: -3 }, { value: -2 }])).toEqual({ k: 0, n: 0 });
    expect(dotCounts({}, [{ value: 3 }])).toEqual({ k: 3, n: 10 });
    expect(dotCounts({}, [{ value: 150 }, { value: 50 }])).toEqual({ k: 75, n: 100 });
  });

  it('shows a place off the globe at the default view without a pin', () => {
    expect(mapView({ lat: 95, lon: 10 })).toEqual({ lat: 15, lon: 20, pin: false });
    expect(mapView({ lat: 48.85, lon: 2.35 })).toEqual({ lat: 48.85, lon: 2.35, pin: true });
  });
});
