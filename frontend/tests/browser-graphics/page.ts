// Entry points that the graphics checks, the desktop check and the benchmark call through page.evaluate.
// The faces the app registers, the scripts' fall-backs among them.
import '../../src/graphics/fontfaces';
import '../../src/theme/fonts';
import { GRAPHICS_FONTS } from '../../src/graphics/fonts';
import { clearBackgroundCache, drawLookBackground } from '../../src/graphics/backgrounds';
import { setCurrentLook } from '../../src/graphics/current';
import { clearBackdropPictures, drawBackdrop, motionColours } from '../../src/graphics/backdrops';
import { graphicContext, drawInfographic } from '../../src/graphics/infographics';
import { drawFadingText, bodyFont } from '../../src/graphics/lettering';
import { resolveLook, type GraphicsStyle } from '../../src/graphics/looks';
import { drawMotionGraphic } from '../../src/graphics/motion';
import { setTextLayer } from '../../src/graphics/fasttype';
import { drawCard } from '../../src/graphics/painter';
import { drawSpokenWords, drawTitleWord, type SceneColours, type SpokenWord, type WordBox } from '../../src/graphics/spoken';
import { lowerThirdHeight } from '../../src/graphics/textkinds';
import type { GraphicSpec, Rect } from '../../src/graphics/spec';
import { setFilterDisabled } from '../../src/render/picture';
import { clearSprites, spriteCount } from '../../src/graphics/sprites';
import { drawGraphicClip } from '../../src/gfx/drawclip';
import { graphicFaults } from '../../src/gfx/readable';
import { families, samples, type BenchJob } from './families';
import './stage';
import './placement';
import { base64, hash } from './pixels';

export interface Job {
  W: number;
  H: number;
  t: number;
  dur?: number;
  what: 'graphic' | 'background' | 'card' | 'label' | 'spoken' | 'title' | 'backdrop' | 'clip';
  // A face zone in frame pixels, for graphics clips drawn beside the speaker.
  zone?: { x0: number; x1: number; y0: number; y1: number } | null;
  spec?: GraphicSpec;
  style?: GraphicsStyle;
  seed?: number;
  rect?: Rect;
  layer?: 'all' | 'big' | 'small';
  noFilter?: boolean;
  // The colour the footage is filled with under graphics that draw over it.
  footage?: string;
  progress?: number;
  card?: { w: number; h: number };
  label?: { text: string; colour: string; size: number };
  words?: SpokenWord[];
  wordStyle?: string;
  colours?: SceneColours;
  box?: WordBox;
  text?: string;
  backdrop?: string;
  pixels?: boolean;
}

const canvases = new Map<string, HTMLCanvasElement>();
function canvasOf(W: number, H: number): HTMLCanvasElement {
  const key = `${W}x${H}`;
  let c = canvases.get(key);
  if (!c) {
    c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    canvases.set(key, c);
  }
  return c;
}

