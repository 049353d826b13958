// Places of coordinates and names: the towns file (loaded once from the app's own assets),
// the built-in places and the country, alias and region tables. No online service.
import { BUILTIN_PLACES, CITY_ALIASES, COUNTRY_ALIASES, COUNTRY_NAMES, PLACE_SUFFIXES, REGIONS } from './placedata';

export interface BuiltinPlace {
  name: string;
  cc: string;
  lat: number;
  lon: number;
}

export interface Town {
  name: string;
  cc: string;
  region: number;
  lat: number;
  lon: number;
  size: number;
}

export interface Place {
  city: string;
  cc: string;
  country: string;
  km: number;
  region?: string;
}

export type PlaceWord = { cc: string; city?: string; region?: string };

interface TownsIndex {
  towns: Town[];
  regions: string[];
  grid: Map<number, Town[]>;
}

const EARTH_KM = 6371;
const RAD = Math.PI / 180;

export function distanceKm(lat1: number, lon1: number, lat2: number, lon2: number): number {
  const dLat = (lat2 - lat1) * RAD;
  const dLon = (lon2 - lon1) * RAD;
  const a = Math.sin(dLat / 2) ** 2 + Math.cos(lat1 * RAD) * Math.cos(lat2 * RAD) * Math.sin(dLon / 2) ** 2;
  return 2 * EARTH_KM * Math.asin(Math.sqrt(Math.min(1, a)));
}

export function countryName(cc: string): string {
  return COUNTRY_NAMES[cc] ?? cc;
}

// ---- built-in places

let builtin: BuiltinPlace[] | null = null;

export function builtinPlaces(): BuiltinPlace[] {
  if (builtin) return builtin;
  builtin = [];
  for (const entry of BUILTIN_PLACES.split(';')) {
    const [raw, cc, lat, lon] = entry.split(',');
    if (!raw || !cc) continue;
    let name = raw;
    for (const s of PLACE_SUFFIXES) if (name.endsWith(s)) name = name.slice(0, -s.length);
    builtin.push({ name, cc, lat: Number(lat), lon: Number(lon) });
  }
  return builtin;
}

// ---- the towns file

let towns: TownsIndex | null = null;
let loading: Promise<void> | null = null;

const cellKey = (lat: number, lon: number) => (Math.floor(lat) + 90) * 400 + (wrapCell(Math.floor(lon)) + 180);

// One degree cell of longitude, brought back into -180..179 across the date line.
const wrapCell = (c: number) => ((((c + 180) % 360) + 360) % 360) - 180;

export function parseTowns(text: string): TownsIndex {
  const list: Town[] = [];
  const regions: string[] = [];
  const grid = new Map<number, Town[]>();
  let start = 0;
  while (start < text.length) {
    let end = text.indexOf('\n', start);
    if (end < 0) end = text.length;
    const line = text.slice(start, end);
    start = end + 1;
    if (!line || line.startsWith('# ')) continue;
    if (line.startsWith('#R')) {
      const bar = line.indexOf('|');
      const i = Number(line.slice(2, bar));
      if (bar > 2 && Number.isInteger(i) && i >= 0) regions[i] = line.slice(bar + 1);
      continue;
    }
    if (line.startsWith('#')) continue;
    const f = line.split('|');
    if (f.length < 6) continue;
    const town: Town = { name: f[0], cc: f[1], region: Number(f[2]), lat: Number(f[3]), lon: Number(f[4]), size: Number(f[5]) };
    if (!town.name || !Number.isFinite(town.lat) || !Number.isFinite(town.lon)) continue;
    if (!Number.isInteger(town.region)) town.region = -1;
    if (!Number.isFinite(town.size)) town.size = 0;
    list.push(town);
    const key = cellKey(town.lat, town.lon);
    const cell = grid.get(key);
    if (cell) cell.push(town);
    else grid.set(key, [town]);
  }
  return { towns: list, regions, grid };
}

