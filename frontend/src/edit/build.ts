// Keep spans become the main track: teaser, cut points, punch-in zooms, shots, titles and music.
import { presetById, presetZoom } from './formats';
import { emptyTimeline, newId, type CompactWord, type Timeline, type TimelineClip, type Transcript } from './model';
import type { StyleOptions } from './options';
import { cutRanges, loudest, type EditDecisions, type Envelope } from './ranges';
import type { Span } from './transcript';


export interface BuildInput {
  transcript: Transcript | null;
  decisions: EditDecisions | null;
  options: StyleOptions;
  duration: number;
  envelope: Envelope | null;
  music?: string | null;
  seed?: number;
  ranges?: Span[];
}

const RUNS = [2, 3, 2, 3, 3, 2, 2, 3];

const SHOT_TARGETS: Record<string, [number, number, number, number]> = {
  tight: [2.6, 4, 4.5, 7],
  natural: [3.4, 5.2, 5.5, 9],
  relaxed: [4.5, 7, 7, 12],
};

export function seededRandom(seed: number): () => number {
  let x = (Math.abs(Math.round(seed)) % 997) + 1;
  return () => {
    x = (x * 48271) % 2147483647;
    return x / 2147483647;
  };
}

const alnum = (t: string) => t.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, '');

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

// Source times of words that deserve a bigger zoom: the decisions' hot words and loud words.
export function emphasisHits(t: Transcript, decisions: EditDecisions | null, env: Envelope | null): number[] {
  const hits: number[] = [];
  for (const h of decisions?.hot ?? []) {
    const s = t.sentences[h.id];
    if (!s || typeof h.word !== 'string') continue;
    const want = alnum(h.word);
    const w = t.words.find((x) => x.s >= s.s - 0.05 && x.e <= s.e + 0.05 && alnum(x.w) === want);
    if (w) hits.push(w.s);
  }
  if (env && t.words.length) {
    const peaks = t.words.map((w) => loudest(env, w.s, w.e));
    const sorted = [...peaks].sort((a, b) => a - b);
    const p93 = percentile(sorted, 0.93);
    const median = percentile(sorted, 0.5);
    t.words.forEach((w, i) => {
      if (peaks[i] >= p93 && peaks[i] >= median + 4 && peaks[i] > -60) hits.push(w.s);
    });
  }
  return hits.sort((a, b) => a - b);
}

function cutPoints(words: CompactWord[], from: number, to: number): { t: number; room: number }[] {
  const out: { t: number; room: number }[] = [];
  for (let i = 0; i + 1 < words.length; i++) {
    const gap = words[i + 1].s - words[i].e;
    if (gap <= -0.01) continue;
    const t = (words[i].e + words[i + 1].s) / 2;
    if (t > from + 1 && t < to - 1) out.push({ t, room: gap });
  }
  return out;
}

export function buildTimeline(input: BuildInput): Timeline {
  const { transcript: t, decisions, options: o, duration, envelope: env } = input;
  const preset = presetById(o.style);
  const ranges = input.ranges ?? cutRanges(t, decisions, o, duration, env);
  const seed = input.seed ?? Math.round(duration * 10);
  const z = presetZoom(preset.punch);
  const tl = emptyTimeline();
  const main = tl.tracks[0].clips;
  let at = 0;

  const hook = decisions?.hook;
  if (o.hookFirst && t && typeof hook === 'number' && t.sentences[hook] && ranges.length) {
    const s = t.sentences[hook];
    if (s.s > ranges[0][0] + 2.5 && s.e - s.s < 9) {
      const dur = s.e - s.s + 0.15;
      main.push({ id: newId(), kind: 'main', src: 'main', in: Math.max(0, s.s - 0.05), at, dur, auto: true, teaser: true, zoom: 1 + (z || 0.1) });
      at += dur;
    }
  }

  let prevEnd: number | null = null;
  const plain: TimelineClip[] = [];
  for (const [a, b] of ranges) {
    const c: TimelineClip = { id: newId(), kind: 'main', src: 'main', in: a, at, dur: b - a, auto: true, zoom: 1 };
    if (o.zoom) c.push = preset.push;
    if (preset.music === 'spaces' && prevEnd !== null && a - prevEnd > 3) c.lead = 0.6;
    prevEnd = b;
    at += b - a;
    main.push(c);
    plain.push(c);
  }

  if (o.zoom && z > 0) {
    const startsSentence = (c: TimelineClip) => !t || t.sentences.some((s) => Math.abs(s.s - (c.in ?? 0)) <= 0.35);
    let run = Math.abs(Math.round(seed)) % 8;
    let zoomed = false;
    let count = 0;
    plain.forEach((c, i) => {
      if (i > 0 && ((count >= RUNS[run] && startsSentence(c)) || count >= RUNS[run] + 1)) {
        zoomed = !zoomed;
        count = 0;
        run = (run + 1) % 8;
      }
      count++;
      if (zoomed) c.zoom = 1 + z;
    });

    if (t && t.words.length) {
      const pace = o.pace ?? preset.pace;
      const targets = SHOT_TARGETS[pace] ?? SHOT_TARGETS.natural;
      const [avg, longest] = o.format === 'youtube' ? [targets[2], targets[3]] : [targets[0], targets[1]];
      const rand = seededRandom(seed);
      const hits = emphasisHits(t, decisions, env);
      const hitZoom = Math.min(1.3, 1 + 1.9 * z);
      let lastHit = -Infinity;
      const out: TimelineClip[] = [];
      for (const c of main) {
        if (!c.auto || c.teaser || c.dur <= longest) {
          out.push(c);
          continue;
        }
        const from = c.in ?? 0;
        const to = from + c.dur;
        const points = cutPoints(t.words, from, to);
        const cuts: number[] = [];
        let p = from;
        while (to - p > longest) {
          const goal = p + avg * (0.7 + 0.6 * rand());
          let best: { t: number; room: number } | null = null;
          let bestScore = Infinity;
          for (const q of points) {
            if (q.t <= p + 1.2 || q.t >= p + longest || q.t >= to - 1) continue;
            const score = Math.abs(q.t - goal) - 2 * q.room;
            if (score < bestScore) {
              bestScore = score;
              best = q;
            }
          }
          if (!best) break;
          cuts.push(best.t);
          p = best.t;
        }
        const edges = [from, ...cuts, to];
        let prevZoom = c.zoom ?? 1;
        for (let k = 0; k + 1 < edges.length; k++) {
          const shot: TimelineClip = { ...c, in: edges[k], at: c.at + (edges[k] - from), dur: edges[k + 1] - edges[k], fx: c.fx ? { ...c.fx } : undefined };
          if (!shot.fx) delete shot.fx;
          if (k > 0) {
            shot.id = newId();
            delete shot.lead;
            if (shot.fx) delete shot.fx.inT;
            const hit = hits.some((h) => h >= edges[k] && h < edges[k + 1]);
            if (hit && shot.at - lastHit >= 15) {
              shot.zoom = hitZoom;
              lastHit = shot.at;
            } else shot.zoom = prevZoom > 1.01 ? 1 : 1 + z;
          }
          if (k + 2 < edges.length && shot.fx) delete shot.fx.outT;
          prevZoom = shot.zoom ?? 1;
          out.push(shot);
        }
      }
      tl.tracks[0].clips = out;
    }
  }

  tl.duration = tl.tracks[0].clips.reduce((s, c) => s + c.dur, 0);
  let result = tl;
  if (t && decisions) result = addTitles(result, t, decisions, o);
  else if (o.cta) result = addCallToAction(result, o);
  if (input.music) result = setMusic(result, input.music, o.musicVol ?? 0.35);
  return result;
}

