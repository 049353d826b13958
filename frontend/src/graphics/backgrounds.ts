// A look's background (nine kinds), painted once per size, look and seed and copied each frame;
// only the drifting motes of the stage and chalk backgrounds move.
import { makeCanvas, type AnyCanvas } from '../media/filters';
import type { Ctx2D } from '../render/scene';
import { seededRandom, shiftHsl, withAlpha } from './colour';
import type { ResolvedLook } from './looks';
import { darken, lighten } from './painter';
import type { Rect } from './spec';


interface StageColours {
  a: string;
  b: string;
  c: string;
  glow: string;
  dark: string;
  pattern: string;
}

const STAGES: Record<'lab' | 'deep' | 'night', StageColours> = {
  lab: { a: '#094a50', b: '#0d6366', c: '#16807a', glow: '#6fe6c6', dark: '#032a2e', pattern: '#d8fff0' },
  deep: { a: '#2a7a73', b: '#0d3a3c', c: '#030c0e', glow: '#8fe3cf', dark: '#020a0b', pattern: '#bdf3e6' },
  night: { a: '#2a1a42', b: '#170f26', c: '#07040f', glow: '#6a3f9a', dark: '#040208', pattern: '#cdb3ff' },
};

function stageColours(L: ResolvedLook): StageColours {
  if (L.stage === 'custom') {
    const p = L.pal;
    return { a: p.bg1, b: darken(p.bg1, 0.04), c: p.bg2, glow: p.accent, dark: darken(p.bg2, 0.1), pattern: '#ffffff' };
  }
  const s = STAGES[L.stage];
  const turn = (c: string) => shiftHsl(c, L.hue);
  return { a: turn(s.a), b: turn(s.b), c: turn(s.c), glow: turn(s.glow), dark: turn(s.dark), pattern: turn(s.pattern) };
}

function vertical(g: Ctx2D, w: number, h: number, stops: [number, string][]): void {
  const gr = g.createLinearGradient(0, 0, 0, h);
  for (const [at, c] of stops) gr.addColorStop(at, c);
  g.fillStyle = gr;
  g.fillRect(0, 0, w, h);
}

function lightAt(g: Ctx2D, w: number, h: number, L: ResolvedLook, colour: string, strength: number): void {
  const x = L.light[0] * w;
  const y = L.light[1] * h;
  const r = 0.8 * Math.max(w, h);
  const gr = g.createRadialGradient(x, y, 0, x, y, r);
  gr.addColorStop(0, withAlpha(colour, strength));
  gr.addColorStop(1, withAlpha(colour, 0));
  g.fillStyle = gr;
  g.fillRect(0, 0, w, h);
}

function vignette(g: Ctx2D, w: number, h: number, colour: string, strength: number): void {
  const gr = g.createRadialGradient(w / 2, h / 2, 0.34 * Math.min(w, h), w / 2, h / 2, 0.75 * Math.max(w, h));
  gr.addColorStop(0, withAlpha(colour, 0));
  gr.addColorStop(1, withAlpha(colour, strength));
  g.fillStyle = gr;
  g.fillRect(0, 0, w, h);
}

function grain(g: Ctx2D, w: number, h: number, seed: number, amount: number): void {
  const rand = seededRandom(seed + 5);
  const n = Math.round((w * h) / 900);
  const side = Math.max(1, Math.min(w, h) / 720);
  const white = new Path2D();
  const black = new Path2D();
  for (let i = 0; i < n; i++) {
    const x = rand() * w;
    const y = rand() * h;
    (rand() < 0.5 ? white : black).rect(x, y, side, side);
  }
  g.fillStyle = `rgba(255,255,255,${0.05 * amount})`;
  g.fill(white);
  g.fillStyle = `rgba(0,0,0,${0.06 * amount})`;
  g.fill(black);
}

// Lines every `step` px, every `every`-th at full alpha and the rest at `rest` of it.
function gridLines(g: Ctx2D, w: number, h: number, step: number, width: number, colour: string, every: number, rest: number): void {
  if (!(step >= 2)) return;
  const strong = new Path2D();
  const weak = new Path2D();
  for (let k = 1; k * step < w; k++) {
    const p = k % every === 0 ? strong : weak;
    p.moveTo(k * step, 0);
    p.lineTo(k * step, h);
  }
  for (let k = 1; k * step < h; k++) {
    const p = k % every === 0 ? strong : weak;
    p.moveTo(0, k * step);
    p.lineTo(w, k * step);
  }
  g.lineWidth = width;
  g.strokeStyle = colour;
  g.stroke(strong);
  g.globalAlpha = rest;
  g.stroke(weak);
  g.globalAlpha = 1;
}

