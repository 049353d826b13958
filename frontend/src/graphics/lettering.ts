// Text of the look painter: fonts and size floors, fitting and wrapping, fading and headline text,
// the graphic title, and number formatting. Every text colour is kept readable on its background.
import { FONT_FALLBACKS } from '../edit/formats';
import type { Ctx2D } from '../render/scene';
import { auditText } from './audit';
import { fillTextWithShadow } from './blur';
import { currentLook, fontPx, textColour } from './current';
import { easeOutCubic, progressOf } from './ease';
import { darken, lighten } from './painter';
import { isNum, labelOf, type GraphicContext, type GraphicItem, type GraphicSpec, type Rect } from './spec';
import { drawCachedText } from './sprites';

const FALLBACK = FONT_FALLBACKS.join(', ');

export const titleFont = (size: number) => `800 ${size}px "${currentLook().font}", ${FALLBACK}`;
export const bodyFont = (size: number, weight = 600) => `${weight} ${size}px "Inter", ${FALLBACK}`;

export const titleSize = (S: number, f = 0.06) => Math.max(0.06 * S, f * S);
export const bodySize = (S: number, f = 0.05) => Math.max(0.052 * S, f * S);

export type FontMaker = (size: number) => string;

export function fitFontSize(g: Ctx2D, text: string, font: FontMaker, size: number, maxWidth: number, floor: number): number {
  g.font = font(size);
  const w = g.measureText(text).width;
  if (w <= maxWidth || !(w > 0)) return size;
  return Math.max(floor, (size * maxWidth) / w);
}

// Greedy lines with the context's font; an over-long word keeps a line of its own. Past the limit
// the last kept line loses its last word for an ellipsis.
export function wrapLines(g: Ctx2D, text: string, maxWidth: number, maxLines = 3): string[] {
  const words = String(text ?? '').split(/\s+/).filter(Boolean);
  const lines: string[] = [];
  let line = '';
  for (const w of words) {
    const next = line ? `${line} ${w}` : w;
    if (line && g.measureText(next).width > maxWidth) {
      lines.push(line);
      line = w;
    } else line = next;
  }
  if (line) lines.push(line);
  const limit = Math.max(1, Math.floor(maxLines));
  if (lines.length <= limit) return lines;
  const kept = lines.slice(0, limit);
  const last = kept[limit - 1].split(' ');
  kept[limit - 1] = (last.length > 1 ? last.slice(0, -1).join(' ') : last[0]) + '…';
  return kept;
}

// Fades and rises into place with its progress; recorded for the audit once fully in.
export function drawFadingText(g: Ctx2D, text: string, x: number, y: number, progress: number, font: string, colour: string, align: CanvasTextAlign = 'left', shadow = true, against?: string): void {
  if (!text || !(progress > 0.001)) return;
  const L = currentLook();
  const e = easeOutCubic(progress);
  const size = fontPx(font);
  const c = textColour(colour, size, against);
  g.save();
  g.font = font;
  g.textAlign = align;
  g.textBaseline = 'middle';
  g.globalAlpha *= e;
  const yy = y + (1 - e) * 0.35 * size;
  if (shadow && L.tone === 'dark' && L.mode !== 'chalk') {
    drawCachedText(g, `fade|${c}`, text, x, yy, 0.4 * size + 2, (s) => fillTextWithShadow(s, text, 0, 0, c, 'rgba(0,0,0,0.35)', 0.25 * size, 0, 2));
  } else {
    g.fillStyle = c;
    g.fillText(text, x, yy);
  }
  if (progress >= 0.999 && g.globalAlpha > 0.98) auditText(g, text, x, yy, size, c, against);
  if (L.mode === 'chalk') {
    g.globalAlpha *= 0.3;
    g.fillStyle = c;
    g.fillText(text, x + 0.02 * size, yy - 0.015 * size);
  }
  g.restore();
}

