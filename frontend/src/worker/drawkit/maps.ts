// The country map: a world table of simplified Natural Earth countries, projected into a box
// of the frame. Programs draw maps only through it, never from memory.
import type { Context } from '../cairo';
import { PyDict, PyError, isNone, pyfunc, setProp, toList } from '../py';
import { importModule, moduleRegistered, registerModule, type PyModule } from '../pymodules';
import { linear, mix, setc, numOr as num } from './basics';
import WORLD from './countries.json';
import INDIA from './india-detail.json';

type Pt = [number, number];
export interface Country {
  name: string;
  a3: string;
  cont: string;
  sub: string;
  rings: Pt[][];
  detail: boolean;
}
interface World {
  byName: Map<string, Country>;
  index: Map<string, string>;
}

export const WORLD_SOURCE: string = (WORLD as { source: string }).source;
export const INDIA_SOURCE: string = (INDIA as { source: string }).source;

const pairs = (flat: number[]): Pt[] => {
  const out: Pt[] = [];
  for (let i = 0; i + 1 < flat.length; i += 2) out.push([flat[i], flat[i + 1]]);
  return out;
};

// Built at first use in each program's module instance, so a program cannot change another's.
function buildWorld(): World {
  const byName = new Map<string, Country>();
  const index = new Map<string, string>();
  const india = (INDIA as { rings: number[][] }).rings;
  for (const [name, a3, cont, sub, rings] of (WORLD as unknown as { countries: [string, string, string, string, number[][]][] }).countries) {
    const detail = name === 'India' && india.length > 0;
    byName.set(name, { name, a3, cont, sub, rings: (detail ? india : rings).map(pairs), detail });
    index.set(name.toLowerCase(), name);
  }
  return { byName, index };
}

export const PLACES = new Map<string, Pt>([
  ['delhi', [77.21, 28.61]], ['mumbai', [72.88, 19.08]], ['kolkata', [88.36, 22.57]], ['chennai', [80.27, 13.08]],
  ['bengaluru', [77.59, 12.97]], ['kochi', [76.27, 9.93]], ['thiruvananthapuram', [76.95, 8.52]], ['kozhikode', [75.78, 11.26]],
  ['hyderabad', [78.49, 17.39]], ['srinagar', [74.8, 34.08]], ['leh', [77.58, 34.16]], ['guwahati', [91.74, 26.14]],
  ['kuno', [77.19, 25.62]], ['gir', [70.82, 21.13]], ['ranthambore', [76.5, 26.02]], ['kaziranga', [93.37, 26.58]],
  ['sundarbans', [88.9, 21.95]], ['periyar', [77.17, 9.47]], ['western ghats', [75.7, 13]], ['bandipur', [76.63, 11.67]],
  ['gandhi sagar', [75.55, 24.7]], ['windhoek', [17.08, -22.56]], ['etosha', [16, -18.85]], ['kruger', [31.5, -24]],
  ['serengeti', [34.83, -2.33]], ['nairobi', [36.82, -1.29]], ['tehran', [51.39, 35.69]],
]);

const ALIASES = new Map<string, string>([
  ['usa', 'United States of America'], ['us', 'United States of America'], ['united states', 'United States of America'],
  ['uk', 'United Kingdom'], ['britain', 'United Kingdom'], ['tanzania', 'United Republic of Tanzania'],
  ['drc', 'Democratic Republic of the Congo'], ['dr congo', 'Democratic Republic of the Congo'], ['congo', 'Republic of the Congo'],
  ['ivory coast', 'Ivory Coast'], ['uae', 'United Arab Emirates'], ['burma', 'Myanmar'], ['serbia', 'Republic of Serbia'],
  ['eswatini', 'eSwatini'], ['swaziland', 'eSwatini'], ['bharat', 'India'], ['timor-leste', 'East Timor'],
  ['czech republic', 'Czechia'], ['bahamas', 'The Bahamas'],
]);

