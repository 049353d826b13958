// Drawing promo beats: picture beats on the video tracks, cards on the text track, and the views
// of device shots.
import type { TimelineClip } from '../../edit/model';
import { backOut, clamp01, easeOutCubic } from '../../graphics/ease';
import { drawSpokenWords, drawTitleWord } from '../../graphics/spoken';
import { paintScene, sceneLook } from '../../graphics/stage/scenes';
import { hooks } from '../../render/hooks';
import type { ClipPicture, Ctx2D } from '../../render/scene';
import { DEFAULT_END_CARD } from '../beats';
import type { BeatCard } from '../card';
import { cardAlpha, clockFace, endCardPill, PRODUCT, PROMO, pulseStrength, wipeAt } from './state';
import { defaultTap, placeholderScreen, screenShapeOf } from './placeholder';
import { backdrop, coverFocus, font, revealText, roundRect, scribble, smallText, smooth, tapRipple, usable } from './basics';
import { beforeAfter, flatDevice } from './device';

export { backdrop, coverFocus, revealText, scribble, tapRipple } from './basics';

const STAGE_ROTATION = ['studio', 'color', 'aurora', 'night', 'grid', 'beam', 'window'];

// The numbered step banner near the bottom.
export function stepPill(g: Ctx2D, W: number, H: number, u: number, card: BeatCard): void {
  const step = [...(card.steps ?? [])].reverse().find((s) => s.t <= u + 0.02);
  if (!step) return;
  const c = Math.min(W, H);
  const ph = 0.11 * c;
  const head = `STEP ${step.n}`;
  g.font = font(800, 0.034 * c);
  const hw = g.measureText(head).width;
  g.font = font(700, 0.048 * c, 'Inter');
  const lw = g.measureText(step.label).width;
  const pw = Math.min(0.92 * W, 0.08 * c + hw + lw + 0.025 * c);
  const x = (W - pw) / 2;
  const y = 0.865 * H - ph / 2;
  g.save();
  g.fillStyle = 'rgba(10,10,12,0.82)';
  g.strokeStyle = 'rgba(255,255,255,0.14)';
  roundRect(g, x, y, pw, ph, ph / 2);
  g.fill();
  g.stroke();
  const e = easeOutCubic((u - step.t) / 0.25);
  g.globalAlpha = e;
  const rise = (1 - e) * 0.6 * ph;
  g.textBaseline = 'middle';
  g.textAlign = 'left';
  g.font = font(800, 0.034 * c);
  g.fillStyle = sceneLook('night', card.theme).accent;
  g.fillText(head, x + 0.04 * c, y + ph / 2 + rise);
  g.font = font(700, 0.048 * c, 'Inter');
  g.fillStyle = '#ffffff';
  g.fillText(step.label, x + 0.04 * c + hw + 0.025 * c, y + ph / 2 + rise);
  g.restore();
}

function playBadge(g: Ctx2D, cx: number, cy: number, size: number, bg: string): void {
  g.fillStyle = PROMO.accent;
  roundRect(g, cx - size / 2, cy - size / 2, size, size, 0.26 * size);
  g.fill();
  g.fillStyle = bg;
  g.beginPath();
  g.moveTo(cx - 0.15 * size, cy - 0.2 * size);
  g.lineTo(cx + 0.22 * size, cy);
  g.lineTo(cx - 0.15 * size, cy + 0.2 * size);
  g.closePath();
  g.fill();
}

