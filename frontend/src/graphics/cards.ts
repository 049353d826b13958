// Text cards of the text track: hook title, big word, lower third, call to action and free text.
import type { TimelineClip, TimelineTrack } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import { fontById } from '../edit/formats';
import { backOut, clamp, easeOutCubic } from '../render/ease';
import { applyClipMotion, applyOverlayTransitions, newMotion, resetMotion } from '../render/motion';
import { makeCanvas, type AnyCanvas } from '../media/filters';
import { placeText, recordBox, type Ctx2D } from '../render/scene';
import { contrastInk } from './colour';
import { accentOf, fontText, roundRect, widest, wrapLines } from './text';

const motion = newMotion();
let shineCanvas: AnyCanvas | null = null;

const BLENDS: Record<string, GlobalCompositeOperation> = { screen: 'screen', multiply: 'multiply', overlay: 'overlay' };

interface Block {
  cx: number;
  cy: number;
  w: number;
  h: number;
}

// The clip's layer transform about the block centre; records its box and clips a wipe band.
function enterLayer(g: Ctx2D, W: number, H: number, clip: TimelineClip, track: TimelineTrack, b: Block, boxW = b.w, boxH = b.h): void {
  const fx = clip.fx ?? {};
  const m = motion;
  const ox = (typeof fx.x === 'number' ? fx.x : 0) * W + m.dx;
  const oy = (typeof fx.y === 'number' ? fx.y : 0) * H + m.dy;
  const rot = (typeof fx.rotate === 'number' ? fx.rotate : 0) + m.rot;
  const sc = (typeof fx.scale === 'number' ? fx.scale : 1) * m.s;
  g.translate(b.cx + ox, b.cy + oy);
  g.rotate((rot * Math.PI) / 180);
  g.scale(fx.flipX ? -sc : sc, sc);
  g.translate(-b.cx, -b.cy);
  recordBox(clip.id, track.id, clip.kind, false, (b.cx + ox) / W, (b.cy + oy) / H, (boxW * Math.abs(sc)) / W, (boxH * Math.abs(sc)) / H, rot);
  if (m.clipL > 0 || m.clipR < 1) {
    const left = b.cx - b.w / 2;
    g.beginPath();
    g.rect(left + m.clipL * b.w, -1e5, Math.max(0, (m.clipR - m.clipL) * b.w), 2e5);
    g.clip();
  }
}

export function drawTextCard(g: Ctx2D, W: number, H: number, t: number, track: TimelineTrack, clip: TimelineClip, opts: StyleOptions): void {
  const m = resetMotion(motion);
  const d = t - clip.at;
  applyClipMotion(m, clip, d, H);
  applyOverlayTransitions(m, clip, t, W, H, false);
  const fx = clip.fx ?? {};
  const fade = fx.outT === undefined ? clamp((clip.at + clip.dur - t) / 0.2, 0, 1) : 1;
  const opacity = typeof fx.opacity === 'number' ? fx.opacity : 1;
  const alpha = fade * clamp(opacity * m.alpha, 0, 1);
  const portrait = H > W;
  const f = fontById(opts.font);
  const text = String(clip.text ?? '');
  const shown = f.upper ? text.toLocaleUpperCase() : text;
  const accent = accentOf(opts);
  const u = d;
  const kind = clip.tkind;

  if (alpha > 0.003) {
    g.save();
    g.globalAlpha = alpha;
    g.globalCompositeOperation = BLENDS[String(fx.blend)] ?? 'source-over';
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    if (kind === 'hook') drawHook(g, W, H, u, clip, track, shown, f.weight, f.family, accent, portrait);
    else if (kind === 'bigword') drawBigWord(g, W, H, u, clip, track, text, accent, portrait, alpha);
    else if (kind === 'lower') drawLower(g, W, H, u, clip, track, shown, f.weight, f.family, accent, portrait);
    else if (kind === 'cta') drawCta(g, W, H, u, clip, track, shown, f.weight, f.family, accent, portrait);
    else drawFree(g, W, H, clip, track, shown, f.weight, f.family, portrait);
    g.restore();
  }
  if (m.colourA > 0.002) {
    g.save();
    g.globalAlpha = Math.min(1, m.colourA);
    g.fillStyle = m.colour;
    g.fillRect(0, 0, W, H);
    g.restore();
  }
}

