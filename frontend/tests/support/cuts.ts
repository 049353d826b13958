// The timeline the browser pages play and save: the cuts of the recording, end to end.
import { emptyTimeline, type Timeline, type TimelineClip } from '../../src/edit/model';

export function cutsTimeline(cuts: [number, number][]): Timeline {
  const tl = emptyTimeline();
  let at = 0;
  tl.tracks[0].clips = cuts.map(([a, b], i): TimelineClip => {
    const c: TimelineClip = { id: 'c' + i, kind: 'main', src: 'main', in: a, at, dur: b - a };
    at += b - a;
    return c;
  });
  tl.duration = at;
  return tl;
}
