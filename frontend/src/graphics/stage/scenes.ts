// The seven scene stages: the colours each gives the environment light and the words, and the
// backdrop painted behind the subject.
import type { Ctx2D } from '../../render/scene';
import { drawBlurred } from '../blur';
import { hexHsl, hexRgb, hslHex, isHexColour, withAlpha } from '../colour';
import { makeCanvas, type AnyCanvas } from '../../media/filters';
import { drawRadial, drawStrip, frameLayer, type Stops } from './layers';

export const STAGES = ['studio', 'color', 'aurora', 'night', 'grid', 'beam', 'window'] as const;
export type Stage = (typeof STAGES)[number];

export interface StageTheme {
  bg: string;
  glow: string;
}

export const DEFAULT_THEME: StageTheme = { bg: '#101117', glow: '#c0fc48' };

export type Linear = [number, number, number];

export interface SceneLook {
  light: boolean;
  top: string;
  bottom: string;
  ink: string;
  accent: string;
  envLo: Linear;
  envHi: Linear;
  lit: number;
}

export const GLOSSY_STAGES: readonly string[] = ['night', 'grid', 'beam'];

export function themeOf(theme: Partial<StageTheme> | null | undefined): StageTheme {
  return {
    bg: isHexColour(theme?.bg) ? theme!.bg! : DEFAULT_THEME.bg,
    glow: isHexColour(theme?.glow) ? theme!.glow! : DEFAULT_THEME.glow,
  };
}

const lin = (hex: string): Linear => hexRgb(hex).map((v) => v / 255) as Linear;

export function sceneLook(stage: string, theme: Partial<StageTheme> | null | undefined): SceneLook {
  const { glow } = themeOf(theme);
  const [h01, s] = hexHsl(glow);
  const h = h01 * 360;
  const i = Math.max(0.35, s);
  const hsl = (sat: number, l: number) => hslHex(h, sat, l);
  switch (stage) {
    case 'studio':
      return { light: true, top: '#f6f6f8', bottom: '#e6e6ea', ink: '#1d1d1f', accent: hsl(0.9 * i, 0.45), envLo: [0.5, 0.5, 0.52], envHi: [0.95, 0.95, 0.96], lit: 0.7 };
    case 'color':
      return { light: true, top: hsl(0.55 * i, 0.9), bottom: hsl(0.6 * i, 0.8), ink: hsl(0.6 * i, 0.14), accent: hsl(i, 0.38), envLo: lin(hsl(0.5 * i, 0.45)), envHi: lin(hsl(0.4 * i, 0.92)), lit: 0.6 };
    case 'window':
      return { light: true, top: '#e4dccf', bottom: '#d3c8b8', ink: '#221d17', accent: hsl(0.85 * i, 0.42), envLo: [0.52, 0.49, 0.45], envHi: [0.97, 0.95, 0.91], lit: 0.7 };
    case 'grid':
      return { light: false, top: hsl(0.5 * i, 0.06), bottom: '#030305', ink: '#f5f5f7', accent: hsl(i, 0.66), envLo: [0.012, 0.012, 0.018], envHi: [0.06, 0.06, 0.075], lit: 1 };
    case 'beam':
      return { light: false, top: '#020203', bottom: '#000000', ink: '#f5f5f7', accent: hsl(i, 0.7), envLo: [0.01, 0.01, 0.012], envHi: [0.05, 0.05, 0.055], lit: 1.15 };
    case 'aurora':
      return { light: false, top: '#07080c', bottom: '#040406', ink: '#f5f5f7', accent: hsl(i, 0.68), envLo: [0.012, 0.012, 0.016], envHi: [0.05, 0.05, 0.06], lit: 1 };
    default:
      return { light: false, top: '#000000', bottom: '#000000', ink: '#f5f5f7', accent: hsl(i, 0.68), envLo: [0.008, 0.008, 0.01], envHi: [0.04, 0.04, 0.045], lit: 1.1 };
  }
}

