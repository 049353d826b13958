// The two lanes this module fills: graphics, and sound effects. Each is made when missing, placed
// just before the lane it belongs with.
import type { Timeline, TimelineClip, TimelineTrack } from '../edit/model';

function laneBefore(tl: Timeline, lane: Omit<TimelineTrack, 'clips'>, beforeId: string): TimelineTrack {
  const found = tl.tracks.find((t) => t.id === lane.id);
  if (found) return found;
  const made: TimelineTrack = { ...lane, clips: [] };
  const at = tl.tracks.findIndex((t) => t.id === beforeId);
  if (at < 0) tl.tracks.push(made);
  else tl.tracks.splice(at, 0, made);
  return made;
}

export const graphicsLane = (tl: Timeline) => laneBefore(tl, { id: 'gfx', kind: 'text', name: 'Animations & graphics' }, 'text');
export const soundEffectsLane = (tl: Timeline) => laneBefore(tl, { id: 'sfx', kind: 'audio', name: 'Sound effects' }, 'music');

export const mainLane = (tl: Timeline) => tl.tracks.find((t) => t.id === 'main') ?? tl.tracks.find((t) => t.kind === 'video');

export const byStart = (a: TimelineClip, b: TimelineClip) => a.at - b.at;

// The main clips in timeline order.
export const mainClips = (tl: Timeline) => [...(mainLane(tl)?.clips ?? [])].filter((c) => c.kind === 'main').sort(byStart);
