// Callouts over the user's own footage: a click with a pointer, a hand-drawn circle, a highlighter
// box, a spotlight or a curved arrow, optionally zooming the footage towards the point.
import type { Ctx2D } from '../render/scene';
import { isHexColour, withAlpha } from './colour';
import { clamp, easeInOutCubic, easeOutQuart } from './ease';
import type { ResolvedLook } from './looks';
import { textOn } from './markup';
import { motionFont } from './motionfonts';
import { motionOf, type MotionBox, type MotionSpec } from './motionspec';
import type { GraphicSpec } from './spec';
import { drawWithShadow } from './blur';
import { roundRectPath } from './painter';
import { drawCachedShape } from './sprites';
import { roundRect } from './text';
import { setShadow } from './current';

export interface CalloutPoint {
  x: number;
  y: number;
  t: number;
}

// The points with their times (0.4 + 1.2 k when a point has none); one centre point by default.
export function calloutPoints(m: MotionSpec): CalloutPoint[] {
  const src = Array.isArray(m.at) && m.at.length ? m.at : [{ x: 0.5, y: 0.5 }];
  return src.map((p, k) => ({ x: clamp(Number(p.x) || 0, 0, 1), y: clamp(Number(p.y) || 0, 0, 1), t: typeof p.t === 'number' && Number.isFinite(p.t) ? p.t : 0.4 + 1.2 * k }));
}

// The marked box in frame fractions; 0.28 x 0.14 of the short side around the first point by default.
export function calloutBox(m: MotionSpec, W: number, H: number): MotionBox {
  const b = m.box;
  if (b && [b.x, b.y, b.w, b.h].every((v) => typeof v === 'number' && Number.isFinite(v))) return b;
  const p = calloutPoints(m)[0];
  const u = Math.min(W, H);
  const w = (0.28 * u) / W;
  const h = (0.14 * u) / H;
  return { x: p.x - w / 2, y: p.y - h / 2, w, h };
}

export interface CalloutZoom {
  x: number;
  y: number;
  z: number;
}

// The zoom into the footage at t: towards the last point reached, in over 0.65 s and out over the last 0.5 s.
export function calloutZoom(spec: GraphicSpec, t: number, dur: number): CalloutZoom | null {
  const m = motionOf(spec);
  const zoom = typeof m.zoom === 'number' && Number.isFinite(m.zoom) ? m.zoom : 1;
  if (!(zoom > 1.01)) return null;
  let fx = 0.5;
  let fy = 0.5;
  if (Array.isArray(m.at) && m.at.length) {
    const pts = calloutPoints(m);
    let cur = pts[0];
    for (const p of pts) if (t >= p.t) cur = p;
    fx = cur.x;
    fy = cur.y;
  } else if (m.box) {
    const b = calloutBox(m, 1, 1);
    fx = b.x + b.w / 2;
    fy = b.y + b.h / 2;
  }
  const a = easeInOutCubic(t / 0.65) * easeInOutCubic((dur - t) / 0.5);
  return { x: clamp(fx, 0, 1), y: clamp(fy, 0, 1), z: 1 + (Math.min(3, zoom) - 1) * a };
}

const CURSOR: [number, number][] = [[0, 0], [0, 0.78], [0.2, 0.6], [0.34, 0.92], [0.46, 0.87], [0.32, 0.56], [0.58, 0.56]];

export function drawCursor(g: Ctx2D, x: number, y: number, r: number): void {
  if (!(r > 0)) return;
  drawCachedShape(g, `cursor|${r.toFixed(2)}`, x, y, { left: 0.3 * r, up: 0.3 * r, right: 0.9 * r, down: 1.3 * r }, (c) => {
    c.beginPath();
    CURSOR.forEach(([px, py], i) => (i ? c.lineTo(px * r, py * r) : c.moveTo(px * r, py * r)));
    c.closePath();
    setShadow(c, 'rgba(0,0,0,0.35)', 0.25 * r, 0, 0.06 * r);
    c.fillStyle = '#ffffff';
    c.fill();
    setShadow(c, 'rgba(0,0,0,0)', 0, 0, 0);
    c.strokeStyle = '#111318';
    c.lineWidth = Math.max(1.2, 0.06 * r);
    c.lineJoin = 'round';
    c.stroke();
  });
}

