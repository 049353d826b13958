// Answering a gallery question from the index: matching items, follow-ups merged into the
// previous question, the reading-scope presets, the place and camera lists, and the make
// pipeline's search for the user's own footage.
import { insideApp } from '../bridge/ipc';
import { mediaUrl } from '../bridge/files';
import type { MediaItem } from '../make/rights';
import { distanceKm, placeByName, regionOf, countryName } from './places';
import { GROUP_ROLES, familyRole, parseQuestion, type GalleryQuery } from './question';
import type { GalleryIndex, GalleryItem, GalleryPerson } from './types';
import { LABEL_SYNONYMS } from './vocab';
import { byTaken } from './order';

export const LABEL_MIN = 0.25;
const DAY = 86_400_000;
const PEOPLE_LABELS = new Set(['people', 'person', 'group', 'crowd', 'family']);

export interface Found {
  items: GalleryItem[];
  missing: string[];
  total: number;
  unused: string[];
}

const splitWords = (s: string | undefined) => (s ? s.toLowerCase().split(/[^\p{L}\p{N}]+/u).filter(Boolean) : []);

interface ItemWords {
  text: string[];
  labels: { name: string; parts: string[] }[];
  city: string;
  camera: string;
}

// Words of each item, worked out once per items list: a reload of the index brings a new list.
const wordCache = new WeakMap<GalleryItem[], ItemWords[]>();
const recordCache = new WeakMap<GalleryItem, ItemWords>();

function wordsOfItem(item: GalleryItem): ItemWords {
  let w = recordCache.get(item);
  if (w) return w;
  const base = item.name.replace(/\.[^.]*$/, '');
  w = {
    text: [...splitWords(item.album), ...splitWords(base), ...splitWords(item.city), ...splitWords(item.region)],
    labels: (item.labels ?? [])
      .filter(([, c]) => c >= LABEL_MIN)
      .map(([name]) => ({ name: name.toLowerCase(), parts: name.toLowerCase().split(/[_ ,]+/).filter(Boolean) })),
    city: item.city?.toLowerCase() ?? '',
    camera: `${item.make ?? ''} ${item.model ?? ''}`.toLowerCase(),
  };
  recordCache.set(item, w);
  return w;
}

function wordsOf(items: GalleryItem[]): ItemWords[] {
  let list = wordCache.get(items);
  if (!list || list.length !== items.length) {
    list = items.map(wordsOfItem);
    wordCache.set(items, list);
  }
  return list;
}

function wordMatches(word: string, w: ItemWords): boolean {
  if (word.length < 3) return false;
  const prefix = word.length >= 5;
  for (const t of w.text) if (t === word || (prefix && t.startsWith(word))) return true;
  const bare = word.replace(/s$/, '');
  for (const l of w.labels) for (const p of l.parts) if (p === word || p === bare) return true;
  return false;
}

// A test for any of the labels or their synonyms, the sets built once per question.
function labelTest(keys: string[]): (w: ItemWords) => boolean {
  const wanted = new Set(keys.flatMap((k) => LABEL_SYNONYMS[k] ?? [k]));
  const named = new Set(keys);
  return (w) => {
    for (const l of w.labels) {
      if (wanted.has(l.name) || named.has(l.name)) return true;
      for (const p of l.parts) if (wanted.has(p)) return true;
    }
    return false;
  };
}
const hasBaby = labelTest(['baby']);

const personName = (p: GalleryPerson) => p.name.trim().toLowerCase().replace(/^(?:my|our) /, '');

function peopleFor(role: string, people: GalleryPerson[]): Set<string> {
  const ids = new Set<string>();
  for (const p of people) {
    const name = personName(p);
    if (name === role || familyRole(name) === role || (role === 'baby' && p.baby)) ids.add(p.id);
  }
  return ids;
}

const namesPerson = (item: GalleryItem, ids: Set<string>) => (item.faces ?? []).some((f) => f.person && ids.has(f.person));