// The aurora's three glows for a theme colour (hue and saturation of it), each saturated enough
// to glow even for a grey theme.
export function auroraColours(glow: string): [string, string, string] {
  const [h01, s] = hexHsl(isHexColour(glow) ? glow : DEFAULT_THEME.glow);
  const h = h01 * 360;
  const s2 = Math.max(0.45, s);
  return [hslHex(h, s2, 0.5), hslHex(h + 48, 0.9 * s2, 0.45), hslHex(h - 38, 0.8 * s2, 0.32)];
}

// The cone of the beam stage, blurred once: drawn later bent so its top follows the light.
let cone: { key: string; c: AnyCanvas; pad: number; k: number } | null = null;
function beamCone(W: number, H: number, L: number): typeof cone {
  const key = `${W}x${H}`;
  if (cone?.key === key) return cone;
  // Drawn at a quarter of the frame's size: it is blurred anyway.
  const k = 0.25;
  const h0 = 0.82 * H;
  const blur = Math.round(0.025 * L);
  const pad = Math.ceil(3 * blur);
  const w = Math.ceil((2 * 0.42 * L + 2 * pad) * k);
  const h = Math.ceil((h0 + 2 * pad) * k);
  const c = makeCanvas(Math.max(2, w), Math.max(2, h));
  const g = c.getContext('2d') as Ctx2D;
  g.scale(k, k);
  g.translate(0.42 * L + pad, pad);
  drawBlurred(g, blur * k, (p) => {
    const grad = p.createLinearGradient(0, 0, 0, h0);
    grad.addColorStop(0, 'rgba(255,255,255,0.3)');
    grad.addColorStop(1, 'rgba(255,255,255,0.07)');
    p.fillStyle = grad;
    p.beginPath();
    p.moveTo(-0.04 * L, 0);
    p.lineTo(0.04 * L, 0);
    p.lineTo(0.42 * L, h0);
    p.lineTo(-0.42 * L, h0);
    p.closePath();
    p.fill();
  });
  cone = { key, c, pad, k };
  return cone;
}

function baseLayer(g: Ctx2D, W: number, H: number, look: SceneLook): void {
  if (look.top === look.bottom) {
    g.fillStyle = look.top;
    g.fillRect(0, 0, W, H);
    return;
  }
  const layer = frameLayer(`base|${look.top}|${look.bottom}`, W, H, (c) => {
    const grad = c.createLinearGradient(0, 0, 0, H);
    grad.addColorStop(0, look.top);
    grad.addColorStop(1, look.bottom);
    c.fillStyle = grad;
    c.fillRect(0, 0, W, H);
  });
  g.drawImage(layer as CanvasImageSource, 0, 0);
}

