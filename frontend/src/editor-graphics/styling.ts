// Applying a graphics look to one graphic or the whole video, and redrawing drawn animations in it
// at once: the drawing's program runs again with the new look, no language model involved.
import type { Timeline, TimelineClip } from '../edit/model';
import { BACKGROUNDS, LOOK_CATALOGUE, resolveLook, type GraphicsStyle } from '../graphics/looks';
import type { ResolvedLook } from '../graphics/looks';

export type Scope = 'video' | 'clip';
export interface Status {
  text: string;
  bad: boolean;
}

export const BUILT_IN_STYLE: GraphicsStyle = { look: 'norvel' };

export function styleName(S: GraphicsStyle | null | undefined): string {
  const look = LOOK_CATALOGUE.find((l) => l.id === S?.look);
  const name = look?.name ?? 'your style';
  const bg = S?.bg ? BACKGROUNDS.find((b) => b.id === S.bg) : undefined;
  return bg && bg.name !== name ? `${name}, ${bg.name} background` : name;
}

const asStyle = (v: unknown): GraphicsStyle | null => (v && typeof v === 'object' && !Array.isArray(v) ? (v as GraphicsStyle) : null);

export const ownStyleOf = (clip: TimelineClip | undefined): GraphicsStyle | null => asStyle(clip?.gfx?.style);

export const videoStyleOf = (gfxStyle: unknown, fallback: GraphicsStyle | null): GraphicsStyle => asStyle(gfxStyle) ?? fallback ?? BUILT_IN_STYLE;

export function styleInForce(scope: Scope, clip: TimelineClip | undefined, video: GraphicsStyle): GraphicsStyle {
  return scope === 'clip' ? (ownStyleOf(clip) ?? video) : video;
}

export const gfxClips = (tl: Timeline): TimelineClip[] => tl.tracks.filter((t) => t.kind === 'text').flatMap((t) => t.clips.filter((c) => c.kind === 'gfx'));

export const isDrawing = (c: TimelineClip) => c.gfx?.kind === 'draw' && typeof c.gfx.code === 'string' && !!c.gfx.code;

export interface StylePlan {
  tl: Timeline;
  affected: TimelineClip[];
  drawings: TimelineClip[];
  status: string;
  name: string;
  what: string;
}

const countOf = (n: number, one: string, many: string) => (n === 1 ? `1 ${one}` : `${n} ${many}`);

// Steps 2 and 3: the new timeline (a copy) and the status that opens the run.
export function planStyle(tl: Timeline, S: GraphicsStyle, scope: Scope, selectedId: string | null): StylePlan {
  const next = structuredClone(tl);
  const all = gfxClips(next);
  let affected: TimelineClip[];
  if (scope === 'clip') {
    const clip = all.find((c) => c.id === selectedId);
    affected = clip ? [clip] : [];
    if (clip) clip.gfx = { ...clip.gfx, style: structuredClone(S) };
  } else {
    for (const c of all) {
      if (c.gfx && 'style' in c.gfx) {
        const { style: _own, ...rest } = c.gfx;
        c.gfx = rest;
      }
    }
    affected = all;
  }
  const name = styleName(S);
  const drawings = affected.filter(isDrawing);
  const what = scope === 'clip' ? 'this graphic' : countOf(affected.length, 'graphic', 'graphics');
  if (!affected.length) return { tl: next, affected, drawings, name, what, status: `${name} is set for this video. New graphics will use it.` };
  const redraw = drawings.length ? ', redrawing ' + (drawings.length === 1 ? 'the drawing' : `${drawings.length} drawings`) : '';
  return { tl: next, affected, drawings, name, what, status: `Applying ${name} to ${what}${redraw}...` };
}

const clock = (s: number) => `${Math.floor(s / 60)}:${String(Math.floor(s % 60)).padStart(2, '0')}`;


export interface RedrawDeps<Src> {
  source: (clip: TimelineClip, look: ResolvedLook, w: number, h: number) => Src | null;
  frame: (src: Src, t: number) => Promise<{ close?: () => void } | null>;
  errorOf: (src: Src) => string | null;
}

export const seedOf = (clip: TimelineClip) => (typeof clip.gfx?.seed === 'number' && Number.isFinite(clip.gfx.seed) ? clip.gfx.seed : Math.round(clip.at * 100) + 7);

// Steps 4 and 5: each drawing drawn once in the new look at half the output size. `current` says
// whether this run is still the newest; a superseded run stops and reports nothing.
export async function redrawInStyle<Src>(
  plan: StylePlan,
  S: GraphicsStyle,
  size: { w: number; h: number },
  deps: RedrawDeps<Src>,
  setStatus: (s: Status) => void,
  current: () => boolean,
  scope: Scope,
): Promise<void> {
  const failures: string[] = [];
  const k = plan.drawings.length;
  let c = 0;
  for (const clip of plan.drawings) {
    if (!current()) return;
    const src = deps.source(clip, resolveLook(S, seedOf(clip)), Math.round(size.w / 2), Math.round(size.h / 2));
    const drawT = typeof clip.gfx?.drawT === 'number' && clip.gfx.drawT > 0 ? clip.gfx.drawT : clip.dur;
    let ok = false;
    if (src) {
      try {
        const bmp = await deps.frame(src, Math.min(1, drawT / 2));
        ok = !!bmp;
        bmp?.close?.();
      } catch {
        ok = false;
      }
    }
    if (!current()) return;
    if (ok) {
      c++;
      if (k > 1) setStatus({ text: `Applying ${plan.name} to ${plan.what}: drawing ${c} of ${k}...`, bad: false });
    } else {
      const error = src ? deps.errorOf(src) : null;
      failures.push(`the drawing at ${clock(clip.at)}` + (error ? ` (${error.slice(0, 80)})` : ''));
    }
  }
  if (!current()) return;
  const n = plan.affected.length;
  if (failures.length) {
    setStatus({ text: `${plan.name} is on ${n - failures.length} of ${n} graphics. Could not redraw ${failures.join(', ')}: it keeps showing the plain ${plan.name} background.`, bad: true });
    return;
  }
  const who = scope === 'clip' ? 'this graphic is' : n === 1 ? 'the graphic is' : `all ${n} graphics are`;
  setStatus({ text: `Applied: ${who} in ${plan.name}.`, bad: false });
}

// Choosing a tile or a chip: the style it gives, from the style in force.
export const withLook = (look: string): GraphicsStyle => ({ look });
export const withBackground = (S: GraphicsStyle, bg: string): GraphicsStyle => ({ ...S, bg });
export function withColours(S: GraphicsStyle, colors: string): GraphicsStyle {
  const { custom: _c, ...rest } = S;
  return { ...rest, colors };
}

// The status line while nothing runs.
export const restingStatus = (scope: Scope, S: GraphicsStyle) => `${scope === 'clip' ? 'This graphic' : 'This video'} is in ${styleName(S)}.`;

// Whether a background chip shows chosen: the style's own background, else the look's.
export function backgroundInForce(S: GraphicsStyle): string {
  return S.bg ?? resolveLook(S, 0).bg;
}
