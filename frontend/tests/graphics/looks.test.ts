import { describe, expect, it } from 'vitest';
import {
  contrastRatio, ensureContrast, hexBrightness, isHexColour, mixHex, relativeLuminance, seededRandom, shiftHsl, withAlpha,
} from '../../src/graphics/colour';
import {
  BACKGROUNDS, COLOUR_SETS, LOOK_CATALOGUE, SINGLE_COLOURS, deriveColourSet, lookChoicesText, resolveLook,
} from '../../src/graphics/looks';

describe('look catalogue', () => {
  it('holds the looks in order with their mode, background, colours, tone, font and extras', () => {
    const rows = LOOK_CATALOGUE.map((l) => [l.id, l.name, l.mode, l.bg, l.colors, l.tone, l.font, l.stage ?? '', l.soft ? 'soft' : l.thin ? 'thin' : '']);
    expect(rows).toEqual([
      ['norvel', 'Light line', 'glow', 'stage', 'gold', 'dark', 'Montserrat', 'lab', ''],
      ['deep', 'Deep sea', 'glow', 'stage', 'aqua', 'dark', 'Montserrat', 'deep', ''],
      ['night', 'Night', 'glow', 'stage', 'gold', 'dark', 'Montserrat', 'night', ''],
      ['studio3d', '3D', '3d', 'studio', 'vivid', 'light', 'Montserrat', '', ''],
      ['flat', 'Flat colour', 'flat', 'plain', 'bold', 'light', 'Inter', '', ''],
      ['pastel', 'Pastel', 'flat', 'plain', 'pastel', 'light', 'Poppins', '', 'soft'],
      ['paper', 'Paper sketch', 'sketch', 'paper', 'pencil', 'light', 'Montserrat', '', ''],
      ['chalk', 'Chalkboard', 'chalk', 'chalk', 'chalk', 'dark', 'Poppins', '', ''],
      ['blueprint', 'Blueprint', 'flat', 'blueprint', 'ice', 'dark', 'Inter', '', 'thin'],
      ['news', 'Newsroom', 'flat', 'grid', 'news', 'light', 'Inter', '', ''],
      ['minimal', 'Minimal dark', 'flat', 'plain', 'lime', 'dark', 'Montserrat', '', ''],
    ]);
  });

  it('offers the looks to the model as id (hint) joined by "; "', () => {
    const text = lookChoicesText();
    expect(text.startsWith('norvel (Glowing lines on a lit stage); deep (Glow in deep water); ')).toBe(true);
    expect(text.endsWith('; minimal (Plain dark, one bright colour)')).toBe(true);
    expect(text.split('; ')).toHaveLength(11);
  });

  it('names the backgrounds with the tones they force', () => {
    expect(BACKGROUNDS.map((b) => `${b.id}:${b.name}:${b.tone ?? ''}`)).toEqual([
      'stage:Lit stage:dark', 'plain:Plain:', 'gradient:Gradient:', 'grid:Grid:', 'dots:Dots:', 'paper:Paper:light',
      'blueprint:Blueprint:dark', 'chalk:Chalkboard:dark', 'studio:3D studio:', 'video:Over my video:dark',
    ]);
  });

  it('holds the colour sets and single colours', () => {
    expect(COLOUR_SETS.map((s) => [s.id, s.name, s.accent, s.second, s.third, ...s.light, ...s.dark].join(' '))).toEqual([
      'gold Gold #ffd84d #ffb84a #7fe8d6 #f6f2e8 #e9e2d2 #0d6366 #073f44',
      'aqua Aqua #7fe8d6 #ffc65c #9ec9ff #eef6f5 #dcebea #0e4a52 #04161a',
      'vivid Vivid #ff6a3d #3a7bf2 #20b486 #eef1f6 #dfe4ec #1b2233 #0d111b',
      'bold Bold #e63946 #1d4e89 #2a9d8f #f7f5f0 #ebe7de #14213d #0a1122',
      'pastel Pastel #e8879b #7fb5e0 #8fcfa8 #fbf6ef #f2e9dc #3b3552 #26223a',
      'pencil Pencil #d1495b #2b59c3 #3c896d #f4efe4 #ebe3d3 #2e2a24 #1c1915',
      'chalk Chalk #ffe08a #9ad1f5 #f7a8b8 #eef0ea #dfe3da #263a33 #1a2924',
      'ice Ice #ffd166 #bfe3ff #8fd6c8 #eef4fb #dde8f5 #0f3d73 #0a2a52',
      'news News red #d62828 #1d4e89 #f77f00 #f7f7f5 #ececea #1a1d23 #0e1014',
      'lime Lime #c8f560 #7fd6ff #ffb86b #f3f5ef #e5e9df #15181d #0b0d10',
    ]);
    expect(SINGLE_COLOURS.map((c) => `${c.id} ${c.name} ${c.hex}`)).toEqual([
      'red Red #e5484d', 'orange Orange #f5873a', 'yellow Yellow #f5c542', 'green Green #3fb27f', 'teal Teal #2bb3a8',
      'blue Blue #3a7bf2', 'purple Purple #8e6cf0', 'pink Pink #e86ba7', 'white White #f2f4f7',
    ]);
  });
});

