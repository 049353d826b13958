// Colour and blur filters of the compositor.
export interface ColourAdjust {
  bright?: number;
  contrast?: number;
  sat?: number;
  blur?: number;
}

export type AnyCanvas = OffscreenCanvas | HTMLCanvasElement;

export function makeCanvas(w: number, h: number): AnyCanvas {
  if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(w, h);
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  return c;
}

type AnyContext = OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D;
const filterSupport = new WeakMap<AnyContext, boolean>();
let filterDraws: boolean | null = null;

// Whether a filter changes what is drawn: WebKitGTK keeps the filter text it is given but
// draws as if there were none, so reading the text back is not enough.
function filterTakesEffect(): boolean {
  if (filterDraws === null) {
    try {
      const g = makeCanvas(4, 4).getContext('2d', { willReadFrequently: true }) as AnyContext | null;
      if (!g) return (filterDraws = false);
      g.filter = 'brightness(0)';
      g.fillStyle = '#ffffff';
      g.fillRect(0, 0, 4, 4);
      filterDraws = g.getImageData(1, 1, 1, 1).data[0] < 128;
    } catch {
      filterDraws = false;
    }
  }
  return filterDraws;
}

export function canvasFilterSupported(g: AnyContext): boolean {
  let ok = filterSupport.get(g);
  if (ok === undefined) {
    const before = g.filter;
    try {
      g.filter = 'blur(2px)';
      ok = g.filter === 'blur(2px)' && filterTakesEffect();
    } catch {
      ok = false;
    }
    g.filter = before ?? 'none';
    filterSupport.set(g, ok);
  }
  return ok;
}

export function hasColourAdjust(a: ColourAdjust | null | undefined): boolean {
  return !!a && (!!a.bright || !!a.contrast || !!a.sat);
}

export function blurRadius(a: ColourAdjust | null | undefined, w: number, h: number): number {
  return (a?.blur ?? 0) * 0.025 * Math.min(w, h);
}

const filterMemo = new WeakMap<object, { blur: number; colour: boolean; b: unknown; c: unknown; s: unknown; text: string }>();

export function filterText(a: ColourAdjust | null | undefined, blur: number, colour: boolean): string {
  if (!a) return blur > 0 ? `blur(${blur.toFixed(1)}px)` : 'none';
  const memo = filterMemo.get(a);
  if (memo && memo.blur === blur && memo.colour === colour && memo.b === a.bright && memo.c === a.contrast && memo.s === a.sat) return memo.text;
  const parts: string[] = [];
  if (colour) {
    if (a.bright) parts.push(`brightness(${(1 + a.bright).toFixed(3)})`);
    if (a.contrast) parts.push(`contrast(${(1 + a.contrast).toFixed(3)})`);
    if (a.sat) parts.push(`saturate(${(1 + a.sat).toFixed(3)})`);
  }
  if (blur > 0.05) parts.push(`blur(${blur.toFixed(1)}px)`);
  const text = parts.length ? parts.join(' ') : 'none';
  filterMemo.set(a, { blur, colour, b: a.bright, c: a.contrast, s: a.sat, text });
  return text;
}
