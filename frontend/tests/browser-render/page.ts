// Entry points that the compositor's pixel checks and benchmark call through page.evaluate.
import '../../src/graphics/fontfaces';
import { loadFontsFor } from '../../src/graphics/fonts';
import { composeFrame, keyAvailable, layoutBoxes } from '../../src/render/compose';
import { filterWorks, setFilterDisabled } from '../../src/render/picture';
import { colourPassInfo } from '../../src/render/colourpass';
import { stage, startProfile, stopProfile } from '../../src/render/profile';
import type { ClipPicture, Ctx2D, FrameScene } from '../../src/render/scene';
import type { Timeline } from '../../src/edit/model';
import type { StyleOptions } from '../../src/edit/options';
import type { FaceTrack } from '../../src/media/faces';
import { decodeLogo } from '../../src/graphics/brand';
import { hooks, setGraphicsHooks } from '../../src/render/hooks';
import { buildTimeline } from '../../src/edit/build';
import { layoutCaptions } from '../../src/edit/captions';
import { presetOptions } from '../../src/edit/options';
import { splitSentences } from '../../src/edit/transcript';
import { captionCharLimit } from '../../src/graphics/captions';

const plainHooks = { ...hooks };

interface PictureSpec {
  w: number;
  h: number;
  fill: string;
  rects?: [number, number, number, number, string][];
}

export interface SceneSpec {
  W: number;
  H: number;
  t: number;
  tl: Timeline;
  opts?: StyleOptions;
  phrases?: FrameScene['phrases'];
  srcDur?: number;
  faces?: FaceTrack | null;
  pictures: Record<string, PictureSpec>;
  noFilter?: boolean;
  logo?: PictureSpec;
  // A graphic behind the speaker: the main clip's subject mask, and the graphic's fill colour.
  behind?: { mask: PictureSpec; fill: string; clip: string };
}

function picture(pictureSpec: PictureSpec): ClipPicture {
  const c = document.createElement('canvas');
  c.width = pictureSpec.w;
  c.height = pictureSpec.h;
  const g = c.getContext('2d')!;
  g.fillStyle = pictureSpec.fill;
  g.fillRect(0, 0, pictureSpec.w, pictureSpec.h);
  for (const [x, y, w, h, colour] of pictureSpec.rects ?? []) {
    g.fillStyle = colour;
    g.fillRect(x, y, w, h);
  }
  return { img: c, w: pictureSpec.w, h: pictureSpec.h };
}

async function compose(pictureSpec: SceneSpec) {
  const pics: Record<string, ClipPicture> = {};
  for (const [k, v] of Object.entries(pictureSpec.pictures)) pics[k] = picture(v);
  const opts: StyleOptions = { ...(pictureSpec.opts ?? {}) };
  if (pictureSpec.logo) {
    const c = picture(pictureSpec.logo).img as HTMLCanvasElement;
    const url = c.toDataURL('image/png');
    (opts.brand as Record<string, unknown>).logoUrl = url;
    await decodeLogo(url);
  }
  const scene: FrameScene = {
    tl: pictureSpec.tl,
    opts,
    phrases: pictureSpec.phrases ?? [],
    srcDur: pictureSpec.srcDur ?? 1000,
    faces: pictureSpec.faces ?? null,
    frame: (clip) => pics[clip.src ?? ''] ?? null,
  };
  const canvas = document.createElement('canvas');
  canvas.width = pictureSpec.W;
  canvas.height = pictureSpec.H;
  const g = canvas.getContext('2d', { willReadFrequently: true })!;
  setFilterDisabled(!!pictureSpec.noFilter);
  const placed: number[] = [];
  if (pictureSpec.behind) {
    const b = pictureSpec.behind;
    const mask = picture(b.mask);
    let layer = 'all';
    setGraphicsHooks({
      behindGraphicsAt: (sc, t) => {
        const tr = sc.tl.tracks.find((x) => x.kind === 'text')!;
        return tr.clips.filter((c) => c.id === b.clip && c.at <= t && t < c.at + c.dur).map((clip) => ({ track: tr, clip }));
      },
      subjectMaskAt: () => mask,
      setTextLayer: (l) => (layer = l),
      drawGraphicClip: (gg, W, H, _t, _tr, _c, _sc, place) => {
        if (layer !== 'big') return;
        placed.push(place(0.5 * H, 0.2 * H, 0, W) / H);
        gg.fillStyle = b.fill;
        gg.fillRect(0, 0, W, H);
      },
    });
  }
  try {
    composeFrame(g, pictureSpec.W, pictureSpec.H, pictureSpec.t, scene);
  } finally {
    setFilterDisabled(false);
    setGraphicsHooks(plainHooks);
  }
  const data = g.getImageData(0, 0, pictureSpec.W, pictureSpec.H).data;
  return { pixels: Array.from(data), boxes: layoutBoxes(), placed };
}

