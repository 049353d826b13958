// "Find the clicks" on a main clip: the clicks become a device's taps, or click marks on the
// graphics lane.
import type { Timeline, TimelineClip } from '../../edit/model';
import { patchClip } from '../../edit/ops';
import { clickMarks, type Tap } from '../../gfx/clicks';

export const CLICKS_HINT = 'Finds where the screen changes after a click and adds a click mark with a punch-in at each.';
export const CLICKS_UNREADABLE = 'This video could not be read here.';
export const CLICKS_NONE = 'No clicks found in this part. You can add one from Graphics, Click or callout.';

const DEVICES = new Set(['phone', 'laptop', 'tablet']);
const round = (v: number, d: number) => Math.round(v * 10 ** d) / 10 ** d;
const callouts = (tl: Timeline) => tl.tracks.reduce((n, t) => n + t.clips.filter((c) => c.kind === 'gfx' && c.gfx?.kind === 'callout').length, 0);

// What the found taps do to the timeline (null: nothing changes) and the line that says so.
export function clicksOutcome(tl: Timeline, trackId: string, clip: TimelineClip, found: Tap[] | null): { tl: Timeline | null; message: string } {
  if (!found) return { tl: null, message: CLICKS_UNREADABLE };
  // The clip may have been trimmed while its picture was read.
  const from = clip.in ?? 0;
  const taps = found.filter((p) => p.t >= from && p.t <= from + clip.dur);
  if (!taps.length) return { tl: null, message: CLICKS_NONE };
  const present = clip.fx?.present as { kind?: string } | undefined;
  if (present?.kind && DEVICES.has(present.kind)) {
    const deviceTaps = taps.map((p) => ({ t: round(p.t, 2), x: round(p.x, 3), y: round(p.y, 3) }));
    const n = deviceTaps.length;
    return {
      tl: patchClip(tl, trackId, clip.id, { fx: { ...clip.fx, present: { ...present, taps: deviceTaps } } }),
      message: `The ${present.kind} now moves in to ${n} tap${n > 1 ? 's' : ''}.`,
    };
  }
  const next = clickMarks(tl, clip, taps);
  // Taps at the clip's very end or next to a mark already there get none.
  const n = callouts(next) - callouts(tl);
  if (!n) return { tl: null, message: CLICKS_NONE };
  return { tl: next, message: `Marked ${n} click${n > 1 ? 's' : ''}. Move or delete any on the graphics lane.` };
}
