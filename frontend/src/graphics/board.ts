// The concept board: linked ideas laid out once per board, and a camera that flies to each idea
// as it is spoken. The camera is worked out from the key moves alone, so frames draw in any order.
import type { Ctx2D } from '../render/scene';
import { currentLook } from './current';
import { cutText, easeInOutCubic, easeOutCubic, progressOf } from './ease';
import { bodyFont, drawFadingText, titleFont, titleSize, wrapLines } from './lettering';
import { cardText, cardUnder, drawCard, drawDot, drawLine, drawStroke } from './painter';
import { isNum, labelOf, type BoardLink, type GraphicContext, type GraphicItem, type GraphicSpec, type Rect } from './spec';

export const BOARD = { LEAD: 0.7, TAIL: 2.9, GAP: 0.75, MIN_NODES: 3, MAX_NODES: 8, MIN: 8, MAX: 50, NOT_BEFORE: 20 };

export type BoardShape = 'radial' | 'flow' | 'tree';

export interface BoardLayout {
  pos: { x: number; y: number }[];
  layout: BoardShape;
  times: number[];
}

export function normaliseBoard(spec: GraphicSpec): GraphicSpec | null {
  const src = Array.isArray(spec.items) ? spec.items : [];
  const seen = new Set<string>();
  const keptFrom: number[] = [];
  const items: GraphicItem[] = [];
  src.forEach((it, i) => {
    const label = labelOf(it);
    const key = label.toLowerCase();
    if (!label || seen.has(key) || items.length >= BOARD.MAX_NODES) return;
    seen.add(key);
    keptFrom.push(i);
    items.push({ ...it, label: cutText(label, 48) });
  });
  if (items.length < BOARD.MIN_NODES) return null;
  const at = (orig: unknown) => (isNum(orig) ? keptFrom.indexOf(orig) : -1);
  const hubPos = at(spec.hub);
  const hub = hubPos >= 0 ? hubPos : 0;
  const links: BoardLink[] = [];
  const pairs = new Set<string>();
  for (const l of Array.isArray(spec.links) ? spec.links : []) {
    if (!l || typeof l !== 'object') continue;
    const a = at(l.a);
    const b = at(l.b);
    if (a < 0 || b < 0 || a === b) continue;
    const key = a < b ? `${a}-${b}` : `${b}-${a}`;
    if (pairs.has(key)) continue;
    pairs.add(key);
    const label = typeof l.label === 'string' ? cutText(l.label.trim(), 24) : '';
    links.push(label ? { a, b, label } : { a, b });
  }
  for (let i = 0; i < items.length; i++) {
    if (i === hub || links.some((l) => l.a === i || l.b === i)) continue;
    links.push({ a: hub, b: i });
  }
  const out: GraphicSpec = { ...spec, kind: 'board', items, hub, links };
  if (Array.isArray(spec.times)) out.times = keptFrom.map((i) => spec.times![i]);
  if (typeof spec.title === 'string') out.title = cutText(spec.title.trim(), 60);
  return out;
}

const boardItems = (spec: GraphicSpec) => (Array.isArray(spec.items) ? spec.items : []);
const boardLinks = (spec: GraphicSpec) => (Array.isArray(spec.links) ? spec.links : []);
const hubOf = (spec: GraphicSpec, n: number) => (isNum(spec.hub) && spec.hub >= 0 && spec.hub < n ? Math.floor(spec.hub) : 0);

export function boardNodeTimes(spec: GraphicSpec, dur: number): number[] {
  const n = boardItems(spec).length;
  const last = Math.max(BOARD.LEAD + 0.1, dur - BOARD.TAIL);
  const given = Array.isArray(spec.times) ? spec.times : [];
  const out: number[] = [];
  for (let i = 0; i < n; i++) {
    let t = isNum(given[i]) ? given[i] : BOARD.LEAD + ((last - BOARD.LEAD) * i) / Math.max(1, n - 1);
    if (i > 0) t = Math.max(t, out[i - 1] + BOARD.GAP);
    out.push(Math.min(t, last));
  }
  return out;
}

