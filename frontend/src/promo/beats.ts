// The promo's beats: their kinds, lengths and the lenient reading of planned beat lists.

export type BeatKind = 'open' | 'montage' | 'shot' | 'quote' | 'device' | 'typing' | 'beforeafter' | 'endcard' | 'title';
export type BeatMusic = 'alone' | 'under' | 'rise' | 'drop';
export type DeviceKind = 'phone' | 'android' | 'tablet' | 'laptop' | 'desktop';

export interface BeatTap {
  t: number;
  x: number;
  y: number;
  hold?: number;
}

export interface PromoBeat {
  id: string;
  kind: BeatKind;
  dur: number;
  words?: string;
  say?: string;
  music?: BeatMusic;
  shot?: string;
  device?: DeviceKind;
  from?: number;
  taps?: BeatTap[];
  media?: string[];
  hand?: boolean;
}

export interface TimedBeat extends PromoBeat {
  at: number;
  end: number;
  voice?: [number, number];
}

export const BEAT_KINDS: Record<BeatKind, { name: string; min: number; max: number }> = {
  open: { name: 'Music opens', min: 1, max: 3 },
  montage: { name: 'Face montage', min: 1.5, max: 6 },
  shot: { name: 'Shot', min: 1, max: 6 },
  quote: { name: 'Quote card', min: 1.6, max: 4 },
  device: { name: 'App on a device', min: 3, max: 12 },
  typing: { name: 'Typing, then Done', min: 1.6, max: 4 },
  beforeafter: { name: 'Before and after', min: 3, max: 8 },
  endcard: { name: 'End card', min: 2.5, max: 5 },
  title: { name: 'Words on screen', min: 1, max: 4 },
};

export const MUSIC_CUES: BeatMusic[] = ['alone', 'under', 'rise', 'drop'];
export const DEVICE_KINDS: DeviceKind[] = ['phone', 'android', 'tablet', 'laptop', 'desktop'];
export const DEFAULT_END_CARD = 'This whole video was edited with Snipora';

export function isBeatKind(v: unknown): v is BeatKind {
  return typeof v === 'string' && Object.prototype.hasOwnProperty.call(BEAT_KINDS, v);
}

export function clampDur(kind: BeatKind, dur: number): number {
  const { min, max } = BEAT_KINDS[kind];
  return Math.min(max, Math.max(min, dur));
}

let counter = 0;
export function beatId(): string {
  counter += 1;
  return 'b' + Date.now().toString(36) + counter.toString(36);
}

// A beat of a kind with its length clamped and a fresh id.
export function newBeat(kind: BeatKind, fields: Omit<Partial<PromoBeat>, 'kind'> & { dur: number }): PromoBeat {
  const beat: PromoBeat = { id: beatId(), kind, ...fields };
  beat.dur = clampDur(kind, fields.dur);
  return beat;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const text = (v: unknown): string => (typeof v === 'string' ? v : '');

function readTaps(v: unknown): BeatTap[] {
  if (!Array.isArray(v)) return [];
  const out: BeatTap[] = [];
  for (const e of v) {
    if (!e || typeof e !== 'object') continue;
    const { t, x, y, hold } = e as Record<string, unknown>;
    if (!finite(t) || !finite(x) || !finite(y) || t < 0) continue;
    const tap: BeatTap = { t, x: Math.min(1, Math.max(0, x)), y: Math.min(1, Math.max(0, y)) };
    if (finite(hold) && hold > 0) tap.hold = Math.min(10, Math.max(0.3, hold));
    out.push(tap);
  }
  return out;
}

// Beats from a model's answer or a stored list: unknown kinds and quotes without words are
// dropped, numbers that are not finite count as missing, lengths are clamped to the kind.
export function readBeats(list: unknown): PromoBeat[] {
  if (!Array.isArray(list)) return [];
  const out: PromoBeat[] = [];
  for (const raw of list) {
    if (!raw || typeof raw !== 'object') continue;
    const r = raw as Record<string, unknown>;
    if (!isBeatKind(r.kind)) continue;
    const kind = r.kind;
    const range = BEAT_KINDS[kind];
    const given = finite(r.dur) && r.dur !== 0 ? r.dur : (range.min + range.max) / 2;
    const beat: PromoBeat = { id: typeof r.id === 'string' && r.id ? r.id : beatId(), kind, dur: clampDur(kind, given) };
    const words = text(r.words).slice(0, kind === 'endcard' ? 70 : 60);
    if (words) beat.words = words;
    const say = text(r.say).slice(0, 400);
    if (say) beat.say = say;
    if (MUSIC_CUES.includes(r.music as BeatMusic)) beat.music = r.music as BeatMusic;
    const shot = text(r.shot).slice(0, 60);
    if (shot) beat.shot = shot;
    if (DEVICE_KINDS.includes(r.device as DeviceKind)) beat.device = r.device as DeviceKind;
    else if (kind === 'device') beat.device = 'phone';
    if (Array.isArray(r.media)) {
      const media = r.media.filter((m): m is string => typeof m === 'string');
      beat.media = media;
    }
    const taps = readTaps(r.taps);
    if (taps.length) beat.taps = taps;
    if (kind === 'device' && finite(r.from) && r.from >= 0) beat.from = r.from;
    if (r.hand) beat.hand = true;
    if (kind === 'endcard' && !beat.words) beat.words = DEFAULT_END_CARD;
    if (kind === 'quote' && !beat.words) continue;
    out.push(beat);
  }
  return out;
}
