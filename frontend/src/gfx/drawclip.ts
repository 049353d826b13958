// Draws one graphics clip onto a frame: full frame, a side panel beside the face, or a lower third.
import type { TimelineClip } from '../edit/model';
import { drawBoard } from '../graphics/board';
import { withAlpha } from '../graphics/colour';
import { setCurrentLook } from '../graphics/current';
import { drawLookBackground } from '../graphics/backgrounds';
import { drawInfographic, graphicContext } from '../graphics/infographics';
import { resolveLook, type GraphicsStyle, type ResolvedLook } from '../graphics/looks';
import { drawMotionGraphic } from '../graphics/motion';
import { MOTION_KINDS } from '../graphics/motionspec';
import { roundRectPath } from '../graphics/painter';
import { isNum, type GraphicSpec, type Rect } from '../graphics/spec';
import { drawObjectScene } from '../graphics/stage';
import { drawQuote, lowerThirdHeight } from '../graphics/textkinds';
import type { Ctx2D } from '../render/scene';
import { graphicKind } from './catalogue';

export type PlaceBand = (cy: number, h: number, x0: number, x1: number) => number;
export interface FaceZone {
  x0: number;
  x1: number;
  y0?: number;
  y1?: number;
}

const FADE = 0.3;

export const specOf = (clip: TimelineClip): GraphicSpec => (clip.gfx && typeof clip.gfx === 'object' ? (clip.gfx as GraphicSpec) : {});

export function clipLook(clip: TimelineClip, style: unknown): ResolvedLook {
  const spec = specOf(clip);
  const own = spec.style && typeof spec.style === 'object' ? (spec.style as GraphicsStyle) : null;
  const seed = isNum(spec.seed) ? spec.seed : Math.round(clip.at * 100) + 7;
  return resolveLook(own ?? ((style as GraphicsStyle | null) || null), seed);
}

export const isFullFrame = (spec: GraphicSpec, L: ResolvedLook) => spec.kind === 'board' || (!spec.over && L.bg !== 'video');

// The side panel's rectangle (its top still to be placed off the face) for a frame and a face zone.
export function sidePanel(W: number, H: number, zone: FaceZone | null, side: 1 | -1): { rect: Rect; cy: number; right: boolean } {
  const up = H > W;
  const middle = zone ? (zone.x0 + zone.x1) / 2 : W / 2;
  const right = zone ? middle < W / 2 : side > 0;
  const room = zone ? (right ? 0.96 * W - zone.x1 : zone.x0 - 0.04 * W) - 0.02 * W : 0.44 * W;
  if (up || room < 0.3 * W) {
    const w = (up ? 0.88 : 0.6) * W;
    const h = (up ? 0.4 : 0.42) * H;
    return { rect: { x: (W - w) / 2, y: 0.66 * H - h / 2, w, h }, cy: 0.66 * H, right };
  }
  const w = Math.min(0.44 * W, room);
  const h = 0.66 * H;
  return { rect: { x: right ? W - w - 0.04 * W : 0.04 * W, y: 0.5 * H - h / 2, w, h }, cy: 0.5 * H, right };
}

let scratch: OffscreenCanvas | HTMLCanvasElement | null = null;

function scratchContext(W: number, H: number): Ctx2D | null {
  if (!scratch) scratch = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(W, H) : typeof document !== 'undefined' ? document.createElement('canvas') : null;
  if (!scratch) return null;
  if (scratch.width !== W || scratch.height !== H) {
    scratch.width = W;
    scratch.height = H;
  }
  const g = scratch.getContext('2d') as Ctx2D | null;
  if (!g) return null;
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.globalAlpha = 1;
  g.clearRect(0, 0, W, H);
  return g;
}

function drawPanelCard(g: Ctx2D, r: Rect, L: ResolvedLook, t: number): void {
  const short = Math.min(r.w, r.h);
  const radius = 0.06 * short;
  // The context's path outlives a frame: each outline starts a fresh one.
  const outline = () => {
    g.beginPath();
    roundRectPath(g, r.x, r.y, r.w, r.h, radius);
  };
  g.save();
  outline();
  g.shadowColor = 'rgba(0,0,0,0.35)';
  g.shadowBlur = 1.5 * radius;
  g.shadowOffsetY = 0.3 * radius;
  g.fillStyle = L.tone === 'light' ? withAlpha(L.pal.bg1, 0.96) : L.bg === 'video' ? 'rgba(8,14,18,0.82)' : withAlpha(L.pal.bg1, 0.94);
  g.fill();
  g.restore();
  if (L.bg !== 'video') {
    g.save();
    outline();
    g.clip();
    drawLookBackground(g, r, L, t);
    g.restore();
  }
  g.save();
  outline();
  g.strokeStyle = withAlpha(L.ink, 0.16);
  g.lineWidth = Math.max(1, 0.004 * short);
  g.stroke();
  g.restore();
}

