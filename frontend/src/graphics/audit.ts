// The layout audit: while recording, texts drawn at full opacity and bars note their boxes, and
// the graphics lint turns the recording into problem messages.
import { contrastRatio, isHexColour } from './colour';
import { currentLook, neededRatio } from './current';
import type { Ctx2D } from '../render/scene';

export interface AuditText {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
  size: number;
  ratio: number;
  need: number;
  text: string;
}

export interface AuditBox {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export interface LayoutAudit {
  texts: AuditText[];
  shapes: AuditBox[];
}

const MAX_ENTRIES = 2000;
let recording: LayoutAudit | null = null;

export function startLayoutAudit(): void {
  recording = { texts: [], shapes: [] };
}

export function endLayoutAudit(): LayoutAudit {
  const r = recording ?? { texts: [], shapes: [] };
  recording = null;
  return r;
}

export const auditing = () => recording !== null;

const full = (r: LayoutAudit) => r.texts.length + r.shapes.length >= MAX_ENTRIES;

// The box in frame pixels through the context's transform.
function frameBox(g: Ctx2D, x0: number, y0: number, x1: number, y1: number): AuditBox {
  const m = g.getTransform();
  if (m.a === 1 && m.b === 0 && m.c === 0 && m.d === 1) return { x0: x0 + m.e, y0: y0 + m.f, x1: x1 + m.e, y1: y1 + m.f };
  const xs: number[] = [];
  const ys: number[] = [];
  for (const [x, y] of [[x0, y0], [x1, y0], [x0, y1], [x1, y1]]) {
    xs.push(m.a * x + m.c * y + m.e);
    ys.push(m.b * x + m.d * y + m.f);
  }
  return { x0: Math.min(...xs), y0: Math.min(...ys), x1: Math.max(...xs), y1: Math.max(...ys) };
}

// Uses the context's font, alignment and baseline as they are set for the draw.
export function auditText(g: Ctx2D, text: string, x: number, y: number, size: number, colour: string, against?: string): void {
  if (!recording || full(recording) || !text) return;
  const w = g.measureText(text).width;
  const a = g.textAlign;
  const left = a === 'center' ? x - w / 2 : a === 'right' || a === 'end' ? x - w : x;
  const middle = g.textBaseline === 'middle';
  const top = middle ? y - 0.5 * size : y - 0.74 * size;
  const bottom = middle ? y + 0.5 * size : y + 0.06 * size;
  const need = neededRatio(size);
  const unders = against ? [against] : currentLook().unders;
  const ratio = isHexColour(colour) ? Math.min(...unders.map((u) => contrastRatio(colour, u))) : need;
  recording.texts.push({ ...frameBox(g, left, top, left + w, bottom), size, ratio, need, text });
}

export function auditShape(g: Ctx2D, x0: number, y0: number, x1: number, y1: number): void {
  if (!recording || full(recording)) return;
  recording.shapes.push(frameBox(g, x0, y0, x1, y1));
}

const area = (b: AuditBox) => Math.max(0, b.x1 - b.x0) * Math.max(0, b.y1 - b.y0);
const overlapArea = (a: AuditBox, b: AuditBox) =>
  Math.max(0, Math.min(a.x1, b.x1) - Math.max(a.x0, b.x0)) * Math.max(0, Math.min(a.y1, b.y1) - Math.max(a.y0, b.y0));

export function auditMessages(rec: LayoutAudit, width: number, height: number): string[] {
  const out: string[] = [];
  const short = Math.min(width, height);
  const q = (s: string) => `"${s}"`;
  rec.texts.forEach((t, i) => {
    if (t.x0 < -2 || t.y0 < -2 || t.x1 > width + 2 || t.y1 > height + 2) out.push(`off frame: ${q(t.text)}`);
    if (t.size < 0.052 * short - 1) out.push(`too small (${Math.round(t.size)} px): ${q(t.text)}`);
    if (t.ratio < t.need - 0.05) out.push(`low contrast ${t.ratio.toFixed(1)}:1: ${q(t.text)}`);
    for (let j = i + 1; j < rec.texts.length; j++) {
      const o = rec.texts[j];
      const small = Math.min(area(t), area(o));
      if (small > 0 && overlapArea(t, o) > 0.04 * small) out.push(`overlap: ${q(t.text)} / ${q(o.text)}`);
    }
    const own = area(t);
    for (const s of rec.shapes) if (own > 0 && overlapArea(t, s) > 0.08 * own) out.push(`on a bar: ${q(t.text)}`);
  });
  return out;
}