// A large title line on an alphabetic baseline, dressed for the render mode.
export function drawHeadline(g: Ctx2D, text: string, x: number, y: number, size: number, align: CanvasTextAlign = 'left', alpha = 1, colour?: string): void {
  if (!text || !(size > 0) || !(alpha > 0)) return;
  const L = currentLook();
  const c = textColour(colour ?? L.pal.ink, size);
  g.save();
  g.font = titleFont(size);
  g.textAlign = align;
  g.textBaseline = 'alphabetic';
  g.globalAlpha *= alpha;
  const key = `head|${L.mode}|${L.tone}|${L.soft}|${c}|${colour ? 1 : 0}`;
  switch (L.mode) {
    case 'glow':
      drawCachedText(g, key, text, x, y, 0.9 * size, (s) => {
        const gr = s.createLinearGradient(0, -0.8 * size, 0, 0);
        if (colour) {
          gr.addColorStop(0, lighten(c, 0.1));
          gr.addColorStop(1, c);
        } else {
          gr.addColorStop(0, '#ffffff');
          gr.addColorStop(0.6, '#f0f3f6');
          gr.addColorStop(1, '#b8c1cb');
        }
        fillTextWithShadow(s, text, 0, 0, gr, 'rgba(0,0,0,0.3)', 0.5 * size, 0, 0.08 * size);
        fillTextWithShadow(s, text, 0, 0, gr, 'rgba(0,0,0,0.4)', 0.15 * size, 0, 0.03 * size);
      });
      break;
    case '3d': {
      const n = Math.max(3, Math.round(0.07 * size));
      const side = L.tone === 'light' ? darken(colour ? c : L.pal.accent, 0.2) : darken(c, 0.45);
      drawCachedText(g, key, text, x, y, 1.6 * n + 0.35 * size, (s) => {
        fillTextWithShadow(s, text, 0.6 * n, n, side, 'rgba(10,20,40,0.3)', 0.18 * size, 0, 0.1 * size);
        for (let k = n; k >= 1; k--) {
          s.fillStyle = darken(side, (0.06 * k) / n);
          s.fillText(text, 0.6 * k, k);
        }
        const gr = s.createLinearGradient(0, -0.8 * size, 0, 0);
        gr.addColorStop(0, L.tone === 'light' ? lighten(c, 0.08) : c);
        gr.addColorStop(1, c);
        s.fillStyle = gr;
        s.fillText(text, 0, 0);
      });
      break;
    }
    case 'flat':
      if (L.soft)
        drawCachedText(g, key, text, x, y, 0.25 * size, (s) => fillTextWithShadow(s, text, 0, 0, c, 'rgba(60,40,30,0.14)', 0.12 * size, 0, 0.04 * size));
      else {
        g.fillStyle = c;
        g.fillText(text, x, y);
      }
      break;
    case 'sketch':
      g.fillStyle = c;
      g.fillText(text, x, y);
      g.globalAlpha *= 0.25;
      g.fillText(text, x + 0.015 * size, y + 0.01 * size);
      g.globalAlpha /= 0.25;
      break;
    default:
      g.fillStyle = c;
      g.globalAlpha *= 0.92;
      g.fillText(text, x, y);
      g.globalAlpha *= 0.3 / 0.92;
      g.fillText(text, x + 0.012 * size, y - 0.01 * size);
      g.globalAlpha /= 0.3;
  }
  if (g.globalAlpha > 0.98) auditText(g, text, x, y, size, c);
  g.restore();
}

// Body text fitted to a width (down to the body floor), wrapped when still too wide; answers its height.
export function drawFittedText(g: Ctx2D, text: string, x: number, y: number, size: number, maxWidth: number, S: number, progress: number, colour: string, align: CanvasTextAlign = 'center', weight = 600, maxLines = 2, against?: string): number {
  if (!text) return 0;
  g.save();
  const font = (s: number) => bodyFont(s, weight);
  const sz = fitFontSize(g, text, font, size, maxWidth, 0.052 * S);
  g.font = font(sz);
  const lines = g.measureText(text).width > maxWidth ? wrapLines(g, text, maxWidth, maxLines) : [text];
  g.restore();
  lines.forEach((l, i) => drawFadingText(g, l, x, y + i * 1.18 * sz, progress, font(sz), colour, align, true, against));
  return lines.length * 1.18 * sz;
}