function stagePattern(g: Ctx2D, w: number, h: number, L: ResolvedLook, colour: string, s: number): void {
  const short = Math.min(w, h);
  const long = Math.max(w, h);
  const c = short / 9;
  const cx = w / 2;
  const cy = h / 2;
  const k = 0.06 / Math.pow(0.5 * long, 2);
  const push = (x: number, y: number): [number, number] => {
    const dx = x - cx;
    const dy = y - cy;
    const f = 1 + k * (dx * dx + dy * dy);
    return [cx + dx * f, cy + dy * f];
  };
  g.globalAlpha = 0.07;
  g.strokeStyle = colour;
  g.fillStyle = colour;
  g.lineWidth = Math.max(1, 1.7 * s);
  g.lineCap = 'round';
  g.lineJoin = 'round';
  const p = new Path2D();
  switch (L.pattern) {
    case 'hex': {
      const dx = Math.sqrt(3) * c;
      const dy = 1.5 * c;
      for (let row = -1; row * dy < h + dy; row++) {
        for (let col = -1; col * dx < w + dx; col++) {
          const x0 = col * dx + (row % 2 ? dx / 2 : 0);
          const y0 = row * dy;
          for (let i = 0; i <= 6; i++) {
            const a = ((30 + 60 * i) * Math.PI) / 180;
            const [x, y] = push(x0 + c * Math.cos(a), y0 + c * Math.sin(a));
            if (i === 0) p.moveTo(x, y);
            else p.lineTo(x, y);
          }
        }
      }
      g.stroke(p);
      break;
    }
    case 'dots': {
      const step = 0.62 * c;
      const u = Math.max(1, s);
      let col = 0;
      for (let x = 0; x < w + step; x += step, col++) {
        let row = 0;
        for (let y = 0; y < h + step; y += step, row++) {
          const [px, py] = push(x, y);
          const r = (col + row) % 4 === 0 ? 2.6 * u : 1.8 * u;
          p.moveTo(px + r, py);
          p.arc(px, py, r, 0, Math.PI * 2);
        }
      }
      g.fill(p);
      break;
    }
    case 'contour': {
      const rand = seededRandom(L.seed);
      const lx = L.light[0] * w;
      const ly = L.light[1] * h;
      for (let ring = 1; ring <= 12; ring++) {
        const phase = 6.28 * rand();
        for (let i = 0; i < 91; i++) {
          const a = (i / 90) * Math.PI * 2;
          const r = 0.085 * long * ring * (1 + 0.05 * Math.sin(3 * a + phase) + 0.03 * Math.sin(5 * a - phase));
          const [x, y] = push(lx + r * Math.cos(a), ly + 0.82 * r * Math.sin(a));
          if (i === 0) p.moveTo(x, y);
          else p.lineTo(x, y);
        }
        p.closePath();
      }
      g.stroke(p);
      break;
    }
    case 'ticks': {
      const step = 0.9 * c;
      const half = 7 * s;
      for (let x = step / 2; x < w; x += step)
        for (let y = step / 2; y < h; y += step) {
          const [px, py] = push(x, y);
          p.moveTo(px - half, py);
          p.lineTo(px + half, py);
          p.moveTo(px, py - half);
          p.lineTo(px, py + half);
        }
      g.stroke(p);
      break;
    }
  }
  g.globalAlpha = 1;
}

function paintStage(g: Ctx2D, w: number, h: number, L: ResolvedLook, s: number): void {
  const sc = stageColours(L);
  const long = Math.max(w, h);
  let gr: CanvasGradient;
  if (L.stage === 'night') {
    const x = L.light[0] * w;
    const y = 0.9 * L.light[1] * h;
    gr = g.createRadialGradient(x, y, 0, x, y, 0.9 * long);
    gr.addColorStop(0, L.ink);
    gr.addColorStop(0.45, darken(L.ink, 0.07));
    gr.addColorStop(1, darken(L.ink, 0.16));
  } else {
    gr = L.stage === 'deep' ? g.createLinearGradient(0, 0, 0.08 * w, h) : g.createLinearGradient(0, h, w, 0);
    gr.addColorStop(0, sc.a);
    gr.addColorStop(0.5, sc.b);
    gr.addColorStop(1, sc.c);
  }
  g.fillStyle = gr;
  g.fillRect(0, 0, w, h);
  lightAt(g, w, h, L, sc.glow, 0.32);
  stagePattern(g, w, h, L, sc.pattern, s);
  vignette(g, w, h, sc.dark, L.stage === 'lab' ? 0.2 : 0.5);
  grain(g, w, h, L.seed, 1);
}