export function findItems(items: GalleryItem[], q: GalleryQuery, people: GalleryPerson[]): Found {
  const missing: string[] = [];
  const roles: { role: string; ids: Set<string> }[] = [];
  for (const role of q.who ?? []) {
    const ids = peopleFor(role, people);
    if (!ids.size && !GROUP_ROLES.has(role)) missing.push(role);
    roles.push({ role, ids });
  }
  const cities = (q.cities ?? []).map((c) => ({ name: c.toLowerCase(), at: placeByName(c) }));
  const regions = (q.regions ?? []).map((r) => r.toLowerCase());
  const cc = q.cc ?? [];
  const anyPlace = cc.length + cities.length + regions.length > 0;

  const required: string[] = [];
  const unused: string[] = [];
  const words = wordsOf(items);
  for (const word of q.words) (words.some((w) => wordMatches(word, w)) ? required : unused).push(word);

  const near = (item: GalleryItem, c: (typeof cities)[number]) =>
    !!c.at && typeof item.lat === 'number' && typeof item.lon === 'number' && distanceKm(item.lat, item.lon, c.at.lat, c.at.lon) <= 40;
  const inPlace = (item: GalleryItem, w: ItemWords) =>
    (item.cc && cc.includes(item.cc)) || cities.some((c) => c.name === w.city || near(item, c)) ||
    (regions.length > 0 && regions.includes(regionOf(item).toLowerCase()));
  const labels = q.labels?.length ? labelTest(q.labels) : null;
  const ids = (q.ids ?? []).map((id) => new Set([id]));
  const cameras = q.cameras ?? [];
  const out = items.filter((item, k) => {
    const w = words[k];
    if (q.kind && item.kind !== q.kind) return false;
    if (q.from !== undefined || q.to !== undefined) {
      if (item.taken === undefined) return false;
      if (q.from !== undefined && item.taken < q.from) return false;
      if (q.to !== undefined && item.taken > q.to) return false;
    }
    if (cameras.length && !cameras.some((c) => w.camera.includes(c))) return false;
    if (labels && !labels(w)) return false;
    for (const { role, ids } of roles) {
      if (ids.size) { if (!namesPerson(item, ids)) return false; continue; }
      if (role === 'baby' || role === 'kids' || role === 'grandkids') { if (!hasBaby(w)) return false; continue; }
      if (role === 'family' || role === 'friends' || role === 'us' || role === 'cousin') {
        if ((item.faces?.length ?? 0) < 2 && !w.labels.some((l) => PEOPLE_LABELS.has(l.name))) return false;
      }
    }
    for (const id of ids) if (!namesPerson(item, id)) return false;
    // places last: the distance and region look-ups cost the most
    if (anyPlace && !inPlace(item, w)) return false;
    return required.every((word) => wordMatches(word, w));
  });
  return { items: byTaken(out), missing, total: items.length, unused };
}

// ---- asking

let facts: { key: string; names: string[]; cities: string[]; regions: string[] } | null = null;

function indexFacts(index: GalleryIndex) {
  const key = `${index.items.length}:${index.updated}:${index.people.length}`;
  if (facts?.key === key) return facts;
  const cities = new Set<string>();
  const regions = new Set<string>();
  for (const i of index.items) {
    if (i.city) cities.add(i.city);
    if (i.region) regions.add(i.region);
  }
  // people called by a family word ("my wife") are found through the role, not the name
  const names = index.people.filter((p) => personName(p) && !familyRole(personName(p))).map((p) => p.name.trim());
  facts = { key, names, cities: [...cities], regions: [...regions] };
  return facts;
}

export function askGallery(index: GalleryIndex, text: string, now: number): { q: GalleryQuery; found: Found } {
  const f = indexFacts(index);
  const q = parseQuestion(text, now, f.names, { cities: f.cities, regions: f.regions });
  return { q, found: findItems(index.items, q, index.people) };
}

