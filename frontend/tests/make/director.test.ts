// The director's plan: the guess on the device, reading the model's plan, asking for it, and
// how the plan reaches later prompts and the options.
import { describe, expect, test } from 'vitest';
import { defaultSettings, type SettingsRecord } from '../../src/bridge';
import { STYLE_PRESETS } from '../../src/edit/formats';
import { emptyTimeline } from '../../src/edit/model';
import { presetOptions } from '../../src/edit/options';
import { LOOK_CATALOGUE } from '../../src/graphics/looks';
import {
  applyPlan, guessVideoKind, planBlock, planEdit, plannedGraphicsBlock, readPlan, uncoveredBeats, type AskModel, type EditPlan,
} from '../../src/make/director';
import type { SightMoment, SightReport } from '../../src/make/sight';
import { PLAN_TEMPLATES, type ToolFacts } from '../../src/make/templates';
import { tx } from './fake';

const moment = (shot: string, face = false): SightMoment => ({ t: 1, shot, what: 'x', action: 0.5, interest: 0.5, face });
const sight = (moments: SightMoment[], extra: Partial<SightReport> = {}): SightReport => ({
  signals: { step: 0.5, motion: [], bright: [], cuts: [] },
  moments,
  subject: '',
  hook: '',
  mood: '',
  ...extra,
});
const words = (n: number, word = 'word') => Array.from({ length: n }, () => word).join(' ');
const facts: ToolFacts = { ai: true, speech: true, screen: false, ownBroll: 0, stock: true, short: true };
const base: EditPlan = { type: 'talking', why: 'A person talking to the camera.', sure: 0.45, look: 'norvel', topic: '', picked: 'talking', ai: true, speech: true, skip: [] };

// Ten sentences of `perLine` words each; lines 2.8 s apart with 3 words.
const ten = (perLine = 3) => tx(Array.from({ length: 10 }, (_, i) => words(perLine, 'w' + i) + '.'), 1.6);

describe('the kinds', () => {
  test('every kind edits with a style preset that exists and suits a look that exists', () => {
    for (const t of PLAN_TEMPLATES) {
      expect(STYLE_PRESETS.some((p) => p.id === t.style)).toBe(true);
      expect(LOOK_CATALOGUE.some((l) => l.id === t.look)).toBe(true);
      expect(t.tools.length).toBeGreaterThanOrEqual(3);
    }
  });
});

describe('guessing the kind on the device', () => {
  test('19 words and no screen shots: travel; half the moments on a screen with few faces: product, whatever is said', () => {
    expect(guessVideoKind(tx([words(19)]), sight([moment('wide')]), { duration: 30 })).toEqual({ type: 'travel', why: 'There is little or no talking, so the footage leads.', sure: 0.55 });
    expect(guessVideoKind(null, null, { duration: 30 }).type).toBe('travel');
    // a sound nobody listened to says nothing about how much is said
    expect(guessVideoKind(null, null, { duration: 30, unheard: true })).toEqual({ type: 'talking', why: 'Someone talking over the footage.', sure: 0.45 });
    const teaching = tx([words(40, 'learn because') + '.']);
    const screens = sight([moment('screen'), moment('text'), moment('screen'), moment('close', true), moment('wide')]);
    expect(guessVideoKind(teaching, screens, { duration: 30 })).toEqual({ type: 'product', why: 'Most of the video is a screen, with little of a person.', sure: 0.7 });
  });

  test('the words decide when they are frequent enough; educational counts 0.6 times; whole words and phrases only', () => {
    const gaming = guessVideoKind(tx(['this boss fight in the game was the hardest level so far and then the gg ' + words(20, 'and')]), null, { duration: 60 });
    expect(gaming.type).toBe('gaming');
    expect(gaming.why).toBe('The words sound like gaming.');
    expect(gaming.sure).toBe(0.75);
    // "app" inside "happy" and "applause" does not count; "sign up" as a phrase does
    expect(guessVideoKind(tx([words(30, 'happy applause')]), null, { duration: 60 }).type).toBe('talking');
    expect(guessVideoKind(tx(['please sign  up today ' + words(20, 'now')]), null, { duration: 60 }).type).toBe('product');
    // two educational words in 40 count as 3 per 100: above 1.2 even at 0.6
    const edu = guessVideoKind(tx(['we learn this because ' + words(36, 'now')]), null, { duration: 60 });
    expect(edu).toMatchObject({ type: 'educational', why: 'The words sound like educational.' });
  });

  test('otherwise a long video of faces is a podcast, else a talk to the camera or over the footage', () => {
    const talk = tx([words(60, 'hello')]);
    const faces = sight([moment('close', true), moment('medium', true), moment('wide')]);
    expect(guessVideoKind(talk, faces, { duration: 900 })).toEqual({ type: 'podcast', why: 'A long video of people talking.', sure: 0.45 });
    expect(guessVideoKind(talk, faces, { duration: 100 }).why).toBe('A person talking to the camera.');
    expect(guessVideoKind(talk, null, { duration: 100 }).why).toBe('Someone talking over the footage.');
  });
});

