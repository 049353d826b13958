// The graphic kinds as timeline objects: their names and lengths, and the cleaning of a planned
// graphic into something every painter can draw (or nothing, when there is not enough to show).
import { BOARD, normaliseBoard } from '../graphics/board';
import { cutText } from '../graphics/ease';
import { DRAWINGS } from '../graphics/explain';
import { plainText } from '../graphics/markup';
import { MOTION_BACKDROPS, MOTION_KINDS, TYPE_MODES, cleanMotion, cleanText, motionOf } from '../graphics/motionspec';
import { isNum, labelOf, type BoardLink, type GraphicItem, type GraphicSpec } from '../graphics/spec';
import { readSvgPath } from '../graphics/svgpath';

export interface GraphicKind {
  id: string;
  name: string;
  infographic: boolean;
  shortest: number;
  longest: number;
}

const kind = (id: string, name: string, infographic: boolean, shortest: number, longest = 12): GraphicKind => ({ id, name, infographic, shortest, longest });

export const GRAPHIC_KINDS: GraphicKind[] = [
  kind('explain', 'Animated explainer', false, 4.5),
  kind('board', 'Board (concept map)', false, BOARD.MIN, BOARD.MAX),
  kind('counter', 'Big number', true, 2.5),
  kind('bars', 'Bar chart', true, 4),
  kind('line', 'Line chart', true, 4),
  kind('compare', 'Comparison', true, 4),
  kind('steps', 'Steps', true, 4),
  kind('timeline', 'Timeline', true, 4),
  kind('map', 'Map pin', true, 4),
  kind('quote', 'Quote', true, 3.5),
  kind('list', 'List', true, 4),
  kind('lower', 'Name title', true, 2.5),
  kind('3d', '3D shot', false, 3),
  kind('draw', 'Drawing', false, 3, 10),
  kind('type', 'Fast type', false, 1),
  kind('callout', 'Click or callout', false, 1),
  kind('chat', 'Chat bubbles', false, 3),
  kind('ui', 'App piece', false, 2.5),
];

const KINDS = new Map(GRAPHIC_KINDS.map((k) => [k.id, k]));
export const graphicKind = (id: unknown): GraphicKind | undefined => (typeof id === 'string' ? KINDS.get(id) : undefined);

export const EXPLAIN_DRAWINGS: Record<string, string> = {
  flow: 'Flow',
  cycle: 'Cycle',
  balance: 'Balance',
  growth: 'Growth',
  funnel: 'Funnel',
  split: 'Share',
  target: 'Target',
  wave: 'Wave',
  layers: 'Layers',
  dots: 'Dots (k in n)',
  scale: 'Size compare',
  sketch: 'Drawing',
};

// Items an explainer drawing needs; the sketch needs an outline instead.
export const drawingNeeds = (draw: string) => (draw === 'sketch' ? 0 : (DRAWINGS[draw]?.[1] ?? 2));

const CURRENCY = /^[$€£₹¥]{1,3}$/u;
const collapse = (v: unknown) => (typeof v === 'string' ? v.replace(/\s+/g, ' ').trim() : '');
const clean = (v: unknown, n: number) => cutText(cleanText(v), n);
const round = (v: unknown) => (isNum(v) ? Math.round(v) : undefined);

function cleanItems(raw: unknown): GraphicItem[] {
  const out: GraphicItem[] = [];
  for (const it of Array.isArray(raw) ? raw : []) {
    if (!it || typeof it !== 'object') continue;
    const label = clean((it as GraphicItem).label, 40);
    const value = (it as GraphicItem).value;
    if (!label && !isNum(value)) continue;
    const item: GraphicItem = {};
    if (label) item.label = label;
    if (isNum(value)) item.value = value;
    // A board's idea remembers the sentence that says it.
    const said = (it as GraphicItem).said;
    if (isNum(said)) item.said = Math.round(said);
    out.push(item);
    if (out.length >= 8) break;
  }
  return out;
}

// Chat bubbles: longer labels, and the value only says which side (1) a bubble is on.
function chatItems(raw: unknown): GraphicItem[] {
  const out: GraphicItem[] = [];
  for (const it of Array.isArray(raw) ? raw : []) {
    const label = it && typeof it === 'object' ? clean((it as GraphicItem).label, 90) : '';
    if (label) out.push({ label, value: (it as GraphicItem).value === 1 ? 1 : 0 });
    if (out.length >= 6) break;
  }
  return out;
}

