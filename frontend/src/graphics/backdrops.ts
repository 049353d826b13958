// Backdrops of motion graphics: clean studio, paper, silk petals, a lit night floor, a light beam,
// a colour field, black satin, the look's plain colour, or none (the footage shows through).
// Painted pictures are kept per name, size and colours and drawn with a slow push-in.
import { makeCanvas, type AnyCanvas } from '../media/filters';
import type { Ctx2D } from '../render/scene';
import { deviceArea, drawBlurred } from './blur';
import { isHexColour, mixHex, withAlpha } from './colour';
import type { ResolvedLook } from './looks';
import type { MotionColours } from './markup';
import type { MotionSpec } from './motionspec';

export const BACKDROP_COLOURS: Record<string, MotionColours> = {
  studio: { bg: '#f2f2f5', ink: '#1d1d1f', accent: '#0071e3' },
  paper: { bg: '#f9f8f6', ink: '#191919', accent: '#2383e2' },
  silk: { bg: '#6f74ec', ink: '#0c0c14', accent: '#ffffff' },
  night: { bg: '#050608', ink: '#f5f5f7', accent: '#8ab4ff' },
  beam: { bg: '#03040c', ink: '#ffffff', accent: '#3a62ff' },
  field: { bg: '#2383e2', ink: '#ffffff', accent: '#ffd75e' },
  satin: { bg: '#0b0b0c', ink: '#f2f2f2', accent: '#ff6363' },
};

// The backdrop as drawn: studio when absent, glow as night, flip as studio.
export function backdropName(m: MotionSpec): string {
  const b = typeof m.backdrop === 'string' ? m.backdrop : 'studio';
  return b === 'glow' ? 'night' : b === 'flip' ? 'studio' : b;
}

export function motionColours(m: MotionSpec, L: ResolvedLook, overVideo: boolean): MotionColours {
  const name = backdropName(m);
  let c: MotionColours;
  if (overVideo) c = { bg: '#000000', ink: '#ffffff', accent: L.pal.accent };
  else if (name === 'solid' || name === 'none') c = { bg: L.pal.bg1, ink: L.pal.ink, accent: L.pal.accent };
  else c = { ...(BACKDROP_COLOURS[name] ?? BACKDROP_COLOURS.studio) };
  for (const k of ['bg', 'ink', 'accent'] as const) if (isHexColour(m[k])) c[k] = m[k] as string;
  return c;
}

