// The second graphics pass: the director planned a drawing or an infographic for a beat and the
// first pass made none there, so the graphics plan is asked again for those beats alone.
import type { SettingsRecord } from '../bridge';
import { sourceToTimeline } from '../edit/build';
import type { Timeline, TimelineClip, Transcript } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import { graphicsLane, placeGraphics } from '../gfx';
import type { Decisions } from './decide';
import { plannedGraphicsBlock, uncoveredBeats, type EditPlan } from './director';
import { askScene3d, planGraphics, writeDrawingLater } from './graphics';

const fromPlan = (c: TimelineClip) => !!c.auto && !!c.gfx && typeof c.gfx.said === 'number' && Number.isFinite(c.gfx.said);

export async function secondGraphicsPass(
  plan: EditPlan | null,
  tl: Timeline,
  options: StyleOptions,
  transcript: Transcript | null,
  decisions: Decisions | null,
  settings: SettingsRecord,
  extra = '',
  sight = '',
  seed = 0,
): Promise<number> {
  if (!plan?.beats?.length || !transcript || !decisions) return 0;
  const beats = uncoveredBeats(plan, tl, (x) => sourceToTimeline(tl, x, true), 'gfx').filter((b) => b.tools.includes('drawing') || b.tools.includes('infographic'));
  if (!beats.length) return 0;
  const dropped = new Set(decisions.drop);
  const wanted = (id: number) => !dropped.has(id) && beats.some((b) => id >= b.from && id <= b.to);
  const asked = await planGraphics(transcript, options, settings, wanted, extra + plannedGraphicsBlock(plan, new Set(beats.map((b) => b.from))), sight, {
    scene: (shot, s, more) => askScene3d(shot, s, more),
    drawing: writeDrawingLater,
  });
  const fresh = asked.filter((g) => wanted(g.said));
  if (!fresh.length) return 0;

  const lane = graphicsLane(tl);
  const before = lane.clips.filter((c) => c.auto).length;
  const again = lane.clips.filter(fromPlan).map((c) => structuredClone(c.gfx));
  // Automatic graphics no sentence planned (click callouts, a demo's titles) stay where they are:
  // placing takes them as fixed spans for this call.
  const fixed = lane.clips.filter((c) => c.auto && !fromPlan(c));
  for (const c of fixed) delete c.auto;
  try {
    placeGraphics(tl, transcript, [...again, ...fresh], options, seed);
  } finally {
    for (const c of fixed) c.auto = true;
  }
  // Asked again, the plan may repeat a graphic it gave before: the decisions keep one of each.
  const key = (g: unknown) => `${(g as { kind?: string }).kind}|${(g as { said?: number }).said}`;
  const known = new Set((decisions.gfx ?? []).map(key));
  decisions.gfx = [...(decisions.gfx ?? []), ...fresh.filter((g) => !known.has(key(g)))];
  return Math.max(0, lane.clips.filter((c) => c.auto).length - before);
}
