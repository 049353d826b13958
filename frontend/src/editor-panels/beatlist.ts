// The promo's beat list: adding, changing, moving and removing beats; every change is the
// user's, so the beat is marked hand-made before the promo is rebuilt.
import { BEAT_KINDS, beatId, clampDur, DEFAULT_END_CARD, type BeatKind, type BeatTap, type PromoBeat } from '../promo/beats';

export const WORDS_BEATS: BeatKind[] = ['open', 'quote', 'typing', 'endcard', 'title', 'shot', 'device'];

// Beats that take the user's own media, with how many and what the list calls them.
export const OWN_MEDIA: Partial<Record<BeatKind, { label: string; max: number }>> = {
  montage: { label: 'Face photos (one face each)', max: 40 },
  shot: { label: 'Picture or clip', max: 1 },
  device: { label: 'Screen recording', max: 1 },
  beforeafter: { label: 'Before, then after', max: 2 },
};

const middle = (k: BeatKind) => (BEAT_KINDS[k].min + BEAT_KINDS[k].max) / 2;

export function freshBeat(kind: BeatKind): PromoBeat {
  const b: PromoBeat = { id: beatId(), kind, dur: middle(kind), hand: true };
  if (kind === 'endcard') b.words = DEFAULT_END_CARD;
  else if (kind === 'typing') b.words = 'Done';
  else if (kind === 'quote' || kind === 'title') b.words = 'Your words';
  if (kind === 'device') b.device = 'phone';
  return b;
}

// Inserted after the open beat, else at the end; answers the list and where the new beat is.
export function addBeat(beats: PromoBeat[], kind: BeatKind, after: number | null): { beats: PromoBeat[]; index: number } {
  const at = after === null || after < 0 || after >= beats.length ? beats.length : after + 1;
  const out = [...beats];
  out.splice(at, 0, freshBeat(kind));
  return { beats: out, index: at };
}

export function changeBeat(beats: PromoBeat[], i: number, patch: Partial<PromoBeat>): PromoBeat[] {
  return beats.map((b, k) => (k === i ? { ...b, ...patch, hand: true } : b));
}

// A new kind drops the old media (they were chosen for the old kind) and fits the length to it.
export function changeKind(beats: PromoBeat[], i: number, kind: BeatKind): PromoBeat[] {
  const b = beats[i];
  const patch: Partial<PromoBeat> = { kind, media: [], dur: clampDur(kind, b.dur) };
  if (kind === 'device') patch.device = b.device ?? 'phone';
  return changeBeat(beats, i, patch);
}

export function moveBeat(beats: PromoBeat[], i: number, by: -1 | 1): PromoBeat[] {
  const j = i + by;
  if (j < 0 || j >= beats.length) return beats;
  const out = [...beats];
  [out[i], out[j]] = [{ ...out[j] }, { ...out[i], hand: true }];
  return out;
}

export function removeBeat(beats: PromoBeat[], i: number): PromoBeat[] {
  return beats.filter((_, k) => k !== i);
}

// A new tap a second and a half after the last, centred, never in the beat's last half second.
export function nextTap(beat: PromoBeat): BeatTap {
  const n = beat.taps?.length ?? 0;
  return { t: Math.round(Math.min(beat.dur - 0.5, 1 + 1.5 * n) * 10) / 10, x: 0.5, y: 0.5 };
}

// m:ss.s
export function tenths(seconds: number): string {
  const s = Math.max(0, Math.round(seconds * 10) / 10);
  const m = Math.floor(s / 60);
  return `${m}:${(s - m * 60).toFixed(1).padStart(4, '0')}`;
}

export function beatTitle(b: PromoBeat): string {
  return BEAT_KINDS[b.kind].name + (b.device ? ' · ' + b.device : '');
}

export function beatLine(b: PromoBeat & { at?: number; end?: number }): string {
  const what = b.words || b.say || b.shot || '';
  return tenths(b.at ?? 0) + ' – ' + tenths(b.end ?? b.dur) + (what ? ' · ' + what : '');
}