export function loadTowns(url = '/geo/towns.txt'): Promise<void> {
  if (towns) return Promise.resolve();
  loading ??= (async () => {
    try {
      const res = await fetch(url);
      if (!res.ok) return;
      const text = await res.text();
      if (!text) return;
      const parsed = parseTowns(text);
      if (parsed.towns.length === 0) return;
      towns = parsed;
      wordsCopy = null;
      regionCache.clear();
    } catch {
      // without the towns every answer falls back to the built-in places
    } finally {
      loading = null;
    }
  })();
  return loading;
}

export function townsLoaded(): boolean {
  return towns !== null;
}

// Tests hand the towns in directly, or take them away again.
export function setTowns(text: string | null): void {
  towns = text === null ? null : parseTowns(text);
  wordsCopy = null;
  regionCache.clear();
}

export function nearestTown(lat: number, lon: number): { town: Town; km: number } | null {
  if (!towns) return null;
  const r = Math.min(6, Math.ceil(1 / Math.max(0.15, Math.cos(lat * RAD))));
  const la = Math.floor(lat);
  const lo = Math.floor(lon);
  const found: { town: Town; km: number }[] = [];
  const seen = new Set<number>();
  for (let dy = -1; dy <= 1; dy++) {
    for (let dx = -r; dx <= r; dx++) {
      const key = (la + dy + 90) * 400 + (wrapCell(lo + dx) + 180);
      if (seen.has(key)) continue;
      seen.add(key);
      for (const town of towns.grid.get(key) ?? []) {
        // 60 km is under 0.55 degrees of latitude: most of a cell needs no great-circle sum
        if (Math.abs(town.lat - lat) > 0.55) continue;
        const km = distanceKm(lat, lon, town.lat, town.lon);
        if (km <= 60) found.push({ town, km });
      }
    }
  }
  if (found.length === 0) return null;
  found.sort((a, b) => a.km - b.km);
  const d0 = found[0].km;
  let best = found[0];
  for (const f of found) {
    if (f.km > Math.max(8, 2 * d0)) break;
    if (f.town.size > best.town.size) best = f;
  }
  let place: BuiltinPlace | null = null;
  let placeKm = Infinity;
  for (const p of builtinPlaces()) {
    if (p.cc !== best.town.cc || Math.abs(p.lat - lat) >= 0.3) continue;
    const km = distanceKm(lat, lon, p.lat, p.lon);
    if (km <= Math.max(12, d0 + 6) && km < placeKm) {
      place = p;
      placeKm = km;
    }
  }
  if (place && place.name !== best.town.name) return { town: { ...best.town, name: place.name }, km: placeKm };
  return best;
}

export function placeOf(lat: number, lon: number): Place | null {
  if (!Number.isFinite(lat) || !Number.isFinite(lon) || Math.abs(lat) > 90 || Math.abs(lon) > 180) return null;
  if (lat === 0 && lon === 0) return null;
  const near = towns ? nearestTown(lat, lon) : null;
  if (near) {
    const place: Place = { city: near.town.name, cc: near.town.cc, country: countryName(near.town.cc), km: Math.round(near.km) };
    if (near.town.region >= 0 && towns!.regions[near.town.region]) place.region = towns!.regions[near.town.region];
    return place;
  }
  let best: BuiltinPlace | null = null;
  let bestKm = Infinity;
  for (const p of builtinPlaces()) {
    if (Math.abs(p.lat - lat) > 6) continue;
    const km = distanceKm(lat, lon, p.lat, p.lon);
    if (km < bestKm) {
      best = p;
      bestKm = km;
    }
  }
  if (!best || bestKm > 350) return null;
  return { city: bestKm <= 60 && !towns ? best.name : '', cc: best.cc, country: countryName(best.cc), km: Math.round(bestKm) };
}