// Paints the stage behind a subject whose centre is at (cx, cy) on screen; answers its look.
export function paintScene(g: Ctx2D, W: number, H: number, stage: string, theme: Partial<StageTheme> | null | undefined, cx: number, cy: number, t: number): SceneLook {
  const look = sceneLook(stage, theme);
  const { glow } = themeOf(theme);
  const L = Math.max(W, H);
  if (!Number.isFinite(cx)) cx = W / 2;
  if (!Number.isFinite(cy)) cy = H / 2;
  g.save();
  g.globalAlpha = 1;
  g.globalCompositeOperation = 'source-over';
  baseLayer(g, W, H, look);
  switch (stage) {
    case 'window': {
      drawRadial(g, cx, cy - 0.05 * H, 0.65 * L, [[0, 'rgba(255,250,240,0.5)'], [1, 'rgba(255,250,240,0)']]);
      g.save();
      g.translate(0.5 * W + 0.04 * W * Math.sin(0.12 * t), 0.42 * H);
      g.rotate(-0.42);
      const shaft: Stops = [[0, 'rgba(255,240,214,0)'], [0.25, 'rgba(255,240,214,0.62)'], [0.75, 'rgba(255,240,214,0.62)'], [1, 'rgba(255,240,214,0)']];
      for (let k = -2; k <= 2; k++) drawStrip(g, k * 0.16 * L - 0.085 * L, -1.2 * L, 0.17 * L, 2.4 * L, shaft, false);
      g.restore();
      break;
    }
    case 'grid':
      drawRadial(g, cx, cy + 0.12 * H, 0.7 * L, [[0, withAlpha(glow, 0.2)], [0.45, withAlpha(glow, 0.05)], [1, withAlpha(glow, 0)]]);
      break;
    case 'beam': {
      const c = beamCone(W, H, L)!;
      const topX = cx + 0.03 * W * Math.sin(0.2 * t);
      const floor = cy + 0.32 * H;
      const h0 = 0.82 * H;
      const sy = floor / h0;
      // Canonical cone: top at (0, 0), foot at (0, h0); bent so the top sits at topX.
      const dx = topX - cx;
      g.save();
      g.imageSmoothingEnabled = true;
      g.imageSmoothingQuality = 'low';
      g.transform(1, 0, -dx / h0, sy, cx + dx, 0);
      g.drawImage(c.c as CanvasImageSource, -(0.42 * L + c.pad), -c.pad, c.c.width / c.k, c.c.height / c.k);
      g.restore();
      drawRadial(g, cx, floor, 0.462 * L, [[0, 'rgba(255,255,255,0.22)'], [0.5, withAlpha(glow, 0.1)], [1, withAlpha(glow, 0)]], 0.22);
      break;
    }
    case 'studio':
    case 'color': {
      drawRadial(g, cx, cy - 0.05 * H, 0.6 * L, [[0, 'rgba(255,255,255,0.55)'], [1, 'rgba(255,255,255,0)']]);
      const y0 = cy + 0.14 * H;
      if (y0 < H) drawStrip(g, 0, y0, W, H - y0, [[0, 'rgba(0,0,0,0)'], [0.12, 'rgba(0,0,0,0.06)'], [0.4, 'rgba(255,255,255,0.18)'], [1, 'rgba(255,255,255,0.05)']], true);
      break;
    }
    case 'aurora': {
      const cols = auroraColours(glow);
      const spots: [number, number, number, number][] = [
        [0.22, 0.2, 0.62, 0],
        [0.85, 0.32, 0.55, 2.1],
        [0.55, 0.95, 0.7, 4.2],
      ];
      g.globalCompositeOperation = 'screen';
      spots.forEach(([x, y, r, ph], k) => {
        const px = (x + 0.07 * Math.sin(0.35 * t + ph)) * W;
        const py = (y + 0.05 * Math.cos(0.28 * t + ph)) * H;
        drawRadial(g, px, py, r * L, [[0, withAlpha(cols[k], 0.55)], [0.5, withAlpha(cols[k], 0.16)], [1, withAlpha(cols[k], 0)]]);
      });
      break;
    }
    default:
      drawStrip(g, 0, cy + 0.12 * H, W, 0.18 * H, [[0, withAlpha(glow, 0)], [0.35, withAlpha(glow, 0.07)], [1, withAlpha(glow, 0)]], true);
      drawRadial(g, cx, cy - 0.2 * H, 0.5 * L, [[0, withAlpha(glow, 0.22)], [0.5, withAlpha(glow, 0.06)], [1, withAlpha(glow, 0)]]);
  }
  g.restore();
  return look;
}

// The darkened edge of dark scenes, made once per frame size.
export function drawVignette(g: Ctx2D, W: number, H: number): void {
  const layer = frameLayer('vignette', W, H, (c) => {
    const r0 = 0.45 * Math.min(W, H);
    const r1 = 0.62 * Math.hypot(W, H);
    const grad = c.createRadialGradient(W / 2, H / 2, r0, W / 2, H / 2, r1);
    grad.addColorStop(0, 'rgba(0,0,0,0)');
    grad.addColorStop(1, 'rgba(0,0,0,0.3)');
    c.fillStyle = grad;
    c.fillRect(0, 0, W, H);
  });
  g.drawImage(layer as CanvasImageSource, 0, 0);
}
