// Small text helpers shared by the caption, card and brand painters.
import { fontById, FONT_FALLBACKS } from '../edit/formats';
import type { StyleOptions } from '../edit/options';
import type { Ctx2D } from '../render/scene';
import { roundRectPath } from './painter';

export function fontText(weight: number, px: number, family: string): string {
  return `${weight} ${px}px "${family}", ${FONT_FALLBACKS.join(', ')}`;
}

export function captionFont(opts: StyleOptions) {
  return fontById(opts.font);
}

export function accentOf(opts: StyleOptions): string {
  return typeof opts.accent === 'string' && /^#[0-9a-fA-F]{6}$/.test(opts.accent) ? opts.accent : '#FFE14D';
}

export function roundRect(g: Ctx2D, x: number, y: number, w: number, h: number, r: number): void {
  g.beginPath();
  roundRectPath(g, x, y, w, h, r);
}

// Greedy wrapping by measured width; lines past the limit are dropped.
export function wrapLines(g: Ctx2D, text: string, maxWidth: number, maxLines: number): string[] {
  const words = text.split(/\s+/).filter(Boolean);
  const lines: string[] = [];
  let line = '';
  for (const w of words) {
    const next = line ? line + ' ' + w : w;
    if (line && g.measureText(next).width > maxWidth) {
      lines.push(line);
      line = w;
    } else line = next;
  }
  if (line) lines.push(line);
  return lines.slice(0, maxLines);
}

export function widest(g: Ctx2D, lines: string[]): number {
  let m = 0;
  for (const l of lines) m = Math.max(m, g.measureText(l).width);
  return m;
}