// ---- follow-ups

const NEW_SEARCH = /(?<![a-z])(everything|start over|from scratch|new search|all my photos|whole library|entire library)(?![a-z])/;
const FOLLOW_UP = /^(only|just|now|then|also|and|plus|but|with|from|in|at|on|during|make it|make that|as a|as an|same|those|these|them|that|this one|of those|of them|show only|keep)(?![a-z])/;
const ADDING = /^(also|and|plus|with)(?![a-z])/;

const hasWho = (q: GalleryQuery) => !!(q.who?.length || q.ids?.length);
const hasWhen = (q: GalleryQuery) => q.from !== undefined || q.to !== undefined;
const hasWhere = (q: GalleryQuery) => !!(q.cc?.length || q.cities?.length || q.regions?.length);
const hasWhat = (q: GalleryQuery) => !!(q.labels?.length || q.kind || q.cameras?.length || q.occasion);

const union = (a: string[] | undefined, b: string[]) => [...new Set([...(a ?? []), ...b])];

export function mergeFollowUp(prev: GalleryQuery | null, next: GalleryQuery, text: string): { q: GalleryQuery; merged: boolean } {
  if (!prev) return { q: next, merged: false };
  const t = text.trim().toLowerCase();
  const facet = hasWho(next) || hasWhen(next) || hasWhere(next) || hasWhat(next);
  const narrowing = !hasWho(next) && !hasWhat(next) && (hasWhen(next) || hasWhere(next)) && (hasWho(prev) || hasWhat(prev));
  if (NEW_SEARCH.test(t) || (!FOLLOW_UP.test(t) && !narrowing && (facet || (!next.style && !next.format)))) return { q: next, merged: false };
  const add = ADDING.test(t);
  const q: GalleryQuery = { ...structuredClone(prev), words: [...next.words] };
  if (hasWhen(next)) { q.from = next.from; q.to = next.to; }
  const list = (key: 'who' | 'ids' | 'cc' | 'cities' | 'regions' | 'labels', v: string[] | undefined) => {
    if (v?.length) q[key] = add ? union(q[key], v) : [...v];
  };
  if (hasWho(next)) {
    q.who = add ? union(prev.who, next.who ?? []) : next.who && [...next.who];
    q.ids = add ? union(prev.ids, next.ids ?? []) : next.ids && [...next.ids];
  }
  if (hasWhere(next)) {
    if (!add) { q.cc = undefined; q.cities = undefined; q.regions = undefined; }
    list('cc', next.cc); list('cities', next.cities); list('regions', next.regions);
  }
  list('labels', next.labels);
  for (const key of ['kind', 'cameras', 'occasion', 'style', 'format'] as const) if (next[key] !== undefined) (q as unknown as Record<string, unknown>)[key] = next[key];
  return { q, merged: true };
}

// ---- scope presets

export type RangePreset = 'all' | '3m' | '1y' | 'ty' | 'dates';
export const RANGE_PRESETS: { id: RangePreset; label: string }[] = [
  { id: 'all', label: 'Everything' },
  { id: '3m', label: 'Last 3 months' },
  { id: '1y', label: 'Last year' },
  { id: 'ty', label: 'This year' },
  { id: 'dates', label: 'Pick dates' },
];

