// The promo's timeline: picture beats, cards, device shots, sound effects, voice and music.
import { restorePunctuation } from '../edit/words';
import type { Timeline, TimelineClip, TimelineTrack } from '../edit/model';
import type { SpokenWord } from '../graphics/spoken';
import { resolveLook, type GraphicsStyle } from '../graphics/looks';
import type { MediaItem } from '../make/rights';
import type { PromoBeat, TimedBeat } from './beats';
import type { BeatCard, CardTheme } from './card';
import { placeInMedium } from './placement';
import { STAGES, TEXT_STYLES } from './prompts';
import { SHOT_LENGTH, splitDeviceBeat, stepLabels, type ShotView, type StepLabel } from './shots';
import { effectClips, keepEffects, type EffectId, type WantedEffect } from './sounds';
import { evenWords, montageCuts, timeBeats } from './timing';

export interface PromoLookRecord {
  stage?: string;
  type?: string[];
  pace?: string;
  avoid?: string[];
  sounds?: string;
  music?: string;
}

export interface PromoVoiceLayer {
  key: string;
  words: SpokenWord[] | null;
  dur: number;
}

export interface PromoTimelineOptions {
  media: Record<string, MediaItem>;
  voice: PromoVoiceLayer | null;
  music: { key: string } | null;
  grid: number[];
  bpm?: number;
  look?: PromoLookRecord;
  // The saved graphics style's card colours, when there is one.
  theme?: CardTheme | null;
}

export const DEFAULT_THEME: CardTheme = { bg: '#101117', glow: '#c0fc48' };

// The staged cards' colours from a saved graphics style: its accent glowing on its first
// background colour (light looks keep the promo's dark ground); none without a style.
export function styleTheme(style: GraphicsStyle | null | undefined): CardTheme | null {
  if (!style) return null;
  const look = resolveLook(style, 0);
  return { bg: look.tone === 'light' ? DEFAULT_THEME.bg : look.pal.bg1, glow: look.pal.accent };
}
const r3 = (v: number) => Math.round(v * 1000) / 1000;
const NO_STEPS: ShotView[] = ['ask', 'word', 'clock', 'ticks'];

// Unsigned 32-bit string hashes over the beat ids.
export function beatHash(beats: PromoBeat[], seed: number, mul: number): number {
  let h = seed;
  for (const b of beats) for (let i = 0; i < b.id.length; i++) h = (Math.imul(h, mul) + b.id.charCodeAt(i)) >>> 0;
  return h;
}

const track = (id: string, kind: TimelineTrack['kind'], name: string, role?: TimelineTrack['role']): TimelineTrack => ({ id, kind, name, clips: [], ...(role ? { role } : {}) });

