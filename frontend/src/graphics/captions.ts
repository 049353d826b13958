// Spoken-word captions in seven styles, with per-word timing and the emoji above them.
import { fontById } from '../edit/formats';
import type { StyleOptions } from '../edit/options';
import { backOut, clamp, easeOutCubic } from '../render/ease';
import { placeText, type CaptionPhrase, type Ctx2D, type FrameScene } from '../render/scene';
import { contrastInk } from './colour';
import { accentOf, fontText, roundRect } from './text';

export const CAPTION_SCALE: Record<string, number> = { bold: 1.1, highlight: 1, karaoke: 1, typewriter: 1.05, clean: 0.95, boxed: 0.9, minimal: 0.68 };

const capSizeOf = (opts: StyleOptions) => clamp(typeof opts.capSize === 'number' && Number.isFinite(opts.capSize) ? opts.capSize : 1, 0.6, 1.6);

export function captionCharLimit(opts: StyleOptions): number {
  const base = opts.format === 'feed' ? 20 : opts.format === 'reel' ? 18 : 36;
  const font = opts.font === 'condensed' ? 1.25 : opts.font === 'heavy' ? 0.72 : 1;
  const style = opts.caption === 'minimal' ? 1.4 : 1;
  return Math.round((base * font * style) / Math.sqrt(capSizeOf(opts)));
}

export const EMOJI_TABLE: [string[], string][] = [
  [['money', 'cash', 'dollar', 'rich', 'price', 'pay', 'paid', 'profit', 'rupee'], '💰'],
  [['love', 'heart'], '❤️'],
  [['fire', 'hot', 'amazing', 'insane', 'crazy'], '🔥'],
  [['laugh', 'funny', 'joke'], '😂'],
  [['idea', 'tip', 'secret', 'trick', 'hack'], '💡'],
  [['time', 'fast', 'quick', 'minute', 'hour', 'second'], '⏱️'],
  [['win', 'best', 'champion', 'first'], '🏆'],
  [['food', 'eat', 'delicious', 'cook', 'tasty'], '😋'],
  [['world', 'global', 'travel', 'country'], '🌍'],
  [['happy', 'smile', 'glad'], '😊'],
  [['sad', 'cry', 'sorry'], '😢'],
  [['careful', 'warning', 'danger', 'mistake', 'avoid'], '⚠️'],
  [['grow', 'growth', 'increase', 'double'], '📈'],
  [['phone', 'app', 'online'], '📱'],
  [['business', 'work', 'job', 'office'], '💼'],
  [['music', 'song', 'sing'], '🎵'],
  [['wow', 'shock', 'unbelievable'], '😱'],
  [['yes', 'correct', 'right', 'done'], '✅'],
  [['wrong', 'never', 'don’t', "don't"], '❌'],
];

