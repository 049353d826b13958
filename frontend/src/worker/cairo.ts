// The 2D layer: cairo's drawing calls on top of an offscreen canvas. Canvases and contexts live in
// private fields, so a program reaches only these wrappers, never the host objects behind them.
import { raise } from './py';

// Taken at load, before the worker locks its global object down.
const Canvas = globalThis.OffscreenCanvas;
const Path = globalThis.Path2D;
const Matrix2D = globalThis.DOMMatrix;

type G = OffscreenCanvasRenderingContext2D;

// ---- budgets: a program's surfaces, counted while they live

export interface SurfaceBudget {
  // the frame in pixels
  frameW: number;
  frameH: number;
  live: number;
}

// Software canvases: the accelerated kind is many times slower with a software GL (headless
// browsers, Xvfb) and frames are handed on as bitmaps anyway.
function newCanvas(w: number, h: number): OffscreenCanvas {
  const c = new Canvas(w, h);
  c.getContext('2d', { willReadFrequently: true });
  return c;
}

let budget: SurfaceBudget | null = null;
const released = typeof FinalizationRegistry === 'undefined' ? null : new FinalizationRegistry<{ b: SurfaceBudget; px: number }>(({ b, px }) => (b.live -= px));

// Surfaces made from now on count against `b` (null: none are counted).
export function setSurfaceBudget(b: SurfaceBudget | null): void {
  budget = b;
}

function charge(owner: object, w: number, h: number): void {
  const b = budget;
  if (!b) return;
  if (w > 4 * b.frameW || h > 4 * b.frameH) raise('ValueError', `a surface of ${w} x ${h} pixels is too big: at most 4 times the frame on each side`);
  const px = w * h;
  if (b.live + px > 8 * b.frameW * b.frameH) raise('ValueError', "the drawing's surfaces would hold more than 8 frames of pixels");
  b.live += px;
  released?.register(owner, { b, px });
}

// ---- surfaces

// Readers of the private fields, set by the classes' static blocks.
let surfaceCanvas: (s: Surface) => OffscreenCanvas;
let surfaceScale: (s: Surface) => number;
let surfaceSaves: (s: Surface, n?: number) => number;
let contextTarget: (c: Context) => G;

export class Surface {
  #canvas: OffscreenCanvas;
  #scale: number;
  #saves = 0;

  constructor(w: unknown, h: unknown, scale: unknown = 1, counted = true) {
    const s = Number(scale) > 0 ? Number(scale) : 1;
    const pw = Math.max(1, Math.ceil(Number(w) * s) || 1);
    const ph = Math.max(1, Math.ceil(Number(h) * s) || 1);
    if (counted) charge(this, pw, ph);
    this.#canvas = newCanvas(pw, ph);
    this.#scale = s;
  }

