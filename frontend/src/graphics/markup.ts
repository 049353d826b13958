// Inline markup of motion text (*accent*, _serif_, `mono`, ~script~, [pill]) into tokens, their
// layout into rows at one size, and the drawing of one token.
import type { Ctx2D } from '../render/scene';
import { hexBrightness } from './colour';
import { cutText } from './ease';
import { motionFont, type MotionFontId } from './motionfonts';
import { drawCachedText } from './sprites';
import { fillTextWithShadow } from './blur';
import { setShadow } from './current';
import { roundRect } from './text';

export type TokenStyle = 'n' | 'acc' | 'ser' | 'mono' | 'scr' | 'pill';

export interface Token {
  s: string;
  sty: TokenStyle;
}

export interface TokenBlock {
  rows: Token[][];
  px: number;
  gap: number;
  lh: number;
  widths: number[];
}

export interface MotionColours {
  bg: string;
  ink: string;
  accent: string;
}

const MARKS: Record<string, TokenStyle> = { '*': 'acc', _: 'ser', '`': 'mono', '~': 'scr' };

export function parseMarkup(text: string): Token[] {
  const out: Token[] = [];
  const src = String(text ?? '');
  let plain = '';
  // Whether the last tokens came from a styled run that plain text may still touch.
  let styledEnd = -1;
  const flushPlain = () => {
    if (!plain) return;
    let rest = plain;
    if (styledEnd === out.length && out.length && !/^\s/.test(rest)) {
      const m = /^\S+/.exec(rest)!;
      out[out.length - 1].s += m[0];
      rest = rest.slice(m[0].length);
    }
    for (const w of rest.split(/\s+/)) if (w) out.push({ s: w, sty: 'n' });
    plain = '';
    styledEnd = -1;
  };
  let i = 0;
  while (i < src.length) {
    const ch = src[i];
    const close = ch === '[' ? ']' : ch in MARKS ? ch : '';
    const end = close ? src.indexOf(close, i + 1) : -1;
    // An unclosed (or empty) mark is plain text.
    if (end > i + 1 && src.slice(i + 1, end).trim()) {
      flushPlain();
      const inner = src.slice(i + 1, end);
      if (ch === '[') out.push({ s: inner.trim(), sty: 'pill' });
      else for (const w of inner.split(/\s+/)) if (w) out.push({ s: w, sty: MARKS[ch] });
      styledEnd = out.length;
      i = end + 1;
      continue;
    }
    plain += ch;
    i++;
  }
  flushPlain();
  return out;
}

// The text without its markup signs.
export const plainText = (text: string) => parseMarkup(text).map((t) => t.s).join(' ');

export const textOn = (colour: string) => (hexBrightness(colour) > 0.6 ? '#111318' : '#ffffff');

const OWN_FACE: Partial<Record<TokenStyle, MotionFontId>> = { ser: 'serif', scr: 'script', mono: 'mono' };

// The font a token is drawn in: serif, script and mono tokens have their own face.
export const tokenFont = (tok: Token, px: number, blockFont: (px: number) => string) => {
  const own = OWN_FACE[tok.sty];
  return own ? motionFont(own, px) : blockFont(px);
};

export function tokenWidth(g: Ctx2D, tok: Token, px: number, blockFont: (px: number) => string): number {
  g.font = tokenFont(tok, px, blockFont);
  return g.measureText(tok.s).width + (tok.sty === 'pill' ? 0.7 * px : 0);
}

function rowsOf(g: Ctx2D, lines: Token[][], px: number, font: (px: number) => string, maxWidth: number) {
  g.font = font(px);
  const gap = 0.95 * g.measureText(' ').width;
  const rows: Token[][] = [];
  const widths: number[] = [];
  for (const line of lines) {
    let row: Token[] = [];
    let w = 0;
    for (const tok of line) {
      const tw = tokenWidth(g, tok, px, font);
      if (row.length && w + gap + tw > maxWidth) {
        rows.push(row);
        widths.push(w);
        row = [];
        w = 0;
      }
      w += (row.length ? gap : 0) + tw;
      row.push(tok);
    }
    if (row.length) {
      rows.push(row);
      widths.push(w);
    }
  }
  return { rows, widths, gap };
}

