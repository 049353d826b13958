// Spoken-word styles: the voice-over's own words on screen phrase by phrase in step with the speech
// (pop, sweep, slam, stack, typed), and the title word that zooms and sharpens in.
import type { Ctx2D } from '../render/scene';
import { deviceArea, drawBlurred, fillTextWithShadow } from './blur';
import { fontPx } from './current';
import { clamp, easeOutCubic, easeOutQuart, popBackOut } from './ease';
import { drawCachedText } from './sprites';

export interface SpokenWord {
  w: string;
  s: number;
  e: number;
}

export interface SceneColours {
  ink: string;
  accent: string;
  light: boolean;
}

export interface WordBox {
  x: number;
  y: number;
  w: number;
  h: number;
  align?: 'center' | 'left';
}

export const SPOKEN_STYLES = ['pop', 'sweep', 'slam', 'stack', 'typed'] as const;

const STOP = new Set(
  "a an the and or but so to of in on at for with by is it its it's this that these those i me my we our you your he she they them are was were be been am do does did have has had not no yes can will just then than as from up out into over very really one".split(' '),
);

const plainFont = (px: number) => `700 ${Math.round(px)}px "Inter", system-ui, sans-serif`;
const heavyFont = (px: number) => `800 ${Math.round(px)}px "Montserrat", "Inter", system-ui, sans-serif`;
const serifFont = (px: number) => `italic 500 ${Math.round(1.08 * px)}px "Playfair Display", Georgia, serif`;

export const cleanWord = (w: string) => String(w ?? '').replace(/^[^\p{L}\p{N}]+/u, '').replace(/[,;:]+$/, '');

const bare = (w: string) => cleanWord(w).replace(/[.!?]+$/, '');

// The longest word that is not a stop word (the later one on a tie); else the last word.
export function emphasisIndex(phrase: SpokenWord[]): number {
  let best = -1;
  let len = -1;
  phrase.forEach((w, i) => {
    const b = bare(w.w);
    if (STOP.has(b.toLowerCase())) return;
    const n = Array.from(b).length;
    if (n >= len) {
      best = i;
      len = n;
    }
  });
  return best >= 0 ? best : phrase.length - 1;
}

export function groupPhrases(words: SpokenWord[], max = 4): SpokenWord[][] {
  const out: SpokenWord[][] = [];
  let cur: SpokenWord[] = [];
  const close = () => {
    const n = cur.length;
    if (!n) return;
    const k = Math.ceil(n / Math.max(1, max));
    const size = Math.ceil(n / k);
    for (let i = 0; i < n; i += size) out.push(cur.slice(i, i + size));
    cur = [];
  };
  words.forEach((w, i) => {
    cur.push(w);
    const next = words[i + 1];
    if (!next || /[.,!?;:]$/.test(String(w.w).trim()) || next.s - w.e > 0.35) close();
  });
  close();
  return out;
}

export function activePhrase(phrases: SpokenWord[][], t: number): { index: number; fade: number } | null {
  for (let i = 0; i < phrases.length; i++) {
    const p = phrases[i];
    if (!p.length) continue;
    const from = p[0].s - 0.12;
    const until = i + 1 < phrases.length && phrases[i + 1].length ? phrases[i + 1][0].s - 0.12 : p[p.length - 1].e + 0.7;
    if (t >= from && t < until) return { index: i, fade: clamp((until - t) / 0.12, 0, 1) };
  }
  return null;
}

// The word on screen in slam style: from 0.04 s before it starts until 0.04 s before the next starts.
export function slamWordAt(words: SpokenWord[], t: number): number {
  for (let i = 0; i < words.length; i++) {
    const until = i + 1 < words.length ? words[i + 1].s : words[i].e + 0.6;
    if (t >= words[i].s - 0.04 && t < until - 0.04) return i;
  }
  return -1;
}

export interface PhraseLayout {
  size: number;
  lh: number;
  lines: { words: { i: number; text: string; x: number; w: number }[]; baseline: number }[];
}

