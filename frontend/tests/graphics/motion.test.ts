import { describe, expect, it } from 'vitest';
import { fileColour, progressTarget } from '../../src/graphics/apppiece';
import { calloutPoints, calloutZoom, pillPlacement } from '../../src/graphics/callouts';
import { setTextLayer, textLayer, typewriterTiming } from '../../src/graphics/fasttype';
import { clipCalloutZoom, registerGraphicsHooks } from '../../src/graphics/hooks';
import { composeFrame } from '../../src/render/compose';
import { parseMarkup } from '../../src/graphics/markup';
import { chatLayout } from '../../src/graphics/chat';
import { resolveLook } from '../../src/graphics/looks';
import { appPieceCueTimes, chatSlot } from '../../src/graphics/motioncues';
import { applyTypePreset, cleanMotion, motionSoundCues, TYPE_TEMPLATES } from '../../src/graphics/motionspec';
import { motionFont } from '../../src/graphics/motionfonts';
import { activePhrase, cleanWord, emphasisIndex, groupPhrases, slamWordAt, type SpokenWord } from '../../src/graphics/spoken';
import type { GraphicSpec } from '../../src/graphics/spec';

const type = (motion: Record<string, unknown>, extra: Partial<GraphicSpec> = {}): GraphicSpec => ({ kind: 'type', motion, ...extra });

describe('cleaning motion graphics', () => {
  it('drops lines that were only emoji, and the graphic with them unless it has a text', () => {
    expect(cleanMotion(type({ lines: ['🔥🔥', '🚀 ✨'] }))).toBeNull();
    const kept = cleanMotion(type({ lines: ['🔥🔥'] }, { text: 'Ship it 🚀' }))!;
    expect(kept.motion!.lines).toBeUndefined();
    expect(kept.text).toBe('Ship it');
  });

  it('cleans texts, cuts them by code points, and keeps only valid colours, zoom and points', () => {
    const c = cleanMotion({
      kind: 'callout',
      motion: {
        lines: ['  one   two ', 'x'.repeat(120)], kicker: 'k'.repeat(50), sub: '  ', ink: 'red', accent: '#ff0000', zoom: 7,
        at: [{ x: 2, y: -1, t: -3 }, { x: 'a', y: 0 }, { x: 0.2, y: 0.3 }], label: '😀'.repeat(3) + 'Tap here and here and here and here',
      },
    })!;
    const m = c.motion!;
    expect(m.lines).toEqual(['one two', 'x'.repeat(90)]);
    expect([m.kicker, m.sub, m.ink, m.accent, m.zoom]).toEqual(['k'.repeat(40), undefined, undefined, '#ff0000', 3]);
    expect(m.at).toEqual([{ x: 1, y: 0, t: 0 }, { x: 0.2, y: 0.3 }]);
    expect(m.label).toBe('Tap here and here and here and h');
  });

  it('keeps a callout always, a chat with a message, an app piece with rows or a progress bar', () => {
    expect(cleanMotion({ kind: 'callout' })).not.toBeNull();
    expect(cleanMotion({ kind: 'chat', items: [{ label: '👍' }] })).toBeNull();
    expect(cleanMotion({ kind: 'chat', items: [{ label: 'hi', value: 1 }] })!.items).toEqual([{ label: 'hi', value: 1 }]);
    expect(cleanMotion({ kind: 'ui', motion: { ui: 'files' } })).toBeNull();
    expect(cleanMotion({ kind: 'ui', motion: { ui: 'progress' } })).not.toBeNull();
    expect(cleanMotion({ kind: 'bars' })).toBeNull();
  });
});

describe('markup', () => {
  const toks = (s: string) => parseMarkup(s).map((t) => `${t.sty}:${t.s}`);

  it.each([
    ['*Fast* edits for everyone', ['acc:Fast', 'n:edits', 'n:for', 'n:everyone']],
    ['*fast*, cheap', ['acc:fast,', 'n:cheap']],
    ['Try [one tap] now', ['n:Try', 'pill:one tap', 'n:now']],
    ['_really_ `code` ~hand~', ['ser:really', 'mono:code', 'scr:hand']],
    ['*two words* here', ['acc:two', 'acc:words', 'n:here']],
    ['a *b c', ['n:a', 'n:*b', 'n:c']],
    ['price 5*3 [open', ['n:price', 'n:5*3', 'n:[open']],
  ])('%j gives %j', (text, want) => {
    expect(toks(text)).toEqual(want);
  });

  it('sets each motion face at its own size', () => {
    expect(motionFont('serif', 100)).toMatch(/^italic 500 106px "Playfair Display", Georgia, serif/);
    expect(motionFont('script', 100)).toMatch(/^700 122px "Caveat", cursive/);
    expect(motionFont('mono', 100)).toMatch(/^500 90px "JetBrains Mono"/);
    expect(motionFont('sans', 99.6)).toMatch(/^600 100px "Inter"/);
    expect(motionFont('heavy', 40)).toMatch(/^700 40px "Inter"/);
  });
});

