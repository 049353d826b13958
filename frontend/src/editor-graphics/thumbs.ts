// Live thumbnails of a graphic in a look: drawn once per look and sample after the fonts load,
// a few at a time so the page never stalls, and kept for the session.
import { FONT_FALLBACKS } from '../edit/formats';
import type { TimelineClip } from '../edit/model';
import { drawGraphicClip } from '../gfx/drawclip';
import { formatNumber } from '../graphics/lettering';
import type { GraphicsStyle } from '../graphics/looks';
import type { GraphicSpec } from '../graphics/spec';

export const THUMB_FILL = '#3a414a';
export const THUMB_FONTS = [
  '800 40px "Montserrat"',
  '600 40px "Inter"',
  '700 40px "Inter"',
  '800 40px "Poppins"',
  '800 40px "Inter"',
  // the kinetic-text faces
  'italic 500 40px "Playfair Display"',
  '700 40px "Caveat"',
  '500 40px "JetBrains Mono"',
];

export const SAMPLE_GRAPHIC: GraphicSpec = {
  kind: 'bars',
  title: 'Your numbers',
  items: [
    { label: 'Here', value: 40 },
    { label: 'There', value: 75 },
    { label: 'Most', value: 100 },
  ],
  seed: 4,
};

// The sample a look tile shows: the selected graphic without its own style, unless it is a drawing.
export function sampleOf(selected: TimelineClip | undefined): GraphicSpec {
  const spec = selected?.gfx as GraphicSpec | undefined;
  if (!spec || spec.kind === 'draw') return SAMPLE_GRAPHIC;
  const { style: _own, ...rest } = spec;
  return rest;
}

export const tileSize = (upright: boolean) => (upright ? { w: 84, h: 150 } : { w: 132, h: 74 });

let fontsReady: Promise<void> | null = null;
export function thumbFontsReady(): Promise<void> {
  if (!fontsReady) {
    const fonts = typeof document !== 'undefined' ? document.fonts : undefined;
    fontsReady = fonts ? Promise.all(THUMB_FONTS.map((f) => fonts.load(f, 'Aa1').catch(() => []))).then(() => undefined) : Promise.resolve();
  }
  return fontsReady;
}

type Drawn = HTMLCanvasElement;
const drawn = new Map<string, Drawn>();
const waiting = new Map<string, { draw: () => Drawn; done: ((c: Drawn) => void)[] }>();
let pumping = false;

const keyOf = (spec: GraphicSpec, style: GraphicsStyle, w: number, h: number) => `${w}x${h}|${JSON.stringify(style)}|${JSON.stringify(spec)}`;

// One thumbnail at twice the tile's size: the graphic as an 8 s graphic at 6 s.
export function drawThumb(spec: GraphicSpec, style: GraphicsStyle, w: number, h: number): HTMLCanvasElement {
  const c = document.createElement('canvas');
  c.width = 2 * w;
  c.height = 2 * h;
  const g = c.getContext('2d')!;
  g.fillStyle = THUMB_FILL;
  g.fillRect(0, 0, c.width, c.height);
  const H = c.height;
  const clip: TimelineClip = { id: 'thumb', kind: 'gfx', at: 0, dur: 8, gfx: { ...spec } as TimelineClip['gfx'] };
  const place = (cy: number, bh: number) => Math.min(Math.max(cy - bh / 2, 0.06 * H), 0.9 * H - bh);
  try {
    drawGraphicClip(g, c.width, H, 6, clip, style, place, null);
  } catch {
    // a graphic that cannot draw keeps the plain tile
  }
  return c;
}

// What a page's first look draw pays for once, in tasks of ~12 ms of their own before the first tile
// so that draw stays short: the number formatter's locale data (~30 ms on its own) and each
// face's first shaping. Nothing here touches a tile's pixels.
const WARM_TEXT = 'Your numbers 0123456789%';
const TAIL = FONT_FALLBACKS.join(', ');
export const warmSteps = (): (() => void)[] => [
  ...[0, 1, 2].map((d) => () => void formatNumber(1234.5, d)),
  // with the fall-back families the painters name, so the whole face list is resolved here
  ...THUMB_FONTS.map((font) => () => {
    const g = document.createElement('canvas').getContext('2d');
    if (!g) return;
    g.font = `${font}, ${TAIL}`;
    g.measureText(WARM_TEXT);
  }),
];
let warm: Promise<void> | null = null;
export function thumbsWarm(): Promise<void> {
  if (!warm) {
    warm = thumbFontsReady().then(async () => {
      if (typeof document === 'undefined') return;
      const steps = warmSteps();
      while (steps.length) {
        await new Promise((ok) => setTimeout(ok, 0));
        const until = performance.now() + 12;
        while (steps.length && performance.now() < until) steps.shift()!();
      }
    });
  }
  return warm;
}

// Drawn in slices of about 12 ms, one tile after another; a slice starts another tile only if
// one as slow as the last still fits, so a slow first draw (the page's first) runs alone.
let last = 0;
function pump(): void {
  if (pumping) return;
  pumping = true;
  const slice = () => {
    const until = performance.now() + 12;
    for (let first = true; waiting.size && (first || performance.now() + last < until); first = false) {
      const [key, job] = waiting.entries().next().value as [string, { draw: () => Drawn; done: ((c: Drawn) => void)[] }];
      waiting.delete(key);
      const t0 = performance.now();
      const c = job.draw();
      last = performance.now() - t0;
      drawn.set(key, c);
      for (const f of job.done) f(c);
    }
    if (waiting.size) setTimeout(slice, 0);
    else pumping = false;
  };
  setTimeout(slice, 0);
}

export function thumbnail(spec: GraphicSpec, style: GraphicsStyle, w: number, h: number, done: (c: HTMLCanvasElement) => void): void {
  const key = keyOf(spec, style, w, h);
  const have = drawn.get(key);
  if (have) return done(have);
  const job = waiting.get(key);
  if (job) {
    job.done.push(done);
    return;
  }
  waiting.set(key, { draw: () => drawThumb(spec, style, w, h), done: [done] });
  void thumbsWarm().then(pump);
}

export const thumbsDrawn = () => drawn.size;
