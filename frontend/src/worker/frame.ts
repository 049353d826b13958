// What the page and the drawing worker agree on: a program's frame in pixels, times on the
// 1/30 s grid, and the hash behind drawing ids.

export const FPS = 30;

export const round30 = (t: number) => Math.round((Number(t) || 0) * FPS) / FPS;

// A program's frame: W x H units at `scale` device pixels each, and its size in pixels.
export function programFrame(W: unknown, H: unknown, scale: unknown): { W: number; H: number; scale: number; pw: number; ph: number } {
  const w = Math.max(1, Math.round(Number(W)) || 1);
  const h = Math.max(1, Math.round(Number(H)) || 1);
  const s = Number(scale) > 0 && Number(scale) <= 8 ? Number(scale) : 1;
  return { W: w, H: h, scale: s, pw: Math.max(1, Math.ceil(w * s)), ph: Math.max(1, Math.ceil(h * s)) };
}

// The FNV-1a 32-bit hash of a text's UTF-16 units.
export function fnv1a(text: string): number {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193);
  }
  return h >>> 0;
}