describe('sound cues', () => {
  const lines = ['one', 'two', 'three', 'four'];
  it.each([
    ['cards', 4, [[0, 'pop'], [1, 'whoosh'], [2, 'whoosh'], [3, 'whoosh']]],
    ['swap', 3, [[1.1, 'tick'], [2.1, 'tick']]],
    ['slam', 4, [[0.15, 'hit'], [0.85, 'hit'], [1.55, 'hit'], [2.25, 'hit']]],
    ['stack', 4, [[0, 'pop'], [0.28, 'pop'], [0.56, 'pop'], [0.84, 'pop']]],
    ['pop', 4, [[0, 'pop']]],
    ['rise', 4, []],
    ['typewriter', 4, []],
  ])('%s over %s s', (mode, dur, want) => {
    const cues = motionSoundCues(type({ mode, lines }), dur as number).map((c) => [Number(c.t.toFixed(4)), c.id]);
    expect(cues).toEqual(want);
  });

  it('clicks when the prompt is sent, counting characters without markup signs or spaces', () => {
    const [cue] = motionSoundCues(type({ mode: 'prompt', lines: ['*make* it pop'] }), 4);
    const per = Math.min(0.06, Math.max(0.025, (0.55 * 4) / 9));
    expect(cue.id).toBe('click');
    expect(cue.t).toBeCloseTo(0.35 + 9 * per + 0.25, 9);
  });

  it('clicks at each callout point, ticks other callouts, pops chat messages and price drops', () => {
    const clicks = motionSoundCues({ kind: 'callout', motion: { at: [{ x: 0.1, y: 0.1 }, { x: 0.5, y: 0.5 }, { x: 0.9, y: 0.9 }] } }, 4);
    expect(clicks.map((c) => [Number(c.t.toFixed(6)), c.id])).toEqual([[0.4, 'click'], [1.6, 'click'], [2.8, 'click']]);
    expect(motionSoundCues({ kind: 'callout', motion: { callout: 'circle' } }, 3)).toEqual([{ t: 0.15, id: 'tick' }]);
    expect(motionSoundCues({ kind: 'callout', motion: { callout: 'spot' } }, 3)).toEqual([]);
    const chat = motionSoundCues({ kind: 'chat', items: [{ label: 'a' }, { label: 'b' }, { label: 'c' }] }, 4);
    expect(chat.map((c) => c.t.toFixed(3))).toEqual(['0.000', '1.067', '2.133']);
    expect(motionSoundCues({ kind: 'ui', motion: { ui: 'price' }, items: [{ label: '$9' }, { label: '$5' }] }, 4)).toEqual([{ t: 1.4, id: 'pop' }]);
  });

  it('keeps at most 12 cues, none in the last 0.05 s', () => {
    const many = motionSoundCues(type({ mode: 'cards', lines: Array.from({ length: 8 }, (_, i) => `l${i}`) }), 0.8);
    expect(many.every((c) => c.t < 0.75)).toBe(true);
    const ui = motionSoundCues({ kind: 'ui', motion: { ui: 'checklist' }, items: Array.from({ length: 6 }, (_, i) => ({ label: `r${i}` })) }, 1);
    expect(ui.every((c) => c.t < 0.95)).toBe(true);
  });
});

describe('fast type templates', () => {
  it('lays a template over the motion, keeping its words and dropping its own colours', () => {
    const s = applyTypePreset(type({ lines: ['Hello'], ink: '#ffffff', size: 1.4, kicker: 'Hi', mode: 'pop' }), 'headline');
    expect(s.motion).toEqual({ lines: ['Hello'], kicker: 'Hi', backdrop: 'night', mode: 'rise', layout: 'hero' });
  });

  it('gives a rolling list its gap line, takes the gap line away again, and titles a bare hero', () => {
    const swap = applyTypePreset(type({ lines: ['A', 'B'] }), 'paper');
    expect(swap.motion!.lines).toEqual(['Edit it ___', 'A', 'B']);
    expect(applyTypePreset({ kind: 'type' }, 'paper').motion!.lines).toEqual(['Edit it ___', 'in one tap', 'on your phone', 'with AI']);
    const back = applyTypePreset(swap, 'clean');
    expect(back.motion!.lines).toEqual(['A', 'B']);
    expect(applyTypePreset(type({ lines: ['Big'] }), 'behind').motion).toMatchObject({ kicker: 'Introducing', behind: true, size: 1.8 });
    const same = type({ lines: ['x'] });
    expect(applyTypePreset(same, 'nope')).toBe(same);
    expect(TYPE_TEMPLATES.filter((t) => t.short).map((t) => t.id)).toEqual(['short-centre', 'short-left']);
  });
});

