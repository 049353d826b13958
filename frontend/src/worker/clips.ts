// Drawn clips on the timeline: a clip's program sized for its frame, its clip-local time, the
// exact frames an export draws, and the compositor's hook that paints them.
import type { Timeline, TimelineClip } from '../edit/model';
import { drawLookBackground } from '../graphics/backgrounds';
import { resolveLook, type GraphicsStyle, type ResolvedLook } from '../graphics/looks';
import { hooks, setGraphicsHooks } from '../render/hooks';
import { drawingFrameNow, drawingIdOf, drawingKey, errorMessage, loadDrawing, requestDrawingFrame, type DrawingSource } from './client';
import { round30 } from './frame';

type Gfx = { kind?: string; code?: unknown; drawT?: unknown; seed?: unknown; style?: unknown };

const gfxOf = (clip: TimelineClip): Gfx | null => (clip.gfx && typeof clip.gfx === 'object' ? (clip.gfx as Gfx) : null);

// The program sees a frame whose short side is 1080 units; its surface is about the output size.
export function drawingSourceOfClip(clip: TimelineClip, look: ResolvedLook, w: number, h: number): DrawingSource | null {
  const code = gfxOf(clip)?.code;
  if (typeof code !== 'string' || !code) return null;
  const scale = Math.min(w, h) / 1080;
  return { id: drawingIdOf(code), code, look, W: Math.round(w / scale), H: Math.round(h / scale), scale };
}

// A clip longer than its program holds the program's last frame.
export function drawingClipTime(clip: TimelineClip, t: number): number {
  const drawT = Number(gfxOf(clip)?.drawT);
  const length = drawT > 0 ? drawT : clip.dur;
  return Math.min(Math.max(t - clip.at, 0), length - 0.04);
}

export function drawingLookOfClip(clip: TimelineClip, style: unknown): ResolvedLook {
  const gfx = gfxOf(clip);
  const seed = typeof gfx?.seed === 'number' && Number.isFinite(gfx.seed) ? gfx.seed : Math.round(clip.at * 100) + 7;
  return resolveLook(((gfx?.style as GraphicsStyle | undefined) ?? (style as GraphicsStyle | undefined)) || null, seed);
}

// The export's frames: clip id and output width -> the frame at one time (null: it failed).
const exportFrames = new Map<string, { t: number; bmp: ImageBitmap | null }>();
const exportKey = (clip: TimelineClip, w: number) => `${clip.id}@${w}`;

export function drawingFrameForClip(clip: TimelineClip, look: ResolvedLook, w: number, h: number, t: number): ImageBitmap | null {
  const src = drawingSourceOfClip(clip, look, w, h);
  if (!src) return null;
  const local = drawingClipTime(clip, t);
  const exact = exportFrames.get(exportKey(clip, w));
  if (exact && exact.t === round30(local)) return exact.bmp;
  return drawingFrameNow(src, local);
}

async function exactFrame(src: DrawingSource, t: number): Promise<ImageBitmap> {
  const a = await loadDrawing(src);
  if ('error' in a) throw new Error(a.error);
  const bmp = await requestDrawingFrame(drawingKey(src), t);
  if (!bmp) throw new Error('the drawing gave no frame');
  return bmp;
}

const clock = (s: number) => `${Math.floor(s / 60)}:${String(Math.floor(s % 60)).padStart(2, '0')}`;

// Before an export composes the frame at `t`: the exact frame of every drawn clip visible then.
// A frame that fails twice is drawn as the plain background; the answer says which drawings.
export async function prefetchDrawingFrames(timeline: Timeline, style: unknown, w: number, h: number, t: number): Promise<string[]> {
  const notes: string[] = [];
  for (const track of timeline.tracks) {
    if (track.kind !== 'text' || track.hidden) continue;
    for (const clip of track.clips) {
      const gfx = gfxOf(clip);
      if (gfx?.kind !== 'draw' || !(clip.at <= t && t < clip.at + clip.dur)) continue;
      const src = drawingSourceOfClip(clip, drawingLookOfClip(clip, style), w, h);
      if (!src) continue;
      const at = round30(drawingClipTime(clip, t));
      let bmp: ImageBitmap | null = null;
      let error = '';
      for (let attempt = 0; attempt < 2 && !bmp; attempt++) {
        try {
          bmp = await exactFrame(src, at);
        } catch (e) {
          error = errorMessage(e);
        }
      }
      const key = exportKey(clip, w);
      exportFrames.get(key)?.bmp?.close();
      exportFrames.set(key, { t: at, bmp });
      if (!bmp) notes.push(`The drawing at ${clock(clip.at)} could not be drawn (${error.slice(0, 160)}), so it shows the plain background.`);
    }
  }
  return notes;
}

export function clearDrawingFrames(): void {
  for (const f of exportFrames.values()) f.bmp?.close();
  exportFrames.clear();
}

// The compositor draws "draw" graphics with the worker's frame, scaled to the frame, or the
// look's background while there is none; other graphics go to the painter registered before.
export function registerDrawingHooks(): void {
  const next = hooks.drawGraphicClip;
  setGraphicsHooks({
    drawGraphicClip(g, W, H, t, track, clip, scene, place, zone) {
      if (gfxOf(clip)?.kind !== 'draw') return next(g, W, H, t, track, clip, scene, place, zone);
      const look = drawingLookOfClip(clip, (scene.opts as { gfxStyle?: unknown }).gfxStyle);
      const bmp = drawingFrameForClip(clip, look, W, H, t);
      if (bmp) g.drawImage(bmp, 0, 0, W, H);
      else drawLookBackground(g, { x: 0, y: 0, w: W, h: H }, look, t - clip.at);
    },
  });
}
