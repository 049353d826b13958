// More explainer drawings: funnel, share ring, target, wave, layers, "k in n" dots, sizes, and the
// one-line pen sketch.
import type { Ctx2D } from '../render/scene';
import { backOut, easeInOutCubic, easeOutCubic, progressOf } from './ease';
import { bodyFont, bodySize, drawBlock, drawFadingText, drawHeadline, formatNumber, formatValue, labelWithValue as withValue, titleFont, titleSize, wrapIn, measure } from './lettering';
import { drawArrowHead, drawBar, drawDot, drawLine, drawStroke, fillRegion, lighten, tracePath, type Point } from './painter';
import { readSvgPath } from './svgpath';
import { isNum, labelOf, type GraphicContext, type GraphicItem, type GraphicSpec, type Rect } from './spec';

export function drawFunnel(g: Ctx2D, spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L } = gc;
  const n = items.length;
  const l = bodySize(S, 0.05);
  const topW = Math.min(0.92 * r.w, 0.95 * S);
  const botW = 0.26 * topW;
  const height = Math.min(0.9 * r.h, n * 3.4 * l);
  const cx = r.x + r.w / 2;
  const y0 = r.y + (r.h - height) / 2;
  const widthAt = (y: number) => topW + (botW - topW) * ((y - y0) / height);
  const bandH = height / n;
  const outline = L.mode === 'glow' || L.mode === 'sketch' || L.mode === 'chalk' || L.thin;
  const band = (i: number) => {
    const a = y0 + i * bandH;
    const b = a + bandH - 0.025 * height;
    const p = new Path2D();
    p.moveTo(cx - widthAt(a) / 2, a);
    p.lineTo(cx + widthAt(a) / 2, a);
    p.lineTo(cx + widthAt(b) / 2, b);
    p.lineTo(cx - widthAt(b) / 2, b);
    p.closePath();
    return { p, a, b };
  };
  items.forEach((it, i) => {
    const fade = progressOf(t, 0.3 + 0.4 * i, 0.4);
    if (fade <= 0) return;
    const { p, a, b } = band(i);
    const last = i === n - 1;
    const colour = last ? L.pal.accent : L.pal.series[((i + 1) % 3) + 1];
    fillRegion(g, p, colour, last, easeOutCubic(fade));
    if (outline) drawStroke(g, p, colour, Math.max(1.5, 0.003 * S), 0.8 * easeOutCubic(fade));
    const lines = wrapIn(g, bodyFont(l, 700), withValue(spec, it), 0.9 * widthAt(b), 2);
    drawBlock(g, lines, cx, (a + b) / 2, l, fade, bodyFont(l, 700), L.pal.ink);
  });
  const from = 0.3 + 0.4 * n;
  if (t < from) return;
  for (let k = 0; k < 14; k++) {
    const f = (((0.32 * t + k / 14) % 1) + 1) % 1;
    const y = y0 + f * height;
    const bi = Math.min(n - 1, Math.floor(f * n));
    if (k % (bi + 1) !== 0) continue;
    const spread = ((k * 0.618) % 1) - 0.5;
    const x = cx + spread * 0.7 * widthAt(y);
    drawDot(g, x, y, Math.max(2, 0.004 * S), bi === n - 1 ? L.pal.accent : L.pal.hot, 0.9);
  }
}

// The share of the first part: a / (a + b) with a = 50 and b = 100 - a by default, half when both are 0.
export function splitShare(items: GraphicItem[]): number {
  const va = items[0]?.value;
  const vb = items[1]?.value;
  const a = Math.max(0, isNum(va) ? va : 50);
  const b = Math.max(0, isNum(vb) ? vb : 100 - a);
  return a + b > 0 ? a / (a + b) : 0.5;
}