function endCardPillDraw(g: Ctx2D, W: number, H: number, u: number, light: boolean): void {
  const c = Math.min(W, H);
  const small = Math.round(0.045 * c);
  const s = endCardPill(u);
  if (u < 0.55) return;
  const w = 0.78 * W;
  const h = Math.max(3 * small, 0.15 * c);
  const x = (W - w) / 2;
  const y = 0.68 * H + (1 - s.rise) * 0.03 * c;
  g.globalAlpha = s.rise;
  g.fillStyle = light ? 'rgba(255,255,255,0.92)' : 'rgba(28,28,32,0.82)';
  roundRect(g, x, y, w, h, h / 2);
  g.fill();
  g.strokeStyle = light ? 'rgba(0,0,0,0.1)' : 'rgba(255,255,255,0.16)';
  g.stroke();
  const text = PRODUCT.slice(0, s.letters);
  g.font = font(700, Math.max(1.3 * small, 0.4 * h), 'Inter');
  g.textBaseline = 'middle';
  g.textAlign = 'left';
  g.fillStyle = light ? '#1d1d1f' : '#ffffff';
  g.fillText(text, x + 0.5 * h, y + h / 2);
  if (s.caret) {
    g.fillStyle = PROMO.accent;
    g.fillRect(x + 0.5 * h + g.measureText(text).width + 2, y + 0.28 * h, Math.max(2, 0.006 * c), 0.44 * h);
  }
  if (s.button > 0) {
    const r = s.button * h;
    const cx = x + w - 0.5 * h;
    g.fillStyle = PROMO.accent;
    g.beginPath();
    g.arc(cx, y + h / 2, r, 0, Math.PI * 2);
    g.fill();
    g.strokeStyle = '#ffffff';
    g.lineWidth = Math.max(2, 0.12 * r);
    g.beginPath();
    g.moveTo(cx - 0.4 * r, y + h / 2);
    g.lineTo(cx + 0.4 * r, y + h / 2);
    g.moveTo(cx + 0.1 * r, y + h / 2 - 0.3 * r);
    g.lineTo(cx + 0.4 * r, y + h / 2);
    g.lineTo(cx + 0.1 * r, y + h / 2 + 0.3 * r);
    g.stroke();
  }
  g.globalAlpha = 1;
}

function drawClock(g: Ctx2D, W: number, H: number, u: number, card: BeatCard): void {
  if (!card.clock) return;
  const c = Math.min(W, H);
  const f = clockFace(card.clock, u);
  const r = 0.3 * c * Math.max(0, f.pop);
  const cx = W / 2;
  const cy = 0.56 * H;
  g.lineWidth = 0.022 * c;
  g.strokeStyle = 'rgba(255,255,255,0.14)';
  g.beginPath();
  g.arc(cx, cy, r, 0, Math.PI * 2);
  g.stroke();
  g.fillStyle = 'rgba(255,255,255,0.14)';
  g.fillRect(cx - 0.02 * c, cy - r - 0.07 * c, 0.04 * c, 0.04 * c);
  g.strokeStyle = f.arcColour;
  g.lineCap = 'round';
  g.beginPath();
  g.arc(cx, cy, r, -Math.PI / 2, -Math.PI / 2 + f.arc * Math.PI * 2);
  g.stroke();
  let size = 0.15 * c;
  g.font = font(800, size);
  while (g.measureText(f.text).width > 1.6 * r && size > 4) g.font = font(800, (size *= 0.93));
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillStyle = f.numberColour;
  g.fillText(f.text, cx, cy);
  if (f.strike > 0) {
    const w = g.measureText(f.text).width;
    g.strokeStyle = PROMO.red;
    g.lineWidth = 0.014 * c;
    g.beginPath();
    g.moveTo(cx - w / 2, cy);
    g.lineTo(cx - w / 2 + w * f.strike, cy);
    g.stroke();
  }
}

function drawTicks(g: Ctx2D, W: number, H: number, u: number, card: BeatCard): void {
  const items = card.items ?? [];
  const c = Math.min(W, H);
  const row = 0.15 * c;
  const w = 0.76 * W;
  const h = items.length * row + 0.08 * c;
  const x = (W - w) / 2;
  const y = (H - h) / 2;
  g.fillStyle = 'rgba(20,20,24,0.72)';
  roundRect(g, x, y, w, h, 0.04 * c);
  g.fill();
  items.forEach((it, k) => {
    const d = u - (it.t - 0.05);
    if (d < 0) return;
    const cy = y + 0.04 * c + (k + 0.5) * row;
    const cx = x + 0.08 * c;
    g.fillStyle = PROMO.green;
    g.beginPath();
    g.arc(cx, cy, 0.04 * c * Math.max(0, backOut(d / 0.25)), 0, Math.PI * 2);
    g.fill();
    const p = clamp01((d - 0.08) / 0.2);
    if (p > 0) {
      g.strokeStyle = '#ffffff';
      g.lineWidth = 0.01 * c;
      g.beginPath();
      g.moveTo(cx - 0.018 * c, cy);
      g.lineTo(cx - 0.018 * c + p * 0.014 * c, cy + p * 0.014 * c);
      if (p > 0.5) g.lineTo(cx + 0.02 * c * (p - 0.5) * 2, cy + 0.014 * c - 0.03 * c * (p - 0.5) * 2);
      g.stroke();
    }
    g.font = font(700, 0.072 * c, 'Inter');
    g.textAlign = 'left';
    g.textBaseline = 'middle';
    g.fillStyle = PROMO.ink;
    g.fillText(it.w, cx + 0.07 * c + (1 - easeOutCubic(d / 0.3)) * 0.04 * c, cy);
  });
}