// Link distance from the hub (unreached items stay Infinity).
function depths(n: number, hub: number, links: BoardLink[]): number[] {
  const d = new Array<number>(n).fill(Infinity);
  d[hub] = 0;
  for (let round = 0; round < n; round++)
    for (const l of links) {
      if (d[l.a] + 1 < d[l.b]) d[l.b] = d[l.a] + 1;
      if (d[l.b] + 1 < d[l.a]) d[l.a] = d[l.b] + 1;
    }
  return d;
}

export function chooseBoardLayout(spec: GraphicSpec): BoardShape {
  if (spec.layout === 'radial' || spec.layout === 'flow' || spec.layout === 'tree') return spec.layout;
  const n = boardItems(spec).length;
  const links = boardLinks(spec);
  if (!links.length) return 'radial';
  const hub = hubOf(spec, n);
  if (links.filter((l) => l.a === hub || l.b === hub).length >= 0.7 * links.length) return 'radial';
  if (n >= 4 && links.filter((l) => Math.abs(l.a - l.b) === 1).length >= 0.7 * links.length) return 'flow';
  return depths(n, hub, links).some((v) => v >= 2 && Number.isFinite(v)) ? 'tree' : 'radial';
}

const layouts = new WeakMap<object, Map<string, BoardLayout>>();

export function layoutBoard(spec: GraphicSpec, dur: number, portrait: boolean): BoardLayout {
  const key = `${dur}|${portrait ? 1 : 0}`;
  let byKey = layouts.get(spec);
  const hit = byKey?.get(key);
  if (hit) return hit;
  const n = boardItems(spec).length;
  const hub = hubOf(spec, n);
  const layout = chooseBoardLayout(spec);
  const pos: { x: number; y: number }[] = [];
  if (layout === 'radial') {
    const [rx, ry] = portrait ? [0.75, 1.15] : [1.15, 0.75];
    let k = 0;
    for (let i = 0; i < n; i++) {
      if (i === hub) {
        pos.push({ x: 0, y: 0 });
        continue;
      }
      const a = ((-90 + (360 * k) / Math.max(1, n - 1)) * Math.PI) / 180;
      pos.push({ x: rx * Math.cos(a), y: ry * Math.sin(a) });
      k++;
    }
  } else if (layout === 'flow') {
    for (let i = 0; i < n; i++) {
      const f = n > 1 ? i / (n - 1) : 0.5;
      const zig = i % 2 ? 0.3 : -0.3;
      pos.push(portrait ? { x: zig, y: -1.2 + 2.4 * f } : { x: -1.3 + 2.6 * f, y: zig });
    }
  } else {
    const d = depths(n, hub, boardLinks(spec)).map((v) => (Number.isFinite(v) ? v : 1));
    const levels = Math.max(...d) + 1;
    for (let i = 0; i < n; i++) pos.push({ x: 0, y: 0 });
    for (let r = 0; r < levels; r++) {
      const row = d.map((v, i) => (v === r ? i : -1)).filter((i) => i >= 0);
      const y = (levels > 1 ? -1 + (2 * r) / (levels - 1) : 0) * (portrait ? 1.2 : 0.8);
      row.forEach((i, j) => {
        pos[i] = { x: (row.length > 1 ? -1 + (2 * j) / (row.length - 1) : 0) * (portrait ? 0.8 : 1.2), y };
      });
    }
  }
  for (let pass = 0; pass < 60; pass++) {
    let moved = false;
    for (let i = 0; i < n; i++)
      for (let j = i + 1; j < n; j++) {
        const dx = pos[j].x - pos[i].x;
        const dy = pos[j].y - pos[i].y;
        const ox = 0.68 - Math.abs(dx);
        const oy = 0.36 - Math.abs(dy);
        if (ox <= 0 || oy <= 0) continue;
        moved = true;
        if (ox < oy) {
          const s = (dx === 0 ? 1 : Math.sign(dx)) * (ox / 2);
          pos[i].x -= s;
          pos[j].x += s;
        } else {
          const s = (dy === 0 ? 1 : Math.sign(dy)) * (oy / 2);
          pos[i].y -= s;
          pos[j].y += s;
        }
      }
    if (!moved) break;
  }
  const out: BoardLayout = { pos, layout, times: boardNodeTimes(spec, dur) };
  if (!byKey) layouts.set(spec, (byKey = new Map()));
  byKey.set(key, out);
  return out;
}

