// Word kinds: the quotation, the numbered list and the name title (lower third).
import type { Ctx2D } from '../render/scene';
import { easeOutCubic, progressOf } from './ease';
import { bodyFont, bodySize, drawFadingText, drawGraphicTitle, formatValue, titleFont, titleSize, wrapLines, measure } from './lettering';
import { rectPath } from './painter';
import { isNum, itemsOf, labelOf, textOf, type GraphicContext, type GraphicSpec, type Rect } from './spec';

export function drawQuote(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): void {
  const text = textOf(spec);
  if (!text) return;
  const { S, t, L, up } = gc;
  const pad = 0.1 * Math.min(rect.w, rect.h);
  const innerW = rect.w - 2 * pad;
  const innerH = rect.h - 2 * pad;
  let size = titleSize(S, up ? 0.07 : 0.066);
  let lines: string[] = [];
  for (let step = 0; step <= 8; step++) {
    g.save();
    g.font = bodyFont(size);
    lines = wrapLines(g, text, innerW, 6);
    g.restore();
    if (lines.length * 1.25 * size < 0.62 * innerH || step === 8) break;
    const next = Math.max(0.06 * S, 0.9 * size);
    if (next === size) break;
    size = next;
  }
  const font = bodyFont(size);
  const lh = 1.25 * size;
  const by = typeof spec.by === 'string' ? spec.by.trim() : '';
  const bs = bodySize(S, 0.046);
  const markH = 1.2 * size;
  const blockH = markH + lines.length * lh + (by ? 1.6 * bs : 0);
  const cx = rect.x + rect.w / 2;
  const blockTop = rect.y + (rect.h - blockH) / 2;
  const firstY = blockTop + markH + lh / 2;
  const mark = easeOutCubic(progressOf(t, 0.05, 0.5));
  if (mark > 0) {
    // The marks of the glyph sit between 0.4 and 0.73 of the font size above its baseline.
    g.save();
    g.globalAlpha *= 0.9 * mark;
    g.font = titleFont(3.2 * size);
    g.textAlign = 'center';
    g.textBaseline = 'alphabetic';
    g.fillStyle = L.pal.accent;
    g.fillText('“', cx, blockTop + 2.38 * size - (1 - mark) * 0.5 * size);
    g.restore();
  }
  let k = 0;
  const space = measure(g, font, ' ');
  lines.forEach((ln, i) => {
    const words = ln.split(' ');
    const widths = words.map((w) => measure(g, font, w));
    const total = widths.reduce((a, b) => a + b, 0) + space * (words.length - 1);
    let x = cx - total / 2;
    const y = firstY + i * lh;
    words.forEach((w, j) => {
      drawFadingText(g, w, x, y, progressOf(t, 0.35 + 0.055 * k, 0.4), font, L.pal.ink, 'left');
      x += widths[j] + space;
      k++;
    });
  });
  if (by) {
    const who = `—  ${by.toLocaleUpperCase()}`;
    g.save();
    (g as { letterSpacing?: string }).letterSpacing = `${(0.12 * bs).toFixed(2)}px`;
    drawFadingText(g, who, cx, firstY + (lines.length - 0.5) * lh + 0.8 * bs, progressOf(t, 0.45 + 0.055 * k, 0.4), bodyFont(bs, 700), L.pal.accent, 'center');
    g.restore();
  }
}

export function drawList(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): void {
  const items = itemsOf(spec, 5);
  if (!items.length) return;
  const { S, t, L } = gc;
  const top = drawGraphicTitle(g, spec, rect, gc);
  const pad = 0.08 * Math.min(rect.w, rect.h);
  const innerX = rect.x + pad;
  const innerW = rect.w - 2 * pad;
  const freeH = rect.y + rect.h - pad - top;
  const rows = items.length;
  const row = Math.min(freeH / rows, 0.17 * S);
  const ns = Math.min(0.42 * row, titleSize(S, 0.07));
  const ls = Math.min(0.85 * ns, titleSize(S, 0.06));
  const y0 = top + (freeH - rows * row) / 2;
  const numW = measure(g, titleFont(ns), '00');
  const labelX = innerX + numW + 0.6 * ns;
  items.forEach((it, r) => {
    const start = 0.35 + 0.28 * r;
    const cy = y0 + (r + 0.5) * row;
    drawFadingText(g, String(r + 1).padStart(2, '0'), innerX, cy, progressOf(t, start, 0.45), titleFont(ns), L.pal.accent, 'left');
    const value = isNum(it.value) ? formatValue(it.value, { prefix: spec.prefix, unit: spec.unit, decimals: spec.decimals }) : '';
    const label = labelOf(it) + (value ? `  ${value}` : '');
    const font = bodyFont(ls, 700);
    g.save();
    g.font = font;
    const lines = wrapLines(g, label, innerX + innerW - labelX, 2);
    g.restore();
    lines.forEach((ln, i) => drawFadingText(g, ln, labelX, cy + (i - (lines.length - 1) / 2) * 1.15 * ls, progressOf(t, start + 0.05, 0.45), font, L.pal.ink, 'left'));
    if (r < rows - 1) {
      const grow = easeOutCubic(progressOf(t, start + 0.15, 0.5));
      if (grow > 0) {
        g.save();
        g.globalAlpha *= 0.16;
        g.fillStyle = L.pal.ink;
        g.fillRect(innerX, y0 + (r + 1) * row - 0.5, innerW * grow, Math.max(1, 0.0015 * S));
        g.restore();
      }
    }
  });
}

// The height placement reads to put a name title in the lower third.
export function lowerThirdHeight(spec: GraphicSpec, S: number): number {
  const a = titleSize(S, 0.058);
  const b = bodySize(S, 0.044);
  return typeof spec.by === 'string' && spec.by.trim() ? 1.25 * a + 1.45 * b + 0.5 * a : 1.9 * a;
}

export function drawLower(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): void {
  const name = textOf(spec);
  if (!name) return;
  const { S, t, L } = gc;
  const by = typeof spec.by === 'string' ? spec.by.trim() : '';
  const a = titleSize(S, 0.058);
  const b = bodySize(S, 0.044);
  const padding = 0.75 * a;
  const bar = Math.max(3, 0.006 * S);
  const h = lowerThirdHeight(spec, S);
  const widest = Math.max(measure(g, titleFont(a), name), by ? measure(g, bodyFont(b), by) : 0);
  const w = Math.min(rect.w, widest + 2 * padding + bar);
  const x = rect.x;
  const y = rect.y + rect.h - h;
  const grow = easeOutCubic(progressOf(t, 0, 0.5));
  if (grow <= 0) return;
  g.save();
  const box = rectPath(x, y, w * grow, h, Math.min(0.18 * h, 0.3 * a));
  g.fillStyle = L.pal.glass;
  g.fill(box);
  g.globalAlpha *= 0.22;
  g.strokeStyle = L.pal.ink;
  g.lineWidth = Math.max(1, 0.0015 * S);
  g.stroke(box);
  g.globalAlpha /= 0.22;
  g.clip(box);
  g.fillStyle = L.pal.accent;
  g.fillRect(x, y, bar, h);
  const tx = x + bar + padding;
  const under = L.tone === 'light' ? '#ffffff' : L.unders[0];
  drawFadingText(g, name, tx, y + (by ? 0.9 * a : 0.95 * a), progressOf(t, 0.2, 0.45), titleFont(a), L.pal.ink, 'left', false, under);
  if (by) drawFadingText(g, by, tx, y + 1.5 * a + 0.72 * b, progressOf(t, 0.35, 0.45), bodyFont(b), L.pal.dim, 'left', false, under);
  g.restore();
}
