// Subject masks for graphics that stand behind the speaker: found ten times a second of source by
// the core's subject finder, cached as alpha bytes for the current source video only.
import { subjectMask, type SubjectMask } from '../bridge/commands';
import { insideApp } from '../bridge/ipc';
import type { Timeline, TimelineClip, TimelineTrack } from '../edit/model';
import type { MediaSource } from '../media/input';
import type { ClipPicture, FrameScene } from '../render/scene';
import { canvasJpeg, eachFrame, type AnyCanvas } from './frames';
import { mainClips } from './lanes';

export const MASK = { MOST_SLOTS: 900, FRAME_SIDE: 640, MASK_SIDE: 320 };

// Asking the finder about a 16 x 16 blank picture tells whether it runs at all.
async function blankJpeg(): Promise<string> {
  const c: AnyCanvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(16, 16) : Object.assign(document.createElement('canvas'), { width: 16, height: 16 });
  const g = c.getContext('2d') as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;
  g.fillStyle = '#000';
  g.fillRect(0, 0, 16, 16);
  return canvasJpeg(c, 0.85);
}

export interface CutoutDeps {
  inApp: () => boolean;
  ask: (b64: string, max: number) => Promise<SubjectMask | null>;
  frames: typeof eachFrame;
  jpeg: (canvas: AnyCanvas) => Promise<string>;
  blank: () => Promise<string>;
}

let deps: CutoutDeps = {
  inApp: insideApp,
  ask: subjectMask,
  frames: eachFrame,
  jpeg: (c) => canvasJpeg(c, 0.85),
  blank: blankJpeg,
};

let readiness: Promise<boolean> | null = null;
let source: MediaSource | null = null;
let sourceKey = '';
const cache = new Map<number, SubjectMask | null>();
let pass: Promise<number> | null = null;
let again = false;
let newest: { tl: Timeline; source: MediaSource | null } | null = null;
let status = '';
const listeners = new Set<(s: string) => void>();
const maskListeners = new Set<() => void>();

// For tests: swap the machine-facing parts and forget all session state.
export function resetCutout(more: Partial<CutoutDeps> = {}): void {
  deps = { ...deps, ...more };
  readiness = null;
  cache.clear();
  source = null;
  sourceKey = '';
  pass = null;
  again = false;
  newest = null;
  setStatus('');
}

function setStatus(s: string): void {
  if (s === status) return;
  status = s;
  for (const l of listeners) l(s);
}