export interface BenchSetup {
  frames: number;
  W: number;
  H: number;
  // "element": a page canvas with the engine's default 2D context; "element-cpu": one asked for
  // `willReadFrequently` (kept in memory); "offscreen" and "offscreen-cpu" likewise for an
  // OffscreenCanvas with an opaque context, as the export draws into.
  canvas?: 'element' | 'element-cpu' | 'offscreen' | 'offscreen-cpu';
  // Adds a colour-keyed clip over the whole timeline (the WebGL colour pass on every frame).
  keyed?: boolean;
  // "decoded": the pictures as the export's decoding hands them over, RGBA put into one
  // canvas per clip, new pixels every frame (the put is timed apart, as the decode stage's);
  // "frames": I420 video frames as a decoder gives them, drawn as they are.
  pictures?: 'decoded' | 'frames';
  // Also runs the frames once more with the stage clock on: milliseconds per frame per stage.
  breakdown?: boolean;
  tweak?: Partial<StyleOptions>;
}

// A decoded frame as the decoders hand them over: I420, converted from a drawn canvas.
function i420Frame(c: HTMLCanvasElement): VideoFrame {
  const w = c.width;
  const h = c.height;
  const rgba = c.getContext('2d')!.getImageData(0, 0, w, h).data;
  const data = new Uint8Array((w * h * 3) / 2);
  const u0 = w * h;
  const v0 = u0 + (w * h) / 4;
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 4;
      const r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
      data[y * w + x] = Math.round(16 + 0.1826 * r + 0.6142 * g + 0.062 * b);
      if (!(x & 1) && !(y & 1)) {
        const k = (y / 2) * (w / 2) + x / 2;
        data[u0 + k] = Math.round(128 - 0.1006 * r - 0.3386 * g + 0.4392 * b);
        data[v0 + k] = Math.round(128 + 0.4392 * r - 0.3989 * g - 0.0403 * b);
      }
    }
  return new VideoFrame(data, { format: 'I420', codedWidth: w, codedHeight: h, timestamp: 0, colorSpace: { primaries: 'bt709', transfer: 'bt709', matrix: 'bt709', fullRange: false } });
}

function benchCanvas(kind: string, W: number, H: number): Ctx2D {
  const cpu = kind.endsWith('-cpu');
  if (kind.startsWith('offscreen')) return new OffscreenCanvas(W, H).getContext('2d', { alpha: false, willReadFrequently: cpu })!;
  const canvas = document.createElement('canvas');
  canvas.width = W;
  canvas.height = H;
  return canvas.getContext('2d', { willReadFrequently: cpu })!;
}

