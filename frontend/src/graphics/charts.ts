// Number and data kinds: the counting number, bar and line charts, the two-sided comparison, and
// the steps / timeline painter.
import type { Ctx2D } from '../render/scene';
import { withAlpha } from './colour';
import { backOut, easeInOutCubic, easeInOutCubicInverse, easeOutCubic, progressOf, clamp } from './ease';
import {
  bodyFont, bodySize, defaultDecimals, drawFadingText, drawFittedText, drawGraphicTitle, drawHeadline, fitFontSize, formatNumber, formatValue,
  titleFont, titleSize, unitGap, wrapLines,
  measure,
} from './lettering';
import { drawBar, drawDot, drawLine, drawStroke, rectPath, tracePath, type Point } from './painter';
import { isNum, itemsOf, labelOf, textOf, topIndex, type GraphicContext, type GraphicItem, type GraphicSpec, type Rect } from './spec';

const padOf = (r: Rect) => 0.08 * Math.min(r.w, r.h);

// ---- counter ----

export function drawCounter(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): void {
  const { S, t, L, up } = gc;
  const v = isNum(spec.value) ? spec.value : 0;
  const decimals = isNum(spec.decimals) ? spec.decimals : defaultDecimals(v);
  const c = easeOutCubic(progressOf(t, 0.25, 1.25));
  const prefix = typeof spec.prefix === 'string' ? spec.prefix : '';
  const unit = typeof spec.unit === 'string' ? spec.unit : '';
  const text = textOf(spec);
  let p = Math.min(rect.h * (up ? 0.24 : 0.36), 0.36 * rect.w);
  const finalText = prefix + formatNumber(v, decimals);
  const unitText = unit ? unitGap(unit) + unit : '';
  const nw = measure(g, titleFont(p), finalText);
  const uw = unitText ? measure(g, titleFont(0.42 * p), unitText) : 0;
  const fit = Math.min(1, (0.84 * rect.w) / Math.max(1, nw + uw));
  p *= fit;
  const numW = nw * fit;
  const unitW = uw * fit;
  const cx = rect.x + rect.w / 2;
  const base = rect.y + rect.h * (text ? 0.5 : 0.56);
  const left = cx - (numW + unitW) / 2;

  const glowA = 0.16 * easeOutCubic(progressOf(t, 0, 0.8));
  if (glowA > 0) {
    const gy = base - 0.35 * p;
    const gr = g.createRadialGradient(cx, gy, 0, cx, gy, 1.6 * p);
    gr.addColorStop(0, withAlpha(L.pal.accent, glowA));
    gr.addColorStop(1, withAlpha(L.pal.accent, 0));
    g.save();
    g.fillStyle = gr;
    g.fillRect(cx - 1.6 * p, gy - 1.6 * p, 3.2 * p, 3.2 * p);
    g.restore();
  }
  if (L.mode === 'glow') {
    const a = (L.tone === 'light' ? 0.06 : 0.1) * easeOutCubic(progressOf(t, 0.2, 1));
    if (a > 0) {
      const big = fitFontSize(g, finalText, titleFont, 1.32 * p, 0.96 * rect.w, 1);
      g.save();
      g.font = titleFont(big);
      g.textAlign = 'center';
      g.textBaseline = 'alphabetic';
      g.globalAlpha *= a;
      g.strokeStyle = L.pal.ink;
      g.lineWidth = Math.max(1.5, 0.012 * p);
      g.strokeText(finalText, cx + 0.04 * p * Math.sin(0.5 * t), base + 0.18 * p);
      g.restore();
    }
  }
  const shown = c >= 0.999 ? finalText : prefix + formatNumber(v * c, decimals);
  const swell = t > 1.3 ? 1 + 0.05 * Math.max(0, 1 - Math.abs(t - 1.55) / 0.25) : 1;
  drawHeadline(g, shown, left + numW, base, p * swell, 'right', easeOutCubic(progressOf(t, 0.15, 0.35)));
  if (unitText) drawHeadline(g, unitText, left + numW, base, 0.42 * p, 'left', easeOutCubic(progressOf(t, 1.1, 0.4)), L.pal.accent);
  const rw = 1.2 * p * easeOutCubic(progressOf(t, 1, 0.5));
  const rh = Math.max(2, 0.035 * p);
  if (rw > 0.5) {
    g.save();
    g.fillStyle = L.pal.accent;
    g.fillRect(cx - rw / 2, base + 0.24 * p, rw, rh);
    g.restore();
  }
  if (text) {
    const ts = titleSize(S, 0.062);
    drawFittedText(g, text, cx, base + 0.24 * p + rh + 0.9 * ts, ts, 0.84 * rect.w, S, progressOf(t, 1.15, 0.5), L.pal.ink);
  }
}

