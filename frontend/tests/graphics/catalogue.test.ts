import { describe, expect, it } from 'vitest';
import { cleanGraphic, graphicLabel } from '../../src/gfx/catalogue';
import { numbersIn, unsaidNumbers } from '../../src/gfx/numbers';
import { SFX_RATE, SOUND_EFFECTS, soundEffectSamples } from '../../src/gfx/sfxsynth';

const bars = (n: number) => ({ kind: 'bars', title: 'Sales', items: Array.from({ length: n }, (_, i) => ({ label: `Q${i + 1}`, value: 10 * (i + 1) })) });

describe('cleaning planned graphics', () => {
  it('keeps a chart only with enough valued items, and at most five of them', () => {
    expect(cleanGraphic(bars(1))).toBeNull();
    expect(cleanGraphic(bars(7))!.items!.map((it) => it.label)).toEqual(['Q1', 'Q2', 'Q3', 'Q4', 'Q5']);
    // Items without a value do not count towards a chart.
    expect(cleanGraphic({ kind: 'bars', items: [{ label: 'a', value: 1 }, { label: 'b' }, { label: 'c' }] })).toBeNull();
  });

  it.each([
    ['an unknown kind', { kind: 'hologram', text: 'x' }],
    ['a counter without a value', { kind: 'counter', value: 'many' }],
    ['a map without a place', { kind: 'map', lat: 10, lon: 10 }],
    ['a quote that was only emoji', { kind: 'quote', text: '🔥 🚀' }],
    ['a cycle with two items', { kind: 'explain', draw: 'cycle', items: [{ label: 'a' }, { label: 'b' }] }],
    ['a sketch without an outline', { kind: 'explain', draw: 'sketch', path: 'not a path' }],
    ['a 3d shot without a scene', { kind: '3d', title: 'Phone' }],
    ['a drawing without a program', { kind: 'draw', plan: 'a circle' }],
    ['not an object', 'bars'],
  ])('drops %s', (_, planned) => {
    expect(cleanGraphic(planned)).toBeNull();
  });

  it('cleans texts, currency prefixes, decimals and coordinates', () => {
    const g = cleanGraphic({
      kind: 'counter',
      value: 12.5,
      title: '  Big   🚀 growth\n this year  ' + 'x'.repeat(80),
      prefix: 'US$',
      decimals: 7.4,
      lat: 95,
      lon: 10,
      junk: { a: 1 },
    })!;
    expect(g.title!.startsWith('Big growth this year')).toBe(true);
    expect(Array.from(g.title!).length).toBe(48);
    expect(g.prefix).toBeUndefined();
    expect(g.decimals).toBe(2);
    expect(g.lat).toBeUndefined();
    expect(g.junk).toBeUndefined();
    expect(cleanGraphic({ kind: 'counter', value: 3, prefix: '₹' })!.prefix).toBe('₹');
  });

  it('defaults an explainer to the flow drawing and chat values to sides', () => {
    expect(cleanGraphic({ kind: 'explain', items: [{ label: 'in' }, { label: 'out' }] })!.draw).toBe('flow');
    const chat = cleanGraphic({ kind: 'chat', items: [{ label: 'hi', value: 1 }, { label: 'yo', value: 7 }, { value: 1 }] })!;
    expect(chat.items).toEqual([{ label: 'hi', value: 1 }, { label: 'yo', value: 0 }]);
  });

  it("folds a plan's type fields into the motion, keeping a backdrop of none over the speaker", () => {
    const plan = { kind: 'type', mode: 'none', lines: ['Grind it *fresh*', ''], kicker: '', sub: 'daily' };
    const cases: [string, unknown][] = [['none', 'none'], ['flip', 'studio'], ['satin', 'satin'], ['neon', undefined]];
    for (const [backdrop, want] of cases) {
      const m = cleanGraphic({ ...plan, backdrop })!.motion as Record<string, unknown>;
      expect(m.backdrop, backdrop).toBe(want);
      expect([m.mode, m.lines, m.kicker, m.sub]).toEqual([undefined, ['Grind it *fresh*'], undefined, 'daily']);
    }
  });

  it('labels a graphic by its kind and its first words', () => {
    expect(graphicLabel({ kind: 'type', motion: { lines: ['*Ship* it today'] } })).toMatch(/^Fast type: .*Ship.*today/);
    expect(graphicLabel({ kind: 'bars', items: [{ label: 'North', value: 2 }] })).toBe('Bar chart: North');
    expect(graphicLabel({ kind: 'quote', text: 'y'.repeat(60) })).toBe('Quote: ' + 'y'.repeat(40));
    expect(graphicLabel({ kind: 'counter' })).toBe('Big number');
    expect(graphicLabel({ kind: 'nope' })).toBe('Graphic');
  });
});