describe('reading the plan', () => {
  test('overlapping beats (3-6 after 0-4) become 0-4 and 5-6; a backward beat is skipped; one past the end stops at the last sentence', () => {
    const t = ten();
    const plan = readPlan({ beats: [{ from: 0, to: 4 }, { from: 3, to: 6 }, { from: 8, to: 2 }, { from: 7.9, to: 99 }] }, base, t, facts);
    expect(plan.beats!.map((b) => [b.from, b.to])).toEqual([[0, 4], [5, 6], [7, 9]]);
    const [first, , last] = plan.beats!;
    expect([first.s, first.e]).toEqual([t.sentences[0].s, t.sentences[4].e]);
    expect(first.said).toBe('w0 w0 w0. w1 w1 w1. w2 w2 w2. w3...');
    expect(last.said).toBe('w7 w7 w7. w8 w8 w8. w9 w9 w9.');
    expect(first.role).toBe('build');
    expect(readPlan({ beats: [{ from: 0, to: 4 }] }, base, null, facts).beats).toBeUndefined();
    expect(readPlan({ beats: [{ from: 'a', to: 4 }, { from: 0, to: Infinity }] }, base, t, facts).beats).toBeUndefined();
  });

  test('tools: known, available and once; a show only with a drawing or an infographic, and those only with a show', () => {
    const t = ten();
    const plan = readPlan(
      {
        beats: [
          { from: 0, to: 1, role: 'hook', tools: ['zoom', 'zoom', 'laser', 'screen', 'captions'], show: 'a chart' },
          { from: 2, to: 3, role: 'payoff', tools: ['drawing', 'infographic'], show: '  ' },
          { from: 4, to: 5, role: 'cta', tools: ['infographic'], show: ' steps  ' + 's'.repeat(400) },
        ],
      },
      base,
      t,
      { ...facts, speech: false },
    );
    expect(plan.beats!.map((b) => [b.role, b.tools, b.show.length])).toEqual([
      ['hook', ['zoom'], 0],
      ['payoff', [], 0],
      ['cta', ['infographic'], 300],
    ]);
  });

  test('the drawing budget: one per 15 s of talk, at least one; a later beat keeps its infographic and show, or loses the show', () => {
    // lines 2.8 s apart: 40.4 s of talk allows two drawings, a 25 s talk one
    const long = tx(Array.from({ length: 15 }, (_, i) => words(3, 'l' + i) + '.'), 1.6);
    const beats = [0, 3, 6, 9].map((from) => ({ from, to: from + 2, tools: from === 6 ? ['drawing', 'infographic'] : ['drawing'], show: 'the heart inside' }));
    const plan = readPlan({ beats }, base, long, facts);
    expect(plan.beats!.map((b) => [b.tools, b.show])).toEqual([
      [['drawing'], 'the heart inside'],
      [['drawing'], 'the heart inside'],
      [['infographic'], 'the heart inside'],
      [[], ''],
    ]);
    const short = tx(Array.from({ length: 9 }, (_, i) => words(3, 's' + i) + '.'), 1.6);
    const one = readPlan({ beats: beats.slice(0, 3).map((b) => ({ ...b, from: b.from / 1.5, to: b.from / 1.5 + 1 })) }, base, short, facts);
    expect(one.beats!.map((b) => b.tools)).toEqual([['drawing'], [], ['infographic']]);
  });

  test('skips: zoom kept in a short talking video, B-roll never skipped, tools a beat uses not skipped; what cannot be had is said', () => {
    const t = ten();
    const answer = {
      type: 'talking',
      beats: [{ from: 0, to: 9, tools: ['sfx'] }],
      skip: [{ tool: 'zoom', why: 'calm' }, { tool: 'broll', why: 'none' }, { tool: 'sfx', why: 'quiet' }, { tool: 'infographic', why: 'x'.repeat(300) }, { tool: 'infographic', why: 'again' }],
    };
    const short = readPlan(answer, base, t, { ...facts, stock: false, ownBroll: 0 });
    expect(short.skip.map((s) => [s.tool, s.why.length > 60 ? s.why.length : s.why])).toEqual([
      ['infographic', 200],
      ['broll', 'Not available: there are no pictures to use.'],
    ]);
    const wide = readPlan(answer, base, t, { ...facts, short: false });
    expect(wide.skip.map((s) => s.tool)).toEqual(['zoom', 'infographic']);
    const noAi = readPlan({}, base, t, { ...facts, ai: false });
    expect(noAi.skip).toEqual([{ tool: 'drawing', why: 'Not available: AI is off.', unavailable: true }]);
  });

  test('the rest of the answer: kind, look, sureness, topic, hook, pace, and captions off when they are burned in', () => {
    const t = ten();
    const plan = readPlan({ type: 'cooking', why: '', sure: 'very', look: 'neon', topic: 't'.repeat(90), hook: ' Open on the reveal. ', pace: 'fast', captions: 'always' }, { ...base, topic: 'base' }, t, facts);
    expect(plan).toMatchObject({ type: 'talking', why: base.why, sure: 0.6, look: 'norvel', hook: 'Open on the reveal.', capMode: 'always' });
    expect(plan.topic).toHaveLength(60);
    expect(plan.pace).toBeUndefined();
    const burned = readPlan({ type: 'travel', sure: 3, look: 'chalk', captions: 'always', pace: 'tight' }, { ...base, burned: true }, t, facts);
    expect(burned).toMatchObject({ type: 'travel', sure: 1, look: 'chalk', capMode: 'off', pace: 'tight' });
    expect(readPlan({ type: 'podcast' }, base, t, facts).look).toBe('minimal');
  });
});

