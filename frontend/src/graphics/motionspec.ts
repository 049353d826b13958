// The motion record shared by fast type, callouts, chat bubbles and app pieces: its cleaning, the
// fast type templates, and the sound cues each kind asks for.
import { isHexColour } from './colour';
import { clamp, cutText } from './ease';
import { isMotionFont, type MotionFontId } from './motionfonts';
import { plainText } from './markup';
import { appPieceCueTimes, chatTimes } from './motioncues';
import { isNum, labelOf, type GraphicItem, type GraphicSpec } from './spec';

export const TYPE_MODES = ['rise', 'cards', 'slam', 'pop', 'typewriter', 'prompt', 'swap', 'stack'] as const;
export const MOTION_BACKDROPS = ['none', 'glow', 'flip', 'solid', 'studio', 'paper', 'silk', 'night', 'beam', 'field', 'satin'] as const;
export const TYPE_LAYOUTS = ['center', 'left', 'hero', 'edges'] as const;
export const CALLOUT_STYLES = ['click', 'circle', 'highlight', 'spot', 'arrow'] as const;
export const APP_PIECES = ['checklist', 'files', 'progress', 'price'] as const;

export type TypeMode = (typeof TYPE_MODES)[number];
export type Backdrop = (typeof MOTION_BACKDROPS)[number];
export type TypeLayout = (typeof TYPE_LAYOUTS)[number];

export interface MotionPoint {
  x: number;
  y: number;
  t?: number;
}