  get w(): number {
    return this.#canvas.width / this.#scale;
  }
  get h(): number {
    return this.#canvas.height / this.#scale;
  }
  get_width(): number {
    return this.#canvas.width;
  }
  get_height(): number {
    return this.#canvas.height;
  }
  set_device_scale(sx: unknown, _sy?: unknown): void {
    const s = Number(sx);
    if (s > 0) this.#scale = s;
  }
  get_device_scale(): [number, number] {
    return [this.#scale, this.#scale];
  }
  flush(): void {}
  mark_dirty(): void {}
  context(): Context {
    return new Context(this);
  }

  static {
    surfaceCanvas = (s) => s.#canvas;
    surfaceScale = (s) => s.#scale;
    surfaceSaves = (s, n) => (n === undefined ? s.#saves : (s.#saves = n));
  }
}

// The canvas of a surface, for the sandbox and the kit's hand-written routines only.
export const canvasOf = (s: Surface): OffscreenCanvas => surfaceCanvas(s);

// The output surface of a program: made by the sandbox, not counted against the program.
export const outputSurface = (w: number, h: number, scale: number) => new Surface(w, h, scale, false);

function ImageSurfaceMaker(_format: unknown, w: unknown, h: unknown): Surface {
  return new Surface(w, h, 1);
}
ImageSurfaceMaker.prototype = Surface.prototype;

// ---- patterns and matrices

export class Gradient {
  readonly kind: 'linear' | 'radial';
  readonly at: number[];
  readonly stops: [number, number, number, number, number][] = [];
  constructor(kind: 'linear' | 'radial', at: number[]) {
    this.kind = kind;
    this.at = at;
  }
  add_color_stop_rgb(offset: unknown, r: unknown, g: unknown, b: unknown): void {
    this.add_color_stop_rgba(offset, r, g, b, 1);
  }
  add_color_stop_rgba(offset: unknown, r: unknown, g: unknown, b: unknown, a: unknown = 1): void {
    this.stops.push([Number(offset), Number(r), Number(g), Number(b), Number(a)]);
  }
}

function LinearGradientMaker(x0: unknown, y0: unknown, x1: unknown, y1: unknown): Gradient {
  return new Gradient('linear', [x0, y0, x1, y1].map(Number));
}
LinearGradientMaker.prototype = Gradient.prototype;

function RadialGradientMaker(cx0: unknown, cy0: unknown, r0: unknown, cx1: unknown, cy1: unknown, r1: unknown): Gradient {
  return new Gradient('radial', [cx0, cy0, r0, cx1, cy1, r1].map(Number));
}
RadialGradientMaker.prototype = Gradient.prototype;

export class Matrix {
  xx: number;
  yx: number;
  xy: number;
  yy: number;
  x0: number;
  y0: number;
  constructor(xx: unknown = 1, yx: unknown = 0, xy: unknown = 0, yy: unknown = 1, x0: unknown = 0, y0: unknown = 0) {
    this.xx = Number(xx);
    this.yx = Number(yx);
    this.xy = Number(xy);
    this.yy = Number(yy);
    this.x0 = Number(x0);
    this.y0 = Number(y0);
  }
}

function MatrixMaker(xx?: unknown, yx?: unknown, xy?: unknown, yy?: unknown, x0?: unknown, y0?: unknown): Matrix {
  return new Matrix(xx, yx, xy, yy, x0, y0);
}
MatrixMaker.prototype = Matrix.prototype;

// ---- scratch canvases for masks and groups, reused from frame to frame

const pool: { c: OffscreenCanvas; busy: boolean }[] = [];

function takeScratch(w: number, h: number): OffscreenCanvas {
  let e = pool.find((p) => !p.busy);
  if (!e) {
    e = { c: newCanvas(w, h), busy: false };
    pool.push(e);
  } else if (e.c.width !== w || e.c.height !== h) {
    e.c.width = w;
    e.c.height = h;
  } else {
    const g = e.c.getContext('2d') as G;
    if (typeof g.reset === 'function') g.reset();
    else e.c.width = w;
  }
  e.busy = true;
  return e.c;
}

function giveBack(c: OffscreenCanvas): void {
  const e = pool.find((p) => p.c === c);
  if (e) e.busy = false;
}

// ---- the drawing context

type Source =
  | { kind: 'colour'; css: string }
  | { kind: 'gradient'; g: CanvasGradient; m: DOMMatrix; key: string }
  | { kind: 'surface'; c: OffscreenCanvas; x: number; y: number; w: number; h: number }
  | { kind: 'group'; c: OffscreenCanvas };

interface LayerState {
  source: Source;
  evenOdd: boolean;
}

interface Target {
  g: G;
  canvas: OffscreenCanvas;
  scale: number;
  stack: LayerState[];
  state: LayerState;
  surface: Surface | null;
}

const BLACK_CSS = 'rgba(0, 0, 0, 1)';
const BLACK: Source = { kind: 'colour', css: BLACK_CSS };

export const OPERATORS = [
  'destination-out',
  'copy',
  'source-over',
  'source-in',
  'source-out',
  'source-atop',
  'destination-over',
  'destination-over',
  'destination-in',
  'destination-out',
  'destination-atop',
  'xor',
  'lighter',
  'source-over',
  'multiply',
  'screen',
  'overlay',
  'darken',
  'lighten',
] as const;

const CAPS = ['butt', 'round', 'square'];
const JOINS = ['miter', 'round', 'bevel'];
const clamp01 = (v: unknown) => Math.min(1, Math.max(0, Number(v) || 0));

// The whole canvas in the current user space.
function everywhere(g: G): Path2D {
  const inv = g.getTransform().inverse();
  const w = g.canvas.width;
  const h = g.canvas.height;
  const p = new Path();
  const pt = (x: number, y: number) => inv.transformPoint({ x, y });
  const [a, b, c, d] = [pt(0, 0), pt(w, 0), pt(w, h), pt(0, h)];
  p.moveTo(a.x, a.y);
  p.lineTo(b.x, b.y);
  p.lineTo(c.x, c.y);
  p.lineTo(d.x, d.y);
  p.closePath();
  return p;
}

// Full-frame gradients that come back frame after frame (a backdrop, a vignette) are drawn once
// into a canvas of their own and copied after that: the canvas fills a gradient many times
// slower than it copies pixels. A gradient is drawn into a tile the second time it is seen, so
// one that changes every frame costs nothing extra.
const tiles = new Map<string, OffscreenCanvas | null>();
const MAX_TILES = 2;
const MAX_SEEN = 16;

function gradientTile(src: { g: CanvasGradient; m: DOMMatrix; key: string }, w: number, h: number): OffscreenCanvas | null {
  const key = `${w}x${h}|${src.key}`;
  const known = tiles.has(key);
  let tile = tiles.get(key) ?? null;
  tiles.delete(key);
  if (known && !tile) {
    tile = newCanvas(w, h);
    const g = tile.getContext('2d') as G;
    g.setTransform(src.m);
    g.fillStyle = src.g;
    g.fill(everywhere(g));
  }
  tiles.set(key, tile);
  const filled = [...tiles].filter(([, c]) => c);
  for (let i = 0; i < filled.length - MAX_TILES; i++) tiles.delete(filled[i][0]);
  while (tiles.size > MAX_SEEN) tiles.delete(tiles.keys().next().value as string);
  return tile;
}

// Copies a canvas of the target's size onto it in device pixels.
function copyOver(g: G, c: OffscreenCanvas): void {
  g.save();
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.drawImage(c, 0, 0);
  g.restore();
}

export class Context {
  #t: Target;
  #groups: Target[] = [];
  #noPoint = true;

  constructor(surface: Surface) {
    if (!(surface instanceof Surface)) raise('TypeError', 'Context needs a surface');
    const canvas = surfaceCanvas(surface);
    const g = canvas.getContext('2d') as G;
    // A canvas may still hold the saved states of an earlier context: back to its base first.
    for (let n = surfaceSaves(surface); n > 0; n--) g.restore();
    g.save();
    surfaceSaves(surface, 1);
    const scale = surfaceScale(surface);
    g.setTransform(scale, 0, 0, scale, 0, 0);
    g.fillStyle = g.strokeStyle = BLACK_CSS;
    g.lineWidth = 2;
    g.lineCap = 'butt';
    g.lineJoin = 'miter';
    g.miterLimit = 10;
    g.globalAlpha = 1;
    g.globalCompositeOperation = 'source-over';
    g.setLineDash([]);
    g.lineDashOffset = 0;
    g.beginPath();
    this.#t = { g, canvas, scale, stack: [], state: { source: BLACK, evenOdd: false }, surface };
  }

  // ---- state

  save(): void {
    const t = this.#t;
    t.g.save();
    t.stack.push({ ...t.state });
    if (t.surface) surfaceSaves(t.surface, surfaceSaves(t.surface) + 1);
  }

  restore(): void {
    const t = this.#t;
    if (!t.stack.length) return;
    t.g.restore();
    t.state = t.stack.pop()!;
    if (t.surface) surfaceSaves(t.surface, surfaceSaves(t.surface) - 1);
    this.#releaseScratch();
  }

  translate(x: unknown, y: unknown): void {
    this.#t.g.translate(Number(x), Number(y));
  }
  rotate(a: unknown): void {
    this.#t.g.rotate(Number(a));
  }
  scale(sx: unknown, sy?: unknown): void {
    const fix = (v: number) => (Math.abs(v) < 1e-6 ? (v < 0 || Object.is(v, -0) ? -1e-6 : 1e-6) : v);
    const x = Number(sx);
    this.#t.g.scale(fix(x), fix(sy === undefined ? x : Number(sy)));
  }
  get_matrix(): Matrix {
    const t = this.#t;
    const m = t.g.getTransform();
    const s = t.scale;
    return new Matrix(m.a / s, m.b / s, m.c / s, m.d / s, m.e / s, m.f / s);
  }
  set_matrix(m: Matrix): void {
    const t = this.#t;
    const s = t.scale;
    t.g.setTransform(s * m.xx, s * m.yx, s * m.xy, s * m.yy, s * m.x0, s * m.y0);
  }
  transform(m: Matrix): void {
    this.#t.g.transform(m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
  }
  identity_matrix(): void {
    const s = this.#t.scale;
    this.#t.g.setTransform(s, 0, 0, s, 0, 0);
  }
  set_line_width(w: unknown): void {
    this.#t.g.lineWidth = Number(w);
  }
  get_line_width(): number {
    return this.#t.g.lineWidth;
  }
  set_line_cap(c: unknown): void {
    this.#t.g.lineCap = (typeof c === 'number' ? CAPS[c] : String(c)) as CanvasLineCap;
  }
  set_line_join(j: unknown): void {
    this.#t.g.lineJoin = (typeof j === 'number' ? JOINS[j] : String(j)) as CanvasLineJoin;
  }
  set_miter_limit(v: unknown): void {
    this.#t.g.miterLimit = Number(v);
  }
  set_dash(dashes: unknown, offset: unknown = 0): void {
    const g = this.#t.g;
    g.setLineDash(Array.isArray(dashes) ? dashes.map(Number) : []);
    g.lineDashOffset = Number(offset) || 0;
  }
  set_fill_rule(rule: unknown): void {
    this.#t.state.evenOdd = Number(rule) === 1;
  }
  set_operator(op: unknown): void {
    this.#t.g.globalCompositeOperation = OPERATORS[Number(op)] ?? 'source-over';
  }
  // A clip ends only at restore.
  reset_clip(): void {}

  // ---- paths (cairo's current-point rules)

  new_path(): void {
    this.#t.g.beginPath();
    this.#noPoint = true;
  }
  new_sub_path(): void {
    this.#noPoint = true;
  }
  move_to(x: unknown, y: unknown): void {
    this.#t.g.moveTo(Number(x), Number(y));
    this.#noPoint = false;
  }
  line_to(x: unknown, y: unknown): void {
    if (this.#noPoint) this.#t.g.moveTo(Number(x), Number(y));
    else this.#t.g.lineTo(Number(x), Number(y));
    this.#noPoint = false;
  }
  curve_to(x1: unknown, y1: unknown, x2: unknown, y2: unknown, x3: unknown, y3: unknown): void {
    const g = this.#t.g;
    if (this.#noPoint) g.moveTo(Number(x1), Number(y1));
    g.bezierCurveTo(Number(x1), Number(y1), Number(x2), Number(y2), Number(x3), Number(y3));
    this.#noPoint = false;
  }
  arc(cx: unknown, cy: unknown, r: unknown, a1: unknown, a2: unknown): void {
    this.#arc(Number(cx), Number(cy), Number(r), Number(a1), Number(a2), false);
  }
  arc_negative(cx: unknown, cy: unknown, r: unknown, a1: unknown, a2: unknown): void {
    this.#arc(Number(cx), Number(cy), Number(r), Number(a1), Number(a2), true);
  }
  rectangle(x: unknown, y: unknown, w: unknown, h: unknown): void {
    this.#t.g.rect(Number(x), Number(y), Number(w), Number(h));
    this.#noPoint = false;
  }
  close_path(): void {
    this.#t.g.closePath();
  }

  #arc(cx: number, cy: number, r0: number, a1: number, a2: number, negative: boolean): void {
    const g = this.#t.g;
    const r = r0 > 0 ? r0 : 0;
    let end = a2;
    if (Number.isFinite(a1) && Number.isFinite(a2)) {
      if (!negative) while (end < a1) end += 2 * Math.PI;
      else while (end > a1) end -= 2 * Math.PI;
    }
    if (this.#noPoint) g.moveTo(cx + r * Math.cos(a1), cy + r * Math.sin(a1));
    g.arc(cx, cy, r, a1, end, negative);
    this.#noPoint = false;
  }

  // ---- sources

  set_source_rgb(r: unknown, g: unknown, b: unknown): void {
    this.set_source_rgba(r, g, b, 1);
  }
  set_source_rgba(r: unknown, g: unknown, b: unknown, a: unknown = 1): void {
    const css = `rgba(${Math.round(255 * clamp01(r))}, ${Math.round(255 * clamp01(g))}, ${Math.round(255 * clamp01(b))}, ${clamp01(a)})`;
    this.#setSource({ kind: 'colour', css });
  }
  set_source(p: unknown): void {
    if (p instanceof Gradient) this.#setSource(this.#gradient(p));
    else if (p instanceof Surface) this.set_source_surface(p, 0, 0);
    else raise('TypeError', 'set_source takes a gradient or a surface');
  }
  set_source_surface(s: Surface, x: unknown = 0, y: unknown = 0): void {
    if (!(s instanceof Surface)) raise('TypeError', 'set_source_surface takes a surface');
    this.#setSource({ kind: 'surface', c: surfaceCanvas(s), x: Number(x), y: Number(y), w: s.w, h: s.h });
  }

  #gradient(p: Gradient): Source {
    const g = this.#t.g;
    const a = p.at;
    const grad = p.kind === 'linear' ? g.createLinearGradient(a[0], a[1], a[2], a[3]) : g.createRadialGradient(a[0], a[1], Math.max(0, a[2]), a[3], a[4], Math.max(0, a[5]));
    const stops = p.stops.map((s, i) => ({ s, i })).sort((x, y) => x.s[0] - y.s[0] || x.i - y.i);
    for (const { s } of stops) {
      const [o, r, gg, b, al] = s;
      grad.addColorStop(clamp01(o), `rgba(${Math.round(255 * clamp01(r))}, ${Math.round(255 * clamp01(gg))}, ${Math.round(255 * clamp01(b))}, ${clamp01(al)})`);
    }
    const m = g.getTransform();
    const key = `${p.kind}|${a.join(',')}|${stops.map(({ s }) => s.join(',')).join(';')}|${[m.a, m.b, m.c, m.d, m.e, m.f].join(',')}`;
    return { kind: 'gradient', g: grad, m, key };
  }

  #setSource(s: Source): void {
    const t = this.#t;
    t.state.source = s;
    if (s.kind === 'colour') t.g.fillStyle = t.g.strokeStyle = s.css;
    else if (s.kind === 'gradient') t.g.fillStyle = t.g.strokeStyle = s.g;
    this.#releaseScratch();
  }

  // Group canvases go back to the pool once no current or saved state paints with them.
  #releaseScratch(): void {
    const used = new Set<OffscreenCanvas>();
    const mark = (st: LayerState) => {
      if (st.source.kind === 'group') used.add(st.source.c);
    };
    for (const t of [...this.#groups, this.#t]) {
      mark(t.state);
      t.stack.forEach(mark);
    }
    for (const c of held)
      if (!used.has(c)) {
        held.delete(c);
        giveBack(c);
      }
  }

  // ---- painting

  // Runs `draw` with the transform a gradient was made in, so it stays where it was set.
  #withSource(draw: () => void): void {
    const t = this.#t;
    const s = t.state.source;
    if (s.kind !== 'gradient') return draw();
    t.g.save();
    t.g.setTransform(s.m);
    draw();
    t.g.restore();
  }

  #paintSource(g: G, src: Source): void {
    if (src.kind === 'surface') g.drawImage(src.c, src.x, src.y, src.w, src.h);
    else if (src.kind === 'group') {
      g.save();
      g.setTransform(1, 0, 0, 1, 0, 0);
      g.drawImage(src.c, 0, 0);
      g.restore();
    }
  }

