// The drawn devices that stand in when the device shot renderer cannot draw, and the
// before-and-after wipe.
import { easeOutCubic } from '../../graphics/ease';
import type { ClipPicture, Ctx2D } from '../../render/scene';
import type { BeatCard } from '../card';
import { backdrop, coverFocus, font, roundRect, smooth, usable } from './basics';
import { PROMO, wipeAt } from './state';

// The 2D devices: bezel and body width as parts of the body, the screen's own shape, corner radii.
const DEVICES_2D = {
  phone: { bezel: 0.045, body: 1.09, aspect: 0.46, radius: 0.16, screen: 0.12 },
  tablet: { bezel: 0.05, body: 1.1, aspect: 0.75, radius: 0.06, screen: 0.03 },
  laptop: { bezel: 0.03, body: 1.06, aspect: 1.6, radius: 0.025, screen: 0.004 },
  desktop: { bezel: 0.015, body: 1.03, aspect: 1.6, radius: 0.025, screen: 0.004 },
} as const;

// How far a tap has the device zoomed in at source time `src`: in over the 0.6 s before it, out
// over 0.7 s from 1.1 s after it; the strongest tap wins.
function tapZoom(taps: { t: number; x: number; y: number }[], src: number): { k: number; x: number; y: number } {
  let best = { k: 0, x: 0.5, y: 0.5 };
  for (const tap of taps) {
    const d = src - tap.t;
    const k = d < 0 ? smooth((d + 0.6) / 0.6) : d < 1.1 ? 1 : 1 - smooth((d - 1.1) / 0.7);
    if (k > best.k) best = { k, x: tap.x, y: tap.y };
  }
  return best;
}

export function flatDevice(g: Ctx2D, W: number, H: number, pic: ClipPicture | null, card: BeatCard, u: number, taps: { t: number; x: number; y: number }[], src = u): void {
  backdrop(g, W, H, 0.7);
  const c = Math.min(W, H);
  const portrait = H > W;
  const kind = card.device === 'android' || !card.device ? 'phone' : card.device;
  const d = DEVICES_2D[kind];
  const aspect = usable(pic) ? pic.w / pic.h : d.aspect;
  const base = kind === 'laptop' ? 0.06 : kind === 'desktop' ? 0.2 : 0;
  const boxW = (portrait ? 0.84 : 0.8) * W;
  const boxH = (portrait ? 0.72 : 0.78) * H;
  // Body width from the screen's: the screen plus its bezels, and what stands under it.
  const bodyOver = (sw: number) => ({ w: sw * d.body, h: sw / aspect + 2 * d.bezel * sw * d.body });
  const unit = bodyOver(1);
  const fit = Math.min(boxW / Math.max(unit.w, kind === 'laptop' ? 1.16 * unit.w : 0), boxH / (unit.h + base * unit.h));
  const grow = (0.94 + 0.06 * easeOutCubic(u / 0.5)) * (1 + 0.02 * (u / 8));
  const bw = unit.w * fit * grow;
  const bh = unit.h * fit * grow;
  const cx = W / 2;
  const cy = (portrait ? 0.44 : 0.47) * H;
  const x0 = cx - bw / 2;
  const y0 = cy - bh / 2;
  const bezel = d.bezel * bw;
  const sx = x0 + bezel;
  const sy = y0 + bezel;
  const sw = bw - 2 * bezel;
  const sh = bh - 2 * bezel;
  g.save();
  // A tap zooms in on its spot, which moves toward the middle of the frame.
  const z = tapZoom(taps, src);
  if (z.k > 0) {
    const px = sx + z.x * sw;
    const py = sy + z.y * sh;
    g.translate(px + (W / 2 - px) * 0.55 * z.k, py + (H / 2 - py) * 0.55 * z.k);
    g.scale(1 + 0.9 * z.k, 1 + 0.9 * z.k);
    g.translate(-px, -py);
  }
  g.fillStyle = '#26272d';
  if (kind === 'laptop') {
    const dw = 1.16 * bw;
    const dh = base * bh;
    roundRect(g, cx - dw / 2, y0 + bh, dw, dh, dh * 0.4);
    g.fill();
    g.fillStyle = '#17171b';
    roundRect(g, cx - 0.09 * bw, y0 + bh, 0.18 * bw, dh * 0.4, dh * 0.2);
    g.fill();
  } else if (kind === 'desktop') {
    const sh2 = base * bh;
    g.fillRect(cx - 0.05 * bw, y0 + bh, 0.1 * bw, sh2 * 0.8);
    roundRect(g, cx - 0.18 * bw, y0 + bh + sh2 * 0.8, 0.36 * bw, sh2 * 0.2, sh2 * 0.1);
    g.fill();
  }
  if (kind === 'phone') {
    // Side buttons, just outside the body.
    g.fillStyle = PROMO.edge;
    g.fillRect(x0 - 0.012 * bw, y0 + 0.2 * bh, 0.014 * bw, 0.08 * bh);
    g.fillRect(x0 - 0.012 * bw, y0 + 0.31 * bh, 0.014 * bw, 0.08 * bh);
    g.fillRect(x0 + bw - 0.002 * bw, y0 + 0.25 * bh, 0.014 * bw, 0.12 * bh);
  }
  g.fillStyle = PROMO.body;
  g.shadowColor = 'rgba(0,0,0,0.55)';
  g.shadowBlur = 0.04 * c;
  roundRect(g, x0, y0, bw, bh, d.radius * bw);
  g.fill();
  g.shadowBlur = 0;
  g.strokeStyle = PROMO.edge;
  g.lineWidth = Math.max(1, 0.004 * bw);
  g.stroke();
  g.save();
  roundRect(g, sx, sy, sw, sh, d.screen * bw);
  g.clip();
  if (usable(pic)) coverFocus(g, pic, sx, sy, sw, sh);
  else {
    const grad = g.createLinearGradient(0, sy, 0, sy + sh);
    grad.addColorStop(0, '#3a2a4f');
    grad.addColorStop(0.6, '#7a3b3b');
    grad.addColorStop(1, '#ff6b4a');
    g.fillStyle = grad;
    g.fillRect(sx, sy, sw, sh);
  }
  // Taps as a soft dot and an ink ring that grows over 0.55 s.
  for (const tap of taps) {
    const dt = src - tap.t;
    if (!(dt >= 0 && dt < 0.55)) continue;
    const p = dt / 0.55;
    const tx = sx + tap.x * sw;
    const ty = sy + tap.y * sh;
    g.fillStyle = 'rgba(244,244,245,0.45)';
    g.beginPath();
    g.arc(tx, ty, 0.03 * c, 0, Math.PI * 2);
    g.fill();
    g.globalAlpha = 1 - p;
    g.strokeStyle = PROMO.ink;
    g.lineWidth = 0.005 * c;
    g.beginPath();
    g.arc(tx, ty, 0.03 * c + 0.06 * c * easeOutCubic(p), 0, Math.PI * 2);
    g.stroke();
    g.globalAlpha = 1;
  }
  g.restore();
  // The camera dot in the bezel.
  g.fillStyle = '#0b0b0e';
  g.beginPath();
  g.arc(cx, y0 + bezel / 2, Math.max(1, 0.25 * bezel), 0, Math.PI * 2);
  g.fill();
  g.restore();
}