// Draws one job on the frame the way the graphics placement will: the look's background over the
// footage, then the painter.
export function paint(g: CanvasRenderingContext2D, job: Job, under?: CanvasImageSource): void {
  const { W, H, t } = job;
  const dur = job.dur ?? 6;
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.globalAlpha = 1;
  g.globalCompositeOperation = 'source-over';
  if (under) g.drawImage(under, 0, 0, W, H);
  else {
    g.fillStyle = job.footage ?? '#203040';
    g.fillRect(0, 0, W, H);
  }
  const look = resolveLook(job.style ?? { look: 'norvel' }, job.seed ?? 7);
  setCurrentLook(look, Math.min(W, H));
  const rect = job.rect ?? { x: 0, y: 0, w: W, h: H };
  switch (job.what) {
    case 'background':
      drawLookBackground(g, rect, look, t);
      break;
    case 'graphic': {
      const spec = job.spec!;
      setTextLayer(job.layer ?? 'all');
      try {
        if (!drawMotionGraphic(g, W, H, t, dur, spec, look, (cy) => cy)) {
          drawLookBackground(g, rect, look, t);
          const gc = graphicContext(W, H, look, t, dur);
          const r = spec.kind === 'lower' ? { x: 0.06 * W, y: 0.94 * H - lowerThirdHeight(spec, gc.S), w: 0.6 * W, h: lowerThirdHeight(spec, gc.S) } : rect;
          drawInfographic(g, spec, r, gc);
        }
      } finally {
        setTextLayer('all');
      }
      break;
    }
    case 'clip':
      // The compositor's own painter, with a placement that leaves the panel where it asks.
      drawGraphicClip(g, W, H, t, { id: 'g', kind: 'gfx', at: 0, dur, gfx: job.spec! }, job.style ?? null, (cy, h) => cy - h / 2, job.zone ?? null);
      break;
    case 'card':
      drawLookBackground(g, rect, look, t);
      drawCard(g, W / 2, H / 2, job.card!.w, job.card!.h, job.progress ?? 1, look, look.pal.accent);
      break;
    case 'label':
      drawLookBackground(g, rect, look, t);
      drawFadingText(g, job.label!.text, W / 2, H / 2, 1, bodyFont(job.label!.size, 700), job.label!.colour, 'center', false);
      break;
    case 'spoken':
      drawSpokenWords(g, W, H, job.words ?? [], job.wordStyle ?? 'pop', t, job.colours ?? { ink: '#ffffff', accent: '#ffd84d', light: false }, job.box ?? { x: 0.1 * W, y: 0.3 * H, w: 0.8 * W, h: 0.4 * H, align: 'center' });
      break;
    case 'title':
      drawTitleWord(g, W, H, job.text ?? '', t, job.colours ?? { ink: '#ffffff', accent: '#ffd84d', light: false });
      break;
    case 'backdrop':
      drawBackdrop(g, W, H, job.backdrop ?? 'satin', motionColours({ backdrop: job.backdrop as never }, look, false), false, t);
      break;
  }
}

function render(job: Job) {
  const c = canvasOf(job.W, job.H);
  const g = c.getContext('2d', { willReadFrequently: true })!;
  // Pictures painted with the filter must not stand in for ones painted without it, and back.
  const fresh = () => {
    clearBackdropPictures();
    clearBackgroundCache();
  };
  if (job.noFilter) fresh();
  setFilterDisabled(!!job.noFilter);
  try {
    paint(g, job);
  } finally {
    setFilterDisabled(false);
    if (job.noFilter) fresh();
  }
  const data = g.getImageData(0, 0, job.W, job.H).data;
  return { hash: hash(data), pixels: job.pixels ? base64(data) : undefined };
}

// A PNG of one job, for looking at.
function snapshot(job: Job): string {
  render(job);
  return canvasOf(job.W, job.H).toDataURL('image/png');
}

async function fonts() {
  await Promise.all(GRAPHICS_FONTS.map((f) => document.fonts.load(f, 'Aa1').catch(() => [])));
  const g = canvasOf(8, 8).getContext('2d')!;
  const sample = 'Hamburgefonstiv 0123';
  return GRAPHICS_FONTS.map((font) => {
    const family = /"([^"]+)"/.exec(font)![1];
    const faces = [...document.fonts].filter((f) => f.family.replace(/"/g, '') === family && f.status === 'loaded');
    g.font = font;
    const own = g.measureText(sample).width;
    // what the same text would be drawn in without the face: a generic fallback of the same
    // kind can share its widths (a monospace face against the system's monospace)
    g.font = font.replace(/"[^"]+"/, '"No Such Face"');
    const fallback = g.measureText(sample).width;
    return { font, check: document.fonts.check(font, sample), faces: faces.length, differs: Math.abs(own - fallback) > 1 };
  });
}