// Paints one background of w x h at the origin, uncached.
export function paintLookBackground(g: Ctx2D, width: number, height: number, L: ResolvedLook): void {
  const w = width;
  const h = height;
  if (!(w >= 1) || !(h >= 1)) return;
  const short = Math.min(w, h);
  const long = Math.max(w, h);
  const s = short / 1080;
  const light = L.tone === 'light';
  const { bg1, bg2, ink, accent } = L.pal;
  g.save();
  g.globalAlpha = 1;
  g.globalCompositeOperation = 'source-over';
  const plainBase = () => vertical(g, w, h, [[0, bg1], [1, darken(bg1, 0.02)]]);
  const gridLight = () => lightAt(g, w, h, L, light ? '#ffffff' : lighten(bg1, 0.1), 0.35);
  switch (L.bg) {
    case 'plain':
      plainBase();
      if (light) lightAt(g, w, h, L, '#ffffff', 0.5);
      else lightAt(g, w, h, L, lighten(bg1, 0.12), 0.35);
      grain(g, w, h, L.seed, 0.5);
      break;
    case 'gradient': {
      const gr = g.createLinearGradient(0, 0, w, h);
      gr.addColorStop(0, bg1);
      gr.addColorStop(1, bg2);
      g.fillStyle = gr;
      g.fillRect(0, 0, w, h);
      lightAt(g, w, h, L, accent, light ? 0.14 : 0.18);
      grain(g, w, h, L.seed, 0.6);
      break;
    }
    case 'grid':
      plainBase();
      gridLight();
      gridLines(g, w, h, Math.round(short / 14), Math.max(1, 1.5 * s), withAlpha(ink, light ? 0.07 : 0.06), 4, 0.55);
      grain(g, w, h, L.seed, 0.4);
      break;
    case 'dots': {
      plainBase();
      gridLight();
      const step = Math.round(short / 14);
      const r = Math.max(1.2, 2.4 * s);
      const p = new Path2D();
      for (let x = step; x < w; x += step)
        for (let y = step; y < h; y += step) {
          p.moveTo(x + r, y);
          p.arc(x, y, r, 0, Math.PI * 2);
        }
      g.fillStyle = withAlpha(ink, light ? 0.16 : 0.14);
      if (step >= 2) g.fill(p);
      grain(g, w, h, L.seed, 0.4);
      break;
    }
    case 'paper': {
      vertical(g, w, h, [[0, '#f5f0e4'], [1, '#ece4d2']]);
      const rand = seededRandom(L.seed + 3);
      const n = Math.round((w * h) / 2600);
      const dark = new Path2D();
      const pale = new Path2D();
      for (let i = 0; i < n; i++) {
        const x = rand() * w;
        const y = rand() * h;
        const len = (4 + 14 * rand()) * s;
        const a = rand() * Math.PI * 2;
        const p = rand() < 0.5 ? dark : pale;
        p.moveTo(x, y);
        p.lineTo(x + Math.cos(a) * len, y + Math.sin(a) * len);
      }
      g.lineWidth = Math.max(0.6, s);
      g.lineCap = 'round';
      g.strokeStyle = 'rgba(120,100,70,0.05)';
      g.stroke(dark);
      g.strokeStyle = 'rgba(255,255,255,0.18)';
      g.stroke(pale);
      grain(g, w, h, L.seed, 0.7);
      vignette(g, w, h, '#8a7350', 0.16);
      break;
    }
    case 'blueprint':
      vertical(g, w, h, [[0, '#11467f'], [1, '#0a2c55']]);
      lightAt(g, w, h, L, '#4f8fd6', 0.25);
      gridLines(g, w, h, Math.round(short / 16), Math.max(1, 1.4 * s), 'rgba(220,236,255,0.16)', 5, 0.5);
      grain(g, w, h, L.seed, 0.5);
      vignette(g, w, h, '#06203f', 0.35);
      break;
    case 'chalk': {
      vertical(g, w, h, [[0, '#2b4038'], [1, '#1f2f29']]);
      const rand = seededRandom(L.seed + 9);
      for (let i = 0; i < 9; i++) {
        const x = rand() * w;
        const y = rand() * h;
        const r = (0.15 + 0.3 * rand()) * long;
        const gr = g.createRadialGradient(x, y, 0, x, y, r);
        gr.addColorStop(0, 'rgba(255,255,255,0.045)');
        gr.addColorStop(1, 'rgba(255,255,255,0)');
        g.fillStyle = gr;
        g.fillRect(0, 0, w, h);
      }
      grain(g, w, h, L.seed, 1.2);
      vignette(g, w, h, '#101a16', 0.4);
      break;
    }
    case 'studio': {
      const top = light ? lighten(bg1, 0.03) : lighten(bg1, 0.06);
      const floor = light ? darken(bg2, 0.03) : darken(bg2, 0.02);
      vertical(g, w, h, [[0, top], [0.62, darken(top, 0.03)], [0.74, floor], [1, darken(floor, 0.04)]]);
      const gr = g.createRadialGradient(w / 2, 0.32 * h, 0, w / 2, 0.32 * h, 0.6 * long);
      gr.addColorStop(0, `rgba(255,255,255,${light ? 0.65 : 0.1})`);
      gr.addColorStop(1, 'rgba(255,255,255,0)');
      g.fillStyle = gr;
      g.fillRect(0, 0, w, h);
      grain(g, w, h, L.seed, 0.4);
      vignette(g, w, h, light ? '#5a6478' : '#000000', light ? 0.12 : 0.4);
      break;
    }
    default:
      paintStage(g, w, h, L, s);
  }
  g.restore();
}

