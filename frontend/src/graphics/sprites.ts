// Shadowed text and shapes drawn once into a small canvas and copied every frame after: a large
// canvas shadow costs tens of milliseconds a draw at 1080p.
import { makeCanvas, type AnyCanvas } from '../media/filters';
import type { Ctx2D } from '../render/scene';
import { noShadow } from './current';

interface Sprite {
  c: AnyCanvas;
  ox: number;
  oy: number;
  px: number;
}

const BUDGET = 24_000_000;
const MAX_SPRITES = 600;
const cache = new Map<string, Sprite>();
let pixels = 0;

function evictFor(px: number): void {
  for (const [k, s] of cache) {
    if (pixels + px <= BUDGET && cache.size < MAX_SPRITES) break;
    cache.delete(k);
    pixels -= s.px;
  }
}

export function clearSprites(): void {
  cache.clear();
  pixels = 0;
}

export const spriteCount = () => cache.size;

// A sprite w x h whose anchor sits at (ox, oy); paint draws with the anchor at the origin.
function spriteOf(key: string, w: number, h: number, ox: number, oy: number, paint: (c: Ctx2D) => void): Sprite | null {
  const hit = cache.get(key);
  if (hit) {
    cache.delete(key);
    cache.set(key, hit);
    return hit;
  }
  const cw = Math.max(1, Math.ceil(w));
  const ch = Math.max(1, Math.ceil(h));
  const px = cw * ch;
  if (px > BUDGET / 4) return null;
  evictFor(px);
  const c = makeCanvas(cw, ch);
  const g = c.getContext('2d') as Ctx2D | null;
  if (!g) return null;
  g.translate(ox, oy);
  paint(g);
  const s = { c, ox, oy, px };
  cache.set(key, s);
  pixels += px;
  return s;
}

// Whole device pixels where the transform only moves, so a copied sprite stays as sharp as the text.
function drawAt(g: Ctx2D, s: Sprite, x: number, y: number): void {
  const m = g.getTransform();
  let dx = x - s.ox;
  let dy = y - s.oy;
  if (m.a === 1 && m.b === 0 && m.c === 0 && m.d === 1) {
    dx = Math.round(dx + m.e) - m.e;
    dy = Math.round(dy + m.f) - m.f;
  }
  g.save();
  noShadow(g);
  g.drawImage(s.c as CanvasImageSource, dx, dy);
  g.restore();
}

// No sprite (the font has not loaded, or the sprite would be too large): paint in place.
function paintAt(g: Ctx2D, x: number, y: number, paint: (c: Ctx2D) => void): void {
  g.save();
  g.translate(x, y);
  paint(g);
  g.restore();
}

type FontSet = { check(font: string, text?: string): boolean };
const ready = new Set<string>();
const INDIC = /[\u0900-\u097F\u0B80-\u0BFF\u0D00-\u0D7F]/;

// A sprite of text drawn before its face has loaded would keep the fall-back face. Only the first
// family counts (the scripts' fall-backs load when a text needs them), unless the text is in one of
// those scripts.
export function fontReady(font: string, text = ''): boolean {
  const indic = INDIC.test(text);
  const asked = indic ? font : font.split(',')[0];
  const key = indic ? `${asked}|${text}` : asked;
  if (ready.has(key)) return true;
  const fonts = (globalThis as { document?: { fonts?: FontSet } }).document?.fonts ?? (globalThis as { fonts?: FontSet }).fonts;
  let ok = true;
  try {
    if (fonts && typeof fonts.check === 'function') ok = fonts.check(asked, indic ? text : undefined);
  } catch {
    ok = true;
  }
  if (ok) ready.add(key);
  return ok;
}

export interface TextBox {
  left: number;
  right: number;
  up: number;
  down: number;
}

// The extent of a text around its anchor with the context's font, alignment and baseline.
export function textBox(g: Ctx2D, text: string): TextBox {
  const m = g.measureText(text);
  const left = Number.isFinite(m.actualBoundingBoxLeft) ? m.actualBoundingBoxLeft : 0;
  const right = Number.isFinite(m.actualBoundingBoxRight) ? m.actualBoundingBoxRight : m.width;
  const up = Number.isFinite(m.actualBoundingBoxAscent) ? m.actualBoundingBoxAscent : 0;
  const down = Number.isFinite(m.actualBoundingBoxDescent) ? m.actualBoundingBoxDescent : 0;
  return { left, right, up, down };
}

// Draws a text whose painting is costly (shadows, extrusions) at (x, y) through a sprite. paint
// draws the text at the origin with the context's font, alignment and baseline (and letter spacing)
// already set; margin is how far shadows and extrusions reach beyond the glyphs.
export function drawCachedText(g: Ctx2D, key: string, text: string, x: number, y: number, margin: number, paint: (c: Ctx2D) => void): void {
  const font = g.font;
  const spacing = (g as { letterSpacing?: string }).letterSpacing ?? '0px';
  if (!fontReady(font, text)) return paintAt(g, x, y, paint);
  const b = textBox(g, text);
  const mg = Math.ceil(Math.max(0, margin)) + 2;
  const ox = Math.ceil(b.left) + mg;
  const oy = Math.ceil(b.up) + mg;
  const w = ox + Math.ceil(b.right) + mg;
  const h = oy + Math.ceil(b.down) + mg;
  const align = g.textAlign;
  const base = g.textBaseline;
  const full = `${key}|${font}|${align}|${base}|${spacing}|${text}`;
  const s = spriteOf(full, w, h, ox, oy, (c) => {
    c.font = font;
    c.textAlign = align;
    c.textBaseline = base;
    if (spacing !== '0px') (c as { letterSpacing?: string }).letterSpacing = spacing;
    paint(c);
  });
  if (s) drawAt(g, s, x, y);
  else paintAt(g, x, y, paint);
}

// The same for a shape: the box (relative to the anchor) it and its shadow cover.
export function drawCachedShape(g: Ctx2D, key: string, x: number, y: number, box: TextBox, paint: (c: Ctx2D) => void): void {
  const ox = Math.ceil(box.left) + 2;
  const oy = Math.ceil(box.up) + 2;
  const s = spriteOf(key, ox + Math.ceil(box.right) + 2, oy + Math.ceil(box.down) + 2, ox, oy, paint);
  if (s) drawAt(g, s, x, y);
  else paintAt(g, x, y, paint);
}
