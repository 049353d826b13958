// How much of a video shows the speaker and how much shows pictures.
import type { PicWhere } from './formats';
import type { StyleOptions } from './options';
import type { Timeline, TimelineClip } from './model';

export interface PictureMix {
  talk: number;
  anim: number;
  where: PicWhere;
}

const unit = (v: unknown) => {
  const x = typeof v === 'number' && Number.isFinite(v) ? v : 0;
  return Math.max(0, Math.min(1, x));
};
const whereOf = (w: unknown): PicWhere => (w === 'opening' || w === 'explain' ? w : 'spread');

export function explicitMix(o: StyleOptions): PictureMix | null {
  if (o.animShare === undefined || o.animShare === null || o.mixAuto === true) return null;
  return { talk: unit(o.ownShare), anim: unit(o.animShare), where: o.picWhere ?? 'spread' };
}

export function effectiveMix(o: StyleOptions): PictureMix | null {
  const e = explicitMix(o);
  if (e) return e;
  if (o.picAuto) return { talk: unit(o.picAuto.talk), anim: unit(o.picAuto.anim), where: whereOf(o.picAuto.where) };
  return null;
}

export function isAutoMix(o: StyleOptions): boolean {
  return explicitMix(o) === null;
}

export function shownMix(o: StyleOptions): PictureMix {
  const e = effectiveMix(o);
  if (e) return e;
  const broll = !!o.broll;
  const graphics = !!o.graphics;
  const talk = broll || graphics ? unit(o.ownShare ?? 1) : 1;
  let anim: number;
  if (broll && graphics) anim = o.gfxMode === 'off' ? 0 : 0.35;
  else if (broll) anim = 0;
  else anim = 1;
  return { talk, anim, where: 'spread' };
}

const r2 = (x: number) => Math.round(x * 100) / 100;

export function applyMix(o: StyleOptions, mix: PictureMix): StyleOptions {
  const out: StyleOptions = { ...o, ownShare: r2(mix.talk), animShare: r2(mix.anim), picWhere: mix.where, mixAuto: false };
  if (mix.talk < 1 && mix.anim < 1) out.broll = true;
  if (mix.talk < 1 && mix.anim > 0) {
    out.graphics = true;
    if (out.gfxMode === 'off') out.gfxMode = 'both';
  }
  return out;
}

export function pictureSeconds(duration: number, o: StyleOptions): { pics: number; anim: number; broll: number } | null {
  const m = effectiveMix(o);
  if (!m) return null;
  const pics = Math.max(0, duration) * (1 - m.talk);
  const anim = pics * m.anim;
  return { pics, anim, broll: pics * (1 - m.anim) };
}

// ---- coverage of a finished timeline

type Span = [number, number];

function merge(spans: Span[]): Span[] {
  const sorted = spans.filter(([a, b]) => b > a).sort((x, y) => x[0] - y[0]);
  const out: Span[] = [];
  for (const [a, b] of sorted) {
    const last = out[out.length - 1];
    if (last && a <= last[1]) last[1] = Math.max(last[1], b);
    else out.push([a, b]);
  }
  return out;
}

const total = (spans: Span[]) => spans.reduce((s, [a, b]) => s + (b - a), 0);

// Length of the spans minus what the cover takes from them.
function minus(spans: Span[], cover: Span[]): number {
  const m = merge(spans);
  const c = merge(cover);
  let len = 0;
  for (const [a, b] of m) {
    let rest = b - a;
    for (const [x, y] of c) rest -= Math.max(0, Math.min(b, y) - Math.max(a, x));
    len += rest;
  }
  return len;
}

// Whether a graphics clip hides the speaker (a full-frame picture), not just sits over them.
export function coversPicture(clip: TimelineClip): boolean {
  const g = clip.gfx;
  if (!g) return true;
  if (g.kind === 'lower' || g.kind === 'callout' || g.over) return false;
  if (g.kind === 'type') {
    const backdrop = (g.motion as { backdrop?: string } | undefined)?.backdrop ?? g.backdrop;
    if (backdrop === 'none' || g.behind) return false;
  }
  return true;
}

function brollCovers(clip: TimelineClip): boolean {
  if (clip.kind !== 'video' && clip.kind !== 'image') return false;
  const fx = clip.fx ?? {};
  if (clip.fit === 'pip' || fx.split || fx.present) return false;
  return (fx.scale ?? 1) >= 0.98 && (fx.opacity ?? 1) >= 0.9;
}

export interface Coverage {
  dur: number;
  talk: number;
  broll: number;
  anim: number;
  cams: { key: string; sec: number }[];
}