function emojiForWord(word: string): string | null {
  const w = word.toLowerCase().replace(/[^\p{L}\p{N}'’]/gu, '');
  if (w.length < 3) return null;
  for (const [keys, emoji] of EMOJI_TABLE) for (const k of keys) if (w === k || (k.length >= 4 && w.startsWith(k))) return emoji;
  return null;
}

const emojiCache = new WeakMap<CaptionPhrase, string | null>();

export function phraseEmoji(phrase: CaptionPhrase): string | null {
  if (emojiCache.has(phrase)) return emojiCache.get(phrase)!;
  let found: string | null = null;
  for (const w of phrase.words) {
    found = emojiForWord(w.w);
    if (found) break;
  }
  emojiCache.set(phrase, found);
  return found;
}

interface CaptionLayout {
  caseMode: string;
  font: string;
  drawFont: string;
  words: string[];
  widths: number[];
  total: number;
  gap: number;
  size: number;
  split: number;
  rows: number[];
}

const layouts = new WeakMap<CaptionPhrase, CaptionLayout>();

export function caseMode(opts: StyleOptions): string {
  const c = opts.capCase;
  if (c === 'upper' || c === 'lower' || c === 'normal') return c;
  return fontById(opts.font).upper ? 'upper' : 'normal';
}

function rowWidth(widths: number[], gap: number, a: number, b: number): number {
  let w = 0;
  for (let i = a; i < b; i++) w += widths[i];
  return w + gap * Math.max(0, b - a - 1);
}

export function layoutPhrase(g: Ctx2D, phrase: CaptionPhrase, opts: StyleOptions, d: number, W: number, H: number): CaptionLayout {
  const f = fontById(opts.font);
  const mode = caseMode(opts);
  const font = fontText(f.weight, d, f.family);
  const have = layouts.get(phrase);
  if (have && have.caseMode === mode && have.font === font) return have;
  const words = phrase.words.map((w) => (mode === 'upper' ? w.w.toLocaleUpperCase() : mode === 'lower' ? w.w.toLocaleLowerCase() : w.w));
  const measure = (size: number) => {
    g.font = fontText(f.weight, size, f.family);
    return words.map((w) => g.measureText(w).width);
  };
  let size = d;
  let widths = measure(size);
  let gap = 0.28 * size;
  let total = rowWidth(widths, gap, 0, widths.length);
  if (total > 0.9 * W) {
    size = Math.max(0.052 * Math.min(W, H), (0.9 * W * d) / total);
    widths = measure(size);
    gap = 0.28 * size;
    total = rowWidth(widths, gap, 0, widths.length);
  }
  let split = words.length;
  let rows = [total];
  if (total > 0.9 * W && words.length >= 2) {
    let best = Infinity;
    for (let k = 1; k < words.length; k++) {
      const wider = Math.max(rowWidth(widths, gap, 0, k), rowWidth(widths, gap, k, words.length));
      if (wider < best) {
        best = wider;
        split = k;
      }
    }
    rows = [rowWidth(widths, gap, 0, split), rowWidth(widths, gap, split, words.length)];
  }
  const out: CaptionLayout = { caseMode: mode, font, drawFont: fontText(f.weight, size, f.family), words, widths, total, gap, size, split, rows };
  layouts.set(phrase, out);
  return out;
}

export function phraseAt(phrases: CaptionPhrase[] | null | undefined, t: number): CaptionPhrase | null {
  if (!phrases) return null;
  for (const p of phrases) if (p && p.s <= t && t < p.e && Array.isArray(p.words)) return p;
  return null;
}

export function activeIndex(p: CaptionPhrase, t: number): number {
  let last = -1;
  for (let i = 0; i < p.words.length; i++) {
    const w = p.words[i];
    if (w.s <= t && t < w.e) return i;
    if (w.s <= t) last = i;
  }
  return last;
}

export function drawCaptions(g: Ctx2D, W: number, H: number, t: number, scene: FrameScene): void {
  const opts = scene.opts;
  const style = typeof opts.caption === 'string' ? opts.caption : 'bold';
  if (style === 'none' || !(style in CAPTION_SCALE)) return;
  const phrase = phraseAt(scene.phrases, t);
  if (!phrase || phrase.words.length === 0) return;
  const portrait = H > W;
  const cs = capSizeOf(opts);
  const d = Math.max(H * (portrait ? 0.041 : 0.054) * CAPTION_SCALE[style] * cs, 0.052 * Math.min(W, H));
  const L = layoutPhrase(g, phrase, opts, d, W, H);
  const size = L.size;
  const rowH = 1.22 * size;
  const nRows = L.rows.length;
  const blockH = nRows * rowH + 0.4 * size;
  const blockW = Math.max(...L.rows);
  const capPos = typeof opts.capPos === 'number' && Number.isFinite(opts.capPos) ? opts.capPos : 0.7;
  const cy = placeText(capPos * H, blockH, (W - blockW) / 2, (W + blockW) / 2);
  const rowCentre = (r: number) => cy - (nRows * rowH) / 2 + rowH * (r + 0.5);
  const accent = accentOf(opts);
  const colour = typeof opts.capColor === 'string' ? opts.capColor : '#ffffff';
  const outline = typeof opts.capOutline === 'number' && Number.isFinite(opts.capOutline) ? opts.capOutline : 1;
  const active = activeIndex(phrase, t);

  g.save();
  if (style === 'boxed') {
    g.fillStyle = 'rgba(0,0,0,0.72)';
    for (let r = 0; r < nRows; r++) {
      const left = (W - L.rows[r]) / 2;
      roundRect(g, left - 0.45 * size, rowCentre(r) - 0.75 * size, L.rows[r] + 0.9 * size, 1.5 * size, 0.3 * size);
      g.fill();
    }
  }
  const E = easeOutCubic((t - phrase.s) / 0.12);
  g.globalAlpha = E;
  const bs = 0.92 + 0.08 * E;
  g.translate(W / 2, cy);
  g.scale(bs, bs);
  g.translate(-W / 2, -cy);
  g.font = L.drawFont;
  g.textAlign = 'left';
  g.textBaseline = 'middle';
  g.lineJoin = 'round';

  for (let r = 0; r < nRows; r++) {
    const a = r === 0 ? 0 : L.split;
    const b = r === 0 ? L.split : L.words.length;
    let x = (W - L.rows[r]) / 2;
    const y = rowCentre(r);
    for (let i = a; i < b; i++) {
      const w = phrase.words[i];
      const text = L.words[i];
      const width = L.widths[i];
      const started = w.s <= t;
      let fill = colour;
      let scale = 1;
      let marked = false;
      if (style === 'bold') {
        if (i === active || w.hot) fill = accent;
        if (i === active) scale = 1 + 0.12 * (1 - easeOutCubic((t - w.s) / 0.15));
      } else if (style === 'karaoke') {
        fill = started ? accent : typeof opts.capColor === 'string' ? opts.capColor : 'rgba(255,255,255,0.92)';
      } else if (style === 'typewriter') {
        if (!started) {
          x += width + L.gap;
          continue;
        }
        scale = 0.7 + 0.3 * backOut((t - w.s) / 0.18);
        if (w.hot) fill = accent;
      } else if (style === 'highlight') {
        if (i === active) {
          marked = true;
          g.fillStyle = accent;
          roundRect(g, x - 0.16 * size, y - 0.62 * size, width + 0.32 * size, 1.24 * size, 0.22 * size);
          g.fill();
          fill = contrastInk(accent);
        } else if (w.hot) fill = accent;
      }
      const scaled = scale !== 1;
      if (scaled) {
        g.save();
        g.translate(x + width / 2, y);
        g.scale(scale, scale);
        g.translate(-(x + width / 2), -y);
      }
      if (style !== 'boxed' && !marked && outline > 0) {
        g.save();
        g.lineWidth = (style === 'clean' || style === 'minimal' ? 0.1 : 0.17) * size * outline;
        g.strokeStyle = 'rgba(0,0,0,0.92)';
        g.shadowColor = 'rgba(0,0,0,0.45)';
        g.shadowBlur = 0.25 * size;
        g.strokeText(text, x, y);
        g.restore();
      }
      g.fillStyle = fill;
      g.fillText(text, x, y);
      if (scaled) g.restore();
      x += width + L.gap;
    }
  }

  if (opts.capEmoji) {
    const emoji = phraseEmoji(phrase);
    if (emoji) {
      const k = backOut((t - phrase.s) / 0.3);
      const ey = rowCentre(0) - 1.55 * size;
      g.font = `${1.5 * size}px "Apple Color Emoji", "Segoe UI Emoji", "Noto Color Emoji", sans-serif`;
      g.textAlign = 'center';
      g.translate(W / 2, ey);
      g.scale(k, k);
      g.fillStyle = '#ffffff';
      g.fillText(emoji, 0, 0);
    }
  }
  g.restore();
}

export function tokens(text: string): string[] {
  return text
    .toLocaleLowerCase()
    .replace(/[\p{P}\p{S}]+/gu, ' ')
    .split(/\s+/)
    .filter(Boolean);
}

function clipTexts(clip: { text?: string; gfx?: Record<string, unknown> }): string[] {
  const out: string[] = [];
  if (typeof clip.text === 'string') out.push(clip.text);
  const g = clip.gfx;
  if (g && typeof g === 'object') {
    for (const k of ['text', 'title', 'sub']) if (typeof g[k] === 'string') out.push(g[k] as string);
    if (Array.isArray(g.items))
      for (const it of g.items as Record<string, unknown>[]) {
        if (!it || typeof it !== 'object') continue;
        const v = typeof it.label === 'string' ? it.label : it.text;
        if (typeof v === 'string') out.push(v);
      }
    const motion = g.motion as Record<string, unknown> | undefined;
    if (motion && Array.isArray(motion.lines)) for (const l of motion.lines) if (typeof l === 'string') out.push(l);
  }
  return out;
}

// True when the words of the phrase at t mostly appear in a visible text clip's text.
export function captionRepeatsText(scene: FrameScene, t: number): boolean {
  const phrase = phraseAt(scene.phrases, t);
  if (!phrase) return false;
  const said = tokens(phrase.words.map((w) => w.w).join(' '));
  if (said.length === 0) return false;
  for (const track of scene.tl.tracks) {
    if (track.kind !== 'text' || track.hidden) continue;
    for (const c of track.clips) {
      if (!(c.at <= t && t < c.at + c.dur)) continue;
      const shown = new Set(tokens(clipTexts(c).join(' ')));
      if (shown.size === 0) continue;
      let found = 0;
      for (const w of said) if (shown.has(w)) found++;
      if (found / said.length >= 0.6) return true;
    }
  }
  return false;
}
