// The encoder's view of the compositor and of the drawing worker's exact frames.
import { clipWindow, composeFrame, overlapAt, type FrameScene } from '../render';
import { clearDrawingFrames, prefetchDrawingFrames } from '../worker';
import type { Compositor } from './encoder';

export const renderCompositor: Compositor = {
  composeFrame: (g, W, H, t, scene) => composeFrame(g, W, H, t, scene as unknown as FrameScene),
  clipWindow,
  overlapAt: (track, t, srcDur) => overlapAt(track, t, srcDur),
  prefetchDrawingFrames: (scene, t, W, H) => prefetchDrawingFrames(scene.tl, scene.opts.gfxStyle, W, H, t),
  clearDrawingFrames,
};
