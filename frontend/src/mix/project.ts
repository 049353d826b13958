// The mixer of a project: its voice (cleaned when asked for), its sound layers and the ducking
// of its style's music. The preview and the saved video hear the same.
import { soundInputs } from '../edit/clips';
import { presetById } from '../edit/formats';
import type { ProjectRecord } from '../edit/model';
import { AudioMixer, layerRef, type DuckProfile } from './mixer';

export function projectMixer(p: ProjectRecord, extraLayers: Record<string, unknown> = {}): AudioMixer | null {
  const sound = soundInputs(p);
  const layers = { ...extraLayers, ...sound.layers };
  const hasLayers = Object.values(layers).some((v) => layerRef(v));
  const music = presetById(p.opts?.style).music;
  const profile: DuckProfile = music === 'spaces' || music === 'low' ? music : 'bed';
  return sound.voice || hasLayers ? new AudioMixer(p.tl, { voice: sound.voice, layers }, p.transcript, profile) : null;
}