// Explicit lines (each starts a row) at one shared size, shrinking by 8 % steps until the rows and the
// widest row fit or the size is the smallest; past the row limit at the smallest size, rows are dropped.
export function layoutTokenLines(g: Ctx2D, lines: Token[][], font: (px: number) => string, maxWidth: number, maxRows: number, startSize: number, smallest: number): TokenBlock {
  let px = Math.max(1, Math.round(startSize));
  const floor = Math.max(1, Math.round(smallest));
  g.save();
  let r = rowsOf(g, lines, px, font, maxWidth);
  for (let step = 0; step < 40; step++) {
    const fits = r.rows.length <= maxRows && Math.max(0, ...r.widths) <= maxWidth;
    if (fits || px <= floor) break;
    const next = Math.max(floor, Math.floor(0.92 * px));
    if (next === px) break;
    px = next;
    r = rowsOf(g, lines, px, font, maxWidth);
  }
  g.restore();
  const rows = r.rows.slice(0, Math.max(1, maxRows));
  return { rows, px, gap: r.gap, lh: 1.1 * px, widths: r.widths.slice(0, rows.length) };
}

export const layoutTokens = (g: Ctx2D, tokens: Token[], font: (px: number) => string, maxWidth: number, maxRows: number, startSize: number, smallest: number) =>
  layoutTokenLines(g, [tokens], font, maxWidth, maxRows, startSize, smallest);

export interface TokenDraw {
  chars?: number;
  // Over the footage every word carries a soft dark shadow.
  shadow?: boolean;
  accentInk?: string;
}

// Draws one token from x around a middle y (cut to `chars` characters when given).
export function drawToken(g: Ctx2D, tok: Token, x: number, y: number, size: number, blockFont: (px: number) => string, colours: MotionColours, o: TokenDraw = {}): void {
  const text = o.chars === undefined ? tok.s : cutText(tok.s, Math.max(0, Math.floor(o.chars)));
  if (!text) return;
  const font = tokenFont(tok, size, blockFont);
  g.save();
  g.font = font;
  g.textAlign = 'left';
  g.textBaseline = 'middle';
  const yy = y + 0.04 * size;
  let tx = x;
  let colour = tok.sty === 'acc' ? (o.accentInk ?? colours.accent) : colours.ink;
  if (tok.sty === 'pill') {
    g.font = font;
    const full = g.measureText(tok.s).width + 0.7 * size;
    const h = 1.25 * size;
    g.fillStyle = colours.accent;
    roundRect(g, x, y - h / 2, full, h, h / 2);
    if (o.shadow) setShadow(g, 'rgba(0,0,0,0.42)', 0.55 * size, 0, 0.03 * size);
    g.fill();
    setShadow(g, 'rgba(0,0,0,0)', 0, 0, 0);
    colour = textOn(colours.accent);
    tx = x + 0.35 * size;
    g.fillStyle = colour;
    g.fillText(text, tx, yy);
    g.restore();
    return;
  }
  if (o.shadow)
    drawCachedText(g, `tok|${colour}`, text, tx, yy, 0.9 * size, (c) => fillTextWithShadow(c, text, 0, 0, colour, 'rgba(0,0,0,0.42)', 0.55 * size, 0, 0.03 * size));
  else {
    g.fillStyle = colour;
    g.fillText(text, tx, yy);
  }
  g.restore();
}

export const tokenColour = (tok: Token, colours: MotionColours) => (tok.sty === 'acc' ? colours.accent : tok.sty === 'pill' ? undefined : colours.ink);
