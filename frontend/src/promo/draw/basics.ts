// The pieces every promo beat drawing shares: fonts, fills, pictures covering a box, taps and
// words that rise in.
import { clamp01, easeOutCubic } from '../../graphics/ease';
import type { ClipPicture, Ctx2D } from '../../render/scene';
import { PROMO } from './state';

export const font = (weight: number, px: number, family = 'Montserrat') => `${weight} ${Math.round(px)}px ${family}, system-ui, sans-serif`;
export const smooth = (x: number) => {
  const k = clamp01(x);
  return k * k * (3 - 2 * k);
};
export const usable = (pic: ClipPicture | null): pic is ClipPicture => !!pic && pic.w > 0 && pic.h > 0;

export function backdrop(g: Ctx2D, W: number, H: number, k: number): void {
  g.fillStyle = PROMO.bg;
  g.fillRect(0, 0, W, H);
  const r = 0.75 * Math.max(W, H);
  const grad = g.createRadialGradient(0.5 * W, 0.42 * H, 0, 0.5 * W, 0.42 * H, r);
  grad.addColorStop(0, `rgba(255,107,74,${0.2 * k})`);
  grad.addColorStop(0.45, `rgba(255,107,74,${0.05 * k})`);
  grad.addColorStop(1, 'rgba(255,107,74,0)');
  g.fillStyle = grad;
  g.fillRect(0, 0, W, H);
}

// The picture covering a box with a focus point kept at its centre where it can be.
// Answers where the focus point landed.
export function coverFocus(g: Ctx2D, pic: ClipPicture, x: number, y: number, w: number, h: number, zoom = 1, fx = 0.5, fy = 0.5): { x: number; y: number } {
  const s = Math.max(w / pic.w, h / pic.h) * zoom;
  const dw = pic.w * s;
  const dh = pic.h * s;
  const left = Math.min(x, Math.max(x + w - dw, x + w / 2 - fx * dw));
  const top = Math.min(y, Math.max(y + h - dh, y + h / 2 - fy * dh));
  g.drawImage(pic.img, left, top, dw, dh);
  return { x: left + fx * dw, y: top + fy * dh };
}

// A touch: a white dot and two accent rings, d seconds after the tap.
export function tapRipple(g: Ctx2D, W: number, H: number, x: number, y: number, d: number, accent: string): void {
  if (!(d > -0.12 && d < 0.7)) return;
  const c = Math.min(W, H);
  const grow = d < 0 ? 1 - (0.15 * (d + 0.12)) / 0.12 : d < 0.1 ? 0.85 + 1.5 * d : 1;
  g.save();
  g.globalAlpha = 0.9 * clamp01(1 - d / 0.7);
  g.fillStyle = 'rgba(255,255,255,0.85)';
  g.strokeStyle = 'rgba(0,0,0,0.25)';
  g.lineWidth = 0.003 * c;
  g.beginPath();
  g.arc(x, y, 0.032 * c * grow, 0, Math.PI * 2);
  g.fill();
  g.stroke();
  for (const delay of [0, 0.12]) {
    const p = clamp01((d - delay) / 0.5);
    if (p <= 0 || p >= 1) continue;
    g.globalAlpha = 0.9 * (1 - p);
    g.strokeStyle = accent;
    g.lineWidth = 0.008 * c * (1 - 0.6 * p);
    g.beginPath();
    g.arc(x, y, c * (0.03 + 0.1 * easeOutCubic(p)), 0, Math.PI * 2);
    g.stroke();
  }
  g.restore();
}

// A hand-drawn loop round a tap, d seconds after it starts: drawn over 0.38 s, gone by 1.9 s.
export function scribble(g: Ctx2D, W: number, H: number, x: number, y: number, r: number, d: number, seed: number, accent: string): void {
  if (!(d > 0 && d < 1.9)) return;
  const c = Math.min(W, H);
  const a0 = -2.2 + 0.3 * (((seed % 7) + 7) % 7);
  const sweep = 2.25 * Math.PI * easeOutCubic(d / 0.38);
  g.save();
  g.globalAlpha *= d < 1.6 ? 1 : clamp01((1.9 - d) / 0.3);
  g.beginPath();
  for (let k = 0; k <= 64; k++) {
    const a = a0 + (sweep * k) / 64;
    const rr = r * (1 + 0.08 * Math.sin(3 * a + seed) + (0.1 * k) / 64);
    const px = x + Math.cos(a) * rr * 1.25;
    const py = y + Math.sin(a) * rr * 0.9;
    if (k) g.lineTo(px, py);
    else g.moveTo(px, py);
  }
  g.strokeStyle = accent;
  g.lineWidth = 0.0075 * c;
  g.lineCap = 'round';
  g.lineJoin = 'round';
  g.shadowColor = 'rgba(0,0,0,0.35)';
  g.shadowBlur = 0.008 * c;
  g.stroke();
  g.restore();
}

// Words that rise in one by one, fitted into a few lines; answers the size and the first and
// last lines' centres.
export function revealText(g: Ctx2D, W: number, H: number, text: string, y: number, u: number, o: { max: number; lines: number; hi?: string; color?: string; alpha?: number }): { size: number; top: number; bottom: number } {
  if (!text) return { size: 0, top: y, bottom: y };
  const c = Math.min(W, H);
  const small = Math.round(0.045 * c);
  const words = text.split(/\s+/).filter(Boolean);
  let size = Math.round(o.max * c * (H > W ? 1 : 0.9));
  let lines: string[][] = [];
  for (;;) {
    g.font = font(800, size);
    lines = [];
    let cur: string[] = [];
    for (const w of words) {
      const tryLine = [...cur, w].join(' ');
      if (cur.length && g.measureText(tryLine).width > 0.84 * W) {
        lines.push(cur);
        cur = [w];
      } else cur.push(w);
    }
    if (cur.length) lines.push(cur);
    if (lines.length <= o.lines || size <= small) break;
    size = Math.max(small, Math.round(size * 0.93));
  }
  if (size <= small) lines = [words];
  const pitch = 1.12 * size;
  const top = y - ((lines.length - 1) * pitch) / 2;
  g.textAlign = 'left';
  g.textBaseline = 'middle';
  let k = 0;
  const hi = (o.hi ?? '').toLowerCase().replace(/[^\p{L}]/gu, '');
  lines.forEach((line, li) => {
    const widths = line.map((w) => g.measureText(w + ' ').width);
    let x = W / 2 - (widths.reduce((a, b) => a + b, 0) - g.measureText(' ').width) / 2;
    line.forEach((w, wi) => {
      const e = easeOutCubic((u - 0.06 * k++) / 0.32);
      g.globalAlpha = (o.alpha ?? 1) * e;
      g.fillStyle = hi && w.toLowerCase().replace(/[^\p{L}]/gu, '') === hi ? PROMO.accent : (o.color ?? PROMO.ink);
      g.fillText(w, x, top + li * pitch + (1 - e) * 0.35 * size);
      x += widths[wi];
    });
  });
  g.globalAlpha = 1;
  return { size, top, bottom: top + (lines.length - 1) * pitch };
}

// One centred line of muted small text.
export function smallText(g: Ctx2D, W: number, H: number, text: string, y: number, alpha: number): void {
  g.globalAlpha = alpha;
  g.fillStyle = PROMO.muted;
  g.font = font(600, 0.045 * Math.min(W, H), 'Inter');
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillText(text, W / 2, y);
}

export function roundRect(g: Ctx2D, x: number, y: number, w: number, h: number, r: number): void {
  g.beginPath();
  g.roundRect(x, y, w, h, Math.max(0, Math.min(r, w / 2, h / 2)));
}