export function coverage(tl: Timeline): Coverage {
  const d = Math.max(0, tl.duration);
  const clamp = (c: TimelineClip): Span => [Math.max(0, c.at), Math.min(d, c.at + c.dur)];
  const anim: Span[] = [];
  const broll: Span[] = [];
  tl.tracks.forEach((t, i) => {
    if (t.hidden) return;
    if (t.id.startsWith('gfx')) for (const c of t.clips) if (coversPicture(c)) anim.push(clamp(c));
    if (i > 0 && t.kind === 'video' && t.id !== 'angles') for (const c of t.clips) if (brollCovers(c)) broll.push(clamp(c));
  });
  const covered = merge([...anim, ...broll]);
  const talk = d - total(covered);
  const cams: { key: string; sec: number }[] = [];
  const angles = tl.tracks.find((t) => t.id === 'angles' && !t.hidden);
  if (angles) {
    const all = angles.clips.map(clamp);
    cams.push({ key: 'main', sec: minus([[0, d]], [...covered, ...all]) });
    const bySource = new Map<string, Span[]>();
    for (const c of angles.clips) {
      const key = c.src ?? '';
      bySource.set(key, [...(bySource.get(key) ?? []), clamp(c)]);
    }
    for (const [key, spans] of bySource) cams.push({ key, sec: minus(spans, covered) });
  }
  return { dur: d, talk, broll: minus(broll, anim), anim: total(merge(anim)), cams };
}

// ---- choosing the moments that get pictures

export interface SlotCandidate {
  at: number;
  dur: number;
}

export function pickSlots<T extends SlotCandidate>(
  candidates: T[],
  seconds: number,
  where: PicWhere,
  duration: number,
  { ok, blocked = [], gap = 0.4 }: { ok?: (c: T) => boolean; blocked?: Span[]; gap?: number } = {},
): T[] {
  if (seconds <= 0.05) return [];
  const usable = candidates.filter((c) => c.dur > 0 && (where !== 'explain' || !ok || ok(c)));
  const taken: T[] = [];
  let len = 0;
  const near = (c: T, a: number, b: number) => c.at < b + gap && c.at + c.dur > a - gap;
  const takeable = (c: T) =>
    !taken.includes(c) &&
    !blocked.some(([a, b]) => near(c, a, b)) &&
    !taken.some((t) => near(c, t.at, t.at + t.dur)) &&
    len + c.dur <= seconds + Math.min(c.dur / 2, 2);
  const take = (c: T) => {
    taken.push(c);
    len += c.dur;
  };
  if (where === 'spread' && usable.length) {
    const m = usable.reduce((s, c) => s + c.dur, 0) / usable.length;
    const k = Math.max(1, Math.min(usable.length, Math.round(seconds / Math.max(0.5, m))));
    for (let j = 0; j < k; j++) {
      const target = ((j + 0.5) / k) * duration;
      const byDistance = [...usable].sort((a, b) => Math.abs(a.at + a.dur / 2 - target) - Math.abs(b.at + b.dur / 2 - target));
      // One pick per target: k targets were sized to fill the budget.
      if (len >= seconds - 0.3) break;
      const c = byDistance.find(takeable);
      if (c) take(c);
    }
  }
  const inTime = [...usable].sort((a, b) => a.at - b.at);
  for (const c of inTime) {
    if (len >= seconds - 0.3) break;
    if (takeable(c)) take(c);
  }
  return taken.sort((a, b) => a.at - b.at);
}

// ---- the note that explains a shortfall

const pct = (x: number) => `${Math.round(x * 100)}%`;

export function coverageNote(tl: Timeline, o: StyleOptions): string | null {
  const mix = explicitMix(o);
  if (!mix || !(tl.duration > 0)) return null;
  const c = coverage(tl);
  const d = tl.duration;
  const covered = c.broll + c.anim;
  const wanted = d * (1 - mix.talk);
  const tol = Math.max(2, 0.05 * d);
  if (covered < wanted - tol) {
    const shortB = mix.anim < 1 && c.broll < wanted * (1 - mix.anim) + Math.max(0, wanted * mix.anim - c.anim) - tol;
    const shortA = mix.anim > 0 && c.anim < wanted * mix.anim - tol;
    const kind = shortB && shortA ? 'B-roll shots and animations' : shortA ? 'animations' : 'B-roll shots';
    return `Pictures cover ${pct(covered / d)} of the video, not the ${pct(wanted / d)} you chose: there were not enough fitting ${kind}, so the rest shows you talking.`;
  }
  if (covered > wanted + tol) return `Pictures cover ${pct(covered / d)} of the video, more than the ${pct(wanted / d)} you chose, because of pictures you placed yourself.`;
  if (covered > tol && mix.anim > 0 && mix.anim < 1 && c.anim < wanted * mix.anim - tol)
    return `There were fewer animations than you chose (${pct(c.anim / covered)} of the pictures), so B-roll filled in.`;
  return null;
}