const CONTINENTS = new Map([
  ['africa', 'Africa'], ['asia', 'Asia'], ['europe', 'Europe'], ['north america', 'North America'], ['south america', 'South America'], ['oceania', 'Oceania'],
]);

function lcs(a: string, b: string): number {
  const row = new Array<number>(b.length + 1).fill(0);
  for (let i = 1; i <= a.length; i++) {
    let diag = 0;
    for (let j = 1; j <= b.length; j++) {
      const up = row[j];
      row[j] = a[i - 1] === b[j - 1] ? diag + 1 : Math.max(row[j], row[j - 1]);
      diag = up;
    }
  }
  return row[b.length];
}

export function similarity(a: string, b: string): number {
  return a.length + b.length ? (2 * lcs(a, b)) / (a.length + b.length) : 0;
}

export function countryName(world: World, name: unknown): string {
  const key = String(name ?? '').trim().toLowerCase();
  const hit = world.index.get(ALIASES.get(key)?.toLowerCase() ?? key);
  if (hit) return hit;
  // Best first; equal scores in descending name order.
  const near = [...world.index.values()]
    .map((n) => [similarity(key, n.toLowerCase()), n] as const)
    .filter(([s]) => s >= 0.5)
    .sort((a, b) => b[0] - a[0] || (a[1] < b[1] ? 1 : a[1] > b[1] ? -1 : 0))
    .slice(0, 4)
    .map(([, n]) => n);
  const shown = String(name ?? '').trim();
  throw new PyError('ValueError', `Map: no country named '${shown}'` + (near.length ? ` - did you mean ${near.join(', ')}?` : ''));
}

function ringArea(r: Pt[]): number {
  let s = 0;
  for (let i = 0, j = r.length - 1; i < r.length; j = i++) s += (r[j][0] + r[i][0]) * (r[j][1] - r[i][1]);
  return Math.abs(s / 2);
}

export function inside(rings: Pt[][], lon: number, lat: number): boolean {
  let odd = false;
  for (const r of rings) {
    for (let i = 0, j = r.length - 1; i < r.length; j = i++) {
      const [xi, yi] = r[i];
      const [xj, yj] = r[j];
      if (yi > lat !== yj > lat && lon < ((xj - xi) * (lat - yi)) / (yj - yi) + xi) odd = !odd;
    }
  }
  return odd;
}

const shadeColour = () => (moduleRegistered('explain') ? String(importModule('explain')._shade ?? '#11242d') : '#11242d');

export type Box = [number, number, number, number];

// The box a set of countries is framed by, small islands and islets left out.
export function boundsOf(countries: Country[]): Box | null {
  const firsts = countries.map((c) => (c.rings[0] ? ringArea(c.rings[0]) : 0));
  const largest = Math.max(0, ...firsts);
  let box: Box | null = null;
  countries.forEach((c, i) => {
    if (!c.rings.length) return;
    if (countries.length > 6 && firsts[i] < 0.004 * largest) return;
    c.rings.forEach((r, k) => {
      if (k > 0 && c.name !== 'India' && ringArea(r) < 0.04 * firsts[i]) return;
      for (const [lon, lat] of r) {
        if (!box) box = [lon, lat, lon, lat];
        else box = [Math.min(box[0], lon), Math.min(box[1], lat), Math.max(box[2], lon), Math.max(box[3], lat)];
      }
    });
  });
  return box;
}

const WORLD_BOX: Box = [-170, -56, 180, 78];