// A question on black, set in the serif question font.
function askCard(g: Ctx2D, W: number, H: number, u: number, text: string): void {
  const c = Math.min(W, H);
  const qfont = (px: number) => `italic 500 ${Math.round(px)}px "Playfair Display", Georgia, serif`;
  let size = 0.11 * c;
  g.font = qfont(size);
  while (g.measureText(text).width > 2 * 0.84 * W && size * 0.92 >= 0.06 * c) g.font = qfont((size *= 0.92));
  const lines: string[] = [];
  let cur = '';
  for (const w of text.split(/\s+/).filter(Boolean)) {
    const next = cur ? cur + ' ' + w : w;
    if (cur && g.measureText(next).width > 0.84 * W) {
      lines.push(cur);
      cur = w;
    } else cur = next;
  }
  if (cur) lines.push(cur);
  const k = 0.96 + 0.04 * easeOutCubic(u / 0.25);
  g.save();
  g.translate(W / 2, 0.48 * H);
  g.scale(k, k);
  g.globalAlpha = clamp01(u / 0.08);
  g.fillStyle = '#f5f5f4';
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  const pitch = 1.2 * size;
  lines.forEach((l, i) => g.fillText(l, 0, (i - (lines.length - 1) / 2) * pitch));
  g.restore();
}

