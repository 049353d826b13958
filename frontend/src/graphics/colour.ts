// Colour arithmetic shared by every painter. Colours are "#rrggbb" texts.

export function isHexColour(text: unknown): text is string {
  return typeof text === 'string' && /^#[0-9a-fA-F]{6}$/.test(text);
}

// Channels 0..255 from the first six hexadecimal digits after "#" (missing or bad digits read 0).
export function hexRgb(colour: string): [number, number, number] {
  const h = colour.startsWith('#') ? colour.slice(1) : colour;
  const ch = (i: number) => {
    const v = parseInt(h.slice(i, i + 2), 16);
    return Number.isFinite(v) ? v : 0;
  };
  return [ch(0), ch(2), ch(4)];
}

const hex2 = (v: number) => Math.max(0, Math.min(255, Math.round(v))).toString(16).padStart(2, '0');

export function rgbHex(r: number, g: number, b: number): string {
  return '#' + hex2(r) + hex2(g) + hex2(b);
}

const clamp01 = (v: number) => Math.max(0, Math.min(1, v));

export function withAlpha(colour: string, alpha: number): string {
  if (typeof colour !== 'string' || !colour.startsWith('#')) return colour;
  const [r, g, b] = hexRgb(colour);
  const a = clamp01(Number.isFinite(alpha) ? alpha : 1);
  return `rgba(${r},${g},${b},${a})`;
}

function toHsl(r: number, g: number, b: number): [number, number, number] {
  r /= 255;
  g /= 255;
  b /= 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  if (max === min) return [0, 0, l];
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  let h: number;
  if (max === r) h = (g - b) / d + (g < b ? 6 : 0);
  else if (max === g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  return [h / 6, s, l];
}

function hue2rgb(p: number, q: number, t: number): number {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1 / 6) return p + (q - p) * 6 * t;
  if (t < 1 / 2) return q;
  if (t < 2 / 3) return p + (q - p) * (2 / 3 - t) * 6;
  return p;
}

function fromHsl(h: number, s: number, l: number): [number, number, number] {
  if (s === 0) return [l * 255, l * 255, l * 255];
  const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const p = 2 * l - q;
  return [hue2rgb(p, q, h + 1 / 3) * 255, hue2rgb(p, q, h) * 255, hue2rgb(p, q, h - 1 / 3) * 255];
}

// Hue (0..1), saturation and lightness of a colour.
export function hexHsl(colour: string): [number, number, number] {
  return toHsl(...hexRgb(colour));
}

// The CSS conversion of hsl(h (degrees), s, l) to "#rrggbb".
export function hslHex(hueDegrees: number, s: number, l: number): string {
  let h = (hueDegrees / 360) % 1;
  if (h < 0) h += 1;
  const [r, g, b] = fromHsl(h, clamp01(s), clamp01(l));
  return rgbHex(r, g, b);
}

export function shiftHsl(colour: string, hueDegrees: number, dLightness = 0, dSaturation = 0): string {
  const [h0, s0, l0] = toHsl(...hexRgb(colour));
  let h = (h0 + hueDegrees / 360) % 1;
  if (h < 0) h += 1;
  const s = clamp01(s0 + dSaturation);
  const l = clamp01(l0 + dLightness);
  const [r, g, b] = fromHsl(h, s, l);
  return rgbHex(r, g, b);
}

export function mixHex(a: string, b: string, t: number): string {
  const x = hexRgb(a);
  const y = hexRgb(b);
  return rgbHex(x[0] + (y[0] - x[0]) * t, x[1] + (y[1] - x[1]) * t, x[2] + (y[2] - x[2]) * t);
}

// Raw-channel brightness for light-or-dark tests (no linearisation).
export function hexBrightness(colour: string): number {
  const [r, g, b] = hexRgb(colour);
  return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
}

export function relativeLuminance(colour: string): number {
  const lin = (c: number) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
  };
  const [r, g, b] = hexRgb(colour);
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

export function contrastRatio(a: string, b: string): number {
  const x = relativeLuminance(a);
  const y = relativeLuminance(b);
  return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
}

export function ensureContrast(colour: string, backgrounds: string[], ratio: number): string {
  if (!isHexColour(colour) || !backgrounds || backgrounds.length === 0) return colour;
  const worst = (c: string) => Math.min(...backgrounds.map((b) => contrastRatio(c, b)));
  if (worst(colour) >= ratio) return colour;
  const mean = backgrounds.reduce((s, b) => s + relativeLuminance(b), 0) / backgrounds.length;
  const darker = mean > 0.3;
  let c = colour;
  for (let i = 0; i < 30; i++) {
    c = shiftHsl(c, 0, darker ? -0.03 : 0.03);
    if (worst(c) >= ratio) return c;
  }
  return darker ? '#111318' : '#ffffff';
}

// Park-Miller minimal standard generator.
export function seededRandom(seed: number): () => number {
  let state = (Math.abs(Math.floor(Number.isFinite(seed) ? seed : 0)) % 2147483646) + 1;
  return () => {
    state = (state * 16807) % 2147483647;
    return (state - 1) / 2147483646;
  };
}

// "#111111" on light colours, else white (YIQ-style weights).
export function contrastInk(colour: string): string {
  const [r, g, b] = hexRgb(colour);
  return (0.299 * r + 0.587 * g + 0.114 * b) / 255 > 0.6 ? '#111111' : '#ffffff';
}
