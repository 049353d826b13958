// The map kind: a globe that turns in to a place and drops a pin on it.
import type { Ctx2D } from '../render/scene';
import { withAlpha } from './colour';
import { backOut, easeInOutCubic, easeOutCubic, progressOf } from './ease';
import { drawFadingText, drawGraphicTitle, fitFontSize, titleFont, titleSize } from './lettering';
import { drawDot, drawLine, drawStroke, rectPath, tracePath } from './painter';
import { isNum, type GraphicContext, type GraphicSpec, type Rect } from './spec';

const RAD = Math.PI / 180;

// Where the globe looks and whether it carries a pin: a place off the globe shows the default view.
export function mapView(spec: GraphicSpec): { lat: number; lon: number; pin: boolean } {
  const lat = spec.lat;
  const lon = spec.lon;
  if (isNum(lat) && isNum(lon) && Math.abs(lat) <= 90 && Math.abs(lon) <= 180) return { lat, lon, pin: true };
  return { lat: 15, lon: 20, pin: false };
}

export function drawMap(g: Ctx2D, spec: GraphicSpec, rect: Rect, gc: GraphicContext): void {
  const { S, t, L } = gc;
  const view = mapView(spec);
  const top = drawGraphicTitle(g, spec, rect, gc);
  const pad = 0.08 * Math.min(rect.w, rect.h);
  const innerW = rect.w - 2 * pad;
  const freeH = rect.y + rect.h - pad - top;
  const R = 0.42 * Math.min(innerW, freeH);
  if (!(R > 2)) return;
  const cx = rect.x + rect.w / 2;
  const cy = top + 0.48 * freeH;
  const lon0 = view.lon - 70 * (1 - easeInOutCubic(progressOf(t, 0, 1.8)));
  const lat0 = 0.55 * view.lat;
  const sp0 = Math.sin(lat0 * RAD);
  const cp0 = Math.cos(lat0 * RAD);
  const project = (lat: number, lon: number) => {
    const p = lat * RAD;
    const d = (lon - lon0) * RAD;
    const cosc = sp0 * Math.sin(p) + cp0 * Math.cos(p) * Math.cos(d);
    return { x: cx + R * Math.cos(p) * Math.sin(d), y: cy - R * (cp0 * Math.sin(p) - sp0 * Math.cos(p) * Math.cos(d)), visible: cosc > 0 };
  };

  g.save();
  const shade = g.createRadialGradient(cx - 0.35 * R, cy - 0.4 * R, 0, cx, cy, R);
  if (L.tone === 'light') {
    shade.addColorStop(0, withAlpha('#ffffff', 0.18));
    shade.addColorStop(1, withAlpha(L.pal.cool, 0.32));
  } else {
    shade.addColorStop(0, withAlpha(L.pal.cool, 0.22));
    shade.addColorStop(0.7, withAlpha('#02181b', 0.55));
    shade.addColorStop(1, withAlpha('#02181b', 0.75));
  }
  g.fillStyle = shade;
  g.beginPath();
  g.arc(cx, cy, R, 0, Math.PI * 2);
  g.fill();
  g.restore();
  const rim = new Path2D();
  rim.arc(cx, cy, R, 0, Math.PI * 2);
  drawLine(g, rim, L.pal.cool, Math.max(1.5, 0.004 * S), 0.7);

  const grid = progressOf(t, 0.15, 1);
  if (grid > 0) {
    const run = (pts: { x: number; y: number; visible: boolean }[], alpha: number) => {
      const p = new Path2D();
      let open = false;
      for (const q of pts) {
        if (!q.visible) {
          open = false;
          continue;
        }
        if (open) p.lineTo(q.x, q.y);
        else p.moveTo(q.x, q.y);
        open = true;
      }
      drawStroke(g, p, L.pal.ink, Math.max(1, 0.0018 * S), alpha * grid);
    };
    for (let lon = -180; lon < 180; lon += 30) {
      const pts = [];
      for (let lat = -90; lat <= 90; lat += 3) pts.push(project(lat, lon));
      run(pts, 0.16);
    }
    for (const lat of [-60, -30, 0, 30, 60]) {
      const pts = [];
      for (let lon = -180; lon <= 180; lon += 3) pts.push(project(lat, lon));
      run(pts, lat === 0 ? 0.3 : 0.14);
    }
  }

  const pin = project(view.lat, view.lon);
  const pinShown = view.pin && pin.visible;
  if (pinShown) {
    const drop = progressOf(t, 1.7, 0.6);
    if (drop > 0) {
      const y = pin.y - 0.25 * R * (1 - backOut(drop));
      for (const delay of [0, 0.6]) {
        const since = t - 2.1 - delay;
        if (since < 0) continue;
        const ph = (since % 1.4) / 1.4;
        const rr = R * (0.04 + 0.22 * ph);
        const ring = new Path2D();
        ring.arc(pin.x, pin.y, rr, 0, Math.PI * 2);
        drawStroke(g, ring, L.pal.accent, Math.max(1.5, 0.003 * S), 1 - ph);
      }
      drawDot(g, pin.x, y, Math.max(5, 0.011 * S), L.pal.accent, Math.min(1, drop * 3));
    }
  }
  const place = typeof spec.place === 'string' ? spec.place.trim() : '';
  if (!place) return;
  const from = pinShown ? 2.1 : 0.8;
  const p = progressOf(t, from, 0.45);
  if (p <= 0) return;
  const size = fitFontSize(g, place, titleFont, titleSize(S, 0.058), 0.6 * rect.w, 0.06 * S);
  g.save();
  g.font = titleFont(size);
  const tw = g.measureText(place).width;
  g.restore();
  const pw = tw + 1.2 * size;
  const ph = 1.6 * size;
  let px: number;
  let py: number;
  if (pinShown) {
    const gap = 0.08 * R + 0.6 * size;
    const right = pin.x + gap + pw <= rect.x + rect.w - pad;
    px = right ? pin.x + gap : pin.x - gap - pw;
    py = pin.y - 0.9 * ph;
    const lead = new Path2D();
    tracePath(lead, [{ x: pin.x, y: pin.y }, { x: right ? px : px + pw, y: py + ph / 2 }], easeOutCubic(p));
    drawStroke(g, lead, L.pal.accent, Math.max(1.5, 0.003 * S), 0.9);
  } else {
    px = cx - pw / 2;
    py = cy + R + 0.5 * size;
  }
  const e = easeOutCubic(p);
  g.save();
  g.globalAlpha *= e;
  const pill = rectPath(px, py, pw, ph, ph / 2);
  g.fillStyle = L.pal.glass;
  g.fill(pill);
  g.strokeStyle = L.pal.accent;
  g.lineWidth = Math.max(1.5, 0.06 * size);
  g.stroke(pill);
  g.restore();
  drawFadingText(g, place, px + pw / 2, py + ph / 2, p, titleFont(size), L.pal.ink, 'center', false, L.tone === 'light' ? '#ffffff' : L.unders[0]);
}
