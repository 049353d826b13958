// Splitting a device beat into short shots that follow what is said: plain views of the app,
// questions, clocks, ticked lists, single words, and numbered step labels.
import { durationPhrase, splitAtSentenceEnds } from '../edit/words';
import { groupPhrases, type SpokenWord } from '../graphics/spoken';

export type ShotView = 'hero' | 'screen' | 'split' | 'spot' | 'ask' | 'word' | 'clock' | 'ticks';

export interface ShotClock {
  from: number;
  to: number;
  strike?: number;
  roll?: [number, number];
}

export interface DeviceShot {
  start: number;
  dur: number;
  view: ShotView;
  text?: string;
  focus?: { x: number; y: number };
  tap?: number;
  clock?: ShotClock;
  items?: { w: string; t: number }[];
}

export interface StepLabel {
  t: number;
  n: number;
  label: string;
}

export interface SplitOptions {
  prev?: ShotView | null;
  seed?: number;
  first?: boolean;
  shotLen?: number;
  avoid?: string[];
  // Taps in seconds from the beat's start.
  taps?: { t: number; x: number; y: number }[];
}

export const SHOT_LENGTH = { calm: 2.4, normal: 1.6, fast: 1.15 } as const;
const MIN_PIECE = 0.7;
const PLAIN: ShotView[] = ['hero', 'screen', 'split', 'spot'];

const VERBS = new Set(
  'tap tapped pick choose give open type change save select add drag press hit record upload share export write name trim swipe click paste drop find turn set go'.split(' '),
);
const LEADING = new Set('i and then now just so you next first finally we'.split(' '));
const JOINING = new Set('and from in with to for on at into then so'.split(' '));
const SWAP: Record<string, string> = { my: 'your', me: 'you', tapped: 'tap' };