// Shrinks by 8 % (down to the smallest size, at most 40 steps) while the phrase takes more than two
// lines or a line is too wide.
export function layoutPhrase(g: Ctx2D, words: SpokenWord[], emph: number, box: WordBox, start: number, smallest: number, serifEmph: boolean): PhraseLayout {
  let size = start;
  let best: PhraseLayout | null = null;
  for (let step = 0; step < 40; step++) {
    g.save();
    g.font = plainFont(size);
    const space = g.measureText(' ').width;
    const items = words.map((w, i) => {
      g.font = serifEmph && i === emph ? serifFont(size) : plainFont(size);
      const text = cleanWord(w.w);
      return { i, text, w: g.measureText(text).width };
    });
    g.restore();
    const lines: { i: number; text: string; x: number; w: number }[][] = [];
    let row: typeof lines[number] = [];
    let width = 0;
    for (const it of items) {
      if (row.length && width + space + it.w > box.w) {
        lines.push(row);
        row = [];
        width = 0;
      }
      row.push({ ...it, x: width + (row.length ? space : 0) });
      width += (row.length > 1 ? space : 0) + it.w;
    }
    if (row.length) lines.push(row);
    const lw = lines.map((l) => (l.length ? l[l.length - 1].x + l[l.length - 1].w : 0));
    const lh = 1.14 * size;
    const top = box.y + (box.h - lines.length * lh) / 2;
    best = {
      size,
      lh,
      lines: lines.map((l, j) => {
        const off = box.align === 'left' ? box.x : box.x + (box.w - lw[j]) / 2;
        return { words: l.map((it) => ({ ...it, x: off + it.x })), baseline: top + (j + 0.8) * lh };
      }),
    };
    const fits = lines.length <= 2 && lw.every((w) => w <= box.w);
    const next = Math.max(smallest, 0.92 * size);
    if (fits || next >= size) break;
    size = next;
  }
  return best!;
}

// A word, with its soft shadow on dark scenes; while it blurs in, the word and its shadow (blurred
// by both radii together) each blur in their one colour.
function drawWord(g: Ctx2D, text: string, x: number, y: number, font: string, colour: string, shadow: boolean, s: number, blur = 0): void {
  const plain = (c: Ctx2D, fill: string) => {
    c.font = font;
    c.textAlign = 'left';
    c.textBaseline = 'alphabetic';
    c.fillStyle = fill;
    c.fillText(text, x, y);
  };
  if (!(blur > 0.4)) {
    if (!shadow) return plain(g, colour);
    g.save();
    g.font = font;
    g.textAlign = 'left';
    g.textBaseline = 'alphabetic';
    drawCachedText(g, `spoken|${colour}`, text, x, y, 0.04 * s, (p) => fillTextWithShadow(p, text, 0, 0, colour, 'rgba(0,0,0,0.4)', 0.018 * s, 0, 0.004 * s));
    g.restore();
    return;
  }
  g.save();
  g.font = font;
  const size = fontPx(font);
  const scale = Math.hypot(g.getTransform().a, g.getTransform().b) || 1;
  const box = deviceArea(g, x - 0.2 * size, y - 1.1 * size, g.measureText(text).width + 0.4 * size, 1.6 * size);
  if (shadow) {
    g.translate(0, 0.004 * s);
    drawBlurred(g, Math.hypot(blur, 0.009 * s) * scale, (c) => plain(c, 'rgba(0,0,0,0.4)'), '#000000', box);
    g.translate(0, -0.004 * s);
  }
  drawBlurred(g, blur * scale, (c) => plain(c, colour), colour, box);
  g.restore();
}

