// Soft layers drawn once and painted every frame: tissue, looming dark shapes and near bokeh at
// the frame's edges, palette backdrops and drifting sprites.
import { Context, Surface } from '../cairo';
import { PyDict, PyError, isDict, isNone, setProp, toList } from '../py';
import { Random } from '../pyrandom';
import type { PyModule } from '../pymodules';
import { linear, radial, tone, type Pt, numOr as num } from './basics';
import { blurInPlace, makeSprite, paintSprite, type Sprite } from './blur';
import { nearEdge } from './effects';
import { blobPoints, curve_through } from './film';

export const LOOM_MOST = 2;
export const LOOM_SIZE = 340;
export const BOKEH_MOST = 6;
export const BOKEH_R = 60;
export const BOKEH_A = 0.32;

const frame = (kit: PyModule) => [Number(kit.W), Number(kit.H)];
const scaleOf = (kit: PyModule) => Number(kit.SCALE) || 1;
const count = (n: unknown, d: number, most = Infinity) => Math.min(most, Math.max(0, Math.round(num(n, d))));

// How far a near layer moves against the camera: the camera's offset from the frame's middle.
function camShift(kit: PyModule, cam: unknown, k: number): Pt {
  if (isNone(cam)) return [0, 0];
  const [x, y] = toList(cam).map(Number);
  const [W, H] = frame(kit);
  return [-(x - W / 2) * k || 0, -(y - H / 2) * k || 0];
}

export function tissue(kit: PyModule, w: unknown, h: unknown, body: unknown, nucleus: unknown, seed: unknown, cell: unknown, blur: unknown, alpha: unknown): Surface {
  const Wd = Number(w), Ht = Number(h), C = Math.max(8, num(cell, 150)), A = num(alpha, 0.55);
  const B = String(body), N = String(nucleus);
  const s = new Surface(Wd, Ht, scaleOf(kit));
  const c = new Context(s);
  const rnd = new Random(isNone(seed) ? 5 : seed);
  for (let gy = -0.5; gy * C < Ht + C; gy++) {
    for (let gx = -0.5 + (Math.round(gy + 0.5) % 2) * 0.5; gx * C < Wd + C; gx++) {
      const x = (gx + rnd.uniform(-0.25, 0.25)) * C, y = (gy + rnd.uniform(-0.25, 0.25)) * C, r = C * rnd.uniform(0.45, 0.58);
      curve_through(c, blobPoints(x, y, r, 0, rnd.randint(1, 1 << 30), 0.08, 1, rnd.uniform(0.8, 1), rnd.uniform(0, Math.PI), 1));
      c.set_source(radial(x - 0.2 * r, y - 0.2 * r, 0, x, y, r, [[0, tone(B, 0.08), A], [0.75, B, A], [1, tone(B, -0.12), A]]));
      c.fill();
      const nr = r * rnd.uniform(0.3, 0.4), a = rnd.uniform(0, 2 * Math.PI), d = rnd.uniform(0, 0.25 * r);
      curve_through(c, blobPoints(x + Math.cos(a) * d, y + Math.sin(a) * d, nr, 0, rnd.randint(1, 1 << 30), 0.1, 1, 1, 0, 1));
      c.set_source(radial(x, y, 0, x, y, r, [[0, N, Math.min(1, 1.2 * A)], [1, N, 0.8 * A]]));
      c.fill();
    }
  }
  return blurInPlace(s, num(blur, 7));
}

export interface Placed {
  x: number;
  y: number;
  r: number;
  ph: number;
  k: number; // which picture
}

// Dark shapes sitting on the frame's edges, mostly outside it.
export function loomingItems(W: number, H: number, seed: unknown, n: unknown, size: unknown): Placed[] {
  const rnd = new Random(isNone(seed) ? 3 : seed);
  const S = Math.min(LOOM_SIZE, Math.max(0, num(size, 320)));
  const spots: Pt[] = [[0, 0], [W, 0], [0, H], [W, H], [0, H / 2], [W, H / 2]];
  const out: Placed[] = [];
  for (let i = 0; i < count(n, 2, LOOM_MOST); i++) {
    const [sx, sy] = spots.splice(rnd.randrange(spots.length), 1)[0];
    const r = (S / 2) * rnd.uniform(0.8, 1);
    out.push({ x: sx + rnd.uniform(-0.15, 0.15) * r, y: sy + rnd.uniform(-0.15, 0.15) * r, r, ph: rnd.uniform(0, 2 * Math.PI), k: 0 });
  }
  return out;
}

// Near, blurred discs on a band along the frame's edges.
export function bokehNearItems(W: number, H: number, seed: unknown, n: unknown, size: unknown, colours: number): Placed[] {
  const rnd = new Random(isNone(seed) ? 11 : seed);
  const [lo, hi] = isNone(size) ? [26, 60] : typeof size === 'number' ? [0.4 * size, size] : toList(size).map(Number);
  const out: Placed[] = [];
  for (let i = 0; i < count(n, 5, BOKEH_MOST); i++) {
    const e = rnd.uniform(0.82, 1), along = rnd.uniform(-1, 1), side = rnd.randrange(4);
    const [u, v] = side === 0 ? [along, -e] : side === 1 ? [along, e] : side === 2 ? [-e, along] : [e, along];
    out.push({ x: W / 2 + (u * W) / 2, y: H / 2 + (v * H) / 2, r: Math.min(BOKEH_R, Math.max(1, rnd.uniform(lo, hi))), ph: rnd.uniform(0, 2 * Math.PI), k: i % Math.max(1, colours) });
  }
  return out;
}