// Composes `frames` frames of a 10 s 1080p timeline (main video with a punch-in zoom and push,
// a 2 s cross-dissolve, bold captions with per-word timing, a hook title, the "punchy" look;
// optionally a colour-keyed clip on top) and answers frames per second, what ran and the stages.
async function bench(setup: BenchSetup) {
  const { frames, W, H } = setup;
  const canvasKind = setup.canvas ?? 'element';
  const paint = (tint: string | null) => {
    const c = document.createElement('canvas');
    c.width = 1920;
    c.height = 1080;
    const sg = c.getContext('2d', { willReadFrequently: true })!;
    const grad = sg.createLinearGradient(0, 0, 1920, 1080);
    grad.addColorStop(0, '#345');
    grad.addColorStop(1, '#c96');
    sg.fillStyle = grad;
    sg.fillRect(0, 0, 1920, 1080);
    for (let i = 0; i < 200; i++) {
      sg.fillStyle = `hsl(${(i * 37) % 360},60%,50%)`;
      sg.fillRect((i * 97) % 1900, (i * 53) % 1060, 40, 30);
    }
    if (tint) {
      sg.fillStyle = tint;
      sg.fillRect(0, 0, 1920, 1080);
    }
    return c;
  };
  // A speaker on a green screen: the key removes everything but the figure.
  const green = document.createElement('canvas');
  green.width = 1920;
  green.height = 1080;
  const gg = green.getContext('2d', { willReadFrequently: true })!;
  gg.fillStyle = '#00b140';
  gg.fillRect(0, 0, 1920, 1080);
  gg.fillStyle = '#d9a080';
  gg.beginPath();
  gg.ellipse(1500, 420, 140, 180, 0, 0, Math.PI * 2);
  gg.fill();
  gg.fillStyle = '#2b3f66';
  gg.fillRect(1300, 600, 400, 480);
  const kind = setup.pictures ?? 'decoded';
  const sources: Record<string, HTMLCanvasElement> = { a: paint(null), b: paint('rgba(0,80,160,0.4)'), k: green };
  const pics: Record<string, ClipPicture> = {};
  // Two pictures per clip, alternating, so that no frame draws what the one before it drew.
  const decoded: { canvas: OffscreenCanvas; g: OffscreenCanvasRenderingContext2D; data: ImageData[] }[] = [];
  for (const [key, c] of Object.entries(sources)) {
    if (kind === 'frames') {
      pics[key] = { img: i420Frame(c), w: 1920, h: 1080 };
      continue;
    }
    const canvas = new OffscreenCanvas(1920, 1080);
    const g = canvas.getContext('2d', { alpha: false, willReadFrequently: true })!;
    const sg = c.getContext('2d', { willReadFrequently: true })!;
    const first = sg.getImageData(0, 0, 1920, 1080);
    const second = new ImageData(new Uint8ClampedArray(first.data), 1920, 1080);
    for (let i = 0; i < second.data.length; i += 4) second.data[i] ^= 4;
    decoded.push({ canvas, g, data: [first, second] });
    pics[key] = { img: canvas, w: 1920, h: 1080 };
  }
  let handOver = 0;
  const nextPictures = (i: number) => {
    stage(null, 'pictures handed over (not compose)');
    const began = performance.now();
    for (const d of decoded) d.g.putImageData(d.data[i % 2], 0, 0);
    handOver += performance.now() - began;
  };
  const dur = 10;
  const tl: Timeline = {
    duration: dur,
    tracks: [
      { id: 'main', kind: 'video', name: 'Your video', clips: [
        { id: 'a', kind: 'main', src: 'a', in: 0, at: 0, dur: 5, zoom: 1.12, push: 0.05 },
        { id: 'b', kind: 'main', src: 'b', in: 8, at: 5, dur: 5, fx: { inT: 'dissolve', tDur: 2 } },
      ] },
      { id: 'broll', kind: 'video', name: 'B-roll', clips: setup.keyed ? [
        { id: 'k', kind: 'video', src: 'k', in: 0, at: 0, dur, fx: { key: { color: '#00b140', similarity: 0.4, smooth: 0.08, spill: 0.1 }, anim: 'none', inT: 'none', outT: 'none' } },
      ] : [] },
      { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [
        { id: 'h', kind: 'text', at: 0.15, dur: 2.6, tkind: 'hook', text: 'How we cut an hour to a minute' },
      ] },
      { id: 'music', kind: 'audio', name: 'Music', clips: [] },
    ],
  };
  const words = 'this is the caption that rides along under the speaker all the way to the end of the clip'.split(' ');
  const phrases = [];
  for (let i = 0; i < 10; i++) {
    const ws = [0, 1, 2, 3].map((k) => ({ w: words[(i * 4 + k) % words.length], s: i + k * 0.25, e: i + k * 0.25 + 0.22, hot: k === 2 }));
    phrases.push({ words: ws, s: i, e: i + 1 });
  }
  const scene: FrameScene = {
    tl,
    opts: { format: 'youtube', caption: 'bold', font: 'heavy', accent: '#FFE14D', capPos: 0.86, look: 'punchy', capMode: 'always', ...setup.tweak },
    phrases,
    srcDur: 60,
    faces: null,
    frame: (clip) => pics[clip.src ?? ''] ?? null,
  };
  const g = benchCanvas(canvasKind, W, H);
  // 300 frames at 30 fps span the whole timeline, passing the hook title and the dissolve.
  const run = () => {
    for (let i = 0; i < frames; i++) {
      nextPictures(i);
      composeFrame(g, W, H, (i * dur) / frames, scene);
      // Every frame is finished, as the encoder's or the screen's use of it would: a canvas left
      // unread may drop a frame's drawing under the next frame's full-frame fill.
      g.getImageData(0, 0, 1, 1);
    }
  };
  // Warm up caches, fonts and shaders.
  for (let i = 0; i < 10; i++) composeFrame(g, W, H, i, scene);
  g.getImageData(0, 0, 1, 1);
  const passBefore = colourPassInfo().runs;
  handOver = 0;
  const began = performance.now();
  run();
  // Frames per second of the compositor alone: the hand-over is the decoding's.
  const handOverSecs = handOver / 1000;
  const secs = (performance.now() - began) / 1000 - handOverSecs;
  const pass = colourPassInfo();
  let breakdown: Record<string, number> | null = null;
  if (setup.breakdown) {
    startProfile();
    run();
    const totals = stopProfile();
    breakdown = Object.fromEntries(Object.entries(totals).map(([k, v]) => [k, v / frames]));
  }
  for (const p of Object.values(pics)) (p.img as { close?: () => void }).close?.();
  return {
    fps: frames / secs,
    secs,
    handOverMs: (handOverSecs * 1000) / frames,
    config: {
      engine: navigator.userAgent,
      webgl: pass.available ? pass.renderer : 'none',
      colourPassFrames: pass.runs - passBefore,
      canvas: canvasKind,
      pictures: kind,
      filter: filterWorks(g),
      cores: navigator.hardwareConcurrency,
    },
    breakdown,
  };
}

