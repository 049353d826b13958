// Edit operations a language model answers with, carried out on a copy of the timeline.
import { addLesson } from '../edit/lessons';
import { CAPTION_MODES, FONTS, LOOKS } from '../edit/formats';
import { applyMix, shownMix } from '../edit/mix';
import { newId, trackRole, type Timeline, type TimelineClip, type TimelineTrack } from '../edit/model';
import { reorderMain, repackMain, splitClip } from '../edit/ops';
import type { StyleOptions } from '../edit/options';
import type { MediaItem } from '../make/rights';

export const CHAT_OPS = ['move', 'delete', 'cut', 'broll', 'text', 'clear', 'zoom', 'volume', 'music', 'set', 'say', 'remember'] as const;
export const REVIEW_OPS = ['broll', 'text', 'clear', 'zoom', 'cut', 'music', 'say'] as const;
export type OpName = (typeof CHAT_OPS)[number];

export interface ChatOp {
  op: OpName;
  clip: number;
  to: number;
  at: number;
  dur: number;
  text: string;
  value: number;
}

export interface ApplyResult {
  tl: Timeline;
  opts: StyleOptions;
  said: string;
  done: number;
  skipped: string[];
}

export type MediaFinder = (words: string) => MediaItem | null | undefined | Promise<MediaItem | null | undefined>;

const num = (v: unknown, fallback: number) => (typeof v === 'number' ? v : v === undefined || v === null ? fallback : Number(v));

// The model's list as operation records: unknown ops dropped, missing fields given their unused values.
export function readOps(raw: unknown, allowed: readonly string[] = CHAT_OPS): ChatOp[] {
  const list = raw && typeof raw === 'object' && Array.isArray((raw as { ops?: unknown }).ops) ? ((raw as { ops: unknown[] }).ops as unknown[]) : [];
  const out: ChatOp[] = [];
  for (const o of list) {
    if (!o || typeof o !== 'object') continue;
    const r = o as Record<string, unknown>;
    if (typeof r.op !== 'string' || !allowed.includes(r.op)) continue;
    out.push({
      op: r.op as OpName,
      clip: num(r.clip, -1),
      to: num(r.to, -1),
      at: num(r.at, 0),
      dur: num(r.dur, 0),
      text: typeof r.text === 'string' ? r.text : '',
      value: num(r.value, 0),
    });
  }
  return out;
}

const clamp = (x: number, a: number, b: number) => Math.max(a, Math.min(b, x));
const fin = Number.isFinite;
const byTime = (a: TimelineClip, b: TimelineClip) => a.at - b.at;
const isMusic = (t: TimelineTrack) => trackRole(t) === 'music';
const chars = (s: string, n: number) => [...s].slice(0, n).join('');

function laneOf(tl: Timeline, id: string, kind: TimelineTrack['kind'], name: string): TimelineTrack {
  let lane = tl.tracks.find((t) => t.id === id) ?? tl.tracks.find((t, i) => i > 0 && t.kind === kind);
  if (!lane) {
    lane = { id, kind, name, clips: [] };
    tl.tracks.push(lane);
  }
  return lane;
}

// Cuts at..at+dur out of the finished video. Answers null when nothing would be left.
function cutRange(input: Timeline, at: number, dur: number): Timeline | null {
  const t = at;
  const n = Math.min(input.duration, at + dur);
  const mainId = input.tracks[0].id;
  let tl = splitClip(input, mainId, n);
  tl = splitClip(tl, mainId, t);
  if (tl === input) tl = structuredClone(input);
  const main = tl.tracks[0];
  const kept = main.clips.filter((c) => !(c.at >= t - 0.02 && c.at + c.dur <= n + 0.02));
  if (!kept.length || kept.length === main.clips.length) return null;
  main.clips = kept;
  const gone = n - t;
  const map = (x: number) => (x <= t ? x : x >= n ? x - gone : t);
  tl.tracks.forEach((track, i) => {
    if (i === 0 || isMusic(track)) return;
    const out: TimelineClip[] = [];
    for (const c of track.clips) {
      const end = c.at + c.dur;
      if (c.at >= t && end <= n) continue;
      const a = map(c.at);
      // a clip straddling the cut closes up with it instead of covering the wrong footage
      out.push({ ...c, at: a, dur: Math.max(0.1, map(end) - a) });
    }
    track.clips = out;
  });
  return repackMain(tl);
}

const ON = /^(on|yes|true)$/i;
const OFF = /^(off|no|false)$/i;

