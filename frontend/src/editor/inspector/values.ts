// What the clip inspector stores for a control and what it shows for a value.
import type { TimelineClip, TimelineTrack } from '../../edit/model';
import type { SoundCacheRef } from '../../bridge/commands';

export const KIND_LABEL: Record<string, string> = { main: 'Your video', video: 'Video layer', image: 'Picture', text: 'Text', audio: 'Sound', gfx: 'Graphic' };

export const isVisual = (c: TimelineClip) => c.kind === 'main' || c.kind === 'video' || c.kind === 'image';
export const hasSound = (c: TimelineClip) => c.kind === 'main' || c.kind === 'video' || c.kind === 'audio';

export function inspectorTabs(c: TimelineClip): string[] {
  if (c.kind === 'audio') return ['Sound'];
  if (c.kind === 'main' || c.kind === 'video') return ['Place', 'Look', 'Motion', 'Sound'];
  return ['Place', 'Look', 'Motion'];
}

// What the main lane leaves out: it is the picture itself, never over or beside another.
export function offMainSections(onMain: boolean, c: TimelineClip): { corner: boolean; nextTo: boolean; greenScreen: boolean; blend: boolean } {
  const visual = isVisual(c);
  return { corner: visual && !onMain, nextTo: visual && !onMain && c.fit !== 'pip', greenScreen: visual && !onMain, blend: !onMain };
}

export function headLine(c: TimelineClip): string {
  return c.kind === 'text' ? (c.text ?? '').slice(0, 40) : `${c.dur.toFixed(1)} seconds`;
}

// Turn by a quarter, kept in (-180, 180].
export function turned(rotate: number, by: number): number {
  let r = (((rotate + by) % 360) + 360) % 360;
  if (r > 180) r -= 360;
  return r === -180 ? 180 : r;
}

export const tiltStored = (deg: number) => (Math.abs(deg) <= 2 ? 0 : Math.round(deg));
export const colourStored = (v: number) => (Math.abs(v) < 0.025 ? 0 : v);
export const loudnessStored = (v: number) => (Math.abs(v - 1) < 0.03 ? 1 : v);

export const percent = (v: number) => `${Math.round(v * 100)} %`;

export function offsetText(v: number, axis: 'x' | 'y'): string {
  if (Math.abs(v) <= 0.005) return 'Middle';
  const side = axis === 'x' ? (v < 0 ? 'Left' : 'Right') : v < 0 ? 'Up' : 'Down';
  return `${side} ${Math.round(Math.abs(v) * 100)}`;
}

export function colourText(v: number, sat = false): string {
  if (sat && v <= -0.99) return 'Black and white';
  if (Math.abs(v) <= 0.005) return 'Normal';
  return (v > 0 ? '+' : '\u2212') + Math.round(Math.abs(v) * 100);
}

export const blurText = (v: number) => (v <= 0 ? 'Sharp' : percent(v));
export const loudnessText = (v: number) => (v <= 0 ? 'Silent' : percent(v));
export const leadText = (v: number, kind: 'lead' | 'lag') => (v > 0 ? `${v.toFixed(1)} s ${kind === 'lead' ? 'before the picture' : 'over the next clip'}` : 'Off');

export const SPEEDS = [
  { label: 'Quick', s: 0.25 },
  { label: 'Normal', s: 0.45 },
  { label: 'Slow', s: 0.8 },
];
export function speedChosen(tDur: number | undefined, s: number): boolean {
  if (tDur === undefined && s === 0.45) return true;
  return Math.abs((tDur ?? 0.4) - s) <= 0.06;
}

// "Big from the playhead": a swap of up to 3 s from the playhead, when it is inside the clip.
export function swapAtPlayhead(c: TimelineClip, playhead: number, swaps: [number, number][]): [number, number][] | null {
  const off = playhead - c.at;
  if (!(off > 0 && off < c.dur - 0.5)) return null;
  const r2 = (v: number) => Math.round(v * 100) / 100;
  return [...swaps, [r2(off), r2(Math.min(c.dur, off + 3))] as [number, number]].sort((a, b) => a[0] - b[0]);
}

