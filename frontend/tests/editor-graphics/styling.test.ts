import { describe, expect, it } from 'vitest';
import type { Timeline, TimelineClip } from '../../src/edit/model';
import { planStyle, redrawInStyle, restingStatus, styleName, type Status } from '../../src/editor-graphics/styling';

const gfx = (id: string, at: number, spec: Record<string, unknown>): TimelineClip => ({ id, kind: 'gfx', at, dur: 5, gfx: spec });
const drawing = (id: string, at: number, more: Record<string, unknown> = {}) => gfx(id, at, { kind: 'draw', code: `frame(${id})`, drawT: 6, ...more });

function timeline(clips: TimelineClip[]): Timeline {
  return { duration: 120, tracks: [{ id: 'main', kind: 'video', name: 'v', clips: [] }, { id: 'gfx', kind: 'text', name: 'g', clips }] };
}
const clipsOf = (tl: Timeline) => tl.tracks[1].clips;

describe('the style name', () => {
  it.each([
    [{ look: 'flat' }, 'Flat colour'],
    [{ look: 'flat', bg: 'grid' }, 'Flat colour, Grid background'],
    [{ look: 'paper', bg: 'paper' }, 'Paper sketch, Paper background'],
    [{ look: 'elsewhere' }, 'your style'],
    [{ look: 'chalk', bg: 'nowhere' }, 'Chalkboard'],
  ])('%j is %j', (S, name) => expect(styleName(S)).toBe(name));

  it('says where the style is while nothing runs', () => {
    expect(restingStatus('video', { look: 'news' })).toBe('This video is in Newsroom.');
    expect(restingStatus('clip', { look: 'minimal', bg: 'dots' })).toBe('This graphic is in Minimal dark, Dots background.');
  });
});

describe('applying a style', () => {
  const mixed = () => timeline([gfx('a', 1, { kind: 'bars', style: { look: 'chalk' } }), gfx('b', 10, { kind: 'quote', text: 'x' }), drawing('c', 20, { style: { look: 'paper' } })]);

  it('in clip scope changes the selected graphic only', () => {
    const tl = mixed();
    const plan = planStyle(tl, { look: 'flat' }, 'clip', 'b');
    expect(clipsOf(plan.tl).map((c) => c.gfx?.style)).toEqual([{ look: 'chalk' }, { look: 'flat' }, { look: 'paper' }]);
    expect(plan.status).toBe('Applying Flat colour to this graphic...');
    expect(clipsOf(tl)[1].gfx?.style, 'the timeline given is untouched').toBeUndefined();
  });

  it('in video scope clears every own style', () => {
    const plan = planStyle(mixed(), { look: 'news' }, 'video', 'b');
    expect(clipsOf(plan.tl).map((c) => 'style' in (c.gfx ?? {}))).toEqual([false, false, false]);
    expect(plan.status).toBe('Applying Newsroom to 3 graphics, redrawing the drawing...');
  });

  it.each([
    ['no graphics', [], 'Deep sea is set for this video. New graphics will use it.'],
    ['one graphic', [gfx('a', 1, { kind: 'bars' })], 'Applying Deep sea to 1 graphic...'],
    ['two drawings', [drawing('a', 1), drawing('b', 9), gfx('c', 30, { kind: 'list' })], 'Applying Deep sea to 3 graphics, redrawing 2 drawings...'],
    ['a drawing with no program yet', [gfx('a', 1, { kind: 'draw' })], 'Applying Deep sea to 1 graphic...'],
  ])('opens with a status for %s', (_what, clips, status) => {
    expect(planStyle(timeline(clips as TimelineClip[]), { look: 'deep' }, 'video', null).status).toBe(status);
  });
});

describe('redrawing drawings in the new look', () => {
  type Src = { id: string; w: number; h: number };
  const deps = (fail: Record<string, string | null>, asked: [string, number][] = []) => ({
    source: (clip: TimelineClip, _look: unknown, w: number, h: number): Src => ({ id: clip.id, w, h }),
    frame: async (src: Src, t: number) => {
      asked.push([src.id, t]);
      return src.id in fail ? null : { close() {} };
    },
    errorOf: (src: Src) => fail[src.id] ?? null,
  });

  async function run(clips: TimelineClip[], fail: Record<string, string | null>, scope: 'video' | 'clip' = 'video', current = () => true) {
    const plan = planStyle(timeline(clips), { look: 'flat' }, scope, clips[0]?.id ?? null);
    const seen: Status[] = [];
    const asked: [string, number][] = [];
    await redrawInStyle(plan, { look: 'flat' }, { w: 1080, h: 1920 }, deps(fail, asked), (s) => seen.push(s), current, scope);
    return { seen, asked };
  }

  it('draws each at half the output size, one frame at min(1, half its length)', async () => {
    const sizes: number[][] = [];
    const plan = planStyle(timeline([drawing('a', 0, { drawT: 1.2 }), drawing('b', 8)]), { look: 'flat' }, 'video', null);
    const asked: [string, number][] = [];
    const d = deps({}, asked);
    await redrawInStyle(plan, { look: 'flat' }, { w: 1080, h: 1920 }, { ...d, source: (c, l, w, h) => (sizes.push([w, h]), d.source(c, l, w, h)) }, () => {}, () => true, 'video');
    expect(sizes).toEqual([[540, 960], [540, 960]]);
    expect(asked).toEqual([['a', 0.6], ['b', 1]]);
  });

  it.each([
    ['one graphic in clip scope', [gfx('a', 0, { kind: 'bars' })], {}, 'clip', ['Applied: this graphic is in Flat colour.']],
    ['one graphic for the video', [gfx('a', 0, { kind: 'bars' })], {}, 'video', ['Applied: the graphic is in Flat colour.']],
    [
      'two drawings, counted as they finish',
      [drawing('a', 0), drawing('b', 9), gfx('c', 30, { kind: 'list' })],
      {},
      'video',
      ['Applying Flat colour to 3 graphics: drawing 1 of 2...', 'Applying Flat colour to 3 graphics: drawing 2 of 2...', 'Applied: all 3 graphics are in Flat colour.'],
    ],
  ])('%s', async (_what, clips, fail, scope, statuses) => {
    const { seen } = await run(clips as TimelineClip[], fail, scope as 'video' | 'clip');
    expect(seen).toEqual(statuses.map((text) => ({ text, bad: false })));
  });

  it('names a drawing that fails, with the start of its error', async () => {
    const long = 'ReferenceError: wobble is not defined ' + 'x'.repeat(100);
    const { seen } = await run([drawing('a', 0), drawing('b', 75), drawing('c', 90)], { b: long, c: null });
    expect(seen.at(-1)).toEqual({
      text: `Flat colour is on 1 of 3 graphics. Could not redraw the drawing at 1:15 (${long.slice(0, 80)}), the drawing at 1:30: it keeps showing the plain Flat colour background.`,
      bad: true,
    });
  });

  it('stops, silent, once a newer application started', async () => {
    let newest = true;
    const plan = planStyle(timeline([drawing('a', 0), drawing('b', 9), drawing('c', 18)]), { look: 'flat' }, 'video', null);
    const seen: Status[] = [];
    const asked: string[] = [];
    const d = deps({});
    await redrawInStyle(plan, { look: 'flat' }, { w: 1920, h: 1080 }, { ...d, frame: async (src, t) => (asked.push(src.id), (newest = false), d.frame(src, t)) }, (s) => seen.push(s), () => newest, 'video');
    expect(asked).toEqual(['a']);
    expect(seen).toEqual([]);
  });
});
