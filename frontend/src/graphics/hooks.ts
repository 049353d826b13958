// Hands the compositor the painters that live here: the text layer of behind-the-speaker type,
// the callout zoom (read on the clip's own clock) and the device shots with their blur samples.
import type { TimelineClip } from '../edit/model';
import { setGraphicsHooks } from '../render/hooks';
import { calloutZoom } from './callouts';
import { setTextLayer } from './fasttype';
import type { GraphicSpec } from './spec';
import { drawShotFromInfo, setBlurSamples } from './stage';

export function clipCalloutZoom(clip: TimelineClip, t: number) {
  const gfx = clip.gfx as GraphicSpec | undefined;
  if (!gfx || typeof gfx !== 'object') return null;
  // A callout's fields ride in its motion record, or on the graphic itself.
  const spec = gfx.motion && typeof gfx.motion === 'object' ? gfx : { ...gfx, motion: gfx as Record<string, unknown> };
  return calloutZoom(spec, t - clip.at, clip.dur);
}

export function registerGraphicsHooks(): void {
  setGraphicsHooks({ setTextLayer, calloutZoom: clipCalloutZoom, drawDeviceShot: drawShotFromInfo, setBlurSamples });
}