export function drawSplit(g: Ctx2D, _spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L, up } = gc;
  const share = splitShare(items);
  const l = bodySize(S, 0.05);
  const rad = Math.min(0.32 * r.w, r.h * (up ? 0.3 : 0.36));
  const width = Math.max(0.024 * S, 0.14 * rad);
  const cx = r.x + r.w / 2;
  const cy = r.y + 0.42 * r.h;
  const ring = new Path2D();
  ring.arc(cx, cy, rad, 0, Math.PI * 2);
  drawStroke(g, ring, L.pal.ink, width, 0.12);
  const p = easeInOutCubic(progressOf(t, 0.35, 1.3));
  const start = -Math.PI / 2;
  if (p > 0) {
    const mid = start + Math.PI * 2 * share * p;
    const arc = new Path2D();
    arc.arc(cx, cy, rad, start, mid);
    if (L.mode === 'glow') drawLine(g, arc, L.pal.accent, width);
    else drawStroke(g, arc, L.pal.accent, width);
    if (share < 1) {
      const rest = new Path2D();
      rest.arc(cx, cy, rad, mid, start + Math.PI * 2 * p);
      drawStroke(g, rest, L.mode === 'glow' ? L.pal.cool : L.pal.series[1], 0.55 * width);
    }
  }
  const size = titleSize(S, 0.09);
  drawHeadline(g, `${Math.round(100 * share * p)}%`, cx, cy + 0.36 * size, Math.min(size, 0.8 * rad), 'center', easeOutCubic(progressOf(t, 0.35, 0.4)));
  const below = cy + rad + width + 1.1 * l;
  if (items[0]) drawFadingText(g, labelOf(items[0]), cx, below, progressOf(t, 1.2, 0.4), bodyFont(l, 700), L.pal.accent, 'center');
  const second = items[1] ? labelOf(items[1]) : '';
  drawFadingText(g, `${Math.round(100 * (1 - share))}%${second ? `  ${second}` : ''}`, cx, below + 1.3 * l, progressOf(t, 1.4, 0.4), bodyFont(l), L.pal.dim, 'center');
}

export function drawTarget(g: Ctx2D, spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L } = gc;
  const l = bodySize(S, 0.05);
  const rad = Math.min(0.34 * r.w, 0.36 * r.h);
  const cx = r.x + r.w / 2;
  const cy = r.y + 0.44 * r.h;
  for (let k = 3; k >= 1; k--) {
    const p = easeOutCubic(progressOf(t, 0.2 * (3 - k), 0.5));
    if (p <= 0) continue;
    const ring = new Path2D();
    ring.arc(cx, cy, (rad * k) / 3, -Math.PI / 2, -Math.PI / 2 + Math.PI * 2 * p);
    drawLine(g, ring, k === 1 ? L.pal.accent : L.pal.ink, Math.max(2, 0.005 * S), k === 1 ? 1 : 0.8);
  }
  const fly = easeInOutCubic(progressOf(t, 1, 0.55));
  if (fly > 0) {
    const from = { x: r.x + 0.06 * r.w, y: cy + 1.05 * rad };
    const at = (f: number) => ({ x: from.x + (cx - from.x) * f, y: from.y + (cy - from.y) * f });
    const head = at(fly);
    const tail = at(Math.max(0, fly - 0.35));
    const p = new Path2D();
    p.moveTo(tail.x, tail.y);
    p.lineTo(head.x, head.y);
    drawLine(g, p, L.pal.hot, Math.max(2.5, 0.006 * S));
    drawArrowHead(g, head.x, head.y, Math.atan2(cy - from.y, cx - from.x), 0.8 * l, L.pal.hot);
  }
  if (t >= 1.55) {
    const k = progressOf(t, 1.55, 0.8);
    if (k < 1) {
      const ring = new Path2D();
      ring.arc(cx, cy, rad * (0.1 + 0.6 * easeOutCubic(k)), 0, Math.PI * 2);
      drawStroke(g, ring, L.pal.accent, Math.max(1.5, 0.004 * S), 1 - k);
    }
    drawDot(g, cx, cy, Math.max(4, 0.01 * S), L.pal.accent);
  }
  const label = items[0] ? labelOf(items[0]) : typeof spec.text === 'string' ? spec.text.trim() : '';
  if (label) drawBlock(g, wrapIn(g, bodyFont(l, 700), label, 0.9 * r.w, 2), cx, cy + rad + 1.3 * l, l, progressOf(t, 1.6, 0.4), bodyFont(l, 700), L.pal.ink);
}