function bounds(pos: { x: number; y: number }[]) {
  const xs = pos.map((p) => p.x);
  const ys = pos.map((p) => p.y);
  return { x0: Math.min(...xs), x1: Math.max(...xs), y0: Math.min(...ys), y1: Math.max(...ys) };
}

export interface BoardCamera {
  x: number;
  y: number;
  zoom: number;
}

interface Move {
  at: number;
  len: number;
  x: number;
  y: number;
  zoom: number;
}

export function boardCamera(spec: GraphicSpec, t: number, dur: number, portrait: boolean): BoardCamera {
  const lay = layoutBoard(spec, dur, portrait);
  const b = bounds(lay.pos.length ? lay.pos : [{ x: 0, y: 0 }]);
  const over = { x: (b.x0 + b.x1) / 2, y: (b.y0 + b.y1) / 2, zoom: 1 };
  const moves: Move[] = [];
  let prev = over;
  const times = lay.times;
  for (let i = 0; i < lay.pos.length; i++) {
    const p = lay.pos[i];
    const dist = Math.hypot(p.x - prev.x, p.y - prev.y);
    moves.push({ at: Math.max(0, times[i] - 0.12), len: Math.min(0.85, Math.max(0.32, 0.32 + 0.6 * dist)), x: p.x, y: p.y, zoom: 1.95 });
    prev = { x: p.x, y: p.y, zoom: 1.95 };
    const next = i + 1 < times.length ? times[i + 1] : dur - 2;
    if (next - times[i] > 3.6) {
      const half = { x: (p.x + over.x) / 2, y: (p.y + over.y) / 2, zoom: 1.4 };
      moves.push({ at: times[i] + 2.4, len: 1.2, ...half });
      prev = half;
    }
  }
  const lastTime = times.length ? times[times.length - 1] : 0;
  moves.push({ at: Math.max(dur - 2, lastTime + 1.2), len: 1.1, ...over });
  const cam = { ...over };
  for (let i = 0; i < moves.length; i++) {
    const m = moves[i];
    if (t < m.at) break;
    const until = i + 1 < moves.length ? Math.max(m.at, moves[i + 1].at) : Infinity;
    const k = easeInOutCubic((Math.min(t, until) - m.at) / m.len);
    cam.x += (m.x - cam.x) * k;
    cam.y += (m.y - cam.y) * k;
    cam.zoom += (m.zoom - cam.zoom) * k;
  }
  cam.zoom *= 1 + 0.022 * Math.sin(0.9 * t);
  return cam;
}

const cleaned = new WeakMap<object, GraphicSpec | null>();
function boardOf(spec: GraphicSpec): GraphicSpec | null {
  if (!cleaned.has(spec)) cleaned.set(spec, normaliseBoard(spec));
  return cleaned.get(spec) ?? null;
}

