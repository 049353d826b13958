// The painter of each data and explanation kind, and the frame context they are handed.
import type { Ctx2D } from '../render/scene';
import { drawBoard } from './board';
import { drawBars, drawCompare, drawCounter, drawLineChart, drawStations } from './charts';
import { drawExplain } from './explain';
import { drawMap } from './globe';
import type { ResolvedLook } from './looks';
import type { GraphicContext, GraphicSpec, Rect } from './spec';
import { drawList, drawLower, drawQuote } from './textkinds';

export type Infographic = (g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext) => void;

export const INFOGRAPHIC_PAINTERS: Record<string, Infographic> = {
  counter: drawCounter,
  bars: drawBars,
  line: drawLineChart,
  compare: drawCompare,
  steps: (g, s, r, c) => drawStations(g, s, r, c, false),
  timeline: (g, s, r, c) => drawStations(g, s, r, c, true),
  map: drawMap,
  quote: drawQuote,
  list: drawList,
  lower: drawLower,
  explain: drawExplain,
  board: drawBoard,
};

export const INFOGRAPHIC_KINDS = Object.keys(INFOGRAPHIC_PAINTERS);

export function graphicContext(W: number, H: number, L: ResolvedLook, t: number, dur: number): GraphicContext {
  const up = H > W;
  return { S: Math.min(W, H) * (up ? 1.2 : 1), up, L, t, dur };
}

// Draws the kind's painter inside a saved context state; false for a kind that is not drawn here.
export function drawInfographic(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): boolean {
  const paint = typeof spec.kind === 'string' ? INFOGRAPHIC_PAINTERS[spec.kind] : undefined;
  if (!paint) return false;
  g.save();
  try {
    paint(g, spec, rect, gc);
  } finally {
    g.restore();
  }
  return true;
}
