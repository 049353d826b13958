// The numbers and the arithmetic of the timeline lanes: layout, zoom, snapping, trims and moves.
import type { Timeline, TimelineClip, TimelineTrack } from '../../edit/model';
import { nearestValue } from '../../edit/ops';

export const NAME_W = 92;
export const EDGE_GRAB = 8;
export const EDGE_GRAB_MIN_W = 24;
export const LONG_PRESS_MS = 360;
export const SNAP_PX = 10;
export const ZOOM_MAX = 400;
export const ZOOM_MIN = 0.005;
export const ZOOM_START = 40;
export const SHORTEST = 0.2;
export const DOUBLE_CLICK_MS = 350;
export const FOLLOW_PAUSE_MS = 1500;
export const EDGE_BAND = 48;
export const EDGE_SPEED = 18;
export const DENSE_W = 3;
export const RULER_H = 28;
export const LANE_H = 46;
export const MAIN_H = 64;
const RULER_STEPS = [0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600];

export const clamp = (v: number, lo: number, hi: number) => Math.max(lo, Math.min(hi, v));

export function rulerStep(zoom: number): number {
  return RULER_STEPS.find((s) => s * zoom >= 70) ?? 7200;
}

export function rulerLabel(t: number, step: number): string {
  const h = Math.floor(t / 3600);
  const m = Math.floor((t % 3600) / 60);
  const sec = t % 60;
  const ss = step < 1 ? sec.toFixed(1).padStart(4, '0') : String(Math.floor(sec + 1e-6)).padStart(2, '0');
  return h ? `${h}:${String(m).padStart(2, '0')}:${ss}` : `${m}:${ss}`;
}

export function wholeZoom(viewport: number, duration: number): number {
  return (viewport - NAME_W - 40) / Math.max(1, duration);
}

export function zoomFloor(viewport: number, duration: number): number {
  return Math.max(ZOOM_MIN, Math.min(8, wholeZoom(viewport, duration)));
}

export function clampZoom(z: number, viewport: number, duration: number): number {
  return clamp(z, zoomFloor(viewport, duration), ZOOM_MAX);
}

// The scroll offset that keeps time t at x pixels from the left of the view after zooming to z.
export function anchoredScroll(t: number, x: number, z: number): number {
  return Math.max(0, NAME_W + t * z - x);
}

export function laneWidth(viewport: number, duration: number, zoom: number): number {
  return Math.max(viewport - NAME_W, duration * zoom + 120);
}

// The span of time the lanes draw: the view with a viewport to each side. It moves in steps of
// half a viewport, so that scrolling redraws no row and no waveform until the view nears an end
// of the span.
export function visibleWindow(scrollLeft: number, viewport: number, zoom: number): [number, number] {
  const step = Math.max(1, viewport / 2);
  const from = Math.floor(Math.max(0, scrollLeft) / step) * step;
  return [(from - NAME_W - viewport) / zoom, (from + step + 2 * viewport) / zoom];
}

// Where the view scrolls to follow the playhead, or null to stay.
export function followScroll(t: number, zoom: number, scrollLeft: number, viewport: number): number | null {
  const x = NAME_W + t * zoom;
  if (x >= scrollLeft + 96 && x <= scrollLeft + viewport - 24) return null;
  return Math.max(0, x - NAME_W - (viewport - NAME_W) * 0.3);
}

export function snapPoints(tl: Timeline, playhead: number, except: string | null): number[] {
  const pts = [0, playhead, tl.duration];
  for (const t of tl.tracks) for (const c of t.clips) if (c.id !== except) pts.push(c.at, c.at + c.dur);
  return pts.sort((a, b) => a - b);
}

export function snapTo(points: number[], t: number, zoom: number): number | null {
  return nearestValue(points, t, SNAP_PX / zoom);
}

export type Picture = boolean;
const pictureKind = (c: TimelineClip) => c.kind === 'image' || c.kind === 'text' || c.kind === 'gfx';

export interface TrimStart {
  edge: 'start' | 'end';
  clip: TimelineClip;
  main: boolean;
  grab: number;
  points: number[];
  // Length of the clip's source, where known: an end trim never runs past it.
  srcLength?: number;
}

export interface TrimResult {
  at: number;
  dur: number;
  in?: number;
  snap: number | null;
  // Where the playhead shows the edited edge (overlay clips only).
  seek: number | null;
}