// The graphic's title, centred at the top with a growing accent underline; answers the content top.
export function drawGraphicTitle(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): number {
  const p = 0.08 * Math.min(rect.w, rect.h);
  const title = typeof spec.title === 'string' ? spec.title.trim() : '';
  if (!title) return rect.y + p;
  const L = gc.L;
  g.save();
  const size = fitFontSize(g, title, titleFont, titleSize(gc.S, gc.up ? 0.07 : 0.066), 0.86 * rect.w, 0.06 * gc.S);
  g.font = titleFont(size);
  const lines = g.measureText(title).width > 0.86 * rect.w ? wrapLines(g, title, 0.86 * rect.w, 2) : [title];
  g.restore();
  const cx = rect.x + rect.w / 2;
  let ly = rect.y + p + 0.6 * size;
  for (let i = 0; i < lines.length; i++) {
    drawFadingText(g, lines[i], cx, ly, progressOf(gc.t, 0.05, 0.5), titleFont(size), L.pal.ink, 'center');
    if (i < lines.length - 1) ly += 1.15 * size;
  }
  const b = ly + 1.15 * size;
  const uw = 1.4 * size * easeOutCubic(progressOf(gc.t, 0.3, 0.5));
  if (uw > 0.5) {
    g.save();
    g.fillStyle = L.pal.accent;
    g.fillRect(cx - uw / 2, b - 0.25 * size, uw, Math.max(2, 0.08 * size));
    g.restore();
  }
  return b + 0.5 * size;
}

// ---- numbers ----

const formats = new Map<number, Intl.NumberFormat>();
const near = (a: number, b: number) => Math.abs(a - b) < 1e-9;

export function defaultDecimals(v: number): number {
  if (near(v, Math.round(v))) return 0;
  if (near(v * 10, Math.round(v * 10))) return 1;
  return 2;
}

export function formatNumber(value: number, decimals?: number | null): string {
  const v = Number.isFinite(value) ? value : 0;
  const d = typeof decimals === 'number' && Number.isFinite(decimals) ? Math.max(0, Math.min(2, Math.round(decimals))) : defaultDecimals(v);
  let f = formats.get(d);
  if (!f) formats.set(d, (f = new Intl.NumberFormat('en-US', { minimumFractionDigits: d, maximumFractionDigits: d })));
  return f.format(v);
}

const TIGHT_UNIT = /^[%x×°]/;

export const unitGap = (unit: string) => (unit && !TIGHT_UNIT.test(unit) ? ' ' : '');

export function formatValue(value: number | null | undefined, o: { prefix?: string; decimals?: number | null; unit?: string } = {}): string {
  if (typeof value !== 'number' || !Number.isFinite(value)) return '';
  const unit = typeof o.unit === 'string' ? o.unit : '';
  return (o.prefix ?? '') + formatNumber(value, o.decimals) + unitGap(unit) + unit;
}

// The width of a text in a font, leaving the context's font as it was.
export function measure(g: Ctx2D, font: string, text: string): number {
  g.save();
  g.font = font;
  const w = g.measureText(text).width;
  g.restore();
  return w;
}

// A label with its formatted value after a middle dot.
export const labelWithValue = (spec: GraphicSpec, it: GraphicItem) =>
  labelOf(it) + (isNum(it.value) ? ` · ${formatValue(it.value, { prefix: spec.prefix, unit: spec.unit, decimals: spec.decimals })}` : '');

export function wrapIn(g: Ctx2D, font: string, text: string, width: number, lines: number): string[] {
  g.save();
  g.font = font;
  const out = wrapLines(g, text, width, lines);
  g.restore();
  return out;
}

// Lines of text centred on (x, y).
export function drawBlock(g: Ctx2D, lines: string[], x: number, y: number, size: number, progress: number, font: string, colour: string, align: CanvasTextAlign = 'center', shadow = true, against?: string): void {
  lines.forEach((ln, i) => drawFadingText(g, ln, x, y + (i - (lines.length - 1) / 2) * 1.18 * size, progress, font, colour, align, shadow, against));
}

