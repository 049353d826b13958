// The project's sound at 48 kHz stereo: the voice cut as the main track is cut, the audio
// layers on top, music ducked under speech, and a limiter that only ever pulls the layers down.
import type { SoundCacheRef } from '../bridge/commands';
import { speechSpans } from '../edit/captions';
import { trackRole, type Timeline, type Transcript } from '../edit/model';
import { voiceSegments, type VoiceSegment } from '../edit/voice_segments';
import { readSoundFrames } from '../media/soundcache';

export const RATE = 48_000;
export type ReadFrames = (ref: SoundCacheRef, start: number, count: number) => Promise<Float32Array>;

export interface SoundLayerRef {
  ref: SoundCacheRef;
  duration: number;
}

export interface MixerSources {
  voice: SoundCacheRef | null;
  layers: Record<string, unknown>;
}

export type DuckProfile = 'bed' | 'spaces' | 'low';

export const DUCK_PROFILES: Record<DuckProfile, { under: number; open: number; hold: number }> = {
  bed: { under: -18, open: -10, hold: 1.2 },
  spaces: { under: -17, open: -4, hold: 1 },
  low: { under: -22, open: -17, hold: 3 },
};

export const CEILING = 0.891;
const FADE = 384;
const RECOVER = 1 - Math.exp(-1 / 4800);
const CELL = 0.01;
const PRE_CELLS = 18;
const POST_CELLS = 25;
const DOWN = 1 - Math.exp(-CELL / 0.08);
const UP = 1 - Math.exp(-CELL / 0.4);
const VOICE_DEFAULT = -16;
const LAYER_DEFAULT = -20;

const isRef = (v: unknown): v is SoundCacheRef =>
  !!v && typeof v === 'object' && typeof (v as SoundCacheRef).id === 'string' && Number((v as SoundCacheRef).frames) >= 0 && Number((v as SoundCacheRef).channels) > 0;

// A sound layer as the project stores it: {ref, duration}, or the cache reference itself.
export function layerRef(value: unknown): SoundCacheRef | null {
  if (isRef(value)) return value;
  const inner = (value as { ref?: unknown } | null)?.ref;
  return isRef(inner) ? inner : null;
}

const loudnessCache = new Map<string, Promise<number>>();

export function clearLoudnessCache(): void {
  loudnessCache.clear();
}

// 70th percentile of the RMS level of up to 24 one-second windows.
export function loudnessOf(ref: SoundCacheRef, read: ReadFrames = readSoundFrames): Promise<number> {
  let job = loudnessCache.get(ref.id);
  if (!job) {
    job = (async () => {
      const n = Math.min(24, Math.max(1, Math.floor(ref.frames / RATE)));
      const levels: number[] = [];
      for (let i = 0; i < n; i++) {
        const start = Math.floor(((i + 0.5) / n) * Math.max(0, ref.frames - RATE));
        const s = await read(ref, start, RATE);
        let sum = 0;
        for (let k = 0; k < s.length; k++) sum += s[k] * s[k];
        const rms = s.length ? Math.sqrt(sum / s.length) : 0;
        if (rms > 0.0001) levels.push(20 * Math.log10(rms));
      }
      if (!levels.length) return LAYER_DEFAULT;
      levels.sort((a, b) => a - b);
      return levels[Math.floor(0.7 * levels.length)];
    })();
    job.catch(() => loudnessCache.delete(ref.id));
    loudnessCache.set(ref.id, job);
  }
  return job;
}