export function promoTimeline(input: PromoBeat[], o: PromoTimelineOptions): { tl: Timeline; timed: TimedBeat[] } {
  const look = o.look ?? {};
  let beats = input;
  if (o.voice && beats[0]?.kind === 'open' && !beats[0].words && !beats[0].say && beats[1]?.say) beats = beats.slice(1);
  const { timed, duration } = timeBeats(beats, { words: o.voice?.words ?? null, voiceDur: o.voice?.dur, grid: o.grid });
  const anyDevice = beats.some((b) => b.kind === 'device');
  const h = beatHash(beats, 7, 31);
  const stage = look.stage || (anyDevice ? ['night', 'grid', 'beam'][h % 3] : STAGES[h % STAGES.length]);
  const styles = (look.type ?? []).filter((t) => (TEXT_STYLES as readonly string[]).includes(t));
  const types = styles.length ? styles : ['pop', 'sweep', 'slam', 'stack', 'typed'];
  let styleAt = beatHash(beats, 3, 33) % types.length;
  const nextType = () => types[styleAt++ % types.length];
  const firstDeviceMedium = beats.find((b) => b.kind === 'device' && b.media?.length)?.media?.[0];
  const mediumTheme = firstDeviceMedium ? (o.media[firstDeviceMedium]?.theme as CardTheme | undefined) : undefined;
  const theme = o.theme ?? mediumTheme ?? (anyDevice ? DEFAULT_THEME : undefined);
  const avoid = look.avoid ?? [];
  const shotLen = look.pace === 'calm' ? SHOT_LENGTH.calm : look.pace === 'fast' ? SHOT_LENGTH.fast : SHOT_LENGTH.normal;

  // Device beats sharing a medium get their parts of it.
  const placed = new Map<number, { start: number; play: number }>();
  const byMedium = new Map<string, number[]>();
  timed.forEach((b, i) => {
    const key = b.kind === 'device' ? b.media?.[0] : undefined;
    if (key && o.media[key]) byMedium.set(key, [...(byMedium.get(key) ?? []), i]);
  });
  for (const [key, idx] of byMedium) {
    const spots = placeInMedium(
      idx.map((i) => ({ from: timed[i].from, len: timed[i].end - timed[i].at, taps: !!timed[i].taps?.length })),
      Number(o.media[key].dur),
    );
    idx.forEach((i, k) => placed.set(i, spots[k]));
  }

  const main = track('main', 'video', 'Your video');
  const beatsT = track('beats', 'video', 'Beats');
  const top = track('beats-top', 'video', 'Beats (top)');
  const cards = track('cards', 'text', 'Cards');
  const voiceT = track('voice', 'audio', 'Voiceover', 'voice');
  const sfx = track('sfx', 'audio', 'Sound effects', 'sound');
  const musicT = track('music', 'audio', 'Music', 'music');
  let n = 0;
  const cid = (p: string) => `${p}${++n}`;
  const picture = (t: TimelineTrack, key: string, at: number, dur: number, card: BeatCard, inP = 0, freezeAt?: number): TimelineClip => {
    const m = o.media[key];
    const clip: TimelineClip = { id: cid('pb'), kind: m.type === 'image' ? 'image' : 'video', src: key, in: r3(inP), at: r3(at), dur: r3(dur), auto: true, beat: card };
    if (m.credit) clip.credit = m.credit;
    if (freezeAt !== undefined) clip.freezeAt = r3(freezeAt);
    t.clips.push(clip);
    return clip;
  };
  const card = (at: number, dur: number, c: BeatCard): TimelineClip => {
    const clip: TimelineClip = { id: cid('pc'), kind: 'text', tkind: 'free', text: c.words ?? '', at: r3(at), dur: r3(dur), auto: true, beat: c };
    cards.clips.push(clip);
    return clip;
  };
  const pulses = (at: number, end: number) => o.grid.filter((g) => g >= at && g < end).map((g) => r3(g - at));
  const wanted: WantedEffect[] = [];
  const stepsOf = (labels: StepLabel[], from: number, end: number) => labels.filter((l) => l.t < end - 0.05).slice(-2).map((l) => ({ ...l, t: r3(l.t - from) }));
  let stepNo = 1;
  let splitBefore = false;
  let prevView: ShotView | null = null;
  const voiceWords = o.voice?.words?.length ? o.voice.words : o.voice ? evenWords(beats, o.voice.dur) : [];

  timed.forEach((b, i) => {
    const L = b.end - b.at;
    const medium = (b.media ?? []).filter((k) => o.media[k]);
    const words = b.words ?? '';
    const staged = b.kind === 'title' || b.kind === 'open' || b.kind === 'endcard';
    switch (b.kind) {
      case 'montage': {
        const pics = medium.filter((k) => o.media[k].type === 'image' || o.media[k].type === 'video');
        if (!pics.length) {
          card(b.at, L, { kind: 'open', words, seed: i, pulses: pulses(b.at, b.end) });
          break;
        }
        const cuts = montageCuts(b.at, b.end, o.grid);
        cuts.forEach((c, k) => {
          const key = pics[k % pics.length];
          const end = k + 1 < cuts.length ? cuts[k + 1] : b.end;
          picture(beatsT, key, c, end - c, { kind: 'face', eye: o.media[key].face as BeatCard['eye'], seed: i * 10 + k });
        });
        break;
      }
      case 'shot': {
        const shown = words || (!o.voice ? (b.say ?? '') : '');
        if (medium[0]) {
          picture(beatsT, medium[0], b.at, L, { kind: 'shot' });
          if (shown) card(b.at, L, { kind: 'shot', words: shown });
        } else card(b.at, L, { kind: 'title', words: shown || (b.say ?? ''), seed: i, pulses: pulses(b.at, b.end), type: nextType() });
        break;
      }
      case 'device': {
        const place = placed.get(i) ?? { start: 0, play: L };
        const base: BeatCard = { kind: 'device', device: b.device ?? 'phone', taps: b.taps, theme, stage, seed: i, words: words || undefined };
        const from = b.voice ? b.voice[0] : 0;
        const to = b.voice ? b.voice[1] : 0;
        let spoken: SpokenWord[] = b.voice ? voiceWords.filter((w) => w.s >= from - 0.03 && w.e <= to + 0.03).map((w) => ({ w: w.w, s: r3(w.s - from), e: r3(w.e - from) })) : [];
        if (spoken.length && b.say) spoken = restorePunctuation(spoken, b.say) as SpokenWord[];
        spoken = withoutTitleWords(spoken, timed[i - 1]?.kind === 'title' ? timed[i - 1].words : undefined, timed[i + 1]?.kind === 'title' ? timed[i + 1].words : undefined);
        const labels = avoid.includes('steps') ? [] : stepLabels(spoken, stepNo);
        stepNo += labels.length;
        const key = medium[0];
        const mLen = key ? Number(o.media[key].dur) : NaN;
        const freezeFor = (inP: number, len: number) => {
          const stop = Math.min(place.play < L ? place.start + place.play : Infinity, Number.isFinite(mLen) ? mLen - 0.05 : Infinity);
          return inP + len > stop ? stop : undefined;
        };
        if (words || (!spoken.length && L < 2.4)) {
          const c: BeatCard = { ...base, spoken, type: nextType(), ...(labels.length ? { steps: stepsOf(labels, 0, L) } : {}) };
          if (key) picture(beatsT, key, b.at, L, c, place.start, freezeFor(place.start, L));
          else card(b.at, L, c);
          break;
        }
        const taps = (b.taps ?? []).map((t) => ({ ...t, t: t.t - place.start }));
        const shots = splitDeviceBeat(spoken, L, { prev: prevView, seed: i, first: !splitBefore, shotLen, avoid, taps });
        splitBefore = true;
        shots.forEach((s, k) => {
          const c: BeatCard = { ...base, seed: i * 10 + k, view: s.view, focus: s.focus, tap: s.tap, clock: s.clock, items: s.items, words: s.text };
          if (s.view === 'hero') delete c.taps;
          if (s.view === 'screen' && k > 0 && shots[k - 1].view === 'hero') c.enter = 'expand';
          if (!['word', 'ask', 'ticks'].includes(s.view)) {
            c.spoken = spoken.filter((w) => w.s >= s.start && w.s < s.start + s.dur).map((w) => ({ ...w, s: r3(w.s - s.start), e: r3(w.e - s.start) }));
            c.type = nextType();
            if (s.view === 'hero' && c.words) delete c.words;
          }
          if (labels.length && !NO_STEPS.includes(s.view)) c.steps = stepsOf(labels, s.start, s.start + s.dur);
          for (const c2 of [c]) for (const key2 of Object.keys(c2) as (keyof BeatCard)[]) if (c2[key2] === undefined) delete c2[key2];
          if (key) picture(beatsT, key, b.at + s.start, s.dur, c, place.start + s.start, freezeFor(place.start + s.start, s.dur));
          else card(b.at + s.start, s.dur, c);
          // Sounds of the shot.
          const t0 = b.at + s.start;
          if (k > 0 && shots[k - 1].view !== s.view) wanted.push(shots[k - 1].view === 'ask' ? { t: t0, id: 'hit', rank: 0 } : { t: t0, id: 'whoosh1', rank: 2 });
          if (s.view === 'word') wanted.push({ t: t0 + 0.03, id: 'hit', rank: 0 });
          if (s.tap !== undefined) wanted.push({ t: t0 + s.tap, id: 'click', rank: 0 });
          if (s.clock?.strike !== undefined) wanted.push({ t: t0 + s.clock.strike, id: 'hit', rank: 0 });
          if (s.clock?.roll) {
            wanted.push({ t: t0 + s.clock.roll[0] + 0.02, id: 'tick', rank: 1 });
            wanted.push({ t: t0 + s.clock.roll[1], id: 'pop', rank: 0 });
          }
          for (const it of s.items ?? []) wanted.push({ t: t0 + it.t + 0.06, id: 'tick', rank: 1 });
        });
        prevView = shots[shots.length - 1]?.view ?? prevView;
        break;
      }
      case 'beforeafter':
        if (medium.length >= 2) {
          picture(beatsT, medium[0], b.at, L, { kind: 'before' });
          picture(top, medium[1], b.at, L, { kind: 'after' });
        } else card(b.at, L, { kind: 'beforeafter', seed: i });
        break;
      default: {
        const c: BeatCard = { kind: b.kind, words, pulses: pulses(b.at, b.end), seed: i };
        if (staged && theme) Object.assign(c, { stage, theme });
        if (b.kind === 'title') c.type = nextType();
        card(b.at, L, c);
        if (b.kind === 'title') wanted.push({ t: b.at + 0.03, id: 'hit', rank: 0 });
        if (b.kind === 'endcard') wanted.push({ t: b.at + 0.03, id: 'boom', rank: 1 });
      }
    }
  });

  crossOvers(beatsT.clips, cards.clips, o.media);
  deviceRuns(beatsT.clips);

  if (look.sounds !== 'off') {
    // Whooshes in turn; the climax gets a riser and a boom.
    let w = 0;
    for (const e of wanted) if (e.id === 'whoosh1') e.id = (['whoosh1', 'whoosh2', 'whoosh3'] as EffectId[])[w++ % 3];
    const words = [...beatsT.clips, ...cards.clips].filter((c) => (c.beat as BeatCard | undefined)?.view === 'word').sort((a, b) => a.at - b.at);
    let climax: number | null = null;
    for (let k = words.length - 1; k >= 0; k--) {
      climax = words[k].at;
      if (k === 0 || Math.abs(words[k - 1].at + words[k - 1].dur - words[k].at) > 0.05) break;
    }
    if (climax === null) climax = timed.find((b) => b.kind === 'endcard')?.at ?? null;
    if (climax !== null && climax > 2.5) wanted.push({ t: climax, id: 'riser', rank: 0 }, { t: climax + 0.02, id: 'boom', rank: 1 });
    sfx.clips.push(...effectClips(keepEffects(wanted, duration, look.sounds === 'few' ? 'few' : 'all'), duration));
  }

  if (o.voice) {
    const runs: { at: number; end: number; from: number }[] = [];
    let last: TimedBeat | null = null;
    for (const b of timed) {
      if (!b.voice) {
        last = null;
        continue;
      }
      const cur = runs[runs.length - 1];
      // Continue the clip only while the voice it reads is still this beat's part, so no word plays twice.
      if (last?.voice && cur && Math.abs(last.voice[1] - b.voice[0]) <= 0.02 && Math.abs(cur.from + (b.at - cur.at) - b.voice[0]) <= 0.02) cur.end = b.end;
      else runs.push({ at: b.at, end: b.end, from: b.voice[0] });
      last = b;
    }
    if (!runs.length) {
      const at = timed.find((b) => b.music !== 'alone')?.at ?? 0;
      runs.push({ at, end: Math.min(duration, at + o.voice.dur), from: 0 });
    }
    for (const r of runs) voiceT.clips.push({ id: cid('vo'), kind: 'audio', src: o.voice.key, in: r3(r.from), at: r3(r.at), dur: r3(r.end - r.at), auto: true });
  }
  if (o.music) musicT.clips.push({ id: cid('mu'), kind: 'audio', src: o.music.key, in: 0, at: 0, dur: duration, auto: true });

  const tracks = [main, beatsT, top, cards, voiceT, sfx, musicT].filter((t) => t === main || t === cards || t.clips.length);
  for (const t of tracks) t.clips.sort((a, b) => a.at - b.at);
  return { tl: { tracks, duration }, timed };
}

