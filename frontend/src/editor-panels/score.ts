// The edit score: four parts out of 25 read from the timeline itself, and the language model's
// judgement of the words blended in when there is one.
import { formatById } from '../edit/formats';
import type { Timeline, TimelineClip, Transcript } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import type { HoldScore } from '../make/clips';

export type ScoreId = 'hook' | 'flow' | 'value' | 'share';

export interface ScorePart {
  id: ScoreId;
  name: string;
  score: number;
  fix: string;
}

export interface EditScore {
  total: number;
  parts: ScorePart[];
  raise: string;
  by: 'edit' | 'edit+ai';
}

export const SCORE_NAMES: Record<ScoreId, string> = { hook: 'Opening', flow: 'Pace', value: 'Showing it', share: 'Length' };

const part = (id: ScoreId, score: number, fix: string): ScorePart => ({ id, name: SCORE_NAMES[id], score: Math.max(0, Math.min(25, Math.round(score))), fix });

// A name title says who is talking; it is not something new to look at.
const nameTitle = (c: TimelineClip) => c.gfx?.kind === 'lower';

function mainLane(tl: Timeline) {
  return tl.tracks.find((t) => t.id === 'main') ?? tl.tracks[0];
}

// Whether the captions will show in the saved video.
export function captionsShown(o: StyleOptions): boolean {
  return (o.caption ?? 'bold') !== 'none' && o.capMode !== 'off';
}

interface Facts {
  changes: number[];
  overlay: number;
  first: number;
  lastEnd: number | null;
  textEarly: number;
}

function factsOf(tl: Timeline, t: Transcript | null): Facts {
  const main = mainLane(tl);
  const mainClips = [...(main?.clips ?? [])].sort((a, b) => a.at - b.at);
  const changes: number[] = [];
  let overlay = 0;
  mainClips.forEach((c, i) => {
    if (i > 0) changes.push(c.at);
    // a zoomed cut counts as a cut and as a zoom
    if ((c.zoom ?? 1) > 1.04) changes.push(c.at);
  });
  let textEarly = 0;
  for (const track of tl.tracks) {
    if (track === main) continue;
    const pictures = track.kind === 'video' || track.id === 'gfx';
    for (const c of track.clips) {
      if (pictures && !nameTitle(c)) {
        changes.push(c.at);
        overlay += c.dur;
      } else if (track.kind === 'text' && track.id !== 'gfx' && c.at < 2) textEarly++;
    }
  }
  changes.sort((a, b) => a - b);
  let first = Infinity;
  let lastEnd: number | null = null;
  for (const c of mainClips) {
    if (typeof c.in !== 'number') continue;
    const from = c.in;
    const to = from + c.dur;
    for (const w of t?.words ?? []) {
      if (w.s < from - 0.05 || w.s >= to) continue;
      first = Math.min(first, c.at + Math.max(0, w.s - from));
      const end = c.at + Math.min(w.e, to) - from;
      lastEnd = lastEnd === null ? end : Math.max(lastEnd, end);
    }
  }
  return { changes, overlay, first: Number.isFinite(first) ? first : 0, lastEnd, textEarly };
}

export function editScore(tl: Timeline, t: Transcript | null, o: StyleOptions, captions: boolean): EditScore {
  const D = Math.max(1, tl.duration);
  const fmt = formatById(o.format);
  const upright = fmt.h > fmt.w;
  const f = factsOf(tl, t);
  const u = f.first;

  const early = f.changes.filter((x) => x < 3).length + f.textEarly;
  const opening = 10 + 5 * Math.min(2, early) + (u < 0.6 ? 5 : u < 1.5 ? 2 : -4);
  const hook = part('hook', opening, u >= 1.5 ? `Start on the first word: cut the first ${u.toFixed(1)} s.` : 'Put a short title or a cutaway in the first 2 seconds.');

  const points = [0, ...f.changes.map((x) => Math.max(0, Math.min(D, x))), D];
  let p = 0;
  for (let i = 1; i < points.length; i++) p = Math.max(p, points[i] - points[i - 1]);
  const h = upright ? 4 : 8;
  const rate = f.changes.length / (D / 60);
  const pace = 25 - Math.max(0, p - h) * (upright ? 2.2 : 1.1) - (rate < (upright ? 10 : 5) ? 4 : 0);
  const flow = part('flow', pace, `The longest stretch with nothing new on screen is ${Math.round(p)} s. Add a cutaway, graphic or zoom there (under ${h} s holds people).`);

  const showing = 9 + (captions ? 8 : 0) + Math.min(8, (30 * f.overlay) / D);
  const value = part('value', showing, captions ? 'Show more of what you say: a graphic or B-roll on the key points.' : 'Turn captions on: most people watch without sound.');

  let base = upright ? (D <= 45 ? 25 : D <= 60 ? 20 : D <= 90 ? 12 : 6) : D >= 240 && D <= 900 ? 22 : D < 240 ? 18 : 15;
  const tail = f.lastEnd === null ? 0 : D - f.lastEnd;
  if (tail > 2) base -= 5;
  const lengthFix =
    tail > 2
      ? `Trim the last ${tail.toFixed(1)} s after your final word.`
      : upright
        ? `Trim to under ${D > 60 ? 60 : 45} s: short videos are watched to the end.`
        : 'Keep the ending tight: end right after the last point.';
  const share = part('share', base, lengthFix);

  return finish([hook, flow, value, share], 'edit');
}

function finish(parts: ScorePart[], by: EditScore['by']): EditScore {
  let weakest = parts[0];
  for (const x of parts) if (x.score < weakest.score) weakest = x;
  return { total: parts.reduce((s, x) => s + x.score, 0), parts, raise: weakest.fix, by };
}

// The model's reading of the words pulls each part it judged towards its own score; a lower
// judgement weighs double, so a weak opening line is not hidden by a busy first few seconds.
export function withAiScore(score: EditScore, ai: HoldScore | null): EditScore {
  if (!ai) return score;
  const parts = score.parts.map((x) => {
    if (x.id === 'flow') return x;
    const n = ai[x.id];
    if (n < x.score) return { ...x, score: Math.round((2 * n + x.score) / 3), fix: ai.weakest === x.id && ai.fix ? ai.fix : x.fix };
    return { ...x, score: Math.round((n + 2 * x.score) / 3) };
  });
  return finish(parts, 'edit+ai');
}
