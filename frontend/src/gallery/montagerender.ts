// Rendering a montage into an MP4 work file: slow zooms and pans on photos, cross-fades, the
// videos' own sound. Sources open when their shot starts and close when it ends, so at most
// the two sides of a cross-fade hold decoders. The takes screen uses the plain join.
import { AudioBufferSink, AudioBufferSource, CanvasSink, CanvasSource, Mp4OutputFormat, Output, StreamTarget, getFirstEncodableVideoCodec, type Input } from 'mediabunny';
import { fileClose, fileSize, openWorkFile, readFileRange, workFileDone } from '../bridge/commands';
import { mediaUrl } from '../bridge/files';
import { invoke } from '../bridge/ipc';
import { formatById } from '../edit/formats';
import { chooseAudio } from '../export/encoder';
import { openMediaInput } from '../media/input';
import { placement, shotStarts, type MontageFormat, type MontageMeta, type Shot } from './montage';
import { thumbBlob } from './thumbs';

export const FPS = 30;
export const FADE = 0.45;
const RATE = 48_000;
export const STOPPED = 'STOPPED';
export const NO_SHOTS = 'Pick at least one photo or video.';
export const NO_VIDEO_ENCODER = 'This device cannot make video files. Please update your system.';

export interface MontageFile {
  name: string;
  path: string;
  url: string;
}

const even = (v: number) => Math.max(2, Math.round(v / 2) * 2);
const smooth = (x: number) => x * x * (3 - 2 * x);
let counter = 0;

async function chooseSize(format: MontageFormat) {
  const f = formatById(format);
  for (const short of [1080, 720]) {
    const k = short / Math.min(f.w, f.h);
    const [W, H] = [even(f.w * k), even(f.h * k)];
    const codec = await getFirstEncodableVideoCodec(['avc', 'hevc'], { width: W, height: H });
    if (codec) return { W, H, codec };
  }
  throw new Error(NO_VIDEO_ENCODER);
}

type Picture = CanvasImageSource & { width: number; height: number };

interface Opened {
  picture: () => Promise<Picture | null>;
  close: () => void;
}

// Photos are scaled once to the size their slow zoom needs, so each frame draws them at
// nearly their own size: a cheap bilinear draw then looks as good as a costly one.
async function openPhoto(shot: Shot, W: number, H: number): Promise<Opened> {
  const { path, name } = shot.item;
  const decode = async (blob: Blob) => createImageBitmap(blob);
  let bitmap: ImageBitmap | null = null;
  try {
    const size = await fileSize(path);
    const bytes = await readFileRange(path, 0, size);
    bitmap = await decode(new Blob([bytes as BlobPart], { type: /\.png$/i.test(name) ? 'image/png' : 'image/jpeg' }));
  } catch {
    bitmap = null;
  } finally {
    await fileClose(path).catch(() => undefined);
  }
  if (!bitmap && shot.item.thumb) bitmap = await thumbBlob(shot.item.thumb).then((b) => (b ? decode(b) : null)).catch(() => null);
  if (!bitmap) throw new Error(`"${name}" could not be opened.`);
  const k = Math.min(1, placement(bitmap.width, bitmap.height, W, H).scale * 1.1);
  const canvas = new OffscreenCanvas(Math.max(1, Math.round(bitmap.width * k)), Math.max(1, Math.round(bitmap.height * k)));
  const g = canvas.getContext('2d')!;
  g.imageSmoothingQuality = 'high';
  g.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
  bitmap.close();
  return { picture: async () => canvas, close: () => undefined };
}

