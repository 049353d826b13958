// Lines, dots, cards, bars and regions drawn in the current look's render mode (glow, flat, 3d,
// sketch, chalk). Strokes and fills take a path of their own so a mode can draw it several times.
import type { Ctx2D } from '../render/scene';
import { auditShape } from './audit';
import { ensureContrast, hexBrightness, isHexColour, shiftHsl, withAlpha } from './colour';
import { clamp } from './ease';
import { currentLook, lineColour, noShadow, setShadow } from './current';
import type { ResolvedLook } from './looks';

export type PathSink = Path2D | Ctx2D;

export interface Point {
  x: number;
  y: number;
}

export const lighten = (c: string, d: number) => (isHexColour(c) ? shiftHsl(c, 0, d) : c);
export const darken = (c: string, d: number) => (isHexColour(c) ? shiftHsl(c, 0, -d) : c);
const colourAt = (c: string, a: number) => (isHexColour(c) ? withAlpha(c, a) : c);

export function roundRectPath(p: PathSink, x: number, y: number, w: number, h: number, radius: number): void {
  const r = Math.max(0, Math.min(radius, Math.abs(w) / 2, Math.abs(h) / 2));
  p.moveTo(x + r, y);
  p.arcTo(x + w, y, x + w, y + h, r);
  p.arcTo(x + w, y + h, x, y + h, r);
  p.arcTo(x, y + h, x, y, r);
  p.arcTo(x, y, x + w, y, r);
  p.closePath();
}

export function rectPath(x: number, y: number, w: number, h: number, radius: number): Path2D {
  const p = new Path2D();
  roundRectPath(p, x, y, w, h, radius);
  return p;
}

function strokeWith(g: Ctx2D, path: Path2D, style: string | CanvasGradient, width: number, alpha: number, dx = 0, dy = 0): void {
  g.globalAlpha = alpha;
  g.strokeStyle = style;
  g.lineWidth = Math.max(0.1, width);
  if (dx || dy) {
    g.translate(dx, dy);
    g.stroke(path);
    g.translate(-dx, -dy);
  } else g.stroke(path);
}

function begin(g: Ctx2D): number {
  g.save();
  g.lineCap = 'round';
  g.lineJoin = 'round';
  return g.globalAlpha;
}

// Strokes the path as a line of the look (halos in glow, a raised tube in 3d, pencil or chalk marks).
export function drawLine(g: Ctx2D, path: Path2D, colour: string, width: number, alpha = 1): void {
  const L = currentLook();
  const c = lineColour(colour);
  const base = begin(g) * alpha;
  const w = width;
  switch (L.mode) {
    case 'glow':
      for (const [k, a] of [[5.2, 0.06], [3.6, 0.1], [2.4, 0.17], [1.55, 0.27]]) strokeWith(g, path, c, w * k, base * a);
      strokeWith(g, path, c, w, base);
      strokeWith(g, path, lighten(c, 0.25), Math.max(1.5, 0.36 * w), base * 0.9);
      break;
    case 'flat':
      if (L.soft) setShadow(g, 'rgba(60,40,30,0.14)', 2 * w, 0, 0.6 * w);
      strokeWith(g, path, c, L.thin ? w * 0.8 : w * 1.35, base);
      break;
    case '3d':
      setShadow(g, 'rgba(10,20,40,0.28)', 2.2 * w, 0, 1.1 * w);
      strokeWith(g, path, darken(c, 0.12), 1.7 * w, base);
      noShadow(g);
      strokeWith(g, path, c, 1.25 * w, base);
      strokeWith(g, path, lighten(c, 0.22), 0.4 * w, base * 0.8, -0.12 * w, -0.22 * w);
      break;
    case 'sketch':
      strokeWith(g, path, c, 0.75 * w, base * 0.92);
      strokeWith(g, path, c, 0.45 * w, base * 0.42, 0.35 * w, 0.2 * w);
      break;
    case 'chalk':
      g.setLineDash([9 * w, 0.7 * w, 4 * w, 0.5 * w]);
      strokeWith(g, path, c, 1.05 * w, base * 0.88);
      g.setLineDash([3 * w, 1.2 * w]);
      strokeWith(g, path, c, 0.6 * w, base * 0.35, 0.25 * w, -0.2 * w);
      break;
  }
  g.restore();
}

