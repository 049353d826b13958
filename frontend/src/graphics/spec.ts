// The fields of a graphic that the painters read, and what each painter is handed per frame.
import type { ResolvedLook } from './looks';

export interface GraphicItem {
  label?: string;
  value?: number | null;
  [key: string]: unknown;
}

export interface BoardLink {
  a: number;
  b: number;
  label?: string;
}

export interface GraphicSpec {
  kind?: string;
  title?: string;
  text?: string;
  by?: string;
  place?: string;
  lat?: number | null;
  lon?: number | null;
  path?: string;
  draw?: string;
  value?: number | null;
  prefix?: string;
  unit?: string;
  decimals?: number | null;
  items?: GraphicItem[];
  hub?: number;
  links?: BoardLink[];
  times?: number[];
  layout?: string;
  motion?: Record<string, unknown>;
  [key: string]: unknown;
}

// S: the frame's short side (times 1.2 in portrait); up: portrait; L: the look; t: seconds since the
// graphic began; dur: its length.
export interface GraphicContext {
  S: number;
  up: boolean;
  L: ResolvedLook;
  t: number;
  dur: number;
}

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

export const isNum = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export const labelOf = (it: GraphicItem | undefined) => (typeof it?.label === 'string' ? it.label.trim() : '');

// The items that have a label or a value, in order, up to the limit.
export function itemsOf(spec: GraphicSpec, limit: number): GraphicItem[] {
  const out: GraphicItem[] = [];
  for (const it of Array.isArray(spec.items) ? spec.items : []) {
    if (!it || typeof it !== 'object') continue;
    if (labelOf(it) || isNum(it.value)) out.push(it);
    if (out.length >= limit) break;
  }
  return out;
}

// The index of the first item holding the largest value (-1 when none has a value).
export function topIndex(items: GraphicItem[]): number {
  let best = -1;
  for (let i = 0; i < items.length; i++) {
    const v = items[i].value;
    if (isNum(v) && (best < 0 || v > (items[best].value as number))) best = i;
  }
  return best;
}

export const textOf = (spec: GraphicSpec) => (typeof spec.text === 'string' && spec.text.trim() ? spec.text.trim() : typeof spec.title === 'string' ? spec.title.trim() : '');