describe('colour arithmetic', () => {
  it.each([
    ['#ff0000', 120, 0, 0, '#00ff00'],
    ['#ff0000', -120, 0, 0, '#0000ff'],
    ['#ff0000', 480, 0, 0, '#00ff00'],
    ['#808080', 90, 0.1, 0, '#9a9a9a'],
    ['#808080', 0, 0, 0.5, '#c04141'],
    ['#ff0000', 0, 2, 0, '#ffffff'],
    ['#FF0000', 0, 0, -1, '#808080'],
  ])('shiftHsl(%s, %d, %d, %d) = %s', (c, h, l, s, want) => {
    expect(shiftHsl(c, h, l, s)).toBe(want);
  });

  it('mixes, measures and checks colours', () => {
    expect(mixHex('#000000', '#ffffff', 0.5)).toBe('#808080');
    expect(mixHex('#102030', '#102030', 0.7)).toBe('#102030');
    expect(hexBrightness('#ffffff')).toBeCloseTo(1, 9);
    expect(hexBrightness('#00ff00')).toBeCloseTo(0.7152, 9);
    expect(relativeLuminance('#808080')).toBeCloseTo(0.2158605, 6);
    expect(contrastRatio('#000000', '#ffffff')).toBeCloseTo(21, 9);
    expect(contrastRatio('#ffffff', '#000000')).toBeCloseTo(21, 9);
    expect(isHexColour('#a1B2c3')).toBe(true);
    expect(['#abc', 'a1b2c3', '#a1b2c3ff', '#gggggg', null].map(isHexColour)).toEqual([false, false, false, false, false]);
  });

  it('writes rgba texts with a clamped alpha and leaves other colour texts alone', () => {
    expect(withAlpha('#ff8000', 0.5)).toBe('rgba(255,128,0,0.5)');
    expect(withAlpha('#ff8000', 3)).toBe('rgba(255,128,0,1)');
    expect(withAlpha('#ff8000', -1)).toBe('rgba(255,128,0,0)');
    expect(withAlpha('red', 0.5)).toBe('red');
    expect(withAlpha('rgba(1,2,3,0.4)', 0.5)).toBe('rgba(1,2,3,0.4)');
  });

  it('darkens a mid grey against white until it reaches the ratio, in lightness steps', () => {
    const c = ensureContrast('#999999', ['#ffffff'], 4.5);
    expect(contrastRatio(c, '#ffffff')).toBeGreaterThanOrEqual(4.5);
    expect(relativeLuminance(c)).toBeLessThan(relativeLuminance('#999999'));
    // One step fewer would not have been enough.
    expect(contrastRatio(shiftHsl(c, 0, 0.03), '#ffffff')).toBeLessThan(4.5);
  });

  it('keeps colours that already contrast, odd inputs and empty lists', () => {
    expect(ensureContrast('#000000', ['#ffffff'], 4.5)).toBe('#000000');
    expect(ensureContrast('red', ['#ffffff'], 4.5)).toBe('red');
    expect(ensureContrast('#999999', [], 4.5)).toBe('#999999');
  });

  it('ends as #111318 or #ffffff when 30 steps cannot reach the ratio', () => {
    expect(ensureContrast('#777777', ['#ffffff', '#000000'], 15)).toBe('#111318');
    expect(ensureContrast('#777777', ['#000000', '#101010'], 25)).toBe('#ffffff');
  });

  it('draws the minimal standard sequence', () => {
    const r = seededRandom(1);
    expect(r()).toBe(33613 / 2147483646);
    expect(r()).toBe((33614 * 16807 % 2147483647 - 1) / 2147483646);
    const a = seededRandom(5.7);
    const b = seededRandom(5);
    expect([a(), a()]).toEqual([b(), b()]);
  });
});

