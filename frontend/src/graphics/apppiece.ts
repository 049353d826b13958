// App pieces: a small app card that ticks a checklist, reads files, fills a progress bar or drops a price.
import type { Ctx2D } from '../render/scene';
import { hexBrightness, isHexColour, withAlpha } from './colour';
import { clamp, easeInOutCubic, easeOutExpo, motionBackOut } from './ease';
import { backdropName, drawBackdrop, motionColours } from './backdrops';
import type { ResolvedLook } from './looks';
import { parseMarkup, textOn, tokenWidth, drawToken, type MotionColours } from './markup';
import { motionFont } from './motionfonts';
import { motionOf } from './motionspec';
import { appPieceCueTimes, labelledItems } from './motioncues';
import { isNum, labelOf, type GraphicSpec } from './spec';
import { drawCachedShape } from './sprites';
import { roundRect } from './text';
import { drawWithShadow } from './blur';
import { smallestText, textLayer, type Band } from './fasttype';

const EXT_COLOURS: [string[], string][] = [
  [['PDF'], '#e5484d'],
  [['XLSX', 'XLS', 'CSV'], '#30a46c'],
  [['DOC', 'DOCX'], '#3e63dd'],
  [['PPT', 'PPTX'], '#f76b15'],
  [['MP4', 'MOV'], '#8e4ec6'],
  [['PNG', 'JPG'], '#0090ff'],
];

// The page colour of a file name by its extension (two to four letters after the last dot; none reads as DOC).
export function fileColour(name: string, accent: string): string {
  const m = /\.([A-Za-z]{2,4})$/.exec(name.trim());
  const ext = m ? m[1].toUpperCase() : 'DOC';
  for (const [exts, c] of EXT_COLOURS) if (exts.includes(ext)) return c;
  return accent;
}

// The progress piece fills to its value as a percentage (100 by default), at most 100.
export function progressTarget(spec: GraphicSpec): number {
  const v = isNum(spec.value) ? spec.value : isNum(spec.items?.[0]?.value) ? (spec.items![0].value as number) : 100;
  return clamp(v, 0, 100);
}

function fitWithDots(c: Ctx2D, text: string, width: number): string {
  if (c.measureText(text).width <= width) return text;
  const cps = Array.from(text);
  let lo = 0;
  let hi = cps.length;
  while (lo < hi) {
    const mid = Math.ceil((lo + hi) / 2);
    if (c.measureText(cps.slice(0, mid).join('') + '...').width <= width) lo = mid;
    else hi = mid - 1;
  }
  return cps.slice(0, lo).join('') + '...';
}


