// Choosing rather than asking: the B-roll fill, the automatic picture mix and the rebuild of a
// finished project after the picture mix changes.
import type { SettingsRecord } from '../bridge';
import { brollSlots } from '../edit/broll';
import { applyMix, autoMix, coverageNote, effectiveMix, isAutoMix, isCoverageNote, pictureSeconds, coverage, type PictureMix } from '../edit/mix';
import { clone, newId, type ProjectRecord, type Timeline, type TimelineClip, type Transcript } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import type { EditDecisions } from '../edit/ranges';
import type { FaceTrack } from '../media/faces';
import type { VideoInfo } from '../media/input';
import { findOwnMedia, findStockMedia } from './stock';
import type { MediaItem, Want } from './rights';
import { kindOfStyle } from './templates';
import type { SightMoment } from './sight';

export type Shape = Want['shape'];

export function shapeOf(format: string | undefined): Shape {
  return format === 'youtube' ? 'landscape' : format === 'square' ? 'square' : 'portrait';
}

const NO_STOCK_PEOPLE = ['commercial', 'promo', 'product', 'brand'];

export interface MixFactsInput {
  duration: number;
  transcript: Transcript | null;
  moments?: SightMoment[] | null;
  faces?: FaceTrack | null;
  info?: VideoInfo | null;
  screenShape?: boolean;
}

// Sets the options' automatic picture mix from the footage, when the mix is automatic.
export function chooseAutoMix(o: StyleOptions, f: MixFactsInput): StyleOptions {
  if (!isAutoMix(o)) return o;
  const sentences = f.transcript?.sentences ?? [];
  const samples = f.faces?.boxes ?? [];
  const m = autoMix({
    duration: f.duration,
    speech: sentences.reduce((s, x) => s + (x.e - x.s), 0),
    sentences: sentences.map((s) => s.text),
    moments: f.moments ?? null,
    faceShare: samples.length ? samples.filter(Boolean).length / samples.length : null,
    screen: o.style === 'product' && !!f.screenShape,
    style: o.style,
    kind: kindOfStyle(o.style),
    broll: !!o.broll,
    graphics: !!o.graphics && o.gfxMode !== 'off',
  });
  return { ...o, picAuto: m };
}

function shareOf(tl: Timeline, pred: (c: TimelineClip) => boolean): [number, number][] {
  const out: [number, number][] = [];
  for (const t of tl.tracks) for (const c of t.clips) if (pred(c)) out.push([c.at, c.at + c.dur]);
  return out;
}

export interface BrollInput {
  timeline: Timeline;
  transcript: Transcript | null;
  decisions: EditDecisions | null;
  options: StyleOptions;
  settings: SettingsRecord;
  pool: MediaItem[];
  media: Record<string, unknown>;
}

