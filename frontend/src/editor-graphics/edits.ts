// Changes the data and motion editors make to a graphic: each returns a new spec.
import type { BoardLink, GraphicItem, GraphicSpec } from '../graphics/spec';
import { motionOf, type MotionSpec, type TypeTemplate } from '../graphics/motionspec';

// A value field: blank or not a number clears the value; it never stores NaN.
export function readNumber(text: string): number | undefined {
  const t = text.trim().replace(',', '.');
  if (!t) return undefined;
  const v = Number(t);
  return Number.isFinite(v) ? v : undefined;
}

export function setField(spec: GraphicSpec, key: string, value: unknown): GraphicSpec {
  const out: GraphicSpec = { ...spec };
  if (value === undefined || value === '') delete out[key];
  else out[key] = value;
  return out;
}

export function setItem(spec: GraphicSpec, i: number, patch: Partial<GraphicItem>): GraphicSpec {
  const list = [...(spec.items ?? [])];
  const item: GraphicItem = { ...list[i], ...patch };
  for (const k of Object.keys(patch)) if (item[k] === undefined) delete item[k];
  list[i] = item;
  return { ...spec, items: list };
}

// Removing item n drops the board links that touch it and renumbers those above it.
export function removeItem(spec: GraphicSpec, n: number): GraphicSpec {
  const items = (spec.items ?? []).filter((_, i) => i !== n);
  const out: GraphicSpec = { ...spec, items };
  if (Array.isArray(spec.links)) {
    const shift = (k: number) => (k > n ? k - 1 : k);
    out.links = spec.links.filter((l) => l.a !== n && l.b !== n).map((l): BoardLink => ({ ...l, a: shift(l.a), b: shift(l.b) }));
  }
  if (typeof spec.hub === 'number') {
    if (spec.hub === n) out.hub = 0;
    else out.hub = spec.hub > n ? spec.hub - 1 : spec.hub;
  }
  if (Array.isArray(spec.times)) out.times = spec.times.filter((_, i) => i !== n);
  return out;
}

export const itemLimit = (spec: GraphicSpec) => (spec.kind === 'board' ? 8 : 5);
export const canAddItem = (spec: GraphicSpec) => (spec.items?.length ?? 0) < itemLimit(spec);

// A new item; on a board it is linked from the hub.
export function addItem(spec: GraphicSpec): GraphicSpec {
  if (!canAddItem(spec)) return spec;
  const items = [...(spec.items ?? []), { label: spec.kind === 'board' ? 'Idea' : 'Label' }];
  const out: GraphicSpec = { ...spec, items };
  if (spec.kind === 'board') out.links = [...(spec.links ?? []), { a: typeof spec.hub === 'number' ? spec.hub : 0, b: items.length - 1 }];
  if (Array.isArray(spec.times)) out.times = [...spec.times, NaN];
  return out;
}

// ---- motion ----

export function setMotion(spec: GraphicSpec, patch: Partial<MotionSpec>): GraphicSpec {
  const m: MotionSpec = { ...motionOf(spec), ...patch };
  for (const k of Object.keys(patch)) if (m[k] === undefined || m[k] === '') delete m[k];
  return { ...spec, motion: m };
}

export const MOST_MESSAGES = 6;
export const canAddMessage = (spec: GraphicSpec) => (spec.items?.length ?? 0) < MOST_MESSAGES;

// A new message goes on the left when the count is odd, else on the right.
export function addMessage(spec: GraphicSpec): GraphicSpec {
  const n = spec.items?.length ?? 0;
  if (n >= MOST_MESSAGES) return spec;
  return { ...spec, items: [...(spec.items ?? []), { label: 'Message', value: n % 2 === 1 ? 0 : 1 }] };
}

export const toggleSide = (spec: GraphicSpec, i: number) => setItem(spec, i, { value: spec.items?.[i]?.value === 1 ? 0 : 1 });

// App pieces: choosing one replaces title, items and value by its starter.
export const APP_PIECE_STARTERS: Record<string, { name: string; title: string; items: string[]; value?: number }> = {
  checklist: { name: 'Checklist', title: 'Getting it ready', items: ['Cut the pauses', 'Add captions', 'Pick the music'] },
  progress: { name: 'Progress bar', title: 'Making your video', items: ['Working', 'Done'], value: 100 },
  files: { name: 'Files', title: 'Reading your files', items: ['sales_deck.pdf', 'report.xlsx', 'notes.docx'] },
  price: { name: 'Price change', title: 'Now only', items: ['$29', '$9'] },
};

