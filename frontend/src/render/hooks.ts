// Entry points of painters that live elsewhere (graphics clips, callouts, promo beats, device shots,
// subject masks). Until a painter registers itself each hook draws nothing.
import type { TimelineClip, TimelineTrack } from '../edit/model';
import type { KeepOut } from '../media/faces';
import type { ClipPicture, Ctx2D, FrameScene, PlaceText } from './scene';

export interface CalloutZoom {
  x: number;
  y: number;
  z: number;
}

export interface GraphicsHooks {
  calloutZoom(clip: TimelineClip, t: number): CalloutZoom | null;
  behindGraphicsAt(scene: FrameScene, t: number): { track: TimelineTrack; clip: TimelineClip }[];
  drawGraphicClip(g: Ctx2D, W: number, H: number, t: number, track: TimelineTrack, clip: TimelineClip, scene: FrameScene, place: PlaceText, zone: KeepOut | null): void;
  setTextLayer(layer: 'big' | 'small' | 'all'): void;
  subjectMaskAt(clip: TimelineClip, t: number): ClipPicture | null;
  drawBeat(g: Ctx2D, W: number, H: number, t: number, track: TimelineTrack, clip: TimelineClip, scene: FrameScene, pic: ClipPicture | null): void;
  drawDeviceShot(g: Ctx2D, W: number, H: number, shotInfo: Record<string, unknown>, pic: ClipPicture, srcTime: number): boolean;
  // Motion-blur samples of the device shots: the preview lowers them while drawing is slow.
  setBlurSamples(n: number): void;
  // Calls `listener` whenever the drawing worker has a new frame; answers the unsubscribe.
  onDrawingFrame(listener: () => void): () => void;
}

export const hooks: GraphicsHooks = {
  calloutZoom: () => null,
  behindGraphicsAt: () => [],
  drawGraphicClip: () => {},
  setTextLayer: () => {},
  subjectMaskAt: () => null,
  drawBeat: () => {},
  drawDeviceShot: () => false,
  setBlurSamples: () => {},
  onDrawingFrame: () => () => {},
};

export function setGraphicsHooks(patch: Partial<GraphicsHooks>): void {
  Object.assign(hooks, patch);
}
