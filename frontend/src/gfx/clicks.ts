// Screen recordings: where the user clicked (a small, sudden change of the picture), the click
// callouts drawn there, and the product-demo framing built on them.
import type { Timeline, TimelineClip } from '../edit/model';
import type { MediaSource, VideoInfo } from '../media/input';
import { graphicLabel } from './catalogue';
import { canvasJpeg, eachFrame } from './frames';
import { graphicsLane, mainClips } from './lanes';

export interface Tap {
  t: number;
  x: number;
  y: number;
  strength: number;
}

export interface Change {
  t: number;
  frac: number;
  x: number;
  y: number;
}

const GRID = 8;
const round = (v: number, d: number) => Math.round(v * 10 ** d) / 10 ** d;

// How two grey frames differ: the changed share and where, round the busiest cell of an 8 x 8 grid.
export function compareGrey(prev: Uint8Array, cur: Uint8Array, w: number, h: number, t: number): Change {
  const cells = new Uint32Array(GRID * GRID);
  let changed = 0;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const i = y * w + x;
      if (Math.abs(cur[i] - prev[i]) <= 24) continue;
      changed++;
      cells[Math.min(GRID - 1, Math.floor((y * GRID) / h)) * GRID + Math.min(GRID - 1, Math.floor((x * GRID) / w))]++;
    }
  }
  let best = 0;
  for (let c = 1; c < cells.length; c++) if (cells[c] > cells[best]) best = c;
  const bx = best % GRID;
  const by = Math.floor(best / GRID);
  let sx = 0;
  let sy = 0;
  let n = 0;
  const x0 = Math.floor((Math.max(0, bx - 1) * w) / GRID);
  const x1 = Math.floor((Math.min(GRID, bx + 2) * w) / GRID);
  const y0 = Math.floor((Math.max(0, by - 1) * h) / GRID);
  const y1 = Math.floor((Math.min(GRID, by + 2) * h) / GRID);
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const i = y * w + x;
      if (Math.abs(cur[i] - prev[i]) <= 24) continue;
      sx += x + 0.5;
      sy += y + 0.5;
      n++;
    }
  }
  return n ? { t, frac: changed / (w * h), x: sx / n / w, y: sy / n / h } : { t, frac: changed / (w * h), x: (bx + 0.5) / GRID, y: (by + 0.5) / GRID };
}

// The taps among the changes: a small change well above the quiet before it, strongest first,
// 2.5 s apart, at most 12, in time order.
export function tapsOf(changes: Change[]): Tap[] {
  const found: Tap[] = [];
  for (let i = 3; i < changes.length; i++) {
    const c = changes[i];
    const before = Math.max(changes[i - 1].frac, changes[i - 2].frac, changes[i - 3].frac);
    if (c.frac < 0.002 || c.frac > 0.45 || c.frac < Math.max(0.004, 4 * before)) continue;
    found.push({ t: c.t, x: c.x, y: c.y, strength: c.frac / Math.max(0.0005, before) });
  }
  found.sort((a, b) => b.strength - a.strength);
  const kept: Tap[] = [];
  for (const tap of found) {
    if (kept.length >= 12) break;
    if (kept.every((k) => Math.abs(k.t - tap.t) >= 2.5)) kept.push(tap);
  }
  return kept.sort((a, b) => a.t - b.t);
}

function greyOf(canvas: HTMLCanvasElement | OffscreenCanvas, w: number, h: number): Uint8Array | null {
  const g = canvas.getContext('2d', { willReadFrequently: true } as CanvasRenderingContext2DSettings) as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
  if (!g) return null;
  const d = g.getImageData(0, 0, w, h).data;
  const out = new Uint8Array(w * h);
  for (let i = 0; i < out.length; i++) out[i] = (3 * d[4 * i] + 6 * d[4 * i + 1] + d[4 * i + 2]) / 10;
  return out;
}