async function openVideo(shot: Shot, long: number): Promise<Opened & { input: Input }> {
  const fail = () => new Error(`"${shot.item.name}" could not be opened.`);
  const input = openMediaInput({ path: shot.item.path });
  const track = await input.getPrimaryVideoTrack().catch(() => null);
  if (!track || !(await track.canDecode().catch(() => false))) throw fail();
  const k = Math.min(1, (1.2 * long) / Math.max(track.displayWidth, track.displayHeight));
  const sink = new CanvasSink(track, { width: even(track.displayWidth * k), height: even(track.displayHeight * k), fit: 'fill', poolSize: 3 });
  const n = Math.ceil(shot.dur * FPS);
  const times = Array.from({ length: n + 1 }, (_, i) => shot.from + Math.min(shot.dur, i / FPS));
  const frames = sink.canvasesAtTimestamps(times);
  let last: Picture | null = null;
  let done = false;
  return {
    input,
    picture: async () => {
      if (done) return last;
      const next = await frames.next();
      if (next.done) done = true;
      else if (next.value) last = next.value.canvas as Picture;
      return last;
    },
    close: () => {
      void frames.return(undefined);
      input.dispose();
    },
  };
}

// The shot's sound from `from` for its length, 48 kHz stereo, faded in and out.
async function shotSound(shot: Shot, fade: number): Promise<[Float32Array, Float32Array] | null> {
  const input = openMediaInput({ path: shot.item.path });
  try {
    const track = await input.getPrimaryAudioTrack().catch(() => null);
    if (!track || !(await track.canDecode().catch(() => false))) return null;
    const n = Math.round(shot.dur * RATE);
    const L = new Float32Array(n);
    const R = new Float32Array(n);
    for await (const { buffer, timestamp } of new AudioBufferSink(track).buffers(shot.from, shot.from + shot.dur)) {
      const a = buffer.getChannelData(0);
      const b = buffer.numberOfChannels > 1 ? buffer.getChannelData(1) : a;
      const step = buffer.sampleRate / RATE;
      const start = Math.round((timestamp - shot.from) * RATE);
      const count = Math.floor(buffer.length / step);
      for (let i = 0; i < count; i++) {
        const at = start + i;
        if (at < 0 || at >= n) continue;
        const x = i * step;
        const j = Math.floor(x);
        const f = x - j;
        const j1 = Math.min(buffer.length - 1, j + 1);
        L[at] = a[j] * (1 - f) + a[j1] * f;
        R[at] = b[j] * (1 - f) + b[j1] * f;
      }
    }
    const ramp = Math.max(1, Math.round(Math.max(0.02, fade) * RATE));
    for (let i = 0; i < Math.min(ramp, n); i++) {
      const g = i / ramp;
      L[i] *= g; R[i] *= g;
      L[n - 1 - i] *= g; R[n - 1 - i] *= g;
    }
    return [L, R];
  } catch {
    return null;
  } finally {
    input.dispose();
  }
}

const blurred = new WeakMap<object, OffscreenCanvas>();
const backdrops = new WeakMap<object, OffscreenCanvas>();

// The blurred, darkened fill behind a picture that does not cover the frame.
function drawBackdrop(g: OffscreenCanvasRenderingContext2D, img: Picture, W: number, H: number, still: boolean) {
  const { width: iw, height: ih } = img;
  const made = still ? backdrops.get(img) : undefined;
  if (made) return g.drawImage(made, 0, 0);
  let tiny = blurred.get(img);
  if (!tiny || !still) {
    tiny ??= new OffscreenCanvas(24, Math.max(8, Math.round((24 * H) / W)));
    const t = tiny.getContext('2d')!;
    t.clearRect(0, 0, tiny.width, tiny.height);
    t.drawImage(img, 0, 0, tiny.width, tiny.height);
    blurred.set(img, tiny);
  }
  const cover = Math.max(W / iw, H / ih) * 1.1;
  const [bw, bh] = [iw * cover, ih * cover];
  // a photo's backdrop never changes: it is painted once at full size
  const target = still ? new OffscreenCanvas(W, H) : null;
  const b = target ? target.getContext('2d', { alpha: false })! : g;
  b.imageSmoothingQuality = 'high';
  b.drawImage(tiny, (W - bw) / 2, (H - bh) / 2, bw, bh);
  b.fillStyle = 'rgba(0,0,0,0.18)';
  b.fillRect(0, 0, W, H);
  if (target) {
    backdrops.set(img, target);
    g.drawImage(target, 0, 0);
  }
}