// One dB value of music gain per 10 ms cell.
export function duckEnvelope(spans: [number, number][], duration: number, profile: DuckProfile): Float32Array {
  const p = DUCK_PROFILES[profile] ?? DUCK_PROFILES.bed;
  const cells = Math.ceil(duration * 100) + 2;
  const marked = new Uint8Array(cells);
  for (const [s, e] of spans) {
    const a = Math.max(0, Math.floor(s * 100));
    const b = Math.min(cells, Math.ceil(e * 100));
    for (let c = a; c < b; c++) marked[c] = 1;
  }
  const hold = p.hold * 100;
  let last = -1;
  for (let c = 0; c < cells; c++) {
    if (!marked[c]) continue;
    if (last >= 0 && c - last - 1 > 0 && c - last - 1 < hold - 1e-9) for (let k = last + 1; k < c; k++) marked[k] = 1;
    last = c;
  }
  // A cell ducks when speech is at most POST_CELLS before it or PRE_CELLS after it: one pass
  // each way, so an hour of speech costs two walks rather than one per spoken cell.
  const wide = new Uint8Array(cells);
  for (let c = 0, seen = -Infinity; c < cells; c++) {
    if (marked[c]) seen = c;
    if (c - seen <= POST_CELLS) wide[c] = 1;
  }
  for (let c = cells - 1, next = Infinity; c >= 0; c--) {
    if (marked[c]) next = c;
    if (next - c <= PRE_CELLS) wide[c] = 1;
  }
  const env = new Float32Array(cells);
  let v = wide[0] ? p.under : p.open;
  for (let c = 0; c < cells; c++) {
    const target = wide[c] ? p.under : p.open;
    v += (target - v) * (target < v ? DOWN : UP);
    env[c] = v;
  }
  return env;
}

interface LayerClip {
  ref: SoundCacheRef;
  music: boolean;
  start: number;
  length: number;
  from: number;
  vol: number;
  fadeIn: number;
  fadeOut: number;
}

export class AudioMixer {
  readonly frames: number;
  readonly spans: VoiceSegment[];
  readonly solo: boolean;
  readonly duck: Float32Array | null;
  private gain = 1;
  private voiceLoud: Promise<number> | null = null;
  private clips: LayerClip[] = [];
  private voiceOn: boolean;

  constructor(
    readonly timeline: Timeline,
    readonly sources: MixerSources,
    readonly transcript: Transcript | null,
    readonly profile: DuckProfile = 'bed',
    private readonly read: ReadFrames = readSoundFrames,
  ) {
    const tl = timeline;
    this.frames = Math.ceil(Math.max(0, tl.duration || 0) * RATE);
    this.spans = voiceSegments(tl, transcript);
    const main = tl.tracks.find((t) => t.id === 'main') ?? tl.tracks[0];
    this.voiceOn = !!sources.voice && !main?.muted;
    const voiceTracks = tl.tracks.filter((t) => trackRole(t) === 'voice');
    this.solo = !sources.voice && !voiceTracks.some((t) => t.clips.length > 0);
    this.duck = this.solo ? null : duckEnvelope(speechSpans(tl, transcript), tl.duration || 0, DUCK_PROFILES[profile] ? profile : 'bed');
    for (const track of tl.tracks) {
      if (track.kind !== 'audio' || track.muted) continue;
      const music = trackRole(track) === 'music';
      for (const c of track.clips) {
        const ref = c.src ? layerRef(sources.layers[c.src]) : null;
        if (!ref || ref.frames <= 0) continue;
        const length = Math.round(c.dur * RATE);
        if (!(length > 0)) continue;
        this.clips.push({
          ref,
          music,
          start: Math.round(c.at * RATE),
          length,
          from: Math.max(0, Math.round((c.in ?? 0) * RATE)),
          vol: typeof c.vol === 'number' ? c.vol : 1,
          fadeIn: Math.round((music ? 0.6 : 0.005) * RATE),
          fadeOut: Math.round((music ? 1.8 : 0.05) * RATE),
        });
      }
    }
  }

  reset(): void {
    this.gain = 1;
  }

  async voiceLevel(): Promise<number> {
    this.voiceLoud ??= (async () => {
      let ref: SoundCacheRef | null = this.sources.voice;
      if (!ref) {
        for (const track of this.timeline.tracks) {
          if (trackRole(track) !== 'voice') continue;
          const c = track.clips.find((x) => x.src && layerRef(this.sources.layers[x.src]));
          if (c) {
            ref = layerRef(this.sources.layers[c.src!]);
            break;
          }
        }
      }
      const level = ref ? await loudnessOf(ref, this.read) : VOICE_DEFAULT;
      return Math.min(-10, Math.max(-30, level));
    })();
    return this.voiceLoud;
  }