// Dates given as gallery wall-clock day starts.
export function rangePreset(preset: RangePreset, now: number, dates: { from?: number; to?: number } = {}): { range: { from?: number; to?: number }; label: string } {
  const n = new Date(now);
  const [y, m, d] = [n.getUTCFullYear(), n.getUTCMonth(), n.getUTCDate()];
  const end = Date.UTC(y, m, d) + DAY - 1;
  const short = (ms: number) => new Date(ms).toLocaleDateString(undefined, { day: 'numeric', month: 'short', year: 'numeric', timeZone: 'UTC' });
  switch (preset) {
    case '3m': return { range: { from: Date.UTC(y, m - 3, d), to: end }, label: 'the last 3 months' };
    case '1y': return { range: { from: Date.UTC(y - 1, m, d), to: end }, label: 'the last year' };
    case 'ty': return { range: { from: Date.UTC(y, 0, 1), to: end }, label: 'this year' };
    case 'dates': {
      const from = dates.from;
      const to = dates.to !== undefined ? dates.to + DAY - 1000 : end;
      return { range: { from, to }, label: `${from !== undefined ? short(from) : 'the start'} to ${dates.to !== undefined ? short(dates.to) : 'today'}` };
    }
    default: return { range: {}, label: 'everything' };
  }
}

export function topPlaces(items: GalleryItem[]): { name: string; cc: string; n: number }[] {
  const counts = new Map<string, { name: string; cc: string; n: number }>();
  for (const i of items) {
    if (!i.cc && !i.city) continue;
    const country = i.country || (i.cc ? countryName(i.cc) : '');
    const name = i.city ? (country ? `${i.city}, ${country}` : i.city) : country;
    if (!name) continue;
    const row = counts.get(name) ?? { name, cc: i.cc ?? '', n: 0 };
    row.n++;
    counts.set(name, row);
  }
  return [...counts.values()].sort((a, b) => b.n - a.n);
}

export function topCameras(items: GalleryItem[]): { name: string; n: number }[] {
  const counts = new Map<string, number>();
  for (const i of items) {
    const name = [i.make, i.model].filter(Boolean).join(' ').trim();
    if (name) counts.set(name, (counts.get(name) ?? 0) + 1);
  }
  return [...counts].map(([name, n]) => ({ name, n })).sort((a, b) => b.n - a.n);
}

// ---- own footage for the make pipeline

const FOOTAGE_STOPS = new Set('a an the of and in on with at to for shot close up view scene footage video photo image person people man woman'.split(' '));

export function findOwnMedia(index: GalleryIndex | null, query: string, used: Set<string>, shape: string): MediaItem | null {
  if (!insideApp() || !index?.items.length) return null;
  const words = query.toLowerCase().split(/[^a-z]+/).filter((w) => w.length > 2 && !FOOTAGE_STOPS.has(w))
    .map((w) => (LABEL_SYNONYMS[w] ? w : w.replace(/s$/, '')));
  if (!words.length) return null;
  const syn = words.map((w) => new Set(LABEL_SYNONYMS[w] ?? [w]));
  let best = 0.45;
  let winner: GalleryItem | null = null;
  for (const item of index.items) {
    if (used.has('own:' + item.id) || used.has(item.id)) continue;
    const labels = item.labels ?? [];
    let top = 0;
    let hits = 0;
    for (const s of syn) {
      let a = 0;
      for (const [name, c] of labels) if (c > a && (s.has(name) || name.split('_').some((p) => s.has(p)))) a = c;
      if (a > 0) hits++;
      top = Math.max(top, a);
    }
    if (!top) continue;
    let score = top * (0.6 + (0.4 * hits) / words.length);
    const [w, h] = [item.w ?? 0, item.h ?? 0];
    const fits = shape === 'portrait' ? h > 1.1 * w : shape === 'landscape' ? w > 1.1 * h : !(h > 1.1 * w) && !(w > 1.1 * h);
    if (w && h && fits) score += 0.08;
    if (item.kind === 'video') score += 0.05;
    if (typeof item.sharp === 'number' && item.sharp < 0.15) continue;
    if (score > best) [best, winner] = [score, item];
  }
  if (!winner) return null;
  used.add('own:' + winner.id);
  return {
    key: 'own:' + winner.id, name: winner.name, path: winner.path, url: mediaUrl(winner.path),
    type: winner.kind === 'video' ? 'video' : 'image', w: winner.w, h: winner.h, dur: winner.dur,
  };
}