// Draws each family's jobs frame by frame: fps over the whole run, the worst mean of ten frames,
// fps once entrances are over, and the first paint of each background.
async function bench(W: number, H: number, frames: number) {
  await fonts();
  const c = canvasOf(W, H);
  const g = c.getContext('2d', { willReadFrequently: false })!;
  const footage = document.createElement('canvas');
  footage.width = W;
  footage.height = H;
  const fg = footage.getContext('2d')!;
  const grad = fg.createLinearGradient(0, 0, W, H);
  grad.addColorStop(0, '#345');
  grad.addColorStop(1, '#c96');
  fg.fillStyle = grad;
  fg.fillRect(0, 0, W, H);
  const out: { family: string; fps: number; worst10: number; worstAt: string; settledFps: number | null; frames: number }[] = [];
  const firstPaint: Record<string, number> = {};
  for (const bg of ['stage', 'plain', 'gradient', 'grid', 'dots', 'paper', 'blueprint', 'chalk', 'studio']) {
    const look = resolveLook({ look: 'norvel', bg }, 101);
    const s = performance.now();
    drawLookBackground(g, { x: 0, y: 0, w: W, h: H }, look, 0);
    g.getImageData(0, 0, 1, 1);
    firstPaint[bg] = performance.now() - s;
  }
  for (const backdrop of ['silk', 'night', 'beam', 'satin']) {
    const s = performance.now();
    drawBackdrop(g, W, H, backdrop, motionColours({ backdrop: backdrop as never }, resolveLook(null, 1), false), false, 0);
    g.getImageData(0, 0, 1, 1);
    firstPaint[`backdrop ${backdrop}`] = performance.now() - s;
  }
  for (const fam of families()) {
    const times: number[] = [];
    const names: string[] = [];
    const settled: number[] = [];
    const jobs: BenchJob[] = fam.jobs;
    for (const job of jobs) {
      // Warm the picture caches at this size, as the preview has by the time it plays.
      paint(g, { ...job, W, H, t: 0 }, footage);
      g.getImageData(0, 0, 1, 1);
      for (let i = 0; i < frames; i++) {
        const t = (i / frames) * job.dur;
        const s = performance.now();
        paint(g, { ...job, W, H, t }, footage);
        g.getImageData(0, 0, 1, 1);
        const ms = performance.now() - s;
        times.push(ms);
        names.push(job.name);
        if (t >= fam.settledAfter) settled.push(ms);
      }
    }
    let worst = 0;
    let worstAt = '';
    for (let i = 0; i + 10 <= times.length; i++) {
      const mean = times.slice(i, i + 10).reduce((a, b) => a + b, 0) / 10;
      if (mean > worst) {
        worst = mean;
        worstAt = names[i];
      }
    }
    const total = times.reduce((a, b) => a + b, 0);
    out.push({
      family: fam.name,
      frames: times.length,
      fps: (1000 * times.length) / total,
      worst10: worst,
      worstAt,
      settledFps: settled.length ? (1000 * settled.length) / settled.reduce((a, b) => a + b, 0) : null,
    });
  }
  return { families: out, firstPaint };
}

declare global {
  interface Window {
    gfx: { render: typeof render; snapshot: typeof snapshot; fonts: typeof fonts; bench: typeof bench; samples: typeof samples; sprites: typeof sprites; faults: typeof graphicFaults };
  }
}

(window as any).timeJob = (job: Job, ts: number[]) => { setFilterDisabled(!!job.noFilter); const c = canvasOf(job.W, job.H); const g = c.getContext('2d')!; return ts.map((t) => { const s = performance.now(); paint(g, { ...job, t }); g.getImageData(0, 0, 1, 1); return +(performance.now() - s).toFixed(1); }); };
// How many sprites a job leaves cached, drawn from an empty cache.
function sprites(job: Job): number {
  clearSprites();
  render(job);
  return spriteCount();
}

window.gfx = { render, snapshot, fonts, bench, samples, sprites, faults: graphicFaults };
void fonts().then(() => document.body.setAttribute('data-ready', '1'));
