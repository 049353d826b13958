import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { builtinPlaces, inRegion, placeByName, placeOf, placeWords, regionOf, setTowns, townsLoaded } from '../../src/gallery/places';

// A few towns around the cases: one degree cells, sizes, a region, the date line.
const TOWNS = [
  '# test towns',
  '#R0|Maharashtra',
  '#R1|Northern',
  'Small|TD|-1|10.03|20.00|8',
  'Larger|TD|-1|9.94|20.00|10',
  'Bandra|IN|0|19.06|72.84|9',
  'Springfield|US|-1|39.80|-89.64|11',
  'Springfield|US|-1|42.10|-72.59|9',
  'Labasa|FJ|1|-16.80|179.95|8',
].join('\n');

afterEach(() => setTowns(null));

describe('places of coordinates', () => {
  const cases: [string, number, number, Record<string, unknown> | null][] = [
    ['3 km from a small town and 7 km from a larger one: the larger', 10.0, 20.0, { city: 'Larger', cc: 'TD', country: 'TD', km: 7 }],
    ['a suburb inside a built-in city: the city', 19.06, 72.84, { city: 'Mumbai', cc: 'IN', country: 'India', km: 5, region: 'Maharashtra' }],
    ['200 km out at sea from a built-in place: its country only', 5.98, 73.51, { city: '', cc: 'MV', country: 'Maldives', km: 200 }],
    ['across the date line from a town', -16.8, -179.97, { city: 'Labasa', cc: 'FJ', country: 'Fiji', km: 9, region: 'Northern' }],
    ['(0, 0) is no position', 0, 0, null],
    ['a latitude past the pole', 91, 10, null],
  ];
  it.each(cases)('%s', (_, lat, lon, want) => {
    setTowns(TOWNS);
    expect(placeOf(lat, lon)).toEqual(want);
  });

  it('falls back to the built-in places without the towns file', () => {
    expect(townsLoaded()).toBe(false);
    expect(placeOf(48.8, 2.3)).toMatchObject({ city: 'Paris', cc: 'FR', country: 'France' });
    expect(placeOf(5.98, 73.51)).toMatchObject({ city: '', cc: 'MV' });
  });
});

describe('places by name and words', () => {
  it('cuts the suffixes that tell two places apart', () => {
    expect(placeByName('Portland')).toEqual({ lat: 45.52, lon: -122.68, cc: 'US' });
    expect(builtinPlaces().filter((p) => p.name === 'Portland').map((p) => p.lat)).toEqual([45.52, 43.66]);
    expect(builtinPlaces().some((p) => / (BC|CR|AR|Ontario|Maine|Alabama|Gozo)$/.test(p.name))).toBe(false);
  });

  it('answers the largest of several towns of one name', () => {
    setTowns(TOWNS);
    expect(placeByName('springfield')).toEqual({ lat: 39.8, lon: -89.64, cc: 'US' });
  });

  it('knows countries, aliases, regions, places and the gallery own names', () => {
    const words = placeWords();
    expect(words.get('czechia')).toEqual({ cc: 'CZ' });
    expect(words.get('holland')).toEqual({ cc: 'NL' });
    expect(words.get('tamil nadu')).toEqual({ cc: 'IN', region: 'Tamil Nadu' });
    expect(words.get('bombay')).toEqual({ cc: 'IN', city: 'Mumbai' });
    expect(words.get('machu picchu')).toEqual({ cc: 'PE', city: 'Machu Picchu' });
    setTowns(TOWNS);
    const mine = placeWords({ cities: ['Springfield', 'Paris'], regions: ['Northern'] });
    expect(mine.get('springfield')).toEqual({ cc: 'US', city: 'Springfield' });
    expect(mine.get('paris')).toEqual({ cc: 'FR', city: 'Paris' });
    expect(mine.get('northern')).toEqual({ cc: '', region: 'Northern' });
    expect(placeWords({ cities: ['Springfield', 'Paris'], regions: ['Northern'] })).toBe(mine);
  });

  it('matches regions as whole words within their country', () => {
    const cases: [Record<string, unknown>, string, boolean][] = [
      [{ region: "Provence-Alpes-Côte d'Azur", cc: 'FR' }, 'provence', true],
      [{ region: 'Tamil Nādu', cc: 'IN' }, 'Tamil Nadu', true],
      [{ region: 'Goiás', cc: 'BR' }, 'goa', false],
      [{ region: 'Punjab', cc: 'PK' }, 'punjab', false],
      [{ region: 'Punjab', cc: 'PK' }, 'punjab province', false],
      [{ region: 'Western Cape', cc: 'ZA' }, 'cape', true],
    ];
    for (const [item, name, want] of cases) expect([name, inRegion(item, name)]).toEqual([name, want]);
  });

  it('finds an item region from its coordinates', () => {
    setTowns(TOWNS);
    expect(regionOf({ lat: 19.061, lon: 72.839 })).toBe('Maharashtra');
    expect(regionOf({ region: 'Kerala', lat: 19.06, lon: 72.84 })).toBe('Kerala');
    expect(regionOf({})).toBe('');
  });
});

describe('the towns file made from the GeoNames packages', () => {
  const file = join(__dirname, '../../public/geo/towns.txt');
  it('names its source and places real coordinates', () => {
    if (!existsSync(file)) execFileSync(process.execPath, [join(__dirname, '../../scripts/towns.mjs')]);
    const text = readFileSync(file, 'utf8');
    expect(text.split('\n')[0]).toMatch(/^# .*GeoNames.*CC BY 4\.0/);
    setTowns(text);
    expect(placeOf(48.8583, 2.2945)).toMatchObject({ city: 'Paris', cc: 'FR', region: 'Île-de-France' });
    expect(placeOf(9.97, 76.28)).toMatchObject({ city: 'Kochi', cc: 'IN', region: 'Kerala' });
    expect(placeOf(51.5, -0.12)).toMatchObject({ city: 'London', cc: 'GB', region: 'England' });
  });
});
