// The readability check: a graphic drawn offscreen at the output size, its layout audited for text
// that is too small, too faint, clipped or overlapping; and the shortening that tries to fix it.
import type { TimelineClip } from '../edit/model';
import { auditMessages, endLayoutAudit, startLayoutAudit } from '../graphics/audit';
import { boardNodeTimes } from '../graphics/board';
import { labelOf, type GraphicSpec } from '../graphics/spec';
import { cleanGraphic } from './catalogue';
import { drawGraphicClip } from './drawclip';

let canvas: OffscreenCanvas | HTMLCanvasElement | null = null;

function auditContext(W: number, H: number): CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null {
  if (!canvas) canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(W, H) : typeof document !== 'undefined' ? document.createElement('canvas') : null;
  if (!canvas) return null;
  canvas.width = W;
  canvas.height = H;
  return canvas.getContext('2d') as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
}

export function graphicFaults(spec: GraphicSpec, style: unknown, W: number, H: number, length: number): string[] {
  const g = auditContext(W, H);
  if (!g) return [];
  const clip: TimelineClip = { id: 'audit', kind: 'gfx', at: 0, dur: length, gfx: spec };
  const place = (y: number, h: number) => Math.min(Math.max(y - h / 2, 0.06 * H), 0.9 * H - h);
  const end = length - 0.35;
  const times = spec.kind === 'board' ? [...boardNodeTimes(spec, length).map((t) => Math.min(end, t + 0.6)), end] : [end];
  const faults: string[] = [];
  times.forEach((t, i) => {
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, W, H);
    startLayoutAudit();
    try {
      drawGraphicClip(g, W, H, t, clip, style, place, null);
    } finally {
      const messages = auditMessages(endLayoutAudit(), W, H);
      const last = i === times.length - 1;
      for (const m of messages) if (last || /small|contrast/.test(m)) faults.push(m);
    }
  });
  return [...new Set(faults)];
}

const firstWords = (text: string, words: number, chars: number) => Array.from(text.split(/\s+/).slice(0, words).join(' ')).slice(0, chars).join('').trim();

function withLabels(spec: GraphicSpec, words: number, chars: number): GraphicSpec {
  if (!spec.items) return spec;
  return { ...spec, items: spec.items.map((it) => (labelOf(it) ? { ...it, label: firstWords(labelOf(it), words, chars) } : it)) };
}

// Shorter versions, each built on the one before.
const STEPS: ((s: GraphicSpec) => GraphicSpec)[] = [
  (s) => s,
  (s) => withLabels(s, 3, 22),
  (s) => {
    const n = s.items?.length ?? 0;
    const keep = Math.max(s.kind === 'board' ? 3 : 2, Math.min(4, n));
    const out: GraphicSpec = { ...s, items: s.items?.slice(0, keep) };
    if (!s.items) delete out.items;
    if (typeof s.title === 'string') out.title = firstWords(s.title, 4, 28);
    return out;
  },
  (s) => {
    const out = withLabels(s, 2, 16);
    delete out.title;
    return out;
  },
];

export type FaultCheck = (spec: GraphicSpec, style: unknown, W: number, H: number, length: number) => string[];

export function makeReadable(spec: GraphicSpec, style: unknown, W: number, H: number, length: number, check: FaultCheck = graphicFaults): { g: GraphicSpec | null; faults: string[] } {
  let current = spec;
  let faults: string[] = [];
  for (const step of STEPS) {
    // A shortening that leaves too little to show keeps the version before it.
    current = cleanGraphic(step(current)) ?? current;
    faults = check(current, style, W, H, length);
    if (!faults.length) return { g: current, faults };
  }
  return { g: null, faults };
}
