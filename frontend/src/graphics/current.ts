// The look and frame short side that the look painter draws with, set before each graphic.
import { ensureContrast } from './colour';
import { resolveLook, type ResolvedLook } from './looks';
import type { Ctx2D } from '../render/scene';

let look: ResolvedLook = resolveLook(null, 1);
let short = 1080;

export function setCurrentLook(l: ResolvedLook, frameShortSide = 1080): void {
  look = l;
  short = frameShortSide > 0 && Number.isFinite(frameShortSide) ? frameShortSide : 1080;
}

export const currentLook = () => look;
export const frameShort = () => short;

// ensureContrast runs up to 30 colour steps; painters ask the same questions every frame.
const memo = new Map<string, string>();
export function readable(colour: string, backgrounds: readonly string[], ratio: number): string {
  if (typeof colour !== 'string' || colour.charCodeAt(0) !== 35) return colour;
  const key = colour + backgrounds.join('') + ratio;
  let c = memo.get(key);
  if (c === undefined) {
    c = ensureContrast(colour, backgrounds as string[], ratio);
    if (memo.size > 4000) memo.clear();
    memo.set(key, c);
  }
  return c;
}

// The ratio a text of this size needs: 3 for large text, else 4.5.
export const neededRatio = (size: number) => (size >= 0.06 * short ? 3 : 4.5);

export const textColour = (colour: string, size: number, against?: string) =>
  readable(colour, against ? [against] : look.unders, neededRatio(size));

export const lineColour = (colour: string) => readable(colour, look.unders, 3);

// The size in px of a CSS font text.
export function fontPx(font: string): number {
  const m = /(\d+(?:\.\d+)?)px/.exec(font);
  return m ? Number(m[1]) : 16;
}

// Shadows and alpha are left as they were by every primitive.
export function noShadow(g: Ctx2D): void {
  g.shadowColor = 'rgba(0,0,0,0)';
  g.shadowBlur = 0;
  g.shadowOffsetX = 0;
  g.shadowOffsetY = 0;
}

export function setShadow(g: Ctx2D, colour: string, blur: number, dx: number, dy: number): void {
  g.shadowColor = colour;
  g.shadowBlur = blur;
  g.shadowOffsetX = dx;
  g.shadowOffsetY = dy;
}
