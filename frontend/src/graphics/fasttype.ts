// Fast type: animated lines of words in eight modes over a backdrop or straight over the footage,
// with the split into big words (drawn behind the speaker) and small lines (drawn in front).
import type { Ctx2D } from '../render/scene';
import { deviceArea, drawBlurred, drawWithShadow } from './blur';
import { hexBrightness, withAlpha } from './colour';
import { clamp, easeInOutCubic, easeOutExpo, easeOutQuart, motionBackOut } from './ease';
import type { ResolvedLook } from './looks';
import { backdropName, drawBackdrop, motionColours } from './backdrops';
import {
  layoutTokenLines, layoutTokens, parseMarkup, plainText, textOn, tokenColour, tokenFont, tokenWidth, drawToken,
  type MotionColours, type Token, type TokenBlock,
} from './markup';
import { motionFont, motionLetterSpacing } from './motionfonts';
import { motionOf, typeLines, type MotionSpec } from './motionspec';
import type { GraphicSpec } from './spec';
import { drawCachedShape } from './sprites';
import { roundRect } from './text';

export type TextLayer = 'all' | 'big' | 'small';
let layer: TextLayer = 'all';

// The compositor draws behind-the-speaker type twice: big words, the speaker, then small lines.
export function setTextLayer(next: TextLayer | string): void {
  layer = next === 'big' || next === 'small' ? next : 'all';
}
export const textLayer = () => layer;

// A placement of the caller: the centre y of a free band near the wanted centre for a block.
export type Band = (cy: number, h: number, x0: number, x1: number) => number;

export const smallestText = (W: number, H: number) => Math.round(0.045 * Math.min(W, H));

export function typewriterTiming(chars: number, dur: number): { per: number; done: number } {
  const per = clamp((0.75 * dur) / Math.max(1, chars), 0.025, 0.06);
  return { per, done: chars * per };
}

interface Placed {
  tok: Token;
  x: number;
  y: number;
  w: number;
  row: number;
  index: number;
}

function place(g: Ctx2D, block: TokenBlock, font: (px: number) => string, W: number, cy: number, left: boolean): Placed[] {
  const out: Placed[] = [];
  const n = block.rows.length;
  let index = 0;
  block.rows.forEach((row, j) => {
    let x = left ? 0.08 * W : (W - block.widths[j]) / 2;
    const y = cy + (j - (n - 1) / 2) * block.lh;
    for (const tok of row) {
      const w = tokenWidth(g, tok, block.px, font);
      out.push({ tok, x, y, w, row: j, index: index++ });
      x += w + block.gap;
    }
  });
  return out;
}

interface Frame {
  W: number;
  H: number;
  t: number;
  dur: number;
  m: MotionSpec;
  lines: string[];
  colours: MotionColours;
  over: boolean;
  fontId: string;
  font: (px: number) => string;
  spacing: number;
  layout: string;
  size: number;
  smallest: number;
  blockW: number;
  beats: number;
  beatLen: number;
  band?: Band;
  up: boolean;
}

function setSpacing(g: Ctx2D, px: number): void {
  (g as { letterSpacing?: string }).letterSpacing = `${px.toFixed(2)}px`;
}

function drawPlaced(g: Ctx2D, f: Frame, p: Placed, size: number, chars?: number): void {
  drawToken(g, p.tok, p.x, p.y, size, f.font, f.colours, { chars, shadow: f.over });
}

// A token blurred by r px on a scratch of its own size.
// A word blurring in: each colour blurs as its own cast shadow, the word's soft dark shadow over the
// footage (blurred by both radii together) first; a pill, being two colours, blurs as a picture.
function drawPlacedBlurred(g: Ctx2D, f: Frame, p: Placed, size: number, r: number): void {
  if (!(r > 0.4)) return drawPlaced(g, f, p, size);
  const area = deviceArea(g, p.x - 0.2 * size, p.y - 0.9 * size, p.w + 0.4 * size, 1.9 * size);
  const tint = tokenColour(p.tok, f.colours);
  const word = (c: Ctx2D, colours: MotionColours, shadow: boolean) => {
    setSpacing(c, f.spacing);
    drawToken(c, p.tok, p.x, p.y, size, f.font, colours, { shadow });
  };
  if (!tint) return drawBlurred(g, r, (c) => word(c, f.colours, f.over), undefined, area);
  if (f.over) {
    const dark = 'rgba(0,0,0,0.42)';
    g.save();
    g.translate(0, 0.03 * size);
    drawBlurred(g, Math.hypot(r, 0.275 * size), (c) => word(c, { bg: dark, ink: dark, accent: dark }, false), '#000000', area);
    g.restore();
  }
  drawBlurred(g, r, (c) => word(c, f.colours, false), tint, area);
}