describe('resolveLook', () => {
  it('gives the norvel look without a style', () => {
    const l = resolveLook(undefined, 1);
    expect([l.id, l.mode, l.stage, l.tone, l.bg, l.font, l.soft, l.thin]).toEqual(['norvel', 'glow', 'lab', 'dark', 'stage', 'Montserrat', false, false]);
    expect([l.pal.ink, l.pal.accent, l.pal.hot, l.pal.cool, l.pal.bg1, l.pal.bg2]).toEqual(['#f6fbf7', '#ffd84d', '#ffb84a', '#7fe8d6', '#0d6366', '#073f44']);
    expect(l.unders).toEqual(['#16807a', '#0d6366']);
    expect(l.pal.dim).toBe(mixHex('#f6fbf7', '#16807a', 0.3));
    expect(l.pal.alert).toBe('#ff6b57');
    expect(l.pal.glass).toBe('rgba(3,32,36,0.74)');
    expect(l.pal.card).toBe(shiftHsl('#0d6366', 0, 0.07));
    expect(l.pal.series).toEqual(['#ffd84d', '#ffb84a', '#7fe8d6', shiftHsl('#ffd84d', 60, 0.05), shiftHsl('#ffb84a', -50, 0.05)]);
    expect(l.seed).toBe(1);
  });

  it('falls back to the first look for an unknown id', () => {
    expect(resolveLook({ look: 'nope' }, 1)).toEqual(resolveLook(undefined, 1));
  });

  it('paints paper with its own ink and unders, and tones down bright accents in light looks', () => {
    const l = resolveLook({ look: 'paper' }, 7);
    expect([l.tone, l.pal.ink, l.pal.alert, l.pal.card, l.pal.glass]).toEqual(['light', '#2b2925', '#d9483b', '#ffffff', 'rgba(255,255,255,0.9)']);
    expect(l.unders).toEqual(['#f5f0e4', '#ece4d2']);
    expect(l.pal.accent).toBe('#d1495b');
    const gold = resolveLook({ look: 'paper', colors: 'gold' }, 7);
    const b = hexBrightness('#ffd84d');
    expect(b).toBeGreaterThan(0.62);
    expect(gold.pal.accent).toBe(shiftHsl('#ffd84d', 0, -(b - 0.5) * 0.9, 0.05));
    expect([gold.pal.bg1, gold.pal.bg2]).toEqual(['#f6f2e8', '#e9e2d2']);
    // Not toned: under the threshold.
    expect(gold.pal.cool).toBe(hexBrightness('#7fe8d6') > 0.62 ? shiftHsl('#7fe8d6', 0, -(hexBrightness('#7fe8d6') - 0.5) * 0.9, 0.05) : '#7fe8d6');
  });

  it('lets the background override the look and force its tone', () => {
    const custom = resolveLook({ look: 'flat', bg: 'stage' }, 3);
    expect([custom.bg, custom.tone, custom.stage]).toEqual(['stage', 'dark', 'custom']);
    expect([custom.pal.bg1, custom.pal.bg2]).toEqual(['#14213d', '#0a1122']);
    expect(custom.unders).toEqual(['#14213d', '#0a1122']);
    const paper = resolveLook({ look: 'norvel', bg: 'paper' }, 3);
    expect([paper.bg, paper.tone, paper.pal.ink]).toEqual(['paper', 'light', '#2b2925']);
    expect(resolveLook({ look: 'flat', bg: 'bogus' }, 3).bg).toBe('plain');
  });

  it.each([
    ['chalk', {}, 'rgba(255,255,255,0.05)', '#f1f1e8', ['#2b4038', '#1f2f29']],
    ['night', {}, 'rgba(14,8,24,0.78)', '#f6fbf7', ['#2a1a42', '#170f26']],
    ['deep', {}, 'rgba(3,32,36,0.74)', '#f6fbf7', ['#2a7a73', '#0d3a3c']],
    ['blueprint', {}, 'rgba(3,32,36,0.74)', '#f6fbf7', ['#11467f', '#0a2c55']],
    ['minimal', { bg: 'video' }, 'rgba(6,18,22,0.72)', '#f6fbf7', ['#0b1418', '#1d262b']],
    ['news', {}, 'rgba(255,255,255,0.9)', '#1c2230', ['#f7f7f5', '#ececea']],
  ])('%s %j: glass %s, ink %s, unders %j', (look, extra, glass, ink, unders) => {
    const l = resolveLook({ look, ...extra }, 2);
    expect([l.pal.glass, l.pal.ink, l.unders]).toEqual([glass, ink, unders]);
  });

  it('derives a full set from a custom accent with turned second and third colours', () => {
    const l = resolveLook({ look: 'flat', colors: 'custom', custom: { accent: '#3a7bf2' } }, 1);
    const d = deriveColourSet('#3a7bf2');
    const third = shiftHsl('#3a7bf2', -120);
    // The light tone tames the bright third colour.
    const b = hexBrightness(third);
    expect(b).toBeGreaterThan(0.62);
    expect([l.pal.accent, l.pal.hot, l.pal.cool]).toEqual(['#3a7bf2', shiftHsl('#3a7bf2', 150), shiftHsl(third, 0, -(b - 0.5) * 0.9, 0.05)]);
    expect([l.pal.bg1, l.pal.bg2]).toEqual(d.light);
    const dark = resolveLook({ look: 'minimal', colors: 'custom', custom: { accent: '#3a7bf2' } }, 1);
    expect([dark.pal.hot, dark.pal.cool, dark.pal.bg1, dark.pal.bg2]).toEqual([shiftHsl('#3a7bf2', 150), third, ...d.dark]);
  });

  it('takes valid custom colours and puts the custom background on the matching pair', () => {
    const light = resolveLook({ look: 'flat', colors: 'custom', custom: { accent: '#3a7bf2', second: '#112233', third: '#223344', bg: '#fafafa' } }, 1);
    expect([light.pal.hot, light.pal.cool, light.pal.bg1, light.pal.bg2]).toEqual(['#112233', '#223344', '#fafafa', shiftHsl('#fafafa', 0, -0.05)]);
    const bad = resolveLook({ look: 'minimal', colors: 'custom', custom: { accent: '#3a7bf2', second: 'x', third: 'oops' } }, 1);
    expect([bad.pal.hot, bad.pal.cool]).toEqual([shiftHsl('#3a7bf2', 150), shiftHsl('#3a7bf2', -120)]);
    const dark = resolveLook({ look: 'minimal', colors: 'custom', custom: { accent: '#3a7bf2', bg: '#202020' } }, 1);
    expect([dark.pal.bg1, dark.pal.bg2]).toEqual(['#202020', shiftHsl('#202020', 0, -0.06)]);
    // A dark background on a light look leaves the light pair in force.
    const kept = resolveLook({ look: 'flat', colors: 'custom', custom: { accent: '#3a7bf2', bg: '#202020' } }, 1);
    expect(kept.pal.bg1).toBe(deriveColourSet('#3a7bf2').light[0]);
  });

  it('keeps the look colours for an invalid custom accent, and gold for unknown ids', () => {
    expect(resolveLook({ look: 'flat', colors: 'custom', custom: { accent: 'blue' } }, 1).pal).toEqual(resolveLook({ look: 'flat' }, 1).pal);
    expect(resolveLook({ look: 'flat', colors: 'custom' }, 1).pal).toEqual(resolveLook({ look: 'flat' }, 1).pal);
    expect(resolveLook({ look: 'minimal', colors: 'zzz' }, 1).pal.accent).toBe('#ffd84d');
  });

  it('derives single colours by the derivation rule', () => {
    const d = deriveColourSet('#e5484d');
    expect(d.second).toBe(shiftHsl('#e5484d', 28, -0.08, -0.05));
    expect(d.third).toBe(shiftHsl('#e5484d', -32, 0.1, -0.1));
    const b = hexBrightness('#e5484d');
    expect(d.light).toEqual([shiftHsl('#e5484d', 0, 0.44 - 0.1 * b, -0.55), shiftHsl('#e5484d', 0, 0.36 - 0.1 * b, -0.55)]);
    expect(d.dark).toEqual([shiftHsl('#e5484d', 0, -0.42, -0.3), shiftHsl('#e5484d', 0, -0.5, -0.35)]);
    const l = resolveLook({ look: 'minimal', colors: 'red' }, 1);
    expect([l.pal.accent, l.pal.hot, l.pal.bg1]).toEqual(['#e5484d', d.second, d.dark[0]]);
  });

  it('draws the seeded fields in order from seed x 7919 + 13', () => {
    const seeded = (look: string, seed: number) => {
      const r = seededRandom(seed * 7919 + 13);
      const h = r();
      return { h, li: Math.floor(r() * 5), pi: Math.floor(r() * 5), side: r() < 0.5 ? 1 : -1, ti: Math.floor(r() * 5), look };
    };
    for (const seed of [1, 2, 7, 42, 1000]) {
      const s = seeded('norvel', seed);
      const l = resolveLook({ look: 'norvel' }, seed);
      expect(l.hue).toBeCloseTo(-20 + 30 * s.h, 12);
      expect(l.side).toBe(s.side);
      expect(resolveLook({ look: 'night' }, seed).hue).toBeCloseTo((s.h - 0.5) * 8, 12);
      expect(resolveLook({ look: 'flat' }, seed).hue).toBeCloseTo((s.h - 0.5) * 8, 12);
      expect(l).toEqual(resolveLook({ look: 'norvel' }, seed));
    }
    const fields = (seed: number) => {
      const l = resolveLook(undefined, seed);
      return [l.hue, l.light, l.pattern, l.side, l.ink];
    };
    expect(fields(41)).not.toEqual(fields(42));
    expect(fields(42)).toEqual(fields(42));
  });
});
