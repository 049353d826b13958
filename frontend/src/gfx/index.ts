// Graphics as timeline objects: the catalogue, sound effects and the compositor's graphics painter.
import { configureSaving } from '../export/saving';
import { setGraphicsPlacer } from '../make/broll';
import { setGraphicsHooks } from '../render/hooks';
import { behindGraphicsAt, subjectMaskAt } from './cutout';
import { drawGraphicClip } from './drawclip';
import { placeGraphics } from './place';
import { prepareSoundEffects } from './sfx';
import { graphicsRenderServices } from './services';

export { GRAPHIC_KINDS, EXPLAIN_DRAWINGS, graphicKind, cleanGraphic, graphicLabel } from './catalogue';
export { numbersIn, unsaidNumbers } from './numbers';
export { graphicsLane, mainClips, soundEffectsLane } from './lanes';
export { drawGraphicClip, sidePanel, isFullFrame } from './drawclip';
export { findSubjectMasks, onCutoutStatus, onSubjectMasks, setRecordingSource, subjectFinderReady, behindGraphicsAt, subjectMaskAt } from './cutout';
export { findClicks, clickMarks, applyClicks, lookTimes, framesForLook, deviceOf, appName, presentAsDemo, type DemoFrame, type Tap } from './clicks';
export { recentLookSignatures, rememberLookSignature, pickLookSignature, type LookSignature } from './looksig';
export { placeGraphics, type PlaceOptions } from './place';
export { graphicFaults, makeReadable } from './readable';
export { SOUND_EFFECTS, SFX, prepareSoundEffects, soundEffectLayers, soundEffectSamples, placeSoundEffects, usesSoundEffects } from './sfx';

// Called once at page start, before the drawing worker registers: its hook chains to this painter.
export function registerGfx(): void {
  setGraphicsHooks({
    behindGraphicsAt,
    subjectMaskAt,
    drawGraphicClip: (g, W, H, t, _track, clip, scene, place, zone) => drawGraphicClip(g, W, H, t, clip, (scene.opts as { gfxStyle?: unknown }).gfxStyle, place, zone),
  });
  configureSaving({ prepareSoundEffects, ...graphicsRenderServices });
  // A new picture mix places the project's planned graphics again.
  setGraphicsPlacer((tl, project, o, seed) => {
    const planned = (project.ai as { gfx?: unknown[] } | null)?.gfx ?? [];
    placeGraphics(tl, project.transcript, structuredClone(planned), o, seed);
    return tl;
  });
  // Made at page load so a save rarely waits; a failure is retried by the save that needs it.
  void prepareSoundEffects().catch(() => undefined);
}