export function drawAppPiece(c: Ctx2D, W: number, H: number, t: number, dur: number, spec: GraphicSpec, look: ResolvedLook, band?: Band): void {
  const m = motionOf(spec);
  const ui = m.ui ?? 'checklist';
  const over = m.backdrop === 'none';
  const name = backdropName(m);
  let colours: MotionColours = motionColours(m, look, over);
  c.save();
  if (textLayer() !== 'small') colours = drawBackdrop(c, W, H, typeof m.backdrop === 'string' ? m.backdrop : 'studio', colours, false, t);
  if (textLayer() === 'big') {
    c.restore();
    return;
  }
  const up = H > W;
  const h = Math.max(smallestText(W, H), Math.min(W, H) * (up ? 0.052 : 0.062));
  const w = (up ? 0.86 : 0.56) * W;
  const pad = 0.9 * h;
  const title = typeof spec.title === 'string' ? spec.title.trim() : '';
  const items = labelledItems(spec);
  const cues = appPieceCueTimes(spec, dur);
  const contentH = ui === 'progress' ? 3.2 * h : ui === 'price' ? 4.4 * h : Math.max(1, items.length) * 1.9 * h;
  const cardH = 2 * pad + (title ? 1.7 * h : 0) + contentH;
  const field = name === 'field';
  const lightCard = over || field || hexBrightness(colours.bg) > 0.5;
  const card = lightCard ? '#ffffff' : '#18191c';
  let accent = colours.accent;
  if (field && !isHexColour(m.accent)) accent = colours.bg;
  const ink = isHexColour(m.ink) && !over && !field ? m.ink : textOn(card);
  const muted = withAlpha(ink, 0.45);
  const cy = over && band ? band(0.47 * H, cardH, (W - w) / 2, (W + w) / 2) : 0.47 * H;
  const x = (W - w) / 2;
  const y = cy - cardH / 2;
  let alpha = clamp(t / 0.12, 0, 1);
  if (over) alpha *= clamp((dur - t) / 0.15, 0, 1);
  const s = 0.94 + 0.06 * easeOutExpo(t / 0.35);
  c.globalAlpha *= alpha;
  c.translate(W / 2, cy);
  c.scale(s, s);
  c.translate(-W / 2, -cy);
  drawCachedShape(c, `appcard|${w.toFixed(1)}|${cardH.toFixed(1)}|${card}`, x, y, { left: 2.5 * h, up: 2 * h, right: w + 2.5 * h, down: cardH + 3 * h }, (sp) => {
    drawWithShadow(sp, 'rgba(0,0,0,0.25)', 1.6 * h, 0, 0.4 * h, (p, sh) => {
      if (!sh) p.fillStyle = card;
      roundRect(p, 0, 0, w, cardH, 0.9 * h);
      p.fill();
    });
    sp.strokeStyle = lightCard ? 'rgba(0,0,0,0.06)' : 'rgba(255,255,255,0.10)';
    sp.lineWidth = Math.max(1, 0.05 * h);
    sp.stroke();
  });
  const sans = (px: number) => motionFont('sans', px);
  c.textBaseline = 'middle';
  let top = y + pad;
  if (title) {
    c.font = sans(1.05 * h);
    c.fillStyle = ink;
    c.textAlign = 'left';
    c.fillText(fitWithDots(c, title, w - 2 * pad), x + pad, top + 0.85 * h);
    top += 1.7 * h;
  }
  const tc: MotionColours = { bg: card, ink, accent };
  const rowLabel = (text: string, lx: number, ly: number, maxW: number, a = 1) => {
    const toks = parseMarkup(text);
    c.save();
    c.globalAlpha *= a;
    c.font = sans(h);
    const gap = 0.95 * c.measureText(' ').width;
    let tx = lx;
    for (const tk of toks) {
      const tw = tokenWidth(c, tk, h, sans);
      if (tx + tw > lx + maxW) break;
      drawToken(c, tk, tx, ly, h, sans, tc);
      tx += tw + gap;
    }
    c.restore();
  };
  if (ui === 'checklist') {
    items.forEach((it, k) => {
      const cue = cues[k] ?? Infinity;
      const ry = top + (k + 0.5) * 1.9 * h;
      const ccx = x + pad + 0.55 * h;
      if (t < cue) {
        c.strokeStyle = muted;
        c.lineWidth = Math.max(1.5, 0.08 * h);
        c.beginPath();
        c.arc(ccx, ry, 0.55 * h, 0, Math.PI * 2);
        c.stroke();
      } else {
        const e = t - cue;
        const r = 0.55 * h * motionBackOut(e / 0.25);
        c.fillStyle = accent;
        c.beginPath();
        c.arc(ccx, ry, Math.max(0, r), 0, Math.PI * 2);
        c.fill();
        const tick = textOn(accent);
        c.strokeStyle = tick;
        c.lineWidth = Math.max(1.5, 0.12 * h);
        c.lineCap = 'round';
        c.lineJoin = 'round';
        const a = { x: ccx - 0.25 * h, y: ry + 0.02 * h };
        const b = { x: ccx - 0.06 * h, y: ry + 0.2 * h };
        const d = { x: ccx + 0.28 * h, y: ry - 0.2 * h };
        const k1 = clamp(e / (0.25 / 3), 0, 1);
        const k2 = clamp((e - 0.25 / 3) / (0.5 / 3), 0, 1);
        c.beginPath();
        c.moveTo(a.x, a.y);
        c.lineTo(a.x + (b.x - a.x) * k1, a.y + (b.y - a.y) * k1);
        if (k2 > 0) c.lineTo(b.x + (d.x - b.x) * k2, b.y + (d.y - b.y) * k2);
        c.stroke();
      }
      rowLabel(labelOf(it), ccx + 0.55 * h + 0.6 * h, ry, w - 2 * pad - 1.7 * h, t < cue ? 0.55 : 1);
    });
  } else if (ui === 'files') {
    items.forEach((it, k) => {
      const from = 0.3 + 0.08 * k;
      const e = easeOutExpo((t - from) / 0.4);
      if (t < from) return;
      const ry = top + (k + 0.5) * 1.9 * h + (1 - e) * 1.2 * h;
      c.save();
      c.globalAlpha *= e;
      const ih = 1.55 * h;
      const iw = 0.76 * ih;
      const ix = x + pad;
      const iy = ry - ih / 2;
      const fold = 0.32 * iw;
      c.fillStyle = fileColour(labelOf(it), accent);
      c.beginPath();
      c.moveTo(ix, iy);
      c.lineTo(ix + iw - fold, iy);
      c.lineTo(ix + iw, iy + fold);
      c.lineTo(ix + iw, iy + ih);
      c.lineTo(ix, iy + ih);
      c.closePath();
      c.fill();
      c.fillStyle = 'rgba(255,255,255,0.45)';
      c.beginPath();
      c.moveTo(ix + iw - fold, iy);
      c.lineTo(ix + iw, iy + fold);
      c.lineTo(ix + iw - fold, iy + fold);
      c.closePath();
      c.fill();
      const done = t >= (cues[k] ?? Infinity);
      c.font = sans(0.9 * h);
      const status = done ? 'Done' : 'Reading';
      const sw = c.measureText(status).width;
      c.textAlign = 'left';
      c.fillStyle = ink;
      c.fillText(fitWithDots(c, labelOf(it), w - 2 * pad - iw - 0.6 * h - sw - 0.8 * h), ix + iw + 0.6 * h, ry);
      c.textAlign = 'right';
      c.fillStyle = done ? accent : ink;
      if (!done) c.globalAlpha *= 0.35 + 0.3 * (0.5 + 0.5 * Math.sin(9 * t + k));
      c.fillText(status, x + w - pad, ry);
      c.restore();
    });
  } else if (ui === 'progress') {
    const cue = cues[0];
    const target = progressTarget(spec);
    const k = easeInOutCubic((t - 0.4) / Math.max(0.3, cue - 0.4));
    const pct = target * k;
    const tx = x + pad;
    const tw = w - 2 * pad;
    const ty = top + 2.2 * h;
    const th = 0.7 * h;
    c.fillStyle = withAlpha(ink, 0.12);
    roundRect(c, tx, ty - th / 2, tw, th, th / 2);
    c.fill();
    if (pct > 0) {
      const gr = c.createLinearGradient(tx, 0, tx + tw, 0);
      gr.addColorStop(0, accent);
      gr.addColorStop(1, withAlpha(accent, 0.7));
      c.fillStyle = gr;
      roundRect(c, tx, ty - th / 2, Math.max(th, (tw * pct) / 100), th, th / 2);
      c.fill();
    }
    c.font = sans(1.05 * h);
    c.fillStyle = ink;
    c.textAlign = 'right';
    c.fillText(`${Math.round(pct)}%`, x + w - pad, top + 0.8 * h);
    const labels = (Array.isArray(spec.items) ? spec.items : []).map(labelOf);
    const done = t >= cue;
    c.textAlign = 'left';
    c.font = sans(h);
    c.fillStyle = done ? accent : muted;
    c.fillText(done ? labels[1] || 'Done' : labels[0] || 'Working', tx, top + 0.8 * h);
  } else {
    const cue = cues[0];
    const labels = (Array.isArray(spec.items) ? spec.items : []).map(labelOf);
    const big = 2.1 * h;
    const cx = x + w / 2;
    c.save();
    c.beginPath();
    c.rect(x, top, w, contentH);
    c.clip();
    c.textAlign = 'center';
    const e = t >= cue ? easeOutExpo((t - cue) / 0.35) : 0;
    const settleY = top + contentH / 2 - 0.2 * h;
    const oldY = settleY + 0.25 * h - 1.3 * h * e;
    const oldScale = 1 - 0.45 * e;
    const heavy = (px: number) => motionFont('heavy', px);
    if (labels[0]) {
      c.save();
      c.globalAlpha *= 1 - 0.6 * e;
      c.font = heavy(big * oldScale);
      c.fillStyle = ink;
      c.fillText(labels[0], cx, oldY);
      const ow = c.measureText(labels[0]).width;
      const strike = clamp((t - (cue - 0.45)) / 0.3, 0, 1);
      if (strike > 0) {
        c.strokeStyle = accent;
        c.lineWidth = e >= 1 ? Math.max(2, 0.045 * big) : Math.max(3, 0.08 * big);
        c.beginPath();
        c.moveTo(cx - ow / 2, oldY);
        c.lineTo(cx - ow / 2 + ow * strike, oldY);
        c.stroke();
      }
      c.restore();
    }
    if (labels[1] && t >= cue) {
      c.font = heavy(big);
      c.fillStyle = accent;
      c.fillText(labels[1], cx, settleY + 1.1 * h + 2 * h * (1 - e));
    }
    c.restore();
  }
  c.restore();
}
