import { describe, expect, it } from 'vitest';
import type { SettingsRecord } from '../../src/bridge/settings';
import type { ProjectRecord, TimelineClip, Transcript } from '../../src/edit/model';
import { createEditorStore } from '../../src/editor/store';
import { placeGraphics } from '../../src/gfx/place';
import type { DrawingRequest } from '../../src/animate/writer';
import { drawIt, makeGraphics, makeShot, runCounter, STALE, type PlanDeps, type RunHost } from '../../src/editor-graphics/actions';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

const AI: SettingsRecord = { keys: { openai: 'sk-test' }, language: '', vocab: '', quality: 'best', theme: 'dark', bigText: false, recentMusic: [] };
const NO_AI: SettingsRecord = { ...AI, keys: {} };

// Four sentences a few seconds apart on a 40 s video.
const said: Transcript = transcript([
  ...words('We start here today.', 1),
  ...words('The whole secret is twenty minutes.', 9),
  ...words('Then you wait a while.', 20),
  ...words('And that is all of it.', 30),
]);

function project(more: Partial<ProjectRecord> = {}): ProjectRecord {
  const tl = timelineOf([mainClip('m', 0, 40)]);
  return { id: 'p', name: 'P', created: 0, updated: 0, src: {}, info: { duration: 40 }, opts: { format: 'reel' }, sound: {}, transcript: said, ai: { drop: [2] }, tl, media: {}, layers: {}, notes: ['an old note'], faces: null, ...more } as unknown as ProjectRecord;
}

function setup(p = project(), settings = AI, playhead = 0) {
  const store = createEditorStore(p, { onChange: () => {} });
  const seen = { errors: [] as string[], toasts: [] as string[], busy: [] as string[], selected: [] as string[] };
  const host: RunHost = {
    project: () => store.project(),
    applyLate: (id, from, update) => store.applyLate(id, from, update),
    setBusy: (t) => seen.busy.push(t),
    setError: (t) => t && seen.errors.push(t),
    toast: (t) => seen.toasts.push(t),
    settings: () => settings,
    playhead: () => playhead,
    select: (id) => seen.selected.push(id),
  };
  return { store, host, seen, runs: runCounter() };
}

function later<T>() {
  let resolve!: (v: T) => void;
  const promise = new Promise<T>((ok) => (resolve = ok));
  return { promise, resolve };
}

const blank = { mode: 'none', lines: [], backdrop: 'none', kicker: '', sub: '', draw: 'none', value: null, unit: '', prefix: '', by: '', place: '', lat: null, lon: null, path: '', hub: -1, links: [], title: '', items: [] };
const quoteOn = (sentence: number) => ({ ...blank, kind: 'quote', text: 'The whole secret', said: sentence, until: sentence });

function deps(plan: PlanDeps['plan'], more: Partial<PlanDeps> = {}): PlanDeps {
  return {
    voiceTranscript: () => null,
    isPromo: () => false,
    defaultStyle: async () => ({ look: 'chalk' }),
    plan,
    place: (tl, t, planned, o, seed, raw) => placeGraphics(tl, t, planned, { ...o, check: () => [] }, seed, raw),
    now: () => 1_000_000,
    ...more,
  };
}
const gfxLane = (p: ProjectRecord) => p.tl.tracks.find((t) => t.id === 'gfx')?.clips ?? [];