// Every field the painters read, each checked and cut to its size; unknown fields are dropped.
function cleanFields(src: Record<string, unknown>, id: string): GraphicSpec {
  const g: GraphicSpec = { kind: id };
  const put = (key: string, v: unknown) => {
    if (v !== undefined && v !== '') g[key] = v;
  };
  put('title', clean(src.title, 48));
  if (typeof src.draw === 'string' && src.draw in EXPLAIN_DRAWINGS) g.draw = src.draw;
  if (isNum(src.value)) g.value = src.value;
  put('unit', clean(src.unit, 12));
  if (typeof src.prefix === 'string' && CURRENCY.test(src.prefix.trim())) g.prefix = src.prefix.trim();
  if (isNum(src.decimals)) g.decimals = Math.min(2, Math.max(0, Math.round(src.decimals)));
  const items = id === 'chat' ? chatItems(src.items) : cleanItems(src.items);
  if (items.length) g.items = items;
  put('text', clean(src.text, id === 'draw' ? 600 : 180));
  if (id === 'draw') {
    if (typeof src.code === 'string' && src.code.trim() && src.code.length < 80000) g.code = src.code;
    put('plan', cutText(collapse(src.plan), 600));
    if (isNum(src.drawT)) g.drawT = Math.min(60, Math.max(0.5, src.drawT));
  }
  if (id === '3d' && src.scene && typeof src.scene === 'object') g.scene = src.scene;
  put('by', clean(src.by, 48));
  put('place', clean(src.place, 40));
  if (isNum(src.lat) && isNum(src.lon) && Math.abs(src.lat) <= 90 && Math.abs(src.lon) <= 180) {
    g.lat = src.lat;
    g.lon = src.lon;
  }
  if (typeof src.path === 'string' && src.path.length <= 4000 && readSvgPath(src.path).some((line) => line.length >= 2)) g.path = src.path;
  if (typeof src.over === 'boolean') g.over = src.over;
  put('said', round(src.said));
  put('hub', round(src.hub));
  if (Array.isArray(src.links)) {
    const links: BoardLink[] = [];
    for (const l of src.links) {
      if (!l || typeof l !== 'object' || !isNum(l.a) || !isNum(l.b)) continue;
      const label = clean(l.label, 24);
      links.push(label ? { a: Math.round(l.a), b: Math.round(l.b), label } : { a: Math.round(l.a), b: Math.round(l.b) });
      if (links.length >= 16) break;
    }
    if (links.length) g.links = links;
  }
  if (Array.isArray(src.times)) g.times = src.times.map((t) => (isNum(t) ? t : NaN));
  if (typeof src.layout === 'string' && ['auto', 'radial', 'flow', 'tree'].includes(src.layout)) g.layout = src.layout;
  for (const key of ['style', 'seed', 'until'] as const) if (src[key] !== undefined) g[key] = src[key];
  if (id === 'type' || id === 'chat' || id === 'callout' || id === 'ui') g.motion = typeMotion(src, id);
  return g;
}

function typeMotion(src: Record<string, unknown>, id: string): Record<string, unknown> {
  const m: Record<string, unknown> = { ...motionOf(src as GraphicSpec) };
  if (id !== 'type' && id !== 'chat') return m;
  // A plan names the motion's fields beside the kind; the motion record holds them.
  for (const key of ['mode', 'lines', 'backdrop', 'kicker', 'sub'] as const) {
    const v = src[key];
    // "none" is no mode, but the backdrop that leaves the speaker in view.
    if (m[key] === undefined && v !== undefined && (v !== 'none' || key === 'backdrop') && v !== '' && !(Array.isArray(v) && !v.length)) m[key] = v;
  }
  const mode = (TYPE_MODES as readonly unknown[]).includes(m.mode) ? m.mode : undefined;
  if (mode) m.mode = mode;
  else delete m.mode;
  if (id === 'type') {
    if (Array.isArray(m.lines)) m.lines = m.lines.map((l) => (typeof l === 'string' ? cutText(collapse(l), 90) : '')).filter(Boolean);
    const b = m.backdrop;
    if (typeof b === 'string' && (MOTION_BACKDROPS as readonly string[]).includes(b)) m.backdrop = b === 'flip' && mode !== 'cards' ? 'studio' : b;
    else delete m.backdrop;
  }
  return m;
}

const valued = (items: GraphicItem[] | undefined) => (items ?? []).filter((it) => isNum(it.value));

// The minimum content of each kind; null when the graphic has too little to show.
function keepEnough(g: GraphicSpec): GraphicSpec | null {
  const items = g.items ?? [];
  const withItems = (list: GraphicItem[], least: number, most: number) => {
    if (list.length < least) return null;
    return { ...g, items: list.slice(0, most) };
  };
  switch (g.kind) {
    case 'counter':
      return isNum(g.value) ? g : null;
    case 'bars':
      return withItems(valued(items), 2, 5);
    case 'line':
      return withItems(valued(items), 3, 8);
    case 'compare':
      return withItems(items, 2, 2);
    case 'steps':
    case 'list':
      return withItems(items, 2, 5);
    case 'timeline':
      return withItems(valued(items), 2, 5);
    case 'map':
      return g.place ? g : null;
    case 'quote':
    case 'lower':
      return g.text ? g : null;
    case 'board':
      return normaliseBoard(g);
    case '3d':
      return g.scene ? g : null;
    case 'draw':
      return typeof g.code === 'string' ? g : null;
    case 'explain': {
      const draw = typeof g.draw === 'string' ? g.draw : 'flow';
      const out = { ...g, draw };
      if (draw === 'sketch') return out.path ? out : null;
      return items.length >= drawingNeeds(draw) ? out : null;
    }
    default:
      return MOTION_KINDS.includes(g.kind ?? '') ? cleanMotion(g) : null;
  }
}

export function cleanGraphic(planned: unknown): GraphicSpec | null {
  if (!planned || typeof planned !== 'object') return null;
  const src = planned as Record<string, unknown>;
  const k = graphicKind(src.kind);
  if (!k) return null;
  try {
    return keepEnough(cleanFields(src, k.id));
  } catch {
    return null;
  }
}

export function graphicLabel(spec: GraphicSpec): string {
  const k = graphicKind(spec.kind);
  if (!k) return 'Graphic';
  const m = motionOf(spec);
  const firstLine = Array.isArray(m.lines) && typeof m.lines[0] === 'string' ? plainText(m.lines[0]).trim() : '';
  const first = (spec.items ?? []).map((it) => labelOf(it)).find(Boolean) ?? '';
  const str = (v: unknown) => (typeof v === 'string' ? v.trim() : '');
  const detail = firstLine || str(m.label) || str(spec.title) || str(spec.text) || str(spec.place) || first;
  return detail ? `${k.name}: ${cutText(detail, 40)}` : k.name;
}