// Where a label capsule goes: centred on the anchor, kept within 3 % of the frame's sides.
export function pillPlacement(W: number, ax: number, textW: number, d: number): { x: number; w: number; h: number } {
  const w = textW + 1.1 * d;
  const x = clamp(ax - w / 2, 0.03 * W, Math.max(0.03 * W, 0.97 * W - w));
  return { x, w, h: 1.6 * d };
}

export function drawLabelPill(g: Ctx2D, W: number, text: string, ax: number, cy: number, d: number, accent: string, alpha: number): void {
  if (!text || alpha <= 0.002) return;
  const font = motionFont('sans', d);
  g.save();
  g.font = font;
  const tw = g.measureText(text).width;
  const { x, w, h } = pillPlacement(W, ax, tw, d);
  g.globalAlpha *= alpha;
  drawCachedShape(g, `pill|${w.toFixed(1)}|${h.toFixed(1)}|${accent}`, x, cy - h / 2, { left: d, up: d, right: w + d, down: h + d }, (c) => {
    drawWithShadow(c, 'rgba(0,0,0,0.3)', 0.5 * d, 0, 0, (p, sh) => {
      if (!sh) p.fillStyle = accent;
      roundRect(p, 0, 0, w, h, h / 2);
      p.fill();
    });
  });
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillStyle = textOn(accent);
  g.fillText(text, x + w / 2, cy + 0.04 * d);
  g.restore();
}

