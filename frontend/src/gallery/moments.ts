// Ready-made moments offered before the user asks: trips away from home, big days, this day
// in earlier years and the year so far.
import { countryName } from './places';
import { byTaken } from './order';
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
  const items = byTaken(all.filter((i) => typeof i.taken === 'number'));
  if (items.length < 12) return [];
  const home = mostFrequent(items.map(placeLabel));
  const moments: Moment[] = [];

  const sessions: GalleryItem[][] = [];
  for (const item of items) {
    const last = sessions[sessions.length - 1];
    if (last && item.taken! - last[last.length - 1].taken! < 8 * 3_600_000) last.push(item);
    else sessions.push([item]);
  }
  const awayOf = new Map<GalleryItem[], boolean>();
  for (const s of sessions) {
    const label = mostFrequent(s.map(placeLabel));
    awayOf.set(s, !!label && !!home && label !== home && s.filter((i) => placeLabel(i) === home).length < s.length / 2);
  }
  const away = (s: GalleryItem[]) => awayOf.get(s)!;

  const tripDays = new Set<number>();
  const inTrip = new Set<GalleryItem[]>();
  for (let i = 0; i < sessions.length; ) {
    if (!away(sessions[i])) { i++; continue; }
    const run = [sessions[i]];
    let j = i + 1;
    while (j < sessions.length && away(sessions[j]) && sessions[j][0].taken! - run[run.length - 1][run[run.length - 1].length - 1].taken! < 2 * DAY) run.push(sessions[j++]);
    const tripItems = run.flat();
    if (tripItems.length >= 15) {
      const from = dayOf(tripItems[0].taken!);
      const to = dayOf(tripItems[tripItems.length - 1].taken!) + DAY - 1;
      const place = mostFrequent(tripItems.map(placeLabel));
      for (let d = from; d <= to; d += DAY) tripDays.add(d);
      for (const s of run) inTrip.add(s);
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
  for (const s of sessions) {
    if (s.length < 30 || inTrip.has(s)) continue;
    const from = dayOf(s[0].taken!);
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