describe('asking for the plan', () => {
  const openai: SettingsRecord = { ...defaultSettings(), keys: { openai: 'sk' } };
  const info = { duration: 40.4, width: 1080, height: 1920 };
  const t = ten();
  const asker = (answers: (string | Error)[]) => {
    const asked: { quality: string; system: string; user: string }[] = [];
    const ask: AskModel = async (_p, _k, quality, system, user) => {
      asked.push({ quality, system, user });
      const a = answers.shift();
      if (a instanceof Error || a === undefined) throw a ?? new Error('no answer');
      return a;
    };
    return { ask, asked };
  };
  const input = (ask: AskModel, settings = openai) => ({ transcript: t, sight: sight([moment('close', true)], { subject: 'A cook' }), info, style: 'vlog', settings, ask, format: 'reel', instructions: 'make it fun', facts: { ai: false } });

  test('without an edit provider nothing is asked: the guess stands, with AI off', async () => {
    const { ask, asked } = asker([]);
    const plan = await planEdit(input(ask, defaultSettings()));
    expect(asked).toEqual([]);
    expect(plan).toMatchObject({ type: 'talking', ai: false, speech: true, picked: 'vlog', topic: 'A cook', look: 'norvel' });
    expect(plan.beats).toBeUndefined();
  });

  test('the director is asked with the best quality, the footage, the sentences, the tools and the guess', async () => {
    const { ask, asked } = asker(['Sure! {"type":"educational","why":"You teach.","sure":0.8,"look":"chalk","beats":[{"from":0,"to":9,"role":"build","tools":["drawing"],"show":"a cell"}]} ok']);
    const plan = await planEdit(input(ask));
    expect(asked[0].quality).toBe('best');
    expect(asked[0].system).toMatch(/^You are a senior short-form video editor/);
    const sections = asked[0].user.split('\n\n');
    expect(sections[0]).toBe('The video: 40 s of footage, made into a Short / Reel (upright, under about 60-90 s after cuts).');
    expect(sections[1]).toBe('What the camera shows overall: A cook');
    expect(sections[2]).toBe('Shots (seconds in the footage):\n1s close face: x');
    expect(sections[3].split('\n')[1]).toBe('[0] 0.0-1.1: w0 w0 w0.');
    expect(sections[4]).toMatch(/^TOOLS:\n- cut \(Cuts\): removes retakes/);
    expect(sections[4]).toContain('- drawing (Drawn animations): a full-screen animation');
    expect(sections[4]).toContain('NOT AVAILABLE: AI is off.');
    expect(sections[5]).toMatch(/^Kinds of video: talking, product, podcast, travel, educational, entertainment, gaming\. Graphics looks: norvel \(Glowing lines on a lit stage\); deep/);
    expect(sections[6]).toBe('My on-device guess of the kind (may be wrong): talking.');
    expect(sections[7]).toBe("The creator's own instructions (follow them): make it fun");
    // drawing is not available (AI off for graphics), so the beat loses it and its show
    expect(plan).toMatchObject({ type: 'educational', why: 'You teach.', look: 'chalk', ai: true });
    expect(plan.beats![0].tools).toEqual([]);
  });

  test('a failed director falls back to the quick kind, then to the guess', async () => {
    const quick = asker([new Error('AI error 500'), '{"type":"gaming","why":"Gameplay.","sure":2,"look":"night","topic":"speedrun"}']);
    const plan = await planEdit(input(quick.ask));
    expect(quick.asked.map((a) => a.quality)).toEqual(['best', 'fast']);
    expect(quick.asked[1].user).toBe('Length 40 s.\n\nWhat is said:\n' + t.sentences.map((s) => s.text).join(' ') + '\n\nMy on-device guess (may be wrong): talking.');
    expect(plan).toMatchObject({ type: 'gaming', why: 'Gameplay.', sure: 1, look: 'night', topic: 'speedrun' });
    expect(plan.beats).toBeUndefined();
    const none = asker(['not json', 'still not']);
    expect(await planEdit(input(none.ask))).toMatchObject({ type: 'talking', why: 'A person talking to the camera.', ai: true });
  });
});