export function drawBoard(g: Ctx2D, raw: GraphicSpec, rect: Rect, gc: GraphicContext): void {
  const spec = boardOf(raw);
  if (!spec) return;
  const { S, t, dur, up } = gc;
  const L = currentLook();
  const items = boardItems(spec);
  const n = items.length;
  const hub = hubOf(spec, n);
  const lay = layoutBoard(spec, dur, up);
  const cam = boardCamera(spec, t, dur, up);
  const vw = 0.88 * rect.w;
  const vh = 0.8 * rect.h;
  const vcx = rect.x + rect.w / 2;
  const vcy = rect.y + 0.12 * rect.h + vh / 2;
  const b = bounds(lay.pos);
  const ex = Math.max(0.9, b.x1 - b.x0 + 0.8);
  const ey = Math.max(0.6, b.y1 - b.y0 + 0.5);
  const scale = Math.min(vw / ex, vh / ey) * cam.zoom;
  const at = (i: number) => ({ x: vcx + (lay.pos[i].x - cam.x) * scale, y: vcy + (lay.pos[i].y - cam.y) * scale });
  const closing = t >= dur - 2;
  let current = -1;
  if (!closing) for (let i = 0; i < n; i++) if (t >= lay.times[i] - 0.12) current = i;

  for (const l of boardLinks(spec)) {
    const [a, c] = lay.times[l.a] <= lay.times[l.b] ? [l.a, l.b] : [l.b, l.a];
    const grow = easeOutCubic(progressOf(t, lay.times[c], 0.5));
    if (grow <= 0) continue;
    const p0 = at(a);
    const p1 = at(c);
    const len = Math.hypot(p1.x - p0.x, p1.y - p0.y);
    const mx = (p0.x + p1.x) / 2 - ((p1.y - p0.y) / (len || 1)) * 0.12 * len;
    const my = (p0.y + p1.y) / 2 + ((p1.x - p0.x) / (len || 1)) * 0.12 * len;
    const path = new Path2D();
    for (let k = 0; k <= 20; k++) {
      const u = (grow * k) / 20;
      const x = (1 - u) * (1 - u) * p0.x + 2 * (1 - u) * u * mx + u * u * p1.x;
      const y = (1 - u) * (1 - u) * p0.y + 2 * (1 - u) * u * my + u * u * p1.y;
      if (k === 0) path.moveTo(x, y);
      else path.lineTo(x, y);
    }
    if (c === current) drawLine(g, path, L.pal.hot, Math.max(2, 0.005 * S));
    else drawStroke(g, path, L.pal.ink, Math.max(1.5, 0.003 * S), 0.45);
    if (l.label) {
      const lx = 0.25 * p0.x + 0.5 * mx + 0.25 * p1.x;
      const ly = 0.25 * p0.y + 0.5 * my + 0.25 * p1.y;
      drawFadingText(g, l.label, lx, ly, progressOf(t, lay.times[c] + 0.4, 0.4), bodyFont(0.052 * S), L.pal.dim, 'center');
    }
  }

  for (let i = 0; i < n; i++) {
    const p = progressOf(t, lay.times[i], 0.32);
    if (p <= 0) continue;
    const isHub = i === hub;
    const isCur = i === current;
    const size = Math.max(S * (isHub ? 0.06 : 0.052), Math.min(0.075 * S, scale * (isHub ? 0.085 : 0.07)));
    const font = isHub ? titleFont(size) : bodyFont(size, 700);
    g.save();
    g.font = font;
    const lines = wrapLines(g, labelOf(items[i]), Math.max(5 * size, Math.min(0.6 * rect.w, 0.6 * scale)), 2);
    let widest = 0;
    for (const ln of lines) widest = Math.max(widest, g.measureText(ln).width);
    g.restore();
    const cw = widest + 1.4 * size;
    const ch = lines.length * 1.2 * size + 0.9 * size;
    const { x, y } = at(i);
    const e = easeOutCubic(p);
    const colour = isCur ? L.pal.accent : isHub ? L.pal.hot : L.pal.ink;
    const alpha = isCur || isHub || current < 0 ? 1 : 0.85;
    const k = e * (isCur ? 1.04 : 1);
    drawCard(g, x, y, cw, ch, k, L, colour, alpha);
    const under = cardUnder(L, colour);
    const ink = cardText(L, colour);
    g.save();
    g.globalAlpha *= alpha;
    g.translate(x, y);
    g.scale(k, k);
    lines.forEach((ln, j) => drawFadingText(g, ln, 0, (j - (lines.length - 1) / 2) * 1.2 * size, p, font, ink, 'center', false, under));
    g.restore();
    if (isCur && p >= 1) drawDot(g, x + (cw * k) / 2, y - (ch * k) / 2, Math.max(3, 0.006 * S), L.pal.accent, 0.9);
  }

  const title = typeof spec.title === 'string' ? spec.title : '';
  if (title) {
    const shown = t < 2 ? 1 - progressOf(t, 1.6, 0.4) : progressOf(t, dur - 2, 0.5);
    if (shown > 0.001) {
      const size = titleSize(S, 0.056);
      const ty = rect.y + 0.07 * rect.h;
      g.save();
      g.globalAlpha *= shown;
      drawFadingText(g, title, rect.x + rect.w / 2, ty, 1, titleFont(size), L.pal.ink, 'center');
      g.fillStyle = L.pal.accent;
      g.fillRect(rect.x + rect.w / 2 - 0.7 * size, ty + 0.7 * size, 1.4 * size, Math.max(2, 0.08 * size));
      g.restore();
    }
  }
}