function drawPicture(g: OffscreenCanvasRenderingContext2D, img: Picture, W: number, H: number, zoom: number, panX: number, panY: number, alpha: number, still: boolean) {
  const { width: iw, height: ih } = img;
  const place = placement(iw, ih, W, H);
  g.globalAlpha = alpha;
  if (place.cover) {
    const [w, h] = [iw * place.scale * zoom, ih * place.scale * zoom];
    g.drawImage(img, (W - w) / 2 + (panX * (w - W)) / 2, (H - h) / 2 + (panY * (h - H)) / 2, w, h);
  } else {
    drawBackdrop(g, img, W, H, still);
    g.imageSmoothingQuality = 'low';
    const [w, h] = [iw * place.scale * zoom, ih * place.scale * zoom];
    g.drawImage(img, (W - w) / 2, (H - h) / 2, w, h);
  }
  g.globalAlpha = 1;
}

export async function renderMontage(
  shots: Shot[],
  format: MontageFormat,
  name: string,
  progress: (fraction: number) => void,
  stop: { stopped: boolean },
  plain = false,
): Promise<MontageFile> {
  if (!shots.length) throw new Error(NO_SHOTS);
  const { W, H, codec } = await chooseSize(format);
  const fade = plain ? 0 : FADE;
  const { starts, total } = shotStarts(shots, fade);
  const frames = Math.ceil(total * FPS);
  const long = Math.max(W, H);
  const audioBitrate = await chooseAudio(192_000);

  const handle = await openWorkFile('gallery', `m${Date.now().toString(36)}${(counter++).toString(36)}.mp4`);
  const writable = new WritableStream<{ type: 'write'; data: Uint8Array; position: number }>({
    write: (chunk) => handle.write(chunk.position, chunk.data),
  });
  const output = new Output({ format: new Mp4OutputFormat({ fastStart: false }), target: new StreamTarget(writable, { chunked: true, chunkSize: 4_194_304 }) });
  const opened = new Map<number, Promise<Opened>>();
  const sounds = new Map<number, Promise<[Float32Array, Float32Array] | null>>();
  try {
    const canvas = new OffscreenCanvas(W, H);
    const g = canvas.getContext('2d', { alpha: false })!;
    const video = new CanvasSource(canvas, { codec, bitrate: Math.round(W * H * FPS * 0.16), keyFrameInterval: 1, latencyMode: 'quality' });
    output.addVideoTrack(video, { frameRate: FPS });
    const audio = new AudioBufferSource({ codec: 'aac', bitrate: audioBitrate });
    output.addAudioTrack(audio);
    await output.start();

    const open = (i: number) => {
      let o = opened.get(i);
      if (!o) {
        o = shots[i].item.kind === 'video' ? openVideo(shots[i], long) : openPhoto(shots[i], W, H);
        o.catch(() => undefined);
        opened.set(i, o);
      }
      return o;
    };
    const release = async (upTo: number) => {
      for (const [i, o] of opened) if (starts[i] + shots[i].dur <= upTo) { opened.delete(i); (await o.catch(() => null))?.close(); }
      for (const i of sounds.keys()) if (starts[i] + shots[i].dur <= upTo - 1) sounds.delete(i);
    };

    let mixedTo = 0;
    const mixBlock = async (second: number) => {
      const n = Math.min(RATE, Math.round((total - second) * RATE));
      if (n <= 0) return;
      const L = new Float32Array(n);
      const R = new Float32Array(n);
      for (let i = 0; i < shots.length; i++) {
        if (shots[i].item.kind !== 'video' || starts[i] >= second + 1 || starts[i] + shots[i].dur <= second) continue;
        let s = sounds.get(i);
        if (!s) { s = shotSound(shots[i], fade); sounds.set(i, s); }
        const sound = await s;
        if (!sound) continue;
        const offset = Math.round((second - starts[i]) * RATE);
        for (let k = 0; k < n; k++) {
          const at = offset + k;
          if (at < 0 || at >= sound[0].length) continue;
          L[k] += sound[0][at];
          R[k] += sound[1][at];
        }
      }
      const buffer = new AudioBuffer({ length: n, numberOfChannels: 2, sampleRate: RATE });
      buffer.copyToChannel(L, 0);
      buffer.copyToChannel(R, 1);
      await audio.add(buffer);
    };

    for (let t = 0; t < frames; t++) {
      if (stop.stopped) throw new Error(STOPPED);
      const s = t / FPS;
      // the sound stays up to a second ahead of the pictures
      while (mixedTo <= s + 1 && mixedTo < total) await mixBlock(mixedTo++);
      let active = shots.map((_, i) => i).filter((i) => starts[i] <= s && s < starts[i] + shots[i].dur);
      if (!active.length) active = [shots.length - 1];
      g.fillStyle = '#000';
      g.fillRect(0, 0, W, H);
      for (const [k, i] of active.entries()) {
        const o = await open(i);
        const img = await o.picture();
        if (!img) continue;
        const r = Math.min(1, (s - starts[i]) / shots[i].dur);
        const alpha = k > 0 && fade > 0 ? smooth(Math.min(1, (s - starts[i]) / fade)) : 1;
        const photo = shots[i].item.kind === 'photo';
        const zoom = plain ? 1 : photo ? 1.02 + 0.07 * smooth(r) : 1 + 0.02 * r;
        const px = photo && !plain ? (i % 2 === 0 ? 1 : -1) * (smooth(r) - 0.5) * 0.9 : 0;
        const py = photo && !plain ? (i % 3 === 0 ? -1 : 1) * (smooth(r) - 0.5) * 0.5 : 0;
        drawPicture(g, img, W, H, zoom, px, py, alpha, photo);
      }
      await video.add(s, 1 / FPS);
      if (t % 10 === 0) progress(t / frames);
      await release(s);
    }
    await output.finalize();
    progress(1);
    await workFileDone(handle.path);
    return { name: name || 'From my Gallery', path: handle.path, url: mediaUrl(handle.path) };
  } catch (e) {
    await output.cancel().catch(() => undefined);
    await invoke('export_cancel', { path: handle.path }).catch(() => undefined);
    throw e;
  } finally {
    for (const o of opened.values()) (await o.catch(() => null))?.close();
  }
}