// A timeline built by the edit model from spoken words, composed at the given times: answers for
// each time the layer boxes and how many bright pixels the lower half of the frame holds.
function built(W: number, H: number, times: number[]) {
  const text = 'so here is the thing nobody tells you about editing video quickly and well every single day of the week'.split(' ');
  const words = text.map((w, i) => ({ w: i % 7 === 6 ? w + '.' : w, s: 0.5 + i * 0.45, e: 0.5 + i * 0.45 + 0.35 }));
  const transcript = { words, sentences: splitSentences(words), language: 'en' };
  const options = { ...presetOptions('talking', 'reel'), cta: 'Follow for more' };
  const duration = 12;
  const tl = buildTimeline({ transcript, decisions: { hookTitle: 'Edit faster' }, options, duration, envelope: null, seed: 3 });
  const phrases = layoutCaptions(tl, transcript, null, captionCharLimit(options));
  const src = document.createElement('canvas');
  src.width = 320;
  src.height = 180;
  const sg = src.getContext('2d')!;
  sg.fillStyle = '#202020';
  sg.fillRect(0, 0, 320, 180);
  const scene: FrameScene = { tl, opts: options, phrases, srcDur: duration, faces: null, frame: () => ({ img: src, w: 320, h: 180 }) };
  const canvas = document.createElement('canvas');
  canvas.width = W;
  canvas.height = H;
  const g = canvas.getContext('2d', { willReadFrequently: true })!;
  return {
    phrases: phrases.length,
    mainClips: tl.tracks[0].clips.length,
    frames: times.map((t) => {
      composeFrame(g, W, H, t, scene);
      const d = g.getImageData(0, H / 2, W, H / 2).data;
      let bright = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] > 200 && d[i + 1] > 200 && d[i + 2] > 200) bright++;
      return { boxes: layoutBoxes(), bright };
    }),
  };
}

async function fonts(font: string) {
  const before = document.fonts.check(`${font === 'condensed' ? 400 : 900} 40px "${font === 'condensed' ? 'Anton' : 'Montserrat'}"`);
  await loadFontsFor({ font }, 'Hello');
  const after = [...document.fonts].filter((f) => f.status === 'loaded').map((f) => `${f.family} ${f.weight}`);
  return { before, after };
}

const api = { compose, bench, built, fonts, keyAvailable: () => keyAvailable() };
(window as unknown as { render: typeof api }).render = api;
document.body.dataset.ready = '1';
