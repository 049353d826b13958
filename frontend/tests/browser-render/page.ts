// Entry points that the compositor's pixel checks and benchmark call through page.evaluate.
import '../../src/graphics/fontfaces';
import { loadFontsFor } from '../../src/graphics/fonts';
import { composeFrame, keyAvailable, layoutBoxes } from '../../src/render/compose';
import { setFilterDisabled } from '../../src/render/picture';
import type { ClipPicture, FrameScene } from '../../src/render/scene';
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

// Composes `frames` frames of a 1080p timeline and answers frames per second.
async function bench(frames: number, W: number, H: number, tweak: Partial<StyleOptions> = {}) {
  const src = document.createElement('canvas');
  src.width = 1920;
  src.height = 1080;
  const sg = src.getContext('2d')!;
  const grad = sg.createLinearGradient(0, 0, 1920, 1080);
  grad.addColorStop(0, '#345');
  grad.addColorStop(1, '#c96');
  sg.fillStyle = grad;
  sg.fillRect(0, 0, 1920, 1080);
  for (let i = 0; i < 200; i++) {
    sg.fillStyle = `hsl(${(i * 37) % 360},60%,50%)`;
    sg.fillRect((i * 97) % 1900, (i * 53) % 1060, 40, 30);
  }
  const second = document.createElement('canvas');
  second.width = 1920;
  second.height = 1080;
  const g2 = second.getContext('2d')!;
  g2.drawImage(src, 0, 0);
  g2.fillStyle = 'rgba(0,80,160,0.4)';
  g2.fillRect(0, 0, 1920, 1080);
  await Promise.resolve();
  const dur = 10;
  const tl: Timeline = {
    duration: dur,
    tracks: [
      { id: 'main', kind: 'video', name: 'Your video', clips: [
        { id: 'a', kind: 'main', src: 'a', in: 0, at: 0, dur: 5, zoom: 1.12, push: 0.05 },
        { id: 'b', kind: 'main', src: 'b', in: 8, at: 5, dur: 5, fx: { inT: 'dissolve', tDur: 2 } },
      ] },
      { id: 'broll', kind: 'video', name: 'B-roll', clips: [] },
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
  // The real inputs are decoded VideoFrames; make the sources VideoFrames where the page has them.
  const asFrame = (c: HTMLCanvasElement): CanvasImageSource =>
    typeof VideoFrame !== 'undefined' ? (new VideoFrame(c, { timestamp: 0 }) as unknown as CanvasImageSource) : c;
  const pics: Record<string, ClipPicture> = { a: { img: asFrame(src), w: 1920, h: 1080 }, b: { img: asFrame(second), w: 1920, h: 1080 } };
  const scene: FrameScene = {
    tl,
    opts: { format: 'youtube', caption: 'bold', font: 'heavy', accent: '#FFE14D', capPos: 0.86, look: 'punchy', capMode: 'always', ...tweak },
    phrases,
    srcDur: 60,
    faces: null,
    frame: (clip) => pics[clip.src ?? ''] ?? null,
  };
  const canvas = document.createElement('canvas');
  canvas.width = W;
  canvas.height = H;
  const g = canvas.getContext('2d')!;
  // Warm up caches and shaders.
  for (let i = 0; i < 10; i++) composeFrame(g, W, H, i, scene);
  g.getImageData(0, 0, 1, 1);
  const keyed = keyAvailable();
  const began = performance.now();
  for (let i = 0; i < frames; i++) {
    // 300 frames at 30 fps span the whole timeline, passing the hook title and the dissolve.
    composeFrame(g, W, H, (i * dur) / frames, scene);
    if (i % 30 === 29) g.getImageData(0, 0, 1, 1);
  }
  g.getImageData(0, 0, 1, 1);
  const secs = (performance.now() - began) / 1000;
  for (const p of Object.values(pics)) (p.img as { close?: () => void }).close?.();
  return { fps: frames / secs, secs, keyed };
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