export interface MotionBox {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface MotionSpec {
  mode?: TypeMode;
  lines?: string[];
  kicker?: string;
  sub?: string;
  backdrop?: Backdrop;
  layout?: TypeLayout;
  font?: MotionFontId;
  size?: number;
  ink?: string;
  accent?: string;
  bg?: string;
  behind?: boolean;
  callout?: (typeof CALLOUT_STYLES)[number];
  at?: MotionPoint[];
  box?: MotionBox;
  zoom?: number;
  label?: string;
  ui?: (typeof APP_PIECES)[number];
  [key: string]: unknown;
}

export const MOTION_KINDS = ['type', 'callout', 'chat', 'ui'];

const PICTOGRAPHS = /[\u{1F000}-\u{1FAFF}\u{2600}-\u{27BF}\u{2B00}-\u{2BFF}\u{FE0F}\u{200D}]/gu;

export const cleanText = (v: unknown) => (typeof v === 'string' ? v.replace(PICTOGRAPHS, '').replace(/\s+/g, ' ').trim() : '');

const oneOf = <T extends string>(list: readonly T[], v: unknown): T | undefined => (list as readonly unknown[]).includes(v) ? (v as T) : undefined;

export const motionOf = (spec: GraphicSpec): MotionSpec => (spec.motion && typeof spec.motion === 'object' ? (spec.motion as MotionSpec) : {});

// The lines of a type graphic: its own, else its text (or title) split at line breaks.
export function typeLines(spec: GraphicSpec): string[] {
  const m = motionOf(spec);
  if (Array.isArray(m.lines) && m.lines.length) return m.lines.filter((l) => typeof l === 'string' && l.trim());
  const src = typeof spec.text === 'string' && spec.text.trim() ? spec.text : typeof spec.title === 'string' ? spec.title : '';
  return src.split(/\r?\n/).map((l) => l.trim()).filter(Boolean);
}

export function cleanMotion(spec: GraphicSpec): GraphicSpec | null {
  const kind = spec.kind;
  if (typeof kind !== 'string' || !MOTION_KINDS.includes(kind)) return null;
  const src = motionOf(spec);
  const m: MotionSpec = {};
  for (const [k, v] of Object.entries(src)) m[k] = v;
  const lines = (Array.isArray(src.lines) ? src.lines : []).map((l) => cutText(cleanText(l), 90)).filter(Boolean).slice(0, 8);
  if (lines.length) m.lines = lines;
  else delete m.lines;
  for (const key of ['kicker', 'sub'] as const) {
    const v = cutText(cleanText(src[key]), 40);
    if (v) m[key] = v;
    else delete m[key];
  }
  for (const key of ['ink', 'accent', 'bg'] as const) if (!isHexColour(src[key])) delete m[key];
  m.zoom = isNum(src.zoom) ? clamp(src.zoom, 1, 3) : 1;
  if (Array.isArray(src.at)) {
    const pts: MotionPoint[] = [];
    for (const p of src.at) {
      if (!p || typeof p !== 'object' || !isNum(p.x) || !isNum(p.y)) continue;
      const q: MotionPoint = { x: clamp(p.x, 0, 1), y: clamp(p.y, 0, 1) };
      if (isNum(p.t)) q.t = Math.max(0, p.t);
      pts.push(q);
      if (pts.length >= 8) break;
    }
    if (pts.length) m.at = pts;
    else delete m.at;
  }
  const b = src.box;
  if (b && typeof b === 'object' && isNum(b.x) && isNum(b.y) && isNum(b.w) && isNum(b.h)) m.box = { x: clamp(b.x, 0, 1), y: clamp(b.y, 0, 1), w: clamp(b.w, 0, 1), h: clamp(b.h, 0, 1) };
  else delete m.box;
  const label = cutText(cleanText(src.label), 32);
  if (label) m.label = label;
  else delete m.label;
  const enums: [keyof MotionSpec, readonly string[]][] = [['mode', TYPE_MODES], ['backdrop', MOTION_BACKDROPS], ['layout', TYPE_LAYOUTS], ['callout', CALLOUT_STYLES], ['ui', APP_PIECES]];
  for (const [key, list] of enums) if (oneOf(list, src[key]) === undefined) delete m[key];
  if (!isMotionFont(src.font)) delete m.font;
  if (isNum(src.size)) m.size = clamp(src.size, 0.5, 1.8);
  else delete m.size;
  if (typeof src.behind !== 'boolean') delete m.behind;

  const out: GraphicSpec = { ...spec, motion: m };
  for (const key of ['text', 'title'] as const) if (typeof spec[key] === 'string') out[key] = cleanText(spec[key]);
  if (kind === 'chat' || kind === 'ui') {
    const items: GraphicItem[] = [];
    for (const it of Array.isArray(spec.items) ? spec.items : []) {
      if (!it || typeof it !== 'object') continue;
      const l = cutText(cleanText(it.label), 90);
      const value = isNum(it.value) ? it.value : undefined;
      if (!l && value === undefined) continue;
      items.push(value === undefined ? { label: l } : { label: l, value });
      if (items.length >= 6) break;
    }
    out.items = items;
  }
  const hasLabel = (out.items ?? []).some((it) => labelOf(it));
  if (kind === 'type' && !typeLines(out).length) return null;
  if (kind === 'chat' && !hasLabel) return null;
  if (kind === 'ui' && (m.ui ?? 'checklist') !== 'progress' && !hasLabel) return null;
  return out;
}

// ---- fast type templates ----

export interface TypeTemplate {
  id: string;
  name: string;
  hint: string;
  short: boolean;
  motion: MotionSpec;
}

export const TYPE_TEMPLATES: TypeTemplate[] = [
  { id: 'headline', name: 'Headline', hint: 'One big word, a small line above and one tucked under it, on black with a lit floor', short: false, motion: { backdrop: 'night', mode: 'rise', layout: 'hero' } },
  { id: 'behind', name: 'Behind you', hint: 'One huge word behind the person (or pet, or product) in your video', short: false, motion: { backdrop: 'none', mode: 'rise', layout: 'hero', behind: true, size: 1.8 } },
  { id: 'headline-video', name: 'Headline on video', hint: 'The same big word straight over your footage', short: false, motion: { backdrop: 'none', mode: 'rise', layout: 'hero' } },
  { id: 'soft', name: 'Soft title', hint: 'Bold title on soft petals, tiny labels at the top and bottom', short: false, motion: { backdrop: 'silk', mode: 'rise', layout: 'edges' } },
  { id: 'clean', name: 'Clean question', hint: 'Plain white, calm words', short: false, motion: { backdrop: 'studio', mode: 'rise', layout: 'center' } },
  { id: 'paper', name: 'Rolling list', hint: 'A line with a gap; choices roll through it in a chip', short: false, motion: { backdrop: 'paper', mode: 'swap', layout: 'center' } },
  { id: 'beam', name: 'Light streak', hint: 'Small words beside a streak of light', short: false, motion: { backdrop: 'beam', mode: 'rise', layout: 'center' } },
  { id: 'field', name: 'Colour pop', hint: 'One bold colour, punchy cards', short: false, motion: { backdrop: 'field', mode: 'cards', layout: 'center' } },
  { id: 'satin', name: 'Quiet black', hint: 'Black satin light, typed words', short: false, motion: { backdrop: 'satin', mode: 'typewriter', layout: 'center' } },
  { id: 'short-centre', name: 'Short: centre', hint: 'White words over you, centred, a small line under', short: true, motion: { backdrop: 'none', mode: 'rise', layout: 'center' } },
  { id: 'short-left', name: 'Short: left', hint: 'White words over you, from the left', short: true, motion: { backdrop: 'none', mode: 'rise', layout: 'left' } },
];

const GAP = '___';

export function applyTypePreset(spec: GraphicSpec, templateId: string): GraphicSpec {
  const tpl = TYPE_TEMPLATES.find((t) => t.id === templateId);
  if (!tpl) return spec;
  const old = motionOf(spec);
  const m: MotionSpec = { ...old };
  for (const k of ['bg', 'ink', 'accent', 'size', 'font', 'behind']) delete m[k];
  Object.assign(m, tpl.motion);
  let lines = Array.isArray(old.lines) ? [...old.lines] : typeLines(spec);
  if (m.mode === 'swap' && !lines.some((l) => l.includes(GAP))) lines = ['Edit it ___', ...(lines.length ? lines : ['in one tap', 'on your phone', 'with AI'])];
  else if (old.mode === 'swap' && m.mode !== 'swap' && lines.length) lines = lines.slice(1);
  m.lines = lines;
  if (m.layout === 'hero' && !m.kicker && !m.sub) m.kicker = 'Introducing';
  return { ...spec, kind: 'type', motion: m };
}

// ---- sound cues ----

export interface SoundCue {
  t: number;
  id: 'pop' | 'whoosh' | 'tick' | 'hit' | 'click';
}

// Characters typed: markup signs and white space are not counted.
export const typedLength = (text: string) => Array.from(plainText(text).replace(/\s+/g, '')).length;

export function motionSoundCues(spec: GraphicSpec, dur: number): SoundCue[] {
  const m = motionOf(spec);
  const cues: SoundCue[] = [];
  if (spec.kind === 'type') {
    const lines = typeLines(spec);
    const mode = m.mode ?? 'typewriter';
    const beats = mode === 'swap' ? Math.max(1, lines.length - 1) : Math.max(1, lines.length);
    const beat = dur / beats;
    const rowGap = Math.min(beat, (0.7 * dur) / Math.max(1, lines.length));
    if (mode === 'cards') {
      cues.push({ t: 0, id: 'pop' });
      for (let b = 1; b < beats; b++) cues.push({ t: b * beat, id: 'whoosh' });
    } else if (mode === 'swap') for (let b = 1; b < beats; b++) cues.push({ t: b * beat + 0.1, id: 'tick' });
    else if (mode === 'slam') lines.forEach((_, i) => cues.push({ t: i * rowGap + 0.15, id: 'hit' }));
    else if (mode === 'stack') lines.forEach((_, i) => cues.push({ t: i * Math.min(rowGap, 0.28), id: 'pop' }));
    else if (mode === 'pop') cues.push({ t: 0, id: 'pop' });
    else if (mode === 'prompt') {
      const chars = typedLength(lines.join(' '));
      const per = clamp((0.55 * dur) / Math.max(1, chars), 0.025, 0.06);
      cues.push({ t: 0.35 + chars * per + 0.25, id: 'click' });
    }
  } else if (spec.kind === 'callout') {
    const style = m.callout ?? 'click';
    if (style === 'click') {
      const pts = Array.isArray(m.at) && m.at.length ? m.at : [{ x: 0.5, y: 0.5 }];
      pts.forEach((p, k) => cues.push({ t: isNum(p.t) ? p.t : 0.4 + 1.2 * k, id: 'click' }));
    } else if (style !== 'spot') cues.push({ t: 0.15, id: 'tick' });
  } else if (spec.kind === 'chat') {
    for (const t of chatTimes(spec, dur)) cues.push({ t, id: 'pop' });
  } else if (spec.kind === 'ui') {
    const price = m.ui === 'price';
    for (const t of appPieceCueTimes(spec, dur)) cues.push({ t, id: price ? 'pop' : 'tick' });
  }
  return cues.filter((c) => c.t >= 0 && c.t < dur - 0.05).slice(0, 12);
}
