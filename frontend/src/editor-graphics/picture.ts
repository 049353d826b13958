// Matching the look of a picture: its main colours, and the style made from them and from the
// model's reading of the picture.
import { contrastRatio, hexBrightness, isHexColour, rgbHex, shiftHsl } from '../graphics/colour';
import { BACKGROUNDS, LOOK_CATALOGUE, type GraphicsStyle } from '../graphics/looks';
import { jpegAtMost } from '../editor-panels/reference';

export interface PictureColours {
  background: string;
  colours: string[];
}

export const SAMPLE_SIDE = 96;
const LEAST_SHARE = 0.005;

// RGBA pixels of the picture drawn at 96 x 96: colours grouped at 4 bits a channel, largest first.
export function pictureColoursOf(rgba: Uint8ClampedArray | number[]): PictureColours | null {
  const groups = new Map<number, { n: number; r: number; g: number; b: number }>();
  for (let i = 0; i + 3 < rgba.length; i += 4) {
    const r = rgba[i];
    const g = rgba[i + 1];
    const b = rgba[i + 2];
    const key = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    const e = groups.get(key);
    if (e) {
      e.n++;
      e.r += r;
      e.g += g;
      e.b += b;
    } else groups.set(key, { n: 1, r, g, b });
  }
  if (!groups.size) return null;
  const total = rgba.length / 4;
  const sorted = [...groups.values()].sort((a, b) => b.n - a.n);
  const hex = (e: { n: number; r: number; g: number; b: number }) => rgbHex(Math.round(e.r / e.n), Math.round(e.g / e.n), Math.round(e.b / e.n));
  const background = hex(sorted[0]);
  const taken: [number, number, number][] = [];
  const colours: string[] = [];
  for (const e of sorted) {
    if (colours.length >= 3) break;
    if (e.n < LEAST_SHARE * total) continue;
    const r = e.r / e.n;
    const g = e.g / e.n;
    const b = e.b / e.n;
    const max = Math.max(r, g, b);
    const min = Math.min(r, g, b);
    if (max <= 0 || (max - min) / max < 0.3) continue;
    const c = hex(e);
    if (contrastRatio(c, background) < 1.4) continue;
    if (taken.some(([x, y, z]) => Math.hypot(r - x, g - y, b - z) < 70)) continue;
    taken.push([r, g, b]);
    colours.push(c);
  }
  return { background, colours };
}

const NAME = 'From your picture';
const known = <T extends { id: string }>(list: T[], v: unknown) => typeof v === 'string' && list.some((x) => x.id === v);
const hexOr = (v: unknown, fallback: string | undefined) => (isHexColour(v) ? v : fallback);

interface LookAnswer {
  look?: unknown;
  bg?: unknown;
  accent?: unknown;
  second?: unknown;
  third?: unknown;
  background?: unknown;
}

function customColours(accent: string, second: string | undefined, third: string | undefined, bg: string | undefined): GraphicsStyle['custom'] {
  const custom: NonNullable<GraphicsStyle['custom']> = {
    accent,
    second: second ?? shiftHsl(accent, 28, -0.08),
    third: third ?? shiftHsl(accent, -32, 0.1),
  };
  if (bg) custom.bg = bg;
  return custom;
}

// The model's answer as a style: only when its look is one of ours.
export function styleFromAnswer(answer: unknown, pic: PictureColours | null): GraphicsStyle | null {
  if (!answer || typeof answer !== 'object') return null;
  const a = answer as LookAnswer;
  if (!known(LOOK_CATALOGUE, a.look)) return null;
  const S: GraphicsStyle = { look: a.look as string, name: NAME };
  if (known(BACKGROUNDS, a.bg)) S.bg = a.bg as string;
  const accent = hexOr(a.accent, pic?.colours[0]);
  if (accent) {
    S.colors = 'custom';
    S.custom = customColours(accent, hexOr(a.second, pic?.colours[1]), hexOr(a.third, undefined), hexOr(a.background, pic?.background));
  }
  return S;
}

// Without the model: the picture's own colours on the current look (or one that suits its tone).
export function styleFromColours(pic: PictureColours, current: GraphicsStyle | null): GraphicsStyle {
  const bg = pic.background;
  const bright = hexBrightness(bg);
  const accent = pic.colours[0] ?? shiftHsl(bg, 180, bright > 0.5 ? -0.3 : 0.3, 0.4);
  return {
    look: current?.look ?? (bright > 0.55 ? 'flat' : 'minimal'),
    bg: current?.bg ?? 'plain',
    colors: 'custom',
    custom: customColours(accent, pic.colours[1], undefined, bg),
    name: NAME,
  };
}

export const MATCH_NOTHING = 'Add a picture, or turn on AI in Profile to describe a look in words.';

export function matchedStyle(answer: unknown, pic: PictureColours | null, current: GraphicsStyle | null): GraphicsStyle | { error: string } {
  const fromAnswer = styleFromAnswer(answer, pic);
  if (fromAnswer) return fromAnswer;
  if (pic) return styleFromColours(pic, current);
  return { error: MATCH_NOTHING };
}

// ---- pictures in the page ----

export const MAX_PICTURE_SIDE = 768;

async function loadImage(url: string): Promise<HTMLImageElement> {
  const img = new Image();
  img.src = url;
  await img.decode();
  return img;
}

// A picture file as a JPEG data URL at most 768 px on its long side.
export async function scaledPicture(url: string): Promise<string> {
  const img = await loadImage(url);
  return jpegAtMost(img, img.naturalWidth, img.naturalHeight, MAX_PICTURE_SIDE);
}

export async function pictureColours(dataUrl: string): Promise<PictureColours | null> {
  const img = await loadImage(dataUrl);
  const c = document.createElement('canvas');
  c.width = SAMPLE_SIDE;
  c.height = SAMPLE_SIDE;
  const g = c.getContext('2d', { willReadFrequently: true })!;
  g.drawImage(img, 0, 0, SAMPLE_SIDE, SAMPLE_SIDE);
  return pictureColoursOf(g.getImageData(0, 0, SAMPLE_SIDE, SAMPLE_SIDE).data);
}