  async warm(): Promise<void> {
    await this.voiceLevel();
    for (const c of this.clips) if (c.music) await loudnessOf(c.ref, this.read);
  }

  // Frames start .. start + count as left and right.
  async render(start: number, count: number): Promise<[Float32Array<ArrayBuffer>, Float32Array<ArrayBuffer>]> {
    const n = Math.max(0, Math.floor(count));
    const end = start + n;
    const vL = new Float32Array(n);
    const vR = new Float32Array(n);
    const mL = new Float32Array(n);
    const mR = new Float32Array(n);
    if (this.voiceOn && this.sources.voice) {
      const ref = this.sources.voice;
      for (const s of this.spans) {
        const f0 = Math.max(s.a, start);
        const f1 = Math.min(s.b, end);
        if (f1 <= f0) continue;
        const samples = await this.read(ref, s.src + (f0 - s.a), f1 - f0);
        const ch = ref.channels;
        for (let f = f0; f < f1; f++) {
          const k = f - f0;
          const g = s.vol * Math.min(1, (f - s.a + 1) / FADE, (s.b - f) / FADE);
          const l = samples[k * ch] ?? 0;
          const r = ch > 1 ? (samples[k * ch + 1] ?? 0) : l;
          vL[f - start] += l * g;
          vR[f - start] += r * g;
        }
      }
    }
    if (this.clips.length) {
      const voiceDb = await this.voiceLevel();
      for (const c of this.clips) {
        const f0 = Math.max(c.start, start);
        const f1 = Math.min(c.start + c.length, end);
        if (f1 <= f0) continue;
        let gain = c.vol;
        if (c.music) {
          const layerDb = await loudnessOf(c.ref, this.read);
          gain = (this.solo ? Math.min(2, c.vol / 0.35) : c.vol) * Math.pow(10, (voiceDb - layerDb) / 20);
        }
        const ch = c.ref.channels;
        // Source frames for f0 .. f1, looped for music shorter than its clip.
        let f = f0;
        while (f < f1) {
          let pos = c.from + (f - c.start);
          if (c.music) pos %= c.ref.frames;
          else if (pos >= c.ref.frames) break;
          const take = Math.min(f1 - f, c.ref.frames - pos);
          const samples = await this.read(c.ref, pos, take);
          for (let k = 0; k < take; k++) {
            const at = f + k;
            const inClip = at - c.start;
            let g = gain * Math.min(1, (inClip + 1) / c.fadeIn, (c.length - inClip) / c.fadeOut);
            if (c.music && this.duck) {
              const cell = Math.min(this.duck.length - 1, Math.floor(at / (RATE * CELL)));
              g *= Math.pow(10, this.duck[cell] / 20);
            }
            const l = samples[k * ch] ?? 0;
            const r = ch > 1 ? (samples[k * ch + 1] ?? 0) : l;
            mL[at - start] += l * g;
            mR[at - start] += r * g;
          }
          f += take;
        }
      }
    }
    return this.limit(vL, vR, mL, mR);
  }

  private limit(vL: Float32Array<ArrayBuffer>, vR: Float32Array<ArrayBuffer>, mL: Float32Array, mR: Float32Array): [Float32Array<ArrayBuffer>, Float32Array<ArrayBuffer>] {
    const n = vL.length;
    let gain = this.gain;
    for (let i = 0; i < n; i++) {
      const v0 = vL[i];
      const v1 = vR[i];
      const m0 = mL[i];
      const m1 = mR[i];
      let low = Infinity;
      if (m0 !== 0 && Math.abs(v0 + m0 * gain) > CEILING) low = Math.max(0, (CEILING - Math.abs(v0)) / Math.abs(m0));
      if (m1 !== 0 && Math.abs(v1 + m1 * gain) > CEILING) low = Math.min(low, Math.max(0, (CEILING - Math.abs(v1)) / Math.abs(m1)));
      if (low < gain) gain = low;
      else gain += (1 - gain) * RECOVER;
      vL[i] = Math.max(-CEILING, Math.min(CEILING, v0 + m0 * gain));
      vR[i] = Math.max(-CEILING, Math.min(CEILING, v1 + m1 * gain));
    }
    this.gain = gain;
    return [vL, vR];
  }
}
