// The panel's longer runs: making graphics with the model, drawing, 3D shots and matching a look.
// A newer run of the same kind stops the older one's result; a result reaches only the timeline it
// started from.
import type { SettingsRecord } from '../bridge/settings';
// a type only: the writer's own code loads when first drawn
import type { DrawingRequest } from '../animate/writer';
import { editProvider, pictureProvider } from '../bridge/providers';
import type { ProjectRecord, Timeline, TimelineClip, Transcript } from '../edit/model';
import { sourceToTimeline } from '../edit/build';
import { formatById } from '../edit/formats';
import type { StyleOptions } from '../edit/options';
import { graphicLabel } from '../gfx/catalogue';
import { graphicsLane } from '../gfx/lanes';
import { resolveLook, type GraphicsStyle, type ResolvedLook } from '../graphics/looks';
import type { GraphicSpec } from '../graphics/spec';
import { addGraphicAt, seedAt } from './starters';
import { gfxClips, ownStyleOf } from './styling';

export const STALE = 'The video changed while this ran. Try again.';

// The newest run of each kind; an older run's late result is dropped.
export function runCounter() {
  const runs = new Map<string, number>();
  return {
    start(kind: string): () => boolean {
      const n = (runs.get(kind) ?? 0) + 1;
      runs.set(kind, n);
      return () => runs.get(kind) === n;
    },
  };
}
export type Runs = ReturnType<typeof runCounter>;

export interface RunHost {
  project: () => ProjectRecord;
  // Applies a result only to the timeline it started from; false when the video changed.
  applyLate: (projectId: string, from: Timeline | null, update: (p: ProjectRecord) => ProjectRecord) => boolean;
  setBusy: (text: string) => void;
  setError: (text: string) => void;
  toast: (text: string) => void;
  settings: () => SettingsRecord;
  playhead: () => number;
  select: (clipId: string) => void;
}

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

// Runs `work` under the busy text; its result goes through `land`, or the error box shows why not.
async function run<T>(host: RunHost, current: () => boolean, busy: string, work: () => Promise<T>, land: (value: T) => void): Promise<void> {
  host.setError('');
  host.setBusy(busy);
  try {
    const value = await work();
    if (current()) land(value);
  } catch (e) {
    if (current()) host.setError(message(e));
  } finally {
    if (current()) host.setBusy('');
  }
}

function late(host: RunHost, p: ProjectRecord, update: (p: ProjectRecord) => ProjectRecord): boolean {
  if (host.applyLate(p.id, p.tl, update)) return true;
  host.setError(STALE);
  return false;
}

// ---- making graphics ----

export interface PlanDeps {
  voiceTranscript: (p: ProjectRecord) => Transcript | null;
  isPromo: (p: ProjectRecord) => boolean;
  defaultStyle: () => Promise<GraphicsStyle | null>;
  plan: (t: Transcript, o: StyleOptions, s: SettingsRecord, keep: (id: number) => boolean, extra: string) => Promise<unknown[]>;
  place: (tl: Timeline, t: Transcript, planned: unknown[], o: StyleOptions, seed: number, rawTimes: boolean) => string[];
  now: () => number;
}

const mainMuted = (p: ProjectRecord) => !!p.tl.tracks.find((t) => t.id === 'main')?.muted;

export function wordsToWorkFrom(p: ProjectRecord, deps: Pick<PlanDeps, 'voiceTranscript' | 'isPromo'>): { t: Transcript; voice: boolean } | null {
  const voice = deps.voiceTranscript(p);
  if (voice?.words.length && (deps.isPromo(p) || !p.transcript?.words.length || mainMuted(p))) return { t: voice, voice: true };
  return p.transcript?.sentences.length ? { t: p.transcript, voice: false } : null;
}

export const autoGraphics = (tl: Timeline) => gfxClips(tl).filter((c) => c.auto).length;

