// Brand marks on frames: opening card, ending card and the corner logo.
import { fontById } from '../edit/formats';
import { backOut, clamp, easeOutCubic } from '../render/ease';
import type { Ctx2D, FrameScene } from '../render/scene';
import type { BrandCard, BrandKit } from './brandkit';
import { contrastInk, isHexColour } from './colour';
import { accentOf, fontText, widest, wrapLines } from './text';

interface Logo {
  img: HTMLImageElement;
  ready: boolean;
  failed: boolean;
}

// Loaded once per address for the life of the page.
const logos = new Map<string, Logo>();

export function logoPicture(url: string | undefined): Logo | null {
  if (!url || typeof Image === 'undefined') return null;
  let l = logos.get(url);
  if (!l) {
    const img = new Image();
    img.crossOrigin = 'anonymous';
    const entry: Logo = { img, ready: false, failed: false };
    img.onload = () => (entry.ready = img.naturalWidth > 0);
    img.onerror = () => (entry.failed = true);
    img.src = url;
    logos.set(url, (l = entry));
  }
  return l;
}

// Resolves once the logo has loaded or failed.
export async function decodeLogo(url: string | undefined): Promise<void> {
  const l = logoPicture(url);
  if (!l || l.ready || l.failed) return;
  try {
    await l.img.decode();
    l.ready = l.img.naturalWidth > 0;
  } catch {
    l.failed = true;
  }
}

const readyLogo = (kit: BrandKit) => {
  const l = logoPicture(typeof kit.logoUrl === 'string' ? kit.logoUrl : undefined);
  return l && l.ready && l.img.naturalWidth > 0 ? l.img : null;
};

const cardText = (c: BrandCard) => (typeof c.text === 'string' ? c.text.trim() : '');

const cardShows = (c: BrandCard | undefined, logo: HTMLImageElement | null): c is BrandCard =>
  !!c && typeof c === 'object' && !!c.on && (!!cardText(c) || !!logo);

const durOf = (c: BrandCard) => (typeof c.dur === 'number' && Number.isFinite(c.dur) && c.dur > 0 ? c.dur : 1.6);

// The opening and ending cards' alphas at t, the stronger one wins for the corner logo.
export function brandCardsAt(kit: BrandKit, t: number, duration: number, logo: HTMLImageElement | null): { intro: number; outro: number; outroTime: number } {
  let intro = 0;
  let outro = 0;
  let outroTime = 0;
  if (cardShows(kit.intro, logo) && t < durOf(kit.intro)) intro = clamp((durOf(kit.intro) - t) / 0.35, 0, 1);
  if (cardShows(kit.outro, logo)) {
    const od = durOf(kit.outro);
    if (duration > od + 0.5 && t > duration - od) {
      outroTime = t - (duration - od);
      outro = clamp(outroTime / 0.35, 0, 1);
    }
  }
  return { intro, outro, outroTime };
}

export function drawBrand(g: Ctx2D, W: number, H: number, t: number, scene: FrameScene): void {
  const kit = scene.opts.brand as BrandKit | undefined;
  if (!kit || typeof kit !== 'object') return;
  const logo = readyLogo(kit);
  const { intro, outro, outroTime } = brandCardsAt(kit, t, scene.tl.duration, logo);
  if (intro > 0) drawCard(g, W, H, kit, kit.intro, t, intro, logo, scene);
  if (outro > 0) drawCard(g, W, H, kit, kit.outro, outroTime, outro, logo, scene);
  const cardAlpha = Math.max(intro, outro);
  if (logo && cardAlpha < 1) drawCornerLogo(g, W, H, kit, logo, cardAlpha);
}

function drawCard(g: Ctx2D, W: number, H: number, kit: BrandKit, card: BrandCard, u: number, alpha: number, logo: HTMLImageElement | null, scene: FrameScene): void {
  const bg = Array.isArray(kit.colors) && isHexColour(kit.colors[0]) ? kit.colors[0] : accentOf(scene.opts);
  const ink = contrastInk(bg);
  const f = Math.min(W, H);
  g.save();
  g.globalAlpha = alpha;
  g.fillStyle = bg;
  g.fillRect(0, 0, W, H);
  const k = 0.9 + 0.1 * backOut(u / 0.45);
  g.translate(W / 2, H / 2);
  g.scale(k, k);
  g.translate(-W / 2, -H / 2);
  const text = cardText(card);
  const font = fontById(typeof kit.font === 'string' ? kit.font : (scene.opts.font as string | undefined));
  const shown = font.upper ? text.toLocaleUpperCase() : text;
  if (logo) {
    let lw = 0.3 * f;
    let lh = (lw * logo.naturalHeight) / logo.naturalWidth;
    if (lh > 0.3 * f) {
      lh = 0.3 * f;
      lw = (lh * logo.naturalWidth) / logo.naturalHeight;
    }
    const y = text ? H / 2 - 0.03 * f - lh : H / 2 - lh / 2;
    g.drawImage(logo, W / 2 - lw / 2, y, lw, lh);
  }
  if (text) {
    let size = 0.085 * f;
    g.font = fontText(font.weight, size, font.family);
    let lines = wrapLines(g, shown, 0.8 * W, 3);
    const wide = widest(g, lines);
    if (wide > 0.84 * W) {
      size *= (0.84 * W) / wide;
      g.font = fontText(font.weight, size, font.family);
      lines = wrapLines(g, shown, 0.84 * W, 3);
    }
    const pitch = 1.15 * size;
    const first = logo ? H / 2 + 0.06 * f + 0.6 * size : H / 2 - ((lines.length - 1) * pitch) / 2;
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillStyle = ink;
    lines.forEach((l, i) => g.fillText(l, W / 2, first + i * pitch));
    const barW = 0.12 * f * easeOutCubic(u / 0.5);
    if (barW > 0) {
      const barH = Math.max(2, 0.09 * size);
      g.globalAlpha = alpha * 0.55;
      g.fillRect(W / 2 - barW / 2, first + (lines.length - 1) * pitch + 0.95 * size - barH / 2, barW, barH);
    }
  }
  g.restore();
}

function drawCornerLogo(g: Ctx2D, W: number, H: number, kit: BrandKit, logo: HTMLImageElement, cardAlpha: number): void {
  const m = Math.min(W, H);
  const size = typeof kit.size === 'number' && Number.isFinite(kit.size) ? kit.size : 0.14;
  let w = clamp(size, 0.04, 0.4) * m;
  let h = (w * logo.naturalHeight) / logo.naturalWidth;
  if (h > 1.1 * w) {
    h = 1.1 * w;
    w = (h * logo.naturalWidth) / logo.naturalHeight;
  }
  const portrait = H > W;
  const mx = 0.045 * W;
  const my = H * (portrait ? 0.065 : 0.05);
  const corner = typeof kit.corner === 'string' && /^[tb][lr]$/.test(kit.corner) ? kit.corner : 'tr';
  const x = corner.endsWith('l') ? mx : W - mx - w;
  let y = corner.startsWith('t') ? my : H - my - h;
  if (corner.startsWith('b') && portrait) y -= 0.08 * H;
  const opacity = typeof kit.opacity === 'number' && Number.isFinite(kit.opacity) ? kit.opacity : 0.9;
  g.save();
  g.globalAlpha = clamp(opacity, 0, 1) * (1 - cardAlpha);
  g.drawImage(logo, x, y, w, h);
  g.restore();
}
