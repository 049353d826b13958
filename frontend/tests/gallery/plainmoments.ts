// The first, plain version of findMoments, kept to check the quick one against on seeded galleries.
import { countryName } from '../../src/gallery/places';
import type { GalleryItem } from '../../src/gallery/types';

interface Moment {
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

function mostFrequent(labels: string[]): string {
  const counts = new Map<string, number>();
  let best = '';
  for (const l of labels) {
    if (!l) continue;
    const n = (counts.get(l) ?? 0) + 1;
    counts.set(l, n);
    if (n > (counts.get(best) ?? 0)) best = l;
  }
  return best;
}

function coverOf(items: GalleryItem[]): GalleryItem {
  const score = (i: GalleryItem) => (i.sharp ?? 0.5) + (i.faces?.length ? 0.4 : 0) + (i.kind === 'photo' ? 0.2 : 0) + (i.thumb ? 0.3 : -5);
  return items.reduce((a, b) => (score(b) > score(a) ? b : a));
}

function rangeText(from: number, to: number, now: number): string {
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

export function plainMoments(all: GalleryItem[], now: number, n = 6): Moment[] {
  const items = all.filter((i) => typeof i.taken === 'number').sort((a, b) => a.taken! - b.taken!);
  if (items.length < 12) return [];
  // every item's place once; sessions are ranges [start, end) of the sorted items
  const labels = items.map(placeLabel);
  const home = mostFrequent(labels);
  const moments: Moment[] = [];

  const starts = [0];
  for (let k = 1; k < items.length; k++) if (items[k].taken! - items[k - 1].taken! >= 8 * 3_600_000) starts.push(k);
  const ends = [...starts.slice(1), items.length];
  const away = starts.map((a, s) => {
    const here = labels.slice(a, ends[s]);
    const label = mostFrequent(here);
    let atHome = 0;
    for (const l of here) if (l === home) atHome++;
    return !!label && !!home && label !== home && atHome < here.length / 2;
  });

  const tripDays = new Set<number>();
  const inTrip = new Set<number>();
  for (let i = 0; i < starts.length; ) {
    if (!away[i]) { i++; continue; }
    let j = i + 1;
    while (j < starts.length && away[j] && items[starts[j]].taken! - items[ends[j - 1] - 1].taken! < 2 * DAY) j++;
    const [a, b] = [starts[i], ends[j - 1]];
    if (b - a >= 15) {
      const tripItems = items.slice(a, b);
      const from = dayOf(tripItems[0].taken!);
      const to = dayOf(tripItems[tripItems.length - 1].taken!) + DAY - 1;
      const place = mostFrequent(labels.slice(a, b));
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

  const byDay = new Map<number, GalleryItem[]>();
  for (const i of items) {
    const d = dayOf(i.taken!);
    const list = byDay.get(d);
    if (list) list.push(i);
    else byDay.set(d, [i]);
  }
  const daysTaken = new Set<number>();
  for (const [k, a] of starts.entries()) {
    if (ends[k] - a < 30 || inTrip.has(k)) continue;
    const from = dayOf(items[a].taken!);
    if (tripDays.has(from) || daysTaken.has(from)) continue;
    const dayItems = byDay.get(from) ?? [];
    if (dayItems.length < 30) continue;
    daysTaken.add(from);
    const place = mostFrequent(dayItems.map(placeLabel));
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
    const hit = [mid - DAY, mid, mid + DAY].flatMap((d) => byDay.get(d) ?? []);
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
  const inYear = items.filter((i) => i.taken! >= yFrom && i.taken! <= yTo);
  if (inYear.length >= 60) {
    moments.push({
      id: `year:${year}`, kind: 'year', title: year === today.getUTCFullYear() ? 'Your year so far' : `Your ${year}`,
      sub: `${inYear.length} photos and videos · best moments`, from: yFrom, to: yTo, items: inYear, cover: coverOf(inYear), score: 65,
    });
  }

  return moments.sort((a, b) => b.score - a.score).slice(0, n);
}