// ---- bars ----

export function drawBars(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): void {
  const items = itemsOf(spec, 5);
  if (!items.length) return;
  const { S, t, L, up } = gc;
  const top = drawGraphicTitle(g, spec, rect, gc);
  const pad = padOf(rect);
  const m = bodySize(S, 0.054);
  const innerX = rect.x + pad;
  const innerW = rect.w - 2 * pad;
  const freeH = rect.y + rect.h - pad - top;
  const labelFont = bodyFont(m);
  const valueFont = titleFont(1.05 * m);
  const widestLabel = Math.max(0, ...items.map((it) => measure(g, labelFont, labelOf(it))));
  const beside = !up && widestLabel + 0.8 * m <= 0.42 * innerW;
  const rows = items.length;
  const row = Math.min(Math.max(beside ? 1.9 * m : 2.9 * m, freeH / rows), S * (up ? 0.26 : 0.2));
  const thick = Math.max(0.022 * S, row * (beside ? 0.36 : 0.24));
  const whole = items.every((it) => !isNum(it.value) || Number.isInteger(it.value));
  const decimals = isNum(spec.decimals) ? spec.decimals : whole ? 0 : 1;
  const fmt = (v: number) => formatValue(v, { prefix: spec.prefix, unit: spec.unit, decimals });
  const valueW = Math.max(0, ...items.map((it) => (isNum(it.value) ? measure(g, valueFont, fmt(it.value)) : 0))) + (L.mode === '3d' ? 1.3 : 0.8) * m;
  const labelW = beside ? widestLabel + 0.8 * m : 0;
  const fullLen = Math.max(thick, innerW - labelW - valueW);
  const largest = Math.max(0, ...items.map((it) => (isNum(it.value) ? Math.abs(it.value) : 0)));
  const best = topIndex(items);
  const y0 = top + (freeH - rows * row) / 2;
  items.forEach((it, r) => {
    const start = 0.4 + 0.16 * r;
    const grow = easeOutCubic(progressOf(t, start, 0.8));
    const isTop = r === best;
    const rowTop = y0 + r * row;
    const barY = beside ? rowTop + row / 2 - thick / 2 : rowTop + row - thick - 0.2 * (row - thick);
    const barX = innerX + labelW;
    const label = labelOf(it);
    const ly = beside ? rowTop + row / 2 : barY - 0.75 * m;
    if (label) {
      g.save();
      g.font = labelFont;
      const one = wrapLines(g, label, beside ? widestLabel : innerW, 1)[0] ?? '';
      g.restore();
      drawFadingText(g, one, innerX, ly, progressOf(t, start - 0.1, 0.5), labelFont, isTop ? L.pal.ink : L.pal.dim);
    }
    if (L.mode !== '3d') {
      const round = L.mode === 'glow' || L.soft ? thick / 2 : 0.18 * thick;
      g.save();
      g.globalAlpha *= 0.07;
      g.fillStyle = L.pal.ink;
      g.fill(rectPath(barX, barY, fullLen, thick, round));
      g.restore();
    }
    const value = isNum(it.value) ? it.value : 0;
    const share = largest > 0 ? Math.abs(value) / largest : 0;
    const len = Math.max(thick, fullLen * share) * grow;
    const colour = isTop ? L.pal.accent : L.mode === 'glow' ? L.pal.cool : L.pal.series[1 + (r % 3)];
    if (len > 0.5) drawBar(g, barX, barY, len, thick, colour, isTop);
    if (isNum(it.value) && grow > 0) {
      const depth = L.mode === '3d' ? Math.min(0.45 * thick, 0.3 * len, 0.12 * Math.max(len, thick)) : 0;
      drawFadingText(g, fmt(it.value * grow), barX + len + depth + 0.4 * m, barY + thick / 2, Math.min(1, grow * 3), valueFont, isTop ? L.pal.accent : L.pal.ink);
    }
  });
}

