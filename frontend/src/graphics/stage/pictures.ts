// Pictures on object-scene faces: a card's printed words and the mock app on a device's screen,
// each cached by what it shows (emptied beyond 40). A card face is kept only once its font has
// loaded, so the fall-back face never sticks.
import { makeCanvas, type AnyCanvas } from '../../media/filters';
import type { Ctx2D } from '../../render/scene';
import { hexBrightness } from '../colour';
import { roundRect } from '../text';

const LIMIT = 40;
const cards = new Map<string, AnyCanvas>();
const apps = new Map<string, AnyCanvas>();

const CARD_FONT = (px: number) => `700 ${px}px "Inter", system-ui, sans-serif`;

function fontReady(): boolean {
  const fonts = (globalThis as { document?: Document }).document?.fonts;
  if (!fonts) return true;
  try {
    if (fonts.check(CARD_FONT(96), 'Aa')) return true;
    void fonts.load(CARD_FONT(96), 'Aa').catch(() => {});
    return false;
  } catch {
    return true;
  }
}

function remember(cache: Map<string, AnyCanvas>, key: string, c: AnyCanvas): AnyCanvas {
  if (cache.size >= LIMIT) cache.clear();
  cache.set(key, c);
  return c;
}

export interface Face {
  key?: string;
  source: AnyCanvas;
}

// The face of a card w x h (world units) in `colour` with its words; cached once the font is in.
export function cardFace(colour: string, w: number, h: number, words: string): Face {
  const key = `card|${colour}|${w.toFixed(3)}|${h.toFixed(3)}|${words}`;
  const hit = cards.get(key);
  if (hit) return { key, source: hit };
  const W = 640;
  const H = Math.max(64, Math.round((640 * h) / w));
  const c = makeCanvas(W, H);
  const g = c.getContext('2d') as Ctx2D;
  g.fillStyle = colour;
  g.fillRect(0, 0, W, H);
  const sheen = g.createLinearGradient(0, 0, W, H);
  sheen.addColorStop(0, 'rgba(255,255,255,0.16)');
  sheen.addColorStop(1, 'rgba(0,0,0,0.08)');
  g.fillStyle = sheen;
  g.fillRect(0, 0, W, H);
  if (words) {
    let size = Math.min(0.34 * H, 96);
    g.font = CARD_FONT(size);
    while (g.measureText(words).width > 537.6 && size > 24) {
      size = Math.max(24, size * 0.92);
      g.font = CARD_FONT(size);
    }
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillStyle = hexBrightness(colour) > 0.6 ? '#1d1d1f' : '#ffffff';
    g.fillText(words, W / 2, H / 2, 563.2);
  }
  if (!fontReady()) return { source: c };
  return { key, source: remember(cards, key, c) };
}

// A plain app screen: a header band and a button bar in the accent, grey rows between.
export function mockApp(wide: boolean, accent: string): Face {
  const key = `app|${wide ? 'wide' : 'tall'}|${accent}`;
  const hit = apps.get(key);
  if (hit) return { key, source: hit };
  const W = wide ? 800 : 390;
  const H = wide ? 500 : 844;
  const c = makeCanvas(W, H);
  const g = c.getContext('2d') as Ctx2D;
  g.fillStyle = '#f5f6f8';
  g.fillRect(0, 0, W, H);
  const head = (wide ? 0.16 : 0.22) * H;
  g.fillStyle = accent;
  g.fillRect(0, 0, W, head);
  const rows = wide ? 4 : 6;
  const m = 0.06 * W;
  const bar = 0.08 * H;
  const room = H - head - bar - 3 * m;
  const rh = room / rows;
  g.fillStyle = '#e3e6ec';
  for (let i = 0; i < rows; i++) {
    roundRect(g, m, head + m + i * rh, W - 2 * m, 0.72 * rh, 0.18 * rh);
    g.fill();
  }
  g.fillStyle = accent;
  roundRect(g, m, H - m - bar, W - 2 * m, bar, bar / 2);
  g.fill();
  return { key, source: remember(apps, key, c) };
}

export function clearFaces(): void {
  cards.clear();
  apps.clear();
}