interface Cached {
  key: string;
  c: AnyCanvas;
}
const cache: Cached[] = [];

function cachedBackground(w: number, h: number, L: ResolvedLook): AnyCanvas | null {
  const key = [w, h, L.id, L.bg, L.tone, L.pal.bg1, L.pal.accent, L.seed].join('|');
  const hit = cache.find((e) => e.key === key);
  if (hit) return hit.c;
  const c = makeCanvas(w, h);
  const g = c.getContext('2d') as Ctx2D | null;
  if (!g) return null;
  paintLookBackground(g, w, h, L);
  if (cache.length > 24) cache.shift();
  cache.push({ key, c });
  return c;
}

export function clearBackgroundCache(): void {
  cache.length = 0;
}

const wrap = (v: number, m: number) => ((v % m) + m) % m;

export function drawLookBackground(g: Ctx2D, rect: Rect, L: ResolvedLook, t: number): void {
  if (L.bg === 'video' || !(rect.w >= 2) || !(rect.h >= 2)) return;
  const w = Math.round(rect.w);
  const h = Math.round(rect.h);
  const bg = cachedBackground(w, h, L);
  if (!bg) return;
  g.save();
  g.globalCompositeOperation = 'source-over';
  g.drawImage(bg as CanvasImageSource, rect.x, rect.y, rect.w, rect.h);
  const stageLike = L.bg === 'chalk' || !['plain', 'gradient', 'grid', 'dots', 'paper', 'blueprint', 'studio'].includes(L.bg);
  if (stageLike) {
    const rand = seededRandom(L.seed + 11);
    const u = Math.min(rect.w, rect.h) / 1080;
    const dir = L.bg === 'stage' && L.stage === 'deep' ? -1 : 1;
    const time = Number.isFinite(t) ? t : 0;
    g.fillStyle = '#ffffff';
    for (let i = 0; i < 14; i++) {
      const a = rand();
      const b = rand();
      const c = rand();
      const d = 6.28 * rand();
      const x = rect.x + wrap((1.2 * a - 0.1) * rect.w + 22 * c * u * Math.sin(0.4 * time + d), 1.2 * rect.w) - 0.1 * rect.w;
      const y = rect.y + wrap(1.2 * b * rect.h - dir * 14 * c * u * time, 1.2 * rect.h) - 0.1 * rect.h;
      g.globalAlpha = (0.05 + 0.1 * c) * (0.6 + 0.4 * Math.sin(1.3 * time + d));
      g.beginPath();
      g.arc(x, y, (1.5 + 3 * c) * u, 0, Math.PI * 2);
      g.fill();
    }
  }
  g.restore();
}
