// Judging a drawn moment: its program runs at four times at 270 pixels on the short side and
// each frame is measured on a 27 x 48 grid for empty thirds, a subject too small and motion.
import { sampleDrawing, type DrawingSource } from '../worker';
import type { ResolvedLook } from '../graphics/looks';
import { suggestSubjects, type SubjectRecord } from './words';

export const SHORT = 27;
export const LONG = 48;
const EDGE = 14;

// A frame as grey levels on the grid: SHORT x LONG, upright or wide as the frame is.
export interface Grey {
  w: number;
  h: number;
  v: Float32Array;
}

export function greyOf(rgba: ArrayLike<number>, w: number, h: number): Grey {
  const v = new Float32Array(w * h);
  for (let i = 0; i < w * h; i++) v[i] = 0.299 * rgba[4 * i] + 0.587 * rgba[4 * i + 1] + 0.114 * rgba[4 * i + 2];
  return { w, h, v };
}

// Edge pixels per third along the long side, and the share of inner pixels that are edges.
export function edgesOf(g: Grey): { thirds: [number, number, number]; cover: number } {
  const upright = g.h > g.w;
  const thirds: [number, number, number] = [0, 0, 0];
  const inner = (g.w - 2) * (g.h - 2);
  const along = (upright ? g.h : g.w) - 2;
  let edges = 0;
  for (let y = 1; y < g.h - 1; y++)
    for (let x = 1; x < g.w - 1; x++) {
      const at = (xx: number, yy: number) => g.v[yy * g.w + xx];
      const e = Math.abs(at(x + 1, y) - at(x - 1, y)) + Math.abs(at(x, y + 1) - at(x, y - 1));
      if (e <= EDGE) continue;
      edges++;
      thirds[Math.min(2, Math.floor((3 * ((upright ? y : x) - 1)) / along))]++;
    }
  return { thirds, cover: inner ? edges / inner : 0 };
}

export function meanDifference(a: Grey, b: Grey): number {
  let s = 0;
  for (let i = 0; i < a.v.length; i++) s += Math.abs(a.v[i] - b.v[i]);
  return a.v.length ? s / a.v.length : 0;
}

const THIRDS_UPRIGHT = ['top', 'middle', 'bottom'];
const THIRDS_WIDE = ['left', 'middle', 'right'];

// The faults of the measured frames, in the order they are found.
export function frameFaults(frames: { t: number; grey: Grey }[]): string[] {
  const faults: string[] = [];
  frames.forEach(({ t, grey }, i) => {
    const upright = grey.h > grey.w;
    const { thirds, cover } = edgesOf(grey);
    const perThird = ((grey.w - 2) * (grey.h - 2)) / 3;
    if (thirds.some((n) => n > 0)) {
      thirds.forEach((n, k) => {
        if (n >= 0.03 * perThird) return;
        const name = (upright ? THIRDS_UPRIGHT : THIRDS_WIDE)[k];
        const how = upright
          ? 'build TALL as the rules say - the whole subject above and a magnified detail of what the words name below it (a lens), or cause above and effect below, or the camera closer'
          : 'use the width - the subject bigger, two things side by side, or the camera closer';
        faults.push(`at ${t.toFixed(1)} s the ${name} third of the frame is empty: ${how}; never tilt or rotate the world to fill it (ground stays level, gravity stays down)`);
      });
    }
    if (i > 0 && cover < 0.06) faults.push(`at ${t.toFixed(1)} s the subject covers too little of the frame (${Math.round(cover * 100)}%): draw it bigger`);
  });
  let moves = false;
  for (let i = 1; i < frames.length; i++) if (meanDifference(frames[i - 1].grey, frames[i].grey) > 2.5) moves = true;
  if (!moves) faults.push('nothing moves: every beat must be visible as motion, and the camera never rests');
  return faults;
}

export const sampleTimes = (T: number) => [0.15, 0.35 * T, 0.7 * T, T - 0.25];

// A sampled frame is 270 pixels on its short side; one that takes longer than this to draw
// would make the export of the moment crawl.
export const SLOW_FRAME_MS = 200;
export const SLOW = 'the frames take too long to draw';

// Whether the program calls library( as a word of its own.
const callsLibrary = (code: string) => /(^|[^A-Za-z0-9_$])library\s*\(/.test(code);

export interface JudgeInput {
  code: string;
  ask: string;
  T: number;
  W: number;
  H: number;
  look: ResolvedLook;
  id: string;
  index: readonly SubjectRecord[];
}

// The faults that need no frames: the library, then the declared length.
export function programFaults(code: string, ask: string, declared: number, requested: number, index: readonly SubjectRecord[]): string[] {
  const faults: string[] = [];
  const subjects = suggestSubjects(ask, index, 2);
  if (subjects.length && !callsLibrary(code))
    faults.push(`the library has this subject: draw it with library('${subjects[0].name}')` + (subjects[1] ? ` or library('${subjects[1].name}')` : '') + ', not your own version');
  if (Math.abs(declared - requested) > 0.6) faults.push(`T is ${declared}, it must be ${requested.toFixed(1)}`);
  return faults;
}

export const unique6 = (faults: string[]) => [...new Set(faults)].slice(0, 6);

function greyOfBitmap(bmp: ImageBitmap): Grey {
  const upright = bmp.height > bmp.width;
  const w = upright ? SHORT : LONG, h = upright ? LONG : SHORT;
  const c = new OffscreenCanvas(w, h);
  const g = c.getContext('2d', { willReadFrequently: true })!;
  g.imageSmoothingQuality = 'high';
  g.drawImage(bmp, 0, 0, w, h);
  return greyOf(g.getImageData(0, 0, w, h).data, w, h);
}

// Runs the program in the drawing worker and answers its faults and declared length.
export async function judgeDrawing(input: JudgeInput): Promise<{ faults: string[]; T: number }> {
  const src: DrawingSource = { id: input.id, code: input.code, look: input.look, W: input.W, H: input.H, scale: 270 / Math.min(input.W, input.H) };
  const times = sampleTimes(input.T);
  const sample = await sampleDrawing(src, times);
  if (!sample.ok) return { faults: [`it did not run: ${sample.error}`], T: 0 };
  const frames: { t: number; grey: Grey }[] = [];
  try {
    sample.frames.forEach((bmp, i) => frames.push({ t: times[i], grey: greyOfBitmap(bmp) }));
  } finally {
    for (const f of sample.frames) f.close();
  }
  const faults = programFaults(input.code, input.ask, sample.T, input.T, input.index);
  if (sample.ms.some((ms) => ms > SLOW_FRAME_MS)) faults.push(SLOW);
  faults.push(...frameFaults(frames));
  return { faults: unique6(faults), T: sample.T };
}