export function lcgRandom(seed: number): () => number {
  let state = seed >>> 0 || 1;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

export function softLight(g: Ctx2D, x: number, y: number, rx: number, ry: number, angle: number, colour: string, alpha: number): void {
  if (!(rx > 0) || !(ry > 0)) return;
  g.save();
  g.translate(x, y);
  g.rotate(angle);
  g.scale(rx, ry);
  const gr = g.createRadialGradient(0, 0, 0, 0, 0, 1);
  gr.addColorStop(0, withAlpha(colour, alpha));
  gr.addColorStop(0.45, withAlpha(colour, 0.55 * alpha));
  gr.addColorStop(1, withAlpha(colour, 0));
  g.fillStyle = gr;
  g.beginPath();
  g.arc(0, 0, 1, 0, Math.PI * 2);
  g.fill();
  g.restore();
}

function cornerVignette(g: Ctx2D, W: number, H: number, v: number): void {
  const gr = g.createRadialGradient(W / 2, H / 2, 0.35 * Math.min(W, H), W / 2, H / 2, 0.62 * Math.hypot(W, H));
  gr.addColorStop(0, 'rgba(0,0,0,0)');
  gr.addColorStop(1, `rgba(0,0,0,${v})`);
  g.fillStyle = gr;
  g.fillRect(0, 0, W, H);
}

const white = (c: string, k: number) => mixHex(c, '#ffffff', k);

function paintStudio(g: Ctx2D, W: number, H: number, bg: string): void {
  const gr = g.createLinearGradient(0, 0, 0, H);
  gr.addColorStop(0, white(bg, 0.6));
  gr.addColorStop(0.62, white(bg, 0.3));
  gr.addColorStop(1, mixHex(bg, '#000000', 0.03));
  g.fillStyle = gr;
  g.fillRect(0, 0, W, H);
  softLight(g, 0.5 * W, 0.4 * H, 0.55 * Math.max(W, H), Math.max(W, H) * (H > W ? 0.5 : 0.36), 0, '#ffffff', 0.75);
}

function paintPaper(g: Ctx2D, W: number, H: number, bg: string): void {
  const gr = g.createLinearGradient(0, 0, W, H);
  gr.addColorStop(0, white(bg, 0.35));
  gr.addColorStop(1, mixHex(bg, '#000000', 0.03));
  g.fillStyle = gr;
  g.fillRect(0, 0, W, H);
}

function petalCurve(p: Path2D | Ctx2D, W: number, H: number, dx = 0): void {
  p.moveTo(0.78 * W + dx, -0.1 * H);
  p.bezierCurveTo(0.6 * W + dx, 0.2 * H, 0.36 * W + dx, 0.45 * H, 0.48 * W + dx, 1.1 * H);
}

function paintSilk(g: Ctx2D, W: number, H: number, bg: string): void {
  const L = Math.max(W, H);
  const base = g.createLinearGradient(0, 0, W, H);
  base.addColorStop(0, white(bg, 0.5));
  base.addColorStop(0.45, mixHex(bg, '#3346e6', 0.45));
  base.addColorStop(1, mixHex(bg, '#1a22a8', 0.55));
  g.fillStyle = base;
  g.fillRect(0, 0, W, H);
  const deep = mixHex(bg, '#1a22a8', 0.55);
  drawBlurred(g, 0.06 * L, (c) => {
    const p = new Path2D();
    petalCurve(p, W, H, 0.08 * W);
    c.strokeStyle = withAlpha(deep, 0.55);
    c.lineWidth = 0.1 * L;
    c.lineCap = 'round';
    c.stroke(p);
  }, deep);
  drawBlurred(g, 0.012 * L, (c) => {
    const p = new Path2D();
    petalCurve(p, W, H);
    p.lineTo(-0.1 * W, 1.1 * H);
    p.lineTo(-0.1 * W, -0.1 * H);
    p.closePath();
    const gr = c.createLinearGradient(0, 0, 0.7 * W, 0.5 * H);
    gr.addColorStop(0, white(bg, 0.8));
    gr.addColorStop(1, white(bg, 0.5));
    c.fillStyle = gr;
    c.fill(p);
  });
  drawBlurred(g, 0.01 * L, (c) => {
    const p = new Path2D();
    petalCurve(p, W, H);
    c.strokeStyle = 'rgba(255,255,255,0.6)';
    c.lineWidth = 0.012 * L;
    c.stroke(p);
  }, '#ffffff');
  const lilac = mixHex(bg, '#c3b4ff', 0.55);
  drawBlurred(g, 0.06 * L, (c) => {
    c.fillStyle = withAlpha(lilac, 0.85);
    c.beginPath();
    c.ellipse(0.98 * W, 1.02 * H, 0.42 * W, 0.3 * H, -0.4, 0, Math.PI * 2);
    c.fill();
  }, lilac);
  softLight(g, 0.18 * W, 0.16 * H, 0.35 * L, 0.22 * L, -0.4, '#ffffff', 0.55);
}

function paintNight(g: Ctx2D, W: number, H: number, bg: string, accent: string): void {
  const L = Math.max(W, H);
  const hz = (H > W ? 0.7 : 0.74) * H;
  g.fillStyle = bg;
  g.fillRect(0, 0, W, H);
  const line = white(accent, 0.5);
  const layer = (c: Ctx2D) => {
    const foot = 1.05 * H;
    const xAt = (k: number, y: number) => {
      const end = W / 2 + k * 0.11 * W;
      const start = W / 2 + 0.02 * k * 0.11 * W;
      return start + (end - start) * ((y - hz) / (foot - hz));
    };
    const cross = (k: number) => hz + (H - hz) * Math.pow(k / 16, 2.2);
    const rand = lcgRandom(7);
    for (let i = 0; i < 60; i++) {
      const col = Math.floor(rand() * 30) - 15;
      const row = 4 + Math.floor(rand() * 11);
      const pick = rand();
      const colour = pick < 0.8 ? line : rand() < 0.5 ? '#ffffff' : accent;
      c.fillStyle = withAlpha(colour, 0.25 + 0.5 * rand());
      const y0 = cross(row);
      const y1 = cross(row + 1);
      c.beginPath();
      c.moveTo(xAt(col, y0), y0);
      c.lineTo(xAt(col + 1, y0), y0);
      c.lineTo(xAt(col + 1, y1), y1);
      c.lineTo(xAt(col, y1), y1);
      c.closePath();
      c.fill();
    }
    const p = new Path2D();
    for (let k = -18; k <= 18; k++) {
      p.moveTo(xAt(k, hz), hz);
      p.lineTo(xAt(k, foot), foot);
    }
    for (let k = 1; k <= 16; k++) {
      p.moveTo(0, cross(k));
      p.lineTo(W, cross(k));
    }
    c.strokeStyle = withAlpha(line, 0.22);
    c.lineWidth = Math.max(1, 0.0012 * L);
    c.stroke(p);
  };
  g.save();
  g.globalCompositeOperation = 'lighter';
  drawBlurred(g, 0.012 * L, layer);
  layer(g);
  g.restore();
  const fog = g.createLinearGradient(0, hz, 0, H);
  fog.addColorStop(0, withAlpha(bg, 1));
  fog.addColorStop(0.12, withAlpha(bg, 0.1));
  fog.addColorStop(0.75, withAlpha(bg, 0));
  fog.addColorStop(1, withAlpha(bg, 0.7));
  g.fillStyle = fog;
  g.fillRect(0, hz, W, H - hz);
  g.save();
  g.globalCompositeOperation = 'lighter';
  softLight(g, W / 2, hz, 0.55 * L, 0.035 * L, 0, white(accent, 0.55), 0.45);
  softLight(g, W / 2, hz - 0.1 * H, 0.6 * L, 0.3 * L, 0, accent, 0.16);
  softLight(g, W / 2, 0.05 * H, 0.18 * L, 0.5 * L, 0, white(accent, 0.3), 0.08);
  g.restore();
  cornerVignette(g, W, H, 0.6);
}

function paintBeam(g: Ctx2D, W: number, H: number, bg: string, accent: string): void {
  const L = Math.max(W, H);
  g.fillStyle = bg;
  g.fillRect(0, 0, W, H);
  softLight(g, W / 2, H / 2, 0.7 * L, 0.5 * L, 0, mixHex(accent, '#000000', 0.6), 0.5);
  const beams: [number, number, string, number, number][] = [
    [-0.03, 0.34, accent, 0.42, 0.1],
    [-0.3, 0.12, accent, 0.16, 0.06],
    [0, 0.1, white(accent, 0.25), 0.5, 0.04],
    [-0.02, 0.012, '#ff5a7a', 0.3, 0.008],
    [0.02, 0.012, '#45e3ff', 0.3, 0.008],
    [0, 0.014, white(accent, 0.75), 0.7, 0.007],
  ];
  g.save();
  g.globalCompositeOperation = 'lighter';
  g.translate(0.5 * W, 0.52 * H);
  g.rotate(-0.62);
  g.translate(0.26 * L, 0);
  for (const [off, width, colour, alpha, blur] of beams) {
    drawBlurred(g, blur * L, (c) => {
      const gr = c.createLinearGradient(-1.1 * L, 0, 1.1 * L, 0);
      gr.addColorStop(0, withAlpha(colour, 0));
      gr.addColorStop(0.3, withAlpha(colour, alpha));
      gr.addColorStop(0.7, withAlpha(colour, alpha));
      gr.addColorStop(1, withAlpha(colour, 0));
      c.fillStyle = gr;
      c.fillRect(-1.1 * L, off * L - (width * L) / 2, 2.2 * L, width * L);
    }, colour);
  }
  const rand = lcgRandom(11);
  for (let i = 0; i < 6; i++) {
    const x = (rand() - 0.5) * 1.6 * L;
    const y = (rand() - 0.5) * 0.12 * L;
    const r = (0.01 + 0.03 * rand()) * L;
    const colour = white(accent, 0.5);
    const a = 0.15 + 0.2 * rand();
    drawBlurred(g, 0.4 * r, (c) => {
      c.fillStyle = withAlpha(colour, a);
      c.beginPath();
      c.arc(x, y, r, 0, Math.PI * 2);
      c.fill();
    }, colour, deviceArea(g, x - r, y - r, 2 * r, 2 * r));
  }
  g.restore();
  cornerVignette(g, W, H, 0.65);
}

function paintSatin(g: Ctx2D, W: number, H: number, bg: string): void {
  const L = Math.max(W, H);
  g.fillStyle = bg;
  g.fillRect(0, 0, W, H);
  for (const [k, alpha, width, blur] of [[0, 0.16, 0.16, 0.07], [-0.04, 0.18, 0.012, 0.015], [-0.62, 0.09, 0.2, 0.08]]) {
    drawBlurred(g, blur * L, (c) => {
      c.beginPath();
      c.moveTo(-0.1 * W, (0.95 + k) * H);
      c.bezierCurveTo(0.3 * W, (0.55 + k) * H, 0.7 * W, (0.75 + k) * H, 1.1 * W, (0.25 + k) * H);
      c.strokeStyle = `rgba(255,255,255,${alpha})`;
      c.lineWidth = width * L;
      c.lineCap = 'round';
      c.stroke();
    }, '#ffffff');
  }
  cornerVignette(g, W, H, 0.5);
}

const PICTURES: Record<string, (g: Ctx2D, W: number, H: number, bg: string, accent: string) => void> = {
  studio: paintStudio,
  paper: paintPaper,
  silk: paintSilk,
  night: paintNight,
  beam: paintBeam,
  satin: paintSatin,
};
const PUSHED = new Set(['silk', 'night', 'beam', 'satin']);

const pictures = new Map<string, AnyCanvas>();

function pictureOf(name: string, W: number, H: number, bg: string, accent: string): AnyCanvas | null {
  const key = `${name}|${W}x${H}|${bg}|${accent}`;
  let c = pictures.get(key);
  if (c) return c;
  if (pictures.size > 12) pictures.clear();
  c = makeCanvas(W, H);
  const g = c.getContext('2d') as Ctx2D | null;
  if (!g) return null;
  PICTURES[name](g, W, H, bg, accent);
  pictures.set(key, c);
  return c;
}

export const clearBackdropPictures = () => pictures.clear();

// Draws the backdrop (nothing for none) and answers the colours in force; a flip backdrop on an odd
// card shows the night picture with ink and background exchanged.
export function drawBackdrop(g: Ctx2D, W: number, H: number, backdrop: string, colours: MotionColours, flipNow: boolean, t: number): MotionColours {
  if (backdrop === 'none') return colours;
  let name = backdrop === 'glow' ? 'night' : backdrop === 'flip' ? 'studio' : backdrop;
  let c = colours;
  if (backdrop === 'flip' && flipNow) {
    name = 'night';
    c = { bg: colours.ink, ink: colours.bg, accent: colours.accent };
  }
  const w = Math.max(1, Math.round(W));
  const h = Math.max(1, Math.round(H));
  g.save();
  g.globalAlpha = 1;
  g.globalCompositeOperation = 'source-over';
  g.fillStyle = c.bg;
  g.fillRect(0, 0, W, H);
  const paint = PICTURES[name] ? pictureOf(name, w, h, c.bg, c.accent) : null;
  if (paint) {
    if (PUSHED.has(name)) {
      const s = 1.02 + 0.05 * (1 - Math.exp(-Math.max(0, t) / 4));
      g.translate(W / 2 + 0.008 * W * Math.sin(0.21 * t), H / 2 + 0.006 * H * Math.cos(0.17 * t));
      g.scale(s, s);
      g.drawImage(paint as CanvasImageSource, -W / 2, -H / 2, W, H);
    } else g.drawImage(paint as CanvasImageSource, 0, 0, W, H);
  }
  g.restore();
  return c;
}