interface Layer {
  items: Placed[];
  sprites: Sprite[];
}
const layers = new WeakMap<object, Layer>();

function layerObject(kind: string, l: Layer): PyDict {
  const d = new PyDict();
  setProp(d, 'kind', kind);
  setProp(d, 'n', l.items.length);
  layers.set(d, l);
  return d;
}

function layerOf(o: unknown, kind: string): Layer {
  const l = o && typeof o === 'object' ? layers.get(o) : undefined;
  if (!l || (o as { kind?: unknown }).kind !== kind) throw new PyError('TypeError', `draw_${kind} takes what ${kind}(...) made`);
  return l;
}

export function looming(kit: PyModule, seed: unknown, col: unknown, n: unknown, size: unknown, blur: unknown, hex: unknown): PyDict {
  const [W, H] = frame(kit);
  const k = String(isNone(col) ? (isNone(hex) ? '#07051a' : hex) : col);
  const items = loomingItems(W, H, seed, n, size);
  const sprites = items.map((it, i) => {
    const d = 2 * it.r;
    return makeSprite(kit, d, d, (c: Context) => {
      curve_through(c, blobPoints(it.r, it.r, 0.9 * it.r, 0, i + 1, 0.12, 1, 0.85, it.ph, 1));
      c.set_source(radial(it.r, it.r, 0, it.r, it.r, it.r, [[0, k, 0.95], [0.7, k, 0.85], [1, k, 0.6]]));
      c.fill();
    }, num(blur, 26));
  });
  return layerObject('looming', { items: items.map((it, i) => ({ ...it, k: i })), sprites });
}

export function drawLooming(kit: PyModule, c: Context, lm: unknown, t: unknown, drift: unknown, cam: unknown): void {
  const l = layerOf(lm, 'looming'), tt = Number(t) || 0, D = num(drift, 18);
  const [dx, dy] = camShift(kit, cam, 0.25);
  for (const it of l.items) {
    paintSprite(l.sprites[it.k], c, it.x + dx + D * Math.sin(0.23 * tt + it.ph), it.y + dy + 0.6 * D * Math.cos(0.19 * tt + it.ph), 1, 1, 0.05 * Math.sin(0.15 * tt + it.ph));
  }
}

const BOKEH_COLS = ['#ff7ad9', '#7af0ff', '#ffd36b'];

export function bokehNear(kit: PyModule, n: unknown, seed: unknown, cols: unknown, size: unknown, blur: unknown): PyDict {
  const [W, H] = frame(kit);
  const colours = isNone(cols) ? BOKEH_COLS : toList(cols).map(String);
  const items = bokehNearItems(W, H, seed, n, size, colours.length);
  const sprites = items.map((it) => {
    const d = 2 * it.r, k = colours[it.k];
    return makeSprite(kit, d, d, (c: Context) => {
      c.new_path();
      c.arc(it.r, it.r, it.r, 0, 2 * Math.PI);
      c.set_source(radial(it.r, it.r, 0, it.r, it.r, it.r, [[0, k, 0.6], [0.8, k, 0.8], [1, k, 1]]));
      c.fill();
    }, num(blur, 14));
  });
  return layerObject('bokeh_near', { items: items.map((it, i) => ({ ...it, k: i })), sprites });
}

export function drawBokehNear(kit: PyModule, c: Context, bn: unknown, t: unknown, cam: unknown): void {
  const l = layerOf(bn, 'bokeh_near'), tt = Number(t) || 0;
  const [W, H] = frame(kit);
  const [dx, dy] = camShift(kit, cam, 0.4);
  for (const it of l.items) {
    const x = it.x + dx + 14 * Math.sin(0.3 * tt + it.ph), y = it.y + dy + 10 * Math.cos(0.27 * tt + it.ph);
    const a = BOKEH_A * nearEdge(W, H, x, y) * (0.75 + 0.25 * Math.sin(0.6 * tt + it.ph));
    if (a > 0.002) paintSprite(l.sprites[it.k], c, x, y, 1, a, 0);
  }
}

export interface Palette {
  bg: [string, string, string];
  glow: string;
  tissue: [string, string];
  air: string;
  accent: string;
  cool: string;
}