const key = (w: string) => w.toLowerCase().replace(/[^\p{L}\p{N}]/gu, '');

// The words a neighbouring title already shows big are not shown again at the start or end.
export function withoutTitleWords(spoken: SpokenWord[], before?: string, after?: string): SpokenWord[] {
  let out = spoken;
  const words = (t?: string) => (t ?? '').split(/\s+/).map(key).filter(Boolean);
  const b = words(before);
  if (b.length && b.length <= out.length && b.every((w, k) => key(out[k].w) === w)) out = out.slice(b.length);
  const a = words(after);
  if (a.length && a.length <= out.length && a.every((w, k) => key(out[out.length - a.length + k].w) === w)) out = out.slice(0, out.length - a.length);
  return out;
}

const isDevice = (c: TimelineClip) => (c.beat as BeatCard | undefined)?.kind === 'device';

// Device shots slide in under the plain card before them and out over the card after them.
function crossOvers(pictures: TimelineClip[], cards: TimelineClip[], media: Record<string, MediaItem>): void {
  for (const c of cards) if ((c.beat as BeatCard).stage) (c.beat as BeatCard).xout = 0.001;
  for (const d of pictures.filter(isDevice)) {
    const before = cards.find((c) => !(c.beat as BeatCard).stage && c.dur > 0.6 && Math.abs(c.at + c.dur - d.at) < 0.01);
    if (before) {
      const shift = Math.min(0.3, d.at);
      d.at = r3(d.at - shift);
      d.dur = r3(d.dur + shift);
      d.in = r3(Math.max(0, (d.in ?? 0) - shift));
      const card = d.beat as BeatCard;
      if (card.spoken) card.spoken = card.spoken.map((w) => ({ ...w, s: r3(w.s + shift), e: r3(w.e + shift) }));
      (before.beat as BeatCard).xout = 0.3;
    }
    const after = cards.find((c) => Math.abs(c.at - (d.at + d.dur)) < 0.01);
    if (after) {
      (after.beat as BeatCard).xin = 0.3;
      d.dur = r3(d.dur + 0.3);
    }
    const m = d.src ? media[d.src] : undefined;
    const mLen = Number(m?.dur);
    if (Number.isFinite(mLen) && (d.in ?? 0) + d.dur > mLen - 0.05 && d.freezeAt === undefined) d.freezeAt = r3(mLen - 0.05);
  }
}

// Touching device clips of one device play as one continuous run.
function deviceRuns(pictures: TimelineClip[]): void {
  const devices = pictures.filter(isDevice).sort((a, b) => a.at - b.at);
  let run: TimelineClip[] = [];
  const close = () => {
    if (run.length > 1) {
      const start = run[0].at;
      const info = {
        at: run.map((c) => r3(c.at - start)),
        seed: run.map((c) => (c.beat as BeatCard).seed ?? 0),
        taps: run.map((c) => ((c.beat as BeatCard).taps ?? []).filter((t) => t.t >= (c.in ?? 0) && t.t < (c.in ?? 0) + c.dur).map((t) => ({ t: r3(t.t - (c.in ?? 0) + c.at - start), x: t.x, y: t.y }))),
        words: run.map((c) => !!(c.beat as BeatCard).words),
      };
      for (const c of run) Object.assign(c.beat as BeatCard, { run: info, runT: r3(c.at - start) });
    }
    run = [];
  };
  for (const c of devices) {
    const prev = run[run.length - 1];
    if (prev && ((prev.beat as BeatCard).device !== (c.beat as BeatCard).device || Math.abs(prev.at + prev.dur - c.at) > 0.05)) close();
    run.push(c);
  }
  close();
}