describe('making graphics', () => {
  it('places the plan with its notes first, keeps the plan, and counts what was added', async () => {
    const { store, host, seen, runs } = setup();
    const asked: { keep: boolean[]; gfxStyle: unknown; graphics: unknown }[] = [];
    await makeGraphics(host, runs, deps(async (t, o, _s, keep) => (asked.push({ keep: t.sentences.map((s) => keep(s.id)), gfxStyle: o.gfxStyle, graphics: o.graphics }), [quoteOn(1), { ...quoteOn(3), kind: 'counter', value: 99, text: 'bottles' }])));
    const p = store.project();
    expect(asked).toEqual([{ keep: [true, true, false, true], gfxStyle: { look: 'chalk' }, graphics: true }]);
    expect(gfxLane(p).map((c) => [c.kind, c.auto, c.gfx?.kind])).toEqual([['gfx', true, 'quote']]);
    expect(p.notes[0]).toMatch(/^A counter at 0:30 was left out: 99 was not said there\.$/);
    expect(p.notes.at(-1)).toBe('an old note');
    expect((p.ai as { gfx: unknown[] }).gfx).toHaveLength(2);
    expect(p.opts.graphics).toBe(true);
    expect(seen.toasts).toEqual(['1 graphic added']);
    expect(seen.busy).toEqual(['Planning animations and graphics', '']);
  });

  it('says when no moment needed a graphic, and keeps at most 8 notes', async () => {
    const { store, host, seen, runs } = setup(project({ notes: Array.from({ length: 8 }, (_, i) => `note ${i}`) }));
    await makeGraphics(host, runs, deps(async () => [{ ...quoteOn(0), kind: 'bars' }]));
    expect(seen.toasts).toEqual(['No moment needed a graphic']);
    expect(store.project().notes).toHaveLength(8);
    expect(store.project().notes[0]).toMatch(/skipped/);
  });

  it('lets the newest run win: an older plan that answers late is dropped', async () => {
    const { store, host, seen, runs } = setup();
    const first = later<unknown[]>();
    const one = makeGraphics(host, runs, deps(() => first.promise));
    await makeGraphics(host, runs, deps(async () => [quoteOn(3)]));
    first.resolve([quoteOn(1)]);
    await one;
    expect(gfxLane(store.project()).map((c) => Math.round(c.at))).toEqual([30]);
    expect(seen.toasts).toEqual(['1 graphic added']);
    expect(seen.errors).toEqual([]);
  });

  it('drops a plan for a timeline that changed while it ran', async () => {
    const { store, host, seen, runs } = setup();
    const answer = later<unknown[]>();
    const run = makeGraphics(host, runs, deps(() => answer.promise));
    store.setTimeline((tl) => ({ ...tl, duration: 39 }));
    answer.resolve([quoteOn(1)]);
    await run;
    expect(seen.errors).toEqual([STALE]);
    expect(gfxLane(store.project())).toEqual([]);
    expect(seen.toasts).toEqual([]);
  });

  it.each([
    ['no words', project({ transcript: null }), AI, 'This video has no words to work from.'],
    ['no model', project(), NO_AI, 'Turn on AI in Profile to make graphics automatically. You can still add them by hand below.'],
  ])('refuses with %s', async (_what, p, settings, error) => {
    const { host, seen, runs } = setup(p, settings);
    await makeGraphics(host, runs, deps(async () => []));
    expect(seen.errors).toEqual([error]);
  });

  it("works from a promo's voice-over, on timeline times", async () => {
    const { store, host, runs } = setup(project({ transcript: null }));
    let kept: boolean[] = [];
    await makeGraphics(host, runs, deps(async (t, _o, _s, keep) => ((kept = t.sentences.map((s) => keep(s.id))), [quoteOn(1)]), { voiceTranscript: () => said, isPromo: () => true }));
    expect(kept).toEqual([true, true, true, true]);
    expect(gfxLane(store.project())).toHaveLength(1);
  });
});