export function drawFastType(g: Ctx2D, W: number, H: number, t: number, dur: number, spec: GraphicSpec, look: ResolvedLook, band?: Band): void {
  const m = motionOf(spec);
  const lines = typeLines(spec);
  if (!lines.length) return;
  const backdrop = typeof m.backdrop === 'string' ? m.backdrop : 'studio';
  const over = backdrop === 'none';
  const mode = m.mode ?? 'typewriter';
  const kicker = typeof m.kicker === 'string' ? m.kicker : '';
  const sub = typeof m.sub === 'string' ? m.sub : '';
  const hasKS = !!(kicker || sub);
  const words = (l: string) => plainText(l).split(/\s+/).filter(Boolean).length;
  const single = lines.length === 1 && words(lines[0]) <= 2;
  const name = backdropName(m);
  const layout = m.layout ?? (name === 'silk' && hasKS ? 'edges' : hasKS && single ? 'hero' : 'center');
  const fontId = m.font ?? (mode === 'typewriter' || mode === 'prompt' || name === 'beam' || (over && layout !== 'hero' && !hasKS) ? 'sans' : 'heavy');
  const up = H > W;
  const short = Math.min(W, H);
  const factor = typeof m.size === 'number' ? m.size : name === 'beam' ? 0.75 : layout === 'hero' ? 1.6 : name === 'silk' || name === 'paper' ? 1.25 : 1;
  let size = clamp(factor, 0.5, 1.8) * short * (up ? 0.115 : 0.105);
  if (over && layout !== 'hero') size *= 0.74;
  if (single) size *= 1.55;
  else if (lines.length <= 2 && lines.every((l) => words(l) <= 3)) size *= 1.15;
  const beats = mode === 'swap' ? Math.max(1, lines.length - 1) : lines.length;
  const beatLen = dur / beats;
  const beat = Math.min(beats - 1, Math.max(0, Math.floor(t / beatLen)));
  let colours = motionColours(m, look, over);
  if (over) colours = { ...colours, ink: typeof m.ink === 'string' ? m.ink : '#ffffff' };
  g.save();
  if (layer !== 'small') colours = drawBackdrop(g, W, H, backdrop, colours, (mode === 'cards' || mode === 'swap') && beat % 2 === 1, t);
  else if (backdrop === 'flip' && (mode === 'cards' || mode === 'swap') && beat % 2 === 1) colours = { bg: colours.ink, ink: colours.bg, accent: colours.accent };
  if (over) g.globalAlpha *= clamp((dur - t) / 0.15, 0, 1);
  const f: Frame = {
    W, H, t, dur, m, lines, colours, over, fontId, layout, size, up, beats, beatLen, band,
    font: (px: number) => motionFont(fontId, px),
    spacing: motionLetterSpacing(fontId, size),
    smallest: smallestText(W, H),
    blockW: (up ? 0.84 : 0.72) * W,
  };
  g.save();
  setSpacing(g, f.spacing);
  let block: { top: number; bottom: number; right: number; left: number } | null = null;
  if (mode === 'cards') block = drawCards(g, f, beat);
  else if (mode === 'swap') block = drawSwap(g, f, beat);
  else if (mode === 'prompt') block = drawPrompt(g, f);
  else block = drawBlock(g, f, mode);
  g.restore();
  if (layer !== 'big' && block) drawKickerSub(g, f, kicker, sub, block);
  g.restore();
}

