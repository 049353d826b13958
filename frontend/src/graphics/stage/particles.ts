// What the stage draws in 2D around the subject: the grid floor, dust motes, film grain and the
// words set beside a device.
import type { Ctx2D } from '../../render/scene';
import { withAlpha } from '../colour';
import { easeOutCubic } from '../ease';
import { wrapLines } from '../text';
import { drawRadial, drawStrip, frameLayer } from './layers';
import { projectPoint, type Mat4 } from './matrix';
import type { SceneLook } from './scenes';

// Park-Miller: state x 16807 mod 2^31 - 1, each value state / (2^31 - 1).
export function parkMiller(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 16807) % 2147483647;
    return state / 2147483647;
  };
}

const DOT = [[0, 'rgba(255,255,255,1)'], [0.4, 'rgba(255,255,255,0.45)'], [1, 'rgba(255,255,255,0)']] as [number, string][];

// N: the subject's height in world units; floor: the floor's world height.
export function sceneParticles(g: Ctx2D, W: number, H: number, stage: string, look: SceneLook, viewProj: Mat4, N: number, floor: number, t: number, front: boolean): void {
  const short = Math.min(W, H);
  g.save();
  g.globalCompositeOperation = 'source-over';
  if (stage === 'grid' && !front) {
    const sp = 0.3 * N;
    g.lineWidth = Math.max(1, short / 900);
    g.strokeStyle = look.accent;
    const line = (a: [number, number, number], b: [number, number, number]) => {
      const p = projectPoint(viewProj, a, W, H);
      const q = projectPoint(viewProj, b, W, H);
      if (p.w <= 0.001 || q.w <= 0.001) return;
      g.moveTo(p.x, p.y);
      g.lineTo(q.x, q.y);
    };
    for (let k = -40; k <= 40; k++) {
      const d = Math.min(1, Math.max(0, -k / 40));
      g.globalAlpha = 0.42 * (1 - d) + 0.06;
      g.beginPath();
      line([-40 * sp, floor, k * sp], [40 * sp, floor, k * sp]);
      g.stroke();
    }
    // Lines along the depth, a segment per spacing so that the part behind the camera drops alone.
    g.globalAlpha = 0.312;
    g.beginPath();
    for (let k = -40; k <= 40; k++) for (let j = -40; j < 16; j++) line([k * sp, floor, j * sp], [k * sp, floor, (j + 1) * sp]);
    g.stroke();
    g.globalAlpha = 1;
    const far = projectPoint(viewProj, [0, floor, -40 * sp], W, H);
    if (far.w > 0.001 && Number.isFinite(far.y)) drawStrip(g, 0, far.y - 0.08 * H, W, 0.1 * H, [[0, withAlpha(look.accent, 0)], [0.8, withAlpha(look.accent, 0.3)], [1, withAlpha(look.accent, 0)]], true);
  }
  if (!look.light) {
    const rand = parkMiller(12345);
    const count = stage === 'beam' ? 70 : 40;
    for (let k = 0; k < count; k++) {
      const x = (rand() - 0.5) * 5 * N;
      const y = (rand() - 0.3) * 2.4 * N + 0.06 * N * Math.sin(0.25 * t + k);
      const z = (rand() - 0.75) * 5 * N + 0.02 * N * t;
      const p = projectPoint(viewProj, [x, y, z], W, H);
      if (p.w <= 0.001) continue;
      const near = p.w < 2.2 * N;
      if (near !== front) continue;
      const size = Math.min(front ? 0.012 * short : 4, Math.max(0.6, (0.0135 * short * N) / p.w));
      g.globalAlpha = (front ? 0.1 : 0.32) * (0.5 + 0.5 * Math.sin(0.7 * t + 1.7 * k));
      drawRadial(g, p.x, p.y, 2 * size, DOT);
    }
  }
  g.restore();
}

// Grey noise, one 160 x 160 tile, laid over the frame in overlay mode.
export function filmGrain(g: Ctx2D, W: number, H: number, amount: number): void {
  if (!(amount > 0)) return;
  const layer = frameLayer('grain', W, H, (c) => {
    const tile = c.createImageData(160, 160);
    const rand = parkMiller(7);
    for (let i = 0; i < 160 * 160; i++) {
      const v = 110 + Math.floor(36 * rand());
      tile.data[4 * i] = tile.data[4 * i + 1] = tile.data[4 * i + 2] = v;
      tile.data[4 * i + 3] = 255;
    }
    for (let y = 0; y < H; y += 160) for (let x = 0; x < W; x += 160) c.putImageData(tile, x, y);
  });
  g.save();
  g.globalCompositeOperation = 'overlay';
  g.globalAlpha = amount;
  g.drawImage(layer as CanvasImageSource, 0, 0);
  g.restore();
}

export interface SideBox {
  x: number;
  y: number;
  w: number;
  h: number;
  align: 'center' | 'left';
}

const sideFont = (px: number) => `700 ${px}px "Inter", system-ui, sans-serif`;

// The size and lines of side words: shrinking by 8 % until at most two lines fit the box width.
export function layoutSideWords(g: Ctx2D, W: number, H: number, text: string, box: SideBox): { size: number; lines: string[] } {
  const short = Math.min(W, H);
  const least = Math.round(0.045 * short);
  let size = Math.max(least, Math.round(Math.min(box.h / 2.3, 0.11 * short)));
  let lines: string[] = [];
  g.save();
  for (let step = 0; step < 60; step++) {
    g.font = sideFont(size);
    (g as { letterSpacing?: string }).letterSpacing = `${-0.025 * size}px`;
    lines = wrapLines(g, text, box.w, 99);
    const fits = lines.length <= 2 && lines.every((l) => g.measureText(l).width <= box.w);
    const next = Math.max(least, Math.round(size * 0.92));
    if (fits || next >= size) break;
    size = next;
  }
  g.restore();
  return { size, lines: lines.slice(0, 2) };
}

export function drawSideWords(g: Ctx2D, W: number, H: number, text: string, t: number, look: SceneLook, box: SideBox): void {
  const words = String(text ?? '').trim();
  if (!words) return;
  const { size, lines } = layoutSideWords(g, W, H, words, box);
  const lh = 1.08 * size;
  const top = box.y + (box.h - lines.length * lh) / 2;
  g.save();
  g.font = sideFont(size);
  (g as { letterSpacing?: string }).letterSpacing = `${-0.025 * size}px`;
  g.textBaseline = 'alphabetic';
  g.textAlign = box.align === 'center' ? 'center' : 'left';
  const x = box.align === 'center' ? box.x + box.w / 2 : box.x;
  const base = g.globalAlpha;
  lines.forEach((line, k) => {
    const p = easeOutCubic((t - 0.15 - 0.12 * k) / 0.7);
    if (p <= 0) return;
    g.globalAlpha = base * p;
    g.fillStyle = lines.length === 2 && k === 1 ? look.accent : look.ink;
    g.fillText(line, x, top + (k + 0.8) * lh + (1 - p) * 0.4 * size);
  });
  g.restore();
}
