// The encoder's view of the compositor.
import { clipWindow, composeFrame, overlapAt, type FrameScene } from '../render';
import type { Compositor } from './encoder';

export const renderCompositor: Compositor = {
  composeFrame: (g, W, H, t, scene) => composeFrame(g, W, H, t, scene as unknown as FrameScene),
  clipWindow,
  overlapAt: (track, t, srcDur) => overlapAt(track, t, srcDur),
};