function setOption(o: StyleOptions, text: string): StyleOptions | null {
  const eq = text.indexOf('=');
  if (eq < 0) return null;
  const key = text.slice(0, eq).trim();
  const value = text.slice(eq + 1).trim();
  const n = parseFloat(value);
  const mix = () => shownMix(o);
  switch (key) {
    case 'caption': {
      if (!CAPTION_MODES.some((m) => m.value === value)) return null;
      const out = { ...o, caption: value };
      delete out.capPreset;
      return out;
    }
    case 'captions':
      if (ON.test(value)) return { ...o, caption: !o.caption || o.caption === 'none' ? 'clean' : o.caption };
      if (OFF.test(value)) return { ...o, caption: 'none' };
      return null;
    case 'font': {
      if (!FONTS.some((f) => f.id === value)) return null;
      const out = { ...o, font: value };
      delete out.capPreset;
      return out;
    }
    case 'look':
      return LOOKS.some((l) => l.id === value) ? { ...o, look: value } : null;
    case 'accent':
      return /^#[0-9a-f]{6}$/i.test(value) ? { ...o, accent: value } : null;
    case 'capSize':
      return fin(n) && n > 0 ? { ...o, capSize: clamp(n, 0.6, 1.6) } : null;
    case 'capPos':
      return fin(n) ? { ...o, capPos: clamp(n, 0, 1) } : null;
    case 'zoom':
      return ON.test(value) ? { ...o, zoom: true } : OFF.test(value) ? { ...o, zoom: false } : null;
    case 'cta':
      return { ...o, cta: chars(value, 40) };
    case 'mix':
      return value.toLowerCase() === 'auto' ? { ...o, mixAuto: true } : null;
    case 'talking':
      if (value.toLowerCase() === 'auto') return { ...o, mixAuto: true };
      return fin(n) ? applyMix(o, { ...mix(), talk: clamp(n, 0, 100) / 100 }) : null;
    case 'animation':
      return fin(n) ? applyMix(o, { ...mix(), anim: clamp(n, 0, 100) / 100 }) : null;
    case 'where':
      return value === 'spread' || value === 'opening' || value === 'explain' ? applyMix(o, { ...mix(), where: value }) : null;
    default:
      return null;
  }
}

const RANK: Partial<Record<OpName, number>> = { cut: 1, delete: 2, move: 3 };