// A device shot's view; false for none or hero (the caller draws the device then).
export function drawShotView(g: Ctx2D, W: number, H: number, u: number, len: number, pic: ClipPicture | null, card: BeatCard): boolean {
  const view = card.view;
  if (!view || view === 'hero') return false;
  const c = Math.min(W, H);
  if (view === 'ask') {
    g.fillStyle = '#060606';
    g.fillRect(0, 0, W, H);
    askCard(g, W, H, u, card.words ?? '');
    return true;
  }
  const stage = card.stage ?? STAGE_ROTATION[(card.seed ?? 0) % STAGE_ROTATION.length];
  const look = paintScene(g, W, H, stage, card.theme, W / 2, H / 2, u);
  const colours = { ink: look.ink, accent: look.light ? sceneLook('night', card.theme).accent : look.accent, light: look.light };
  const style = card.type ?? 'pop';
  if (view === 'word') {
    drawTitleWord(g, W, H, (card.words ?? '').replace(/[.!?,]+$/, ''), u, colours);
    return true;
  }
  if (view === 'clock' || view === 'ticks') {
    if (card.spoken?.length) drawSpokenWords(g, W, H, card.spoken, style, u, colours, { x: 0.08 * W, y: 0.045 * H, w: 0.84 * W, h: 0.15 * H });
    if (view === 'clock') drawClock(g, W, H, u, card);
    else drawTicks(g, W, H, u, card);
    return true;
  }
  const f = card.focus ?? { x: 0.5, y: 0.45 };
  if (view === 'screen') {
    // Coming out of a hero shot the screen grows from a rounded card to the whole frame.
    const grow = card.enter === 'expand' ? easeOutCubic(u / 0.32) : 1;
    g.save();
    if (grow < 1) {
      const k = 0.42 + 0.58 * grow;
      g.translate(W / 2, H / 2);
      g.scale(k, k);
      g.translate(-W / 2, -H / 2);
      g.shadowColor = 'rgba(0,0,0,0.5)';
      g.shadowBlur = 0.05 * c;
      roundRect(g, 0, 0, W, H, 0.07 * c * (1 - grow));
      g.fillStyle = '#000';
      g.fill();
      g.shadowBlur = 0;
      g.clip();
    } else {
      g.fillStyle = '#000';
      g.fillRect(0, 0, W, H);
    }
    const d = card.tap !== undefined ? u - card.tap : -1;
    const zoom = (1.22 + 0.18 * smooth(u / Math.max(0.1, len))) * (1 + 0.06 * (1 - easeOutCubic(u / 0.22))) * (d > 0 ? 1 + 0.05 * Math.exp(-5 * d) * Math.sin(Math.min(Math.PI, 14 * d)) : 1);
    const at = usable(pic) ? coverFocus(g, pic, 0, 0, W, H, zoom, f.x, f.y) : { x: W / 2, y: H / 2 };
    if (card.tap !== undefined) {
      tapRipple(g, W, H, at.x, at.y, d, colours.accent);
      scribble(g, W, H, at.x, at.y, 0.11 * c, d - 0.08, card.seed ?? 0, colours.accent);
    }
    if (card.spoken?.length) {
      const band = g.createLinearGradient(0, 0.52 * H, 0, H);
      band.addColorStop(0, 'rgba(0,0,0,0)');
      band.addColorStop(0.22, 'rgba(0,0,0,0.72)');
      band.addColorStop(0.62, 'rgba(0,0,0,0.78)');
      band.addColorStop(1, 'rgba(0,0,0,0.5)');
      g.fillStyle = band;
      g.fillRect(0, 0.52 * H, W, 0.48 * H);
      drawSpokenWords(g, W, H, card.spoken, 'pop', u, { ...colours, ink: '#ffffff' }, { x: 0.07 * W, y: 0.63 * H, w: 0.86 * W, h: 0.15 * H });
    }
    g.restore();
    return true;
  }
  // spot and split: the recording on a rounded card over the scene.
  const spot = view === 'spot';
  const spotW = Math.min(0.86 * W, usable(pic) ? (0.72 * H * pic.w) / pic.h : 0.86 * W);
  const box = spot ? { x: (W - spotW) / 2, y: 0.235 * H, w: spotW, h: 0.72 * H } : { x: 0.07 * W, y: (0.44 - 0.05 * easeOutCubic(u / 0.3)) * H, w: 0.86 * W, h: 0.56 * H };
  const radius = (spot ? 0.045 : 0.04) * c;
  g.save();
  if (spot) {
    const k = 0.965 + 0.035 * smooth(u / Math.max(0.1, len));
    g.translate(box.x + box.w / 2, box.y + box.h / 2);
    g.scale(k, k);
    g.translate(-(box.x + box.w / 2), -(box.y + box.h / 2));
    g.shadowColor = 'rgba(0,0,0,0.45)';
    g.shadowBlur = 0.05 * c;
  } else g.globalAlpha *= clamp01(u / 0.12);
  roundRect(g, box.x, box.y, box.w, box.h, radius);
  g.fillStyle = PROMO.panel;
  g.fill();
  g.shadowBlur = 0;
  g.save();
  g.clip();
  let at = { x: box.x + f.x * box.w, y: box.y + f.y * box.h };
  if (usable(pic)) at = coverFocus(g, pic, box.x, box.y, box.w, box.h, spot ? 1 : 1.12, f.x, f.y);
  if (spot) {
    g.fillStyle = `rgba(0,0,0,${0.6 * easeOutCubic(u / 0.35)})`;
    g.fillRect(box.x, box.y, box.w, box.h);
  }
  g.restore();
  g.strokeStyle = look.light ? 'rgba(0,0,0,0.1)' : 'rgba(255,255,255,0.14)';
  g.lineWidth = Math.max(1, 0.002 * c);
  g.stroke();
  if (spot) {
    // The magnifier: the focus shown closer, ringed in the accent.
    const r = 0.27 * box.w * (0.4 + 0.6 * backOut(u / 0.35));
    g.save();
    g.beginPath();
    g.arc(at.x, at.y, r, 0, Math.PI * 2);
    g.clip();
    if (usable(pic)) {
      const s2 = Math.max(box.w / pic.w, box.h / pic.h) * 1.45;
      g.drawImage(pic.img, at.x - f.x * pic.w * s2, at.y - f.y * pic.h * s2, pic.w * s2, pic.h * s2);
    } else {
      g.fillStyle = PROMO.bg2;
      g.fill();
    }
    g.restore();
    g.strokeStyle = colours.accent;
    g.lineWidth = 0.008 * c;
    g.beginPath();
    g.arc(at.x, at.y, r, 0, Math.PI * 2);
    g.stroke();
  }
  g.restore();
  if (card.tap !== undefined) tapRipple(g, W, H, at.x, at.y, u - card.tap, colours.accent);
  if (card.spoken?.length) {
    const top = view === 'spot' ? { x: 0.08 * W, y: 0.045 * H, w: 0.84 * W, h: 0.15 * H } : { x: 0.08 * W, y: 0.06 * H, w: 0.84 * W, h: 0.29 * H };
    drawSpokenWords(g, W, H, card.spoken, view === 'split' && card.spoken.length <= 3 ? 'stack' : style === 'typed' ? 'slam' : style, u, colours, top);
  }
  return true;
}

const uOf = (t: number, clip: TimelineClip) => t - clip.at;

