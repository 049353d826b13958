// Builds the drawing kit's world table (frontend/src/worker/drawkit/countries.json) from the
// Natural Earth 1:10 m countries of the world-atlas package: each country's rings simplified,
// rounded to two decimals and sorted by area, largest first (the first ring frames a map, and
// in the source some countries start with an islet).
// India's finer boundary (frontend/src/worker/drawkit/india-detail.json) comes from a file of
// the world table's own format given with --india FILE (its row "India", three decimals); no
// reachable package carries it, so without one the map keeps the Natural Earth outline.
// Usage: node scripts/gen/countries.mjs [--india FILE] [--check]
//   (--check: fail when the committed files differ from what this makes)
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { CONTINENT_OF, SUB, TABLE } from './countries-table.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const require = createRequire(join(root, 'frontend', 'package.json'));
const { feature } = require('topojson-client');
const simplify = require('simplify-js');
const atlas = require('world-atlas/countries-10m.json');
const atlasVersion = require('world-atlas/package.json').version;

const OUT = join(root, 'frontend', 'src', 'worker', 'drawkit', 'countries.json');
const INDIA_OUT = join(root, 'frontend', 'src', 'worker', 'drawkit', 'india-detail.json');
const TOLERANCE = 0.07;
// Islets under this many square degrees are left out, except as a country's only ring.
const MIN_AREA = 0.03;

const table = new Map();
for (const line of TABLE.split('\n')) {
  if (!line.trim()) continue;
  const [short, long, a3, sub, cont] = line.split('|');
  if (!SUB[sub]) throw new Error(`countries table: unknown sub-region ${sub} for ${short}`);
  table.set(short, { name: long || short, a3, sub: SUB[sub], cont: cont || CONTINENT_OF[sub] });
}

const area = (r) => {
  let s = 0;
  for (let i = 0, j = r.length - 1; i < r.length; j = i++) s += (r[j][0] + r[i][0]) * (r[j][1] - r[i][1]);
  return Math.abs(s / 2);
};
const r2 = (v) => Math.round(v * 100) / 100;

function ringsOf(geometry) {
  const polys = geometry.type === 'Polygon' ? [geometry.coordinates] : geometry.type === 'MultiPolygon' ? geometry.coordinates : [];
  const raw = polys.flat();
  const out = [];
  for (const ring of raw) {
    const open = ring.length > 1 && ring[0][0] === ring.at(-1)[0] && ring[0][1] === ring.at(-1)[1] ? ring.slice(0, -1) : ring;
    const simple = simplify(open.map(([x, y]) => ({ x, y })), TOLERANCE, true);
    const pts = [];
    for (const p of simple) {
      const q = [r2(p.x), r2(p.y)];
      const last = pts.at(-1);
      if (!last || last[0] !== q[0] || last[1] !== q[1]) pts.push(q);
    }
    if (pts.length > 1 && pts[0][0] === pts.at(-1)[0] && pts[0][1] === pts.at(-1)[1]) pts.pop();
    out.push({ pts, area: area(open) });
  }
  out.sort((a, b) => b.area - a.area);
  // Rings that rounding left without an area go, unless the country would have none: an islet
  // keeps its point so the map can still show it as a dot.
  const kept = out.filter((r, i) => r.pts.length >= 3 && (i === 0 || r.area >= MIN_AREA));
  return (kept.length ? kept : out.slice(0, 1)).map((r) => r.pts);
}

const countries = [];
const missing = [];
for (const g of atlas.objects.countries.geometries) {
  const row = table.get(g.properties.name);
  if (!row) {
    missing.push(g.properties.name);
    continue;
  }
  const rings = ringsOf(feature(atlas, g).geometry);
  if (!rings.length) continue;
  countries.push([row.name, row.a3, row.cont, row.sub, rings.map((r) => r.flat())]);
}
if (missing.length) throw new Error(`countries table: no row for ${missing.join(', ')}`);
countries.sort((a, b) => (a[0] < b[0] ? -1 : 1));

const source = `Natural Earth 1:10m admin-0 countries (public domain), from world-atlas ${atlasVersion} (ISC), simplified to ${TOLERANCE} degrees and two decimals`;
const text = JSON.stringify({ source, countries }) + '\n';
let points = 0, rings = 0;
for (const c of countries) for (const r of c[4]) (rings++, (points += r.length / 2));
const r3 = (v) => Math.round(v * 1000) / 1000;
function indiaDetail() {
  const at = process.argv.indexOf('--india');
  if (at < 0) return { source: 'none supplied: India is drawn with the Natural Earth outline of the world table', rings: [] };
  const given = JSON.parse(readFileSync(process.argv[at + 1], 'utf8'));
  const row = (given.countries ?? []).find((c) => c[0] === 'India');
  if (!row) throw new Error(`${process.argv[at + 1]}: no row for India`);
  return { source: String(given.source ?? process.argv[at + 1]), rings: row[4].map((r) => r.map(r3)) };
}
const india = JSON.stringify(indiaDetail()) + '\n';

if (process.argv.includes('--check')) {
  if (readFileSync(OUT, 'utf8') !== text) throw new Error('countries.json is not what scripts/gen/countries.mjs makes');
  if (readFileSync(INDIA_OUT, 'utf8') !== india) throw new Error('india-detail.json is not what scripts/gen/countries.mjs makes');
} else {
  writeFileSync(OUT, text);
  writeFileSync(INDIA_OUT, india);
}
console.log(`countries: ${countries.length} countries, ${rings} rings, ${points} points, ${text.length} bytes`);