// A plain stroke; chalk breaks it into dashes and sketch adds a second pencil pass.
export function drawStroke(g: Ctx2D, path: Path2D, colour: string, width: number, alpha = 1, dash = 0): void {
  const L = currentLook();
  const base = begin(g) * alpha;
  if (dash > 0) g.setLineDash([dash, 0.9 * dash]);
  else if (L.mode === 'chalk') g.setLineDash([7 * width, 0.8 * width]);
  strokeWith(g, path, colour, width, base);
  if (!(dash > 0) && L.mode === 'sketch') strokeWith(g, path, colour, 0.7 * width, base * 0.45, 0.6 * width, 0.4 * width);
  g.restore();
}

function disc(g: Ctx2D, x: number, y: number, r: number, style: string | CanvasGradient, alpha: number): void {
  if (!(r > 0)) return;
  g.globalAlpha = alpha;
  g.fillStyle = style;
  g.beginPath();
  g.arc(x, y, r, 0, Math.PI * 2);
  g.fill();
}

export function drawDot(g: Ctx2D, x: number, y: number, radius: number, colour: string, alpha = 1): void {
  if (!(radius > 0) || !Number.isFinite(x) || !Number.isFinite(y)) return;
  const L = currentLook();
  const c = lineColour(colour);
  const base = begin(g) * alpha;
  const r = radius;
  switch (L.mode) {
    case 'glow': {
      const halo = g.createRadialGradient(x, y, 0, x, y, 3.2 * r);
      halo.addColorStop(0, colourAt(c, 0.55));
      halo.addColorStop(1, colourAt(c, 0));
      disc(g, x, y, 3.2 * r, halo, base);
      disc(g, x, y, r, c, base);
      disc(g, x, y, 0.42 * r, 'rgba(255,255,255,0.7)', base);
      break;
    }
    case 'flat':
      if (L.soft) setShadow(g, 'rgba(60,40,30,0.18)', 1.5 * r, 0, 0.4 * r);
      disc(g, x, y, 1.1 * r, c, base);
      break;
    case '3d': {
      const a = 1.25 * r;
      g.globalAlpha = base;
      g.fillStyle = 'rgba(10,20,40,0.22)';
      g.beginPath();
      g.ellipse(x + 0.2 * a, y + 1.05 * a, 0.95 * a, 0.28 * a, 0, 0, Math.PI * 2);
      g.fill();
      const s = g.createRadialGradient(x - 0.35 * a, y - 0.4 * a, 0, x - 0.35 * a, y - 0.4 * a, 1.6 * a);
      s.addColorStop(0, lighten(c, 0.3));
      s.addColorStop(0.45, c);
      s.addColorStop(1, darken(c, 0.22));
      disc(g, x, y, a, s, base);
      break;
    }
    case 'sketch':
      disc(g, x, y, 1.05 * r, c, base * 0.8);
      g.globalAlpha = base * 0.8;
      g.strokeStyle = L.pal.ink;
      g.lineWidth = Math.max(1, 0.22 * r);
      g.beginPath();
      g.arc(x + 0.1 * r, y - 0.08 * r, 1.15 * r, 0.3, 6.1);
      g.stroke();
      break;
    case 'chalk':
      disc(g, x, y, 1.05 * r, c, base * 0.85);
      for (let k = 0; k < 5; k++) disc(g, x + Math.cos(2.4 * k) * 0.5 * r, y + Math.sin(2.4 * k) * 0.5 * r, 0.18 * r, 'rgba(0,0,0,0.12)', base);
      break;
  }
  g.restore();
}

