// What the preview and the save take from the graphics: the sound effects' layers and the
// speaker's masks for graphics behind them.
import type { MediaSource } from '../media/input';
import type { RenderServices } from '../render/input';
import { findSubjectMasks, setRecordingSource } from './cutout';
import { soundEffectLayers } from './sfx';

export const graphicsRenderServices: Required<Pick<RenderServices, 'soundEffectLayers' | 'findSubjectMasks'>> = {
  soundEffectLayers: () => soundEffectLayers(),
  findSubjectMasks: (p) => {
    setRecordingSource(p.src as MediaSource);
    return findSubjectMasks(p.tl, p.src as MediaSource);
  },
};
