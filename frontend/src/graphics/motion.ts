// Draws the motion kinds (fast type, callouts, chat bubbles, app pieces).
import type { Ctx2D } from '../render/scene';
import { drawAppPiece } from './apppiece';
import { drawCallout } from './callouts';
import { drawChat } from './chat';
import { drawFastType, type Band } from './fasttype';
import type { ResolvedLook } from './looks';
import type { GraphicSpec } from './spec';

export interface SubjectBox {
  x: number;
  y: number;
  w: number;
  h: number;
}

// subject: where the cut-out person stands (fractions of the frame), when known.
export function drawMotionGraphic(g: Ctx2D, W: number, H: number, t: number, dur: number, spec: GraphicSpec, look: ResolvedLook, band?: Band, _subject?: SubjectBox | null): boolean {
  const kind = spec.kind;
  if (kind !== 'type' && kind !== 'callout' && kind !== 'chat' && kind !== 'ui') return false;
  g.save();
  try {
    if (kind === 'type') drawFastType(g, W, H, t, dur, spec, look, band);
    else if (kind === 'callout') drawCallout(g, W, H, t, dur, spec, look);
    else if (kind === 'chat') drawChat(g, W, H, t, dur, spec, look, band);
    else drawAppPiece(g, W, H, t, dur, spec, look, band);
  } finally {
    g.restore();
  }
  return true;
}