export async function makeGraphics(host: RunHost, runs: Runs, deps: PlanDeps): Promise<void> {
  const p = host.project();
  const words = wordsToWorkFrom(p, deps);
  if (!words) return host.setError('This video has no words to work from.');
  if (!editProvider(host.settings())) return host.setError('Turn on AI in Profile to make graphics automatically. You can still add them by hand below.');
  const current = runs.start('plan');
  await run(
    host,
    current,
    'Planning animations and graphics',
    async () => {
      const opts: StyleOptions = { ...p.opts, graphics: true, gfxStyle: p.opts?.gfxStyle ?? (await deps.defaultStyle()) ?? undefined };
      if (opts.gfxStyle === undefined) delete opts.gfxStyle;
      const drop = new Set(((p.ai as { drop?: unknown } | null)?.drop as number[] | undefined) ?? []);
      const keep = words.voice ? () => true : (id: number) => !drop.has(id);
      const planned = await deps.plan(words.t, opts, host.settings(), keep, p.extra ?? '');
      const tl = structuredClone(p.tl);
      const notes = deps.place(tl, words.t, structuredClone(planned), opts, Math.round(deps.now() / 1000) % 9973, words.voice);
      return { tl, opts, planned, notes };
    },
    ({ tl, opts, planned, notes }) => {
      const ok = late(host, p, (q) => ({ ...q, tl, opts, ai: { ...(q.ai ?? {}), gfx: planned }, notes: [...notes, ...(q.notes ?? [])].slice(0, 8) }));
      if (!ok) return;
      const n = autoGraphics(tl);
      host.toast(n ? `${n} graphic${n > 1 ? 's' : ''} added` : 'No moment needed a graphic');
    },
  );
}

// ---- drawing ----

export interface DrawingAsk {
  words: string;
  picture: string | null;
  change: string;
  // The drawing redrawn, else a new one.
  redraw: TimelineClip | null;
}


export type WriteDrawing = (req: DrawingRequest, s: SettingsRecord) => Promise<{ code: string; T: number; plan: string }>;

// The output size with its short side at 1080.
export function drawingFrameSize(format: string | undefined): { W: number; H: number } {
  const f = formatById(format);
  const s = 1080 / Math.min(f.w, f.h);
  return { W: Math.round(f.w * s), H: Math.round(f.h * s) };
}

export function drawingRequest(p: ProjectRecord, ask: DrawingAsk, start: number, length: number, videoStyle: GraphicsStyle | null): DrawingRequest {
  const sentences = p.transcript?.sentences ?? [];
  const said: { t: number; text: string }[] = [];
  for (const s of sentences) {
    const at = sourceToTimeline(p.tl, s.s, true);
    if (at === null || at < start - 0.3 || at > start + length) continue;
    said.push({ t: Math.max(0, at - start), text: s.text });
  }
  const style = (ask.redraw ? ownStyleOf(ask.redraw) : null) ?? videoStyle;
  const around = gfxClips(p.tl)
    .filter((c) => c.gfx?.kind === 'draw' && c.id !== ask.redraw?.id)
    .map((c) => String(c.gfx?.text ?? ''))
    .filter(Boolean);
  const req: DrawingRequest = {
    id: 'panel',
    ask: ask.words.trim() || 'what the picture shows',
    T: length,
    said,
    ...drawingFrameSize(p.opts?.format),
    look: resolveLook(style, 7),
    topic: sentences.slice(0, 14).map((s) => s.text).join(' ').slice(0, 700),
    around,
  };
  if (ask.picture) req.picture = ask.picture;
  const change = ask.change.trim();
  if (ask.redraw && change) {
    req.change = change;
    if (typeof ask.redraw.gfx?.code === 'string') req.before = ask.redraw.gfx.code;
  }
  return req;
}

