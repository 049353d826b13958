// The compositor: one frame of a project's timeline onto a 2D canvas.
export { composeFrame, pipBox, swapAt, speakerTop } from './compose';
export { layoutBoxes, layoutBoxOf, placeText } from './scene';
export type { ClipPicture, FrameScene, LayerBox, FaceFollowState, CaptionPhrase, Ctx2D } from './scene';
export { overlapAt, clipWindow, OVERLAY_TRANSITIONS, CUT_TRANSITIONS, CLIP_MOTIONS, BLEND_MODES } from './motion';
export type { LayerMotion, Overlap } from './motion';
export { keyAvailable, NEW_KEY } from './colourpass';
export { COLOUR_LOOKS } from './colourlook';
export { setGraphicsHooks } from './hooks';
export type { GraphicsHooks, CalloutZoom } from './hooks';
export { captionCharLimit } from '../graphics/captions';
export { loadFontsFor } from '../graphics/fonts';