function paint(g: Ctx2D, W: number, H: number, t: number, clip: TimelineClip, L: ResolvedLook, place: PlaceBand, zone: FaceZone | null): void {
  const spec = specOf(clip);
  const up = H > W;
  const gc = graphicContext(W, H, L, t, clip.dur);
  const full = { x: 0, y: 0, w: W, h: H };
  if (MOTION_KINDS.includes(spec.kind ?? '')) {
    const subject = zone && isNum(zone.y0) && isNum(zone.y1) ? { x: zone.x0, y: zone.y0, w: zone.x1 - zone.x0, h: zone.y1 - zone.y0 } : null;
    drawMotionGraphic(g, W, H, t, clip.dur, spec, L, place, subject);
    return;
  }
  if (spec.kind === '3d') {
    const scene = spec.scene && typeof spec.scene === 'object' ? { ...(spec.scene as Record<string, unknown>) } : null;
    if (scene && spec.title) scene.title = spec.title;
    if (scene && drawObjectScene(g, W, H, t, clip.dur, scene, isNum(spec.seed) ? spec.seed : 0)) return;
    // Without WebGL (or a scene it can draw) the shot becomes a quote card of its words.
    drawLookBackground(g, full, L, t);
    const words = (typeof scene?.title === 'string' && scene.title) || spec.title || spec.text || '';
    if (words) drawQuote(g, { kind: 'quote', text: words }, full, gc);
    return;
  }
  if (spec.kind === 'lower') {
    const x = (up ? 0.06 : 0.05) * W;
    const w = (up ? 0.88 : 0.6) * W;
    const h = lowerThirdHeight(spec, gc.S);
    const y = place((up ? 0.72 : 0.83) * H, h, x, x + 0.7 * w);
    drawInfographic(g, spec, { x, y, w, h }, gc);
    return;
  }
  if (isFullFrame(spec, L)) {
    drawLookBackground(g, full, L, t);
    if (spec.kind === 'board') {
      g.save();
      drawBoard(g, spec, full, gc);
      g.restore();
      return;
    }
    const top = (up ? 0.08 : 0.04) * H;
    const bottom = (up ? 0.16 : 0.08) * H;
    drawInfographic(g, spec, { x: 0, y: top, w: W, h: H - top - bottom }, gc);
    return;
  }
  const panel = sidePanel(W, H, zone, L.side);
  const rect = { ...panel.rect, y: place(panel.cy, panel.rect.h, panel.rect.x, panel.rect.x + panel.rect.w) };
  drawPanelCard(g, rect, L, t);
  drawInfographic(g, spec, rect, { ...gc, up: rect.h > rect.w });
}

// Draws a graphics clip at timeline time t ("draw" clips are the drawing worker's).
export function drawGraphicClip(g: Ctx2D, W: number, H: number, t: number, clip: TimelineClip, style: unknown, place: PlaceBand, zone: FaceZone | null): void {
  const spec = specOf(clip);
  const kind = graphicKind(spec.kind);
  if (clip.dur < Math.min(kind?.shortest ?? 3, 2.5) || t < clip.at || t > clip.at + clip.dur) return;
  const local = t - clip.at;
  const alpha = MOTION_KINDS.includes(spec.kind ?? '') ? 1 : Math.min(1, local / FADE, (clip.dur - local) / FADE);
  if (!(alpha > 0)) return;
  const L = clipLook(clip, style);
  setCurrentLook(L, Math.min(W, H));
  if (alpha >= 1) {
    paint(g, W, H, local, clip, L, place, zone);
    return;
  }
  const s = scratchContext(W, H);
  if (!s) return;
  paint(s, W, H, local, clip, L, place, zone);
  g.save();
  g.globalAlpha *= alpha;
  g.drawImage(s.canvas as CanvasImageSource, 0, 0);
  g.restore();
}