describe('drawing', () => {
  const made = { code: 'function frame(){}', T: 6.5, plan: 'a plan' };

  it('asks for the moment at the playhead with its words, and adds the drawing', async () => {
    const { store, host, seen, runs } = setup(project(), AI, 38);
    const asked: DrawingRequest[] = [];
    await drawIt(host, runs, { words: ' A spinning wheel ', picture: null, change: 'ignored', redraw: null }, { look: 'paper' }, async () => async (req) => (asked.push(req), made), () => {});
    const req = asked[0];
    expect([req.id, req.ask, req.T, req.W, req.H, req.change, req.before]).toEqual(['panel', 'A spinning wheel', 5, 1080, 1920, undefined, undefined]);
    expect(req.said.map((s) => [Number(s.t.toFixed(2)), s.text])).toEqual([]);
    expect(req.topic).toBe(said.sentences.map((s) => s.text).join(' '));
    const clip = gfxLane(store.project())[0];
    // placed like any added graphic: the program's own length, ending by the end
    expect([clip.at, clip.dur, clip.gfx?.kind, clip.gfx?.text, clip.gfx?.drawT, clip.gfx?.seed]).toEqual([33.5, 6.5, 'draw', 'A spinning wheel', 6.5, 3800]);
    expect(seen.toasts).toEqual(['Drawing added']);
    expect(seen.selected).toEqual([clip.id]);
  });

  it('hands the words said over the moment, timed from its start', async () => {
    const { host, runs } = setup(project(), AI, 8.9);
    const asked: DrawingRequest[] = [];
    await drawIt(host, runs, { words: 'x', picture: null, change: '', redraw: null }, null, async () => async (req) => (asked.push(req), made), () => {});
    expect(asked[0].T).toBe(7);
    expect(asked[0].said.map((s) => [Number(s.t.toFixed(2)), s.text])).toEqual([[0.1, 'The whole secret is twenty minutes.']]);
  });

  it('redraws with the change asked for and the old program, keeping the seed', async () => {
    const old: TimelineClip = { id: 'd1', kind: 'gfx', at: 4, dur: 12, gfx: { kind: 'draw', text: 'Wheel', code: 'old()', seed: 42, style: { look: 'chalk' } } };
    const p = project();
    p.tl.tracks.splice(2, 0, { id: 'gfx', kind: 'text', name: 'g', clips: [old] });
    const { store, host, seen, runs } = setup(p, AI, 0);
    const asked: DrawingRequest[] = [];
    await drawIt(host, runs, { words: 'Wheel', picture: null, change: ' slower ', redraw: old }, { look: 'news' }, async () => async (req) => (asked.push(req), made), () => {});
    expect([asked[0].T, asked[0].change, asked[0].before, asked[0].ask, asked[0].look.id]).toEqual([10, 'slower', 'old()', 'Wheel', 'chalk']);
    const clip = gfxLane(store.project())[0];
    expect([clip.id, clip.gfx?.text, clip.gfx?.code, clip.gfx?.seed, clip.gfx?.style]).toEqual(['d1', 'Wheel', made.code, 42, { look: 'chalk' }]);
    expect(seen.toasts).toEqual(['Drawn again']);
  });

  it.each([
    ['a video under 3 s', project({ tl: timelineOf([mainClip('m', 0, 2.5)]) }), AI, 'A drawing needs 3 seconds; the video is shorter.'],
    ['no model', project(), NO_AI, 'Turn on AI in Profile to draw from words or a picture.'],
  ])('refuses with %s', async (_what, p, settings, error) => {
    const { host, seen, runs } = setup(p, settings);
    await drawIt(host, runs, { words: 'x', picture: null, change: '', redraw: null }, null, async () => async () => made, () => {});
    expect(seen.errors).toEqual([error]);
  });

  it("shows the writer's error and clears the busy text", async () => {
    const { store, host, seen, runs } = setup();
    await drawIt(host, runs, { words: 'x', picture: null, change: '', redraw: null }, null, async () => async () => Promise.reject(new Error('The drawing could not be made: too slow')), () => {});
    expect(seen.errors).toEqual(['The drawing could not be made: too slow']);
    expect(seen.busy.at(-1)).toBe('');
    expect(gfxLane(store.project())).toEqual([]);
  });
});

describe('3D shots', () => {
  it('adds a shot from the scene, or says the model could not set it up', async () => {
    const { store, host, seen, runs } = setup(project(), AI, 12);
    await makeShot(host, runs, 'a coin', null, async () => null, () => {});
    expect(seen.errors).toEqual(['The AI could not set up that shot. Try simpler words: a few objects and how they move.']);
    await makeShot(host, runs, 'a coin', null, async () => ({ stage: 'studio', objects: [] }), () => {});
    const clip = gfxLane(store.project())[0];
    expect([clip.at, clip.dur, clip.gfx?.kind, clip.gfx?.text]).toEqual([12, 5, '3d', 'a coin']);
    expect(seen.toasts).toEqual(['3D shot added']);
    const redo = structuredClone(clip);
    await makeShot(host, runs, 'two coins', redo, async () => ({ stage: 'night', title: 'Two coins' }), () => {});
    const again = gfxLane(store.project());
    expect(again.map((c) => [c.id, c.text, c.gfx?.text])).toEqual([[clip.id, 'Two coins', 'two coins']]);
  });
});