export async function applyOperations(
  ops: ChatOp[],
  input: Timeline,
  options: StyleOptions,
  find: MediaFinder | null,
  media: Record<string, unknown>,
): Promise<ApplyResult> {
  let tl: Timeline = structuredClone(input);
  let opts: StyleOptions = { ...options };
  const said: string[] = [];
  const skipped: string[] = [];
  let done = 0;
  if (!tl.tracks.length) tl.tracks.push({ id: 'main', kind: 'video', name: 'Your video', clips: [] });
  // piece numbers name the main lane as it was asked about, whatever the operations do to it
  const pieces = tl.tracks[0].clips.map((c) => c.id);
  const pieceOf = (n: number) => (Number.isInteger(n) && n >= 0 && n < pieces.length ? pieces[n] : null);
  const indexOf = (id: string) => tl.tracks[0].clips.findIndex((c) => c.id === id);
  const rangeOk = (o: ChatOp) => fin(o.at) && fin(o.dur) && o.dur > 0.2 && o.at >= 0 && o.at < tl.duration;

  const order = ops
    .map((o, i) => ({ o, i }))
    .sort((x, y) => {
      const a = RANK[x.o.op] ?? 0;
      const b = RANK[y.o.op] ?? 0;
      if (a !== b) return a - b;
      if (a === 1) return (fin(y.o.at) ? y.o.at : -1) - (fin(x.o.at) ? x.o.at : -1) || x.i - y.i;
      return x.i - y.i;
    })
    .map((x) => x.o);

  for (const o of order) {
    const ok = await carryOut(o);
    if (ok === true) done++;
    else if (ok === false) skipped.push(o.op);
  }
  return { tl, opts, said: said.join(' '), done, skipped };

  // true: carried out; false: skipped by name; null: said, or reported in its own words
  async function carryOut(o: ChatOp): Promise<boolean | null> {
    const text = o.text.trim();
    switch (o.op) {
      case 'say':
        if (text) said.push(text);
        return null;
      case 'remember': {
        if (!text) return null;
        const lesson = await addLesson(text).catch(() => null);
        if (lesson) said.push(`I'll remember this for your next videos: "${lesson.text}" (Profile > What Snipora learned).`);
        return null;
      }
      case 'move': {
        const id = pieceOf(o.clip);
        if (!id || !fin(o.to)) return false;
        const from = indexOf(id);
        if (from < 0) return false;
        const to = clamp(Math.round(o.to), 0, pieces.length);
        let index: number;
        if (to >= pieces.length) index = tl.tracks[0].clips.length;
        else {
          const j = indexOf(pieces[to]);
          if (j < 0) return false;
          index = to > o.clip ? j + 1 : j;
        }
        tl = reorderMain(tl, id, index);
        return true;
      }
      case 'delete': {
        const id = pieceOf(o.clip);
        const i = id ? indexOf(id) : -1;
        if (i < 0 || tl.tracks[0].clips.length < 2) return false;
        tl.tracks[0].clips.splice(i, 1);
        tl = repackMain(tl);
        return true;
      }
      case 'cut': {
        if (!rangeOk(o)) return false;
        const next = cutRange(tl, o.at, o.dur);
        if (!next) return false;
        tl = next;
        return true;
      }
      case 'broll': {
        if (!rangeOk(o) || !text) return false;
        const item = find ? await find(text) : null;
        if (!item) {
          skipped.push(`no picture found for "${text}"`);
          return null;
        }
        media[item.key] = item;
        const len = Math.min(Math.max(1.2, o.dur), 6, tl.duration - o.at);
        const lane = laneOf(tl, 'broll', 'video', 'B-roll');
        const a = o.at + 0.05;
        const b = o.at + len - 0.05;
        lane.clips = lane.clips.filter((c) => !(c.at < b && c.at + c.dur > a));
        const clip: TimelineClip = { id: newId(), kind: item.type === 'image' ? 'image' : 'video', src: item.key, at: o.at, dur: len, in: 0, fit: 'fill' };
        if (item.credit) clip.credit = item.credit;
        lane.clips.push(clip);
        lane.clips.sort(byTime);
        return true;
      }
      case 'text': {
        if (!rangeOk(o) || !text) return false;
        const lane = laneOf(tl, 'text', 'text', 'Titles & graphics');
        lane.clips.push({ id: newId(), kind: 'text', tkind: 'free', text: chars(text, 60), at: o.at, dur: Math.min(Math.max(1, o.dur), 8, tl.duration - o.at) });
        lane.clips.sort(byTime);
        return true;
      }
      case 'clear': {
        if (!rangeOk(o)) return false;
        const a = o.at;
        const b = o.at + o.dur;
        // only what is laid over the picture: voiceovers and sounds are not pictures or titles
        tl.tracks.forEach((track, i) => {
          if (i === 0 || track.kind === 'audio') return;
          track.clips = track.clips.filter((c) => c.at + c.dur <= a || c.at >= b);
        });
        return true;
      }
      case 'zoom':
      case 'volume': {
        const id = pieceOf(o.clip);
        const c = id ? tl.tracks[0].clips.find((x) => x.id === id) : undefined;
        if (!c || !fin(o.value)) return false;
        if (o.op === 'zoom') c.zoom = clamp(o.value || 1, 1, 1.4);
        else c.vol = clamp(o.value, 0, 2);
        delete c.auto;
        return true;
      }
      case 'music': {
        if (!fin(o.value)) return false;
        const level = clamp(o.value, 0, 1);
        opts = { ...opts, musicVol: level };
        for (const track of tl.tracks) if (isMusic(track)) for (const c of track.clips) c.vol = level;
        return true;
      }
      case 'set': {
        const next = setOption(opts, text);
        if (!next) return false;
        opts = next;
        return true;
      }
    }
    return false;
  }
}

// Search words to a picture: the project's own pictures by name first, then stock, then the
// pool in turn so a request for more B-roll still gets something.
export function chatMediaFinder(pool: MediaItem[], stock: ((words: string) => Promise<MediaItem | null>) | null): MediaFinder {
  let turn = 0;
  return async (text) => {
    const words = text
      .toLowerCase()
      .split(/[^\p{L}\p{N}_]+/u)
      .filter((w) => [...w].length > 2);
    let best: MediaItem | null = null;
    let most = 0;
    for (const p of pool) {
      const name = String(p.name ?? '').toLowerCase();
      const hits = words.filter((w) => name.includes(w)).length;
      if (hits > most) {
        most = hits;
        best = p;
      }
    }
    if (best) return best;
    if (stock) {
      const found = await stock(text).catch(() => null);
      if (found) return found;
    }
    if (!pool.length) return null;
    return pool[turn++ % pool.length];
  };
}