// Overlapping swaps merge into one.
export function mergeSwaps(swaps: [number, number][]): [number, number][] {
  const out: [number, number][] = [];
  for (const [a, b] of [...swaps].sort((x, y) => x[0] - y[0])) {
    const last = out[out.length - 1];
    if (last && a <= last[1]) last[1] = Math.max(last[1], b);
    else out.push([a, b]);
  }
  return out;
}

// The loudest reactions in a corner-camera clip, from the voice waveform (one byte per 10 ms).
export function bigMoments(c: TimelineClip, main: TimelineTrack | undefined, summary: Uint8Array | null): [number, number][] | 'not ready' {
  if (!summary || !main) return 'not ready';
  const n = Math.floor(c.dur / 0.1);
  if (n < 20) return [];
  const raw: number[] = [];
  for (let k = 0; k < n; k++) {
    const t = c.at + k * 0.1;
    const m = main.clips.find((x) => t >= x.at && t < x.at + x.dur && typeof x.in === 'number');
    if (!m) {
      raw.push(0);
      continue;
    }
    const i0 = Math.floor((m.in! + t - m.at) * 100);
    let v = 0;
    for (let i = i0; i < i0 + 10 && i < summary.length; i++) if (summary[i] > v) v = summary[i];
    raw.push(v);
  }
  const smooth = raw.map((_, i) => {
    const from = Math.max(0, i - 4);
    let s = 0;
    for (let j = from; j <= i; j++) s += raw[j];
    return s / (i - from + 1);
  });
  const sorted = [...smooth].sort((a, b) => a - b);
  const median = (xs: number[]) => (xs.length % 2 ? xs[(xs.length - 1) / 2] : (xs[xs.length / 2 - 1] + xs[xs.length / 2]) / 2);
  const m = median(sorted);
  const p = sorted[Math.floor(n * 0.9)];
  const d = median(smooth.map((v) => Math.abs(v - m)).sort((a, b) => a - b)) || 1;
  const threshold = Math.max(p, m + 2.5 * d);
  const peaks: number[] = [];
  for (let i = 3; i <= n - 4; i++) if (smooth[i] >= threshold && smooth[i] >= smooth[i - 1] && smooth[i] >= smooth[i + 1]) peaks.push(i);
  peaks.sort((a, b) => smooth[b] - smooth[a]);
  const wanted = Math.max(1, Math.ceil(c.dur / 20));
  const r2 = (v: number) => Math.round(v * 100) / 100;
  const out: [number, number][] = [];
  for (const i of peaks) {
    if (out.length >= wanted) break;
    const t = i * 0.1;
    if (out.some(([a]) => Math.abs(a + 0.6 - t) < 8)) continue;
    const w: [number, number] = [r2(Math.max(0, t - 0.6)), r2(Math.min(c.dur, t + 2.6))];
    if (w[1] - w[0] >= 2) out.push(w);
  }
  return out.sort((a, b) => a[0] - b[0]);
}

export type VoiceRef = SoundCacheRef | null;

export const DEVICES: [string, string][] = [['none', 'As filmed'], ['window', 'Window'], ['phone', 'Phone'], ['laptop', 'Laptop'], ['tablet', 'Tablet']];
export const SPLITS: [string, string][] = [['none', 'Over it'], ['top', 'Top half'], ['bottom', 'Bottom half'], ['left', 'Left'], ['right', 'Right'], ['card', 'Card on top']];

export type Split = { side?: string; share?: number; line?: string };
export const splitShare = (s: Split) => (typeof s.share === 'number' ? s.share : s.side === 'card' ? 0.42 : 0.5);

export const KEY_GREEN = '#00b140';
export const KEY_BLUE = '#0047bb';
// Which key colour button shows as chosen.
export function keyPreset(color: string | undefined): 'green' | 'blue' | 'other' {
  const c = (color ?? KEY_GREEN).toLowerCase();
  return c === KEY_GREEN ? 'green' : c === KEY_BLUE ? 'blue' : 'other';
}
// A share of the control's top value, as the key's soft-edge and glow sliders show it.
export const percentOf = (v: number, top: number) => `${Math.round((v / top) * 100)} %`;
