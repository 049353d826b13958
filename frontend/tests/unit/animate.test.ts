// The animation writer against a fake model and judge, and the judge's measures on small grey
// frames made here.
import { describe, expect, it } from 'vitest';
import { frameFaults, programFaults, type Grey } from '../../src/animate/judge';
import { briefOf, readAnswer, writeWith, type DrawingRequest } from '../../src/animate/writer';
import { suggestSubjects, wordSet, type SubjectRecord } from '../../src/animate/words';
import { resolveLook } from '../../src/graphics/looks';
import '../../src/worker/drawkit';
import { moduleRegistered } from '../../src/worker/pymodules';

const rec = (name: string, what = ''): SubjectRecord => ({ name, fn: 'draw_x', module: 'library.' + name, what, poses: '' });
// In index order, as the library lists them.
const INDEX = [
  rec('gecko_toe_setae', 'Gecko toe pad - rows of setae'),
  rec('rough_nano_surface'),
  rec('gecko', 'A tokay gecko - blue-grey with orange spots'),
  rec('gecko_toe_setae_spatulae', 'Setae ending in spatulae'),
  rec('tokay_gecko_foot'),
  rec('gecko_seta'),
  rec('african_cheetah', 'An adult cheetah - tawny with solid black spots'),
  rec('cheetah_cub', 'A cheetah cub that runs - smoky grey mantle'),
  rec('cheetah_paw_underside'),
];

describe('subject suggestions', () => {
  it('cuts plurals and stop words from the word set', () => {
    expect([...wordSet('The cheetah runs; toes and glasses, a big dog!')]).toEqual(['cheetah', 'run', 'toe', 'glass', 'big', 'dog']);
  });

  it('ranks by the words of the name, then the lead of what it shows', () => {
    const names = (t: string) => suggestSubjects(t, INDEX).map((r) => r.name);
    expect(names('a gecko toe sticks to glass')).toEqual(['gecko_toe_setae', 'gecko_toe_setae_spatulae', 'gecko', 'gecko_seta']);
    expect(names('the cheetah runs')).toEqual(['cheetah_cub', 'african_cheetah']);
    expect(names('a bowl of soup')).toEqual([]);
    expect(suggestSubjects('a gecko toe', INDEX, 2)).toHaveLength(2);
  });
});

const grid = (w: number, h: number, paint: (x: number, y: number) => number): Grey => {
  const v = new Float32Array(w * h);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) v[y * w + x] = paint(x, y);
  return { w, h, v };
};
// A checker of 2-pixel cells is edges everywhere it is drawn.
const checker = (x: number, y: number, shift = 0) => (((x + shift) >> 1) + (y >> 1)) % 2 ? 200 : 20;