  fill(): void {
    this.fill_preserve();
    this.new_path();
  }
  fill_preserve(): void {
    const t = this.#t;
    const rule: CanvasFillRule = t.state.evenOdd ? 'evenodd' : 'nonzero';
    const s = t.state.source;
    if (s.kind === 'colour' || s.kind === 'gradient') {
      this.#withSource(() => t.g.fill(rule));
      return;
    }
    t.g.save();
    t.g.clip(rule);
    this.#paintSource(t.g, s);
    t.g.restore();
  }
  stroke(): void {
    this.stroke_preserve();
    this.new_path();
  }
  stroke_preserve(): void {
    const t = this.#t;
    const s = t.state.source;
    if (s.kind === 'colour' || s.kind === 'gradient') {
      this.#withSource(() => t.g.stroke());
      return;
    }
    const pat = t.g.createPattern(s.c, 'no-repeat');
    if (!pat) return;
    if (s.kind === 'surface') pat.setTransform(new Matrix2D([s.w / s.c.width, 0, 0, s.h / s.c.height, s.x, s.y]));
    else pat.setTransform(t.g.getTransform().inverse());
    t.g.save();
    t.g.strokeStyle = pat;
    t.g.stroke();
    t.g.restore();
  }
  clip(): void {
    this.clip_preserve();
    this.new_path();
  }
  clip_preserve(): void {
    const t = this.#t;
    t.g.clip(t.state.evenOdd ? 'evenodd' : 'nonzero');
  }