const centreY = (f: Frame, wanted: number, h: number, x0: number, x1: number) => (f.over && f.band ? f.band(wanted * f.H, h, x0, x1) : f.over ? wanted * f.H : 0.47 * f.H);

function drawCards(g: Ctx2D, f: Frame, beat: number) {
  const tb = f.t - beat * f.beatLen;
  const block = layoutTokens(g, parseMarkup(f.lines[beat] ?? ''), f.font, f.blockW, 3, 1.15 * f.size, f.smallest);
  const h = block.rows.length * block.lh;
  const wide = Math.max(...block.widths);
  const cy = centreY(f, 0.45, h, (f.W - wide) / 2, (f.W + wide) / 2);
  const placed = place(g, block, f.font, f.W, cy, f.layout === 'left');
  if (layer !== 'small') {
    const s = 0.9 + 0.1 * easeOutExpo(tb / 0.22);
    const blur = (1 - easeOutExpo(tb / 0.18)) * 0.12 * block.px;
    g.save();
    g.translate(f.W / 2, cy);
    g.scale(s, s);
    g.translate(-f.W / 2, -cy);
    for (const p of placed) drawPlacedBlurred(g, f, p, block.px, blur);
    g.restore();
  }
  return { top: cy - h / 2, bottom: cy + h / 2, left: (f.W - wide) / 2, right: (f.W + wide) / 2 };
}

function chipFill(f: Frame): string {
  if (f.over) return 'rgba(255,255,255,0.2)';
  return hexBrightness(f.colours.bg) > 0.55 ? withAlpha(f.colours.ink, 0.07) : 'rgba(255,255,255,0.12)';
}