// ---- line ----

// The value axis: from 0 when the data sit well above it, widened by 8 % at both ends.
export function lineAxis(values: number[]): [number, number] {
  const lo0 = Math.min(...values);
  const hi = Math.max(...values);
  const lo = lo0 > 0 && lo0 < 0.45 * hi ? 0 : lo0;
  const range = hi - lo > 0 ? hi - lo : 1;
  return [lo - 0.08 * range, hi + 0.08 * range];
}

export function drawLineChart(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): void {
  const items = (Array.isArray(spec.items) ? spec.items : []).filter((it): it is GraphicItem & { value: number } => !!it && isNum(it.value)).slice(0, 12);
  if (items.length < 2) return;
  const { S, t, L } = gc;
  const top = drawGraphicTitle(g, spec, rect, gc);
  const l = 0.09 * Math.min(rect.w, rect.h);
  const u = bodySize(S, 0.046);
  const x0 = rect.x + 1.1 * l;
  const x1 = rect.x + rect.w - 1.1 * l;
  const y0 = top + 2.4 * u;
  const y1 = rect.y + rect.h - (l + 1.8 * u);
  if (!(x1 > x0) || !(y1 > y0)) return;
  const values = items.map((it) => it.value);
  const [lo, hi] = lineAxis(values);
  const pts: Point[] = values.map((v, i) => ({ x: x0 + ((x1 - x0) * i) / (values.length - 1), y: y1 - ((v - lo) / (hi - lo)) * (y1 - y0) }));

  const grid = easeOutCubic(progressOf(t, 0.15, 0.6));
  if (grid > 0) {
    const gx = x0 + (x1 - x0) * grid;
    const dashes = new Path2D();
    for (let k = 1; k <= 3; k++) {
      const y = y1 - ((y1 - y0) * k) / 4;
      dashes.moveTo(x0, y);
      dashes.lineTo(gx, y);
    }
    drawStroke(g, dashes, L.pal.ink, Math.max(1, 0.0015 * S), 0.1, 0.008 * S);
    const baseLine = new Path2D();
    baseLine.moveTo(x0, y1);
    baseLine.lineTo(gx, y1);
    g.save();
    g.globalAlpha *= 0.45;
    g.strokeStyle = L.pal.ink;
    g.lineWidth = Math.max(1.5, 0.0025 * S);
    g.lineCap = 'round';
    g.stroke(baseLine);
    g.restore();
  }

  const reveal = easeInOutCubic(progressOf(t, 0.45, 1.7));
  if (reveal > 0) {
    const line = new Path2D();
    const tip = tracePath(line, pts, reveal);
    const area = new Path2D(line);
    area.lineTo(tip.x, y1);
    area.lineTo(x0, y1);
    area.closePath();
    const gr = g.createLinearGradient(0, y0, 0, y1);
    gr.addColorStop(0, withAlpha(L.pal.hot, 0.22));
    gr.addColorStop(1, withAlpha(L.pal.hot, 0));
    g.save();
    g.fillStyle = gr;
    g.fill(area);
    g.restore();
    drawLine(g, line, L.pal.hot, Math.max(2.5, 0.007 * S));
    pts.forEach((p, i) => {
      if (i < pts.length - 1 && p.x <= tip.x + 0.01) drawDot(g, p.x, p.y, Math.max(3, 0.006 * S), L.pal.ink, 0.9);
    });
    drawDot(g, tip.x, tip.y, Math.max(4, 0.009 * S), reveal >= 1 ? L.pal.accent : L.pal.hot);
  }
  const fmt = (v: number) => formatValue(v, { prefix: spec.prefix, unit: spec.unit, decimals: spec.decimals });
  drawFadingText(g, fmt(values[0]), pts[0].x, pts[0].y - 1.4 * u, progressOf(t, 0.5, 0.4), bodyFont(u, 700), L.pal.dim, 'left');
  if (reveal >= 1) {
    const last = pts[pts.length - 1];
    const size = titleSize(S, 0.075);
    g.save();
    drawHeadline(g, fmt(values[values.length - 1]), last.x, last.y - 0.8 * u, size, 'right', easeOutCubic(progressOf(t, 2.15, 0.4)));
    g.restore();
  }

  const labels = items.map(labelOf);
  const font = bodyFont(u);
  const widest = Math.max(1, ...labels.map((s) => measure(g, font, s)));
  const fits = Math.max(2, Math.floor((x1 - x0) / (widest + 0.8 * u)) + 1);
  let shown: number[];
  if (fits >= labels.length) shown = labels.map((_, i) => i);
  else if (fits >= 3) shown = [0, Math.floor((labels.length - 1) / 2), labels.length - 1];
  else shown = [0, labels.length - 1];
  const lp = progressOf(t, 0.3, 0.5);
  for (const i of shown) {
    const align: CanvasTextAlign = i === 0 ? 'left' : i === labels.length - 1 ? 'right' : 'center';
    const x = i === 0 ? x0 : i === labels.length - 1 ? x1 : pts[i].x;
    drawFadingText(g, labels[i], x, y1 + 1.1 * u, lp, font, L.pal.dim, align);
  }
}