describe('motion timing', () => {
  it('types 100 characters over 2 s at the fastest pace, finishing after the graphic', () => {
    expect(typewriterTiming(100, 2)).toEqual({ per: 0.025, done: 2.5 });
    expect(typewriterTiming(10, 4).per).toBe(0.06);
  });

  it('zooms a callout by at most 3 and not at all at 1, towards the point reached', () => {
    const spec = (zoom: number) => ({ kind: 'callout', motion: { zoom, at: [{ x: 0.2, y: 0.3 }, { x: 0.8, y: 0.7, t: 2 }] } });
    expect(calloutZoom(spec(5), 1.5, 4)).toEqual({ x: 0.2, y: 0.3, z: 3 });
    expect(calloutZoom(spec(5), 2.5, 4)!.x).toBe(0.8);
    expect(calloutZoom(spec(1), 1.5, 4)).toBeNull();
    expect(calloutZoom(spec(2), 0, 4)!.z).toBe(1);
    expect(calloutZoom(spec(2), 4, 4)!.z).toBe(1);
  });

  it('times points without times 0.4 + 1.2 k apart', () => {
    expect(calloutPoints({ at: [{ x: 0, y: 0 }, { x: 1, y: 1, t: 0.9 }, { x: 0.5, y: 0.5 }] }).map((p) => Number(p.t.toFixed(6)))).toEqual([0.4, 0.9, 2.8]);
  });

  it('keeps a label capsule inside 3..97 % of the width', () => {
    const W = 1000;
    const right = pillPlacement(W, 990, 300, 40);
    expect(right.x + right.w).toBeCloseTo(0.97 * W, 6);
    expect(pillPlacement(W, 5, 100, 40).x).toBeCloseTo(30, 6);
    expect(pillPlacement(W, 500, 100, 40).x).toBeCloseTo(500 - 72, 6);
  });

  it('gives chat messages slots of at least 0.5 s, and lets the oldest leave the top of a tall conversation', () => {
    expect(chatSlot(4, 6)).toBeCloseTo(0.5333, 3);
    expect(chatSlot(2, 6)).toBe(0.5);
    const g = {
      font: '', textAlign: 'left', textBaseline: 'middle', letterSpacing: '0px',
      measureText: (s: string) => ({ width: 12 * Array.from(s).length }),
      save() {}, restore() {},
    } as unknown as CanvasRenderingContext2D;
    const long = 'a message long enough to take every one of its four rows in the bubble';
    const spec = { kind: 'chat', motion: { backdrop: 'studio' }, items: Array.from({ length: 6 }, (_, i) => ({ label: `${i} ${long}`, value: i % 2 })) };
    const shown = chatLayout(g, 720, 1280, 6, 6, spec, resolveLook(null, 1));
    expect(shown.length).toBeGreaterThan(0);
    expect(shown.length).toBeLessThan(6);
    expect(shown.every((m) => m.y >= 0.06 * 1280)).toBe(true);
    expect(shown.at(-1)!.y + shown.at(-1)!.h).toBeCloseTo(0.72 * 1280, 6);
    // A received message types for 0.35 s first; the user's own appears at once.
    const dots = (t: number) => chatLayout(g, 720, 1280, t, 6, spec, resolveLook(null, 1)).map((m) => m.dots);
    expect([dots(0.1), dots(0.5), dots(1), dots(1.8)]).toEqual([[true], [false], [false, false], [false, false, true]]);
  });

  it('colours file pages by extension and fills progress to at most 100 %', () => {
    expect(['report.pdf', 'notes', 'sheet.XLSX', 'a.csv', 'deck.pptx', 'clip.mov', 'pic.jpg', 'x.zip', 'file.'].map((n) => fileColour(n, '#123456'))).toEqual([
      '#e5484d', '#3e63dd', '#30a46c', '#30a46c', '#f76b15', '#8e4ec6', '#0090ff', '#123456', '#3e63dd',
    ]);
    expect([progressTarget({ value: 140 }), progressTarget({}), progressTarget({ value: -5 }), progressTarget({ items: [{ value: 40 }] })]).toEqual([100, 100, 0, 40]);
  });

  it('ticks checklist rows, reads files and settles price and progress at their moments', () => {
    const rows = (ui: string, n: number) => ({ kind: 'ui', motion: { ui }, items: Array.from({ length: n }, (_, i) => ({ label: `r${i}` })) });
    expect(appPieceCueTimes(rows('checklist', 3), 3).map((t) => Number(t.toFixed(6)))).toEqual([0.6, 1.05, 1.5]);
    expect(appPieceCueTimes(rows('files', 2), 5).map((t) => Number(t.toFixed(6)))).toEqual([0.9, 1.5]);
    expect(appPieceCueTimes(rows('progress', 0), 2)).toEqual([1.5]);
    expect(appPieceCueTimes(rows('progress', 0), 6)).toEqual([2.8]);
    expect(appPieceCueTimes(rows('price', 2), 2)).toEqual([0.9]);
  });
});

