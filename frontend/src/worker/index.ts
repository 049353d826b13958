// The drawing worker as the page sees it: loading programs, their frames for the preview and
// the export, and the compositor's hook for drawn clips.
export {
  loadDrawing,
  requestDrawingFrame,
  drawingFrameNow,
  drawingFrameAt,
  drawingErrorOf,
  sampleDrawing,
  drawingIdOf,
  drawingKey,
  onDrawingFrame,
  restartDrawingWorker,
  type DrawingSource,
  type LoadAnswer,
  type Sample,
} from './client';
export { drawingSourceOfClip, drawingFrameForClip, drawingClipTime, drawingLookOfClip, prefetchDrawingFrames, clearDrawingFrames, registerDrawingHooks } from './clips';