  paint(): void {
    const t = this.#t;
    const s = t.state.source;
    const tile = s.kind === 'gradient' ? gradientTile(s, t.canvas.width, t.canvas.height) : null;
    if (tile) copyOver(t.g, tile);
    else if (s.kind === 'colour' || s.kind === 'gradient') this.#withSource(() => t.g.fill(everywhere(t.g)));
    else this.#paintSource(t.g, s);
  }
  paint_with_alpha(a: unknown): void {
    const g = this.#t.g;
    const before = g.globalAlpha;
    g.globalAlpha = before * clamp01(a);
    this.paint();
    g.globalAlpha = before;
  }

  // The source, kept only where `m` (a surface at its unit size, or a gradient) has alpha.
  mask(m: unknown): void {
    if (m instanceof Surface) return this.mask_surface(m, 0, 0);
    if (!(m instanceof Gradient)) raise('TypeError', 'mask takes a gradient or a surface');
    this.#mask((sg) => {
      const grad = this.#gradient(m as Gradient) as Extract<Source, { kind: 'gradient' }>;
      const tile = gradientTile(grad, sg.canvas.width, sg.canvas.height);
      if (tile) return copyOver(sg, tile);
      sg.fillStyle = grad.g;
      sg.fill(everywhere(sg));
    });
  }
  mask_surface(s: Surface, x: unknown = 0, y: unknown = 0): void {
    if (!(s instanceof Surface)) raise('TypeError', 'mask_surface takes a surface');
    const c = surfaceCanvas(s);
    this.#mask((sg) => sg.drawImage(c, Number(x), Number(y), s.w, s.h));
  }

  #mask(drawMask: (g: G) => void): void {
    const t = this.#t;
    const scratch = takeScratch(t.canvas.width, t.canvas.height);
    const sg = scratch.getContext('2d') as G;
    const m = t.g.getTransform();
    const src = t.state.source;
    const tile = src.kind === 'gradient' ? gradientTile(src, scratch.width, scratch.height) : null;
    if (tile) copyOver(sg, tile);
    else if (src.kind === 'colour') {
      sg.setTransform(1, 0, 0, 1, 0, 0);
      sg.fillStyle = src.css;
      sg.fillRect(0, 0, scratch.width, scratch.height);
    } else if (src.kind === 'gradient') {
      sg.setTransform(src.m);
      sg.fillStyle = src.g;
      sg.fill(everywhere(sg));
    } else {
      sg.setTransform(m);
      this.#paintSource(sg, src);
    }
    // Keeping the source where the mask has alpha is done by cutting away the mask's
    // complement: destination-in composites outside what is drawn too and runs many times
    // slower than destination-out.
    const rest = takeScratch(scratch.width, scratch.height);
    const rg = rest.getContext('2d') as G;
    rg.setTransform(1, 0, 0, 1, 0, 0);
    rg.fillStyle = BLACK_CSS;
    rg.fillRect(0, 0, rest.width, rest.height);
    rg.setTransform(m);
    rg.globalCompositeOperation = 'destination-out';
    drawMask(rg);
    sg.setTransform(1, 0, 0, 1, 0, 0);
    sg.globalCompositeOperation = 'destination-out';
    sg.drawImage(rest, 0, 0);
    giveBack(rest);
    copyOver(t.g, scratch);
    giveBack(scratch);
  }

  // ---- groups

  push_group(): void {
    const t = this.#t;
    const c = takeScratch(t.canvas.width, t.canvas.height);
    const g = c.getContext('2d') as G;
    g.setTransform(t.g.getTransform());
    g.lineWidth = t.g.lineWidth;
    g.lineCap = t.g.lineCap;
    g.lineJoin = t.g.lineJoin;
    g.miterLimit = t.g.miterLimit;
    g.fillStyle = t.g.fillStyle;
    g.strokeStyle = t.g.strokeStyle;
    g.setLineDash(t.g.getLineDash());
    g.lineDashOffset = t.g.lineDashOffset;
    this.#groups.push(t);
    this.#t = { g, canvas: c, scale: t.scale, stack: [], state: { ...t.state }, surface: null };
    this.#noPoint = true;
  }

  pop_group_to_source(): void {
    const inner = this.#t;
    const outer = this.#groups.pop();
    if (!outer) raise('ValueError', 'no group to pop');
    for (let n = inner.stack.length; n > 0; n--) inner.g.restore();
    this.#t = outer!;
    held.add(inner.canvas);
    this.#noPoint = true;
    this.#setSource({ kind: 'group', c: inner.canvas });
  }

  static {
    contextTarget = (c) => c.#t.g;
  }
}