describe('the judge', () => {
  it('names each empty third of an upright frame, and nothing when the frame is full and moving', () => {
    const middleOnly = (s: number) => grid(27, 48, (x, y) => (y >= 18 && y < 30 ? checker(x, y, s) : 0));
    const faults = frameFaults([0, 1, 2, 3].map((i) => ({ t: i * 2.5, grey: middleOnly(i) })));
    expect(faults.filter((f) => f.includes('third of the frame is empty'))).toHaveLength(8);
    expect(faults[0]).toMatch(/^at 0\.0 s the top third of the frame is empty: build TALL/);
    expect(faults[1]).toMatch(/^at 0\.0 s the bottom third/);
    expect(faults.some((f) => f.startsWith('nothing moves'))).toBe(false);
    const full = frameFaults([0, 1, 2, 3].map((i) => ({ t: i, grey: grid(27, 48, (x, y) => checker(x, y, i)) })));
    expect(full).toEqual([]);
  });

  it('finds a wide frame with an empty side, a blank frame not empty, and still frames not moving', () => {
    const leftOnly = grid(48, 27, (x, y) => (x < 16 ? checker(x, y) : 0));
    const f = frameFaults([{ t: 1, grey: leftOnly }, { t: 2, grey: leftOnly }]);
    expect(f.filter((x) => / the (middle|right) third .*use the width/.test(x))).toHaveLength(4);
    expect(f.at(-1)).toBe('nothing moves: every beat must be visible as motion, and the camera never rests');
    const blank = grid(27, 48, () => 30);
    expect(frameFaults([{ t: 0.2, grey: blank }, { t: 1, grey: blank }])).toEqual([
      'at 1.0 s the subject covers too little of the frame (0%): draw it bigger',
      'nothing moves: every beat must be visible as motion, and the camera never rests',
    ]);
  });

  it('takes a T within 0.6 s and asks for the library when the ask names a subject', () => {
    expect(programFaults('library("gecko")', 'x', 8.5, 8, INDEX)).toEqual([]);
    expect(programFaults('', 'x', 8.7, 8, INDEX)).toEqual(['T is 8.7, it must be 8.0']);
    expect(programFaults('const mylibrary(x)', 'a gecko toe sticks to glass', 8, 8, INDEX)).toEqual([
      "the library has this subject: draw it with library('gecko_toe_setae') or library('gecko_toe_setae_spatulae'), not your own version",
    ]);
  });
});

const request = (extra: Partial<DrawingRequest> = {}): DrawingRequest => ({
  id: 'panel',
  ask: 'the signal jumps along the nerve',
  T: 8,
  said: [{ t: 0.4, text: 'The signal jumps.' }],
  W: 1080,
  H: 1920,
  look: resolveLook({ look: 'norvel' }, 7),
  ...extra,
});

describe('writing a drawing', () => {
  const answer = (code: string) => JSON.stringify({ plan: 'one\ntwo', code });

  it('reads an answer wrapped in prose or a fenced block', async () => {
    expect(readAnswer('Here it is:\n```json\n' + answer('const T = 8;') + '\n```\nEnjoy.')).toEqual({ plan: 'one\ntwo', code: 'const T = 8;' });
    expect(readAnswer('no braces')).toBeNull();
    const r = await writeWith(request(), { ask: async () => '```\n' + answer('P') + '\n```', judge: async () => ({ faults: [], T: 8.5 }), index: INDEX });
    expect(r).toEqual({ code: 'P', T: 8.5, plan: 'one\ntwo' });
  });

  it('ends after two answers that are not JSON with nothing after the colon', async () => {
    let asked = 0;
    const run = writeWith(request(), { ask: async () => (asked++, 'sorry'), judge: async () => ({ faults: [], T: 8 }), index: INDEX });
    await expect(run).rejects.toThrow(/^The drawing could not be made: the answer was not the JSON asked for$/);
    expect(asked).toBe(2);
  });

  it('sends the faults and the program back once, then fails with the last faults', async () => {
    const briefs: string[] = [];
    const judged = [['fault one', 'fault two'], ['fault three']];
    const run = writeWith(request(), {
      ask: async (_s, user) => (briefs.push(user), answer(`program ${briefs.length}`)),
      judge: async () => ({ faults: judged.shift()!, T: 8 }),
      index: INDEX,
    });
    await expect(run).rejects.toThrow('The drawing could not be made: fault three');
    expect(briefs[0]).not.toMatch(/FAULTS/);
    expect(briefs[1].split('\n').slice(-4)).toEqual([
      'YOUR LAST PROGRAM (below) HAD THESE FAULTS - fix them and send the whole program again:',
      '- fault one',
      '- fault two',
      'program 1',
    ]);
  });

  it('writes the brief in its order, with the subjects the words suggest', () => {
    const b = briefOf(request({ ask: 'the cheetah', said: [{ t: 1.25, text: 'It runs.' }], around: ['a map', 'a cell'], change: 'bigger' }), INDEX);
    expect(b.split('\n')).toEqual([
      'FRAME: W = 1080, H = 1920 (an upright Short). T = 8.0.',
      'WHAT TO DRAW: the cheetah',
      'WHEN EACH PHRASE IS SAID (seconds from the start of this moment):',
      '  1.3: It runs.',
      'AROUND (other drawings in this video - compose this one differently): a map | a cell',
      'LIBRARY SUBJECTS (when the subject of this moment is one of these, draw it ONLY with library(...) - never your own version):',
      "  library('cheetah_cub') - A cheetah cub that runs - smoky grey mantle",
      "  library('african_cheetah') - An adult cheetah - tawny with solid black spots",
      'CHANGE ASKED FOR: bigger',
    ]);
  });
});

