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
const filterSupport = new Map<string, boolean>();

// Whether a blur filter really blurs on canvases of this context's kind. Reading the property back
// is not enough: WebKitGTK keeps the text and draws sharp.
export function canvasFilterSupported(g: AnyContext): boolean {
  const offscreen = typeof OffscreenCanvas !== 'undefined' && g.canvas instanceof OffscreenCanvas;
  const kind = offscreen ? 'offscreen' : 'page';
  let ok = filterSupport.get(kind);
  if (ok === undefined) {
    ok = false;
    try {
      const c: AnyCanvas = offscreen ? new OffscreenCanvas(9, 9) : makeCanvas(9, 9);
      const t = c.getContext('2d', { willReadFrequently: true }) as AnyContext | null;
      if (t) {
        t.filter = 'blur(2px)';
        if (t.filter === 'blur(2px)') {
          t.fillStyle = '#ffffff';
          t.fillRect(4, 4, 1, 1);
          // Two pixels off a blurred dot there is some of it; a sharp dot leaves none.
          ok = t.getImageData(2, 4, 1, 1).data[3] > 0;
        }
      }
    } catch {
      ok = false;
    }
    filterSupport.set(kind, ok);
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
