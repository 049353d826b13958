// The moments of chat messages and app pieces, shared by their painters and their sound cues.
import { clamp } from './ease';
import { labelOf, type GraphicItem, type GraphicSpec } from './spec';

const motionUi = (spec: GraphicSpec) => (spec.motion && typeof spec.motion === 'object' ? (spec.motion as { ui?: string }).ui : undefined) ?? 'checklist';

export const labelledItems = (spec: GraphicSpec, limit = 6): GraphicItem[] =>
  (Array.isArray(spec.items) ? spec.items : []).filter((it) => it && typeof it === 'object' && labelOf(it)).slice(0, limit);

export function appPieceCueTimes(spec: GraphicSpec, dur: number): number[] {
  const ui = motionUi(spec);
  if (ui === 'progress') return [Math.min(dur - 0.5, 2.8)];
  if (ui === 'price') return [Math.min(0.45 * dur, 1.4)];
  const n = Math.max(1, labelledItems(spec).length);
  const out: number[] = [];
  for (let k = 0; k < n; k++) out.push(ui === 'files' ? 0.9 + k * clamp((dur - 1.4) / n, 0.3, 0.6) : 0.6 + k * clamp((dur - 1.2) / n, 0.25, 0.45));
  return out;
}

// Each message appears when its slot begins.
export const chatSlot = (dur: number, messages: number) => Math.max(0.5, (dur - 0.8) / Math.max(1, messages));

export function chatTimes(spec: GraphicSpec, dur: number): number[] {
  const n = labelledItems(spec).length;
  const slot = chatSlot(dur, n);
  return Array.from({ length: n }, (_, k) => k * slot);
}