function drawHook(g: Ctx2D, W: number, H: number, u: number, clip: TimelineClip, track: TimelineTrack, text: string, weight: number, family: string, accent: string, portrait: boolean): void {
  const r = H * (portrait ? 0.052 : 0.07);
  g.font = fontText(weight, r, family);
  const lines = wrapLines(g, text, 0.8 * W, 2);
  if (!lines.length) return;
  const a = 1.15 * r;
  const b: Block = { cx: W / 2, cy: H * (portrait ? 0.16 : 0.15), w: Math.max(10, widest(g, lines)) + 0.7 * r, h: lines.length * 1.12 * a };
  enterLayer(g, W, H, clip, track, b);
  const k = backOut(u / 0.35);
  g.translate(b.cx, b.cy);
  g.scale(k, k);
  g.translate(-b.cx, -b.cy);
  const top = b.cy - b.h / 2;
  lines.forEach((line, i) => {
    const lw = g.measureText(line).width;
    const y = top + 1.12 * a * (i + 0.5);
    const pill = i === 0 ? accent : '#ffffff';
    g.fillStyle = pill;
    roundRect(g, b.cx - (lw + 0.7 * r) / 2, y - a / 2, lw + 0.7 * r, a, 0.18 * r);
    g.fill();
    g.fillStyle = contrastInk(pill);
    g.fillText(line, b.cx, y + 0.04 * r);
  });
}

function drawBigWord(g: Ctx2D, W: number, H: number, u: number, clip: TimelineClip, track: TimelineTrack, text: string, accent: string, portrait: boolean, cardAlpha: number): void {
  const word = text.toLocaleUpperCase();
  const m = Math.min(W, H);
  let r = m * (portrait ? 0.15 : 0.13);
  g.font = fontText(900, r, 'Montserrat');
  let width = g.measureText(word).width;
  if (width > 0.86 * W) {
    r = Math.max(1.4 * 0.052 * m, (r * 0.86 * W) / width);
    g.font = fontText(900, r, 'Montserrat');
    width = g.measureText(word).width;
  }
  g.globalAlpha = easeOutCubic(u / 0.22) * cardAlpha;
  const b: Block = { cx: W / 2, cy: H * (portrait ? 0.42 : 0.46), w: width, h: 1.3 * r };
  enterLayer(g, W, H, clip, track, b, Math.min(width, 0.9 * W), 1.15 * r);
  const k = 1.06 - 0.06 * easeOutCubic(u / 0.5);
  g.translate(b.cx, b.cy);
  g.scale(k, k);
  const grad = g.createLinearGradient(0, -r / 2, 0, r / 2);
  grad.addColorStop(0, '#ffffff');
  grad.addColorStop(0.55, '#f1f3f6');
  grad.addColorStop(1, '#b9c0c9');
  g.fillStyle = grad;
  for (const [blur, a, off] of [[0.6, 0.35, 0.12], [0.22, 0.45, 0.05], [0.05, 0.5, 0.02]]) {
    g.shadowColor = `rgba(0,0,0,${a})`;
    g.shadowBlur = blur * r;
    g.shadowOffsetY = off * r;
    g.fillText(word, 0, 0);
  }
  g.shadowColor = 'transparent';
  g.shadowBlur = 0;
  g.shadowOffsetY = 0;
  const sg = clamp((u - 0.25) / 0.7, 0, 1);
  if (sg > 0 && sg < 1) drawShine(g, word, r, width, sg);
  const line = 0.32 * width * easeOutCubic((u - 0.15) / 0.45);
  if (line > 0) {
    g.fillStyle = accent;
    const hgt = Math.max(2, 0.05 * r);
    g.fillRect(-line / 2, 0.62 * r - hgt / 2, line, hgt);
  }
}

// The shine lands on the letters only: letters and light meet in a scratch canvas first.
function drawShine(g: Ctx2D, word: string, r: number, width: number, sg: number): void {
  const w = Math.ceil(width + 2 * r);
  const h = Math.ceil(1.6 * r);
  if (!shineCanvas || shineCanvas.width < w || shineCanvas.height < h) shineCanvas = makeCanvas(Math.max(w, shineCanvas?.width ?? 0), Math.max(h, shineCanvas?.height ?? 0));
  const s = shineCanvas.getContext('2d') as Ctx2D | null;
  if (!s) return;
  s.setTransform(1, 0, 0, 1, 0, 0);
  s.globalCompositeOperation = 'source-over';
  s.clearRect(0, 0, w, h);
  s.font = g.font;
  s.textAlign = 'center';
  s.textBaseline = 'middle';
  s.fillStyle = '#ffffff';
  s.fillText(word, w / 2, h / 2);
  s.globalCompositeOperation = 'source-in';
  const c = -width / 2 - r + (width + 2 * r) * sg;
  const x0 = w / 2 + c - 0.6 * r;
  const grad = s.createLinearGradient(x0, 0, x0 + 1.2 * r, 0);
  grad.addColorStop(0, 'rgba(255,255,255,0)');
  grad.addColorStop(0.5, 'rgba(255,236,170,0.85)');
  grad.addColorStop(1, 'rgba(255,255,255,0)');
  s.fillStyle = grad;
  s.fillRect(0, 0, w, h);
  g.drawImage(shineCanvas, 0, 0, w, h, -w / 2, -h / 2, w, h);
}