// Group canvases that are still a source somewhere.
const held = new Set<OffscreenCanvas>();

// The canvas context a Context draws on, for the sandbox and the kit's hand-written routines.
export const rawContext = (c: Context): G => contextTarget(c);

function ContextMaker(s: Surface): Context {
  return new Context(s);
}
ContextMaker.prototype = Context.prototype;

// After a frame every scratch canvas is free again, also those of groups left open.
export function endFrame(): void {
  held.clear();
  for (const p of pool) p.busy = false;
}

// Clears a surface and forgets every state saved on it, before a frame is drawn.
export function resetSurface(s: Surface): void {
  const c = surfaceCanvas(s);
  const g = c.getContext('2d') as G;
  if (typeof g.reset === 'function') g.reset();
  else c.width = c.width;
  surfaceSaves(s, 0);
}

export const CAIRO: Record<string, unknown> = {
  Context: ContextMaker,
  ImageSurface: ImageSurfaceMaker,
  LinearGradient: LinearGradientMaker,
  RadialGradient: RadialGradientMaker,
  Matrix: MatrixMaker,
  Surface,
  Gradient,
  FORMAT_ARGB32: 0,
  FORMAT_RGB24: 1,
  FORMAT_A8: 2,
  FILL_RULE_WINDING: 0,
  FILL_RULE_EVEN_ODD: 1,
  EXTEND_NONE: 0,
  EXTEND_REPEAT: 1,
  EXTEND_REFLECT: 2,
  EXTEND_PAD: 3,
  LINE_CAP_BUTT: 'butt',
  LINE_CAP_ROUND: 'round',
  LINE_CAP_SQUARE: 'square',
  LINE_JOIN_MITER: 'miter',
  LINE_JOIN_ROUND: 'round',
  LINE_JOIN_BEVEL: 'bevel',
  OPERATOR_CLEAR: 0,
  OPERATOR_SOURCE: 1,
  OPERATOR_OVER: 2,
  OPERATOR_IN: 3,
  OPERATOR_OUT: 4,
  OPERATOR_ATOP: 5,
  OPERATOR_DEST: 6,
  OPERATOR_DEST_OVER: 7,
  OPERATOR_DEST_IN: 8,
  OPERATOR_DEST_OUT: 9,
  OPERATOR_DEST_ATOP: 10,
  OPERATOR_XOR: 11,
  OPERATOR_ADD: 12,
  OPERATOR_SATURATE: 13,
  OPERATOR_MULTIPLY: 14,
  OPERATOR_SCREEN: 15,
  OPERATOR_OVERLAY: 16,
  OPERATOR_DARKEN: 17,
  OPERATOR_LIGHTEN: 18,
};