export async function drawIt(host: RunHost, runs: Runs, ask: DrawingAsk, videoStyle: GraphicsStyle | null, write: () => Promise<WriteDrawing>, cleared: () => void): Promise<void> {
  if (!ask.words.trim() && !ask.picture) return host.setError('Turn on AI in Profile to draw from words or a picture.');
  const s = host.settings();
  if (!(ask.picture ? pictureProvider(s) : editProvider(s))) return host.setError('Turn on AI in Profile to draw from words or a picture.');
  const p = host.project();
  const duration = p.tl.duration;
  const old = ask.redraw;
  const playhead = host.playhead();
  const start = old ? old.at : Math.max(0, Math.min(playhead, duration - 5));
  const length = old ? Math.min(10, Math.max(3, old.dur)) : Math.min(7, duration - start);
  if (length < 3) return host.setError('A drawing needs 3 seconds; the video is shorter.');
  const current = runs.start('draw');
  await run(
    host,
    current,
    old ? 'Drawing it again, about a minute' : 'Drawing it, about a minute',
    async () => (await write())(drawingRequest(p, ask, start, length, videoStyle), s),
    (made) => {
      const text = ask.words.trim() || (typeof old?.gfx?.text === 'string' && old.gfx.text) || 'A drawing';
      const seed = typeof old?.gfx?.seed === 'number' ? old.gfx.seed : seedAt(playhead);
      const spec: GraphicSpec = { ...(old?.gfx ?? {}), kind: 'draw', text, code: made.code, plan: made.plan, drawT: made.T, seed };
      let newId = '';
      const ok = late(host, p, (q) => {
        if (old) {
          const tl = structuredClone(q.tl);
          const clip = gfxClips(tl).find((c) => c.id === old.id);
          if (clip) {
            clip.gfx = spec as TimelineClip['gfx'];
            clip.text = graphicLabel(spec);
          }
          return { ...q, tl };
        }
        const added = addGraphicAt(q.tl, spec, playhead);
        if ('error' in added) return q;
        newId = added.clip.id;
        return { ...q, tl: added.tl };
      });
      if (!ok) return;
      cleared();
      if (newId) host.select(newId);
      host.toast(old ? 'Drawn again' : 'Drawing added');
    },
  );
}

// ---- 3D shots ----

export type AskScene = (shot: string, s: SettingsRecord, extra: { title?: string; accent?: string }) => Promise<unknown>;

export async function makeShot(host: RunHost, runs: Runs, words: string, redo: TimelineClip | null, askScene: AskScene, cleared: () => void): Promise<void> {
  const shot = words.trim();
  if (!shot) return;
  const s = host.settings();
  if (!editProvider(s)) return host.setError('Turn on AI in Profile to make a 3D shot from words. You can still add the sample 3D shot below and change its words.');
  const p = host.project();
  const playhead = host.playhead();
  const current = runs.start('scene');
  await run(
    host,
    current,
    'Setting up the 3D shot',
    () => askScene(shot, s, { accent: String(p.opts?.accent ?? '') }),
    (scene) => {
      if (!scene || typeof scene !== 'object') return host.setError('The AI could not set up that shot. Try simpler words: a few objects and how they move.');
      let newId = '';
      const ok = late(host, p, (q) => {
        const tl = structuredClone(q.tl);
        if (redo) {
          const clip = gfxClips(tl).find((c) => c.id === redo.id);
          if (clip) {
            const { title: _t, ...rest } = clip.gfx ?? {};
            clip.gfx = { ...rest, kind: '3d', text: shot, scene: scene as Record<string, unknown> };
            const title = (scene as { title?: unknown }).title;
            clip.text = typeof title === 'string' && title.trim() ? title.trim() : '3D shot';
          }
          return { ...q, tl };
        }
        const added = addGraphicAt(q.tl, { kind: '3d', text: shot, scene: scene as Record<string, unknown> }, playhead);
        if ('error' in added) return q;
        newId = added.clip.id;
        return { ...q, tl: added.tl };
      });
      if (!ok) return;
      cleared();
      if (newId) host.select(newId);
      host.toast('3D shot added');
    },
  );
}

// The graphics lane of a project, made when missing (for the list view on a fresh timeline).
export const laneClips = (tl: Timeline) => [...(tl.tracks.find((t) => t.id === 'gfx')?.clips ?? [])].filter((c) => c.kind === 'gfx').sort((a, b) => a.at - b.at);
export { graphicsLane };