export function drawWave(g: Ctx2D, _spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L } = gc;
  const l = bodySize(S, 0.05);
  const cy = r.y + 0.46 * r.h;
  const A = Math.min(0.22 * r.h, 0.14 * r.w);
  const base = easeOutCubic(progressOf(t, 0.1, 0.6));
  if (base > 0) {
    const p = new Path2D();
    p.moveTo(r.x, cy);
    p.lineTo(r.x + r.w * base, cy);
    drawStroke(g, p, L.pal.ink, Math.max(1, 0.002 * S), 0.35, 0.01 * S);
  }
  const pts: Point[] = [];
  for (let i = 0; i <= 120; i++) {
    const x = i / 120;
    pts.push({ x: r.x + x * r.w, y: cy - A * Math.sin(5 * Math.PI * x - 1.4 * t) * (0.35 + 0.65 * x) });
  }
  const k = easeInOutCubic(progressOf(t, 0.3, 1.5));
  if (k > 0) {
    const path = new Path2D();
    tracePath(path, pts, k);
    drawLine(g, path, L.pal.hot, Math.max(2.5, 0.007 * S));
  }
  if (items[0]) drawFadingText(g, labelOf(items[0]), r.x + r.w / 2, cy - A - 1.2 * l, progressOf(t, 1.2, 0.4), bodyFont(l, 700), L.pal.ink, 'center');
  if (items[1]) drawFadingText(g, labelOf(items[1]), r.x + r.w / 2, cy + A + 1.2 * l, progressOf(t, 1.5, 0.4), bodyFont(l, 700), L.pal.accent, 'center');
}

export function drawLayers(g: Ctx2D, _spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L, up } = gc;
  const n = items.length;
  const l = bodySize(S, 0.05);
  const font = bodyFont(l, 700);
  const widest = Math.max(0, ...items.map((it) => measure(g, font, labelOf(it))));
  const w = Math.max(0.1 * r.w, Math.min(r.w * (up ? 0.6 : 0.42), 0.6 * S, 0.92 * r.w - widest - 2 * l));
  const thick = Math.min((r.h / n) * 0.5, 0.26 * w);
  const depth = 0.9 * thick;
  const step = (r.h - depth) / n;
  const x = r.x + (r.w - w - widest - 2 * l) / 2;
  for (let i = n - 1; i >= 0; i--) {
    const p = progressOf(t, 0.3 + 0.35 * (n - 1 - i), 0.5);
    if (p <= 0) continue;
    const drop = 1.6 * thick * (1 - backOut(p));
    const y = r.y + depth + i * step + (step - thick) / 2 - drop;
    const colour = i === 0 ? L.pal.accent : L.pal.series[1 + (i % 3)];
    const alpha = Math.min(1, 3 * p);
    const face = i === 0 ? lighten(L.pal.accent, 0.12) : L.mode === 'glow' ? L.pal.cool : lighten(colour, 0.12);
    const topFace = new Path2D();
    topFace.moveTo(x, y);
    topFace.lineTo(x + 0.5 * depth, y - 0.6 * depth);
    topFace.lineTo(x + w + 0.5 * depth, y - 0.6 * depth);
    topFace.lineTo(x + w, y);
    topFace.closePath();
    fillRegion(g, topFace, face, true, alpha);
    drawBar(g, x, y, w, thick, colour, i === 0, alpha);
    drawFadingText(g, labelOf(items[i]), x + w + 0.5 * depth + 1.2 * l, y + thick / 2, p, font, i === 0 ? L.pal.accent : L.pal.ink, 'left');
  }
}

// k highlighted dots in n: k from the first value (else the graphic's value, else 1), n - k from
// the second (else 10 - k); never negative, at most 100 dots.
export function dotCounts(spec: GraphicSpec, items: GraphicItem[]): { k: number; n: number } {
  const first = items[0]?.value;
  let k = Math.max(0, Math.round(isNum(first) ? first : isNum(spec.value) ? spec.value : 1));
  const second = items[1]?.value;
  let n = k + Math.max(0, Math.round(isNum(second) ? second : 10 - k));
  if (n > 100) {
    k = Math.round((k * 100) / n);
    n = 100;
  }
  return { k, n };
}

export function drawDots(g: Ctx2D, spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L } = gc;
  const { k, n } = dotCounts(spec, items);
  if (n <= 0) return;
  const l = bodySize(S, 0.05);
  const cols = n <= 5 ? n : n <= 10 ? 5 : 10;
  const rows = Math.ceil(n / cols);
  const cell = Math.max(2, Math.min(r.w / cols, (r.h - 3.4 * l) / rows, 0.13 * S));
  const x0 = r.x + (r.w - cols * cell) / 2 + cell / 2;
  const y0 = r.y + (r.h - 3.4 * l - rows * cell) / 2 + cell / 2;
  for (let j = 0; j < n; j++) {
    const p = progressOf(t, 0.25 + j / n, 0.35);
    if (p <= 0) continue;
    const x = x0 + (j % cols) * cell;
    const y = y0 + Math.floor(j / cols) * cell;
    drawDot(g, x, y, 0.34 * cell * backOut(p), j < k ? L.pal.accent : L.pal.ink, j < k ? 1 : 0.28);
  }
  const label = items[0] ? labelOf(items[0]) : '';
  drawFadingText(g, `${formatNumber(k, 0)} in ${formatNumber(n, 0)}${label ? `  ${label}` : ''}`, r.x + r.w / 2, y0 + rows * cell + 1.2 * l, progressOf(t, 1.3, 0.4), bodyFont(l, 700), L.pal.accent, 'center');
}