export function beforeAfter(g: Ctx2D, W: number, H: number, u: number, len: number, before: ClipPicture | null, after: ClipPicture | null): void {
  if (usable(before)) coverFocus(g, before, 0, 0, W, H);
  else {
    const grad = g.createLinearGradient(0, 0, W, H);
    grad.addColorStop(0, '#5b5d63');
    grad.addColorStop(1, '#3d3f44');
    g.fillStyle = grad;
    g.fillRect(0, 0, W, H);
  }
  const x = W * wipeAt(u, len);
  g.save();
  g.beginPath();
  g.rect(x, 0, W - x, H);
  g.clip();
  if (usable(after)) coverFocus(g, after, 0, 0, W, H);
  else {
    g.fillStyle = '#7a3b3b';
    g.fillRect(0, 0, W, H);
  }
  g.restore();
  g.fillStyle = PROMO.ink;
  g.fillRect(x - Math.max(2, 0.006 * W) / 2, 0, Math.max(2, 0.006 * W), H);
  const c = Math.min(W, H);
  g.fillStyle = PROMO.accent;
  g.beginPath();
  g.arc(x, H / 2, 0.045 * c, 0, Math.PI * 2);
  g.fill();
  g.strokeStyle = PROMO.ink;
  g.lineWidth = Math.max(1.5, 0.006 * c);
  g.lineCap = 'round';
  for (const side of [-1, 1]) {
    g.beginPath();
    g.moveTo(x + side * 0.012 * c, H / 2 - 0.014 * c);
    g.lineTo(x + side * 0.026 * c, H / 2);
    g.lineTo(x + side * 0.012 * c, H / 2 + 0.014 * c);
    g.stroke();
  }
  const text = 0.8 * Math.round(0.045 * c);
  const y = H * (H > W ? 0.07 : 0.06);
  g.font = font(600, text, 'Inter');
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  const label = (word: string, at: number, fill: string, ink: string) => {
    const w = g.measureText(word).width + 1.2 * text;
    g.fillStyle = fill;
    roundRect(g, at - w / 2, y - 0.85 * text, w, 1.7 * text, 0.85 * text);
    g.fill();
    g.fillStyle = ink;
    g.fillText(word, at, y);
  };
  if (x > 0.2 * W) label('Before', Math.min(x / 2, 0.25 * W), 'rgba(13,13,16,0.78)', PROMO.ink);
  if (x < 0.8 * W) label('After', Math.max((x + W) / 2, 0.75 * W), PROMO.accent, PROMO.bg);
}