export function onCutoutStatus(listener: (s: string) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// Told each time a mask (or its absence) is cached for the current source: a paused preview
// draws the frame again.
export function onSubjectMasks(listener: () => void): () => void {
  maskListeners.add(listener);
  return () => maskListeners.delete(listener);
}

// Asked once a session. Only a finder missing from this build settles "no" for good: any other
// failure (a busy or crashed companion) is asked again next time.
export function subjectFinderReady(): Promise<boolean> {
  if (!deps.inApp()) return Promise.resolve(false);
  if (!readiness) {
    readiness = deps.blank().then((jpeg) => deps.ask(toBase64(jpeg), 64)).then(
      () => true,
      (e) => {
        if (!/missing from this build/.test(e instanceof Error ? e.message : String(e))) readiness = null;
        return false;
      },
    );
  }
  return readiness;
}

const keyOf = (s: MediaSource | null) => (s ? (s.path ?? s.converted ?? s.url ?? s.name ?? '') : '');

export function setRecordingSource(s: MediaSource | null): void {
  const key = keyOf(s);
  if (key !== sourceKey) {
    cache.clear();
    shown = null;
  }
  source = s;
  sourceKey = key;
}

const motionBehind = (c: TimelineClip) => !!(c.gfx && typeof c.gfx === 'object' && (c.gfx.motion as { behind?: unknown } | undefined)?.behind === true);

// Source-time slots (tenths of a second) under every graphic that stands behind the speaker.
export function neededSlots(tl: Timeline): number[] {
  const slots = new Set<number>();
  const main = mainClips(tl);
  for (const track of tl.tracks) {
    if (track.kind !== 'text') continue;
    for (const g of track.clips) {
      if (!motionBehind(g)) continue;
      for (const m of main) {
        const from = Math.max(g.at, m.at);
        const to = Math.min(g.at + g.dur, m.at + m.dur);
        if (to <= from) continue;
        const n = Math.ceil((to - from) * 10 - 1e-6);
        for (let i = 0; i < n; i++) slots.add(Math.round(((m.in ?? 0) + from - m.at + i / 10) * 10));
      }
    }
  }
  return [...slots].sort((a, b) => a - b).slice(0, MASK.MOST_SLOTS);
}

const toBase64 = (dataUrl: string) => dataUrl.slice(dataUrl.indexOf(',') + 1);

async function round(tl: Timeline, src: MediaSource, progress?: (f: number) => void): Promise<number> {
  const slots = neededSlots(tl).filter((s) => !cache.has(s));
  if (!slots.length || !(await subjectFinderReady())) return 0;
  const key = keyOf(src);
  let answered = 0;
  let done = 0;
  const side = (dw: number, dh: number): [number, number] => {
    const s = Math.min(1, MASK.FRAME_SIDE / Math.max(dw, dh));
    return [dw * s, dh * s];
  };
  await deps.frames(src, slots.map((s) => s / 10), side, async (t, canvas) => {
    const slot = Math.round(t * 10);
    let mask: SubjectMask | null = null;
    if (canvas) {
      try {
        mask = await deps.ask(toBase64(await deps.jpeg(canvas)), MASK.MASK_SIDE);
        answered++;
      } catch {
        mask = null;
      }
    }
    // A mask of a video that is no longer the project's would show the wrong person.
    if (key === sourceKey) {
      cache.set(slot, mask);
      for (const l of maskListeners) l();
    }
    done++;
    if (done % 5 === 0) {
      progress?.(done / slots.length);
      setStatus(`Finding the subject: ${Math.round((100 * done) / slots.length)}%`);
    }
  });
  return answered;
}

// Single flight: a call during a pass hands over the newest timeline and source for another round.
export function findSubjectMasks(tl: Timeline, src: MediaSource | null, progress?: (f: number) => void): Promise<number> {
  newest = { tl, source: src };
  if (pass) {
    again = true;
    return pass;
  }
  pass = (async () => {
    let total = 0;
    try {
      do {
        again = false;
        const job = newest!;
        if (job.source) {
          setRecordingSource(job.source);
          total += await round(job.tl, job.source, progress);
        }
      } while (again);
      return total;
    } catch {
      return 0;
    } finally {
      pass = null;
      setStatus('');
    }
  })();
  return pass;
}

// The graphics clips that stand behind the speaker and cover t.
export function behindGraphicsAt(scene: FrameScene, t: number): { track: TimelineTrack; clip: TimelineClip }[] {
  const out: { track: TimelineTrack; clip: TimelineClip }[] = [];
  for (const track of scene.tl.tracks) {
    if (track.kind !== 'text' || track.hidden) continue;
    for (const clip of track.clips) if (motionBehind(clip) && t >= clip.at && t < clip.at + clip.dur) out.push({ track, clip });
  }
  return out;
}

let maskCanvas: AnyCanvas | null = null;
let shown: { slot: number; mask: SubjectMask } | null = null;

function paintMask(mask: SubjectMask): AnyCanvas | null {
  if (!maskCanvas) maskCanvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(mask.w, mask.h) : typeof document !== 'undefined' ? document.createElement('canvas') : null;
  if (!maskCanvas) return null;
  maskCanvas.width = mask.w;
  maskCanvas.height = mask.h;
  const g = maskCanvas.getContext('2d') as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
  if (!g) return null;
  const img = g.createImageData(mask.w, mask.h);
  for (let i = 0; i < mask.alpha.length; i++) {
    img.data[4 * i] = 255;
    img.data[4 * i + 1] = 255;
    img.data[4 * i + 2] = 255;
    img.data[4 * i + 3] = mask.alpha[i];
  }
  g.putImageData(img, 0, 0);
  return maskCanvas;
}

// The cached mask nearest the clip's source time (within 0.2 s), at its own size.
export function maskSlotAt(clip: TimelineClip, t: number): { slot: number; mask: SubjectMask } | null {
  const slot = Math.round(((clip.in ?? 0) + t - clip.at) * 10);
  for (const s of [slot, slot + 1, slot - 1, slot + 2, slot - 2]) {
    if (!cache.has(s)) continue;
    const mask = cache.get(s);
    return mask ? { slot: s, mask } : null;
  }
  return null;
}

export function subjectMaskAt(clip: TimelineClip, t: number): ClipPicture | null {
  if (clip.kind !== 'main') return null;
  const found = maskSlotAt(clip, t);
  if (!found) return null;
  if (!shown || shown.slot !== found.slot || shown.mask !== found.mask || !maskCanvas) {
    if (!paintMask(found.mask)) return null;
    shown = found;
  }
  return { img: maskCanvas as unknown as ClipPicture['img'], w: found.mask.w, h: found.mask.h };
}

export const cutoutStatus = () => status;
