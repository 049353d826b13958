// What one frame is drawn from, and the state shared between the compositor and the text painters.
import type { Timeline, TimelineClip, TimelineTrack } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import { placeTextAwayFromFace, type FaceTrack, type KeepOut } from '../media/faces';

export type Ctx2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;
export type Drawable = CanvasImageSource;

export interface ClipPicture {
  img: Drawable;
  w: number;
  h: number;
  // The picture's RGBA bytes at w x h where the decoding had them: the colour pass on the CPU
  // reads these rather than the canvas. Valid until the next picture of the clip.
  pixels?: ImageData | null;
}

export interface CaptionWord {
  w: string;
  s: number;
  e: number;
  hot?: boolean;
}

export interface CaptionPhrase {
  words: CaptionWord[];
  s: number;
  e: number;
}

export interface FrameScene {
  tl: Timeline;
  opts: StyleOptions;
  phrases: CaptionPhrase[];
  srcDur: number;
  faces: FaceTrack | null;
  frame: (clip: TimelineClip, track: TimelineTrack, t: number) => ClipPicture | null;
}

export interface LayerBox {
  id: string;
  track: string;
  kind: string;
  main: boolean;
  cx: number;
  cy: number;
  w: number;
  h: number;
  rot: number;
}

export interface FaceFollowState {
  on: boolean;
  covered: boolean;
  srcW: number;
  srcH: number;
  zoom: number;
  endZoom: number;
  focusX: number;
  focusY: number;
  fit: string;
  srcTime: number;
}

// Reused between frames: no allocation per layer.
const boxes: LayerBox[] = [];
let boxCount = 0;

export function clearBoxes(): void {
  boxCount = 0;
}

export function recordBox(id: string, track: string, kind: string, main: boolean, cx: number, cy: number, w: number, h: number, rot: number): void {
  let b = boxes[boxCount];
  if (!b) boxes[boxCount] = b = { id: '', track: '', kind: '', main: false, cx: 0, cy: 0, w: 0, h: 0, rot: 0 };
  b.id = id;
  b.track = track;
  b.kind = kind;
  b.main = main;
  b.cx = cx;
  b.cy = cy;
  b.w = w;
  b.h = h;
  b.rot = rot;
  boxCount++;
}

export function layoutBoxes(): LayerBox[] {
  return boxes.slice(0, boxCount);
}

export function layoutBoxOf(id: string): LayerBox | null {
  for (let i = boxCount - 1; i >= 0; i--) if (boxes[i].id === id) return { ...boxes[i] };
  return null;
}

// Saved and restored around the speaker cut-out pass.
export function boxMark(): number {
  return boxCount;
}
export function boxRestore(mark: number): void {
  boxCount = Math.min(boxCount, mark);
}

export const faceFollow: FaceFollowState = { on: false, covered: false, srcW: 0, srcH: 0, zoom: 1, endZoom: 1, focusX: 0.5, focusY: 0.5, fit: 'fill', srcTime: 0 };

// The keep-out zone of the frame being drawn and its size, for text placement.
export const textFrame: { zone: KeepOut | null; W: number; H: number } = { zone: null, W: 0, H: 0 };

// Moves a text block (centre y, height, horizontal extent) off the face zone of this frame.
export function placeText(cy: number, h: number, x0: number, x1: number): number {
  const { zone, W, H } = textFrame;
  const portrait = H > W;
  const top = (portrait ? 0.08 : 0.05) * H;
  const bottom = (portrait ? 0.85 : 0.95) * H;
  return placeTextAwayFromFace(zone, cy, h, x0, x1, top, bottom, 0.02 * Math.min(W, H));
}

export type PlaceText = typeof placeText;