// ---- the montage job, shared by the finder screen, its toast and the takes screen

export interface MontageState {
  montage: { pct: number; n: number; started: number; name: string } | null;
  ready: (MontageMeta & { src: MontageFile }) | null;
  error: string;
}

export const montageJob: MontageState = { montage: null, ready: null, error: '' };
const watchers = new Set<() => void>();
let stopFlag = { stopped: false };

const changed = () => { for (const fn of [...watchers]) fn(); };

export function subscribeMontage(fn: () => void): () => void {
  watchers.add(fn);
  return () => watchers.delete(fn);
}

export function startMontage(shots: Shot[], format: MontageFormat, name: string, meta: MontageMeta, plain = false): Promise<void> {
  if (montageJob.montage) return Promise.resolve();
  stopFlag = { stopped: false };
  const flag = stopFlag;
  montageJob.montage = { pct: 0, n: shots.length, started: Date.now(), name };
  montageJob.ready = null;
  montageJob.error = '';
  changed();
  return renderMontage(shots, format, name, (f) => { if (montageJob.montage) { montageJob.montage.pct = f; changed(); } }, flag, plain)
    .then((src) => { montageJob.ready = { ...meta, src }; })
    .catch((e: unknown) => {
      const message = e instanceof Error ? e.message : String(e);
      if (message !== STOPPED) montageJob.error = 'Could not put the video together: ' + message;
    })
    .finally(() => { montageJob.montage = null; changed(); });
}

export function stopMontage(): void {
  stopFlag.stopped = true;
}

export function takeReadyMontage(): (MontageMeta & { src: MontageFile }) | null {
  const ready = montageJob.ready;
  montageJob.ready = null;
  if (ready) changed();
  return ready;
}
