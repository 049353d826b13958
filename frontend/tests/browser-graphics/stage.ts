// Entry points of the WebGL stage's checks and benchmark: device shots and object scenes drawn
// onto a 2D canvas, with what each put where.
import { drawObjectScene } from '../../src/graphics/stage/objectscene';
import { drawDeviceShot, forceBlurSamples, lastShot, screenPoint, setBlurSamples, stageRatio, type DeviceShotSpec } from '../../src/graphics/stage/shot';
import { resetStage, stageContext, stageInfo } from '../../src/graphics/stage/gl';
import { projectPoint } from '../../src/graphics/stage/matrix';
import { themeFromMedia } from '../../src/graphics/stage/theme';
import { registerGraphicsHooks } from '../../src/graphics/hooks';
import { composeFrame } from '../../src/render/compose';
import { keyAvailable } from '../../src/render/colourpass';
import type { Timeline } from '../../src/edit/model';
import { base64, hash } from './pixels';

export interface Picture {
  w: number;
  h: number;
  fill: string;
  // [x, y, w, h, colour] in fractions of the picture.
  marks?: [number, number, number, number, string][];
}

export interface ShotJob {
  W: number;
  H: number;
  t: number;
  foot?: number;
  dur?: number;
  spec: DeviceShotSpec;
  picture: Picture;
  samples?: number;
  maxSamples?: number;
  // Screen points (fractions across and down) to project onto the frame.
  points?: [number, number][];
  pixels?: boolean;
}

export interface SceneJob {
  W: number;
  H: number;
  t: number;
  dur?: number;
  scene: unknown;
  seed?: number;
  pixels?: boolean;
}

const pictures = new Map<string, HTMLCanvasElement>();
function pictureOf(p: Picture): HTMLCanvasElement {
  const key = JSON.stringify(p);
  let c = pictures.get(key);
  if (!c) {
    c = document.createElement('canvas');
    c.width = p.w;
    c.height = p.h;
    const g = c.getContext('2d')!;
    g.fillStyle = p.fill;
    g.fillRect(0, 0, p.w, p.h);
    for (const [x, y, w, h, colour] of p.marks ?? []) {
      g.fillStyle = colour;
      g.fillRect(x * p.w, y * p.h, w * p.w, h * p.h);
    }
    pictures.set(key, c);
  }
  return c;
}

const frames = new Map<string, HTMLCanvasElement>();
function frameOf(W: number, H: number): CanvasRenderingContext2D {
  const key = `${W}x${H}`;
  let c = frames.get(key);
  if (!c) {
    c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    frames.set(key, c);
  }
  const g = c.getContext('2d', { willReadFrequently: true })!;
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.globalAlpha = 1;
  g.globalCompositeOperation = 'source-over';
  // Magenta: whatever a shot leaves undrawn shows.
  g.fillStyle = '#ff00ff';
  g.fillRect(0, 0, W, H);
  return g;
}

function drawShot(g: CanvasRenderingContext2D, job: ShotJob): boolean {
  const p = pictureOf(job.picture);
  forceBlurSamples(job.samples ?? 0);
  setBlurSamples(job.maxSamples ?? 10);
  try {
    return drawDeviceShot(g, job.W, job.H, job.t, job.foot ?? job.t, { img: p, w: p.width, h: p.height }, job.spec, job.dur ?? 6);
  } finally {
    forceBlurSamples(0);
    setBlurSamples(10);
  }
}

function shot(job: ShotJob) {
  const g = frameOf(job.W, job.H);
  const ok = drawShot(g, job);
  const rec = lastShot();
  const points =
    ok && rec
      ? (job.points ?? []).map(([u, v]) => {
          const q = projectPoint(rec.viewProj, screenPoint(rec.mesh, rec.model, u, v), job.W, job.H);
          return [q.x, q.y];
        })
      : [];
  const data = g.getImageData(0, 0, job.W, job.H).data;
  return { ok, hash: hash(data), pixels: job.pixels ? base64(data) : undefined, points, samples: rec?.samples ?? 0, ratio: rec?.ratio ?? 0 };
}

function scene(job: SceneJob) {
  const g = frameOf(job.W, job.H);
  const ok = drawObjectScene(g, job.W, job.H, job.t, job.dur ?? 6, job.scene, job.seed ?? 0);
  const data = g.getImageData(0, 0, job.W, job.H).data;
  return { ok, hash: hash(data), pixels: job.pixels ? base64(data) : undefined };
}

// A PNG of a shot or a scene, for looking at.
function snapshot(job: ShotJob | SceneJob): string {
  const g = frameOf(job.W, job.H);
  if ('scene' in job) drawObjectScene(g, job.W, job.H, job.t, job.dur ?? 6, job.scene, job.seed ?? 0);
  else drawShot(g, job);
  return (g.canvas as HTMLCanvasElement).toDataURL('image/png');
}