export function trimUpdate(g: TrimStart, pointer: number, zoom: number, duration: number): TrimResult {
  const c = g.clip;
  const d0 = pointer - g.grab;
  const picture = pictureKind(c);
  if (g.edge === 'start') {
    let lo = -Infinity;
    if (!g.main) lo = -c.at;
    if (typeof c.in === 'number' && !picture) lo = Math.max(lo, -c.in);
    let d = clamp(d0, lo, c.dur - SHORTEST);
    let snap: number | null = null;
    if (!g.main) {
      snap = snapTo(g.points, c.at + d, zoom);
      if (snap !== null) d = clamp(snap - c.at, lo, c.dur - SHORTEST);
    }
    const at = c.at + d;
    return { at, dur: c.dur - d, in: typeof c.in === 'number' && !picture ? c.in + d : c.in, snap, seek: g.main ? null : Math.min(duration, at) };
  }
  let end = c.at + c.dur + d0;
  const snap = snapTo(g.points, end, zoom);
  if (snap !== null) end = snap;
  let dur = Math.max(SHORTEST, end - c.at);
  if (!g.main) dur = Math.min(dur, Math.max(SHORTEST, duration - c.at));
  if (!picture) dur = mainTrimLimit(dur, c.in, g.srcLength);
  return { at: c.at, dur, in: c.in, snap, seek: g.main ? null : Math.min(duration, c.at + dur) - 0.02 };
}

// The longest a clip's end can go: its source ends there.
export function mainTrimLimit(dur: number, inPoint: number | undefined, sourceLength: number | undefined): number {
  if (typeof inPoint !== 'number' || !sourceLength || !Number.isFinite(sourceLength)) return dur;
  return Math.min(dur, Math.max(SHORTEST, sourceLength - inPoint));
}

export interface MainMove {
  index: number;
  at: number;
  ghost: number;
}

export function mainMoveUpdate(main: TimelineClip[], pointer: number, grab: number, start0: number, duration: number): MainMove {
  const index = main.filter((c) => c.at + c.dur / 2 < pointer).length;
  const at = index < main.length ? main[index].at : duration;
  return { index, at, ghost: Math.max(0, pointer - (grab - start0)) };
}

// Whether a main clip dropped at `index` lands where it already is.
export function sameMainPlace(main: TimelineClip[], id: string, index: number): boolean {
  const own = main.findIndex((c) => c.id === id);
  return index === own || index === own + 1;
}

export function laneMoveUpdate(clip: { at: number; dur: number }, pointer: number, grab: number, points: number[], zoom: number, duration: number): { at: number; snap: number | null } {
  let at = clamp(clip.at + pointer - grab, 0, Math.max(0, duration - clip.dur));
  const s = snapTo(points, at, zoom);
  const e = snapTo(points, at + clip.dur, zoom);
  let snap: number | null = null;
  if (s !== null && (e === null || Math.abs(s - at) <= Math.abs(e - (at + clip.dur)))) {
    at = s;
    snap = s;
  } else if (e !== null) {
    at = e - clip.dur;
    snap = e;
  }
  return { at: Math.max(0, at), snap };
}

// The lane a dragged clip may land on: same kind, never the main lane, a main clip never onto a video lane.
export function targetLane(tracks: TimelineTrack[], own: TimelineTrack, under: TimelineTrack | null, clip: TimelineClip): TimelineTrack {
  if (!under || under === tracks[0] || under.kind !== own.kind) return own;
  if (clip.kind === 'main' && under.kind === 'video') return own;
  return under;
}

// Edge auto-scroll speed (-1..1) for a pointer at x in a view of the given width.
export function edgeSpeed(x: number, viewport: number): number {
  const left = x - NAME_W;
  if (left < EDGE_BAND) return -Math.min(1, (EDGE_BAND - Math.max(0, left)) / EDGE_BAND);
  const right = viewport - x;
  if (right < EDGE_BAND) return Math.min(1, (EDGE_BAND - Math.max(0, right)) / EDGE_BAND);
  return 0;
}

export interface Block {
  clip: TimelineClip | null;
  x: number;
  w: number;
  dense?: number;
}

// Blocks of a lane in the window; clips under 3 px (not selected or dragged) merge into runs.
export function laneBlocks(clips: TimelineClip[], zoom: number, window: [number, number], keep: Set<string>): Block[] {
  const out: Block[] = [];
  let run: Block | null = null;
  for (const c of clips) {
    const inside = c.at + c.dur >= window[0] && c.at <= window[1];
    if (!inside && !keep.has(c.id)) continue;
    const x = c.at * zoom;
    const w = c.dur * zoom;
    if (w < DENSE_W && !keep.has(c.id)) {
      if (run && x - (run.x + run.w) < DENSE_W) {
        run.w = Math.max(run.w, x + w - run.x);
        run.dense! += 1;
      } else {
        run = { clip: null, x, w: Math.max(2, w), dense: 1 };
        out.push(run);
      }
      continue;
    }
    run = null;
    out.push({ clip: c, x, w: Math.max(6, w - 2) });
  }
  return out;
}

// Pinch distance: horizontal spread counts most.
export function pinchDistance(a: { x: number; y: number }, b: { x: number; y: number }): number {
  return Math.abs(a.x - b.x) + 0.3 * Math.abs(a.y - b.y);
}