function drawSwap(g: Ctx2D, f: Frame, beat: number) {
  const first = f.lines[0].includes('___') ? f.lines[0] : `${f.lines[0]} ___`;
  const cut = first.indexOf('___');
  const before = parseMarkup(first.slice(0, cut));
  const after = parseMarkup(first.slice(cut + 3));
  const choices = f.lines.slice(1).map(parseMarkup);
  const tb = f.t - beat * f.beatLen;
  const pos = beat === 0 ? 0 : beat - 1 + easeOutExpo(tb / 0.38);
  const longest = choices.reduce((a, c) => (c.map((x) => x.s).join(' ').length > a.map((x) => x.s).join(' ').length ? c : a), [] as Token[]);
  const rowsW = (toks: Token[], px: number) => {
    let w = 0;
    g.font = f.font(px);
    const gap = 0.95 * g.measureText(' ').width;
    toks.forEach((tk, i) => (w += tokenWidth(g, tk, px, f.font) + (i ? gap : 0)));
    return { w, gap };
  };
  let px: number;
  if (f.up) {
    const fitLong = layoutTokens(g, longest, f.font, 0.86 * f.blockW, 1, f.size, 1).px;
    const twoRows = layoutTokens(g, before.length ? before : after.length ? after : longest, f.font, f.blockW, 2, f.size, 1).px;
    px = Math.max(f.smallest, Math.min(fitLong, twoRows));
  } else px = layoutTokens(g, [...before, ...longest, ...after], f.font, 0.84 * f.W - 2.8 * 0.3 * f.size, 1, f.size, f.smallest).px;
  const chipH = 1.36 * px;
  const pitch = 1.62 * px;
  const widest = Math.max(0, ...choices.map((c) => rowsW(c, px).w));
  const colW = widest + 0.9 * px;
  let colX: number;
  let colY: number;
  let top: number;
  let bottom: number;
  let textBlocks: { toks: Token[]; x: number; y: number }[] = [];
  g.save();
  g.font = f.font(px);
  const space = g.measureText(' ').width;
  g.restore();
  if (f.up) {
    const b = layoutTokens(g, before, f.font, f.blockW, 2, px, px);
    const a = layoutTokens(g, after, f.font, f.blockW, 2, px, px);
    const bh = before.length ? b.rows.length * b.lh : 0;
    const ah = after.length ? a.rows.length * a.lh : 0;
    const total = bh + 3 * pitch + ah;
    const cy = centreY(f, 0.45, total, (f.W - f.blockW) / 2, (f.W + f.blockW) / 2);
    top = cy - total / 2;
    bottom = cy + total / 2;
    colX = (f.W - colW) / 2;
    colY = top + bh + 1.5 * pitch;
    const rowsOf = (bl: TokenBlock, y0: number) =>
      bl.rows.map((row, j) => ({ toks: row, x: (f.W - bl.widths[j]) / 2, y: y0 + (j + 0.5) * bl.lh }));
    textBlocks = [...(before.length ? rowsOf(b, top) : []), ...(after.length ? rowsOf(a, colY + 1.5 * pitch) : [])];
  } else {
    const bw = rowsW(before, px).w;
    const aw = rowsW(after, px).w;
    const gapW = 1.4 * space;
    const total = bw + (bw ? gapW : 0) + colW + (aw ? gapW : 0) + aw;
    const cy = f.over && f.band ? f.band(0.47 * f.H, chipH, (f.W - total) / 2, (f.W + total) / 2) : f.over ? 0.47 * f.H : 0.48 * f.H;
    const x0 = (f.W - total) / 2;
    colX = x0 + bw + (bw ? gapW : 0);
    colY = cy;
    top = cy - chipH / 2;
    bottom = cy + chipH / 2;
    textBlocks = [{ toks: before, x: x0, y: cy }, { toks: after, x: colX + colW + (aw ? gapW : 0), y: cy }];
  }
  if (layer === 'small') return { top, bottom, left: colX, right: colX + colW };
  const drawRow = (toks: Token[], x: number, y: number, alpha: number) => {
    if (alpha <= 0.002) return;
    g.save();
    g.globalAlpha *= alpha;
    const { gap } = rowsW(toks, px);
    let cx = x;
    for (const tk of toks) {
      drawToken(g, tk, cx, y, px, f.font, f.colours, { shadow: f.over });
      cx += tokenWidth(g, tk, px, f.font) + gap;
    }
    g.restore();
  };
  for (const b of textBlocks) drawRow(b.toks, b.x, b.y, 1);
  choices.forEach((c, i) => {
    const d = Math.abs(i - pos);
    if (d >= 1.6) return;
    const y = colY + (i - pos) * pitch;
    const w = rowsW(c, px).w;
    const cx = colX + colW / 2;
    if (d < 1) {
      g.save();
      g.globalAlpha *= 1 - d;
      g.fillStyle = chipFill(f);
      const cw = w + 0.9 * px;
      const r = 0.32 * chipH;
      g.beginPath();
      g.moveTo(cx - cw / 2 + r, y - chipH / 2);
      g.arcTo(cx + cw / 2, y - chipH / 2, cx + cw / 2, y + chipH / 2, r);
      g.arcTo(cx + cw / 2, y + chipH / 2, cx - cw / 2, y + chipH / 2, r);
      g.arcTo(cx - cw / 2, y + chipH / 2, cx - cw / 2, y - chipH / 2, r);
      g.arcTo(cx - cw / 2, y - chipH / 2, cx + cw / 2, y - chipH / 2, r);
      g.fill();
      g.restore();
    }
    drawRow(c, cx - w / 2, y, d < 1 ? 1 - 0.8 * d : Math.max(0, 0.2 - 0.35 * (d - 1)));
  });
  return { top, bottom, left: colX, right: colX + colW };
}

