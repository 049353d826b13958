// What the footage watcher knows: the measured signals of the picture (movement, brightness,
// shot changes), the telling moments a model described, and the texts later prompts read.
// Everything here is pure; decoding the frames is in footage.ts.
import { MOODS } from '../edit/formats';
import { arr, bool, clamp, cut, finite, isObject, list, num, objectSchema, oneOf, str, text, type Schema } from './json';
import { joinLines } from './prompts';

export interface FootageSignals {
  // seconds between samples
  step: number;
  // per sample: the share of pixels whose brightness changed by more than 20 of 255
  motion: number[];
  // per sample: the mean brightness 0-1
  bright: number[];
  // shot changes in seconds, increasing, at least 0.8 s apart
  cuts: number[];
}

export const SHOTS = ['close', 'medium', 'wide', 'screen', 'text', 'other'] as const;

export interface SightMoment {
  t: number;
  shot: string;
  what: string;
  action: number;
  interest: number;
  face: boolean;
}

export interface SightReport {
  signals: FootageSignals;
  moments: SightMoment[];
  subject: string;
  hook: string;
  mood: string;
  burned?: true;
}

const round = (x: number, d: number) => Math.round(x * 10 ** d) / 10 ** d;

// ---- sampling and measuring

export const MAX_SAMPLES = 1200;

export function sampleStep(duration: number): number {
  return Math.max(0.5, duration / MAX_SAMPLES);
}

export function sampleTimes(duration: number): { step: number; times: number[] } {
  const step = sampleStep(duration);
  const count = Math.max(2, Math.floor(duration / step));
  return { step, times: Array.from({ length: count }, (_, k) => k * step) };
}

export const HIST_BINS = 16;

// The brightness of every pixel of an RGBA picture, (3 R + 6 G + B) / 10 as an 8-bit integer.
export function lumaOf(rgba: Uint8ClampedArray | Uint8Array): Uint8Array {
  const n = rgba.length >> 2;
  const out = new Uint8Array(n);
  for (let i = 0, j = 0; i < n; i++, j += 4) out[i] = ((3 * rgba[j] + 6 * rgba[j + 1] + rgba[j + 2]) / 10) | 0;
  return out;
}

// The measuring pass over frames in sample order; a frame that could not be decoded is null.
export interface Measure {
  step: number;
  motion: number[];
  bright: number[];
  hists: Float64Array[];
  prev: Uint8Array | null;
}

export function startMeasure(step: number): Measure {
  return { step, motion: [], bright: [], hists: [], prev: null };
}

export function addFrame(m: Measure, luma: Uint8Array | null): void {
  if (!luma || luma.length === 0) {
    m.motion.push(0);
    m.bright.push(m.bright.length ? m.bright[m.bright.length - 1] : 0.5);
    m.hists.push(m.hists.length ? m.hists[m.hists.length - 1] : new Float64Array(HIST_BINS));
    return;
  }
  const n = luma.length;
  const hist = new Float64Array(HIST_BINS);
  const prev = m.prev && m.prev.length === n ? m.prev : null;
  let sum = 0;
  let moved = 0;
  for (let i = 0; i < n; i++) {
    const b = luma[i];
    sum += b;
    hist[b >> 4]++;
    if (prev && Math.abs(b - prev[i]) > 20) moved++;
  }
  for (let k = 0; k < HIST_BINS; k++) hist[k] /= n;
  m.motion.push(prev ? moved / n : 0);
  m.bright.push(sum / n / 255);
  m.hists.push(hist);
  m.prev = luma;
}

export function finishMeasure(m: Measure): FootageSignals {
  return {
    step: m.step,
    motion: m.motion.map((x) => round(x, 3)),
    bright: m.bright.map((x) => round(x, 2)),
    cuts: findShotChanges(m.motion, m.hists, m.step),
  };
}

// A sample is a shot change when most of its pixels moved, far more than around it, and its
// brightness histogram changed.
export function findShotChanges(motion: number[], hists: (Float64Array | number[] | undefined)[], step: number, minGap = 0.8): number[] {
  const out: number[] = [];
  for (let a = 1; a < motion.length; a++) {
    let sum = 0;
    let count = 0;
    for (const j of [a - 2, a - 1, a + 1, a + 2])
      if (j >= 0 && j < motion.length) {
        sum += motion[j];
        count++;
      }
    const near = count ? sum / count : 0;
    const h0 = hists[a - 1];
    const h1 = hists[a];
    let change = 1;
    if (h0 && h1) {
      change = 0;
      for (let k = 0; k < HIST_BINS; k++) change += Math.abs((h1[k] ?? 0) - (h0[k] ?? 0));
      change /= 2;
    }
    if (!(motion[a] > 0.55 && motion[a] > 2.2 * near + 0.12 && change > 0.25)) continue;
    const t = round(a * step - step / 2, 2);
    if (!out.length || t - out[out.length - 1] >= minGap - 1e-9) out.push(t);
  }
  return out;
}