// ---- compare ----

// The side with the larger value (the first on a tie) when both have values, else -1.
export function compareWinner(items: GraphicItem[]): number {
  if (items.length < 2 || !isNum(items[0].value) || !isNum(items[1].value)) return -1;
  return items[1].value > items[0].value ? 1 : 0;
}

export function drawCompare(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): void {
  const items = itemsOf(spec, 2);
  if (items.length < 2) return;
  const { S, t, L, up } = gc;
  const top = drawGraphicTitle(g, spec, rect, gc);
  const pad = padOf(rect);
  const ax = rect.x + pad;
  const aw = rect.w - 2 * pad;
  const ay = top;
  const ah = rect.y + rect.h - pad - top;
  const cx = ax + aw / 2;
  const cy = ay + ah / 2;
  const win = compareWinner(items);
  const grow = easeInOutCubic(progressOf(t, 0.25, 0.7));
  if (grow > 0) {
    const p = new Path2D();
    if (up) {
      p.moveTo(cx - (aw / 2) * grow, cy);
      p.lineTo(cx + (aw / 2) * grow, cy);
    } else {
      p.moveTo(cx, cy - (ah / 2) * grow);
      p.lineTo(cx, cy + (ah / 2) * grow);
    }
    drawStroke(g, p, L.pal.ink, Math.max(1.5, 0.003 * S), 0.35);
  }
  const vsSize = bodySize(S, 0.05);
  const rad = 1.05 * vsSize;
  const sideW = up ? 0.9 * aw : aw / 2 - 2 * rad;
  const withValues = win >= 0;
  items.forEach((it, s) => {
    const start = 0.45 + 0.35 * s;
    const sx = up ? cx : ax + aw * (s ? 0.75 : 0.25);
    const sy = up ? ay + ah * (s ? 0.75 : 0.25) : cy;
    const label = labelOf(it);
    if (withValues) {
      const e = easeOutCubic(progressOf(t, start, 0.9));
      const value = it.value as number;
      const text = formatValue(e >= 0.999 ? value : value * e, { prefix: spec.prefix, unit: spec.unit, decimals: isNum(spec.decimals) ? spec.decimals : defaultDecimals(value) });
      const finalText = formatValue(value, { prefix: spec.prefix, unit: spec.unit, decimals: spec.decimals });
      let size = Math.min(titleSize(S, up ? 0.13 : 0.11), 0.3 * sideW);
      size = fitFontSize(g, finalText, titleFont, size, 0.95 * sideW, 1);
      const alpha = easeOutCubic(progressOf(t, start, 0.35)) * (s === win ? 1 : 0.72);
      drawHeadline(g, text, sx, sy, size, 'center', alpha);
      if (s === win) {
        const uw = 1.4 * size * easeOutCubic(progressOf(t, 1.4, 0.5));
        if (uw > 0.5) {
          g.save();
          g.fillStyle = L.pal.accent;
          g.fillRect(sx - uw / 2, sy + 0.18 * size, uw, Math.max(2, 0.05 * size));
          g.restore();
        }
      }
      const ls = bodySize(S, 0.054);
      drawFittedText(g, label, sx, sy + 0.18 * size + 1.1 * ls, ls, sideW, S, progressOf(t, start + 0.2, 0.4), s === win ? L.pal.accent : L.pal.ink);
    } else {
      const size = titleSize(S, 0.07);
      const font = titleFont(size);
      g.save();
      g.font = font;
      const lines = wrapLines(g, label, sideW, 3);
      g.restore();
      const y = sy - ((lines.length - 1) * 1.15 * size) / 2;
      lines.forEach((ln, i) => drawFadingText(g, ln, sx, y + i * 1.15 * size, progressOf(t, start, 0.45), font, s ? L.pal.accent : L.pal.ink, 'center'));
    }
  });
  const badge = easeOutCubic(progressOf(t, 0.5, 0.4));
  if (badge > 0) {
    g.save();
    g.globalAlpha *= badge;
    g.fillStyle = L.pal.glass;
    g.beginPath();
    g.arc(cx, cy, rad, 0, Math.PI * 2);
    g.fill();
    g.globalAlpha *= 0.9;
    g.strokeStyle = L.pal.accent;
    g.lineWidth = Math.max(1.5, 0.08 * rad);
    g.stroke();
    g.globalAlpha /= 0.9;
    g.restore();
    // The body-text floor holds here too: 0.72 of the radius alone falls under it in every frame.
    drawFadingText(g, 'VS', cx, cy, progressOf(t, 0.5, 0.4), bodyFont(bodySize(S, (0.72 * rad) / S), 700), L.pal.accent, 'center', false, L.tone === 'light' ? '#ffffff' : L.unders[0]);
  }
}