export function chooseAppPiece(spec: GraphicSpec, ui: string): GraphicSpec {
  const s = APP_PIECE_STARTERS[ui];
  if (!s) return spec;
  const out: GraphicSpec = { ...spec, title: s.title, items: s.items.map((label) => ({ label })), motion: { ...motionOf(spec), ui: ui as MotionSpec['ui'] } };
  if (s.value === undefined) delete out.value;
  else out.value = s.value;
  return out;
}

export const canAddAppItem = (spec: GraphicSpec) => {
  const ui = motionOf(spec).ui ?? 'checklist';
  return (ui === 'checklist' || ui === 'files') && (spec.items?.length ?? 0) < 6;
};

// Callouts: the box kinds get a box around the point when they have none.
export function chooseCallout(spec: GraphicSpec, callout: string): GraphicSpec {
  const m = motionOf(spec);
  const patch: Partial<MotionSpec> = { callout: callout as MotionSpec['callout'] };
  if ((callout === 'circle' || callout === 'highlight' || callout === 'spot') && !m.box) {
    const p = m.at?.[0] ?? { x: 0.5, y: 0.5 };
    patch.box = { x: Math.max(0, p.x - 0.15), y: Math.max(0, p.y - 0.06), w: 0.3, h: 0.12 };
  }
  return setMotion(spec, patch);
}

export const DEFAULT_POINT = { x: 0.5, y: 0.5, t: 0.6 };
export const DEFAULT_BOX = { x: 0.35, y: 0.44, w: 0.3, h: 0.12 };

export function setFirstPoint(spec: GraphicSpec, patch: Partial<{ x: number; y: number; t: number }>): GraphicSpec {
  const at = [...(motionOf(spec).at ?? [])];
  at[0] = { ...DEFAULT_POINT, ...at[0], ...patch };
  return setMotion(spec, { at });
}

// "Click at the playhead": the first point's time is the playhead's time in the graphic.
export const clickTimeAt = (playhead: number, clipAt: number, dur: number) => Math.min(Math.max(0, dur - 0.3), Math.max(0, playhead - clipAt));

export function anotherClick(spec: GraphicSpec, t: number): GraphicSpec {
  const at = [...(motionOf(spec).at ?? [])];
  if (at.length >= 8) return spec;
  const last = at[at.length - 1] ?? DEFAULT_POINT;
  at.push({ x: last.x, y: Math.min(1, last.y + 0.1), t });
  return setMotion(spec, { at });
}

export function setBox(spec: GraphicSpec, patch: Partial<typeof DEFAULT_BOX>): GraphicSpec {
  return setMotion(spec, { box: { ...DEFAULT_BOX, ...motionOf(spec).box, ...patch } });
}

// Kinetic text: at most 8 lines, one per row of the text area.
export const linesOf = (text: string) => text.split(/\r?\n/).map((l) => l.trim()).filter(Boolean).slice(0, 8);

// ---- kinetic text ----

// A stored "glow" is night; no backdrop is the studio.
export const backdropOf = (m: MotionSpec) => (m.backdrop === 'glow' ? 'night' : (m.backdrop ?? 'studio'));
export const letterDefault = (m: MotionSpec) => (!m.mode || m.mode === 'typewriter' || m.mode === 'prompt' ? 'sans' : 'heavy');

export function templateChosen(m: MotionSpec, t: TypeTemplate): boolean {
  const want = t.motion;
  return (
    backdropOf(m) === (want.backdrop ?? 'studio') &&
    (m.mode ?? 'typewriter') === (want.mode ?? 'typewriter') &&
    (m.layout ?? 'center') === (want.layout ?? 'center') &&
    !!m.behind === !!want.behind
  );
}

// The line under "Behind the subject": the finder's progress, else what this build can do.
export function behindLine(on: boolean, ready: boolean | null, status: string): string {
  if (status) return status;
  if (ready === false) return 'The subject finder is not part of this build, so the words stay in front here.';
  return on ? 'The person, pet or product stands in front of the words.' : 'Put the words behind the person, pet or product.';
}