// Adds the polyline up to `fraction` of its length to the path; answers the moving tip and its heading.
export function tracePath(p: PathSink, points: Point[], fraction: number): Point & { angle: number } {
  if (!points.length) return { x: 0, y: 0, angle: 0 };
  const f = clamp(Number.isFinite(fraction) ? fraction : 0, 0, 1);
  let total = 0;
  for (let i = 1; i < points.length; i++) total += Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  let left = total * f;
  p.moveTo(points[0].x, points[0].y);
  let angle = points.length > 1 ? Math.atan2(points[1].y - points[0].y, points[1].x - points[0].x) : 0;
  for (let i = 1; i < points.length; i++) {
    const a = points[i - 1];
    const b = points[i];
    const seg = Math.hypot(b.x - a.x, b.y - a.y);
    if (seg > 0) angle = Math.atan2(b.y - a.y, b.x - a.x);
    if (seg >= left) {
      const k = seg > 0 ? left / seg : 0;
      const x = a.x + (b.x - a.x) * k;
      const y = a.y + (b.y - a.y) * k;
      p.lineTo(x, y);
      return { x, y, angle };
    }
    p.lineTo(b.x, b.y);
    left -= seg;
  }
  const last = points[points.length - 1];
  return { x: last.x, y: last.y, angle };
}

export function drawArrowHead(g: Ctx2D, x: number, y: number, angle: number, size: number, colour: string, alpha = 1): void {
  if (!(size > 0)) return;
  const ca = Math.cos(angle);
  const sa = Math.sin(angle);
  const at = (px: number, py: number): [number, number] => [x + px * ca - py * sa, y + px * sa + py * ca];
  const p = new Path2D();
  p.moveTo(...at(-size, -0.55 * size));
  p.lineTo(x, y);
  p.lineTo(...at(-size, 0.55 * size));
  drawLine(g, p, colour, (currentLook().mode === 'glow' ? 0.24 : 0.3) * size, alpha);
}

// ---- card colours ----

export const cardFill = (colour: string) =>
  hexBrightness(colour) > 0.62 ? ensureContrast(colour, ['#1c2230'], 4.6) : ensureContrast(colour, ['#ffffff'], 4.6);

const isColoured = (L: ResolvedLook, colour: string | undefined) => !!colour && colour !== L.pal.ink;

// The surface behind a card's text.
export function cardUnder(L: ResolvedLook, colour?: string): string {
  const coloured = isColoured(L, colour) && isHexColour(colour);
  switch (L.mode) {
    case 'glow':
      return L.bg === 'stage' && L.stage === 'night' ? '#120a1e' : L.bg === 'video' ? '#0b1418' : '#0b2a2e';
    case 'flat':
      if (L.thin) return '#0b3060';
      if (coloured && !L.soft) return cardFill(colour!);
      return L.tone === 'light' ? '#ffffff' : L.pal.card;
    case '3d':
      return coloured ? cardFill(colour!) : L.pal.card;
    case 'sketch':
      return '#fffdf6';
    default:
      return '#2b4038';
  }
}

export function cardText(L: ResolvedLook, colour?: string): string {
  const under = cardUnder(L, colour);
  const coloured = isColoured(L, colour) && isHexColour(colour);
  let c: string;
  if (coloured && ((L.mode === 'flat' && !L.soft && !L.thin) || L.mode === '3d')) c = hexBrightness(under) > 0.6 ? '#1c2230' : '#ffffff';
  else c = colour && isHexColour(colour) ? colour : L.pal.ink;
  return ensureContrast(c, [under], 4.5);
}