// Fills the "broll" track in place; answers how many clips were placed.
export async function fillBroll(input: BrollInput): Promise<number> {
  const { timeline: tl, options: o, media } = input;
  const track = tl.tracks.find((t) => t.id === 'broll');
  if (!track) return 0;
  const before = new Map<string, string>();
  for (const c of track.clips) if (c.auto && c.q && c.src && media[c.src]) before.set(c.q, c.src);
  track.clips = track.clips.filter((c) => !c.auto);
  let budget;
  const mix = effectiveMix(o);
  const secs = pictureSeconds(tl.duration, o);
  if (mix && secs) {
    const c = coverage(tl);
    const lackingAnim = mix.anim < 1 ? Math.max(0, secs.anim - c.anim) : 0;
    const target = Math.max(0, secs.broll + lackingAnim - c.broll);
    budget = { target, seconds: target, where: mix.where, blocked: shareOf({ ...tl, tracks: [track] }, () => true) };
  }
  const slots = brollSlots(tl, input.transcript, input.decisions, o.ownShare ?? 0.7, budget);
  const want: Want = { shape: shapeOf(o.format), people: NO_STOCK_PEOPLE.includes(o.style ?? '') ? 'none' : 'any' };
  const used = new Set<string>();
  const reused = new Set<string>();
  let turn = 0;
  let placed = 0;
  for (const slot of slots) {
    let item: MediaItem | null = null;
    const earlier = before.get(slot.query);
    if (earlier && !reused.has(earlier) && media[earlier]) {
      reused.add(earlier);
      used.add(earlier);
      item = media[earlier] as MediaItem;
    }
    item ??= await findOwnMedia(slot.query, want.shape, used);
    if (!item && input.pool.length) item = input.pool[turn++ % input.pool.length];
    item ??= await findStockMedia(input.settings, slot.query, want, used, false);
    if (!item) continue;
    used.add(item.key);
    media[item.key] = item;
    const credit = item.credit || (item.lic?.by ? 'by ' + item.lic.by : '');
    const clip: TimelineClip = { id: newId(), kind: item.type === 'image' ? 'image' : 'video', src: item.key, at: slot.at, dur: slot.dur, in: 0, fit: 'fill', auto: true, q: slot.query };
    if (credit) clip.credit = credit;
    track.clips.push(clip);
    placed++;
  }
  track.clips.sort((a, b) => a.at - b.at);
  return placed;
}

// The planned graphics placed again, keeping their looks; without a placer the lane stays.
export type GraphicsPlacer = (tl: Timeline, project: ProjectRecord, o: StyleOptions, seed: number) => Timeline;

let placer: GraphicsPlacer | null = null;

export function setGraphicsPlacer(fn: GraphicsPlacer | null): void {
  placer = fn;
}

export function replaceGraphics(tl: Timeline, project: ProjectRecord, o: StyleOptions): Timeline {
  const planned = (project.ai as { gfx?: unknown[] } | null)?.gfx;
  if (!project.transcript || !planned?.length || !placer) return tl;
  const seeds = new Map<string, unknown>();
  for (const t of tl.tracks) for (const c of t.clips) if (c.auto && c.gfx) seeds.set(`${c.gfx.kind}|${c.gfx.said}`, c.gfx.seed);
  const out = placer(clone(tl), project, o, project.id.length);
  for (const t of out.tracks)
    for (const c of t.clips) {
      const seed = c.gfx ? seeds.get(`${c.gfx.kind}|${c.gfx.said}`) : undefined;
      if (c.gfx && seed !== undefined) c.gfx.seed = seed;
    }
  return out;
}

export const MAKE_GRAPHICS_NOTE = 'For animations, tap Make graphics in Graphics.';

export async function applyPictureMix(
  project: ProjectRecord,
  settings: SettingsRecord,
  choice: 'auto' | PictureMix | null,
  pool: MediaItem[] = [],
): Promise<ProjectRecord> {
  let opts = project.opts;
  if (choice === 'auto') {
    const moments = (project.sight as { moments?: SightMoment[] } | undefined)?.moments ?? null;
    opts = chooseAutoMix({ ...project.opts, mixAuto: true }, { duration: project.info.duration, transcript: project.transcript, moments, faces: project.faces, info: project.info });
  } else if (choice) opts = applyMix(project.opts, choice);
  let tl = clone(project.tl);
  const media = { ...project.media };
  if (choice) {
    tl = replaceGraphics(tl, project, opts);
    await fillBroll({ timeline: tl, transcript: project.transcript, decisions: project.ai as EditDecisions | null, options: opts, settings, pool, media });
  }
  const notes = project.notes.filter((n) => !isCoverageNote(n));
  const note = coverageNote(tl, opts);
  if (note) notes.push(note);
  const mix = effectiveMix(opts);
  const planned = (project.ai as { gfx?: unknown[] } | null)?.gfx ?? [];
  if (choice && mix && mix.talk < 1 && mix.anim > 0 && !planned.length && opts.graphics && !notes.some((n) => n.includes('Make graphics'))) notes.push(MAKE_GRAPHICS_NOTE);
  return { ...project, opts, tl, media, notes };
}
