// A stage theme from a picture or a video: its most vivid colour as the glow, a dark tint of it as
// the background; nothing for grey media or on any failure.
import { rgbHex } from '../colour';
import type { StageTheme } from './scenes';

const LIMIT_MS = 8000;

function within<T>(p: Promise<T>, ms: number, what: string): Promise<T> {
  return new Promise<T>((ok, bad) => {
    const timer = setTimeout(() => bad(new Error(`${what} took too long`)), ms);
    p.then(
      (v) => {
        clearTimeout(timer);
        ok(v);
      },
      (e) => {
        clearTimeout(timer);
        bad(e);
      },
    );
  });
}

function loadImage(url: string): Promise<HTMLImageElement> {
  const img = new Image();
  img.crossOrigin = 'anonymous';
  const loaded = new Promise<HTMLImageElement>((ok, bad) => {
    img.onload = () => ok(img);
    img.onerror = () => bad(new Error('the picture did not load'));
  });
  img.src = url;
  return within(loaded, LIMIT_MS, 'the picture').finally(() => {
    img.onload = img.onerror = null;
  });
}

function once(v: HTMLVideoElement, event: string): Promise<void> {
  return new Promise((ok, bad) => {
    const done = () => {
      v.removeEventListener(event, done);
      v.removeEventListener('error', fail);
      ok();
    };
    const fail = () => {
      v.removeEventListener(event, done);
      v.removeEventListener('error', fail);
      bad(new Error('the video did not load'));
    };
    v.addEventListener(event, done);
    v.addEventListener('error', fail);
  });
}

async function videoFrame(url: string, use: (v: HTMLVideoElement) => void): Promise<void> {
  const v = document.createElement('video');
  v.muted = true;
  v.preload = 'auto';
  v.crossOrigin = 'anonymous';
  v.playsInline = true;
  try {
    const meta = once(v, 'loadedmetadata');
    v.src = url;
    await within(meta, LIMIT_MS, 'the video');
    const d = Number.isFinite(v.duration) && v.duration > 0 ? v.duration : 3;
    const seeked = once(v, 'seeked');
    v.currentTime = Math.min(1.5, 0.3 * d);
    await within(seeked, LIMIT_MS, 'the video');
    use(v);
  } finally {
    v.removeAttribute('src');
    v.load();
  }
}

// The winning colour of RGBA pixels: the largest saturation x value among pixels with saturation
// above 0.25 and value above 0.3; none scoring above 0.05 gives null.
export function vividColour(data: ArrayLike<number>): [number, number, number] | null {
  let best = 0.05;
  let win: [number, number, number] | null = null;
  for (let i = 0; i + 3 < data.length; i += 4) {
    const r = data[i];
    const g = data[i + 1];
    const b = data[i + 2];
    const max = Math.max(r, g, b);
    const min = Math.min(r, g, b);
    const v = max / 255;
    const s = max > 0 ? (max - min) / max : 0;
    if (s <= 0.25 || v <= 0.3) continue;
    if (s * v > best) {
      best = s * v;
      win = [r, g, b];
    }
  }
  return win;
}

export function themeFromColour(c: [number, number, number]): StageTheme {
  return { bg: rgbHex(c[0] * 0.13 + 8, c[1] * 0.13 + 8, c[2] * 0.13 + 10), glow: rgbHex(c[0], c[1], c[2]) };
}

export async function themeFromMedia(url: string, kind: 'image' | 'video' = 'image'): Promise<StageTheme | null> {
  try {
    const c = document.createElement('canvas');
    c.width = 24;
    c.height = 24;
    const g = c.getContext('2d', { willReadFrequently: true });
    if (!g) return null;
    if (kind === 'video') await videoFrame(url, (v) => g.drawImage(v, 0, 0, 24, 24));
    else g.drawImage(await loadImage(url), 0, 0, 24, 24);
    const win = vividColour(g.getImageData(0, 0, 24, 24).data);
    return win ? themeFromColour(win) : null;
  } catch {
    return null;
  }
}