// `taps` stands in for the card's own (a drawn screen's default tap).
export function drawPictureBeat(g: Ctx2D, W: number, H: number, t: number, clip: TimelineClip, pic: ClipPicture | null, taps?: BeatCard['taps']): boolean {
  const card = clip.beat as BeatCard | undefined;
  if (!card) return false;
  const u = uOf(t, clip);
  const c = Math.min(W, H);
  g.save();
  g.globalAlpha = 1;
  g.filter = 'none';
  if (card.kind === 'face' && usable(pic)) {
    const eye = card.eye && card.eye.w > 0 ? card.eye : { x: 0.5, y: 0.38, w: 0.32 };
    coverFocus(g, pic, 0, 0, W, H, 1.1);
    g.fillStyle = 'rgba(13,13,16,0.35)';
    g.fillRect(0, 0, W, H);
    const s = ((0.46 * c) / (eye.w * pic.w)) * (1.035 - 0.035 * easeOutCubic(u / 0.25));
    g.drawImage(pic.img, 0.5 * W - eye.x * pic.w * s, 0.42 * H - eye.y * pic.h * s, pic.w * s, pic.h * s);
  } else if (card.kind === 'device') {
    if (!drawShotView(g, W, H, u, clip.dur, pic, card)) {
      const src = Math.min((clip.in ?? 0) + u, typeof clip.freezeAt === 'number' ? clip.freezeAt : Infinity);
      const drew = usable(pic) && hooks.drawDeviceShot(g, W, H, { ...card, taps: taps ?? card.taps, words: card.spoken?.length ? card.spoken : card.words, t: u, dur: clip.dur }, pic, src);
      if (!drew) {
        flatDevice(g, W, H, pic, card, u, taps ?? card.taps ?? [], src);
        revealText(g, W, H, card.words ?? '', H * (H > W ? 0.88 : 0.9), u, { max: 0.07, lines: 2 });
      }
    }
    if (card.steps?.length) stepPill(g, W, H, u, card);
  } else if (card.kind === 'after') {
    beforeAfter(g, W, H, u, clip.dur, null, pic);
  } else if (usable(pic)) {
    coverFocus(g, pic, 0, 0, W, H, 1.02 + (0.05 * u) / Math.max(0.1, clip.dur));
  } else {
    backdrop(g, W, H, 1);
  }
  g.restore();
  return true;
}