const timed = (text: string, gap = 0.1, from = 0): SpokenWord[] =>
  text.split(' ').map((w, i) => ({ w, s: from + i * (0.3 + gap), e: from + i * (0.3 + gap) + 0.3 }));

describe('spoken words', () => {
  it('picks the longest word that is not a stop word, not counting a final full stop', () => {
    const p = timed("so it's really simple.");
    const i = emphasisIndex(p);
    expect(cleanWord(p[i].w)).toBe('simple.');
    expect(i).toBe(3);
    expect(emphasisIndex(timed('it is the'))).toBe(2);
    expect(emphasisIndex(timed('great tools make'))).toBe(1);
    expect(cleanWord('“Hello,')).toBe('Hello');
  });

  it('splits a long run into even phrases and closes phrases at punctuation and pauses', () => {
    const nine = timed('one two three four five six seven eight nine');
    expect(groupPhrases(nine, 4).map((p) => p.length)).toEqual([3, 3, 3]);
    expect(groupPhrases(timed('hello there, my friend. how are you'), 4).map((p) => p.map((w) => w.w).join(' '))).toEqual(['hello there,', 'my friend.', 'how are you']);
    const paused = [...timed('a b'), ...timed('c d', 0.1, 1.5)];
    expect(groupPhrases(paused, 4).map((p) => p.length)).toEqual([2, 2]);
  });

  it('shows a phrase from 0.12 s before its first word until 0.12 s before the next, fading out', () => {
    const phrases = groupPhrases([...timed('a b.'), ...timed('c d', 0.1, 2)], 4);
    expect(activePhrase(phrases, -0.2)).toBeNull();
    expect(activePhrase(phrases, -0.1)!.index).toBe(0);
    expect(activePhrase(phrases, 1.87)!.index).toBe(0);
    expect(activePhrase(phrases, 1.88)!.index).toBe(1);
    expect(activePhrase(phrases, 1.82)!.fade).toBeCloseTo(0.5, 6);
    expect(activePhrase(phrases, 3.5)).toBeNull();
  });

  it('hands a slammed word to the next 0.04 s before it starts', () => {
    const words = [{ w: 'one', s: 1, e: 1.3 }, { w: 'two', s: 2, e: 2.3 }];
    expect([0.95, 0.97, 1.5, 1.95, 1.97, 2.85, 2.87].map((t) => slamWordAt(words, t))).toEqual([-1, 0, 0, 0, 1, 1, -1]);
  });
});

describe('compositor hooks', () => {
  // A 2D context that takes every call and draws nothing.
  const nothing: CanvasRenderingContext2D = new Proxy({} as CanvasRenderingContext2D, {
    get: (_t, key) => (key === 'canvas' ? { width: 16, height: 16 } : key === 'getTransform' ? () => ({ a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 }) : () => undefined),
    set: () => true,
  });

  it('reads a callout clip on its own clock and length', () => {
    const clip = { id: 'c', kind: 'gfx' as const, at: 10, dur: 4, gfx: { kind: 'callout', motion: { zoom: 2, at: [{ x: 0.25, y: 0.75 }] } } };
    expect(clipCalloutZoom(clip, 11.5)).toEqual({ x: 0.25, y: 0.75, z: 2 });
    expect(clipCalloutZoom(clip, 10)!.z).toBe(1);
    expect(clipCalloutZoom({ ...clip, gfx: { kind: 'callout', zoom: 2 } }, 11.5)).toEqual({ x: 0.5, y: 0.5, z: 2 });
    expect(clipCalloutZoom({ ...clip, gfx: undefined }, 11.5)).toBeNull();
  });

  it('starts every frame with the whole text layer', () => {
    registerGraphicsHooks();
    setTextLayer('small');
    composeFrame(nothing, 16, 16, 0, { tl: { duration: 1, tracks: [] }, opts: {}, phrases: [], srcDur: 1, faces: null, frame: () => null });
    expect(textLayer()).toBe('all');
  });
});