export function motionNear(s: FootageSignals | null | undefined, t: number): number {
  if (!s || !(s.step > 0) || !s.motion.length) return 0;
  const c = Math.round(t / s.step);
  const h = Math.max(1, Math.round(0.5 / s.step));
  let sum = 0;
  let count = 0;
  for (let i = c - h; i <= c + h; i++)
    if (i >= 0 && i < s.motion.length) {
      sum += s.motion[i];
      count++;
    }
  return count ? Math.min(1, (sum / count) * 2.5) : 0;
}

// ---- choosing the pictures

export const MAX_PICTURES = 24;

export function pickFrameTimes(s: FootageSignals, duration: number, max = MAX_PICTURES): number[] {
  const edges = [0, ...s.cuts, duration];
  const middles: number[] = [];
  for (let i = 0; i + 1 < edges.length; i++) {
    const m = (edges[i] + edges[i + 1]) / 2;
    if (m > 0.2 && m < duration - 0.2) middles.push(m);
  }
  const peaks: { t: number; m: number }[] = [];
  for (let i = 0; i < s.motion.length; i++) {
    const m = s.motion[i];
    const before = i > 0 ? s.motion[i - 1] : -Infinity;
    const after = i + 1 < s.motion.length ? s.motion[i + 1] : -Infinity;
    if (m > 0.08 && m >= before && m >= after) peaks.push({ t: i * s.step, m });
  }
  peaks.sort((a, b) => b.m - a.m || a.t - b.t);
  const k = Math.max(2, Math.min(max, Math.ceil(duration / 4)));
  const even = Array.from({ length: k }, (_, i) => ((i + 0.5) * duration) / k);
  const all = [...middles, ...peaks.slice(0, Math.ceil(max / 3)).map((p) => p.t), ...even].filter((t) => t >= 0.1 && t <= duration - 0.1).sort((a, b) => a - b);
  const kept: number[] = [];
  for (const t of all) {
    const r = round(t, 2);
    if (!kept.length || r - kept[kept.length - 1] >= 1.2 - 1e-9) kept.push(r);
  }
  if (kept.length <= max) return kept;
  return Array.from({ length: max }, (_, i) => kept[Math.round((i * (kept.length - 1)) / (max - 1))]);
}

// ---- the model's look at the pictures

export const WATCH_SYSTEM = [
  "You are a video editor's assistant watching raw footage before the edit. You see frames of one video in time order; for each frame write what an editor needs to know.",
  '- shot: close (a face or object fills the frame), medium (waist up, a desk), wide (a room, a street, scenery), screen (a phone or computer screen recording), text (mostly words or a slide), other.',
  '- what: at most 12 words, concrete ("hands pour milk into a glass", "man talks to camera in a kitchen"); never guess names; no opinions.',
  '- action: 0 still, 0.5 some movement, 1 big movement or a key event. interest: 0 dull (blank wall, blurry, someone just sitting), 0.5 fine, 1 the most watchable moment (a reveal, a result, a reaction, beautiful scenery). face: true when a face is clearly visible.',
  '- Scores are RELATIVE to the other frames of the same video and use the whole range: the best one or two frames 0.8-1, the dullest 0.2 or less, most frames not 0.5; a talking head about 0.3-0.5 for interest unless something changes.',
  "For the whole video: subject (at most 12 words); hook (an on-screen opening headline of at most 6 words, honest to what is shown and said; never a description of the footage or the file; '' when nothing honest fits); mood (the music mood that fits); burned (true only when the spoken words are already written on the picture as subtitles in most frames where someone talks; a sign, slide, label, single title or name card is not burned captions).",
  'Return JSON only.',
].join('\n');

export const WATCH_SCHEMA: Schema = objectSchema({
  frames: list(objectSchema({ t: num, shot: oneOf(SHOTS), what: str, action: num, interest: num, face: bool })),
  subject: str,
  hook: str,
  mood: oneOf(MOODS),
  burned: bool,
});

export function watchUser(times: number[], said: string, instructions: string): string {
  const talk = cut(said.trim(), 1500);
  const own = cut(instructions.trim(), 400);
  return joinLines([
    'Frames at: ' + times.map((t) => t.toFixed(1) + ' s').join(', ') + ' (in the order shown).',
    talk ? 'What is said (start of the transcript): ' + talk : 'Nobody speaks in this video (or only a little).',
    own ? "The person's own instructions: " + own : '',
  ]);
}

