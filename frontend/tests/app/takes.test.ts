import { describe, expect, it } from 'vitest';
import { groupLines, lineSimilarity, otherTake, rowItems, takeRows, type Take, type TakeLine } from '../../src/screens/takes/lines';

// A line said from `s`, its words evenly spread over 0.3 s each.
function line(text: string, s: number, gapAfter: number[] = []): TakeLine {
  const words = [];
  let t = s;
  for (const [i, w] of text.split(' ').entries()) {
    words.push({ w, s: t, e: t + 0.3 });
    t += 0.3 + (gapAfter.includes(i) ? 1 : 0.05);
  }
  return { text, s, e: words[words.length - 1].e, words };
}

function take(name: string, texts: (string | TakeLine)[], place = ''): Take {
  let at = 1;
  const lines = texts.map((x) => {
    const l = typeof x === 'string' ? line(x, at) : x;
    at = l.e + 1;
    return l;
  });
  return { path: `/clips/${name}.mp4`, name: `${name}.mp4`, dur: at, w: 1920, h: 1080, place, lines };
}

const A = 'Welcome to my little kitchen today';
const B = 'We start by chopping two red onions';
const C = 'Then the spices go into hot oil';
const D = 'Serve it warm with fresh bread';
const X = 'Keep stirring so nothing burns';
const textsOf = (takes: Take[]) => groupLines(takes).map((g) => takes[g[0].take].lines![g[0].line].text);

describe('grouping takes', () => {
  it('groups a line said with a stumble with its clean take, and the clean one wins', () => {
    const clean = 'Today we are making fish curry';
    const stumble = 'Today we are making fish curry, um, today we are making fish curry';
    expect(lineSimilarity(clean, stumble)).toBeGreaterThan(0.6);
    const takes = [take('one', [stumble]), take('two', [clean])];
    const rows = takeRows(takes, false);
    expect(rows).toHaveLength(1);
    expect(rows[0].pick.take).toBe(1);
    expect(rows[0].options).toHaveLength(2);
  });

  it('orders lines by the fullest take and fits in lines only another take has', () => {
    // a clip whose lines are all known adds nothing
    expect(textsOf([take('a', [A, B, C]), take('b', [B, C])])).toEqual([A, B, C]);
    // a line only in the second clip goes after the line it follows there
    expect(textsOf([take('a', [A, B, C, D]), take('b', [B, X, C])])).toEqual([A, B, X, C, D]);
    // lines that resemble nothing stay apart; fillers alone match nothing
    expect(lineSimilarity('um uh', 'um uh')).toBe(0);
    expect(textsOf([take('a', [A]), take('b', [D])])).toEqual([A, D]);
  });

  it('cuts between places only for a take within 0.1 of the best', () => {
    // [kitchen lines, garden lines] -> picks without and with cutting between places
    const cases: [(string | TakeLine)[], (string | TakeLine)[], number[], number[]][] = [
      // the garden's B is as good: cutting moves there, then back to the kitchen's C
      [[A, B, C], [B, C], [0, 0, 0], [0, 1, 0]],
      // the garden's B has an "um" (0.12 worse): it stays in the kitchen; its C is close, so C moves
      [[A, B, C], [B.replace('by', 'by um'), C], [0, 0, 0], [0, 0, 1]],
      // a long pause inside the garden's C costs 0.08 and still swaps
      [[A, C], [line(C, 1, [2])], [0, 0], [0, 1]],
    ];
    for (const [k, g, plain, cutting] of cases) {
      const takes = [take('kitchen', k, 'Kitchen'), take('garden', g, 'Garden')];
      expect(takeRows(takes, false).map((r) => r.pick.take)).toEqual(plain);
      expect(takeRows(takes, true).map((r) => r.pick.take)).toEqual(cutting);
    }
  });
});

describe('rows', () => {
  it('cycles "Other take" through every option', () => {
    const takes = [take('a', [A]), take('b', [A]), take('c', [A])];
    let row = takeRows(takes, false)[0];
    const seen = [row.pick.take];
    for (let i = 0; i < 3; i++) {
      row = otherTake(row, takes);
      seen.push(row.pick.take);
    }
    expect(seen).toEqual([0, 1, 2, 0]);
  });

  it('pads each kept line without running into its neighbours, and leaves out short and left-out ones', () => {
    const t = take('a', [line('One', 1), line('Two words', 1.5), line('Three', 4)]);
    t.dur = 4.5;
    const rows = takeRows([t], false);
    const items = rowItems(rows, [t]);
    // "One" is 0.3 s: from 0.85 to its neighbour's start less 0.08 (1.42) is kept
    expect(items.map((s) => [+s.from.toFixed(2), +(s.from + s.dur).toFixed(2)])).toEqual([[0.85, 1.42], [1.35, 2.45], [3.85, 4.42]]);
    expect(items[0].item).toMatchObject({ id: t.path, path: t.path, kind: 'video', dur: 4.5 });
    // a line squeezed between close neighbours under 0.3 s is left out of the video
    const hi = { text: 'Hi', s: 1.4, e: 1.5, words: [{ w: 'Hi', s: 1.4, e: 1.5 }] };
    const squeezed = take('b', [line('One', 1), hi, line('Three', 1.7)]);
    expect(rowItems(takeRows([squeezed], false), [squeezed]).map((s) => s.from.toFixed(2))).toEqual(['0.85', '1.55']);
    // leaving out every row leaves nothing to make
    expect(rowItems(rows.map((r) => ({ ...r, out: true })), [t])).toEqual([]);
  });
});