// Clicks in a main clip of a screen recording, or null when its picture cannot be read.
export async function findClicks(clip: TimelineClip, progress: ((f: number) => void) | undefined, source: MediaSource): Promise<Tap[] | null> {
  if (clip.kind !== 'main') return null;
  const from = clip.in ?? 0;
  const step = Math.max(0.2, clip.dur / 600);
  const count = Math.max(2, Math.floor(clip.dur / step) + 1);
  const times = Array.from({ length: count }, (_, i) => from + i * step);
  const changes: Change[] = [];
  let prev: Uint8Array | null = null;
  let seen = 0;
  const ok = await eachFrame(
    source,
    times,
    (dw, dh) => [160, Math.max(2, Math.round((160 * dh) / dw))],
    (t, canvas) => {
      seen++;
      if (seen % 20 === 0) progress?.(seen / times.length);
      const grey = canvas ? greyOf(canvas, canvas.width, canvas.height) : null;
      if (grey && prev && prev.length === grey.length) changes.push(compareGrey(prev, grey, canvas!.width, canvas!.height, t - step / 2));
      prev = grey;
    },
  );
  return ok ? tapsOf(changes) : null;
}

// A copy of the timeline with a click callout 0.55 s before each tap inside the clip.
export function clickMarks(tl: Timeline, clip: TimelineClip, taps: Tap[], zoom = 1.5): Timeline {
  const out = structuredClone(tl);
  const lane = graphicsLane(out);
  const placed: number[] = lane.clips.filter((c) => c.gfx?.kind === 'callout').map((c) => c.at);
  for (const tap of taps) {
    const at = clip.at + tap.t - (clip.in ?? 0) - 0.55;
    if (at < clip.at - 0.05 || at > clip.at + clip.dur - 0.5 || placed.some((p) => Math.abs(p - at) < 1)) continue;
    placed.push(at);
    lane.clips.push({
      id: `tap${Math.round(at * 1000)}`,
      kind: 'gfx',
      at,
      dur: 1.9,
      auto: true,
      text: 'Click or callout',
      gfx: { kind: 'callout', motion: { callout: 'click', at: [{ x: tap.x, y: tap.y, t: 0.55 }], zoom } },
    });
  }
  lane.clips.sort((a, b) => a.at - b.at);
  return out;
}

const TAPPED_DEVICES = ['phone', 'laptop', 'tablet'];
const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

// The clicks found in one main clip, put to use: the taps of the device it is shown in, else click
// marks on the graphics lane. Answers the timeline (unchanged when nothing was found or the clip is
// gone) and what to tell the user.
export function applyClicks(tl: Timeline, clipId: string, taps: Tap[]): { tl: Timeline; message: string } {
  if (!taps.length) return { tl, message: 'No clicks found in this part. You can add one from Graphics, Click or callout.' };
  const clip = mainClips(tl).find((c) => c.id === clipId);
  if (!clip) return { tl, message: '' };
  const present = clip.fx?.present as { kind?: string } | undefined;
  const device = present?.kind ?? '';
  if (TAPPED_DEVICES.includes(device)) {
    const out = structuredClone(tl);
    const own = mainClips(out).find((c) => c.id === clipId)!;
    const inside = taps.map((p) => ({ t: round(p.t, 2), x: round(p.x, 3), y: round(p.y, 3) }));
    own.fx = { ...(own.fx ?? {}), present: { ...present, taps: inside } };
    return { tl: out, message: `The ${device} now moves in to ${plural(taps.length, 'tap')}.` };
  }
  const marks = (t: Timeline) => graphicsLane(structuredClone(t)).clips.filter((c) => c.gfx?.kind === 'callout').length;
  const out = clickMarks(tl, clip, taps);
  return { tl: out, message: `Marked ${plural(marks(out) - marks(tl), 'click')}. Move or delete any on the graphics lane.` };
}

// Moments worth showing a picture model: just after each tap and every 3 s, spread down to `most`.
export function lookTimes(taps: Tap[], duration: number, most = 14): number[] {
  const all = [...taps.map((t) => t.t + 0.6)];
  for (let k = 0; k <= duration / 3; k++) all.push(0.3 + 3 * k);
  const kept: number[] = [];
  for (const t of all.filter((t) => t >= 0 && t <= duration - 0.1).sort((a, b) => a - b)) {
    if (!kept.length || t - kept[kept.length - 1] >= 1.2) kept.push(Math.round(t * 100) / 100);
  }
  if (kept.length <= most) return kept;
  return Array.from({ length: most }, (_, i) => kept[Math.round((i * (kept.length - 1)) / Math.max(1, most - 1))]);
}