describe('the plan in later prompts', () => {
  const plan: EditPlan = {
    ...base,
    hook: 'Open on the reveal.',
    beats: [
      { from: 0, to: 1, s: 0, e: 4, role: 'hook', tools: [], show: '', why: 'It grabs.', said: 'a' },
      { from: 2, to: 4, s: 5, e: 12, role: 'build', tools: ['drawing', 'zoom'], show: 'a heart', why: 'Hard to picture.', said: 'b' },
      { from: 5, to: 6, s: 13, e: 20, role: 'payoff', tools: ['infographic'], show: '3 steps', why: 'Numbers.', said: 'c' },
    ],
  };

  test('the plan block and the planned graphics', () => {
    expect(planBlock(plan)).toBe(
      [
        '',
        "THE DIRECTOR'S PLAN for this video (agreed with the creator - follow it):",
        'Opening: Open on the reveal.',
        '- sentences 0-1 = HOOK: the talk itself. It grabs.',
        '- sentences 2-4 = BUILD: Drawn animations, Punch-in zooms (show: a heart). Hard to picture.',
        '- sentences 5-6 = PAYOFF: Infographics and cards (show: 3 steps). Numbers.',
      ].join('\n'),
    );
    expect(planBlock(base)).toBe('');
    expect(plannedGraphicsBlock(plan)).toBe('\nGraphics the director planned (make these, at these lines, before anything else): [2] a drawn animation: a heart; [5] an infographic: 3 steps');
    expect(plannedGraphicsBlock(plan, new Set([5]))).toBe('\nGraphics the director planned (make these, at these lines, before anything else): [5] an infographic: 3 steps');
    expect(plannedGraphicsBlock(plan, new Set([0]))).toBe('');
  });

  test('uncovered beats: a graphic said inside the beat covers it; one without a sentence by overlap; beats outside the edit are not counted', () => {
    const tl = emptyTimeline();
    tl.tracks.push({ id: 'gfx', kind: 'text', name: 'Animations & graphics', clips: [] });
    const gfx = tl.tracks.at(-1)!.clips;
    const edit = (x: number) => (x < 12.5 ? x : null);
    expect(uncoveredBeats(plan, tl, edit, 'gfx').map((b) => b.from)).toEqual([2]);
    gfx.push({ id: 'g1', kind: 'gfx', at: 0, dur: 3, gfx: { kind: 'steps', said: 3 } });
    expect(uncoveredBeats(plan, tl, edit, 'gfx')).toEqual([]);
    gfx[0] = { id: 'g1', kind: 'gfx', at: 6, dur: 2, gfx: { kind: 'steps' } };
    expect(uncoveredBeats(plan, tl, edit, 'gfx')).toEqual([]);
    gfx[0] = { id: 'g1', kind: 'gfx', at: 11, dur: 4, gfx: { kind: 'steps' } };
    expect(uncoveredBeats(plan, tl, edit, 'gfx').map((b) => b.from)).toEqual([2]);
    expect(uncoveredBeats(plan, tl, (x) => x, 'gfx').map((b) => b.from)).toEqual([2, 5]);
  });
});