export function drawSpokenWords(g: Ctx2D, W: number, H: number, words: SpokenWord[], style: string, t: number, colours: SceneColours, box: WordBox, alpha = 1): void {
  if (!words?.length || !(alpha > 0)) return;
  const s = Math.min(W, H);
  const smallest = 0.05 * s;
  const shadow = !colours.light;
  g.save();
  (g as { letterSpacing?: string }).letterSpacing = '0px';
  g.globalAlpha *= alpha;
  if (style === 'slam') {
    const i = slamWordAt(words, t);
    if (i >= 0) {
      const w = words[i];
      const text = cleanWord(w.w);
      let size = Math.min(0.8 * box.h, 0.19 * s);
      for (let step = 0; step < 40; step++) {
        g.font = heavyFont(size);
        const next = Math.max(smallest, 0.92 * size);
        if (g.measureText(text).width <= 0.94 * box.w || next >= size) break;
        size = next;
      }
      const a = t - w.s + 0.04;
      const sc = 1 + 0.5 * (1 - easeOutQuart(a / 0.15));
      const shake = a > 0.15 && a < 0.22 ? (Math.round(60 * a) % 2 ? 0.006 : -0.006) * s : 0;
      const cx = box.x + box.w / 2;
      const cy = box.y + box.h / 2;
      g.globalAlpha *= clamp(a / 0.05, 0, 1);
      g.translate(cx + shake, cy);
      g.scale(sc, sc);
      g.font = heavyFont(size);
      const tw = g.measureText(text).width;
      drawWord(g, text, -tw / 2, 0.36 * size, heavyFont(size), i % 2 ? colours.accent : colours.ink, shadow, s);
    }
    g.restore();
    return;
  }
  const phrases = groupPhrases(words, style === 'stack' ? 3 : 4);
  const act = activePhrase(phrases, t);
  if (!act) {
    g.restore();
    return;
  }
  const phrase = phrases[act.index];
  g.globalAlpha *= act.fade;
  const emph = emphasisIndex(phrase);
  if (style === 'stack') {
    let size = Math.min(box.h / (phrase.length * 1.04 + 0.1), 0.12 * s);
    for (let step = 0; step < 40; step++) {
      g.font = heavyFont(size);
      const widest = Math.max(...phrase.map((w) => g.measureText(cleanWord(w.w)).width));
      const next = Math.max(smallest, 0.92 * size);
      if (widest <= 0.9 * box.w || next >= size) break;
      size = next;
    }
    const lh = 1.04 * size;
    const top = box.y + (box.h - phrase.length * lh) / 2;
    const x = box.align === 'left' ? box.x : box.x + 0.08 * box.w;
    phrase.forEach((w, i) => {
      const p = easeOutCubic((t - w.s + 0.1) / 0.25);
      if (p <= 0) return;
      g.save();
      g.globalAlpha *= p;
      drawWord(g, cleanWord(w.w), x, top + (i + 0.8) * lh + (1 - p) * 0.35 * size, heavyFont(size), i === phrase.length - 1 ? colours.accent : colours.ink, shadow, s, 0.02 * s * (1 - p));
      g.restore();
    });
    g.restore();
    return;
  }
  if (style === 'typed') {
    const inner = { ...box, x: box.x + 0.06 * box.w, w: 0.88 * box.w };
    const lay = layoutPhrase(g, phrase, emph, inner, Math.min(box.h / 2.6, 0.085 * s), smallest, false);
    const size = lay.size;
    const first = lay.lines[0]?.baseline ?? box.y;
    const last = lay.lines[lay.lines.length - 1]?.baseline ?? box.y;
    const py0 = first - 0.95 * size - 0.22 * size;
    const py1 = last + 0.35 * size + 0.22 * size;
    const pw = 0.96 * box.w;
    const px = box.x + (box.w - pw) / 2;
    const pa = easeOutCubic((t - phrase[0].s + 0.12) / 0.2);
    if (pa > 0) {
      g.save();
      g.globalAlpha *= pa;
      const r = Math.min(0.6 * size, (py1 - py0) / 2);
      g.beginPath();
      g.moveTo(px + r, py0);
      g.arcTo(px + pw, py0, px + pw, py1, r);
      g.arcTo(px + pw, py1, px, py1, r);
      g.arcTo(px, py1, px, py0, r);
      g.arcTo(px, py0, px + pw, py0, r);
      g.closePath();
      g.fillStyle = colours.light ? 'rgba(255,255,255,0.72)' : 'rgba(255,255,255,0.1)';
      g.fill();
      g.strokeStyle = colours.light ? 'rgba(0,0,0,0.08)' : 'rgba(255,255,255,0.16)';
      g.lineWidth = Math.max(1, s / 700);
      g.stroke();
      g.restore();
    }
    let caret: { x: number; y: number } | null = null;
    for (const line of lay.lines)
      for (const it of line.words) {
        const w = phrase[it.i];
        const span = clamp(w.e - w.s, 0.12, 0.45);
        const cps = Array.from(it.text);
        const n = Math.floor(cps.length * clamp((t - w.s) / span, 0, 1));
        if (t < w.s) continue;
        const shown = cps.slice(0, n).join('');
        if (shown) drawWord(g, shown, it.x, line.baseline, plainFont(size), it.i === emph ? colours.accent : colours.ink, shadow, s);
        g.font = plainFont(size);
        caret = { x: it.x + g.measureText(shown).width, y: line.baseline };
      }
    if (caret && Math.floor(t / 0.5) % 2 === 0) {
      g.fillStyle = colours.ink;
      g.fillRect(caret.x + 0.06 * size, caret.y - 0.8 * size, Math.max(2, s / 270), 0.95 * size);
    }
    g.restore();
    return;
  }
  const lay = layoutPhrase(g, phrase, emph, box, Math.min(box.h / 2.4, 0.105 * s), smallest, true);
  const size = lay.size;
  const fontOf = (i: number) => (i === emph ? serifFont(size) : plainFont(size));
  if (style === 'sweep') {
    const ew = lay.lines.flatMap((l) => l.words.map((w) => ({ ...w, baseline: l.baseline }))).find((w) => w.i === emph);
    const bar = easeOutQuart((t - phrase[emph].s + 0.05) / 0.6);
    if (ew && bar > 0) {
      g.fillStyle = colours.accent;
      g.fillRect(ew.x - 0.14 * size, ew.baseline - 0.86 * size, (ew.w + 0.28 * size) * bar, 1.08 * size);
    }
    let k = 0;
    for (const line of lay.lines)
      for (const it of line.words) {
        const p = easeOutCubic((t - phrase[0].s + 0.12 - 0.06 * k) / 0.3);
        k++;
        if (p <= 0) continue;
        g.save();
        g.globalAlpha *= p;
        const colour = it.i === emph ? (bar > 0.5 ? '#ffffff' : colours.accent) : colours.ink;
        drawWord(g, it.text, it.x, line.baseline + (1 - p) * 0.25 * size, fontOf(it.i), colour, shadow, s, 0.016 * s * (1 - p));
        g.restore();
      }
    g.restore();
    return;
  }
  for (const line of lay.lines)
    for (const it of line.words) {
      const w = phrase[it.i];
      const x = (t - w.s + 0.06) / 0.28;
      if (x <= 0) continue;
      const sc = popBackOut(x);
      g.save();
      g.globalAlpha *= clamp(x * 3, 0, 1);
      const ax = it.x + it.w / 2;
      const ay = line.baseline - 0.3 * size;
      g.translate(ax, ay);
      g.scale(sc, sc);
      g.translate(-ax, -ay);
      drawWord(g, it.text, it.x, line.baseline, fontOf(it.i), it.i === emph ? colours.accent : colours.ink, shadow, s);
      g.restore();
    }
  g.restore();
}