export function drawScale(g: Ctx2D, spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L } = gc;
  const pos = items.filter((it) => isNum(it.value) && it.value > 0).slice(0, 4);
  if (pos.length < 2) return;
  const l = bodySize(S, 0.05);
  const n = pos.length;
  const col = r.w / n;
  const largest = Math.max(...pos.map((it) => it.value as number));
  const big = Math.max(2, Math.min(0.42 * col, (r.h - 3.8 * l) / 2));
  const baseY = r.y + (r.h - 3.8 * l) / 2 + big;
  const topI = pos.findIndex((it) => it.value === largest);
  pos.forEach((it, i) => {
    const p = progressOf(t, 0.3 + 0.3 * i, 0.45);
    if (p <= 0) return;
    const rad = big * Math.max(0.05, Math.sqrt((it.value as number) / largest));
    const x = r.x + (i + 0.5) * col;
    const y = baseY - rad;
    const s = backOut(p);
    const colour = i === topI ? L.pal.accent : L.pal.series[1 + (i % 3)];
    if (L.mode === '3d') drawDot(g, x, y, (rad * s) / 1.25, colour);
    else {
      const c = new Path2D();
      c.arc(x, baseY - rad * s, rad * s, 0, Math.PI * 2);
      fillRegion(g, c, colour, true);
      if (i === topI) drawLine(g, c, colour, Math.max(2, 0.005 * S));
    }
    const v = formatValue(it.value as number, { prefix: spec.prefix, unit: spec.unit, decimals: spec.decimals });
    drawFadingText(g, v, x, baseY + 0.9 * l, p, titleFont(l), i === topI ? L.pal.accent : L.pal.ink, 'center');
    drawFadingText(g, labelOf(it), x, baseY + 2.2 * l, p, bodyFont(0.9 * l), L.pal.dim, 'center');
  });
}

export function drawSketch(g: Ctx2D, spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L } = gc;
  const lines = readSvgPath(spec.path);
  if (!lines.length) return;
  const l = bodySize(S, 0.05);
  const side = Math.min(0.82 * r.w, 0.92 * (r.h - 2.6 * l));
  if (!(side > 4)) return;
  const x0 = r.x + (r.w - side) / 2;
  const y0 = r.y + (r.h - 2.6 * l - side) / 2;
  const polys = lines.map((pl) => pl.map((p) => ({ x: x0 + (p.x / 100) * side, y: y0 + (p.y / 100) * side })));
  const lens = polys.map((pl) => pl.reduce((s, p, i) => (i ? s + Math.hypot(p.x - pl[i - 1].x, p.y - pl[i - 1].y) : 0), 0));
  const total = lens.reduce((a, b) => a + b, 0);
  let left = total * easeInOutCubic(progressOf(t, 0.3, 2));
  const path = new Path2D();
  let tip: Point | null = null;
  for (let i = 0; i < polys.length && left > 0; i++) {
    const f = lens[i] > 0 ? Math.min(1, left / lens[i]) : 1;
    tip = tracePath(path, polys[i], f);
    left -= lens[i];
  }
  if (tip) {
    drawLine(g, path, L.pal.hot, Math.max(2.5, 0.006 * S));
    if (t < 2.4) drawDot(g, tip.x, tip.y, Math.max(3, 0.007 * S), L.pal.accent);
  }
  const label = items[0] ? labelOf(items[0]) : typeof spec.text === 'string' ? spec.text.trim() : '';
  if (label) drawBlock(g, wrapIn(g, bodyFont(l, 700), label, 0.9 * r.w, 2), r.x + r.w / 2, y0 + side + 1.3 * l, l, progressOf(t, 2, 0.4), bodyFont(l, 700), L.pal.ink);
}