const bare = (w: string) => w.replace(/[^\p{L}\p{N}'-]+/gu, '');
const cap = (s: string) => (s ? s[0].toUpperCase() + s.slice(1) : s);
const r3 = (v: number) => Math.round(v * 1000) / 1000;

// "Tap the plus button and choose a song." -> "Tap the plus button".
export function stepLabel(words: string[]): string | null {
  const keys = words.map((w) => bare(w).toLowerCase());
  let i = 0;
  while (i < keys.length && LEADING.has(keys[i])) i++;
  if (i >= keys.length || !VERBS.has(keys[i])) return null;
  const out: string[] = [];
  for (let k = i; k < keys.length && out.length < 4; k++) {
    if (out.length >= 2 && JOINING.has(keys[k])) break;
    const w = keys[k];
    out.push(SWAP[w] ?? (k === i ? w : bare(words[k])));
  }
  return cap(out.join(' '));
}

export function stepLabels(words: SpokenWord[], firstNumber = 1): StepLabel[] {
  const out: StepLabel[] = [];
  for (const sentence of splitAtSentenceEnds(words)) {
    const label = stepLabel(sentence.map((w) => w.w));
    if (label) out.push({ t: r3(sentence[0].s), n: firstNumber + out.length, label });
  }
  return out;
}

// "With photos, music and captions." -> Photos, Music, Captions with their start times.
export function listItems(sentence: SpokenWord[]): { w: string; t: number }[] | null {
  if (!sentence.length || sentence.length > 7) return null;
  const raw = sentence.map((w) => w.w.trim());
  const lower = raw.map((w) => bare(w).toLowerCase());
  const hasAnd = lower.includes('and');
  const comma = raw.some((w) => w.endsWith(','));
  if (!hasAnd && !comma) return null;
  const commaBeforeLast = raw.slice(0, -1).some((w) => w.endsWith(','));
  if (lower[0] !== 'with' && !commaBeforeLast) return null;
  const items: SpokenWord[][] = [];
  let cur: SpokenWord[] = [];
  sentence.forEach((w, k) => {
    if (k === 0 && lower[0] === 'with') return;
    if (lower[k] === 'and') {
      if (cur.length) items.push(cur);
      cur = [];
      return;
    }
    cur.push(w);
    if (raw[k].endsWith(',')) {
      items.push(cur);
      cur = [];
    }
  });
  if (cur.length) items.push(cur);
  if (items.length < 2 || items.some((it) => it.length > 3)) return null;
  return items.map((it) => ({ w: cap(it.map((w) => bare(w.w)).join(' ')), t: it[0].s }));
}

interface Special extends DeviceShot {
  end: number;
}

function specialShots(words: SpokenWord[], L: number, o: SplitOptions): Special[] {
  const avoid = new Set(o.avoid ?? []);
  const sentences = splitAtSentenceEnds(words);
  const out: Special[] = [];
  sentences.forEach((s, i) => {
    const first = s[0];
    const last = s[s.length - 1];
    const start = Math.max(0, first.s - 0.06);
    const end = Math.min(L, i + 1 < sentences.length ? sentences[i + 1][0].s - 0.06 : last.e + 0.06);
    const text = s.map((w) => w.w).join(' ');
    const rel = (t: number) => r3(t - start);
    if (/\?["'”’)\]]?$/u.test(last.w)) {
      if (!avoid.has('ask')) out.push({ start, end: Math.min(L, last.e + 0.15), dur: 0, view: 'ask', text });
      return;
    }
    const amount = durationPhrase(s);
    if (amount) {
      if (avoid.has('clock')) return;
      const unit = s[amount.at];
      const clock: ShotClock = amount.secs >= 60 ? { from: amount.secs, to: amount.secs, strike: rel(unit.e) } : { from: 0, to: amount.secs, roll: [rel(unit.s - 0.5), rel(unit.e)] };
      out.push({ start, end, dur: 0, view: 'clock', text, clock });
      return;
    }
    const items = listItems(s);
    if (items) {
      if (!avoid.has('ticks')) out.push({ start, end, dur: 0, view: 'ticks', text, items: items.map((it) => ({ w: it.w, t: rel(it.t) })) });
      return;
    }
    if (s.length <= 4 && !stepLabel(s.map((w) => w.w)) && last.e - first.s <= 1.8 && !o.first && !avoid.has('word')) {
      out.push({ start, end, dur: 0, view: 'word', text });
    }
  });
  return out;
}

// Cut points of a gap, each moved to a word start (a phrase start within 0.5 s preferred).
function gapCuts(a: number, b: number, words: SpokenWord[], phraseStarts: number[], shotLen: number): number[] {
  const n = Math.max(1, Math.round((b - a) / shotLen));
  const cuts: number[] = [];
  let prev = a;
  for (let k = 1; k < n; k++) {
    const ideal = a + ((b - a) * k) / n;
    const ok = (t: number) => t - prev >= MIN_PIECE && b - t >= MIN_PIECE;
    const near = (list: number[], within: number) => {
      let best: number | null = null;
      for (const s of list) {
        const t = s - 0.06;
        if (!ok(t) || Math.abs(s - ideal) > within) continue;
        if (best === null || Math.abs(s - ideal) < Math.abs(best + 0.06 - ideal)) best = t;
      }
      return best;
    };
    const cut = near(phraseStarts, 0.5) ?? near(words.map((w) => w.s), Infinity) ?? (ok(ideal) ? ideal : null);
    if (cut === null) continue;
    cuts.push(cut);
    prev = cut;
  }
  return cuts;
}

function focusOf(shot: DeviceShot, taps: SplitOptions['taps']): void {
  const end = shot.start + shot.dur;
  const inside = (taps ?? []).find((t) => t.t >= shot.start + 0.1 && t.t <= end - 0.15);
  if (inside) {
    shot.focus = { x: inside.x, y: inside.y };
    shot.tap = r3(inside.t - shot.start);
    return;
  }
  const mid = shot.start + shot.dur / 2;
  let best: { x: number; y: number; t: number } | null = null;
  for (const t of taps ?? []) if (Math.abs(t.t - mid) <= 4 && (!best || Math.abs(t.t - mid) < Math.abs(best.t - mid))) best = t;
  shot.focus = best ? { x: best.x, y: best.y } : { x: 0.5, y: 0.45 };
}

export function splitDeviceBeat(words: SpokenWord[], L: number, o: SplitOptions = {}): DeviceShot[] {
  const avoid = new Set(o.avoid ?? []);
  let views = PLAIN.filter((v) => !avoid.has(v));
  if (!views.length) views = ['screen'];
  const prev = o.prev ?? null;
  if (L < 1.4) {
    const view = views.find((v) => v !== prev) ?? views[0];
    const shot: DeviceShot = { start: 0, dur: r3(L), view };
    if (view !== 'hero') focusOf(shot, o.taps);
    return [shot];
  }
  const shotLen = o.shotLen ?? SHOT_LENGTH.normal;
  const phraseStarts = groupPhrases(words).map((p) => p[0].s);
  const specials = specialShots(words, L, o);
  // Pieces as [start, end, special?] in order.
  const pieces: { start: number; end: number; special?: Special }[] = [];
  let pos = 0;
  const fill = (to: number) => {
    if (to - pos <= 0) return;
    const cuts = [pos, ...gapCuts(pos, to, words, phraseStarts, shotLen), to];
    for (let k = 0; k + 1 < cuts.length; k++) pieces.push({ start: cuts[k], end: cuts[k + 1] });
  };
  for (const sp of specials) {
    let start = Math.max(pos, sp.start);
    if (start - pos < MIN_PIECE && start > pos) {
      const last = pieces[pieces.length - 1];
      if (last && !last.special) last.end = start;
      else start = pos;
    } else fill(start);
    if (sp.end - start <= 0) continue;
    pieces.push({ start, end: sp.end, special: sp });
    pos = sp.end;
  }
  if (L - pos < MIN_PIECE && pieces.length && !pieces[pieces.length - 1].special) pieces[pieces.length - 1].end = L;
  else if (L - pos < MIN_PIECE && pieces.length) pieces[pieces.length - 1].end = Math.max(pieces[pieces.length - 1].end, L);
  else fill(L);

  const shots: DeviceShot[] = [];
  let turn = (o.seed ?? 0) % views.length;
  let last: ShotView | null = prev;
  for (const p of pieces) {
    const start = r3(p.start);
    const dur = r3(p.end - p.start);
    if (dur < 0.05) continue;
    if (p.special) {
      const { end: _e, ...sp } = p.special;
      shots.push({ ...sp, start, dur });
      last = sp.view;
      continue;
    }
    let view: ShotView = views[turn % views.length];
    for (let tries = 0; tries < views.length; tries++) {
      view = views[turn % views.length];
      turn++;
      const wordIn = words.some((w) => w.s >= p.start && w.s < p.end);
      if ((view !== last || views.length === 1) && (view !== 'split' || wordIn)) break;
    }
    const text = words
      .filter((w) => w.s >= p.start && w.s < p.end)
      .map((w) => w.w)
      .join(' ');
    const shot: DeviceShot = { start, dur, view, ...(text ? { text } : {}) };
    if (view !== 'hero') focusOf(shot, o.taps);
    shots.push(shot);
    last = view;
  }
  return shots;
}