const oneLine = (v: unknown, n: number) => cut(text(v).replace(/\s+/g, ' ').trim(), n).trim();
const score = (v: unknown) => (finite(v) ? clamp(v, 0, 1) : 0.5);

export function fallbackReport(signals: FootageSignals): SightReport {
  return { signals, moments: [], subject: '', hook: '', mood: '' };
}

// One moment per picture sent, in order: the answered frame near the picture's time, else the
// one at its position.
export function readSight(answer: unknown, times: number[], signals: FootageSignals): SightReport {
  const a = isObject(answer) ? answer : {};
  const frames = arr(a.frames).filter(isObject);
  const moments = times.map((t, i): SightMoment => {
    const f = frames.find((x) => finite(x.t) && Math.abs(x.t - t) <= 0.6) ?? frames[i];
    if (!f) return { t, shot: 'other', what: '', action: 0.5, interest: 0.5, face: false };
    return {
      t,
      shot: (SHOTS as readonly string[]).includes(f.shot as string) ? (f.shot as string) : 'other',
      what: oneLine(f.what, 90),
      action: score(f.action),
      interest: score(f.interest),
      face: !!f.face,
    };
  });
  const report: SightReport = { signals, moments, subject: oneLine(a.subject, 90), hook: oneLine(a.hook, 60), mood: text(a.mood) };
  if (a.burned === true) report.burned = true;
  return report;
}

// ---- what later prompts read

export function movementSpans(s: FootageSignals): [number, number][] {
  const n = s.motion.length;
  if (n < 4) return [];
  const sorted = [...s.motion].sort((a, b) => a - b);
  const threshold = Math.max(0.06, 2.5 * sorted[Math.floor(n / 2)]);
  const runs: [number, number][] = [];
  let start = -1;
  for (let i = 0; i <= n; i++) {
    const high = i < n && s.motion[i] > threshold;
    if (high && start < 0) start = i;
    if (!high && start >= 0) {
      if ((i - start) * s.step >= 0.6 - 1e-9) runs.push([start * s.step, i * s.step]);
      start = -1;
    }
  }
  return runs
    .map((r, i) => ({ r, i }))
    .sort((a, b) => b.r[1] - b.r[0] - (a.r[1] - a.r[0]) || a.i - b.i)
    .slice(0, 8)
    .sort((a, b) => a.i - b.i)
    .map((x) => x.r);
}

const momentLine = (m: SightMoment, t: number, face: boolean) =>
  `${t.toFixed(1)} s: ${m.shot} - ${m.what || '?'} - ${m.action.toFixed(1)}/${m.interest.toFixed(1)}${face && m.face ? ' - face' : ''}`;

export function footageSummary(r: SightReport | null | undefined): string {
  if (!r) return '';
  const spans = movementSpans(r.signals);
  return joinLines([
    r.subject ? 'What the video shows overall: ' + r.subject + '.' : '',
    r.moments.length ? ['What the camera shows (time: shot - what - action/interest 0-1):', ...r.moments.map((m) => momentLine(m, m.t, true))].join('\n') : '',
    r.signals.cuts.length ? 'Shot changes in the footage at: ' + r.signals.cuts.slice(0, 40).map((t) => t.toFixed(1)).join(', ') + ' s.' : '',
    spans.length ? 'Most movement at: ' + spans.map(([a, b]) => `${a.toFixed(1)}-${b.toFixed(1)}`).join(', ') + ' s.' : '',
  ]);
}

// The moments at their times in the edit, for prompts that look at the finished timeline.
export function editFootageSummary(r: SightReport | null | undefined, toEdit: (source: number) => number | null): string {
  const lines: string[] = [];
  for (const m of r?.moments ?? []) {
    const at = toEdit(m.t);
    if (at !== null && Number.isFinite(at)) lines.push(momentLine(m, at, false));
  }
  return lines.length ? ['', 'What the camera shows in the edit (time: shot - what - action/interest 0-1):', ...lines].join('\n') : '';
}

export function interestAt(r: SightReport | null | undefined, t: number): number {
  if (!r) return 0.5;
  const m = motionNear(r.signals, t);
  if (!r.moments.length) return Math.min(1, 0.35 + m);
  let best = r.moments[0];
  for (const x of r.moments) if (Math.abs(x.t - t) < Math.abs(best.t - t)) best = x;
  return Math.min(1, 0.75 * best.interest + 0.4 * m);
}