function drawLower(g: Ctx2D, W: number, H: number, u: number, clip: TimelineClip, track: TimelineTrack, text: string, weight: number, family: string, accent: string, portrait: boolean): void {
  const r = Math.max(H * (portrait ? 0.028 : 0.04), 0.043 * Math.min(W, H));
  g.font = fontText(weight, r, family);
  const tw = g.measureText(text).width;
  const w = tw + 1.6 * r;
  const h = 1.8 * r;
  const left = 0.06 * W - (1 - easeOutCubic(u / 0.4)) * (tw + 2 * r);
  const b: Block = { cx: left + w / 2, cy: H * (portrait ? 0.8 : 0.82), w, h };
  enterLayer(g, W, H, clip, track, b);
  const top = b.cy - h / 2;
  g.fillStyle = 'rgba(10,10,12,0.82)';
  roundRect(g, left, top, w, h, 0.25 * r);
  g.fill();
  g.fillStyle = accent;
  g.fillRect(left, top, 0.25 * r, h);
  g.fillStyle = '#ffffff';
  g.textAlign = 'left';
  g.fillText(text, left + 0.8 * r, b.cy);
}

function drawCta(g: Ctx2D, W: number, H: number, u: number, clip: TimelineClip, track: TimelineTrack, text: string, weight: number, family: string, accent: string, portrait: boolean): void {
  const r = H * (portrait ? 0.034 : 0.045);
  g.font = fontText(weight, r, family);
  const tw = g.measureText(text).width;
  const b: Block = { cx: W / 2, cy: H * (portrait ? 0.58 : 0.7), w: tw + 2 * r, h: 2 * r };
  enterLayer(g, W, H, clip, track, b);
  const k = backOut(u / 0.35);
  g.translate(b.cx, b.cy);
  g.scale(k, k);
  g.translate(-b.cx, -b.cy);
  g.save();
  g.shadowColor = 'rgba(0,0,0,0.35)';
  g.shadowBlur = 0.5 * r;
  g.fillStyle = accent;
  roundRect(g, b.cx - b.w / 2, b.cy - b.h / 2, b.w, b.h, r);
  g.fill();
  g.restore();
  g.fillStyle = contrastInk(accent);
  g.fillText(text, b.cx, b.cy + 0.05 * r);
}

function drawFree(g: Ctx2D, W: number, H: number, clip: TimelineClip, track: TimelineTrack, text: string, weight: number, family: string, portrait: boolean): void {
  const r = H * (portrait ? 0.04 : 0.055);
  g.font = fontText(weight, r, family);
  const lines = wrapLines(g, text, 0.84 * W, 3);
  if (!lines.length) return;
  const w = Math.max(10, widest(g, lines)) + 0.4 * r;
  const h = lines.length * 1.2 * r + 0.3 * r;
  const fx = clip.fx ?? {};
  const explicit = (typeof fx.x === 'number' && fx.x !== 0) || (typeof fx.y === 'number' && fx.y !== 0);
  const cy = explicit ? 0.42 * H : placeText(0.42 * H, h, (W - w) / 2, (W + w) / 2);
  const b: Block = { cx: W / 2, cy, w, h };
  enterLayer(g, W, H, clip, track, b);
  g.lineJoin = 'round';
  g.lineWidth = 0.16 * r;
  g.strokeStyle = 'rgba(0,0,0,0.9)';
  g.fillStyle = '#ffffff';
  const top = cy - (lines.length * 1.2 * r) / 2;
  lines.forEach((line, i) => {
    const y = top + 1.2 * r * (i + 0.5);
    g.strokeText(line, b.cx, y);
    g.fillText(line, b.cx, y);
  });
}