export async function framesForLook(source: MediaSource, times: number[], height = 360): Promise<{ t: number; img: string }[]> {
  const out: { t: number; img: string }[] = [];
  await eachFrame(source, times, (dw, dh) => [Math.max(2, Math.round((height * dw) / dh)), height], async (t, canvas) => {
    if (canvas) out.push({ t, img: await canvasJpeg(canvas, 0.62) });
  });
  return out;
}

export function deviceOf(info: Pick<VideoInfo, 'width' | 'height'> | null | undefined): 'phone' | 'laptop' | null {
  const w = info?.width ?? 0;
  const h = info?.height ?? 0;
  if (!(w > 0 && h > 0)) return null;
  if (h / w >= 1.95) return 'phone';
  if (w / h >= 1.55 && w / h <= 1.65 && w >= 1280) return 'laptop';
  return null;
}

// The product's name from a recording's file name; recorder-made names become "Our app".
export function appName(fileName: string): string {
  const name = fileName.replace(/\.[^./\\]*$/, '').replace(/[_-]/g, ' ').replace(/\s+/g, ' ').trim();
  if (!name || /screen|record|replay|^(img|vid|mov)|\d{3}/i.test(name)) return 'Our app';
  return Array.from(name).slice(0, 24).join('');
}

export function demoSubtitle(text: string): string {
  const s = text.replace(/\s+/g, ' ').trim().replace(/[.!]+$/, '').trim();
  if (!s) return 'in one tap';
  if (s.length <= 40) return s;
  const cut = s.slice(0, 41);
  const space = cut.lastIndexOf(' ');
  return (space > 0 ? cut.slice(0, space) : s.slice(0, 40)).trim();
}


// Frames the recording as a product demo on a device, with an opening and a closing title.
export type DemoFrame = 'phone' | 'laptop' | 'window';

export function presentAsDemo(tl: Timeline, device: DemoFrame, taps: Tap[], fileName: string, subtitle: string): Timeline {
  const out = structuredClone(tl);
  for (const c of mainClips(out)) {
    const from = (c.in ?? 0) + 0.4;
    const to = (c.in ?? 0) + c.dur - 0.6;
    const inside = taps.filter((p) => p.t >= from && p.t <= to).map((p) => ({ t: round(p.t, 2), x: round(p.x, 3), y: round(p.y, 3) }));
    c.fx = { ...(c.fx ?? {}), present: { kind: device, tilt: true, taps: inside, stage: 'night' } };
  }
  let action = 'Link in bio';
  for (const track of out.tracks) {
    if (track.kind !== 'text') continue;
    const cta = track.clips.find((c) => c.auto && c.tkind === 'cta');
    if (!cta) continue;
    const text = (cta.text ?? '').trim();
    if (text && text.toLowerCase() !== 'shop now') action = Array.from(text).slice(0, 30).join('');
    track.clips = track.clips.filter((c) => c !== cta);
  }
  const lane = graphicsLane(out);
  lane.clips = lane.clips.filter((c) => !c.auto);
  const name = appName(fileName);
  const sub = demoSubtitle(subtitle);
  const openLen = Math.min(2.6, 0.3 * out.duration);
  const add = (at: number, dur: number, motion: Record<string, unknown>) => {
    if (dur < 1.5) return;
    lane.clips.push({ id: `demo${Math.round(at * 1000)}`, kind: 'gfx', at, dur, auto: true, text: graphicLabel({ kind: 'type', motion }), gfx: { kind: 'type', motion } });
  };
  add(0, openLen, { mode: 'rise', backdrop: 'night', layout: 'hero', kicker: 'Meet', lines: [name], sub });
  const closeAt = Math.max(openLen + 1, out.duration - 2.8);
  add(closeAt, Math.min(2.8, out.duration - openLen - 1), { mode: 'rise', backdrop: 'silk', layout: 'edges', kicker: name, lines: ['Try it', 'today'], sub: action });
  lane.clips.sort((a, b) => a.at - b.at);
  return out;
}