export function drawCallout(g: Ctx2D, W: number, H: number, t: number, dur: number, spec: GraphicSpec, look: ResolvedLook): void {
  const m = motionOf(spec);
  const u = Math.min(W, H);
  const d = Math.round(0.045 * u);
  const f = Math.max(2, 0.008 * u);
  const accent = isHexColour(m.accent) ? m.accent : look.pal.accent;
  const style = m.callout ?? 'click';
  const pts = calloutPoints(m);
  const label = typeof m.label === 'string' ? m.label : '';
  g.save();
  g.globalAlpha *= clamp((dur - t) / 0.2, 0, 1);
  g.lineCap = 'round';
  g.lineJoin = 'round';
  const box = calloutBox(m, W, H);
  const bx = box.x * W;
  const by = box.y * H;
  const bw = box.w * W;
  const bh = box.h * H;
  let anchor = { x: bx + bw / 2, y: by };
  if (style === 'click') {
    anchor = { x: pts[0].x * W, y: pts[0].y * H };
    let cur = 0;
    pts.forEach((p, i) => {
      if (t >= p.t - 0.5) cur = i;
    });
    for (const p of pts) {
      const el = t - p.t;
      if (el < 0 || el >= 0.55) continue;
      const k = el / 0.55;
      const rad = u * (0.02 + 0.08 * easeOutQuart(k));
      g.fillStyle = withAlpha(accent, 0.28 * (1 - k));
      g.beginPath();
      g.arc(p.x * W, p.y * H, 0.7 * rad, 0, Math.PI * 2);
      g.fill();
      g.strokeStyle = withAlpha(accent, 1 - k);
      g.lineWidth = 1.2 * f;
      g.beginPath();
      g.arc(p.x * W, p.y * H, rad, 0, Math.PI * 2);
      g.stroke();
    }
    const to = pts[cur];
    const from = cur > 0 ? { x: pts[cur - 1].x * W, y: pts[cur - 1].y * H } : { x: to.x * W + 0.18 * u, y: to.y * H + 0.22 * u };
    const k = easeInOutCubic((t - (to.t - 0.5)) / 0.45);
    const px = from.x + (to.x * W - from.x) * k;
    const py = from.y + (to.y * H - from.y) * k;
    const pressed = pts.some((p) => t >= p.t && t < p.t + 0.08);
    const fade = clamp((t - (pts[0].t - 1)) / 0.25, 0, 1);
    if (fade > 0) {
      g.save();
      g.globalAlpha *= fade;
      drawCursor(g, px, py, 0.055 * u * (pressed ? 0.85 : 1));
      g.restore();
    }
  } else if (style === 'circle') {
    const p = easeOutQuart((t - 0.15) / 0.8);
    if (p > 0) {
      const cx = bx + bw / 2;
      const cy = by + bh / 2;
      const rx = bw / 2 + 0.03 * u;
      const ry = bh / 2 + 0.025 * u;
      const steps = Math.round(64 * 1.12 * p);
      g.strokeStyle = accent;
      g.lineWidth = 1.3 * f;
      g.beginPath();
      for (let k = 0; k <= steps; k++) {
        const a = -0.6 * Math.PI + (k / 64) * Math.PI * 2;
        const s = 1 + 0.035 * Math.sin(0.45 * k + 1.3) + (0.04 * k) / 64;
        const x = cx + rx * s * Math.cos(a);
        const y = cy + ry * s * Math.sin(a);
        if (k) g.lineTo(x, y);
        else g.moveTo(x, y);
      }
      g.stroke();
    }
  } else if (style === 'highlight') {
    const p = easeOutQuart((t - 0.1) / 0.6);
    if (p > 0) {
      const r = 0.01 * u;
      g.fillStyle = withAlpha(accent, 0.26);
      roundRect(g, bx, by, bw * p, bh, r);
      g.fill();
      g.strokeStyle = accent;
      g.lineWidth = f;
      g.stroke();
    }
  } else if (style === 'spot') {
    const p = easeOutQuart(t / 0.4);
    if (p > 0) {
      g.save();
      g.beginPath();
      g.rect(0, 0, W, H);
      roundRectPath(g, bx, by, bw, bh, 0.018 * u);
      g.fillStyle = `rgba(0,0,0,${0.58 * p})`;
      g.fill('evenodd');
      g.restore();
      g.strokeStyle = `rgba(255,255,255,${0.7 * p})`;
      g.lineWidth = Math.max(1.5, 0.6 * f);
      roundRect(g, bx, by, bw, bh, 0.018 * u);
      g.stroke();
    }
  } else if (style === 'arrow') {
    const p0 = pts[0];
    const tx = p0.x * W;
    const ty = p0.y * H;
    const sx = tx + (tx > W / 2 ? -0.22 : 0.22) * u;
    const sy = ty + (ty > H / 2 ? -0.2 : 0.2) * u;
    const len = Math.hypot(tx - sx, ty - sy) || 1;
    const ex = tx - ((tx - sx) / len) * 0.03 * u;
    const ey = ty - ((ty - sy) / len) * 0.03 * u;
    const mx = (sx + ex) / 2 + 0.06 * u;
    const my = (sy + ey) / 2 - 0.04 * u;
    const p = easeOutQuart((t - 0.1) / 0.35);
    if (p > 0) {
      const n = Math.max(1, Math.ceil(24 * p));
      g.strokeStyle = accent;
      g.lineWidth = 1.2 * f;
      g.beginPath();
      let last = { x: sx, y: sy };
      let prev = last;
      for (let k = 0; k <= n; k++) {
        const q = (p * k) / n;
        const x = (1 - q) * (1 - q) * sx + 2 * (1 - q) * q * mx + q * q * ex;
        const y = (1 - q) * (1 - q) * sy + 2 * (1 - q) * q * my + q * q * ey;
        if (k) g.lineTo(x, y);
        else g.moveTo(x, y);
        prev = last;
        last = { x, y };
      }
      g.stroke();
      if (p > 0.95) {
        const a = Math.atan2(last.y - prev.y, last.x - prev.x);
        g.beginPath();
        for (const s of [-0.5, 0.5]) {
          g.moveTo(last.x, last.y);
          g.lineTo(last.x - 0.03 * u * Math.cos(a + s), last.y - 0.03 * u * Math.sin(a + s));
        }
        g.stroke();
      }
    }
    if (label) {
      const below = ty < H / 2;
      drawLabelPill(g, W, label, sx, sy + (below ? 1 : -1) * 1.7 * d, d, accent, clamp((t - 0.3) / 0.25, 0, 1));
    }
  }
  if (label && style !== 'arrow') {
    const topQuarter = anchor.y < 0.25 * H;
    const cy = topQuarter ? anchor.y + (style === 'click' ? 1.6 * d : bh + 1.6 * d) : anchor.y - 1.4 * d;
    drawLabelPill(g, W, label, anchor.x, cy, d, accent, clamp((t - 0.35) / 0.25, 0, 1));
  }
  g.restore();
}