// A card that scales in with its progress (up to 1.08, an overshoot draws it a little larger).
export function drawCard(g: Ctx2D, cx: number, cy: number, w: number, h: number, progress: number, look?: ResolvedLook, colour?: string, alpha = 1): void {
  const L = look ?? currentLook();
  const p = clamp(Number.isFinite(progress) ? progress : 0, 0, 1.08);
  if (p < 0.02 || !(w > 0) || !(h > 0)) return;
  const col = colour ?? L.pal.ink;
  const coloured = isColoured(L, col) && isHexColour(col);
  const mn = Math.min(w, h);
  const m = mn * (L.soft ? 0.3 : L.mode === 'flat' ? 0.14 : 0.18);
  const e = Math.max(1.5, 0.018 * mn);
  const base = begin(g) * alpha;
  g.translate(cx, cy);
  g.scale(p, p);
  const x = -w / 2;
  const y = -h / 2;
  const edge = (r: number, style: string, a: number, width: number, dx = 0, dy = 0) =>
    strokeWith(g, rectPath(x, y, w, h, r), style, width, base * a, dx, dy);
  const fill = (r: number, style: string | CanvasGradient, a = 1, dy = 0) => {
    g.globalAlpha = base * a;
    g.fillStyle = style;
    g.fill(rectPath(x, y + dy, w, h, r));
  };
  switch (L.mode) {
    case 'glow':
      fill(m, L.pal.glass);
      edge(m, col, 0.78, e);
      break;
    case 'flat':
      if (L.thin) {
        fill(0.4 * m, 'rgba(10,44,85,0.55)');
        edge(0.4 * m, col, 0.9, 0.8 * e);
      } else {
        setShadow(g, L.tone === 'light' ? 'rgba(40,40,60,0.14)' : 'rgba(0,0,0,0.3)', 0.12 * h * p, 0, 0.04 * h * p);
        fill(m, coloured && !L.soft ? cardFill(col) : L.pal.card);
        noShadow(g);
        if (L.soft && coloured) edge(m, col, 0.9, 1.2 * e);
      }
      break;
    case '3d': {
      const slab = coloured ? darken(col, 0.18) : L.tone === 'light' ? '#c9d0dc' : '#0e1320';
      setShadow(g, 'rgba(10,20,40,0.25)', 0.25 * h * p, 0, 0.12 * h * p);
      fill(m, slab, 1, 0.08 * mn);
      noShadow(g);
      const face = coloured ? cardFill(col) : L.pal.card;
      const gr = g.createLinearGradient(0, y, 0, y + h);
      gr.addColorStop(0, lighten(face, 0.04));
      gr.addColorStop(1, darken(face, 0.04));
      fill(m, gr);
      break;
    }
    case 'sketch':
      fill(0.5 * m, 'rgba(255,253,246,0.92)');
      edge(0.5 * m, col, 0.85, 0.8 * e);
      edge(0.5 * m, col, 0.35, 0.5 * e, 0.8 * e, 0.5 * e);
      break;
    case 'chalk':
      fill(0.5 * m, 'rgba(255,255,255,0.05)');
      g.setLineDash([8 * e, 0.8 * e]);
      edge(0.5 * m, col, 0.85, e);
      break;
  }
  g.restore();
}

function hatch(g: Ctx2D, x0: number, y0: number, x1: number, y1: number, gap: number, width: number, style: string, alpha: number): void {
  g.globalAlpha = alpha;
  g.strokeStyle = style;
  g.lineWidth = width;
  g.beginPath();
  const h = y1 - y0;
  for (let x = x0 - h; x < x1; x += gap) {
    g.moveTo(x, y1);
    g.lineTo(x + h, y0);
  }
  g.stroke();
}