// The box and size of a title word: shrinks by 8 % while it takes more than two lines or a line is
// wider than the box, down to 0.06 of the short side.
export function layoutTitleWord(g: Ctx2D, W: number, H: number, text: string): { size: number; lines: string[][]; box: WordBox } {
  const s = Math.min(W, H);
  const box = { x: 0.08 * W, y: 0.36 * H, w: 0.84 * W, h: 0.24 * H };
  const words = String(text ?? '').split(/\s+/).filter(Boolean);
  let size = Math.min(0.16 * s, box.h / 2.2);
  let lines: string[][] = [];
  for (let step = 0; step < 40; step++) {
    g.save();
    g.font = heavyFont(size);
    lines = [];
    let row: string[] = [];
    for (const w of words) {
      const next = [...row, w].join(' ');
      if (row.length && g.measureText(next).width > box.w) {
        lines.push(row);
        row = [w];
      } else row.push(w);
    }
    if (row.length) lines.push(row);
    const tooWide = lines.some((l) => g.measureText(l.join(' ')).width > box.w);
    g.restore();
    const next = Math.max(0.06 * s, 0.92 * size);
    if ((lines.length <= 2 && !tooWide) || next >= size) break;
    size = next;
  }
  return { size, lines, box };
}

export function drawTitleWord(g: Ctx2D, W: number, H: number, text: string, t: number, colours: SceneColours, alpha = 1): void {
  const { size, lines, box } = layoutTitleWord(g, W, H, text);
  if (!lines.length || !(alpha > 0)) return;
  const s = Math.min(W, H);
  const p = easeOutCubic(t / 0.35);
  const lh = 1.06 * size;
  const cx = W / 2;
  const cy = box.y + box.h / 2;
  g.save();
  g.globalAlpha *= alpha * clamp(t / 0.12, 0, 1);
  const sc = 0.9 + 0.1 * p;
  g.translate(cx, cy);
  g.scale(sc, sc);
  g.translate(-cx, -cy);
  const blur = (1 - p) * 0.02 * s * sc;
  const font = heavyFont(size);
  g.font = font;
  const space = g.measureText(' ').width;
  // Word by word, each in its one colour, so each blurs as a cast shadow.
  lines.forEach((line, j) => {
    const y = cy + (j - (lines.length - 1) / 2) * lh + 0.36 * size;
    const widths = line.map((w) => g.measureText(w).width);
    let x = cx - (widths.reduce((a, b) => a + b, 0) + space * (line.length - 1)) / 2;
    line.forEach((w, i) => {
      const accent = lines.length === 2 ? j === 1 : line.length > 1 && i === line.length - 1;
      const colour = accent ? colours.accent : colours.ink;
      const at = x;
      drawBlurred(g, blur, (c) => {
        c.font = font;
        c.textAlign = 'left';
        c.textBaseline = 'alphabetic';
        c.fillStyle = colour;
        c.fillText(w, at, y);
      }, colour, deviceArea(g, at - 0.2 * size, y - 1.1 * size, widths[i] + 0.4 * size, 1.5 * size));
      x += widths[i] + space;
    });
  });
  g.restore();
}
