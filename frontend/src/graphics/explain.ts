// Explainer drawings: one small picture of a concept (a process, a loop, a balance, growth...).
// Each draws nothing with fewer items than its minimum.
import type { Ctx2D } from '../render/scene';
import { backOut, clamp, easeInOutCubic, easeOutCubic, progressOf } from './ease';
import { bodyFont, bodySize, drawBlock, drawFadingText, drawGraphicTitle, formatValue, labelWithValue as withValue, titleFont, titleSize, wrapIn, measure } from './lettering';
import { cardText, cardUnder, drawArrowHead, drawCard, drawDot, drawLine, drawStroke, tracePath, type Point } from './painter';
import { drawDots, drawFunnel, drawLayers, drawScale, drawSketch, drawSplit, drawTarget, drawWave } from './explainshapes';
import { isNum, itemsOf, labelOf, type GraphicContext, type GraphicItem, type GraphicSpec, type Rect } from './spec';

export type Drawing = (g: Ctx2D, spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext) => void;

// draw id: [items taken, the fewest it needs, painter]
export const DRAWINGS: Record<string, [number, number, Drawing]> = {
  flow: [4, 2, drawFlow],
  cycle: [5, 3, drawCycle],
  balance: [2, 2, drawBalance],
  growth: [2, 0, drawGrowth],
  funnel: [4, 2, drawFunnel],
  split: [2, 1, drawSplit],
  target: [1, 0, drawTarget],
  wave: [2, 0, drawWave],
  layers: [5, 2, drawLayers],
  dots: [2, 1, drawDots],
  scale: [4, 2, drawScale],
  sketch: [1, 0, drawSketch],
};

export const drawingOf = (spec: GraphicSpec) => (typeof spec.draw === 'string' && spec.draw in DRAWINGS ? spec.draw : 'flow');

export function drawExplain(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): void {
  const [take, least, paint] = DRAWINGS[drawingOf(spec)];
  const items = itemsOf(spec, take);
  if (items.length < least) return;
  const top = drawGraphicTitle(g, spec, rect, gc);
  const inset = 0.08 * Math.min(rect.w, rect.h);
  const r = { x: rect.x + inset, y: top, w: rect.w - 2 * inset, h: rect.y + rect.h - inset - top };
  if (r.w < 4 || r.h < 4) return;
  paint(g, spec, items, r, gc);
}

function drawFlow(g: Ctx2D, _spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L, up } = gc;
  const n = items.length;
  const l = titleSize(S, 0.054);
  const font = bodyFont(l, 700);
  const rowW = Math.min((r.w / n) * 0.78, 0.42 * S);
  const widestWord = Math.max(0, ...items.flatMap((it) => labelOf(it).split(/\s+/).map((w) => measure(g, font, w))));
  const column = up || widestWord > 0.84 * rowW;
  const cw = column ? Math.min(0.8 * r.w, 0.7 * S) : rowW;
  const ch = column ? Math.min((r.h / n) * 0.55, 3.2 * l) : Math.min(0.42 * r.h, 4 * l);
  const centre = (i: number): Point =>
    column ? { x: r.x + r.w / 2, y: r.y + ((i + 0.5) / n) * r.h } : { x: r.x + ((i + 0.5) / n) * r.w, y: r.y + r.h / 2 };
  const h = (i: number) => 0.3 + 0.6 * i;
  for (let i = 0; i < n - 1; i++) {
    const a = centre(i);
    const b = centre(i + 1);
    const p0 = column ? { x: a.x, y: a.y + ch / 2 + 0.25 * l } : { x: a.x + cw / 2 + 0.25 * l, y: a.y };
    const p1 = column ? { x: b.x, y: b.y - ch / 2 - 0.35 * l } : { x: b.x - cw / 2 - 0.35 * l, y: b.y };
    const k = easeInOutCubic(progressOf(t, h(i) + 0.35, 0.35));
    if (k <= 0) continue;
    const path = new Path2D();
    const tip = tracePath(path, [p0, p1], k);
    drawLine(g, path, L.pal.hot, Math.max(2, 0.005 * S));
    if (k >= 1) drawArrowHead(g, tip.x, tip.y, tip.angle, 0.55 * l, L.pal.hot);
  }
  items.forEach((it, i) => {
    const c = centre(i);
    const colour = i === n - 1 ? L.pal.accent : L.pal.ink;
    drawCard(g, c.x, c.y, cw, ch, backOut(progressOf(t, h(i), 0.5)), L, colour);
    const lines = wrapIn(g, font, labelOf(it), 0.86 * cw, 2);
    drawBlock(g, lines, c.x, c.y, l, progressOf(t, h(i) + 0.15, 0.4), font, cardText(L, colour), 'center', false, cardUnder(L, colour));
  });
  const from = h(n - 1) + 0.6;
  if (t >= from && n > 1) {
    const f = ((t - from) % 1.8) / 1.8;
    const a = centre(0);
    const b = centre(n - 1);
    const x = a.x + (b.x - a.x) * f;
    const y = a.y + (b.y - a.y) * f;
    const inside = items.some((_, i) => {
      const c = centre(i);
      return Math.abs(x - c.x) < cw / 2 && Math.abs(y - c.y) < ch / 2;
    });
    if (!inside) drawDot(g, x, y, Math.max(3, 0.007 * S), L.pal.accent);
  }
}