// ---- steps and timeline ----

export function drawStations(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext, timeline: boolean): void {
  const items = itemsOf(spec, 5);
  const n = items.length;
  if (n < 2) return;
  const { S, t, L, up } = gc;
  const top = drawGraphicTitle(g, spec, rect, gc);
  const pad = padOf(rect);
  const f = bodySize(S, 0.05);
  const C = Math.max(S * (up ? 0.04 : 0.03), 0.66 * f);
  const innerX = rect.x + pad;
  const innerW = rect.w - 2 * pad;
  const freeH = rect.y + rect.h - pad - top;
  const at = (i: number): Point =>
    up ? { x: innerX + 1.3 * C, y: top + ((i + 0.5) / n) * freeH } : { x: innerX + ((i + 0.5) / n) * innerW, y: top + freeH * (timeline ? 0.5 : 0.36) };
  const first = at(0);
  const last = at(n - 1);
  const a0 = up ? { x: first.x, y: first.y - 0.9 * f } : { x: first.x - 0.9 * f, y: first.y };
  const a1 = up ? { x: last.x, y: last.y + 0.9 * f } : { x: last.x + 0.9 * f, y: last.y };
  const trackA = 0.18 * easeOutCubic(progressOf(t, 0.1, 0.4));
  if (trackA > 0) {
    const p = new Path2D();
    p.moveTo(a0.x, a0.y);
    p.lineTo(a1.x, a1.y);
    drawStroke(g, p, L.pal.ink, Math.max(1.5, 0.004 * S), trackA);
  }
  const runStart = 0.35;
  const runLen = 0.45 * n + 0.4;
  const run = easeInOutCubic(progressOf(t, runStart, runLen));
  if (run > 0) {
    const p = new Path2D();
    tracePath(p, [a0, a1], run);
    drawLine(g, p, L.pal.hot, Math.max(2, 0.005 * S));
  }
  const span = up ? a1.y - a0.y : a1.x - a0.x;
  items.forEach((it, i) => {
    const pos = at(i);
    const q = ((up ? pos.y - a0.y : pos.x - a0.x) / span) || 0;
    const reached = runStart + runLen * easeInOutCubicInverse(q);
    const lit = run >= q - 1e-9 && t >= reached;
    const e = lit ? clamp((t - reached) / 0.45, 0, 1) : 0;
    const colour = i === n - 1 ? L.pal.accent : L.pal.ink;
    const label = labelOf(it);
    if (timeline) {
      if (e > 0) {
        const len = C * backOut(e);
        const p = new Path2D();
        if (up) {
          p.moveTo(pos.x - len / 2, pos.y);
          p.lineTo(pos.x + len / 2, pos.y);
        } else {
          p.moveTo(pos.x, pos.y - len / 2);
          p.lineTo(pos.x, pos.y + len / 2);
        }
        drawLine(g, p, colour, Math.max(2, 0.004 * S));
        drawDot(g, pos.x, pos.y, 0.22 * C, colour);
        const value = isNum(it.value) ? String(it.value) : '';
        const vf = titleFont(1.25 * f);
        if (value) {
          if (up) drawFadingText(g, value, pos.x + 1.2 * C, pos.y - 0.55 * f, e, vf, L.pal.accent, 'left');
          else drawFadingText(g, value, pos.x, pos.y - C - 0.8 * f, e, vf, L.pal.accent, 'center');
        }
        stationLabel(g, label, pos, up, f, value ? 1.2 * C : 0, C, innerX + innerW, e, colour, innerW / n, timeline);
      }
    } else {
      g.save();
      g.fillStyle = L.pal.glass;
      g.beginPath();
      g.arc(pos.x, pos.y, C, 0, Math.PI * 2);
      g.fill();
      g.restore();
      const ringR = C * (0.85 + 0.15 * (e > 0 ? backOut(e) : 1));
      if (e <= 0) {
        const p = new Path2D();
        p.arc(pos.x, pos.y, ringR, 0, Math.PI * 2);
        drawStroke(g, p, L.pal.ink, Math.max(1.5, 0.09 * C), 0.3);
      } else {
        const p = new Path2D();
        p.arc(pos.x, pos.y, ringR, -Math.PI / 2, -Math.PI / 2 + Math.PI * 2 * easeOutCubic(e));
        drawLine(g, p, colour, Math.max(1.5, 0.09 * C));
      }
      // A station's number is title text, so the title floor holds (0.82 C alone is below it).
      drawFadingText(g, String(i + 1), pos.x, pos.y, Math.max(0.002, e > 0 ? 1 : progressOf(t, 0.1, 0.4)), titleFont(titleSize(S, (0.82 * C) / S)), e > 0 ? colour : L.pal.dim, 'center', true);
      if (e > 0) stationLabel(g, label, pos, up, 1.08 * f, 0, C, innerX + innerW, e, L.pal.ink, innerW / n, timeline);
    }
  });
}

function stationLabel(g: Ctx2D, label: string, pos: Point, up: boolean, size: number, extraTop: number, C: number, right: number, e: number, colour: string, column: number, timeline: boolean): void {
  if (!label) return;
  const font = bodyFont(size);
  g.save();
  g.font = font;
  const width = up ? right - (pos.x + 1.4 * C) : 0.92 * column;
  const lines = wrapLines(g, label, Math.max(4 * size, width), up ? 2 : 3);
  g.restore();
  lines.forEach((ln, i) => {
    if (up) drawFadingText(g, ln, pos.x + 1.4 * C, pos.y + (extraTop ? 0.55 * size : 0) + (i - (extraTop ? 0 : (lines.length - 1) / 2)) * 1.18 * size, e, font, colour, 'left');
    else drawFadingText(g, ln, pos.x, pos.y + C + (timeline ? 0.9 : 1.0) * size + i * 1.18 * size, e, font, colour, 'center');
  });
}