describe('the plan on the options', () => {
  const reel = (style: string, extra = {}) => ({ ...presetOptions(style, 'reel'), capMode: 'smart', ...extra });

  test("another kind's style preset is applied, keeping an explicit picture mix and the graphics style", () => {
    const o = reel('vlog', { ownShare: 0.4, animShare: 0.8, picWhere: 'opening', mixAuto: false, gfxStyle: { look: 'paper' }, accent: '#123456' });
    const { options, type, chosen } = applyPlan(o, { ...base, type: 'educational' }, null, true, true);
    expect(type).toBe('educational');
    expect(chosen).toBe(false);
    expect(options).toMatchObject({ style: 'educational', caption: 'clean', ownShare: 0.4, animShare: 0.8, picWhere: 'opening', mixAuto: false, gfxStyle: { look: 'paper' }, accent: '#123456' });
    const auto = applyPlan(reel('vlog', { ownShare: 0.4 }), { ...base, type: 'educational' }, null, true, true).options;
    expect(auto.ownShare).toBe(0.55);
    // the same style: nothing of the preset is applied again
    expect(applyPlan(reel('talking', { caption: 'karaoke' }), base, null, true, true).options.caption).toBe('karaoke');
  });

  test('pace and caption mode; skipped tools turn zooms, sound effects and kinds of graphics off, unless they were not available', () => {
    const plan: EditPlan = { ...base, pace: 'relaxed', capMode: 'off', skip: [{ tool: 'zoom', why: '' }, { tool: 'sfx', why: '' }, { tool: 'drawing', why: 'Not available: AI is off.', unavailable: true }] };
    const { options } = applyPlan(reel('talking'), plan, null, true, true);
    expect(options).toMatchObject({ pace: 'relaxed', capMode: 'off', zoom: false, sfx: false });
    expect(options.gfxMode).toBeUndefined();
    expect(applyPlan(reel('talking', { capMode: 'always' }), plan, null, true, true).options.capMode).toBe('always');
    const modes = (mode: string | undefined, skip: string[]) => applyPlan(reel('talking', { gfxMode: mode }), { ...base, skip: skip.map((tool) => ({ tool, why: 'no' })) }, null, true, true).options.gfxMode;
    expect([modes(undefined, ['drawing']), modes('both', ['infographic']), modes('anim', ['drawing']), modes('info', ['drawing']), modes('both', ['drawing', 'infographic'])]).toEqual(['info', 'anim', 'off', 'info', 'off']);
  });

  test("the sheet's kind and style are chosen; without a sheet the plan's look, unless a style is saved or given", () => {
    const answered = applyPlan(reel('talking'), base, { type: 'podcast', gfxStyle: { look: 'news' }, saveStyle: false, always: false }, true, true);
    expect(answered).toMatchObject({ type: 'podcast', chosen: true, options: { style: 'podcast', gfxStyle: { look: 'news' } } });
    const plan = { ...base, look: 'pastel' };
    expect(applyPlan(reel('talking'), plan, null, false, false).options.gfxStyle).toEqual({ look: 'pastel' });
    expect(applyPlan(reel('talking', { gfxStyle: { look: 'deep' } }), plan, null, true, false).options.gfxStyle).toEqual({ look: 'deep' });
    expect(applyPlan(reel('talking', { gfxStyle: { look: 'deep' } }), plan, null, false, true).options.gfxStyle).toEqual({ look: 'deep' });
    // an answer with an unknown kind keeps the plan's
    expect(applyPlan(reel('talking'), { ...base, type: 'travel' }, { type: '', gfxStyle: null, saveStyle: false, always: true }, true, true).type).toBe('travel');
  });
});
