// Ready-made moments offered before the user asks: trips away from home, big days, this day
// in earlier years and the year so far.
import { countryName } from './places';
import { firstAt, sortTaken } from './order';
import type { GalleryItem } from './types';

export interface Moment {
  id: string;
  kind: 'trip' | 'day' | 'onthisday' | 'year';
  title: string;
  sub: string;
  from: number;
  to: number;
  place?: string;
  items: GalleryItem[];
  cover: GalleryItem;
  score: number;
}

const DAY = 86_400_000;
const YEAR = 365 * DAY;
const MONTH_NAMES = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];
const WEEKDAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];

const placeLabel = (i: GalleryItem) => i.city || i.region || (i.country ?? (i.cc ? countryName(i.cc) : '')) || '';
const dayOf = (ms: number) => Math.floor(ms / DAY) * DAY;

// Place labels as small numbers (0 is no place), so counting them over a range needs no map.
interface Labels {
  names: string[];
  ids: Int32Array;
  counts: Int32Array;
}

function labelsOf(items: GalleryItem[]): Labels {
  const seen = new Map<string, number>([['', 0]]);
  const names = [''];
  const ids = new Int32Array(items.length);
  for (let k = 0; k < items.length; k++) {
    const l = placeLabel(items[k]);
    if (l === '') continue;
    let id = seen.get(l);
    if (id === undefined) {
      id = names.length;
      seen.set(l, id);
      names.push(l);
    }
    ids[k] = id;
  }
  return { names, ids, counts: new Int32Array(names.length) };
}

// The label of [a, b) that first reaches the highest count (0 for none); counts are left at zero.
function mostFrequent(l: Labels, a: number, b: number): number {
  const { ids, counts } = l;
  let best = 0;
  for (let k = a; k < b; k++) {
    const id = ids[k];
    if (id === 0) continue;
    if (++counts[id] > counts[best]) best = id;
  }
  for (let k = a; k < b; k++) counts[ids[k]] = 0;
  return best;
}

function coverOf(items: GalleryItem[]): GalleryItem {
  const score = (i: GalleryItem) => (i.sharp ?? 0.5) + (i.faces?.length ? 0.4 : 0) + (i.kind === 'photo' ? 0.2 : 0) + (i.thumb ? 0.3 : -5);
  return items.reduce((a, b) => (score(b) > score(a) ? b : a));
}

export function rangeText(from: number, to: number, now: number): string {
  const [a, b] = [new Date(from), new Date(to)];
  const thisYear = new Date(now).getUTCFullYear();
  const yearPart = (d: Date) => (d.getUTCFullYear() === thisYear ? '' : ` ${d.getUTCFullYear()}`);
  const full = (d: Date) => `${d.getUTCDate()} ${MONTH_NAMES[d.getUTCMonth()]}${yearPart(d)}`;
  if (dayOf(from) === dayOf(to)) return full(a);
  if (a.getUTCFullYear() === b.getUTCFullYear() && a.getUTCMonth() === b.getUTCMonth())
    return `${a.getUTCDate()} to ${b.getUTCDate()} ${MONTH_NAMES[a.getUTCMonth()]}${yearPart(a)}`;
  return `${full(a)} to ${full(b)}`;
}

const recency = (now: number, to: number) => Math.max(0, 1 - (now - to) / YEAR);