function drawCycle(g: Ctx2D, _spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L } = gc;
  const n = items.length;
  const l = bodySize(S, 0.05);
  const font = bodyFont(l);
  const widest = Math.min(0.3 * r.w, Math.max(0, ...items.map((it) => measure(g, font, labelOf(it)))));
  const rad = Math.max(0.14 * r.w, Math.min(0.3 * r.w, 0.32 * r.h, r.w / 2 - widest - 1.4 * l));
  const cx = r.x + r.w / 2;
  const cy = r.y + r.h / 2;
  const angle = (i: number) => ((-90 + (360 * i) / n) * Math.PI) / 180;
  const gap = Math.min(0.35, (0.45 * Math.PI) / n);
  for (let i = 0; i < n; i++) {
    const k = easeInOutCubic(progressOf(t, 0.45 + 0.4 * i, 0.45));
    if (k <= 0) continue;
    const a0 = angle(i) + gap;
    const a1 = angle(i + 1) - gap;
    const end = a0 + (a1 - a0) * k;
    const p = new Path2D();
    p.arc(cx, cy, rad, a0, end);
    drawLine(g, p, L.pal.hot, Math.max(2, 0.005 * S));
    if (k >= 1) drawArrowHead(g, cx + rad * Math.cos(end), cy + rad * Math.sin(end), end + Math.PI / 2, 0.5 * l, L.pal.hot);
  }
  items.forEach((it, i) => {
    const a = angle(i);
    const x = cx + rad * Math.cos(a);
    const y = cy + rad * Math.sin(a);
    const p = progressOf(t, 0.25 + 0.4 * i, 0.45);
    if (p > 0) drawDot(g, x, y, Math.max(4, 0.012 * S) * easeOutCubic(p), i === 0 ? L.pal.accent : L.pal.ink);
    const c = Math.cos(a);
    const s = Math.sin(a);
    const align: CanvasTextAlign = c > 0.3 ? 'left' : c < -0.3 ? 'right' : 'center';
    const off = rad + 1.1 * l;
    const lx = cx + off * c;
    const ly = cy + off * s + (align === 'center' ? (s < 0 ? -0.3 * l : 0.3 * l) : 0);
    const lines = wrapIn(g, font, labelOf(it), Math.max(4 * l, 0.3 * r.w), 2);
    drawBlock(g, lines, lx, ly, l, progressOf(t, 0.3 + 0.4 * i, 0.45), font, L.pal.ink, align);
  });
  const from = 0.45 + 0.4 * n + 0.3;
  if (t >= from) {
    const a = -Math.PI / 2 + (((t - from) % 2.6) / 2.6) * Math.PI * 2;
    drawDot(g, cx + rad * Math.cos(a), cy + rad * Math.sin(a), Math.max(3, 0.007 * S), L.pal.accent);
  }
}

// Both values default to 1 (1 and 2 when neither is given); a 0 / 0 balance stays level.
export function balanceTilt(items: GraphicItem[]): number {
  const va = items[0]?.value;
  const vb = items[1]?.value;
  const a = isNum(va) ? va : 1;
  const b = isNum(vb) ? vb : isNum(va) ? 1 : 2;
  const sum = Math.abs(a) + Math.abs(b);
  return sum > 0 ? clamp((0.6 * (a - b)) / sum, -0.32, 0.32) : 0;
}

