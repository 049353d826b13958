// The one way the open project changes: overlay clips stay on their words, cameras follow the main lane.
import type { ProjectRecord } from '../edit/model';
import { anglesOf, refitAngles } from '../mix/angles';
import { mainSignature, reanchor } from './reanchor';

export function settleProject(prev: ProjectRecord, next: ProjectRecord): ProjectRecord {
  if (next === prev || next.promo || next.tl === prev.tl) return next;
  if (mainSignature(prev.tl) === mainSignature(next.tl)) return next;
  const tl = structuredClone(next.tl);
  let changed = reanchor(prev.tl, tl);
  const angles = anglesOf(next.media ?? {});
  if (angles.length && refitAngles(tl, angles)) changed = true;
  return changed ? { ...next, tl } : next;
}