function makeMap(world: World, show: unknown, x0: unknown, y0: unknown, size: unknown, padArg: unknown) {
  const cx = Number(x0), cy = Number(y0), s = Number(size), pad = num(padArg, 0.04);
  let names: string[];
  let focus: unknown = show;
  const text = typeof show === 'string' ? show.trim().toLowerCase() : null;
  if (text === 'world') names = [...world.byName.keys()];
  else if (text !== null && CONTINENTS.has(text)) names = [...world.byName.values()].filter((c) => c.cont === CONTINENTS.get(text)).map((c) => c.name);
  else if (text !== null) names = [countryName(world, show)];
  else names = toList(show).map((n) => countryName(world, n));
  if (names.length === 1) focus = names[0];
  const countries = names.map((n) => world.byName.get(n)!);
  const bounds = boundsOf(countries);
  if (!bounds) throw new PyError('ValueError', 'Map: nothing to show');
  const box: Box = text === 'world' ? WORLD_BOX : bounds;
  const clon = (box[0] + box[2]) / 2, clat = (box[1] + box[3]) / 2;
  const kx = box[3] - box[1] < 75 ? Math.cos((clat * Math.PI) / 180) : 1;
  const k = (s * (1 - 2 * pad)) / Math.max((box[2] - box[0]) * kx, box[3] - box[1], 1e-6);
  const proj = (lon: number, lat: number): Pt => [cx + (lon - clon) * kx * k, cy - (lat - clat) * k];
  const country = (n: unknown) => world.byName.get(countryName(world, n))!;
  const dotR = Math.max(1.3, s / 620);

  const xy = (lon: unknown, lat?: unknown): Pt => {
    if (isNone(lat) && typeof lon === 'string') {
      const p = PLACES.get(lon.trim().toLowerCase());
      if (!p) throw new PyError('KeyError', `'${lon}'`);
      return proj(p[0], p[1]);
    }
    return proj(Number(lon), Number(lat));
  };

  const ringPath = (c: Context, r: Pt[]) => {
    const pr = r.map(([lon, lat]) => proj(lon, lat));
    if (r.length < 16) {
      let x0b = Infinity, y0b = Infinity, x1b = -Infinity, y1b = -Infinity;
      for (const [x, y] of pr) (x0b = Math.min(x0b, x), (y0b = Math.min(y0b, y)), (x1b = Math.max(x1b, x)), (y1b = Math.max(y1b, y)));
      if (x1b - x0b < 2 * dotR && y1b - y0b < 2 * dotR) {
        c.new_sub_path();
        c.arc((x0b + x1b) / 2, (y0b + y1b) / 2, dotR, 0, 2 * Math.PI);
        c.close_path();
        return;
      }
    }
    pr.forEach(([x, y], i) => (i ? c.line_to(x, y) : c.move_to(x, y)));
    c.close_path();
  };

  const path = (c: Context, name: unknown) => {
    c.new_path();
    for (const r of country(name).rings) ringPath(c, r);
  };

  const outline = (c: Context, which: unknown) => {
    c.new_path();
    const list = isNone(which) ? names : toList(which).map((n) => countryName(world, n));
    for (const n of list) for (const r of world.byName.get(n)!.rings) {
      r.forEach(([lon, lat], i) => (i ? c.line_to(...proj(lon, lat)) : c.move_to(...proj(lon, lat))));
      c.close_path();
    }
  };

  const [bx0, by1] = proj(box[0], box[1]);
  const [bx1, by0] = proj(box[2], box[3]);

  const draw = (c: Context, name: unknown, fillArg: unknown, alphaArg: unknown, shadowArg: unknown, edge: unknown, width: unknown) => {
    const fill = isNone(fillArg) ? '#c8a46a' : String(fillArg);
    const alpha = num(alphaArg, 1), shadow = num(shadowArg, 0.3);
    const d = 0.008 * s;
    const shade = shadeColour();
    for (const [dx, dy, a] of [[d, 1.4 * d, 0.1], [0.5 * d, 0.7 * d, 0.14]]) {
      c.save();
      c.translate(dx, dy);
      path(c, name);
      setc(c, shade, (a * shadow) / 0.3 * alpha);
      c.fill();
      c.restore();
    }
    path(c, name);
    c.save();
    const g = linear(0, by0, 0, by1, [[0, mix(fill, '#ffffff', 0.1), alpha], [1, mix(fill, '#000000', 0.1), alpha]]);
    c.set_source(g);
    c.fill_preserve();
    c.restore();
    setc(c, isNone(edge) ? mix(fill, '#ffffff', 0.45) : edge, 0.9 * alpha);
    c.set_line_width(isNone(width) ? Math.max(1.5, s / 520) : Number(width));
    c.set_line_join('round');
    c.stroke();
  };

  const land = (c: Context, fillArg: unknown, alphaArg: unknown, which: unknown, edge: unknown, skipArg: unknown, clip: unknown): void => {
    if (!isNone(clip)) {
      const [x0c, y0c, x1c, y1c] = toList(clip).map(Number);
      c.save();
      c.new_path();
      c.rectangle(x0c, y0c, x1c - x0c, y1c - y0c);
      c.clip();
      land(c, fillArg, alphaArg, which, edge, skipArg, null);
      c.restore();
      return;
    }
    const fill = isNone(fillArg) ? '#8f9a8a' : String(fillArg);
    const alpha = num(alphaArg, 1);
    const skip = new Set(isNone(skipArg) ? [] : toList(skipArg).map((n) => countryName(world, n)));
    let list: string[];
    if (!isNone(which)) list = toList(which).map((n) => countryName(world, n));
    else {
      const gx = 0.6 * (box[2] - box[0]) + 8, gy = 0.6 * (box[3] - box[1]) + 8;
      list = [...world.byName.values()]
        .filter((co) => co.rings.some((r) => r.length && r[0][0] >= box[0] - gx && r[0][0] <= box[2] + gx && r[0][1] >= box[1] - gy && r[0][1] <= box[3] + gy))
        .map((co) => co.name);
    }
    const line = isNone(edge) ? mix(fill, '#ffffff', 0.28) : String(edge);
    for (const n of list) {
      if (skip.has(n)) continue;
      path(c, n);
      setc(c, fill, alpha);
      c.fill_preserve();
      setc(c, line, 0.7 * alpha);
      c.set_line_width(Math.max(1, s / 900));
      c.stroke();
    }
  };

  const has = (lon: unknown, lat: unknown, name: unknown) => inside(country(isNone(name) ? 'India' : name).rings, Number(lon), Number(lat));

  return {
    names,
    focus,
    box,
    xy: pyfunc('lon, lat', xy),
    path: pyfunc('c, name', path),
    outline: pyfunc('c, names', outline),
    draw: pyfunc('c, name, fill, alpha, shadow, edge, width', draw),
    land: pyfunc('c, fill, alpha, names, edge, skip, clip', land),
    has: pyfunc('lon, lat, name', has),
  };
}