export function findMoments(all: GalleryItem[], now: number, n = 6): Moment[] {
  const { items, taken } = sortTaken(all, true);
  if (items.length < 12) return [];
  // every item's place once; sessions are ranges [start, end) of the sorted items, and a day
  // or a span of days is found by halving
  const labels = labelsOf(items);
  const home = mostFrequent(labels, 0, items.length);
  // the items in [from, to)
  const span = (from: number, to: number) => items.slice(firstAt(taken, from), firstAt(taken, to));
  const moments: Moment[] = [];

  const starts = [0];
  for (let k = 1; k < items.length; k++) if (taken[k] - taken[k - 1] >= 8 * 3_600_000) starts.push(k);
  const ends = [...starts.slice(1), items.length];
  const away = starts.map((a, s) => {
    const label = mostFrequent(labels, a, ends[s]);
    let atHome = 0;
    for (let k = a; k < ends[s]; k++) if (labels.ids[k] === home) atHome++;
    return label !== 0 && home !== 0 && label !== home && atHome < (ends[s] - a) / 2;
  });

  const tripDays = new Set<number>();
  const inTrip = new Set<number>();
  for (let i = 0; i < starts.length; ) {
    if (!away[i]) { i++; continue; }
    let j = i + 1;
    while (j < starts.length && away[j] && taken[starts[j]] - taken[ends[j - 1] - 1] < 2 * DAY) j++;
    const [a, b] = [starts[i], ends[j - 1]];
    if (b - a >= 15) {
      const tripItems = items.slice(a, b);
      const from = dayOf(taken[a]);
      const to = dayOf(taken[b - 1]) + DAY - 1;
      const place = labels.names[mostFrequent(labels, a, b)];
      for (let d = from; d <= to; d += DAY) tripDays.add(d);
      for (let k = i; k < j; k++) inTrip.add(k);
      moments.push({
        id: `trip:${from}`, kind: 'trip', title: 'Trip to ' + place,
        sub: `${rangeText(from, to, now)} · ${tripItems.length} photos and videos`,
        from, to, place, items: tripItems, cover: coverOf(tripItems),
        score: 60 + Math.min(40, tripItems.length / 3) + 20 * recency(now, to),
      });
    }
    i = j;
  }

  const daysTaken = new Set<number>();
  for (const [k, a] of starts.entries()) {
    if (ends[k] - a < 30 || inTrip.has(k)) continue;
    const from = dayOf(taken[a]);
    if (tripDays.has(from) || daysTaken.has(from)) continue;
    const [da, db] = [firstAt(taken, from), firstAt(taken, from + DAY)];
    if (db - da < 30) continue;
    daysTaken.add(from);
    const dayItems = items.slice(da, db);
    const place = labels.names[mostFrequent(labels, da, db)];
    const to = from + DAY - 1;
    moments.push({
      id: `day:${from}`, kind: 'day', title: WEEKDAYS[new Date(from).getUTCDay()] + (place ? ` in ${place}` : ''),
      sub: `${rangeText(from, from, now)} · ${dayItems.length} photos and videos`,
      from, to, place: place || undefined, items: dayItems, cover: coverOf(dayItems),
      score: 30 + Math.min(30, dayItems.length / 4) + 20 * recency(now, to),
    });
  }

  const today = new Date(now);
  for (let k = 1; k <= 10; k++) {
    const year = today.getUTCFullYear() - k;
    const mid = Date.UTC(year, today.getUTCMonth(), today.getUTCDate());
    const [from, to] = [mid - DAY, mid + 2 * DAY - 1];
    const hit = span(mid - DAY, mid + 2 * DAY);
    if (hit.length < 8) continue;
    const date = `${new Date(mid).getUTCDate()} ${MONTH_NAMES[new Date(mid).getUTCMonth()]}`;
    moments.push({
      id: `otd:${year}`, kind: 'onthisday', title: k === 1 ? 'This time last year' : `${k} years ago`,
      sub: `${date} ${year} · ${hit.length} photos and videos`,
      from, to, items: hit, cover: coverOf(hit), score: 70 + Math.min(20, hit.length / 2),
    });
  }

  const year = today.getUTCMonth() === 0 ? today.getUTCFullYear() - 1 : today.getUTCFullYear();
  const yFrom = Date.UTC(year, 0, 1);
  const yTo = Date.UTC(year + 1, 0, 1) - 1;
  const inYear = items.slice(firstAt(taken, yFrom), firstAt(taken, yTo, true));
  if (inYear.length >= 60) {
    moments.push({
      id: `year:${year}`, kind: 'year', title: year === today.getUTCFullYear() ? 'Your year so far' : `Your ${year}`,
      sub: `${inYear.length} photos and videos · best moments`, from: yFrom, to: yTo, items: inYear, cover: coverOf(inYear), score: 65,
    });
  }

  return moments.sort((a, b) => b.score - a.score).slice(0, n);
}