function drawPrompt(g: Ctx2D, f: Frame) {
  const { W, H, t, dur } = f;
  const short = Math.min(W, H);
  const h = Math.max(f.smallest, short * (f.up ? 0.05 : 0.042));
  const boxW = (f.up ? 0.86 : 0.62) * W;
  const sans = (px: number) => motionFont('sans', px);
  const block = layoutTokenLines(g, f.lines.map(parseMarkup), sans, boxW - 6.4 * h, 4, h, f.smallest);
  const boxH = Math.max(2.6 * h, block.rows.length * block.lh + 1.6 * h);
  const cy = f.over && f.band ? f.band(0.5 * H, boxH, (W - boxW) / 2, (W + boxW) / 2) : 0.5 * H;
  const appear = easeOutExpo(t / 0.35);
  const x = (W - boxW) / 2;
  const y = cy - boxH / 2 + (1 - appear) * 0.8 * h;
  const lightBack = !f.over && hexBrightness(f.colours.bg) > 0.5;
  const boxColour = lightBack ? '#ffffff' : '#1d1f25';
  const textColour = Math.abs(hexBrightness(f.colours.ink) - hexBrightness(boxColour)) > 0.45 ? f.colours.ink : textOn(boxColour);
  const radius = Math.min(boxH / 2, 1.3 * h);
  if (layer === 'small') return { top: y, bottom: y + boxH, left: x, right: x + boxW };
  g.save();
  g.globalAlpha *= appear;
  drawCachedShape(g, `prompt|${boxW}|${boxH}|${boxColour}|${textColour}|${h}`, x, y, { left: 2 * h, up: 1.6 * h, right: boxW + 2 * h, down: boxH + 2.4 * h }, (c) => {
    drawWithShadow(c, 'rgba(0,0,0,0.22)', 1.4 * h, 0, 0.35 * h, (p, sh) => {
      if (!sh) p.fillStyle = boxColour;
      roundRect(p, 0, 0, boxW, boxH, radius);
      p.fill();
    });
    c.strokeStyle = withAlpha(textColour, 0.1);
    c.lineWidth = Math.max(1, 0.06 * h);
    c.stroke();
  });
  const total = block.rows.reduce((n, row) => n + row.reduce((k, tk) => k + Array.from(tk.s).length, 0), 0);
  const per = clamp((0.55 * dur) / Math.max(1, total), 0.025, 0.06);
  const typed = Math.max(0, Math.floor((t - 0.35) / per));
  const doneAt = 0.35 + total * per;
  const colours = { ...f.colours, ink: textColour };
  let left = typed;
  let caretX = x + 0.9 * h;
  let caretY = y + 0.8 * h + 0.55 * block.lh;
  const rowsTop = y + (boxH - block.rows.length * block.lh) / 2;
  block.rows.forEach((row, j) => {
    let cx = x + 0.9 * h;
    const ry = rowsTop + (j + 0.5) * block.lh;
    g.font = sans(block.px);
    const gap = block.gap;
    for (const tk of row) {
      if (left <= 0) break;
      const n = Array.from(tk.s).length;
      const shown = Math.min(n, left);
      drawToken(g, tk, cx, ry, block.px, sans, colours, { chars: shown });
      g.font = tokenFont(tk, block.px, sans);
      const w = g.measureText(Array.from(tk.s).slice(0, shown).join('')).width + (tk.sty === 'pill' ? 0.7 * block.px : 0);
      caretX = cx + w;
      caretY = ry;
      left -= shown;
      cx += tokenWidth(g, tk, block.px, sans) + gap;
    }
  });
  const typing = t >= 0.35 && t < doneAt;
  if (t >= 0.35 && (typing || Math.floor(t / 0.5) % 2 === 0)) {
    g.fillStyle = f.colours.accent;
    g.fillRect(caretX + 0.08 * block.px, caretY - 0.48 * block.px, 0.07 * block.px, 0.96 * block.px);
  }
  const sendSize = Math.max(f.smallest, 0.8 * h);
  g.font = sans(sendSize);
  const sw = g.measureText('Send').width + 1.2 * h;
  const sh = 1.7 * h;
  const press = doneAt + 0.25;
  const scale = t >= press && t < press + 0.12 ? 0.86 : 1;
  const sx = x + boxW - 0.7 * h - sw;
  const sy = y + boxH - 0.7 * h - sh;
  g.save();
  g.translate(sx + sw / 2, sy + sh / 2);
  g.scale(scale, scale);
  g.fillStyle = f.colours.accent;
  roundRect(g, -sw / 2, -sh / 2, sw, sh, sh / 2);
  g.fill();
  g.fillStyle = textOn(f.colours.accent);
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillText('Send', 0, 0.04 * sendSize);
  g.restore();
  if (t >= press && t < press + 0.6) {
    const k = (t - press) / 0.6;
    g.save();
    g.globalAlpha *= 1 - k;
    g.strokeStyle = f.colours.accent;
    g.lineWidth = Math.max(1.5, 0.08 * h);
    const grow = (0.6 + 1.2 * easeOutQuart(k)) * sh;
    roundRect(g, sx + sw / 2 - (grow * sw) / sh / 2, sy + sh / 2 - grow / 2, (grow * sw) / sh, grow, grow / 2);
    g.stroke();
    g.restore();
  }
  g.restore();
  return { top: y, bottom: y + boxH, left: x, right: x + boxW };
}