export const PALETTES = new Map<string, Palette>([
  ['blood', { bg: ['#3a0612', '#7a1024', '#1a0308'], glow: '#ff6a7a', tissue: ['#a3182f', '#d8384f'], air: '#ffc2ca', accent: '#ffd36b', cool: '#7af0ff' }],
  ['lymph', { bg: ['#0d2a3a', '#1d5a6a', '#06141c'], glow: '#9ff2e0', tissue: ['#2f7f86', '#5fb8b0'], air: '#d6fff6', accent: '#ffd84d', cool: '#7fe8d6' }],
  ['warm', { bg: ['#4a1f1a', '#a0522d', '#26100c'], glow: '#ffc27a', tissue: ['#c46a3c', '#e89a5c'], air: '#ffe4c2', accent: '#ffd23f', cool: '#6ec6ff' }],
  ['lab', { bg: ['#0a4f55', '#0e6a68', '#032a2e'], glow: '#6fe6c6', tissue: ['#16807a', '#2fb59e'], air: '#d8fff0', accent: '#ffd84d', cool: '#7fe8d6' }],
]);

// A palette given by name or as a dictionary with at least `bg` (three colours) and `glow`.
export function paletteOf(pal: unknown): { bg: string[]; glow: string } {
  if (typeof pal === 'string' || isNone(pal)) {
    const p = PALETTES.get(isNone(pal) ? 'lab' : pal);
    if (!p) throw new PyError('ValueError', `no palette '${String(pal)}': use one of ${[...PALETTES.keys()].join(', ')}`);
    return p;
  }
  const d = pal as Record<string, unknown>;
  const bg = isDict(pal) && !isNone(d.bg) ? toList(d.bg).map(String) : [];
  if (bg.length < 3 || isNone(d.glow)) throw new PyError('ValueError', 'a palette needs bg (three colours) and glow');
  return { bg, glow: String(d.glow) };
}

export function backdrop(kit: PyModule, w: unknown, h: unknown, pal: unknown): Surface {
  const p = paletteOf(pal), Wd = Number(w), Ht = Number(h);
  const s = new Surface(Wd, Ht, scaleOf(kit));
  const c = new Context(s);
  c.rectangle(0, 0, Wd, Ht);
  c.set_source(linear(0, 0, 0, Ht, [[0, p.bg[0]], [0.55, p.bg[1]], [1, p.bg[2]]]));
  c.fill_preserve();
  const gx = 0.55 * Wd, gy = 0.45 * Ht;
  c.set_source(radial(gx, gy, 0, gx, gy, 0.6 * Math.max(Wd, Ht), [[0, p.glow, 0.32], [0.5, p.glow, 0.08], [1, p.glow, 0]]));
  c.fill();
  return s;
}

export interface Drifter {
  k: number;
  x: number;
  y: number;
  s: number;
  rot: number;
  spin: number;
  vx: number;
  bob: number;
  ph: number;
}

export function drifterItems(W: number, H: number, pictures: number, n: unknown, seed: unknown, scale: unknown): Drifter[] {
  const rnd = new Random(isNone(seed) ? 6 : seed);
  const [lo, hi] = isNone(scale) ? [0.5, 1.1] : typeof scale === 'number' ? [scale, scale] : toList(scale).map(Number);
  const out: Drifter[] = [];
  if (pictures < 1) return out;
  for (let i = 0; i < count(n, 22); i++) {
    out.push({ k: i % pictures, x: rnd.uniform(0, W), y: rnd.uniform(0, H), s: rnd.uniform(lo, hi), rot: rnd.uniform(0, 2 * Math.PI), spin: rnd.uniform(-0.4, 0.4), vx: rnd.uniform(18, 46), bob: rnd.uniform(6, 18), ph: rnd.uniform(0, 2 * Math.PI) });
  }
  return out;
}

const drifting = new WeakMap<object, { items: Drifter[]; sprites: Sprite[]; size: number }>();

export function drifters(kit: PyModule, draws: unknown, n: unknown, seed: unknown, blur: unknown, size: unknown, scale: unknown): PyDict {
  const fns = typeof draws === 'function' ? [draws] : toList(draws);
  if (!fns.length || fns.some((f) => typeof f !== 'function')) throw new PyError('TypeError', 'drifters takes a list of drawing functions, each painting into a size x size box');
  const S = num(size, 200);
  const [W, H] = frame(kit);
  const d = new PyDict();
  const items = drifterItems(W, H, fns.length, n, seed, scale);
  setProp(d, 'kind', 'drifters');
  setProp(d, 'n', items.length);
  drifting.set(d, { items, sprites: fns.map((f) => makeSprite(kit, S, S, f, num(blur, 3))), size: S });
  return d;
}

// Each drifts across the frame (wrapping round with room for its size), bobbing and turning.
export function drawDrifters(kit: PyModule, c: Context, d: unknown, t: unknown, alpha: unknown, flow: unknown): void {
  const l = d && typeof d === 'object' ? drifting.get(d) : undefined;
  if (!l) throw new PyError('TypeError', 'draw_drifters takes what drifters(...) made');
  const [W] = frame(kit);
  const tt = Number(t) || 0, a = num(alpha, 0.8), f = num(flow, 1), S = l.size;
  const span = W + 2 * S;
  for (const it of l.items) {
    const x = ((((it.x + it.vx * tt * f + S) % span) + span) % span) - S;
    paintSprite(l.sprites[it.k], c, x, it.y + it.bob * Math.sin(0.8 * tt + it.ph), it.s, a, it.rot + it.spin * tt);
  }
}