// The timeline time of a source moment, from the first main clip that holds it.
export function sourceToTimeline(tl: Timeline, time: number, skipTeaser = true): number | null {
  const main = tl.tracks[0]?.clips ?? [];
  for (const c of main) {
    if (skipTeaser && c.teaser) continue;
    const from = c.in ?? 0;
    if (time >= from - 0.02 && time <= from + c.dur + 0.02) return c.at + Math.max(0, Math.min(c.dur, time - from));
  }
  return null;
}

function textTrack(tl: Timeline) {
  let track = tl.tracks.find((x) => x.id === 'text');
  if (!track) {
    track = { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [] };
    tl.tracks.push(track);
  }
  return track;
}

function withText(tl: Timeline, clips: TimelineClip[]): Timeline {
  if (!clips.length) return tl;
  const out = structuredClone(tl);
  const track = textTrack(out);
  track.clips = [...track.clips, ...clips].sort((a, b) => a.at - b.at);
  return out;
}

export function addCallToAction(tl: Timeline, o: StyleOptions): Timeline {
  if (!o.cta || tl.duration < 6) return tl;
  return withText(tl, [{ id: newId(), kind: 'text', tkind: 'cta', text: o.cta, at: Math.max(0, tl.duration - 2.8), dur: 2.8, auto: true }]);
}

const BRAND_STYLES = ['brand', 'product', 'commercial', 'promo'];

export function addTitles(tl: Timeline, t: Transcript, d: EditDecisions, o: StyleOptions): Timeline {
  const clips: TimelineClip[] = [];
  if (o.titleCard && d.hookTitle) clips.push({ id: newId(), kind: 'text', tkind: 'hook', text: d.hookTitle, at: 0.15, dur: 2.6, auto: true });
  if (o.brandName && BRAND_STYLES.includes(o.style ?? '')) clips.push({ id: newId(), kind: 'text', tkind: 'lower', text: o.brandName, at: 3.2, dur: 3.2, auto: true });
  if (o.graphics) {
    let last = -Infinity;
    for (const b of d.bigwords ?? []) {
      const s = t.sentences[b.id];
      if (!s) continue;
      const u = sourceToTimeline(tl, s.s);
      if (u === null || u < 3 || u - last < 10 || u > tl.duration - 4) continue;
      clips.push({ id: newId(), kind: 'text', tkind: 'bigword', text: b.text, at: u, dur: 1.7, auto: true });
      last = u;
    }
  }
  return addCallToAction(withText(tl, clips), o);
}

export function setMusic(tl: Timeline, key: string | null | undefined, volume: number): Timeline {
  const out = structuredClone(tl);
  let track = out.tracks.find((x) => x.id === 'music');
  if (!track) {
    if (!key) return out;
    track = { id: 'music', kind: 'audio', name: 'Music', clips: [] };
    out.tracks.push(track);
  }
  track.clips = track.clips.filter((c) => !c.auto);
  if (key) track.clips.push({ id: newId(), kind: 'audio', src: key, in: 0, at: 0, dur: out.duration, vol: volume, auto: true });
  track.clips.sort((a, b) => a.at - b.at);
  return out;
}
