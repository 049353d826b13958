// A fresh automatic cut for new options, keeping what the user placed by hand.
import { buildTimeline } from '../edit/build';
import { applyMix, explicitMix } from '../edit/mix';
import type { ProjectRecord, Timeline } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import { graphicsLane } from '../gfx/lanes';
import { placeSoundEffects } from '../gfx/sfx';
import { chooseAutoMix, replaceGraphics } from '../make/broll';
import { screenShaped } from '../make/director';
import type { SightMoment } from '../make/sight';
import { anglesOf, placeAngles } from '../mix/angles';

export const STYLE_QUESTION = 'Changing the style redoes the automatic cut. Layers you added yourself stay. Continue?';

// Whether the user shaped the main lane by hand: then changing the style asks first.
export function mainShapedByHand(tl: Timeline): boolean {
  return (tl.tracks[0]?.clips ?? []).some((c) => !c.auto);
}

// Lanes other than the main one bring their user clips along; automatic B-roll that still
// starts inside the new cut comes along too.
export function carryOver(old: Timeline, fresh: Timeline): Timeline {
  const tl = structuredClone(fresh);
  for (const lane of old.tracks.slice(1)) {
    const keep = lane.clips.filter((c) => !c.auto || (lane.id === 'broll' && c.at < tl.duration));
    if (!keep.length) continue;
    let target = tl.tracks.find((t) => t.id === lane.id);
    if (!target) {
      target = { ...structuredClone(lane), clips: [] };
      tl.tracks.push(target);
    }
    const have = new Set(target.clips.map((c) => c.id));
    target.clips.push(...structuredClone(keep.filter((c) => !have.has(c.id))));
    target.clips.sort((a, b) => a.at - b.at);
  }
  return tl;
}

export function rebuildWith(project: ProjectRecord, options: StyleOptions): ProjectRecord {
  if (project.promo) return { ...project, opts: options };
  const music = project.tl.tracks.find((t) => t.id === 'music')?.clips.find((c) => c.auto)?.src ?? null;
  const fresh = buildTimeline({
    transcript: project.transcript,
    decisions: (project.ai as never) ?? null,
    options,
    duration: project.info.duration,
    envelope: (project.sound?.env as never) ?? null,
    music,
  });
  graphicsLane(fresh);
  let tl = carryOver(project.tl, fresh);
  // What the make laid on the cut is laid again on the new one.
  if (options.graphics && options.gfxMode !== 'off') tl = replaceGraphics(tl, project, options);
  const angles = anglesOf(project.media);
  if (angles.length) placeAngles(tl, project.transcript, angles);
  try {
    placeSoundEffects(tl, options, Math.round(project.info.duration));
  } catch {
    // the edit stands without them
  }
  return { ...project, opts: options, tl };
}

// The options of a new style: the user's own talking-and-pictures mix stays on top, else the mix
// is worked out again for the new style from what the footage holds.
export function styleOptions(project: ProjectRecord, preset: StyleOptions): StyleOptions {
  const own = explicitMix(project.opts);
  if (own) return applyMix(preset, own);
  const moments = (project.sight as { moments?: SightMoment[] } | undefined)?.moments ?? null;
  return chooseAutoMix(
    { ...preset, mixAuto: true },
    { duration: project.info.duration, transcript: project.transcript, moments, faces: project.faces, info: project.info, screenShape: screenShaped(project.info) },
  );
}