export function drawCardBeat(g: Ctx2D, W: number, H: number, t: number, clip: TimelineClip): boolean {
  const card = clip.beat as BeatCard | undefined;
  if (!card) return false;
  const u = uOf(t, clip);
  const len = clip.dur;
  const A = cardAlpha(u, len, card);
  if (!(A > 0)) return true;
  const c = Math.min(W, H);
  const P = pulseStrength(u, card.pulses);
  const portrait = H > W;
  g.save();
  if (card.kind === 'shot') {
    const grad = g.createLinearGradient(0, H / 2, 0, H);
    grad.addColorStop(0, 'rgba(13,13,16,0)');
    grad.addColorStop(1, 'rgba(13,13,16,0.82)');
    g.globalAlpha = A;
    g.fillStyle = grad;
    g.fillRect(0, H / 2, W, H / 2);
    revealText(g, W, H, card.words ?? '', H * (portrait ? 0.74 : 0.8), u, { max: 0.075, lines: 2, alpha: A });
    g.restore();
    return true;
  }
  const stagedKind = card.kind === 'title' || card.kind === 'open' || card.kind === 'endcard';
  if (stagedKind && card.stage && card.theme) {
    g.globalAlpha = A;
    const look = paintScene(g, W, H, card.stage, card.theme, W / 2, H / 2, u);
    const colours = { ink: look.ink, accent: look.accent, light: look.light };
    if (card.kind === 'endcard') {
      playBadge(g, W / 2, 0.3 * H + (1 - easeOutCubic(u / 0.45)) * 0.03 * c, 0.16 * c, card.theme.bg);
      if (u >= 0.2) drawTitleWord(g, W, H, card.words || DEFAULT_END_CARD, u - 0.2, colours, A);
      endCardPillDraw(g, W, H, u, look.light);
    } else drawTitleWord(g, W, H, card.words ?? '', u, colours, A);
    g.restore();
    return true;
  }
  g.globalAlpha = A;
  backdrop(g, W, H, 0.55 + 0.45 * P);
  switch (card.kind) {
    case 'device': {
      // A drawn screen stands in for the recording, tapped once when the card names no tap.
      const shape = screenShapeOf(card.device);
      drawPictureBeat(g, W, H, t, clip, placeholderScreen('screen', shape), card.taps?.length ? undefined : [defaultTap(shape)]);
      break;
    }
    case 'beforeafter': {
      const shape = W > H ? 'wide' : 'phone';
      beforeAfter(g, W, H, u, len, placeholderScreen('before', shape), placeholderScreen('after', shape));
      break;
    }
    case 'open':
      g.strokeStyle = PROMO.accent;
      g.lineWidth = 0.006 * c;
      g.globalAlpha = A * (0.35 + 0.5 * P);
      g.beginPath();
      g.arc(W / 2, 0.45 * H, c * (0.12 + 0.05 * P), 0, Math.PI * 2);
      g.stroke();
      revealText(g, W, H, card.words ?? '', 0.45 * H, u, { max: 0.09, lines: 2, alpha: A });
      break;
    case 'quote': {
      const max = portrait ? 0.13 : 0.12;
      const at = revealText(g, W, H, `“${card.words ?? ''}”`, 0.46 * H + 0.2 * Math.round(max * c), u - 0.15, { max, lines: 3, alpha: A });
      const size = at.size || Math.round(max * c);
      g.globalAlpha = A * easeOutCubic(u / 0.25);
      g.fillStyle = PROMO.accent;
      g.font = font(800, 1.9 * size);
      g.textAlign = 'center';
      g.textBaseline = 'alphabetic';
      g.fillText('“', W / 2, at.top - 0.2 * size);
      const line = 0.18 * W * easeOutCubic((u - 0.35) / 0.4);
      g.globalAlpha = A;
      g.fillRect(W / 2 - line / 2, at.bottom + 0.75 * size, line, Math.max(2, 0.008 * c));
      break;
    }
    case 'typing': {
      if (u < 0.62 * len) {
        const pw = 0.34 * c;
        const ph = 0.15 * c;
        g.fillStyle = PROMO.panel;
        roundRect(g, W / 2 - pw / 2, 0.46 * H - ph / 2, pw, ph, ph / 2);
        g.fill();
        for (let k = 0; k < 3; k++) {
          const phase = (((2.2 * u - 0.18 * k) % 1) + 1) % 1;
          const up = phase < 0.4 ? Math.sin((phase / 0.4) * Math.PI) * 0.16 * ph : 0;
          g.fillStyle = up > 0.3 * 0.16 * ph ? PROMO.ink : PROMO.muted;
          g.beginPath();
          g.arc(W / 2 + (k - 1) * 0.08 * c, 0.46 * H - up, 0.022 * c, 0, Math.PI * 2);
          g.fill();
        }
        if (card.sub) smallText(g, W, H, card.sub, 0.46 * H + ph, A);
      } else {
        const d = (u - 0.62 * len) / 0.45;
        g.fillStyle = PROMO.accent;
        g.beginPath();
        g.arc(W / 2, 0.42 * H, 0.085 * c * (0.6 + 0.4 * easeOutCubic(1.4 * d)), 0, Math.PI * 2);
        g.fill();
        g.strokeStyle = PROMO.bg;
        g.lineWidth = 0.016 * c;
        g.beginPath();
        g.moveTo(W / 2 - 0.035 * c, 0.42 * H);
        g.lineTo(W / 2 - 0.01 * c, 0.42 * H + 0.025 * c);
        g.lineTo(W / 2 + 0.04 * c, 0.42 * H - 0.03 * c);
        g.stroke();
        revealText(g, W, H, card.words || 'Done', 0.6 * H, d, { max: 0.085, lines: 1, alpha: A });
      }
      break;
    }
    case 'endcard':
      playBadge(g, W / 2, 0.36 * H, 0.16 * c, PROMO.bg);
      revealText(g, W, H, card.words || DEFAULT_END_CARD, 0.56 * H, u - 0.2, { max: 0.085, lines: 3, hi: 'Snipora', alpha: A });
      if (card.sub && u >= 0.8) smallText(g, W, H, card.sub, 0.82 * H, A * easeOutCubic((u - 0.8) / 0.3));
      break;
    default:
      revealText(g, W, H, card.words ?? '', 0.46 * H, u, { max: 0.12, lines: 3, alpha: A });
  }
  g.restore();
  return true;
}

// The compositor's beat hook: picture tracks to the picture renderer, cards to the card one.
export function drawBeat(g: Ctx2D, W: number, H: number, t: number, track: { kind: string }, clip: TimelineClip, pic: ClipPicture | null): void {
  if (track.kind === 'text') drawCardBeat(g, W, H, t, clip);
  else drawPictureBeat(g, W, H, t, clip, pic);
}