describe('numbers said', () => {
  it.each([
    ['we hit fifty thousand users', [50000]],
    ['twenty one days', [21]],
    ['1,23,456 people and 1,234 more', [123456, 1234]],
    ['2.5 million views', [2500000]],
    ['grew 12k in a week', [12000]],
    ['three hundred and twenty', [300, 20]],
    ['दो लाख लोग', [200000]],
    ['അഞ്ച് കോടി', [50000000]],
    ['ஐந்து பேர்', [5]],
  ])('reads "%s"', (text, want) => {
    expect(numbersIn(text)).toEqual(want);
  });

  it('accepts percentages, scales and close rounding, and names what was not said', () => {
    expect(unsaidNumbers({ kind: 'counter', value: 0.45 }, 'about 45 percent of them')).toEqual([]);
    expect(unsaidNumbers({ kind: 'counter', value: 12000 }, 'we got 12k')).toEqual([]);
    expect(unsaidNumbers({ kind: 'counter', value: 2.5 }, '2.5 million views')).toEqual([]);
    expect(unsaidNumbers({ kind: 'counter', value: 101 }, 'a hundred')).toEqual([]);
    expect(unsaidNumbers({ kind: 'counter', value: 37 }, 'about thirty of them')).toEqual([37]);
    expect(unsaidNumbers({ kind: 'bars', items: [{ label: 'a', value: 3 }, { label: 'b', value: 9 }] }, 'three')).toEqual([9]);
    // The dot count of a dots drawing is not a claim.
    expect(unsaidNumbers({ kind: 'explain', draw: 'dots', value: 7, items: [{ value: 3 }] }, 'three')).toEqual([]);
  });
});

describe('synthesised sound effects', () => {
  it.each(SOUND_EFFECTS.map((s) => [s.name, s] as const))('%s has its length, peak level and lead', (name, fx) => {
    const s = soundEffectSamples(name);
    expect(s.length).toBe(2 * Math.round(fx.length * SFX_RATE));
    let peak = 0;
    let at = 0;
    for (let i = 0; i < s.length; i++) {
      if (!Number.isFinite(s[i])) throw new Error(`${name}: sample ${i} is not a number`);
      if (Math.abs(s[i]) > peak) [peak, at] = [Math.abs(s[i]), Math.floor(i / 2) / SFX_RATE];
    }
    expect(20 * Math.log10(peak)).toBeCloseTo(fx.level, 3);
    // Noise puts the loudest sample near, not exactly at, the envelope's top.
    expect(Math.abs(at - fx.lead)).toBeLessThan(Math.max(0.02, 0.15 * fx.lead));
  });

  it('is the same every time and pans the whooshes from left to right', () => {
    expect(soundEffectSamples('whoosh2')).toEqual(soundEffectSamples('whoosh2'));
    const s = soundEffectSamples('whoosh1');
    const energy = (from: number, to: number, ch: number) => {
      let e = 0;
      for (let i = from; i < to; i++) e += s[2 * i + ch] ** 2;
      return e;
    };
    const n = s.length / 2;
    expect(energy(0, n / 3, 0)).toBeGreaterThan(energy(0, n / 3, 1));
    expect(energy((2 * n) / 3, n, 1)).toBeGreaterThan(energy((2 * n) / 3, n, 0));
    expect(soundEffectSamples('kazoo').length).toBe(0);
  });
});