export function drawBar(g: Ctx2D, x: number, y: number, w: number, h: number, colour: string, highlighted: boolean, alpha = 1): void {
  if (!(w > 0) || !(h > 0)) return;
  const L = currentLook();
  const c = colour;
  const mn = Math.min(w, h);
  const r = mn / 2;
  const base = begin(g) * alpha;
  let raise = 0;
  let widen = 0;
  switch (L.mode) {
    case 'glow': {
      const p = rectPath(x, y, w, h, r);
      if (highlighted) {
        const gr = g.createLinearGradient(x, 0, x + w, 0);
        gr.addColorStop(0, colourAt(L.pal.hot, 0.9));
        gr.addColorStop(1, c);
        setShadow(g, colourAt(c, 0.6), 1.4 * mn, 0, 0);
        g.globalAlpha = base;
        g.fillStyle = gr;
      } else {
        g.globalAlpha = base * 0.55;
        g.fillStyle = c;
      }
      g.fill(p);
      break;
    }
    case 'flat': {
      const p = rectPath(x, y, w, h, L.soft ? r : Math.min(r, 0.18 * mn));
      if (L.soft) setShadow(g, 'rgba(60,40,30,0.16)', 0.6 * h, 0, 0.15 * h);
      g.globalAlpha = base * (highlighted ? 1 : L.thin ? 0.5 : 0.85);
      g.fillStyle = c;
      g.fill(p);
      break;
    }
    case '3d': {
      const d = Math.min(0.45 * h, 0.3 * w, 0.12 * Math.max(w, h));
      raise = 0.7 * d;
      widen = d;
      g.globalAlpha = base;
      g.fillStyle = 'rgba(10,20,40,0.16)';
      g.beginPath();
      g.ellipse(x + w / 2 + d / 2, y + h + 0.1 * h, w / 2 + d, 0.18 * h + 0.2 * d, 0, 0, Math.PI * 2);
      g.fill();
      g.fillStyle = lighten(c, 0.14);
      g.beginPath();
      g.moveTo(x, y);
      g.lineTo(x + d, y - 0.7 * d);
      g.lineTo(x + w + d, y - 0.7 * d);
      g.lineTo(x + w, y);
      g.closePath();
      g.fill();
      g.fillStyle = darken(c, 0.16);
      g.beginPath();
      g.moveTo(x + w, y);
      g.lineTo(x + w + d, y - 0.7 * d);
      g.lineTo(x + w + d, y + h - 0.7 * d);
      g.lineTo(x + w, y + h);
      g.closePath();
      g.fill();
      if (highlighted) {
        const gr = g.createLinearGradient(0, y, 0, y + h);
        gr.addColorStop(0, lighten(c, 0.03));
        gr.addColorStop(1, darken(c, 0.06));
        g.fillStyle = gr;
      } else {
        g.globalAlpha = base * 0.9;
        g.fillStyle = c;
      }
      g.fillRect(x, y, w, h);
      break;
    }
    default: {
      const p = rectPath(x, y, w, h, Math.min(r, 0.18 * mn));
      g.save();
      g.clip(p);
      hatch(g, x, y, x + w, y + h, Math.max(4, 0.18 * mn), Math.max(1, 0.06 * mn), c, base * (highlighted ? 0.85 : 0.55));
      g.restore();
      g.restore();
      drawStroke(g, p, L.mode === 'sketch' ? L.pal.ink : c, Math.max(1.5, 0.07 * mn), 0.9 * alpha);
      auditShape(g, x, y, x + w, y + h);
      return;
    }
  }
  g.restore();
  auditShape(g, x, y - raise, x + w + widen, y + h);
}

// Fills the path as a strong or weak region of the look.
export function fillRegion(g: Ctx2D, path: Path2D, colour: string, strong: boolean, alpha = 1): void {
  const L = currentLook();
  const base = begin(g) * alpha;
  const fillAt = (a: number) => {
    g.globalAlpha = base * a;
    g.fillStyle = colour;
    g.fill(path);
  };
  switch (L.mode) {
    case 'glow':
      fillAt(strong ? 0.2 : 0.1);
      break;
    case 'flat':
      fillAt(L.thin ? (strong ? 0.25 : 0.12) : strong ? (L.soft ? 0.75 : 0.9) : 0.28);
      break;
    case '3d':
      setShadow(g, 'rgba(10,20,40,0.2)', 18, 0, 8);
      fillAt(strong ? 1 : 0.45);
      break;
    default: {
      fillAt(strong ? 0.16 : 0.06);
      g.clip(path);
      const cv = g.canvas as { width: number; height: number };
      const m = g.getTransform().inverse();
      const corners = [[0, 0], [cv.width, 0], [0, cv.height], [cv.width, cv.height]].map(([px, py]) => [m.a * px + m.c * py + m.e, m.b * px + m.d * py + m.f]);
      const xs = corners.map((q) => q[0]);
      const ys = corners.map((q) => q[1]);
      hatch(g, Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys), 12, 2, colour, base * (strong ? 0.55 : 0.28));
    }
  }
  g.restore();
}