export function placeByName(name: string): { lat: number; lon: number; cc: string } | null {
  const want = name.trim().toLowerCase();
  if (!want) return null;
  for (const p of builtinPlaces()) if (p.name.toLowerCase() === want) return { lat: p.lat, lon: p.lon, cc: p.cc };
  let best: Town | null = null;
  for (const t of towns?.towns ?? []) if (t.name.toLowerCase() === want && (!best || t.size > best.size)) best = t;
  return best ? { lat: best.lat, lon: best.lon, cc: best.cc } : null;
}

// ---- the place vocabulary

const titleCase = (s: string) => s.replace(/(^|\s)(\S)/g, (_, a: string, b: string) => a + b.toUpperCase());

let baseWords: Map<string, PlaceWord> | null = null;
let wordsCopy: { key: string; words: Map<string, PlaceWord> } | null = null;

function vocabulary(): Map<string, PlaceWord> {
  if (baseWords) return baseWords;
  const words = new Map<string, PlaceWord>();
  for (const [cc, name] of Object.entries(COUNTRY_NAMES)) words.set(name.toLowerCase(), { cc });
  for (const [word, cc] of Object.entries(COUNTRY_ALIASES)) words.set(word, { cc });
  for (const [word, cc] of Object.entries(REGIONS)) words.set(word, { cc, region: titleCase(word) });
  for (const p of builtinPlaces()) {
    const word = p.name.toLowerCase();
    if (!words.has(word)) words.set(word, { cc: p.cc, city: p.name });
  }
  const byName = new Map(builtinPlaces().map((p) => [p.name, p] as const));
  for (const [word, target] of Object.entries(CITY_ALIASES)) words.set(word, { cc: byName.get(target)?.cc ?? '', city: target });
  baseWords = words;
  return words;
}

export function placeWords(extra?: { cities?: string[]; regions?: string[] }): Map<string, PlaceWord> {
  const base = vocabulary();
  if (!extra || (!extra.cities?.length && !extra.regions?.length)) return base;
  const key = (extra.cities ?? []).join('\u0001') + '\u0002' + (extra.regions ?? []).join('\u0001');
  if (wordsCopy?.key === key) return wordsCopy.words;
  const words = new Map(base);
  for (const city of extra.cities ?? []) {
    const word = city.toLowerCase();
    if (!word || words.has(word)) continue;
    words.set(word, { cc: placeByName(city)?.cc ?? '', city });
  }
  for (const region of extra.regions ?? []) {
    const word = region.toLowerCase();
    if (!word || words.has(word)) continue;
    words.set(word, { cc: '', region });
  }
  wordsCopy = { key, words };
  return words;
}

// ---- regions of items

const regionCache = new Map<string, string>();

export function regionOf(item: { region?: string; lat?: number; lon?: number }): string {
  if (item.region) return item.region;
  if (typeof item.lat !== 'number' || typeof item.lon !== 'number') return '';
  const lat = Math.round(item.lat * 100) / 100;
  const lon = Math.round(item.lon * 100) / 100;
  const key = `${lat},${lon}`;
  const cached = regionCache.get(key);
  if (cached !== undefined) return cached;
  const region = placeOf(lat, lon)?.region ?? '';
  if (region) regionCache.set(key, region);
  return region;
}

const words = (s: string) =>
  s
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .split(/[^\p{L}\p{N}]+/u)
    .filter(Boolean);

// Whether a region asked for by name (with its country, when known) holds the item: every
// word of the name appears as a whole word, in order, in the item's region, and the
// countries agree ("provence" holds Provence-Alpes-Côte d'Azur; "goa" does not hold Goiás).
export function inRegion(item: { region?: string; cc?: string; lat?: number; lon?: number }, name: string, cc = REGIONS[name.trim().toLowerCase()] ?? ''): boolean {
  if (cc && item.cc && item.cc !== cc) return false;
  const have = words(regionOf(item));
  const want = words(name);
  if (want.length === 0 || have.length < want.length) return false;
  for (let i = 0; i + want.length <= have.length; i++) if (want.every((w, k) => have[i + k] === w)) return true;
  return false;
}