describe('the system prompt', () => {
  it('opens, runs through its sections in order once each, and ends with the reference and the answer rule', async () => {
    const { SYSTEM_PROMPT, RULES, OPENING, HEADINGS, REFERENCE_HEADING, ANSWER_RULE } = await import('../../src/animate/prompt');
    const { MOMENT_REFERENCE } = await import('../../src/animate/reference');
    expect(SYSTEM_PROMPT.startsWith(OPENING + '\n')).toBe(true);
    expect(OPENING).toBe("You draw ONE ANIMATED MOMENT for a talking-head video, as a JavaScript program that draws every frame with the kit (cairo's drawing calls, on the phone).");
    expect(ANSWER_RULE).toBe('Answer as JSON: plan = in 2-4 short lines, the one picture the viewer must have understood and its beats with their seconds; code = the whole program.');
    expect(SYSTEM_PROMPT.endsWith('\n\n' + ANSWER_RULE)).toBe(true);
    const lines = SYSTEM_PROMPT.split('\n');
    const at = [...HEADINGS, REFERENCE_HEADING].map((h) => {
      expect(lines.filter((l) => l === h), h).toHaveLength(1);
      return lines.indexOf(h);
    });
    expect(at).toEqual([...at].sort((a, b) => a - b));
    expect(HEADINGS[0]).toBe('WHAT A MOMENT IS - and is not');
    expect(HEADINGS[HEADINGS.length - 1]).toBe('THE KIT');
    // the reference follows its heading whole, after every rule
    expect(SYSTEM_PROMPT).toContain(REFERENCE_HEADING + '\n' + MOMENT_REFERENCE);
    expect(SYSTEM_PROMPT.indexOf(REFERENCE_HEADING)).toBe(RULES.length + 2);
    expect(SYSTEM_PROMPT).toContain("NO WORDS, letters, numbers, plus or minus signs, or labels: the editor adds words in the video's own language");
  });

  it('never lists window among the refused names, and documents it as the kit function it is', async () => {
    const { SYSTEM_PROMPT, REFUSED } = await import('../../src/animate/prompt');
    expect(REFUSED).not.toContain('window');
    const refusals = SYSTEM_PROMPT.split('\n').filter((l) => /refuses|never calls|None of/.test(l));
    expect(refusals.length).toBeGreaterThan(1);
    for (const l of refusals) expect(l, l).not.toMatch(/\bwindow\b/);
    for (const w of ['import', 'fetch', 'eval', 'Function', 'globalThis', 'async/await', 'names built from strings']) expect(refusals.join('\n')).toContain(w);
    expect(SYSTEM_PROMPT).toMatch(/^window\(t, a, b, fade=0\.4\) - /m);
  });

  it('documents only calls it lists, and every listed member is in the kit programs get', async () => {
    const { KIT_GROUPS, KIT_SECTION, nameOf } = await import('../../src/animate/prompt-kit');
    await import('../../src/worker/drawkit');
    await import('../../src/worker/library');
    const { importModule, resetModules } = await import('../../src/worker/pymodules');
    resetModules();
    const kit = importModule('kit') as unknown as Record<string, unknown>;
    const entries = KIT_GROUPS.flatMap((g) => g.entries);
    const names = new Set(entries.map(nameOf));
    // a call written as name( in the kit's text, not a method (st.paint) nor a callback the
    // program passes (path, inside, draw), must be one of the documented entries
    const callbacks = new Set(['kw', 'path', 'inside', 'draw']);
    const written = [...KIT_SECTION.matchAll(/(?<![.\w])([A-Za-z_]\w*)\(/g)].map((m) => m[1]).filter((n) => !callbacks.has(n));
    expect([...new Set(written)].filter((n) => !names.has(n))).toEqual([]);
    const missing = (from: (owner: string) => boolean) =>
      entries.filter((x) => from(x.from)).map(nameOf).filter((n) => kit[n] === undefined || n.startsWith('_'));
    expect(entries.filter((x) => x.from === 'scope').map(nameOf)).toEqual(['library']);
    if (moduleRegistered('look')) {
      expect(missing((o) => o !== 'scope')).toEqual([]);
      return;
    }
    // Until the look module is registered, its members and the kit's weather and scenery that
    // come with it are not held; every other documented member is.
    const withLook = ['palm', 'light_rays', 'make_rain', 'draw_rain', 'make_ripples', 'draw_ripples', 'make_bokeh', 'draw_bokeh', 'caustics', 'crowd', 'draw_crowd'];
    expect(missing((o) => o !== 'scope' && o !== 'look').filter((n) => !withLook.includes(n))).toEqual([]);
  });

  it('promises only the builtins and cairo calls the run time gives a program', async () => {
    const { BUILTINS, CAIRO_CALLS } = await import('../../src/animate/prompt');
    const { PROGRAM_BUILTINS } = await import('../../src/worker/pybuiltins');
    const { CAIRO, Context, Gradient } = await import('../../src/worker/cairo');
    expect(BUILTINS.filter((b) => !PROGRAM_BUILTINS.includes(b))).toEqual([]);
    const methods = Context.prototype as unknown as Record<string, unknown>;
    expect(CAIRO_CALLS.filter((m) => typeof methods[m] !== 'function')).toEqual([]);
    expect(['LinearGradient', 'RadialGradient'].filter((k) => typeof CAIRO[k] !== 'function')).toEqual([]);
    expect(typeof (Gradient.prototype as unknown as Record<string, unknown>).add_color_stop_rgba).toBe('function');
  });

  // shows in the run while the look module is not registered, so its members are not yet held
  if (!moduleRegistered('look')) it.todo('holds the look members and the weather and scenery to the kit once the look module is registered');
});

describe('the subject index', () => {
  it('lists exactly the subjects whose recipes the drawing worker has, each with its poses', async () => {
    const { SUBJECT_INDEX, SUBJECT_ORDER, posesOf } = await import('../../src/animate/subjects');
    // the library's own subjects only, each once, kept in index order
    const names = SUBJECT_INDEX.map((r) => r.name);
    expect(SUBJECT_ORDER.filter((n) => names.includes(n))).toEqual(names);
    expect(SUBJECT_ORDER.length).toBe(168);
    await import('../../src/worker/library');
    const { SUBJECTS, library } = await import('../../src/worker/kit');
    expect(SUBJECT_INDEX.map((r) => r.name).sort()).toEqual([...SUBJECTS.keys()].sort());
    for (const r of SUBJECT_INDEX) {
      expect(SUBJECTS.get(r.name)).toEqual({ module: r.module, fn: r.fn });
      expect(posesOf(r).length).toBeGreaterThan(0);
    }
    expect(() => library('constructor')).toThrow("no library subject 'constructor'");
  });

  it("suggests the library's own gecko subjects for a gecko's toe, in their order", async () => {
    const { SUBJECT_INDEX } = await import('../../src/animate/subjects');
    expect(suggestSubjects('a gecko toe sticks to glass', SUBJECT_INDEX).map((r) => r.name)).toEqual(['gecko_toe_setae', 'gecko_toe_setae_spatulae', 'gecko', 'gecko_seta']);
  });
});