// Shots with WebGL taken away: what each answers and how often a WebGL context was asked for.
function withoutWebgl(job: ShotJob, tries: number) {
  resetStage();
  let asked = 0;
  const kinds = [HTMLCanvasElement.prototype, ...(typeof OffscreenCanvas !== 'undefined' ? [OffscreenCanvas.prototype] : [])];
  const saved = kinds.map((k) => k.getContext);
  kinds.forEach((k, i) => {
    (k as { getContext: unknown }).getContext = function (this: unknown, type: string, ...rest: unknown[]) {
      if (/webgl/.test(type)) {
        asked++;
        return null;
      }
      return (saved[i] as (...a: unknown[]) => unknown).call(this, type, ...rest);
    };
  });
  try {
    const answers: boolean[] = [];
    for (let i = 0; i < tries; i++) answers.push(drawShot(frameOf(job.W, job.H), { ...job, t: job.t + i * 0.1 }));
    return { answers, asked, info: stageInfo() };
  } finally {
    kinds.forEach((k, i) => ((k as { getContext: unknown }).getContext = saved[i]));
    resetStage();
  }
}

// Draws a shot, then `losses` times loses the context and draws twice more: what each answers.
function losing(job: ShotJob, losses = 1) {
  resetStage();
  const answers = [drawShot(frameOf(job.W, job.H), job)];
  for (let i = 0; i < losses; i++) {
    stageContext()?.getExtension('WEBGL_lose_context')?.loseContext();
    answers.push(drawShot(frameOf(job.W, job.H), job));
    answers.push(drawShot(frameOf(job.W, job.H), job));
  }
  const info = stageInfo();
  resetStage();
  return { answers, info };
}

// The theme of a picture given as a fill and marks, loaded from its PNG address.
function theme(p: Picture) {
  return themeFromMedia(pictureOf(p).toDataURL('image/png'), 'image');
}

// Frames of a shot or a scene drawn one after another: the mean frames per second and the
// renderer the stage ran on. A shot's `samples` forces its motion-blur samples (an export);
// `preview` draws as the playing preview does (one sample, pixel ratio 1).
function bench(job: ShotJob | SceneJob, frames: number, preview: boolean) {
  const g = frameOf(job.W, job.H);
  const dur = job.dur ?? 6;
  const draw = (t: number) => {
    if ('scene' in job) {
      setBlurSamples(preview ? 1 : 10);
      drawObjectScene(g, job.W, job.H, t, dur, job.scene, job.seed ?? 0);
      setBlurSamples(10);
    } else drawShot(g, { ...job, t, foot: t, maxSamples: preview ? 1 : 10 });
    g.getImageData(0, 0, 1, 1);
  };
  draw(0.5);
  const start = performance.now();
  for (let i = 0; i < frames; i++) draw(0.5 + (i / frames) * (dur - 1));
  const ms = performance.now() - start;
  const gl = stageContext();
  const ext = gl?.getExtension('WEBGL_debug_renderer_info');
  const renderer = gl ? String(gl.getParameter(ext ? ext.UNMASKED_RENDERER_WEBGL : gl.RENDERER)) : 'none';
  const rec = lastShot();
  return { fps: (1000 * frames) / ms, samples: 'scene' in job ? 1 : rec?.samples ?? 0, ratio: 'scene' in job ? (preview ? 1 : stageRatio(job.W, job.H)) : rec?.ratio ?? 0, renderer, engine: navigator.userAgent };
}

// One compositor frame holding both WebGL users: the main clip presented on a phone (the stage)
// under an overlay whose green is keyed out (the colour pass), leaving a red square. Answers how
// many pixels show the square, the key colour and the phone's screen.
function keyedFrame(W: number, H: number) {
  registerGraphicsHooks();
  const screen = pictureOf({ w: 390, h: 844, fill: '#3060c0' });
  const keyed = pictureOf({ w: 640, h: 360, fill: '#00ff00', marks: [[0.05, 0.1, 0.2, 0.3, '#ff0000']] });
  const tl: Timeline = {
    duration: 6,
    tracks: [
      { id: 'main', kind: 'video', name: 'Your video', clips: [{ id: 'a', kind: 'main', src: 'a', in: 0, at: 0, dur: 6, fx: { present: { kind: 'phone', stage: 'studio', bg: '#101117', glow: '#c0fc48' } } }] },
      { id: 'over', kind: 'video', name: 'Overlay', clips: [{ id: 'k', kind: 'video', src: 'k', in: 0, at: 0, dur: 6, fx: { key: { color: '#00ff00', similarity: 0.4, smooth: 0.08, spill: 0.1 } } }] },
    ],
  };
  const pics: Record<string, { img: CanvasImageSource; w: number; h: number }> = { a: { img: screen, w: 390, h: 844 }, k: { img: keyed, w: 640, h: 360 } };
  const g = frameOf(W, H);
  composeFrame(g, W, H, 2, { tl, opts: {}, phrases: [], srcDur: 60, faces: null, frame: (clip) => pics[clip.src ?? ''] ?? null });
  const d = g.getImageData(0, 0, W, H).data;
  let red = 0;
  let green = 0;
  let screenBlue = 0;
  for (let i = 0; i < d.length; i += 4) {
    const [r, gg, b] = [d[i], d[i + 1], d[i + 2]];
    if (r > 200 && gg < 60 && b < 60) red++;
    if (gg > 200 && r < 80 && b < 80) green++;
    if (b > 150 && r < 110 && gg > 60 && gg < 140) screenBlue++;
  }
  return { red, green, screenBlue, keyed: keyAvailable(), shot: lastShot()?.drewGl ?? false };
}

export const stage = { shot, scene, snapshot, withoutWebgl, losing, theme, bench, keyedFrame, info: stageInfo };

declare global {
  interface Window {
    stage: typeof stage;
  }
}
window.stage = stage;