export function isCoverageNote(text: string): boolean {
  return /^Pictures cover \d+% of the video/.test(text) || text.startsWith('There were fewer animations than you chose');
}

// ---- the automatic choice from the footage

const EXPLAIN_WORDS = [
  'because', 'so that', 'how', 'why', 'mean', 'means', 'work', 'works', 'step', 'first', 'second', 'then', 'for example', 'e.g.', 'imagine',
  'like a', 'compare', 'compared', 'versus', 'vs', 'percent', 'reason', 'which is', 'called', 'happen', 'happens', 'cause', 'caused', 'causes', 'result',
];
const escape = (w: string) => w.replace(/[.*+?^${}()|[\]\\]/g, '\\$&').replace(/ /g, '\\s+');
const EXPLAIN = new RegExp(`(?<![\\p{L}\\p{N}])(?:${EXPLAIN_WORDS.map(escape).join('|')})(?![\\p{L}\\p{N}])`, 'iu');

export function isExplaining(text: string): boolean {
  return /\d/.test(text) || EXPLAIN.test(text);
}

export interface MixFacts {
  duration: number;
  speech: number;
  sentences: string[];
  moments?: { face?: boolean; shot?: string; interest?: number }[] | null;
  faceShare?: number | null;
  screen?: boolean;
  style?: string;
  kind?: string;
  broll: boolean;
  graphics: boolean;
}

const r05 = (x: number) => Math.round(x * 20) / 20;

export function autoMix(f: MixFacts): PictureMix & { why: string } {
  const r = f.duration > 0 ? f.speech / f.duration : 0;
  if (r < 0.15) return { talk: 1, anim: 0.5, where: 'spread', why: 'Little or no talking, so your footage is the picture.' };
  const moments = f.moments && f.moments.length ? f.moments : null;
  const faceShare = moments ? moments.filter((m) => m.face).length / moments.length : (f.faceShare ?? null);
  const screen = moments ? moments.filter((m) => m.shot === 'screen' || m.shot === 'text').length >= moments.length / 2 : !!f.screen;
  const lively = moments ? moments.filter((m) => m.shot === 'wide' && !m.face && (m.interest ?? 0) >= 0.55).length / moments.length : 0;
  const x = f.sentences.length ? f.sentences.filter(isExplaining).length / f.sentences.length : 0;
  const kind = f.kind ?? '';
  const style = f.style ?? '';
  let m: PictureMix & { why: string };
  if (screen) m = { talk: r05(0.92 - 0.1 * x), anim: 1, where: 'explain', why: 'A screen recording: the screen stays on, with a few graphics where you explain.' };
  else if (kind === 'gaming') m = { talk: 0.9, anim: 0.5, where: 'spread', why: 'Gameplay: the game stays on screen, with a few pictures.' };
  else if (faceShare !== null && faceShare < 0.2) m = { talk: 0.85, anim: 0.6, where: 'explain', why: 'Nobody on camera: your footage stays the picture, with a few graphics where you explain.' };
  else if (kind === 'product') m = { talk: r05(0.85 - 0.1 * x), anim: 0.7, where: 'explain', why: 'A product demo: the product stays on screen, with graphics where you explain it.' };
  else if (kind === 'podcast' || style === 'podcast') m = { talk: 0.85, anim: 0.3, where: 'spread', why: 'A conversation: mostly the people talking, a few pictures.' };
  else if (lively >= 0.3 || kind === 'travel' || style === 'travel' || style === 'event') m = { talk: 0.85, anim: 0.2, where: 'spread', why: 'Lively footage of its own, so it stays on screen.' };
  else if (kind === 'entertainment') m = { talk: 0.8, anim: 0.3, where: 'spread', why: 'Entertainment: your timing and reactions stay on screen, with pictures for what you mention.' };
  else if (kind === 'educational')
    m = { talk: r05(Math.min(0.65, Math.max(0.4, 0.7 - 0.4 * x))), anim: 0.6, where: x >= 0.4 ? 'explain' : 'spread', why: 'A lesson: animations and pictures show each idea while you explain.' };
  else
    m = {
      talk: r05(Math.min(0.8, Math.max(0.45, 0.78 - 0.5 * x))),
      anim: x >= 0.3 ? 0.5 : 0.35,
      where: x >= 0.4 ? 'explain' : ['reels', 'promo', 'commercial', 'talking'].includes(style) ? 'opening' : 'spread',
      why: x >= 0.3 ? 'You explain a lot, so more pictures show what you say.' : 'Mostly you talking to camera, with pictures to keep it moving.',
    };
  if (!f.broll && !f.graphics) m.talk = 1;
  else if (!f.broll) m.anim = 1;
  else if (!f.graphics) m.anim = 0;
  return m;
}