function drawBlock(g: Ctx2D, f: Frame, mode: string) {
  const block = layoutTokenLines(g, f.lines.map(parseMarkup), f.font, f.blockW, mode === 'typewriter' ? 4 : 5, (mode === 'slam' ? 1.1 : 1) * f.size, f.smallest);
  const rows = block.rows.length;
  const h = rows * block.lh;
  const wide = Math.max(...block.widths);
  const left = f.layout === 'left';
  const x0 = left ? 0.08 * f.W : (f.W - wide) / 2;
  const cy = centreY(f, f.layout === 'hero' ? 0.33 : 0.45, h, x0, x0 + wide);
  const placed = place(g, block, f.font, f.W, cy, left);
  const out = { top: cy - h / 2, bottom: cy + h / 2, left: x0, right: x0 + wide };
  if (layer === 'small') return out;
  const px = block.px;
  const { t, dur } = f;
  if (mode === 'typewriter') {
    const total = placed.reduce((n, p) => n + Array.from(p.tok.s).length, 0);
    const { per, done } = typewriterTiming(total, dur);
    let left = Math.floor(t / per);
    let caret = placed.length ? { x: placed[0].x, y: placed[0].y } : { x: x0, y: cy };
    for (const p of placed) {
      if (left <= 0) break;
      const n = Array.from(p.tok.s).length;
      const shown = Math.min(n, left);
      drawPlaced(g, f, p, px, shown);
      g.font = tokenFont(p.tok, px, f.font);
      caret = { x: p.x + g.measureText(Array.from(p.tok.s).slice(0, shown).join('')).width + (p.tok.sty === 'pill' ? 0.7 * px : 0), y: p.y };
      left -= shown;
    }
    if (t < done || Math.floor(t / 0.5) % 2 === 0) {
      g.fillStyle = f.colours.accent;
      g.fillRect(caret.x + 0.08 * px, caret.y - 0.48 * px, 0.07 * px, 0.96 * px);
    }
    return out;
  }
  const wordsN = placed.length;
  const rowDelay = Math.min(f.beatLen, (0.7 * dur) / Math.max(1, rows), mode === 'stack' ? 0.28 : Infinity);
  const wordDelay = Math.min(0.12, (0.6 * dur) / Math.max(1, wordsN));
  if (mode === 'slam' || mode === 'stack') {
    for (let r = 0; r < rows; r++) {
      const rt = t - r * rowDelay;
      if (rt < 0) continue;
      const inRow = placed.filter((p) => p.row === r);
      if (!inRow.length) continue;
      const rx0 = inRow[0].x;
      const rx1 = inRow[inRow.length - 1].x + inRow[inRow.length - 1].w;
      const ry = inRow[0].y;
      g.save();
      if (mode === 'slam') {
        const s = 1.5 - 0.5 * easeOutExpo(rt / 0.15);
        const shake = rt > 0.15 && rt < 0.23 ? 0.035 * px * Math.sin(140 * rt) : 0;
        g.globalAlpha *= clamp(rt / 0.06, 0, 1);
        g.translate((rx0 + rx1) / 2 + shake, ry);
        g.scale(s, s);
        g.translate(-(rx0 + rx1) / 2, -ry);
      } else {
        const e = easeOutExpo(rt / 0.3);
        g.globalAlpha *= e;
        g.translate(0, 0.4 * px * (1 - e));
      }
      for (const p of inRow) drawPlaced(g, f, p, px);
      g.restore();
    }
  } else {
    const stepBy = mode === 'rise' ? Math.min(0.07, wordDelay) : wordDelay;
    for (const p of placed) {
      const wt = t - p.index * stepBy;
      if (wt < 0) continue;
      g.save();
      if (mode === 'rise') {
        const e = easeOutExpo(wt / 0.55);
        g.globalAlpha *= clamp(wt / 0.25, 0, 1);
        g.translate(0, 0.42 * px * (1 - e));
        drawPlacedBlurred(g, f, p, px, 0.14 * px * (1 - e));
      } else {
        const s = motionBackOut(wt / 0.28);
        g.globalAlpha *= clamp(wt / 0.09, 0, 1);
        g.translate(p.x + p.w / 2, p.y);
        g.scale(s, s);
        g.translate(-(p.x + p.w / 2), -p.y);
        if (s > 0.01) drawPlaced(g, f, p, px);
      }
      g.restore();
    }
  }
  const shiny = (f.layout === 'hero' || (f.lines.length === 1 && placed.length <= 2)) && mode !== 'stack' && !f.over;
  if (shiny && t > 0.55 && t < 1.45) {
    const k = easeInOutCubic((t - 0.55) / 0.9);
    const start = placed.length ? placed[0].x : x0;
    const bx = start - 0.3 * wide + 1.6 * wide * k;
    const gr = g.createLinearGradient(bx - 1.4 * px, 0, bx + 1.4 * px, 0);
    gr.addColorStop(0, 'rgba(255,255,255,0)');
    gr.addColorStop(0.5, 'rgba(255,255,255,0.55)');
    gr.addColorStop(1, 'rgba(255,255,255,0)');
    g.save();
    g.textAlign = 'left';
    g.textBaseline = 'middle';
    g.fillStyle = gr;
    for (const p of placed) {
      if (p.tok.sty === 'pill' || p.x > bx + 1.4 * px || p.x + p.w < bx - 1.4 * px) continue;
      g.font = tokenFont(p.tok, px, f.font);
      g.fillText(p.tok.s, p.x, p.y + 0.04 * px);
    }
    g.restore();
  }
  return out;
}