export type WorldMap = ReturnType<typeof makeMap>;

export function installMaps(m: PyModule): void {
  let world: World | null = null;
  const table = () => (world ??= buildWorld());
  const MapMaker = pyfunc('show, x, y, s, pad', (show: unknown, x: unknown, y: unknown, s: unknown, pad?: unknown) => makeMap(table(), show, x, y, s, pad));
  const places = new PyDict();
  for (const [k, v] of PLACES) setProp(places, k, [...v]);
  const members: Record<string, unknown> = {
    Map: MapMaker,
    draw_india: pyfunc('c, x, y, s, fill, alpha, shadow, edge', (c: Context, x: unknown, y: unknown, s: unknown, fill?: unknown, alpha?: unknown, shadow?: unknown, edge?: unknown) => {
      const map = makeMap(table(), 'India', x, y, s, undefined);
      map.draw(c, 'India', fill, alpha, shadow, edge, undefined);
      return map;
    }),
    india_rings: pyfunc('', () => table().byName.get('India')!.rings.map((r) => r.map((p) => [...p]))),
    country_name: pyfunc('name', (name: unknown) => countryName(table(), name)),
    PLACES: places,
    SOURCE: WORLD_SOURCE,
    INDIA_SOURCE,
  };
  for (const k of Object.keys(members)) setProp(m, k, members[k]);
}

registerModule('maps', installMaps);