function drawBalance(g: Ctx2D, spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L } = gc;
  const l = bodySize(S, 0.05);
  const tilt = balanceTilt(items);
  const gs = progressOf(t, 1.1, 1.6);
  const angle = tilt * (1 - Math.exp(-4 * gs) * Math.cos(9 * gs));
  const arm = Math.min(0.4 * r.w, 0.55 * r.h);
  const cx = r.x + r.w / 2;
  const py = r.y + 0.3 * r.h;
  const baseY = r.y + 0.92 * r.h;
  const stand = easeOutCubic(progressOf(t, 0.2, 0.5));
  if (stand > 0) {
    const p = new Path2D();
    p.moveTo(cx, baseY);
    p.lineTo(cx, baseY - (baseY - py) * stand);
    p.moveTo(cx - 0.3 * arm * stand, baseY);
    p.lineTo(cx + 0.3 * arm * stand, baseY);
    drawLine(g, p, L.pal.ink, Math.max(2.5, 0.006 * S), 0.9);
  }
  // The heavier side goes down: screen rotation runs clockwise.
  const rot = -angle;
  const end = (side: number): Point => ({ x: cx + side * arm * Math.cos(rot), y: py + side * arm * Math.sin(rot) });
  const beam = easeOutCubic(progressOf(t, 0.45, 0.5));
  if (beam > 0) {
    const p = new Path2D();
    const a = end(-1);
    const b = end(1);
    p.moveTo(cx + (a.x - cx) * beam, py + (a.y - py) * beam);
    p.lineTo(cx + (b.x - cx) * beam, py + (b.y - py) * beam);
    drawLine(g, p, L.pal.hot, Math.max(2.5, 0.007 * S));
  }
  const heavier = tilt > 0 ? 0 : tilt < 0 ? 1 : -1;
  [-1, 1].forEach((side, i) => {
    const fade = progressOf(t, i ? 1.0 : 0.8, 0.4);
    if (fade <= 0) return;
    const top = end(side);
    const hang = 0.32 * arm;
    const half = 0.3 * arm;
    const colour = i === heavier ? L.pal.accent : L.pal.ink;
    const p = new Path2D();
    p.moveTo(top.x, top.y);
    p.lineTo(top.x - half, top.y + hang);
    p.moveTo(top.x, top.y);
    p.lineTo(top.x + half, top.y + hang);
    p.moveTo(top.x - half, top.y + hang);
    p.quadraticCurveTo(top.x, top.y + hang + 0.5 * half, top.x + half, top.y + hang);
    drawLine(g, p, colour, Math.max(2, 0.005 * S), fade);
    const label = items[i] ? withValue(spec, items[i]) : '';
    const lines = wrapIn(g, bodyFont(l), label, Math.max(4 * l, 0.8 * arm), 2);
    drawBlock(g, lines, top.x, top.y + hang + 0.5 * half + 1.2 * l, l, fade, bodyFont(l), colour);
  });
  drawDot(g, cx, py, Math.max(4, 0.01 * S), L.pal.accent, stand);
}

function drawGrowth(g: Ctx2D, spec: GraphicSpec, items: GraphicItem[], r: Rect, gc: GraphicContext): void {
  const { S, t, L } = gc;
  const l = bodySize(S, 0.05);
  const x0 = r.x + 0.04 * r.w;
  const x1 = r.x + r.w * 0.96;
  const y1 = r.y + r.h - 1.6 * l;
  const hgt = y1 - r.y;
  const axes = easeOutCubic(progressOf(t, 0.2, 0.6));
  if (axes > 0) {
    const p = new Path2D();
    p.moveTo(x0, y1 - hgt * axes);
    p.lineTo(x0, y1);
    p.lineTo(x0 + (x1 - x0) * axes, y1);
    drawStroke(g, p, L.pal.ink, Math.max(1.5, 0.003 * S), 0.45);
  }
  const pts: Point[] = [];
  for (let i = 0; i <= 60; i++) {
    const x = i / 60;
    pts.push({ x: x0 + (x1 - x0) * x, y: y1 - ((Math.exp(3 * x) - 1) / (Math.exp(3) - 1)) * 0.92 * hgt });
  }
  const k = easeInOutCubic(progressOf(t, 0.6, 1.6));
  if (k > 0) {
    const path = new Path2D();
    const tip = tracePath(path, pts, k);
    drawLine(g, path, L.pal.hot, Math.max(2.5, 0.007 * S));
    drawDot(g, tip.x, tip.y, Math.max(4, 0.009 * S), L.pal.hot);
    if (k >= 1) drawArrowHead(g, tip.x, tip.y, tip.angle, 0.7 * l, L.pal.accent);
  }
  if (items[0]) drawFadingText(g, labelOf(items[0]), x0 + 0.4 * l, y1 - 0.9 * l, progressOf(t, 0.6, 0.4), bodyFont(l), L.pal.dim, 'left');
  const endText = items[1] ? labelOf(items[1]) : isNum(spec.value) ? formatValue(spec.value, { prefix: spec.prefix, unit: spec.unit, decimals: spec.decimals }) : '';
  if (endText) drawFadingText(g, endText, x1 - 1.5 * l, r.y + 0.6 * titleSize(S, 0.058), progressOf(t, 2.2, 0.4), titleFont(titleSize(S, 0.058)), L.pal.accent, 'right');
}