function drawKickerSub(g: Ctx2D, f: Frame, kicker: string, sub: string, block: { top: number; bottom: number; left: number; right: number }): void {
  const edges = f.layout === 'edges';
  const hero = f.layout === 'hero';
  const left = f.layout === 'left';
  const k = edges ? 0.2 : hero ? 0.36 : f.over ? 0.56 : 0.36;
  const px = Math.max(f.smallest, f.size * k);
  const font = motionFont('sans', px);
  const line = (text: string, x: number, y: number, alpha: number, align: CanvasTextAlign, rise: number) => {
    const toks = parseMarkup(text);
    if (!toks.length || alpha <= 0.002) return;
    g.save();
    g.globalAlpha *= alpha;
    setSpacing(g, motionLetterSpacing('sans', px));
    g.font = font;
    const gap = 0.95 * g.measureText(' ').width;
    const widths = toks.map((tk) => tokenWidth(g, tk, px, () => font));
    const total = widths.reduce((a, b) => a + b, 0) + gap * (toks.length - 1);
    let cx = align === 'center' ? x - total / 2 : align === 'right' ? x - total : x;
    toks.forEach((tk, i) => {
      drawToken(g, tk, cx, y + rise, px, () => font, f.colours, { shadow: f.over });
      cx += widths[i] + gap;
    });
    g.restore();
  };
  const x = left ? 0.08 * f.W : f.W / 2;
  const align: CanvasTextAlign = left ? 'left' : 'center';
  if (kicker) {
    const e = easeOutExpo((f.t - 0.05) / 0.35);
    const y = edges ? 0.1 * f.H : block.top - (hero ? 0.75 : 1.05) * px;
    line(kicker, x, y, (edges ? 0.7 : 0.88) * e, align, (1 - e) * 0.4 * px);
  }
  if (sub) {
    const e = easeOutExpo((f.t - 0.35) / 0.35);
    const y = edges ? 0.9 * f.H : block.bottom + (hero ? 0.55 : 1.2) * px;
    const tucked = hero && !left;
    line(sub, tucked ? block.right : x, y, (edges ? 0.7 : 0.78) * e, tucked ? 'right' : align, tucked ? 0 : (1 - e) * 0.4 * px);
  }
}

