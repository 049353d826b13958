// The animation writer against a fake model and judge, and the judge's measures on small grey
// frames made here.
import { describe, expect, it } from 'vitest';
import { frameFaults, programFaults, type Grey } from '../../src/animate/judge';
import { briefOf, readAnswer, writeWith, type DrawingRequest } from '../../src/animate/writer';
import { suggestSubjects, wordSet, type SubjectRecord } from '../../src/animate/words';
import { resolveLook } from '../../src/graphics/looks';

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
});

describe('the system prompt', () => {
  it('names only kit members that programs have', async () => {
    const { SYSTEM_PROMPT } = await import('../../src/animate/prompt');
    await import('../../src/worker/drawkit');
    const { importModule, resetModules } = await import('../../src/worker/pymodules');
    resetModules();
    const kit = importModule('kit') as unknown as Record<string, unknown>;
    const section = SYSTEM_PROMPT.slice(SYSTEM_PROMPT.indexOf('THE KIT\n'), SYSTEM_PROMPT.indexOf('THE MOMENT REFERENCE'));
    // calls written as name(...): not methods of a made thing (st.paint, m.xy), not kw, and not
    // the program's own callbacks the kit calls back
    const own = new Set(['kw', 'path', 'inside', 'draw']);
    const called = new Set([...section.matchAll(/(?<![.\w])([A-Za-z_]\w*)\(/g)].map((m) => m[1]).filter((n) => !own.has(n)));
    expect(called.size).toBeGreaterThan(80);
    const missing = [...called].filter((n) => typeof kit[n] !== 'function');
    expect(missing).toEqual([]);
    for (const table of ['EMOTIONS', 'PALETTES', 'VIVID', 'PLACES']) expect(kit[table], table).toBeTruthy();
  });
});
